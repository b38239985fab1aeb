#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/scratch_match.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

std::string Name(cards::CardId card) { return std::string(card.name()); }
int X(const std::string& cell) { return cell[0] - 'a' - 2; }
int Y(const std::string& cell) { return cell[1] - '1' - 2; }

class MoveHintsTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch::Forget(); }
  void TearDown() override { scratch::Forget(); }
  int Hints(std::string_view state, const std::string& cell, int player = 0) {
    return gm.ComputeMoveHints(player, state, X(cell), Y(cell));
  }
  int CountListed(const std::function<bool(const std::string&)>& test) {
    int n = 0;
    for (const std::string& t : fx.LegalTexts()) n += test(t) ? 1 : 0;
    return n;
  }
  ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(MoveHintsTest, AStepperCountsTheMovesFromItsOwnCell) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  const int fromB2 = CountListed([](const std::string& t) { return t.rfind("b2->", 0) == 0; });
  ASSERT_GT(fromB2, 0);
  EXPECT_EQ(Hints(config::kWorkerStateMove, "b2"), fromB2);
  EXPECT_EQ(Hints(config::kWorkerStateMove, "a1"), 0);  // no worker moves from a1
  // No builds yet, and an unknown state counts nothing.
  EXPECT_EQ(Hints(config::kWorkerStateActive, "b2"), 0);
  EXPECT_EQ(Hints("SomeOtherState", "b2"), 0);
}

TEST_F(MoveHintsTest, AnActiveWorkerCountsTheBuildsAfterItsMove) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  fx.Play("b2->b3");
  const int builds = CountListed([](const std::string& t) { return t.rfind("blok:", 0) == 0 || t.rfind("dome:", 0) == 0; });
  ASSERT_GT(builds, 0);
  EXPECT_EQ(Hints(config::kWorkerStateActive, "b3"), builds);
  EXPECT_EQ(Hints(config::kWorkerStateMove, "b3"), 0);  // the move is made
  // The worker's options as a stepper and as an active worker together.
  EXPECT_EQ(gm.QueryMoveHints(0, 0), builds);
  EXPECT_EQ(gm.QueryMoveHints(0, 7), 0);
  EXPECT_EQ(gm.QueryMoveHints(5, 0), 0);
}

TEST_F(MoveHintsTest, AnEdgeWalkerCountsTheStepsTheMatchCopyOffers) {
  fx.StartMatch(Name(cards::PerimeterStepCard), "");
  fx.PlaceAll({"a1", "c3", "e5", "d4"});
  const rules::MoveHintLists hints = fx.match().GetMoveHints(1, "a1");
  const int expected = static_cast<int>(hints.Continuing.size() + hints.Completing.size());
  ASSERT_GT(expected, 0);
  EXPECT_EQ(Hints(config::kWorkerStateMove, "a1"), expected);
  // Its ordinary move texts are not counted on top.
  ControllerFields::Turn(gm).currentPlayer = 0;
  fx.Play("a1->a2");  // a build is due: no hints are offered any more
  EXPECT_EQ(Hints(config::kWorkerStateMove, "a2"), 0);
}

TEST_F(MoveHintsTest, TheTwoStepCardsSecondStepIsCountedOnTheCopy) {
  fx.StartMatch(Name(cards::ReturnBanCard), "");
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  // The first step b2 -> b3 has been taken on the board; the match has the
  // move only once it is committed.
  ControllerFields::CardRules(gm).cardStepCounter = 1;
  ControllerFields::CardRules(gm).bannedCellX = X("b2");
  ControllerFields::CardRules(gm).bannedCellY = Y("b2");
  ControllerFields::Turn(gm).selectedWorker = 0;
  const rules::MoveHintLists hints = fx.match().GetMoveHints(1, "b2->b3");
  ASSERT_FALSE(hints.Completing.empty());
  EXPECT_EQ(Hints(config::kWorkerStateMove, "b3"), static_cast<int>(hints.Completing.size()));
  // Before the first step the ordinary move texts count.
  ControllerFields::CardRules(gm).cardStepCounter = 0;
  EXPECT_EQ(Hints(config::kWorkerStateMove, "b2"),
            CountListed([](const std::string& t) { return t.rfind("b2->", 0) == 0; }));
}

TEST_F(MoveHintsTest, NeighbourTargetsOfTheLowerTargetCard) {
  fx.StartMatch(Name(cards::LowerTargetCard), "Plain");
  fx.PlaceAll({"b2", "c3", "c4", "d3"});
  EXPECT_EQ(Hints(config::kWorkerStateNeighbourAction, "c3"), 0);  // nobody lower
  ControllerFields::Board(gm).heights[X("c3") + 2][Y("c3") + 2] = 1;
  EXPECT_EQ(Hints(config::kWorkerStateNeighbourAction, "c3"), 2);  // c4 and d3
  EXPECT_EQ(Hints(config::kWorkerStateNeighbourAction, "b2"), 0);
  // The stepping count leaves the neighbour targets out.
  EXPECT_EQ(gm.QueryMoveHints(0, 1), Hints(config::kWorkerStateMove, "c3") + Hints(config::kWorkerStateActive, "c3"));
}

}  // namespace
}  // namespace game
