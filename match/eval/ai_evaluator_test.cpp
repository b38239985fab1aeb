#include "match/eval/ai_evaluator.h"

#include <gtest/gtest.h>

#include <limits>

#include "classlib/errors.h"
#include "match/eval/eval_test_support.h"
#include "rules/powers/power_definition.h"

namespace match {
namespace {

using eval_test::Position;
using eval_test::PowerSettings;
using eval_test::UseEvaluator;

class EvaluatorSetUpTest : public eval_test::QuietTest {};

AIEvaluator Make(const std::string& json) {
  rules::GameState s;
  return AIEvaluator(s, classlib::JsonValue::ParseOrThrow(json));
}

TEST_F(EvaluatorSetUpTest, DefaultsWithoutSettings) {
  AIEvaluator e = Make("{}");
  const EvalWeights& w = e.Weights();
  EXPECT_EQ(w.Reach, 27);
  EXPECT_EQ(w.CellValue, 209);
  EXPECT_EQ(w.Tower, 450);
  EXPECT_EQ(w.PairCounter, 1200);
  EXPECT_EQ(w.Push, 200);
  EXPECT_EQ(w.Flank, 0);
  EXPECT_FALSE(w.SmartOrdering);
  EXPECT_FALSE(w.CheckTurnPassed);
  EXPECT_FALSE(w.UseShortForm);
  EXPECT_EQ(w.PromoteLimit, 3);
  ASSERT_EQ(e.CellValues().size(), 4u);
  EXPECT_EQ(e.CellValues()[2], AIEvaluator::kDefaultCellValues[2]);
}

TEST_F(EvaluatorSetUpTest, PowerWeightsByDefinitionIndex) {
  AIEvaluator e = Make("{}");
  ASSERT_EQ(e.PowerWeights().size(), 102u);
  for (int def = 0; def < 102; ++def) {
    const bool flagged = (rules::PowerDefinition::Definition(def).Flags() & 0x2000) != 0;
    int expected = flagged ? 16 * 137 : 0;
    if (def == 58) expected = 160;
    if (def == 47) expected = 400;
    EXPECT_EQ(e.PowerWeights()[static_cast<std::size_t>(def)], expected) << "definition " << def;
  }
  // A power's bonus is its own entry: power id 29 is definition 42, id 91
  // definition 31, id 55 definition 58.
  for (int id : {0, 16, 29, 43, 55, 84, 85, 88, 91}) {
    EXPECT_EQ(e.BonusFor(id), e.PowerWeights()[static_cast<std::size_t>(
                                  rules::DefIndexOf(static_cast<rules::PowerId>(id)))])
        << id;
  }
  EXPECT_EQ(e.BonusFor(55), 160);
  EXPECT_EQ(e.BonusFor(85), 16 * 137);
  // The ids the bonus map leaves out add none, even where the power's own
  // entry holds a weight (id 93 is a once-per-game power).
  ASSERT_NE(e.PowerWeights()[static_cast<std::size_t>(rules::DefIndexOf(rules::PowerId::DROUGHT))], 0);
  for (int id : {-1, 89, 90, 92, 93, 97, 101, 102}) EXPECT_EQ(e.BonusFor(id), 0) << id;
}

TEST_F(EvaluatorSetUpTest, SettingsAreScaledAndPerPowerKeysRead) {
  AIEvaluator e = Make(
      R"({"evalTowers": 5, "evalReach": 3, "evalSmartOrdering": true, "evalPromoteLimit": 2,
          "evalPowerBonus": 10, "TideBonus": 1, "evalCellValues": [0, 1, 2, 3, 4]})");
  EXPECT_EQ(e.Weights().Tower, 50);
  EXPECT_EQ(e.Weights().Reach, 3);
  EXPECT_TRUE(e.Weights().SmartOrdering);
  EXPECT_EQ(e.Weights().PromoteLimit, 2);
  EXPECT_EQ(e.PowerWeights()[16], 16);   // Tide: its own key
  EXPECT_EQ(e.PowerWeights()[46], 160);  // another once-per-game power: the default key
  EXPECT_EQ(e.CellValues().size(), 5u);
  // Settings may sit deeper in the tree.
  EXPECT_EQ(Make(R"({"ai": {"evalClimb": 7}})").Weights().Climb, 7);
  // A mistyped setting keeps its default.
  EXPECT_EQ(Make(R"({"evalClimb": "high"})").Weights().Climb, 230);
}

TEST_F(EvaluatorSetUpTest, CellValueLists) {
  EXPECT_EQ(Make(R"({"evalCellValues": []})").CellValues()[1], AIEvaluator::kDefaultCellValues[1]);
  EXPECT_THROW(Make(R"({"evalCellValues": [1, "two", 3, 4]})"), classlib::InvalidCastError);
  EXPECT_THROW(Make(R"({"evalCellValues": [1, 2]})"), classlib::ArgumentError);
}

TEST_F(EvaluatorSetUpTest, TheStateSharesItsEvaluatorWithCopies) {
  rules::GameState s = rules::GameState::FromSettingsJson(R"({"players": 2, "evalClimb": 9})");
  ASSERT_NE(s.Evaluator, nullptr);
  EXPECT_EQ(EvaluatorOf(s).Weights().Climb, 9);
  rules::GameState copy(s);
  EXPECT_EQ(copy.Evaluator, s.Evaluator);
}

class ShortEvaluationTest : public eval_test::QuietTest {};

TEST_F(ShortEvaluationTest, LevelThreeWorkerGivesTheLargestScore) {
  rules::GameState s = Position(R"({"players": 2})", {0, 12}, {24, 23});
  s.PutHeight(12, 3);
  std::vector<int> scores = s.QuickEvaluate();
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(scores[1], std::numeric_limits<int>::max());
}

TEST_F(ShortEvaluationTest, HeightsNeighboursAndDistance) {
  // Alone on the board: d = 10000, so f = 2500; a corner has three free
  // neighbours on its own level (k = 11 each).
  rules::GameState s = Position(R"({"players": 2})", {0}, {});
  EXPECT_EQ(s.QuickEvaluate()[1], 2500 * 1 * 11 * 3);
  EXPECT_EQ(s.QuickEvaluate()[2], 0);

  // Opponent two steps away: f = max(1, 2 / 4) = 1. Worker on level 1 (w =
  // 100); neighbours: 1 on level 2 (k = 20), 5 on level 1 (11), 6 holds the
  // opponent (10).
  rules::GameState t = Position(R"({"players": 2})", {0}, {6});
  t.PutHeight(0, 1);
  t.PutHeight(1, 2);
  t.PutHeight(5, 1);
  EXPECT_EQ(t.QuickEvaluate()[1], 100 * (20 + 11 + 10));
  // Domed cells add nothing; a dome is no climb target (k = 10).
  t.PutHeight(1, 6);
  EXPECT_EQ(t.QuickEvaluate()[1], 100 * (10 + 11 + 10));
}

TEST_F(ShortEvaluationTest, TheShortFormSwitchMakesEvaluateShort) {
  rules::GameState s = Position(R"({"players": 2, "evalShortForm": true})", {0, 12}, {24, 23});
  EXPECT_EQ(s.EvaluateAll(), s.QuickEvaluate());
}

class TurnOperationsTest : public eval_test::QuietTest {};

TEST_F(TurnOperationsTest, TurnPassedFollowsItsSwitch) {
  rules::GameState s = Position(R"({"players": 2})", {0, 1}, {23, 24});
  EXPECT_TRUE(s.TurnHasPassed());
  s.PlayerFlags[2] |= rules::GameState::kEliminated;
  EXPECT_TRUE(s.TurnHasPassed());  // switch off: true in every position
  UseEvaluator(s, R"({"evaluatorTurnSwitch": true})");
  EXPECT_FALSE(s.TurnHasPassed());
  s.PlayerFlags[2] &= ~rules::GameState::kEliminated;
  EXPECT_TRUE(s.TurnHasPassed());
}

TEST_F(TurnOperationsTest, EndTurnProbeHandsTheTurnOn) {
  rules::GameState s = Position(R"({"players": 2})", {0, 1}, {23, 24});
  const int turns = s.TurnCount;
  s.EndTurnNow();
  EXPECT_EQ(s.CurrentPlayer, 2);
  EXPECT_EQ(s.TurnCount, turns + 1);
}

TEST(EvaluatorHelpersTest, SmallOperations) {
  EXPECT_EQ(AIEvaluator::BlocksBelow(0), 0);
  EXPECT_EQ(AIEvaluator::BlocksBelow(1), 0);
  EXPECT_EQ(AIEvaluator::BlocksBelow(3), 2);
  EXPECT_EQ(AIEvaluator::BlocksBelow(4), 0);
  EXPECT_EQ(AIEvaluator::BlocksBelow(7), 3);
  std::vector<int> v = {1, 2, 3};
  AIEvaluator::Swap(v, 0, 2);
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(AIEvaluator::IsChoiceFivePower(84));
  EXPECT_FALSE(AIEvaluator::IsChoiceFivePower(0));
  EXPECT_FALSE(AIEvaluator::IsChoiceFivePower(102));
}

}  // namespace
}  // namespace match
