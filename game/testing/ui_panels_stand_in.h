#pragma once
// Stand-in for the second in-game menu panel the match flow drives, until
// the panel is built. The real panel replaces this header; the name stays.

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

// The in-game menu panel of the second kind: its two panels, whose first
// children are made opaque when the end panel asks for it.
class InGameMenuPanelB : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::GameObject> panelA;
  platform::Ref<platform::GameObject> panelB;
  bool opaque = false;
  void SetPanelsOpaque() {
    opaque = true;
    for (const auto& panel : {panelA, panelB}) {
      if (panel == nullptr || panel->transform()->childCount() == 0) continue;
      if (auto group = panel->transform()->GetChild(0)->GetComponent<platform::CanvasGroup>()) group->set_alpha(1.0f);
    }
  }
};

}  // namespace game
