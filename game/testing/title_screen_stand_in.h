#pragma once
// Stand-in for the title screen (`TitleScreen`, the menu screens' part) until
// it is built: the one operation the title's panels call, with the member
// the real screen sets when it replays its intro. The real screen replaces
// this header.
#include "platform/core/object.h"

namespace game {

class TitleScreen : public platform::MonoBehaviour {
 public:
  bool reentered = false;

  // With false the intro is replayed; with true nothing starts.
  void PlayIntroByName(bool skip) {
    if (skip) return;
    reentered = true;
  }
};

}  // namespace game
