// A player without a power in a plain position has its legal list counted
// and played by index without the actions being made. Playing that way must
// give the positions, keys and lists of the general path.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

class CompactListTest : public ::testing::Test {
 protected:
  CompactListTest() { GameState::SetVerbose(false); }
  ~CompactListTest() override { GameState::SetPlainShortcuts(true); }
  classlib::LogCapture capture_;
};

// Plays one random game twice in step: by count and index with the
// shortcuts on (now and then asking for the list first), and with them off.
// Returns the plies played.
int PlayBothWays(const std::vector<int>& ids, int seed) {
  const std::string settings = test_support::GameSettings(ids, seed);
  SCOPED_TRACE(settings);
  GameState fast = GameState::FromSettingsJson(settings);
  GameState general(fast);
  std::mt19937 random(static_cast<std::uint32_t>(seed * 613 + ids[0] * 29 + ids[1]));
  int plies = 0;
  while (!fast.IsGameOver()) {
    GameState::SetPlainShortcuts(true);
    if (plies % 7 == 3) fast.LegalActions();
    const int count = fast.LegalMoveCount();
    GameState::SetPlainShortcuts(false);
    if (count != general.LegalMoveCount()) {
      ADD_FAILURE() << "counts differ at ply " << plies << ": " << count << " and " << general.LegalMoveCount()
                    << "\n" << general.DebugText();
      return plies;
    }
    const int index = static_cast<int>(random() % static_cast<std::uint32_t>(count));
    general.PlayMoveAt(index);
    GameState::SetPlainShortcuts(true);
    fast.PlayMoveAt(index);
    ++plies;
    GameState fastCopy(fast);
    GameState generalCopy(general);
    if (fast.PositionKey != general.PositionKey || !fastCopy.EqualsState(&generalCopy)) {
      ADD_FAILURE() << "positions differ after ply " << plies << " (index " << index << ")\n"
                    << fastCopy.DescribeDifferences(&generalCopy);
      return plies;
    }
  }
  EXPECT_EQ(fast.Result, general.Result);
  EXPECT_EQ(fast.HistoryCopy(), general.HistoryCopy());
  return plies;
}

TEST_F(CompactListTest, PlayingByIndexGivesThePositionsOfTheGeneralPath) {
  int plies = 0;
  for (int seed = 1; seed <= 12; ++seed) plies += PlayBothWays({0, 0}, seed);
  plies += PlayBothWays({0, 0, 0}, 5);
  // Every power beside the plain player and beside a partner spread over
  // the registry, in both seats: the short list serves the powers that step
  // or build plainly in a phase, in the positions the other power leaves
  // plain.
  for (int power = 1; power < kPowerCount; ++power) {
    const int partner = (power * 37 + 11) % kPowerCount;
    for (const std::vector<int>& ids : {std::vector<int>{0, power}, std::vector<int>{power, 0},
                                        std::vector<int>{power, partner}}) {
      if (test_support::CombinationAllowed(ids)) plies += PlayBothWays(ids, power);
    }
  }
  EXPECT_GT(plies, 5000);
}

}  // namespace
}  // namespace rules
