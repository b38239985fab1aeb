#pragma once
// The screen that opens the friend match panel and takes it back: the panel
// fades the screen's shade away as it leaves and starts the screen again.
// The online menu screen (menu/online_menu/) is one, so that the panel hands
// back to it without including the menu.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class FriendPanelHost : public platform::MonoBehaviour {
 public:
  // The shade behind the panel (none: nothing to fade).
  virtual platform::Ref<platform::CanvasGroup> OverlayGroup() const = 0;
  virtual void StartWithIndex(int instant) = 0;
};

}  // namespace game
