#pragma once
// Stand-in for the title screen (`TitleScreen`, the menu screens' part) until
// it is built: the one operation the title's panels call, recorded. The real
// screen replaces this header.
#include <vector>

#include "platform/core/object.h"

namespace game {

class TitleScreen : public platform::MonoBehaviour {
 public:
  bool skipIntro = false;
  int introStarts = 0;
  std::vector<bool> playIntroCalls;

  // With false and no skip flag the intro starts; otherwise the skip flag clears.
  void PlayIntroByName(bool suppress) {
    playIntroCalls.push_back(suppress);
    if (!suppress && !skipIntro) {
      ++introStarts;
    } else {
      skipIntro = false;
    }
  }
};

}  // namespace game
