// The reach of a player whose power moves several steps a turn is the set of
// landing cells of the rules' own multi-step search, worker by worker, on
// random positions of every such power against many opponents, in both
// seats. The power that also steps one cell at a time (id 86) adds the
// cells of its one-step table scan.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "match/eval/ai_evaluator.h"
#include "match/eval/eval_test_support.h"
#include "rules/flag_words.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/random_games.h"

namespace match {
namespace {

class MultiStepReachTest : public eval_test::QuietTest {};

using rules::PowerId;
const std::vector<int> kMultiStepIds = rules::test_support::PowerIds(
    {PowerId::PLUMB, PowerId::MONSOON, PowerId::DRIZZLE, PowerId::SLEET, PowerId::THAW, PowerId::THUNDER,
     PowerId::CYCLONE, PowerId::WHIRLWIND});
constexpr PowerId kOneStepToo = PowerId::THUNDER;  // its starts also take the one-step table scan

// The one-step cells of the table scan: a free target of the worker's step
// table that the step test allows, slid on while the player's steps slide.
int OneStepCells(rules::GameState& s, int p, int c) {
  int cells = 0;
  for (int t : s.SelectStepTable(p, c, false, s.PlayerFlags[static_cast<std::size_t>(p)])[static_cast<std::size_t>(c)]) {
    const int word = s.Cells[static_cast<std::size_t>(t)];
    if (rules::CellCodec::Height(word) > 3) continue;
    if ((word & rules::CellCodec::kTokenOwnerMask) != 0 && s.TokenBlocksFor(p, t, true, false)) continue;
    int z = s.CheckStep(p, c, t, rules::kFreeTargetStep);
    if (z == -1) continue;
    int hz = s.HeightAt(z);
    if (hz != 3 && (s.PlayerFlags[static_cast<std::size_t>(p)] & rules::player_flags::kSlide) != 0) {
      int prev = c;
      int cur = z;
      int x = rules::BoardTables::CellBeyond[static_cast<std::size_t>(prev)][static_cast<std::size_t>(cur)];
      while (x != -1 && s.HeightAt(x) <= hz && !s.CellIsBlocked(p, x)) {
        const int next = rules::BoardTables::CellBeyond[static_cast<std::size_t>(cur)][static_cast<std::size_t>(x)];
        prev = cur;
        cur = x;
        hz = s.HeightAt(x);
        x = next;
      }
      z = cur;
    }
    cells |= 1 << z;
  }
  return cells;
}

// What the rules give: per placed worker the landing mask of the multi-step
// search (no phase, so no move is made), under the player's move context.
int RulesReach(const rules::GameState& position, int p) {
  rules::GameState s(position);
  s.PrepareMoveContext(p);
  const rules::PowerDefinition& power = s.PowerOf(p);
  const bool several = rules::PlayerPower::ActionAllowance(power, s, p) >= 2;
  int reach = 0;
  for (int c : s.WorkerCells[static_cast<std::size_t>(p)]) {
    if (c < 0) continue;
    if (several) reach |= s.GenerateWorkerMoves(p, c, false, nullptr, nullptr);
    if (!several || power.Id() == kOneStepToo) reach |= OneStepCells(s, p, c);
  }
  return reach;
}

struct Tally {
  int positions = 0;
  int multiStepPositions = 0;  // positions whose rules reach left the neighbours
  int equal = 0;
};

void CompareGame(const std::vector<int>& ids, int holder, int seed, Tally& tally) {
  const std::string settings = rules::test_support::GameSettings(ids, seed);
  rules::GameState s = rules::GameState::FromSettingsJson(settings);
  std::mt19937 random(static_cast<std::uint32_t>(seed * 7477 + ids[0] * 101 + ids[1]));
  for (int ply = 0; ply < 60 && !s.IsGameOver(); ++ply) {
    const int expected = RulesReach(s, holder);
    rules::GameState judged(s);
    const int got = EvaluatorOf(judged).ReachMask(judged, holder);
    ++tally.positions;
    int neighbours = 0;
    for (int c : s.WorkerCells[static_cast<std::size_t>(holder)]) {
      if (c >= 0) neighbours |= rules::BoardTables::NeighbourMask[static_cast<std::size_t>(c)];
    }
    if ((expected & ~neighbours) != 0) ++tally.multiStepPositions;
    if (got == expected) {
      ++tally.equal;
    } else if (tally.positions - tally.equal <= 3) {
      ADD_FAILURE() << settings << " ply " << ply << ": evaluator reach " << got << ", rules reach " << expected
                    << "\n" << s.DebugText();
    }
    const int moves = s.LegalMoveCount();
    if (moves <= 0) break;
    s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(moves)));
  }
}

TEST_F(MultiStepReachTest, ReachIsTheRulesLandingCellsForEveryMultiStepPower) {
  for (int id : kMultiStepIds) {
    SCOPED_TRACE(id);
    Tally tally;
    for (int other = 0; other < rules::kPowerCount; other += 3) {
      if (other == id || !rules::test_support::CombinationAllowed({id, other})) continue;
      CompareGame({id, other}, 1, 1 + other % 4, tally);
      CompareGame({other, id}, 2, 2 + other % 4, tally);
    }
    EXPECT_EQ(tally.equal, tally.positions) << "equal in " << tally.equal << " of " << tally.positions;
    EXPECT_GT(tally.positions, 1000);
    EXPECT_GT(tally.multiStepPositions, tally.positions / 10);  // long moves are exercised
  }
}

}  // namespace
}  // namespace match
