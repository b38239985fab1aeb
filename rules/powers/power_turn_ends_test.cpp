// Powers whose extra actions used to lead back to themselves: in each
// one's extra phase every action ends the turn, or leads on to a phase that
// ends it, so a turn of these powers always passes. Random games reach the
// phase; every offered action is tried on a copy.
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

// After an action of the holder in the extra phase: the turn has passed, or
// the holder is in the given phase with no way back to the extra one.
enum class After { kTurnPassed, kPhase };

struct Case {
  PowerId power;
  PhaseId extra;
  After after;
  PhaseId then;  // the phase reached when it is not kTurnPassed (or the turn passed)
};

bool TurnPassed(const GameState& before, const GameState& after) {
  return after.IsGameOver() || after.CurrentPlayer != before.CurrentPlayer;
}

class PowerTurnEndsTest : public ::testing::TestWithParam<Case> {
 protected:
  PowerTurnEndsTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

TEST_P(PowerTurnEndsTest, EveryActionOfTheExtraPhaseLeadsOutOfIt) {
  const Case c = GetParam();
  int reached = 0;
  for (int seed = 0; seed < 40; ++seed) {
    GameState s = GameState::FromSettingsJson(
        test_support::GameSettings(test_support::PowerIds({c.power, PowerId::PLAIN}), seed));
    std::mt19937 random(static_cast<std::uint32_t>(seed) + 17u);
    while (!s.IsGameOver() && s.PlyCount < 200) {
      const int n = s.LegalMoveCount();
      if (s.CurrentPlayer == 1 && s.Phase->Is(c.extra)) {
        ++reached;
        for (int i = 0; i < n; ++i) {
          GameState copy(s);
          const std::string text = copy.MoveText(i);
          copy.PlayMoveAt(i);
          SCOPED_TRACE(PowerDefinition::ById(ToInt(c.power)).RawName() + " seed " +
                       std::to_string(seed) + ": " + text);
          if (TurnPassed(s, copy)) continue;
          ASSERT_EQ(c.after, After::kPhase) << "the turn goes on in " << copy.Phase->Name();
          EXPECT_TRUE(copy.Phase->Is(c.then)) << copy.Phase->Name();
          EXPECT_TRUE(copy.CurrentPlayer == 1);
        }
      }
      s.PlayMoveAt(static_cast<int>(random() % static_cast<unsigned>(n)));
    }
  }
  EXPECT_GT(reached, 0) << "random play never reached the extra phase";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return PowerDefinition::ById(ToInt(info.param.power)).RawName();
}

// The turn's second action in each case; MAGPIE and LEVER build once more,
// OSPREY's other worker builds before the one that moved, THUNDER's other
// worker moves after the opening move, DRILL moves an opposing worker (or
// ends the turn) and then builds beside it.
INSTANTIATE_TEST_SUITE_P(
    Mended, PowerTurnEndsTest,
    ::testing::Values(Case{PowerId::MAGPIE, PhaseId::REPEAT_BUILD, After::kTurnPassed, PhaseId::END_TURN},
                      Case{PowerId::LEVER, PhaseId::REPEAT_BUILD, After::kTurnPassed, PhaseId::END_TURN},
                      Case{PowerId::OSPREY, PhaseId::REPEAT_BUILD, After::kPhase, PhaseId::BUILD},
                      Case{PowerId::THUNDER, PhaseId::REPEAT_MOVE, After::kPhase, PhaseId::BUILD},
                      Case{PowerId::DRILL, PhaseId::MOVE_OPPONENTS, After::kPhase, PhaseId::LAST_BUILD}),
    CaseName);

// DRILL's build beside the opposing worker it moved is the turn's last: it
// does not lead to another opposing step.
INSTANTIATE_TEST_SUITE_P(
    TheBuildAfterTheOpposingStep, PowerTurnEndsTest,
    ::testing::Values(Case{PowerId::DRILL, PhaseId::LAST_BUILD, After::kTurnPassed, PhaseId::END_TURN}),
    CaseName);

// MAGPIE's power is used by a block as much as by a dome: once it has built a
// second time it never reaches the second build again.
TEST(PowerTurnEnds, MagpieBuildsASecondTimeOncePerGame) {
  GameState::SetVerbose(false);
  classlib::LogCapture capture;
  int games = 0;
  for (int seed = 0; seed < 40; ++seed) {
    GameState s = GameState::FromSettingsJson(
        test_support::GameSettings(test_support::PowerIds({PowerId::MAGPIE, PowerId::PLAIN}), seed));
    std::mt19937 random(static_cast<std::uint32_t>(seed) + 5u);
    int secondBuilds = 0;
    while (!s.IsGameOver() && s.PlyCount < 200) {
      const int n = s.LegalMoveCount();
      const bool extra = s.CurrentPlayer == 1 && s.Phase->Is(PhaseId::REPEAT_BUILD);
      // In the extra phase build a block when one is offered.
      int pick = static_cast<int>(random() % static_cast<unsigned>(n));
      for (int i = 0; extra && i < n; ++i) {
        if (s.LegalActions()[static_cast<std::size_t>(i)]->ActionCode() == 1001) {
          pick = i;
          break;
        }
      }
      const bool block = extra && s.LegalActions()[static_cast<std::size_t>(pick)]->ActionCode() == 1001;
      s.PlayMoveAt(pick);
      if (block) {
        ++secondBuilds;
        EXPECT_NE(s.PlayerFlags[1] & GameState::kPowerFlag, 0) << "seed " << seed;
      }
    }
    EXPECT_LE(secondBuilds, 1) << "seed " << seed;
    games += secondBuilds;
  }
  EXPECT_GT(games, 0) << "no game made the second build with a block";
}

// SWARM places its second pair next to the first; a partner boxed in by
// other workers leaves the worker free to go on any free cell instead of
// offering nothing but resigning.
TEST(PowerTurnEnds, SwarmPlacesAWorkerWhosePartnerIsBoxedIn) {
  GameState::SetVerbose(false);
  classlib::LogCapture capture;
  GameState s = GameState::FromSettingsJson(
      test_support::GameSettings(test_support::PowerIds({PowerId::PLAIN, PowerId::SWARM}), 0));
  for (const char* text : {"e3", "e4", "d5", "e5", "d4"}) s.PlayMoveTextOrThrow(text);
  ASSERT_TRUE(s.Phase->IsPlacement());
  ASSERT_EQ(s.CurrentPlayer, 2);
  // e5's neighbours d4, d5 and e4 are taken: the last worker may go on any
  // of the 20 free cells.
  EXPECT_EQ(s.LegalMoveCount(), 20);
  EXPECT_GE(s.IndexOfMoveText("a1"), 0);
}

}  // namespace
}  // namespace rules
