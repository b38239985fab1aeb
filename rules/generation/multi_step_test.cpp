// The multi-step powers' moves come from a mask search in the common case
// and from the general wave search otherwise (and whenever the shortcuts are
// off). Random games of every multi-step power against many opponents
// compare the two lists at every ply: texts, keys, codes and order.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/flag_words.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/legal_entries.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

class MultiStepSearchTest : public ::testing::Test {
 protected:
  MultiStepSearchTest() { GameState::SetVerbose(false); }
  ~MultiStepSearchTest() override { GameState::SetPlainShortcuts(true); }
  classlib::LogCapture capture_;
};

constexpr int kMultiStepIds[] = {ToInt(PowerId::PLUMB),   ToInt(PowerId::MONSOON),
                                 ToInt(PowerId::DRIZZLE), ToInt(PowerId::SLEET),
                                 ToInt(PowerId::THAW),    ToInt(PowerId::THUNDER),
                                 ToInt(PowerId::CYCLONE), ToInt(PowerId::WHIRLWIND)};

using test_support::LegalEntry;
using test_support::ShowEntries;

// The landing cells alone (no phase: no move made) of the player to move,
// as a probe and the evaluator ask for them, one start at a time and for
// all the starts at once, against the general search's: a text naming the
// first start whose cells differ, empty when none does.
std::string LandingDifference(const GameState& s) {
  const int p = s.CurrentPlayer;
  const WorkerRow& row = s.WorkerCells[static_cast<std::size_t>(p)];
  const std::vector<int> starts(row.begin(), row.end());
  std::vector<int> together(starts.size(), -1);
  {
    GameState all(s);
    all.PrepareMoveContext(p);
    all.WorkerLandings(p, starts, together);
  }
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int cell = starts[i];
    if (cell < 0) continue;
    GameState withShortcuts(s);
    GameState withoutShortcuts(s);
    withShortcuts.PrepareMoveContext(p);
    withoutShortcuts.PrepareMoveContext(p);
    const int landed = withShortcuts.GenerateWorkerMoves(p, cell, false, nullptr, nullptr);
    GameState::SetPlainShortcuts(false);
    const int expectedLanded = withoutShortcuts.GenerateWorkerMoves(p, cell, false, nullptr, nullptr);
    GameState::SetPlainShortcuts(true);
    if (landed != expectedLanded || together[i] != expectedLanded) {
      return "landing cells differ at ply " + std::to_string(s.PlyCount) + " from cell " + std::to_string(cell) +
             ": " + std::to_string(landed) + " alone, " + std::to_string(together[i]) +
             " with the other starts, against " + std::to_string(expectedLanded) + "\n" + s.DebugText();
    }
  }
  return "";
}

// Plays one random game; before each ply a copy rebuilds its list with the
// shortcuts off. Returns the plies whose lists held a move of several steps.
int CompareGame(const std::vector<int>& ids, int seed) {
  const std::string settings = test_support::GameSettings(ids, seed);
  SCOPED_TRACE(settings);
  GameState s = GameState::FromSettingsJson(settings);
  std::mt19937 random(static_cast<std::uint32_t>(seed * 104729 + ids[0] * 37 + ids[1]));
  int longMoves = 0;
  while (!s.IsGameOver()) {
    const auto [expected, got] = test_support::ListsBothWays(s);
    if (got != expected) {
      ADD_FAILURE() << "legal lists differ at ply " << s.PlyCount << "\nmask search:\n"
                    << ShowEntries(got) << "general search:\n"
                    << ShowEntries(expected) << s.DebugText();
      return longMoves;
    }
    for (const LegalEntry& e : got) {
      if (e.steps >= 2) {
        ++longMoves;
        break;
      }
    }
    if (s.Phase->IsMove()) {
      const std::string difference = LandingDifference(s);
      if (!difference.empty()) {
        ADD_FAILURE() << difference;
        return longMoves;
      }
    }
    s.PlayMoveAt(static_cast<int>(random() % got.size()));
  }
  return longMoves;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kOpponentStride = 7;
#else
constexpr int kOpponentStride = 1;
#endif

TEST_F(MultiStepSearchTest, EveryMultiStepPowerGetsTheSameListsFromBothSearches) {
  for (int id : kMultiStepIds) {
    int games = 0;
    int longMoves = 0;
    for (int other = 0; other < kPowerCount; other += kOpponentStride) {
      if (other == id || !test_support::CombinationAllowed({id, other})) continue;
      for (int seed = 1; seed <= 2; ++seed) {
        longMoves += CompareGame(seed == 1 ? std::vector<int>{id, other} : std::vector<int>{other, id},
                                 seed + other % 3);
        ++games;
        if (HasFailure()) return;
      }
    }
    SCOPED_TRACE(id);
    EXPECT_GT(games, 10);
    EXPECT_GT(longMoves, games);  // the searches are exercised, not bypassed
  }
}

TEST_F(MultiStepSearchTest, TriosWithAMultiStepPowerGetTheSameLists) {
  int trios = 0;
  for (int id : kMultiStepIds) {
    for (int t = 0; t < 40; t += kOpponentStride) {
      const std::vector<int> ids{id, (t * 13 + id) % kPowerCount, (t * 29 + 3 * id + 5) % kPowerCount};
      if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) continue;
      if (!test_support::CombinationAllowed(ids)) continue;
      CompareGame(ids, 3 + t % 4);
      ++trios;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(trios, 40 / kOpponentStride);
}

// Built-up boards: level-3 climbs that win and checked descents that would,
// on fixed positions reached by playing each power's first moves on a board
// raised by hand; the landing cells too, where waves leave cells of every
// height.
TEST_F(MultiStepSearchTest, RaisedBoardsGetTheSameLists) {
  std::mt19937 random(5);
  int positions = 0;
  for (int id : kMultiStepIds) {
    // Plain rules, and opponents whose rules bear on climbs and wins.
    for (int other : {0, ToInt(PowerId::OTTER), ToInt(PowerId::BADGER), ToInt(PowerId::ROPE),
                      ToInt(PowerId::HOURGLASS)}) {
      if (other == id || !test_support::CombinationAllowed({id, other})) continue;
      for (int seed = 1; seed <= 6; ++seed) {
        GameState s = GameState::FromSettingsJson(test_support::GameSettings({id, other}, seed));
        while (!s.IsGameOver() && s.PlyCount < 12) {
          s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(s.LegalMoveCount())));
        }
        if (s.IsGameOver()) continue;
        for (int c = 0; c < 25; ++c) {
          if (s.WorkerOwnerAt(c) == 0 && (random() % 3) == 0) s.PutHeight(c, static_cast<int>(random() % 4));
        }
        // A third of them with flagged cells under the descent check: a
        // descent from a flagged cell is not tested for a win (drawn apart,
        // so that the other boards stay as they were).
        if (seed % 3 == 0) {
          std::mt19937 flags(static_cast<std::uint32_t>(seed * 31 + id + other * 7));
          for (int c = 0; c < 25; ++c) {
            if (flags() % 3 == 0) s.Cells[static_cast<std::size_t>(c)] |= CellCodec::kFlag16;
          }
          s.PlayerFlags[static_cast<std::size_t>(s.CurrentPlayer)] |= player_flags::kNoStepDown;
        }
        s.SetTurn(s.CurrentPlayer, *s.Phase);
        const auto [expected, got] = test_support::ListsBothWays(s);
        ASSERT_EQ(got, expected) << "mask search:\n"
                                 << ShowEntries(got) << "general search:\n"
                                 << ShowEntries(expected) << s.DebugText();
        if (s.Phase->IsMove()) {
          ASSERT_EQ(LandingDifference(s), "");
        }
        ++positions;
      }
    }
  }
  EXPECT_GT(positions, 100);
}

// The carrying powers pass over marked cells (8) or standing workers (85):
// marks of both kinds, domes on marked cells and raised cells, scattered by
// hand over positions of their games.
TEST_F(MultiStepSearchTest, MarkedAndDomedBoardsGetTheSameListsForTheCarriers) {
  std::mt19937 random(11);
  int positions = 0;
  int longLists = 0;
  for (int id : {ToInt(PowerId::PLUMB), ToInt(PowerId::THAW)}) {
    for (int other : {0, ToInt(PowerId::OTTER), ToInt(PowerId::WEDGE), ToInt(PowerId::HOURGLASS),
                      ToInt(PowerId::THUNDER)}) {
      if (other == id || !test_support::CombinationAllowed({id, other})) continue;
      for (int seed = 1; seed <= 40; ++seed) {
        GameState s = GameState::FromSettingsJson(test_support::GameSettings({id, other}, seed));
        while (!s.IsGameOver() && (s.PlyCount < 10 || ToInt(s.PowerIdOf(s.CurrentPlayer)) != id)) {
          s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(s.LegalMoveCount())));
        }
        if (s.IsGameOver()) continue;
        for (int c = 0; c < 25; ++c) {
          const unsigned roll = random() % 8;
          // Workers are raised too (domes only on empty cells).
          if (roll < 3) s.PutHeight(c, static_cast<int>(random() % (s.WorkerOwnerAt(c) == 0 ? 8 : 4)));
          if (roll % 3 == 0) s.Cells[static_cast<std::size_t>(c)] |= CellCodec::kMark1;
          if (roll % 4 == 1) s.Cells[static_cast<std::size_t>(c)] |= CellCodec::kMark2;
        }
        // Half of them with the descent check, which tests the steps down.
        if (seed % 2 == 0) s.PlayerFlags[static_cast<std::size_t>(s.CurrentPlayer)] |= 0x40;
        s.SetTurn(s.CurrentPlayer, *s.Phase);
        const auto [expected, got] = test_support::ListsBothWays(s);
        ASSERT_EQ(got, expected) << "mask search:\n"
                                 << ShowEntries(got) << "general search:\n"
                                 << ShowEntries(expected) << s.DebugText();
        if (s.Phase->IsMove()) {
          ASSERT_EQ(LandingDifference(s), "");
        }
        ++positions;
        for (const LegalEntry& e : got) {
          if (e.steps >= 2) {
            ++longLists;
            break;
          }
        }
      }
    }
  }
  EXPECT_GT(positions, 60);
  EXPECT_GT(longLists, positions / 4);
}

}  // namespace
}  // namespace rules
