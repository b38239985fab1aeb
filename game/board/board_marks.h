#pragma once
// Flat marks drawn on the board under the board root: the marks the rules
// engine keeps on cells (a ring or a bar, put there at the set-up) and the
// marks on the workers a person may pick to follow a move. Each mark is an
// object of its own on top of its cell's building, named after its cell.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace game {

class GameManager;

namespace board_marks {

// Names of the mark objects: the prefix and the cell's name ("CellMark_c3").
inline constexpr std::string_view kCellMarkPrefix = "CellMark_";
inline constexpr std::string_view kFollowerMarkPrefix = "FollowerMark_";
inline constexpr std::string_view kTargetMarkPrefix = "TargetMark_";

// The kind of a rules engine's cell mark (as its cell holds it).
enum class CellMark { kNone = 0, kRing = 1, kBar = 2 };

// The cell marks drawn, kept on the controller's object between frames.
class CellMarkLayer : public platform::MonoBehaviour {
 public:
  // Per cell (column * 5 + row): the kind and the level it is drawn at, as
  // last drawn; -1 before the first drawing.
  std::array<int, 25> drawn{};
  std::array<platform::Ref<platform::GameObject>, 25> objects{};
  bool started = false;
  // The rules engine's index of each cell, read once from its geometry.
  std::array<int, 25> engineCell{};
  bool indexed = false;
  // Follower marks stand on the board (taken away once no choice is open).
  bool followerMarksShown = false;
};

// The marks of the rules engine's current position on the board (x, y in
// -2..2), none without a match.
CellMark EngineMarkAt(const GameManager& gm, int x, int y);

// Per frame: the cell marks follow the rules engine's marks and the cell
// heights (a mark added, taken away, or lifted with a building); follower
// marks left without an open choice (a match begun anew) go.
void Refresh(GameManager& gm);

// The follower marks on the given cells, and their removal.
void ShowFollowerMarks(GameManager& gm);
void HideFollowerMarks();

// The target marks of a card's step on the given cells (x, y in -2..2): a
// bright ring on each, above its building and around a worker standing
// there; drawn anew only when the cells change (none: all taken away).
void ShowTargetMarks(GameManager& gm, const std::vector<std::pair<int, int>>& cells);

// The mark object drawn on cell (x, y) with the prefix, or null.
platform::Ref<platform::GameObject> MarkObject(std::string_view prefix, int x, int y);

}  // namespace board_marks
}  // namespace game
