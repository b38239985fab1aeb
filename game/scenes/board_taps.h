#pragma once
// Where a person taps to hit a board cell: a point on the cell's top that the
// main camera sees unhidden. Used by the match scene driver and by the
// test fixtures that tap the board.
#include "platform/core/math.h"

namespace game {
class GameManager;
}

namespace game::scenes {

// The screen point of cell (x, y): of a few points on its top, then points
// on its tap object's face, the first whose ray hits the cell's own tap
// object also a pixel and a half around it (a window clicks at whole
// pixels), else the first whose ray hits it at all, else the first top
// point whose ray hits neither a worker nor another cell, else the top's
// centre.
platform::Vector2 CellTopScreenPoint(const GameManager& gm, int x, int y);

}  // namespace game::scenes
