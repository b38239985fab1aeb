// Members of the per-frame update that another part of it builds, standing
// in until they land.
#include "game/controller/game_manager.h"
#include "game/testing/neighbour_calls_stand_in.h"

namespace game {

// stand-in: built by U3 (the resign outcome of the forced-resign stage)
void GameManager::ShowResignOutcome(int loser) {
  NeighbourCalls::Record("ShowResignOutcome " + std::to_string(loser));
  seats.isGameOver = true;
}

}  // namespace game
