#pragma once
// The look of one player's turn bubble as the HUD keeps it: the turn clock and
// the HUD write it, the HUD draws it onto the bubble's scene objects.
#include <string>

#include "platform/core/math.h"

namespace game {

struct TurnBubble {
  bool shown = false;                // the bubble's own turn pop-up is showing
  bool panelInBubbleState = false;   // the panel's animator plays the bubble's state
  float parentAlpha = 0.0f;          // canvas group of the bubble's parent
  std::string childText;             // the bubble's turn-marker text child
  int childFontSize = 0;
  platform::Color childColour = platform::Color::white();
  std::string text;                  // the text component of the bubble itself
  int fontSize = 0;
  int countLabel = 0;                // the shared count of its labels
};

}  // namespace game
