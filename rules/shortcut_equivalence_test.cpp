// The generators' plain shortcuts serve every power that acts as a plain
// player in a phase; they must give the same legal lists (actions, order,
// texts, keys, codes) as the general generators with the power hooks. Random
// games of every allowed pair of powers and a sample of trios compare both
// at every ply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/legal_entries.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

class ShortcutEquivalenceTest : public ::testing::Test {
 protected:
  ShortcutEquivalenceTest() { GameState::SetVerbose(false); }
  ~ShortcutEquivalenceTest() override { GameState::SetPlainShortcuts(true); }
  classlib::LogCapture capture_;
};

// Plays one random game with the shortcuts on; before each ply a copy
// rebuilds its list with them off. Returns the plies compared.
int CompareGame(const std::vector<int>& ids, int seed) {
  const std::string settings = test_support::GameSettings(ids, seed);
  SCOPED_TRACE(settings);
  GameState s = GameState::FromSettingsJson(settings);
  std::mt19937 random(static_cast<std::uint32_t>(seed * 7919 + ids[0] * 31 + ids[1]));
  int plies = 0;
  while (!s.IsGameOver()) {
    const auto [expected, got] = test_support::ListsBothWays(s);
    if (got != expected) {
      std::string diff;
      for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        auto show = [](const std::vector<test_support::LegalEntry>& v, std::size_t k) {
          return k < v.size() ? test_support::ShowEntry(v[k]) : std::string("-");
        };
        if (i >= got.size() || i >= expected.size() || !(got[i] == expected[i])) {
          diff += "  #" + std::to_string(i) + " shortcut " + show(got, i) + ", general " + show(expected, i) + "\n";
        }
      }
      ADD_FAILURE() << "legal lists differ at ply " << s.PlyCount << "\n" << diff << s.DebugText();
      return plies;
    }
    s.PlayMoveAt(static_cast<int>(random() % got.size()));
    ++plies;
  }
  return plies;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kPairStride = 17;
#else
constexpr int kPairStride = 1;
#endif

TEST_F(ShortcutEquivalenceTest, EveryAllowedPairGetsTheSameLegalLists) {
  long plies = 0;
  int pairs = 0;
  for (int a = 0; a < kPowerCount; ++a) {
    for (int b = 0; b < kPowerCount; ++b) {
      if (a == b || (a * 31 + b * 7) % kPairStride != 0) continue;
      if (!test_support::CombinationAllowed({a, b})) continue;
      plies += CompareGame({a, b}, 1 + (a + b) % 5);
      ++pairs;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(pairs, 5000 / kPairStride);
  EXPECT_GT(plies, 50 * pairs);
}

TEST_F(ShortcutEquivalenceTest, TriosGetTheSameLegalLists) {
  int trios = 0;
  for (int t = 0; t < 400 && trios < 60; ++t) {
    const std::vector<int> ids{(t * 13 + 2) % kPowerCount, (t * 31 + 50) % kPowerCount,
                               (t * 47 + 90) % kPowerCount};
    if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) continue;
    if (!test_support::CombinationAllowed(ids)) continue;
    CompareGame(ids, 4);
    ++trios;
    if (HasFailure()) return;
  }
  EXPECT_GT(trios, 30);
}

}  // namespace
}  // namespace rules
