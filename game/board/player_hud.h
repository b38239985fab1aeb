#pragma once
// The players' heads-up display: a panel for each player (two, or three in a
// match of three) with its turn bubble, the highlight of the panel whose turn
// it is, and the undo of the last turn (locally, or online through the relay
// on every device at once).
//
// The controller drives it through MatchHud (controller/match_hud.h), which
// also holds the highlighted panel and the bubbles' look.
//
// Main thread only.
#include <array>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/controller/match_hud.h"
#include "game/ui/sliding_panels.h"
#include "game/board/animated_popup.h"

namespace game {

class GameManager;
class NetworkRelay;

class PlayerHud : public MatchHud {
 public:
  PlayerHud() = default;
  PlayerHud(const PlayerHud&) = delete;

  // The panels of players 0, 1 and 2 (the third only in a match of three).
  platform::Ref<platform::GameObject> playerOnePanel, playerTwoPanel, playerThreePanel;
  platform::Ref<platform::CanvasGroup> playerOnePanelGroup, playerTwoPanelGroup, playerThreePanelGroup;
  platform::Ref<platform::GameObject> playerOneBubble, playerTwoBubble, playerThreeBubble;
  platform::Ref<platform::CanvasGroup> overlayGroup;
  platform::Ref<SlidingPanel> sidePanel;
  platform::Ref<GameManager> gameManager;
  platform::Ref<NetworkRelay> localRelay;
  // How often the panels were shown again and the active panel marked
  // (tests count them).
  int showPanelCalls = 0;
  int markActiveCalls = 0;
  int refreshIndicatorCalls = 0;

  // Builds the player panels under the HUD's object, each with its count
  // bubble (group in the panel, bubble in the group, marker text child), as
  // interface rectangles along the top of the screen. The third panel shows
  // only while the match has three players.
  void BuildPanels();
  // The panels in play: one per player of the match, two when there is no
  // match yet. The highlight moves from panel to panel in this range.
  int PanelCount();
  // The panel after panel i, round the panels in play.
  int NextPanel(int i);

  void FadePlayerPanels(bool dim);
  void PlayPanelAnimation();
  void SwitchActivePlayerPanel() override;
  void HighlightActivePanel();
  void ShowPlayerPanel(bool slide, bool slideFirst) override;
  void RefreshTurnIndicator() override;
  void MarkActivePanel() override;
  void SetupHudForMatch();
  void UndoFromHud(bool force);
  platform::IEnumerator UndoRoutine();
  void PlaySecondPanelAnimation();
  void RebindAnimators();

  // Player p's panel and bubble objects (null when the scene has none).
  platform::Ref<platform::GameObject> PanelObject(int p) const;
  platform::Ref<platform::GameObject> BubbleObject(int p) const;
  // The count bubble of player p's panel (null when the scene has none).
  platform::Ref<AnimatedPopup> Popup(int p) const;
  void ShowBubbleGroup(int p) override;
  bool CountBubbleShown(int p) const override;
  void HideCountBubble(int p) override;
  void ResetCountBubble(int p) override;

  // Draws the changed bubble records onto the bubble texts.
  void LateUpdate() override;

 private:
  GameManager* Controller();
  platform::Ref<platform::Animator> PanelAnimator(int p) const;
  platform::Ref<platform::Animator> BubbleAnimator(int p) const;
  bool BubbleShowing(int p) const;
  void LookUpRelay();
  void TakeUndo(GameManager& gm, int p, bool online);
  std::array<TurnBubble, kMaxPanels> drawn_;
};

}  // namespace game
