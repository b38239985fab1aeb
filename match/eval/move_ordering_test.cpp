#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "classlib/system_random.h"
#include "match/eval/ai_evaluator.h"
#include "match/eval/eval_test_support.h"
#include "classlib/random_util.h"

namespace match {
namespace {

using eval_test::Position;
using eval_test::PowerSettings;
using eval_test::UseEvaluator;

class MoveOrderingTest : public eval_test::QuietTest {};

constexpr const char* kPlain = R"({"players": 2})";

bool IsPermutation(std::vector<int> order, int n) {
  std::sort(order.begin(), order.end());
  std::vector<int> all(static_cast<std::size_t>(n));
  std::iota(all.begin(), all.end(), 0);
  return order == all;
}

std::vector<int> Order(rules::GameState& s, int seed) {
  classlib::SystemRandom random(seed);
  std::vector<int> order;
  s.Evaluator->OrderMoves(s, random, order);
  return order;
}

TEST_F(MoveOrderingTest, OneLegalMoveGivesTheSingleZero) {
  // The worker on a1 can only step to b2.
  rules::GameState s = Position(kPlain, {0}, {24});
  s.PutHeight(1, 4);
  s.PutHeight(5, 4);
  ASSERT_EQ(s.LegalMoveCount(), 1);
  EXPECT_EQ(s.Evaluator->OrderMoves(s), std::vector<int>{0});
}

TEST_F(MoveOrderingTest, WithoutSortingTheRandomPermutationItself) {
  rules::GameState s = Position(kPlain, {12, 0}, {24, 19});
  const int n = s.LegalMoveCount();
  ASSERT_GT(n, 5);
  std::vector<int> order = Order(s, 17);
  EXPECT_TRUE(IsPermutation(order, n));
  classlib::SystemRandom random(17);
  std::vector<int32_t> buffer(static_cast<std::size_t>(n));
  std::span<const int32_t> expected = classlib::RandomUtil::RandomPermutation(random, n, buffer);
  EXPECT_TRUE(std::equal(order.begin(), order.end(), expected.begin(), expected.end()));
  EXPECT_TRUE(IsPermutation(s.Evaluator->OrderMoves(s), n));  // the thread's generator
}

TEST_F(MoveOrderingTest, SortingPromotesClimbsOntoLevelThree) {
  // The worker on level 2 at c3 can climb onto d3 (level 3); its other steps
  // stay on level 2 and those of a1 on the ground, so no step down moves an
  // unclassified entry forward.
  rules::GameState s = Position(kPlain, {12, 0}, {24, 20});
  UseEvaluator(s, R"({"evalSmartOrdering": true})");
  for (int c : {6, 7, 8, 11, 12, 16, 17, 18}) s.PutHeight(c, 2);
  s.PutHeight(13, 3);
  const int climb = s.IndexOfMoveText("c3->d3");
  ASSERT_GE(climb, 0);
  for (int seed = 1; seed <= 20; ++seed) {
    std::vector<int> order = Order(s, seed);
    ASSERT_TRUE(IsPermutation(order, s.LegalMoveCount()));
    EXPECT_EQ(order[0], climb) << "seed " << seed;
  }
}

TEST_F(MoveOrderingTest, SortingStopsAfterThePromoteLimit) {
  // In the build phase every block next to the builder and away from the
  // opponent is promoted; with a limit of 3 exactly the first three entries
  // are such builds whatever the draw.
  rules::GameState s = Position(kPlain, {12, 0}, {24, 23});
  UseEvaluator(s, R"({"evalSmartOrdering": true})");
  s.PlayMoveTextOrThrow("c3->c2");
  ASSERT_TRUE(s.Phase->Is(rules::PhaseId::BUILD));
  const int n = s.LegalMoveCount();
  auto promotable = [&](int index) {
    const rules::GameAction& a = *s.LegalActions()[static_cast<std::size_t>(index)];
    if (a.ActionCode() != rules::codes::kBuildBlock) return false;
    for (int x : rules::BoardTables::Neighbours[static_cast<std::size_t>(a.To(s))]) {
      if (s.WorkerOwnerAt(x) == 2) return false;
    }
    return true;
  };
  for (int seed = 1; seed <= 20; ++seed) {
    std::vector<int> order = Order(s, seed);
    ASSERT_TRUE(IsPermutation(order, n));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(promotable(order[static_cast<std::size_t>(k)])) << seed;
  }
  UseEvaluator(s, R"({"evalSmartOrdering": true, "evalPromoteLimit": 1})");
  EXPECT_TRUE(promotable(Order(s, 5)[0]));
}

TEST_F(MoveOrderingTest, ChoicePhaseOfTheWindPowerIsBoundByTheList) {
  // The set-up choice takes option 6 (5 against the listed powers), but only
  // when the list is that long; a shorter list gets the random order.
  rules::GameState moves = Position(kPlain, {12, 0}, {24, 19});
  const std::vector<const rules::GameAction*>& list = moves.LegalActions();
  ASSERT_GT(list.size(), 6u);
  auto choice = [&](const std::string& other, std::size_t count) {
    rules::GameState s = Position(PowerSettings("Weathervane", other), {12, 0}, {24, 19});
    s.SetTurn(1, rules::TurnPhase::Get(rules::PhaseId::SETUP_CHOICE));
    s.ReplaceLegalActions({list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count)});
    std::vector<int> order = Order(s, 3);
    s.ReplaceLegalActions({});
    return order;
  };
  EXPECT_EQ(choice("Plain", list.size()), std::vector<int>{6});
  EXPECT_EQ(choice("Gale", list.size()), std::vector<int>{5});  // definition 84 is listed
  EXPECT_TRUE(IsPermutation(choice("Plain", 5), 5));
}

TEST_F(MoveOrderingTest, RepeatMoveWithBothWorkersPlacedIsRandom) {
  rules::GameState s = Position(kPlain, {12, 0}, {24, 19});
  s.SetTurn(1, rules::TurnPhase::Get(rules::PhaseId::REPEAT_MOVE));
  const int n = s.LegalMoveCount();
  ASSERT_GT(n, 1);
  EXPECT_TRUE(IsPermutation(Order(s, 9), n));
}

}  // namespace
}  // namespace match
