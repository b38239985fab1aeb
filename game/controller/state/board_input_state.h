#pragma once
// Controller fields that the board pieces, the cell input and the HUD read
// and that the per-frame turn loop and the player actions write: the tap
// guards, the post-placement steps, the out-of-turn step, and per-card turn
// state named after the card's catalogue index.
#include "game/controller/state/board_types.h"
#include "platform/core/object.h"

namespace game {

struct BoardInputState {
  bool tapInProgress = false;   // the cell input is handling a tap
  bool tapsDisabled = false;    // scene setting: worker and cell taps ignored
  bool postPlacementStepDoneA = false;
  bool postPlacementStepDoneB = false;
  bool outOfTurnStepActive = false;
  bool handOverReturned = false;
  bool hideBuildPrompt = false;  // scene setting
  int card9CellX = kNoCell;
  int card9CellY = kNoCell;
  PerPlayer<bool> card19FlagsA{};
  PerPlayer<bool> card25FlagsA{};
  PerPlayer<bool> card25FlagsB{};
  PerPlayer<int> card26Counts{};
  bool card27Active = false;
  int card47Mode = 0;
  PerPlayer<bool> card49Flags{};
  PerPlayer<bool> card52Flags{};
  bool card63Flag = false;
  // The area token of card #42: its prefab and whether it was created.
  platform::Ref<platform::GameObject> areaTokenPrefab;
  bool areaTokenSpawned = false;
  // The computer's step under card #60 began with a hand-over.
  bool card60HandOver = false;

  // The match start-up clears the tap guard and the disabled switch.
  void ResetForMatch() {
    tapInProgress = false;
    tapsDisabled = false;
  }
};

}  // namespace game
