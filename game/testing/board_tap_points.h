#pragma once
// The fixtures tap board cells where the match scene driver does.
#include "game/scenes/board_taps.h"

namespace game::testing {

using scenes::CellTopScreenPoint;

}  // namespace game::testing
