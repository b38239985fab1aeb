#pragma once
// Stand-in for the heads-up display `PlayerHud` until the board pieces and
// HUD are built: the highlighted panel and, per panel, the turn bubble the
// turn clock draws on. The real HUD replaces this header; there the bubble is
// a scene object with a canvas-group parent, a text child and an animator.
#include <array>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

struct TurnBubble {
  bool shown = false;                // the bubble's own turn pop-up is showing
  bool panelInBubbleState = false;   // the panel's animator plays the bubble's state
  float parentAlpha = 0.0f;          // canvas group of the bubble's parent
  std::string childText;             // the bubble's named text child
  int childFontSize = 0;
  platform::Color childColour = platform::Color::white();
  std::string text;                  // the text component of the bubble itself
  int fontSize = 0;
};

class PlayerHud : public platform::MonoBehaviour {
 public:
  int activePanelPlayer = 0;  // the highlighted panel, 0 or 1
  std::array<TurnBubble, 2> bubbles;
  // The panel animation of the highlighted player and the dimmed panels:
  // counted only.
  int markActiveCalls = 0;
  int showPanelCalls = 0;
  void MarkActivePanel() { ++markActiveCalls; }
  void ShowPlayerPanel(bool dim, bool slide) {
    (void)dim;
    (void)slide;
    ++showPanelCalls;
  }
};

}  // namespace game
