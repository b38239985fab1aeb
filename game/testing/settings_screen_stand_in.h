#pragma once
// Stand-in for the settings screen (`SettingsScreen`) until it is built: its
// static open flag and the panel reset the title screen calls, counted.
#include "platform/core/object.h"

namespace game {

class SettingsScreen : public platform::MonoBehaviour {
 public:
  static inline bool isOpen = false;
  int resetPanelsCalls = 0;
  void ResetPanels() { ++resetPanelsCalls; }
};

}  // namespace game
