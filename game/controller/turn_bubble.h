#pragma once
// The turn clock's look of one player's bubble: the clock and the HUD write
// it, the HUD draws it onto the bubble's texts when it changes. Whether the
// bubble shows, its count and its group's alpha belong to its AnimatedPopup.
#include <string>

#include "platform/core/math.h"

namespace game {

struct TurnBubble {
  std::string childText;             // the bubble's turn-marker text child
  int childFontSize = 0;
  platform::Color childColour = platform::Color::white();
  std::string text;                  // the text component of the bubble itself
  int fontSize = 0;
};

}  // namespace game
