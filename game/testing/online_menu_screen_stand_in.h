#pragma once
// Stand-in for the online menu screen (`OnlineMenuScreen`) until it is
// built: the menu controller it holds and the opening it is asked for,
// which tells the controller the menu is open.
#include <vector>

#include "game/menu/main_menu/main_menu_controller.h"
#include "platform/core/object.h"

namespace game {

class OnlineMenuScreen : public platform::MonoBehaviour {
 public:
  platform::Ref<MainMenuController> controller;
  std::vector<int> openedWith;
  void StartWithIndex(int index) {
    openedWith.push_back(index);
    if (controller != nullptr) controller->SetOnlineMenuOpen(true);
  }
};

}  // namespace game
