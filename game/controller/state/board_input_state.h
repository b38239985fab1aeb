#pragma once
// Controller fields that the board pieces, the cell input and the HUD read
// and that the per-frame turn loop and the player actions write: the tap
// guards, the post-placement steps, the out-of-turn step, and per-card turn
// state named after the card's catalogue index.
#include "game/controller/state/board_types.h"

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
  // Per-card turn and match state that the per-frame update's prompt and
  // achievement checks read (written by the card steps).
  bool card33Flag = false;  // a special move is under way: no prompt
  bool card53Flag = false;  // the prompt shows for any selected worker
  PerPlayer<bool> card4Flags{};
  PerPlayer<bool> card59Flags{};
  PerPlayer<bool> card47Flags{};
  PerPlayer<bool> card35Flags{};
  PerPlayer<int> card17Counts{};
  int card11Count = 0;
  int card44Count = 0;
  PerPlayer<bool> card33Flags{};
  bool card39Flag = false;
  PerPlayer<bool> card64Flags{};
  PerPlayer<std::array<bool, 4>> card63Table{};

  // The match start-up clears the tap guard and the disabled switch.
  void ResetForMatch() {
    tapInProgress = false;
    tapsDisabled = false;
  }
};

}  // namespace game
