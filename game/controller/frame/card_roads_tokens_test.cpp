// Cards whose own road is a token or a set-up choice that a person taps,
// played hot-seat through the board: the tag of an opposing worker chosen on
// a tapped cell once the workers stand, the cell token walked by taps and
// confirmed by its button, and a match that ends by itself when the only way
// on is the resign. After every step the board, the history and the player
// to move are the rules engine's.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/routines/routines_config.h"
#include "game/testing/roads_tap_fixture.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using testing::RoadResult;

struct TapRoad {
  std::string card;
  unsigned seed;
  int plies;                  // plies to play by taps (fewer when the match ends)
  std::string prefix;         // the card's own texts start so
  int own;                    // at least this many of them played
  bool finished = false;      // the match ends by itself on the way
};

void PrintTo(const TapRoad& r, std::ostream* os) { *os << r.card << " seed " << r.seed; }

class TokenAndTargetRoadsByTaps : public testing::RoadsTapFixture, public ::testing::WithParamInterface<TapRoad> {
 protected:
  void SetUp() override {
    RoadsTapFixture::SetUp();
    // The turn's position evaluation searches within a time, as a person's
    // settings give it.
    app::ProtectedPrefs::SetFloat(std::string(routines::kMoveTimeKey), 0.05f);
  }
};

TEST_P(TokenAndTargetRoadsByTaps, PlayThroughTheBoard) {
  const TapRoad& c = GetParam();
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  int own = 0;
  std::string texts;
  for (const std::string& t : History()) {
    if (t.starts_with(c.prefix)) {
      ++own;
      texts += t + " ";
    }
  }
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  EXPECT_EQ(Difference(), "") << c.card;
  EXPECT_GE(own, c.own) << c.card << ": its own texts played: " << texts;
  if (c.finished) {
    EXPECT_TRUE(gm.Seats().isGameOver) << c.card;
    EXPECT_NE(fx.match().GetSnapshot().Winner, 0) << c.card;
    EXPECT_EQ(History().back(), "resign") << c.card;
  } else {
    EXPECT_GE(r.plies, c.plies) << c.card;
  }
}

// A set-up choice on a tapped cell (the tag of an opposing worker), the cell
// token confirmed by its button, and the resign as the only way on.
INSTANTIATE_TEST_SUITE_P(Table, TokenAndTargetRoadsByTaps,
                         ::testing::Values(TapRoad{"Sextant", 3, 12, "take:", 1},
                                           TapRoad{"Beacon", 3, 12, "tokn:", 1},
                                           TapRoad{"Fog", 3, 20, "resign", 1, true}),
                         [](const ::testing::TestParamInfo<TapRoad>& i) { return i.param.card; });

}  // namespace
}  // namespace game
