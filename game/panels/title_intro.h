#pragma once
// What the settings screen asks of the title screen: play the title's intro
// again (skipping to its end or not). The title screen (menu/title/) is one,
// so that the settings panel finds it on the title object without including
// the menu.
#include "platform/core/object.h"

namespace game {

class TitleIntro : public platform::MonoBehaviour {
 public:
  virtual void PlayIntroByName(bool skip) = 0;
};

}  // namespace game
