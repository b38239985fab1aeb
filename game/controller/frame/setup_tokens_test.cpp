// The area token of card #42 in the per-frame update.
#include <gtest/gtest.h>

#include "game/controller/card_names.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"

namespace game {
namespace {

class AreaTokenTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  void SetUp() override {
    fx.StartMatch(std::string(cards::WinCellClaimCard.name()), "");
    GameManager& g = fx.gm();
    g.seats.isOnline = false;
    g.seats.randomSeat = false;
    g.cardRules.matchBegun = true;
    g.cardRules.scriptFlag = false;
  }
  platform::Vector3 Token() { return fx.gm().cardRules.zoneObject->transform()->position(); }
  void Tap(int x, int y) {
    fx.gm().turn.tappedCellX = x;
    fx.gm().turn.tappedCellY = y;
  }
};

TEST_F(AreaTokenTest, ATapBesideTheBlockMovesItOneCell) {
  GameManager& g = fx.gm();
  const float s = g.geometry.cellSize;
  g.UpdateStage15();
  ASSERT_NE(g.cardRules.zoneObject, nullptr);
  EXPECT_FLOAT_EQ(Token().x, 0.5f * s);
  EXPECT_FLOAT_EQ(Token().z, 0.5f * s);
  EXPECT_TRUE(g.cardRules.zoneObject->activeSelf());
  Tap(2, 2);  // diagonal to the block: no move, left pending
  g.UpdateStage15();
  EXPECT_FLOAT_EQ(Token().x, 0.5f * s);
  EXPECT_FLOAT_EQ(Token().z, 0.5f * s);
  EXPECT_EQ(g.turn.tappedCellX, 2);
  Tap(2, 0);  // right of the block, in its rows: columns 1 and 2 now
  g.UpdateStage15();
  EXPECT_FLOAT_EQ(Token().x, 1.5f * s);
  EXPECT_EQ(g.turn.tappedCellX, kNoCell);
  Tap(0, -1);  // below column 0, outside the block's columns 1-2: no move
  g.UpdateStage15();
  EXPECT_FLOAT_EQ(Token().z, 0.5f * s);
  Tap(1, -1);  // below, in its columns
  g.UpdateStage15();
  EXPECT_FLOAT_EQ(Token().z, -0.5f * s);
  // Created once.
  const auto first = g.cardRules.zoneObject;
  g.UpdateStage15();
  EXPECT_EQ(g.cardRules.zoneObject, first);
}

TEST_F(AreaTokenTest, AComputerHoldersTokenIsPlacedAtRandomAndConfirmed) {
  GameManager& g = fx.gm();
  g.seats.randomSeat = true;
  g.board.players[0].isComputer = true;
  const float s = g.geometry.cellSize;
  g.UpdateStage15();
  ASSERT_NE(g.cardRules.zoneObject, nullptr);
  EXPECT_FALSE(g.cardRules.zoneObject->activeSelf());
  const float u = Token().x / s - 0.5f;
  const float v = Token().z / s - 0.5f;
  EXPECT_GE(u, -2.0f);
  EXPECT_LE(u, 1.0f);
  EXPECT_GE(v, -2.0f);
  EXPECT_LE(v, 1.0f);
  EXPECT_TRUE(g.cardRules.zonePlaced);
}

}  // namespace
}  // namespace game
