#pragma once
// Fields of the move steps (placement, move application, the card-power
// steps and the direction choice) that no older group holds.
#include "game/controller/state/board_types.h"

namespace game {

struct MoveStepState {
  // Per player: a holder of the inner-placement card placed a worker on an
  // inner cell (off the board's edge).
  PerPlayer<bool> innerPlacement{};

  void ResetForMatch() { *this = MoveStepState{}; }
};

}  // namespace game
