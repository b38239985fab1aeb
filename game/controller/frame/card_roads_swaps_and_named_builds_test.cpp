// The roads of the cards whose own texts name two cells in a shape of their
// own, or a builder, or another player's worker: a swap with a neighbouring
// opponent, a forced leap of an opponent over the holder's worker, a build
// before the move by a named worker, the build of the worker that moved
// first, a move of an opposing worker, a climb of two levels. Each row plays
// a hot-seat match by taps (the worker and the cells a person taps, frames
// stepped until input is free), checks the presented board, the history, the
// player to move and the bridge's match against the rules engine after every
// step, and counts the steps that took the card's own road.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/testing/roads_tap_fixture.h"
#include "match/snapshot.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

// A played text and the positions around it.
struct Step {
  const match::GameSnapshot& before;
  const match::GameSnapshot& after;
  const std::string& text;
};

const match::CellView& At(const match::GameSnapshot& s, std::string_view cell) {
  const testing::RoadCell c = testing::CellOf(cell);
  return s.CellAt(c.x + 2, c.y + 2);
}

bool PlainMove(const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "->"; }
bool NamedBuild(const std::string& t) {
  return (t.starts_with("blok:") || t.starts_with("dome:")) && t.find(" using ") != std::string::npos;
}

// The card's own road, one predicate per kind.
bool Swap(const Step& s) { return s.text.size() == 6 && s.text.substr(2, 2) == "<>"; }
bool Leap(const Step& s) {
  return s.text.size() == 6 && s.text.substr(2, 2) == "=>" && At(s.before, s.text.substr(0, 2)).WorkerOwner != 0 &&
         At(s.before, s.text.substr(0, 2)).WorkerOwner != s.before.CurrentPlayer;
}
// A build that leaves the builder's player on turn: the move comes after it.
bool BuildBeforeMove(const Step& s) { return NamedBuild(s.text) && s.after.CurrentPlayer == s.before.CurrentPlayer; }
bool BuildAfterBothMoves(const Step& s) { return NamedBuild(s.text); }
bool MoveOfOpponent(const Step& s) {
  if (!PlainMove(s.text)) return false;
  const int owner = At(s.before, s.text.substr(0, 2)).WorkerOwner;
  return owner != 0 && owner != s.before.CurrentPlayer;
}
bool DoubleClimb(const Step& s) {
  return PlainMove(s.text) &&
         At(s.before, s.text.substr(4, 2)).Height - At(s.before, s.text.substr(0, 2)).Height == 2;
}

bool ClimbsTwo(const match::GameSnapshot& s, const std::string& t) {
  return PlainMove(t) && At(s, t.substr(4, 2)).Height - At(s, t.substr(0, 2)).Height == 2;
}

struct RoadRow {
  std::string card;
  unsigned seed;
  int plies;        // plies to play by taps
  int roadSteps;    // of them at least this many on the card's own road
  std::function<bool(const Step&)> road;
  // A text the row steers to when the random choice would rarely find it.
  std::function<bool(const match::GameSnapshot&, const std::string&)> prefer = nullptr;
  std::string label = "";  // tells two rows of one card apart
};

void PrintTo(const RoadRow& r, std::ostream* os) { *os << r.card << r.label << " seed " << r.seed; }

class SwapAndNamedBuildRoadsByTaps : public RoadsTapFixture, public ::testing::WithParamInterface<RoadRow> {};

TEST_P(SwapAndNamedBuildRoadsByTaps, PlaysTheCardsOwnRoadByTaps) {
  const RoadRow& row = GetParam();
  if (row.prefer) {
    prefer = [this, &row](const std::string& t) { return row.prefer(fx.match().GetSnapshot(), t); };
  }
  RoadResult out;
  std::mt19937 random(row.seed);
  Begin(row.card, "");
  int road = 0;
  std::vector<std::string> roadTexts;
  while (out.plies < row.plies) {
    const match::GameSnapshot before = fx.match().GetSnapshot();
    const std::size_t from = History().size();
    if (!Ply(random, out)) break;
    const match::GameSnapshot after = fx.match().GetSnapshot();
    const std::vector<std::string> h = History();
    for (std::size_t k = from; k < h.size(); ++k) {
      if (row.road(Step{before, after, h[k]})) {
        ++road;
        roadTexts.push_back(h[k]);
      }
    }
  }
  std::string texts;
  for (const std::string& t : roadTexts) texts += t + " ";
  EXPECT_EQ(out.broken, "") << row.card << " after " << out.plies << " plies";
  EXPECT_GE(out.plies, row.plies) << row.card << (gm.Seats().isGameOver ? ": the match ended" : "");
  EXPECT_GE(road, row.roadSteps) << row.card << ": its own road taken by " << texts;
}

INSTANTIATE_TEST_SUITE_P(Table, SwapAndNamedBuildRoadsByTaps,
                         ::testing::Values(RoadRow{"Vole", 3, 30, 2, Swap},
                                           RoadRow{"Mirror", 3, 34, 1, BuildBeforeMove},
                                           RoadRow{"Anvil", 3, 34, 2, BuildBeforeMove},
                                           RoadRow{"Vise", 3, 40, 3, BuildAfterBothMoves},
                                           RoadRow{"Zebu", 3, 30, 1, Leap},
                                           RoadRow{"Lodestone", 3, 30, 3, MoveOfOpponent},
                                           RoadRow{"Tide", 3, 40, 1, DoubleClimb, ClimbsTwo},
                                           // Its worker stands behind a tower on the way: a person taps
                                           // the part of the piece the camera sees.
                                           RoadRow{"Tide", 3, 40, 0, DoubleClimb, nullptr, "BehindATower"}),
                         [](const ::testing::TestParamInfo<RoadRow>& i) { return i.param.card + i.param.label; });

}  // namespace
}  // namespace game
