#pragma once
// Stand-in for the main menu (MainMenuController) until it is built: the
// online menu's open flag and the return the online menu asks for.
#include "platform/core/object.h"

namespace game {

class MainMenuController : public platform::MonoBehaviour {
 public:
  bool onlineMenuOpen = false;
  int returns = 0;
  void SetOnlineMenuOpen(bool open) { onlineMenuOpen = open; }
  void ReturnFromOnlineMenu() { ++returns; }
};

}  // namespace game
