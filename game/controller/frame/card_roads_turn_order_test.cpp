// Card roads played through the board, hot-seat, for cards whose worker
// count, placement order, after-build step or turn end differ from the plain
// rules: a person taps the worker and the cell each legal text names (a
// direction named after a build is the tap on the worker's neighbouring cell
// that way), frames are stepped until input is free, and after every ply the
// presented board, the history, the player to move and the bridge's match
// are the rules engine's.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/testing/roads_tap_fixture.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

struct RoadCase {
  std::string card;
  unsigned seed;
  int plies;    // plies to play by taps
  int special;  // of them at least this many of the card's own texts
  int extraMoves = 0;  // and this many moves tapped after the build of their turn
};

// Moves played after the build of the same turn: a build, then a plain move,
// then the next turn's move (or the end of the match).
int ExtraMovesIn(const std::vector<std::string>& h) {
  const auto build = [](const std::string& t) { return t.starts_with("blok:") || t.starts_with("dome:"); };
  const auto move = [](const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "->"; };
  int n = 0;
  for (std::size_t k = 1; k < h.size(); ++k) {
    if (build(h[k - 1]) && move(h[k]) && (k + 1 == h.size() || move(h[k + 1]))) ++n;
  }
  return n;
}

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

class TurnOrderRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(TurnOrderRoadsByTaps, PlayThroughTheBoard) {
  const RoadCase& c = GetParam();
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  EXPECT_GE(r.plies, c.plies) << c.card;
  EXPECT_GE(r.special, c.special) << c.card << ": the card's own texts played: " << texts;
  EXPECT_GE(ExtraMovesIn(History()), c.extraMoves) << c.card << ": no move was tapped after the build";
}

// Thaw: the card's placement role (its holder places last) is not its
// power's, so the placement and the first turn follow the rules engine.
// Gale: the build asks for a wind direction, which the worker that built
// names by a tap, before the turn passes.
// Ibex: the move after the build ends the turn in the rules engine, and so
// it does on the board.
// Weaver: three workers placed as the match set-up gives them, and builds
// written as the rules engine offers them (without the builder's cell).
INSTANTIATE_TEST_SUITE_P(Table, TurnOrderRoadsByTaps,
                         ::testing::Values(RoadCase{"Thaw", 3, 30, 0}, RoadCase{"Gale", 3, 30, 3},
                                           RoadCase{"Ibex", 3, 30, 1, 2}, RoadCase{"Weaver", 3, 30, 0}),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
