#pragma once
// The players' heads-up display as the controller drives it: which player's
// panel is highlighted, the turn clock's look of each bubble, and what the
// controller has the panels and their count bubbles do. The board's
// PlayerHud implements it; the controller holds it (support.hud) or finds it
// by the HUD object's name.
//
// Main thread only.
#include <array>

#include "platform/core/object.h"
#include "game/controller/turn_bubble.h"

namespace game {

class MatchHud : public platform::MonoBehaviour {
 public:
  MatchHud() = default;
  MatchHud(const MatchHud&) = delete;

  // The most players a match has, and so the most panels.
  static constexpr int kMaxPanels = 3;

  int activePanelIndex = 0;
  // The name the turn clock uses for the highlighted panel.
  int& activePanelPlayer = activePanelIndex;
  // The turn clock's look of each player's bubble (drawn onto the bubble's
  // texts when it changes).
  std::array<TurnBubble, kMaxPanels> bubbles;

  virtual void SwitchActivePlayerPanel() = 0;
  virtual void ShowPlayerPanel(bool slide, bool slideFirst) = 0;
  virtual void RefreshTurnIndicator() = 0;
  virtual void MarkActivePanel() = 0;
  // The turn clock shows player p's bubble group.
  virtual void ShowBubbleGroup(int p) = 0;
  // Whether player p's count bubble shows, or its panel shows it.
  virtual bool CountBubbleShown(int p) const = 0;
  // Player p's count bubble hides.
  virtual void HideCountBubble(int p) = 0;
  // Player p's count bubble starts a turn: its count anew, hidden, its
  // animator restarted and its panel no longer showing it.
  virtual void ResetCountBubble(int p) = 0;

  // The turn indicator of the scene's HUD, when the scene has one.
  static void RefreshSceneTurnIndicator();
};

}  // namespace game
