// The applier's shortcuts: the code of an action class stands in for the
// action's own code, a power's missing end-of-turn hook for the hook call
// (random games over every power check both against what they replace), and
// the records are kept for undo only when an action changes one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/actions/action_catalogue.h"
#include "rules/apply/class_codes.h"
#include "rules/apply/power_hooks.h"
#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

class ApplyFastPathsTest : public ::testing::Test {
 protected:
  ApplyFastPathsTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

// The first partner the rules allow with the power, or -1.
int PartnerOf(int id) {
  for (int other = 0; other < kPowerCount; ++other) {
    if (other != id && test_support::CombinationAllowed({id, other})) return other;
  }
  return -1;
}

// Plays random games of every power with an allowed partner and hands each
// position (before its ply) to the check. Returns the positions visited.
template <class Check>
int VisitGames(int seeds, Check check) {
  int positions = 0;
  for (int id = 0; id < kPowerCount; ++id) {
    const int partner = PartnerOf(id);
    if (partner < 0) continue;
    for (int seed = 1; seed <= seeds; ++seed) {
      for (const std::vector<int>& ids : {std::vector<int>{id, partner}, std::vector<int>{partner, id}}) {
        const std::string settings = test_support::GameSettings(ids, seed);
        SCOPED_TRACE(settings);
        GameState s = GameState::FromSettingsJson(settings);
        std::mt19937 random(static_cast<std::uint32_t>(seed * 131 + id));
        while (!s.IsGameOver()) {
          const int n = s.LegalMoveCount();
          if (n == 0) break;
          check(s);
          ++positions;
          s.PlayMoveAt(static_cast<int>(random() % static_cast<std::uint32_t>(n)));
        }
      }
    }
  }
  return positions;
}

void ExpectCodesOfClasses(const GameAction& action, const GameState& s, int& checked) {
  ASSERT_NE(action.Class(), ActionClass::kNone) << action.Describe(s);
  EXPECT_EQ(class_codes::CodeOf(action), action.ActionCode()) << action.Describe(s);
  ++checked;
  if (action.Class() == ActionClass::kCompound) {
    for (const GameAction* step : static_cast<const CompoundAction&>(action).Steps()) {
      ExpectCodesOfClasses(*step, s, checked);
    }
  }
}

TEST_F(ApplyFastPathsTest, EveryActionHasTheCodeOfItsClass) {
  int checked = 0;
  const int positions = VisitGames(2, [&](GameState& s) {
    for (const GameAction* action : s.LegalActions()) ExpectCodesOfClasses(*action, s, checked);
  });
  EXPECT_GT(positions, 1000);
  EXPECT_GT(checked, positions);
}

class UnclassedAction : public FixedTextAction {
 public:
  UnclassedAction() : FixedTextAction(5) {}
  int ActionCode() const override { return 1031; }
};

TEST_F(ApplyFastPathsTest, AnActionWithoutClassNamesItsOwnCode) {
  UnclassedAction action;
  EXPECT_EQ(class_codes::CodeOf(action), 1031);
}

// The end-of-turn hook is skipped for the powers without the table bit; for
// them it must leave every position as it is.
TEST_F(ApplyFastPathsTest, EndTurnOfPowersWithoutTheHookChangesNothing) {
  int called = 0;
  VisitGames(2, [&](GameState& s) {
    for (int player = 1; player <= s.PlayerCount; ++player) {
      const PowerDefinition& d = s.PowerOf(player);
      if (power_hooks::Has(d.Id(), power_hooks::kEndTurn)) continue;
      GameState copy(s);
      PlayerPower::EndTurn(d, copy, player);
      ASSERT_TRUE(copy.EqualsState(&s)) << d.Name() << ": " << copy.DescribeDifferences(&s);
      ++called;
    }
  });
  EXPECT_GT(called, 1000);
}

// The powers whose end-of-turn rule is marked as only setting the counter:
// with the counter put back, the position is as it was.
TEST_F(ApplyFastPathsTest, EndTurnOfTheCounterOnlyPowersSetsOnlyTheCounter) {
  int called = 0;
  VisitGames(2, [&](GameState& s) {
    for (int player = 1; player <= s.PlayerCount; ++player) {
      const PowerDefinition& d = s.PowerOf(player);
      if (!power_hooks::Has(d.Id(), power_hooks::kCounterEndTurn)) continue;
      GameState copy(s);
      PlayerPower::EndTurn(d, copy, player);
      copy.SetCounterBits(player, s.Counter(player));
      ASSERT_TRUE(copy.EqualsState(&s)) << d.Name() << ": " << copy.DescribeDifferences(&s);
      ++called;
    }
  });
  EXPECT_GT(called, 20);
}

// A failing action after a record change: the failure puts the records back
// as they were, and an action that changes none leaves them shared.
TEST_F(ApplyFastPathsTest, AFailedActionPutsBackTheRecordsItChanged) {
  const int id = ToInt(PowerId::TORTOISE);  // its move stores the mover in its record
  const int partner = PartnerOf(id);
  ASSERT_GE(partner, 0);
  GameState s = GameState::FromSettingsJson(test_support::GameSettings({id, partner}, 3));
  int guard = 0;
  while (!(s.Phase->IsMove() && ToInt(s.PowerOf(s.CurrentPlayer).Id()) == id &&
           s.LegalMoveCount() > 0 && s.LegalActions()[0]->Class() == ActionClass::kMove)) {
    ASSERT_FALSE(s.IsGameOver());
    ASSERT_LT(++guard, 40);
    s.PlayMoveAt(0);
  }
  const int c = s.CurrentPlayer;
  ASSERT_NE(s.Record(c), nullptr);
  const std::vector<int>* before = s.Record(c);
  GameState reference(s);

  // The move alone changes the record.
  GameState moved(s);
  moved.PlayMoveAt(0);
  ASSERT_NE(*moved.Record(c), *before);

  class FailingStep : public FixedTextAction {
   public:
    FailingStep() : FixedTextAction(5) {}
    int ActionCode() const override { return 1031; }
  } bad;
  const GameAction* steps[2] = {s.LegalActions()[0], &bad};
  CompoundAction both(s.LegalActions()[0]->KeyField(), steps, 2, nullptr, 0, false, -1, -1, -2,
                      nullptr, 0, false, "", &PhaseById(PhaseId::BUILD));
  EXPECT_THROW(s.PlayAction(0, both), ActionFailedError);
  EXPECT_EQ(s.Record(c), before);
  EXPECT_TRUE(s.EqualsState(&reference)) << s.DescribeDifferences(&reference);

  // An action that changes no record, then a failing one: nothing is lost.
  GameState other(reference);
  EXPECT_THROW(other.PlayAction(0, bad), ActionFailedError);
  EXPECT_EQ(other.Record(c), before);
  other.PlayMoveAt(0);
  EXPECT_TRUE(other.EqualsState(&moved)) << other.DescribeDifferences(&moved);
}

}  // namespace
}  // namespace rules
