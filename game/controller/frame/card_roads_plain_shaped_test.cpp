// The cards whose own road is plain-shaped, played through the board
// hot-seat: an extra move or build by the same player, a move onto or
// through another worker, a push, a dome below the top level, a climb the
// plain rules refuse. The taps prefer such steps (found by trying each
// offered text on a copy of the engine's state), and after every step the
// presented board, the history, the player to move and the bridge's match
// are the rules engine's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "game/testing/power_cards.h"
#include "game/records/card_table.h"
#include "game/testing/roads_tap_fixture.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

struct OwnRoadCase {
  std::string card;
  unsigned seed;
  int plies;  // plies to play by taps
  int own;    // of them at least this many of the card's own road in plain shapes
  int special = 0;  // and this many texts of the card's own shapes
};

void PrintTo(const OwnRoadCase& c, std::ostream* os) { *os << c.card << " seed " << c.seed; }

std::string Texts(const RoadResult& r) {
  std::string texts;
  for (const std::string& t : r.ownTexts) texts += t + " ";
  for (const std::string& t : r.specialTexts) texts += t + " ";
  return texts;
}

class PlainShapedRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<OwnRoadCase> {};

// The card's match by taps, steered to its own road: every ply keeps the
// controller with the rules engine, and the card's own steps are played.
TEST_P(PlainShapedRoadsByTaps, PlayTheirOwnRoad) {
  const OwnRoadCase& c = GetParam();
  steerToOwnRoad = true;
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies: " << Texts(r);
  EXPECT_GE(r.plies, c.plies) << c.card;
  EXPECT_GE(r.own, c.own) << c.card << ": the card's own road played: " << Texts(r);
  EXPECT_GE(r.special, c.special) << c.card << ": the card's own texts played: " << Texts(r);
  // A match the rules engine has decided is over on the board too, for the
  // engine's winner.
  const int winner = fx.match().GetSnapshot().Winner;
  if (winner > 0) {
    EXPECT_TRUE(gm.Seats().isGameOver) << c.card;
    EXPECT_TRUE(gm.Board().players[static_cast<std::size_t>(winner - 1)].won) << c.card;
  }
}

// The rows: a second build the rules engine offers while the controller's
// card rules know no further step (the turn goes on for it instead of being
// declined); moves and builds across the joined edges; a raise of the cell
// under the worker that moved; a climb of several levels at once; a push of
// an opposing worker straight on; a jump over a neighbouring worker; an
// opposing worker's move slid on by the card. Then the cards whose road is a
// rule on the other player: the steps the plain rules allow and the card
// forbids are tapped and refused (moves next to the card's workers, down,
// not up, onto its tokens, of the highest worker, up after its climb;
// builds away from its workers, on its blocks). Last the cards that win by
// a rule of their own, on a move (down two levels, side by side on the
// first level) or on the build (an opposing worker between its two); and
// the pass the charge card's opponent may spend a charge on.
INSTANTIATE_TEST_SUITE_P(Table, PlainShapedRoadsByTaps,
                         ::testing::Values(OwnRoadCase{"Saw", 3, 20, 2}, OwnRoadCase{"Ferret", 3, 20, 2},
                                           OwnRoadCase{"Rasp", 3, 30, 2}, OwnRoadCase{"Wedge", 3, 30, 1},
                                           OwnRoadCase{"Walrus", 3, 40, 0, 1}, OwnRoadCase{"Stoat", 3, 20, 2},
                                           OwnRoadCase{"Frost", 1, 30, 0, 2}, OwnRoadCase{"Badger", 3, 30, 2},
                                           OwnRoadCase{"Heron", 3, 30, 1}, OwnRoadCase{"Updraft", 3, 30, 2},
                                           OwnRoadCase{"Owl", 3, 30, 2}, OwnRoadCase{"Hail", 4, 40, 1},
                                           OwnRoadCase{"Otter", 1, 40, 1}, OwnRoadCase{"Magnet", 3, 40, 1},
                                           OwnRoadCase{"Lantern", 3, 30, 2}, OwnRoadCase{"Hare", 1, 21, 1},
                                           OwnRoadCase{"Trowel", 7, 25, 1}, OwnRoadCase{"Kestrel", 4, 14, 1},
                                           OwnRoadCase{"Hourglass", 4, 40, 0, 1}),
                         [](const ::testing::TestParamInfo<OwnRoadCase>& i) { return i.param.card; });

class PlainShapedRoadsSurvey : public RoadsTapFixture, public ::testing::WithParamInterface<std::string> {};

// Each card's match by taps steered to its own road, one line per card (a
// survey for a person, not part of the suite's run).
TEST_P(PlainShapedRoadsSurvey, DISABLED_Card) {
  steerToOwnRoad = true;
  // ROADS_SEED picks another match for the survey.
  const char* seed = std::getenv("ROADS_SEED");
  const RoadResult r = PlayRoad(GetParam(), seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 3u, 40);
  std::string untapped;
  for (const std::string& t : r.untapped) untapped += t + " ";
  std::printf("OWN %-12s plies=%d own=%d special=%d [%s] %s untapped [%s]\n", GetParam().c_str(), r.plies, r.own,
              r.special, Texts(r).c_str(), r.broken.c_str(), untapped.c_str());
  std::fflush(stdout);
}

using testing::AllPowerCards;

INSTANTIATE_TEST_SUITE_P(All, PlainShapedRoadsSurvey, ::testing::ValuesIn(AllPowerCards()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace game
