#pragma once
// Stand-in for MatchSetupScreen (the match set-up screen on the main camera)
// until it is built: RevealPanel only counts its calls.
#include "platform/core/object.h"

namespace game {

class MatchSetupScreen : public platform::MonoBehaviour {
 public:
  int revealCalls = 0;
  void RevealPanel() { ++revealCalls; }
};

}  // namespace game
