#pragma once
// The actions' helpers that only the controller's own sources call
// (actions/): static functions on the controller, as the nested struct
// has the controller's access. Included only by the sources and tests
// that define or call them.
#include "game/controller/game_manager.h"

namespace game {

struct GameManager::ActionSteps {
  // The highest-worker card lets this worker act.
  static bool CheckCardMoveRule(const GameManager& gm, const Players& P, const Heights& H, int p, int w);
  // Where a slide from (x, y) in direction (dx, dy) ends, on the board; the
  // start cell itself for a zero or longer offset.
  static Vector2 FindSlideEnd(const GameManager& gm, int p, int w, int x, int y, int dx, int dy);
  // A worker of a player other than p stands on (x, y).
  static bool AiCandidateTest(const GameManager& gm, int p, int x, int y);
  // Some player has won.
  static bool AnyPlayerFlagSet(const GameManager& gm);
  // Candidate-cell markers of four cards for the current turn.
  static void ShowHighestWorkerMarkers(GameManager& gm, int player);
  static void ShowPerimeterGuardMarkers(GameManager& gm);
  static void ShowLinkedTokenMarkers(GameManager& gm, int player);
  static void ShowForcedApproachMarkers(GameManager& gm, int player);
  // Checks for the relay's bodies of a card action from another device: the
  // sending seat holds the turn (the head of the acting queue while a queued
  // card step is armed, else the current player); a move list names the
  // player on turn, its existing workers, one-cell directions of equal count,
  // each a step the card allows. False (logged) otherwise.
  static bool AcceptCardActionFrom(const GameManager& gm, int seat);
  static bool ResolveCardChoice(GameManager& gm, int player);
  static void WritePlayersBox(GameManager& gm);
  // After a card step ended with the pass: sets up the current player's
  // next card step when its card asks for one. False when no set-up applies
  // (the caller then ends the turn).
  static bool RunCardStepFollowUp(GameManager& gm);
  static void HideAllHints(GameManager& gm);
  // The two players' one-time card indicators.
  static void UpdateCardIndicators(GameManager& gm);
  // The cell recorded in markedCells under the number n, (-10, -10) when none.
  static Vector2 IndexToCell(const GameManager& gm, int n);
  static void RequestMessage(GameManager& gm, std::string text);
  // Gives the turn to the other player in the middle of a turn (to the
  // current one while a pass is pending), through the relay online.
  static void HandOverTurnAction(GameManager& gm);
  // The timing trace line, the message request, and read access to a seat's
  // player (null outside the players) and to one of its worker slots.
  static void TimingPoint(const GameManager& gm, int label);
  // The card panel's text for the step to take; empty when there is none.
  static std::string GetMoveDisplayText(GameManager& gm);
  static void AdvanceTurnFor(GameManager& gm, int player, int worker);
  // The worker slot the next placement fills, -1 none.
  static int GetPlacementWorkerSlot(GameManager& gm);
};

}  // namespace game
