// Plumb's road: the five marks its holder puts on cells at the set-up (a
// ring, left orthogonally, or a bar, left diagonally), which its walks pass
// over later. By taps, hot-seat: the taps on the cells place the marks;
// with the computer choosing, the set-up choices (the marks and the other
// player's "done") are played on both matches and the turn goes to the
// rules engine's player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/testing/computer_match_runner.h"
#include "game/testing/roads_tap_fixture.h"

namespace game {
namespace {

using testing::RoadResult;
using testing::RoadsTapFixture;

bool IsMark(const std::string& t) { return t.starts_with("[ring]:") || t.starts_with("[bar]:"); }

// A move of more than one step.
bool IsWalk(const std::string& t) { return t.size() > 6 && t.substr(2, 2) == "->" && t.find("->", 4) != std::string::npos; }

class PlumbRoadByTaps : public RoadsTapFixture {};

// The five marks by taps on their cells, then the match goes on by taps.
TEST_F(PlumbRoadByTaps, MarksByTapsThenTheMatchGoesOn) {
  prefer = [](const std::string& t) { return IsMark(t) || IsWalk(t); };
  const RoadResult r = PlayRoad("Plumb", 3, 30);
  std::string texts;
  for (const std::string& t : r.specialTexts) texts += t + " ";
  EXPECT_EQ(r.broken, "") << "after " << r.plies << " plies";
  EXPECT_GE(r.plies, 30);
  const std::vector<std::string> h = History();
  int marks = 0;
  for (const std::string& t : h) {
    marks += IsMark(t) ? 1 : 0;
  }
  EXPECT_EQ(marks, 5) << texts;
}

// With the computer on both seats the set-up goes through: four placements,
// the holder's five marks, the other player's "done"; every ply keeps the
// board, the history and the player to move the rules engine's.
TEST(PlumbRoadByComputer, TheSetUpChoicesArePlayedAndTheTurnGoesOn) {
  testing::ComputerMatchOptions o;
  o.maxPlies = 10;
  const testing::ComputerMatchOutcome m = testing::PlayComputerMatch(1, "Plumb", "", o);
  SCOPED_TRACE(std::to_string(m.history.size()) + " plies in " + std::to_string(m.frames) + " frames, last " + m.Last());
  EXPECT_EQ(m.failure, "");
  ASSERT_GE(m.history.size(), 10u);
  for (std::size_t k = 4; k < 9; ++k) EXPECT_TRUE(IsMark(m.history[k])) << m.history[k];
  EXPECT_EQ(m.history[9], "done");
}

}  // namespace
}  // namespace game
