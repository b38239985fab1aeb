// Soak test: random games of every allowed pair of powers and of a sample of
// allowed trios, from fresh set-ups with several seeds, with the state's
// invariants checked after every action. TOWERS_SOAK_SEEDS chooses the
// number of seeds per combination (a longer run); TOWERS_SOAK_TRIOS the size
// of the trio sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "classlib/text.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/random_games.h"
#include "rules/test_support/state_invariants.h"

namespace rules {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSeeds = 1;
constexpr int kDefaultTrios = 30;
#else
constexpr int kDefaultSeeds = 2;
constexpr int kDefaultTrios = 150;
#endif

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > 100000) return fallback;
  return static_cast<int>(value);
}

class SoakTest : public ::testing::Test {
 protected:
  SoakTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

using test_support::CombinationAllowed;
using test_support::GameSettings;

// Plays random legal actions to the end; counts the actions played.
void PlayOut(const std::vector<int>& ids, int seed, long& plies) {
  const std::string settings = GameSettings(ids, seed);
  SCOPED_TRACE(settings);
  GameState s = GameState::FromSettingsJson(settings);
  std::mt19937 random(static_cast<std::uint32_t>(seed) * 2654435761u + static_cast<std::uint32_t>(ids[0]));
  test_support::CheckInvariants(s);
  if (::testing::Test::HasFatalFailure()) return;
  std::map<std::string, std::int64_t> texts;
  while (!s.IsGameOver()) {
    const int n = s.LegalMoveCount();
    // Every text names one action: texts are matched ignoring case. The
    // same action (equal key) may be offered twice, as a cell next to both
    // of a player's workers is. (Known exception, left as the rules have
    // it: in its opening phase power 86 offers its level-changing step with
    // the text of the first step of its ordinary moves, leading elsewhere.)
    texts.clear();
    for (int i = 0; i < n && !s.Phase->Is(PhaseId::OPENING_MOVE); ++i) {
      const std::int64_t k = s.LegalActions()[static_cast<std::size_t>(i)]->KeyField();
      const auto [it, added] = texts.emplace(classlib::ToLowerInvariant(s.MoveText(i)), k);
      ASSERT_TRUE(added || it->second == k)
          << "two different legal actions read '" << s.MoveText(i) << "'\n" << s.DebugText();
    }
    const int pick = static_cast<int>(random() % static_cast<unsigned>(n));
    const std::int64_t key = s.LegalActions()[static_cast<std::size_t>(pick)]->KeyField();
    const std::string text = s.MoveText(pick);
    ASSERT_NO_THROW(s.PlayMoveAt(pick)) << text << "\n" << s.DebugText();
    ++plies;
    if (key != -1) {
      ASSERT_EQ(s.PositionKey, key) << text;
    }
    test_support::CheckInvariants(s);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "after " << text << "\n" << s.BoardText();
      return;
    }
  }
}

TEST_F(SoakTest, RandomGamesOfEveryAllowedPairAndASampleOfTriosKeepTheInvariants) {
  const int seeds = FromEnvironment("TOWERS_SOAK_SEEDS", kDefaultSeeds);
  const int trioTarget = FromEnvironment("TOWERS_SOAK_TRIOS", kDefaultTrios);
  const auto start = std::chrono::steady_clock::now();
  long plies = 0;
  long games = 0;

  int pairs = 0;
  for (int a = 0; a < kPowerCount; ++a) {
    for (int b = a; b < kPowerCount; ++b) {
      if (!CombinationAllowed({a, b})) continue;
      ++pairs;
      for (int k = 0; k < seeds; ++k) {
        // Alternate who moves first.
        PlayOut(k % 2 == 0 ? std::vector<int>{a, b} : std::vector<int>{b, a}, k * 7919 + a * 131 + b, plies);
        ++games;
        if (HasFailure()) return;
      }
    }
  }

  std::mt19937 pick(2026);
  std::set<std::vector<int>> trios;
  for (int attempt = 0; attempt < 100 * trioTarget && static_cast<int>(trios.size()) < trioTarget; ++attempt) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(static_cast<int>(pick() % static_cast<unsigned>(kPowerCount)));
    if (CombinationAllowed(ids)) trios.insert(ids);
  }
  for (const std::vector<int>& ids : trios) {
    for (int k = 0; k < seeds; ++k) {
      PlayOut(ids, k * 104729 + ids[0] * 10000 + ids[1] * 100 + ids[2], plies);
      ++games;
      if (HasFailure()) return;
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ soak     ] %d pairs, %zu trios, %d seeds each: %ld games, %ld actions in %.1f s\n", pairs,
              trios.size(), seeds, games, plies, seconds);
  EXPECT_GT(pairs, 4000);
  EXPECT_EQ(static_cast<int>(trios.size()), trioTarget);
}

// Faults the soak found, kept as small cases.

GameState Pair(int first, int second) {
  return GameState::FromSettingsJson(GameSettings({first, second}, 1));
}

std::vector<std::string> Texts(GameState& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.LegalMoveCount(); ++i) out.push_back(s.MoveText(i));
  return out;
}

TEST_F(SoakTest, ACarriedWorkerSlidesOnItselfNotTheWorkerItPassedOver) {
  // A chain-mover (85) against a power that makes opposing workers slide
  // (55): passing over d3 it slides on to the edge at e3.
  GameState s = Pair(85, 55);
  for (const char* cell : {"c3", "a1", "d3", "e5"}) s.PlayMoveTextOrThrow(cell);
  ASSERT_EQ(s.CurrentPlayer, 1);
  s.PlayMoveTextOrThrow("c3+>d3=>e3");
  EXPECT_EQ(s.WorkerOwnerAt(14), 1);
  EXPECT_EQ(s.WorkerOwnerAt(13), 2);  // the passed-over worker stays
  EXPECT_EQ(s.WorkerOwnerAt(12), 0);
  EXPECT_EQ(s.WorkerCells[1][0], 14);
  EXPECT_EQ(s.WorkerCells[2][0], 13);
  test_support::CheckInvariants(s);
}

TEST_F(SoakTest, ABeaconOrFlareCellTakesNoSecondToken) {
  // Both set their token before play; the second may not set it on the first's.
  GameState s = Pair(13, 14);
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  ASSERT_TRUE(s.Phase->Is(PhaseId::SETUP_CHOICE));
  const std::vector<std::string> first = Texts(s);
  ASSERT_NE(std::find(first.begin(), first.end(), "tokn:b2"), first.end());
  s.PlayMoveTextOrThrow("tokn:b2");
  ASSERT_EQ(s.CurrentPlayer, 2);
  const std::vector<std::string> second = Texts(s);
  EXPECT_EQ(std::find(second.begin(), second.end(), "tokn:b2"), second.end());
  EXPECT_EQ(second.size(), first.size() - 1);
  EXPECT_EQ(CellCodec::TokenOwner(s.Cells[6]), 1);
  for (int cell = 0; cell < 25; ++cell) EXPECT_NO_THROW(s.TokenText(cell));
}

}  // namespace
}  // namespace rules
