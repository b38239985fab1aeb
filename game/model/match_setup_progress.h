#pragma once
// How far the per-frame update has set the match up: the card-info
// handshake, the card resolution, the rules matches, the first prompt, and the
// opening passes played.
namespace rules {
class GameState;
}

namespace game {

struct MatchSetupProgress {
  bool cardInfoSent = false;      // the local player's card info went to the peers
  bool setupStarted = false;      // the card resolution has begun
  bool matchCreated = false;      // the cards are decided (offline here, online by the relay)
  bool firstPromptShown = false;  // the first prompt is shown and the board rebuilt
  int openingPassCount = 0;       // opening passes played before the direction choice
  // The rules state of the controller's match as the set-up created it.
  const rules::GameState* setupState = nullptr;

  void ResetForMatch() { *this = MatchSetupProgress{}; }
};

}  // namespace game
