#pragma once
// Stand-ins for UI panels the match flow drives, until the panels are built:
// the tutorial notice's formatter and the second in-game menu panel. The real
// panels replace this header; the names stay.
#include <string>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

// The notice formatter of the tutorial's notices: the kind and text it was
// given, written into the notice's text child.
class NoticeTextFormatter : public platform::MonoBehaviour {
 public:
  int type = 0;
  std::string text;
  void Format(int kind, std::string value) {
    type = kind;
    text = std::move(value);
    if (auto child = transform()->Find("Text")) {
      if (auto label = child->GetComponent<platform::Text>()) label->set_text(text);
    }
  }
};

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
