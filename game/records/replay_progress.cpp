/*
 * Holds one shared integer, zero until a caller writes through the reference.
 */
#include "game/records/replay_progress.h"

namespace game {

int& ReplayProgress::expectedHistoryCount() {
  static int count = 0;
  return count;
}

}  // namespace game
