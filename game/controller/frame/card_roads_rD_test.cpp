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
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

class CardRoadsGroupD : public RoadsTapFixture, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(CardRoadsGroupD, PlayThroughTheBoard) {
  const RoadCase& c = GetParam();
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  EXPECT_GE(r.plies, c.plies) << c.card;
  EXPECT_GE(r.special, c.special) << c.card << ": the card's own texts played: " << texts;
}

// Thaw: the card's placement role (its holder places last) is not its
// power's, so the placement and the first turn follow the rules engine.
// Gale: the build asks for a wind direction, which the worker that built
// names by a tap, before the turn passes.
INSTANTIATE_TEST_SUITE_P(Table, CardRoadsGroupD,
                         ::testing::Values(RoadCase{"Thaw", 3, 30, 0}, RoadCase{"Gale", 3, 30, 3}),
                         [](const ::testing::TestParamInfo<RoadCase>& i) { return i.param.card; });

}  // namespace
}  // namespace game
