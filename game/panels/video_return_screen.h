#pragma once
// A screen that shows its panel again when the card video closes: the match
// set-up screen (menu/match_setup/) is one, so that the video's close relay
// (screen_behaviours.h) finds it on the main camera without including the
// menu.
#include "platform/net/network.h"

namespace game {

class VideoReturnScreen : public platform::NetworkBehaviour {
 public:
  virtual void RevealPanel() = 0;
};

}  // namespace game
