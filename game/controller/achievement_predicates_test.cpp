#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/second_kind_card_state.h"

namespace game {
namespace {

// Workers come from placements on the match; heights are written onto the
// presented board, as the build routines write them.
class PredicatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch("Hare", "Vole");
    // Player 0 on (-2,-2) and (-1,-1); player 1 on (2,2) and (1,1).
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
  }
  void SetHeight(int x, int y, int h) { ControllerFields::Board(gm).heights[x + 2][y + 2] = h; }
  void Fill(int h) {
    for (auto& column : ControllerFields::Board(gm).heights) column.fill(h);
  }
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(PredicatesTest, AUniformLineIsFiveEqualHeightsAboveGround) {
  EXPECT_FALSE(gm.HasUniformHeightLine());  // five ground cells in a line do not count
  for (int y = -2; y <= 2; ++y) SetHeight(0, y, 1);  // a line with a fixed first index
  EXPECT_TRUE(gm.HasUniformHeightLine());
  SetHeight(0, 2, 2);
  EXPECT_FALSE(gm.HasUniformHeightLine());
  for (int x = -2; x <= 2; ++x) SetHeight(x, -1, 4);  // a line of domes the other way
  EXPECT_TRUE(gm.HasUniformHeightLine());
  Fill(0);
  // The second diagonal: (0,4), (1,3), (2,2), (3,1) at 2 and (4,0) at 1.
  for (int k = 0; k < 4; ++k) ControllerFields::Board(gm).heights[k][4 - k] = 2;
  ControllerFields::Board(gm).heights[4][0] = 1;
  EXPECT_FALSE(gm.HasUniformHeightLine());
  ControllerFields::Board(gm).heights[4][0] = 2;
  EXPECT_TRUE(gm.HasUniformHeightLine());
  Fill(0);
  for (int k = 0; k < 5; ++k) ControllerFields::Board(gm).heights[k][k] = 3;
  EXPECT_TRUE(gm.HasUniformHeightLine());
}

TEST_F(PredicatesTest, TheCentreIsDomedOnlyWhenAllNineCellsAre) {
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) SetHeight(x, y, 4);
  }
  EXPECT_TRUE(gm.IsCentreFullyDomed());
  SetHeight(1, 0, 3);
  EXPECT_FALSE(gm.IsCentreFullyDomed());
  Fill(4);
  SetHeight(-2, 0, 0);  // the outer ring plays no part
  EXPECT_TRUE(gm.IsCentreFullyDomed());
}

TEST_F(PredicatesTest, TheWholeBoardIsBuiltWhenNoCellIsGround) {
  EXPECT_FALSE(gm.IsWholeBoardBuilt());
  Fill(1);
  EXPECT_TRUE(gm.IsWholeBoardBuilt());
  SetHeight(2, -2, 0);
  EXPECT_FALSE(gm.IsWholeBoardBuilt());
}

TEST_F(PredicatesTest, AWorkerSurroundedByDomesOnTheBoard) {
  // Player 0's worker in the corner (-2,-2): three neighbours on the board.
  SetHeight(-2, -1, 4);
  SetHeight(-1, -2, 4);
  EXPECT_FALSE(gm.CheckWorkerSurroundings(0));
  SetHeight(-1, -1, 4);  // under the other worker; only the height counts
  EXPECT_TRUE(gm.CheckWorkerSurroundings(0));
  EXPECT_FALSE(gm.CheckWorkerSurroundings(1));
  EXPECT_FALSE(gm.CheckWorkerSurroundings(2));
  EXPECT_FALSE(gm.CheckWorkerSurroundings(-1));
}

TEST_F(PredicatesTest, WorkerPairHeightsDifferByExactlyTwo) {
  SetHeight(-2, -2, 1);
  SetHeight(-1, -1, 3);
  EXPECT_TRUE(gm.CheckWorkerPairHeights(0));
  SetHeight(-2, -2, 0);
  EXPECT_FALSE(gm.CheckWorkerPairHeights(0));  // 0 and 3
  ControllerFields::Board(gm).players[0].workers.resize(1);
  EXPECT_FALSE(gm.CheckWorkerPairHeights(0));
  EXPECT_FALSE(gm.CheckWorkerPairHeights(7));
}

TEST_F(PredicatesTest, AWorkerOnGround) {
  EXPECT_TRUE(gm.AnyWorkerOnGround(1));
  SetHeight(2, 2, 1);
  SetHeight(1, 1, 2);
  EXPECT_FALSE(gm.AnyWorkerOnGround(1));
  SetHeight(1, 1, 0);
  EXPECT_TRUE(gm.AnyWorkerOnGround(1));
  EXPECT_FALSE(gm.AnyWorkerOnGround(-3));
}

TEST_F(PredicatesTest, CrowdedLevelTwoCountsFreeNeighboursOfHeightZeroOrThree) {
  // Player 1's worker on (1,1) stands at height 2; its neighbours are raised
  // to 1 except the ones a case lowers or raises to 3.
  SetHeight(1, 1, 2);
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx != 0 || dy != 0) SetHeight(1 + dx, 1 + dy, 1);
    }
  }
  SetHeight(2, 2, 1);  // under player 1's other worker
  SetHeight(0, 0, 3);
  SetHeight(0, 1, 3);
  EXPECT_FALSE(gm.HasCrowdedLevelTwo(1));  // two
  SetHeight(1, 0, 3);
  EXPECT_TRUE(gm.HasCrowdedLevelTwo(1));  // three
  SetHeight(1, 0, 0);  // free ground counts like level 3
  EXPECT_TRUE(gm.HasCrowdedLevelTwo(1));
  // A neighbour with a worker on it does not count: here player 0's worker,
  // whose player holds a card...
  SetHeight(1, 0, 1);
  SetHeight(0, 2, 3);
  EXPECT_TRUE(gm.HasCrowdedLevelTwo(1));
  ControllerFields::Board(gm).players[0].workers[1]->cellX = 0;
  ControllerFields::Board(gm).players[0].workers[1]->cellY = 2;
  EXPECT_FALSE(gm.HasCrowdedLevelTwo(1));
  // ...and equally a worker whose player holds no card.
  ControllerFields::Board(gm).players[0].cardName.clear();
  EXPECT_FALSE(gm.HasCrowdedLevelTwo(1));
  EXPECT_FALSE(gm.HasCrowdedLevelTwo(0));  // player 0 stands on the ground and level 3
}

TEST_F(PredicatesTest, AnyWorkerNotFlaggedReadsTheFlagOfEachOfTheTwoSlots) {
  ControllerFields::SecondKind(gm).workerPowerFlags[0] = {true, false};
  EXPECT_TRUE(gm.AnyWorkerNotFlagged(0));
  ControllerFields::SecondKind(gm).workerPowerFlags[0] = {true, true};
  EXPECT_FALSE(gm.AnyWorkerNotFlagged(0));
  EXPECT_TRUE(gm.AnyWorkerNotFlagged(1));
  EXPECT_FALSE(gm.AnyWorkerNotFlagged(2));
}

TEST(ThreeWorkerPredicatesTest, AThirdWorkerHasNoFlagAndCountsNeitherWay) {
  testing::ControllerFixture fx;
  fx.StartMatch(std::string(cards::MarkedTargetCard.name()), "");  // three workers
  GameManager& gm = fx.gm();
  ASSERT_EQ(gm.Board().players[0].workers.size(), 3u);
  fx.PlaceAll({"a1", "b2", "c3", "e5", "d4"});
  ASSERT_NE(gm.Board().players[0].workers[2], nullptr);
  ControllerFields::SecondKind(gm).workerPowerFlags[0] = {true, true};
  EXPECT_FALSE(gm.AnyWorkerNotFlagged(0));
  ControllerFields::SecondKind(gm).workerPowerFlags[0] = {true, false};
  EXPECT_TRUE(gm.AnyWorkerNotFlagged(0));
  // The other predicates visit all three workers.
  ControllerFields::Board(gm).heights[2][2] = 2;  // under the third worker (0,0)
  EXPECT_TRUE(gm.CheckWorkerPairHeights(0));
}

TEST_F(PredicatesTest, APathOfThreeCellsInAStraightLineInAnyOrder) {
  struct Case {
    std::vector<Vector2> points;
    bool result;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 1}, {2, 2}}, true},
      {{{2, 2}, {0, 0}, {1, 1}}, true},
      {{{0, 0}, {0, 1}, {0, 3}}, false},
      {{{0, 2}, {0, 1}, {0, 0}}, true},
      {{{-2, 1}, {0, 1}, {-1, 1}}, true},
      {{{0, 2}, {1, 1}, {2, 0}}, true},
      {{{0, 0}, {1, 1}}, false},
      {{{0, 0}, {1, 1}, {1, 1}}, false},
      {{{0, 0}, {2, 0}, {1, 1}, {-1, -1}}, true},
      {{}, false},
  };
  for (const Case& c : cases) {
    ControllerFields::SecondKind(gm).pathLists[1] = c.points;
    EXPECT_EQ(gm.CheckPathCondition(1), c.result) << c.points.size();
  }
  EXPECT_FALSE(gm.CheckPathCondition(0));  // no list
  EXPECT_FALSE(gm.CheckPathCondition(2));
}

TEST_F(PredicatesTest, OtherPlayerHasTheForcedClimbCardAsSecondCard) {
  EXPECT_FALSE(gm.OtherPlayerHasCard(0));
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::ForcedClimbCard.name());
  EXPECT_FALSE(gm.OtherPlayerHasCard(0));  // a first card does not count
  ControllerFields::Board(gm).players[1].secondCardName = std::string(cards::ForcedClimbCard.name());
  EXPECT_TRUE(gm.OtherPlayerHasCard(0));
  EXPECT_FALSE(gm.OtherPlayerHasCard(1));
}

TEST_F(PredicatesTest, HeightsPlayedOnTheMatchReachThePredicates) {
  // Player 0 moves a worker and builds: the presented board follows the
  // match's own.
  fx.Play("b2->b3");
  const std::vector<std::string> builds = fx.LegalTexts();
  ASSERT_FALSE(builds.empty());
  fx.Play(builds.front());
  int built = 0;
  for (const auto& column : gm.Board().heights) built += static_cast<int>(std::count(column.begin(), column.end(), 1));
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(gm.IsWholeBoardBuilt());
  EXPECT_TRUE(gm.AnyWorkerOnGround(0));
}

}  // namespace
}  // namespace game
