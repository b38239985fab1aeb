// The cards whose own texts the controller writes in a form of its own, played
// hot-seat through the board: the two-level raise of a low cell (the first tap
// on the cell, then a second tap on it; the end-of-step button keeps one
// level), the removal of an opposing worker two levels up, a move that another
// worker of the holder follows into the cell left, and the third worker
// brought onto an edge cell by the card's button and a tap. After every step
// the presented board (the worker pieces included), the history, the player
// to move and the bridge's match are the rules engine's.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/testing/roads_tap_fixture.h"
#include "match/snapshot.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using testing::RoadResult;

struct TextRoad {
  std::string card;
  unsigned seed;
  int plies;  // plies to play by taps
  // The card's own texts: which of the played ones are, and how many at least.
  std::function<bool(const std::vector<std::string>& history, std::size_t k)> own;
  int count;
  // The texts a person's taps go for first, when offered.
  std::function<bool(const match::GameSnapshot&, const std::string&)> prefer = nullptr;
  std::string label = "";  // tells two rows of one card apart
};

void PrintTo(const TextRoad& r, std::ostream* os) { *os << r.card << r.label << " seed " << r.seed; }

bool Prefix(const std::string& t, std::string_view p) { return t.starts_with(p); }
std::function<bool(const match::GameSnapshot&, const std::string&)> Preferring(std::string p) {
  return [p](const match::GameSnapshot&, const std::string& t) { return Prefix(t, p); };
}
// A block on a ground or first-level cell, which the two-level card could
// raise by two.
bool LowBlock(const match::GameSnapshot& s, const std::string& t) {
  if (t.size() != 7 || !t.starts_with("blok:")) return false;
  const testing::RoadCell c = testing::CellOf(t.substr(5, 2));
  return s.CellAt(c.x + 2, c.y + 2).Height < 2;
}

bool Raise(const std::vector<std::string>& h, std::size_t k) { return Prefix(h[k], "twin:"); }
bool Block(const std::vector<std::string>& h, std::size_t k) { return Prefix(h[k], "blok:"); }
bool Removal(const std::vector<std::string>& h, std::size_t k) { return Prefix(h[k], "kick:"); }
bool FollowedMove(const std::vector<std::string>& h, std::size_t k) {
  return h[k].size() == 13 && h[k].substr(2, 2) == "->" && h[k][6] == '&' && h[k].substr(9, 2) == "=>";
}
// A worker brought in after the four placements of the match's start.
bool BroughtIn(const std::vector<std::string>& h, std::size_t k) { return k >= 4 && h[k].size() == 2; }

class CardTextRoadsByTaps : public testing::RoadsTapFixture, public ::testing::WithParamInterface<TextRoad> {};

TEST_P(CardTextRoadsByTaps, PlayTheCardsOwnTexts) {
  const TextRoad& c = GetParam();
  if (c.prefer) prefer = [this, &c](const std::string& t) { return c.prefer(fx.match().GetSnapshot(), t); };
  const RoadResult r = PlayRoad(c.card, c.seed, c.plies);
  const std::vector<std::string> h = History();
  int own = 0;
  std::string texts;
  for (std::size_t k = 0; k < h.size(); ++k) {
    if (c.own(h, k)) {
      ++own;
      texts += h[k] + " ";
    }
  }
  EXPECT_EQ(r.broken, "") << c.card << " after " << r.plies << " plies";
  EXPECT_EQ(Difference(), "") << c.card;
  EXPECT_GE(r.plies, c.plies) << c.card << (gm.Seats().isGameOver ? ": the match ended" : "");
  EXPECT_GE(own, c.count) << c.card << ": its own texts played: " << texts;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CardTextRoadsByTaps,
    ::testing::Values(TextRoad{"Mole", 3, 24, Raise, 2, Preferring("twin:")},
                      // The first tap on a low cell, then the end-of-step button: one level.
                      TextRoad{"Mole", 3, 24, Block, 4, LowBlock, "OneLevel"},
                      TextRoad{"Quail", 3, 40, Removal, 1, Preferring("kick:")},
                      TextRoad{"Flock", 3, 24, FollowedMove, 3},
                      TextRoad{"Sapling", 3, 24, BroughtIn, 1,
                               [](const match::GameSnapshot&, const std::string& t) { return t.size() == 2; }}),
    [](const ::testing::TestParamInfo<TextRoad>& i) { return i.param.card + i.param.label; });

}  // namespace
}  // namespace game
