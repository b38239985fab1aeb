/*
 * Checks the move lists and the results of play for single phases on a two-player board. The
 * fixture puts all four workers down; the tests then set heights, workers, flag words or powers by
 * hand and use SetTurn to enter a phase. Expected texts are compared in list order, so they also
 * pin the order in which actions are generated. Cells are numbered row by row, five to a row: c3
 * is 2 * 5 + 2 = 12.
 */
#include <gtest/gtest.h>

#include "classlib/log.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {
namespace {

class PhaseGeneratorTest : public ::testing::Test {
 protected:
  // The first two placements are player 1's (c3 and a1) and the next two player 2's (e5 and e4),
  // which leaves player 1 to move.
  PhaseGeneratorTest() {
    GameState::SetVerbose(false);
    for (const char* cell : {"c3", "a1", "e5", "e4"}) s_.PlayMoveTextOrThrow(cell);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int i = 0; i < s_.LegalMoveCount(); ++i) out.push_back(s_.MoveText(i));
    return out;
  }
  classlib::LogCapture capture_;
  GameState s_ = GameState::FromSettingsJson(R"({"players": 2})");
};

TEST_F(PhaseGeneratorTest, LowestTokenPlacementsTakeTheLowestFreeLevel) {
  for (int c = 0; c < 25; ++c) {
    if (s_.WorkerOwnerAt(c) == 0) s_.PutHeight(c, 1);
  }
  s_.PutHeight(7, 4);  // a dome is never offered
  s_.SetTurn(1, PhaseById(PhaseId::PLACE_TOKEN_LOW));
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 20u);  // 25 - 4 workers - 1 dome
  EXPECT_EQ(texts.front(), "tokn:b1");
  EXPECT_EQ(s_.LegalActions().front()->ActionCode(), codes::kPlaceToken);
  // No SetTurn follows this edit, so the list has to follow a change of height by itself. Cell 3
  // is now the only free cell on level 0.
  s_.PutHeight(3, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"tokn:d1"}));
}

TEST_F(PhaseGeneratorTest, SharedTokenMovesOfTheCentreAndBack) {
  s_.Powers[1] = &PowerDefinition::ById(PowerId::BREEZE);
  s_.SetTurn(1, PhaseById(PhaseId::MOVE_SHARED_TOKEN));
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.size(), 9u);  // the end of turn, then the eight directions
  EXPECT_EQ(texts.front(), "done");
  // Clears bits 3 to 6 of slot 0's flag word and writes 2 there, leaving the other bits alone.
  s_.PlayerFlags[0] = (s_.PlayerFlags[0] & ~0x78) | 2 << 3;
  s_.SetTurn(1, PhaseById(PhaseId::MOVE_SHARED_TOKEN));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"done", "stay"}));
}

TEST_F(PhaseGeneratorTest, HighNeighboursTwoLevelsUpAreRemovable) {
  // Player 1 on a1 and c3 (level 0); player 2's worker on b2, two levels
  // up and next to both, so each of player 1's workers offers it.
  s_.PutWorker(2, 0, 6);
  s_.PutHeight(6, 2);
  s_.SetTurn(1, PhaseById(PhaseId::REMOVE_WORKER));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"done", "kick:b2", "kick:b2"}));
  // Equal texts: the lowest index is the one a text names.
  EXPECT_EQ(s_.IndexOfMoveText("KICK:B2"), 1);
  // The difference drops from two levels to one, so only the end of turn is left.
  s_.PutHeight(6, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"done"}));
}

TEST_F(PhaseGeneratorTest, DomeMovesOntoTheMarkedCell) {
  s_.PutHeight(8, 5);  // d2: a dome on level 1, next to c3 (cell 12)
  // The low five bits hold the cell and are cleared first, or the old value would mix with 13.
  s_.PlayerFlags[1] = (s_.PlayerFlags[1] & ~31) | 13;  // marked cell d3
  s_.SetTurn(1, PhaseById(PhaseId::MOVE_DOME));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"done", "take:d2"}));
}

TEST_F(PhaseGeneratorTest, APlacedTokenLiesOnItsCellAndTheTurnPasses) {
  for (int c = 0; c < 25; ++c) {
    if (s_.WorkerOwnerAt(c) == 0) s_.PutHeight(c, 1);
  }
  s_.SetTurn(1, PhaseById(PhaseId::PLACE_TOKEN_LOW));
  ASSERT_EQ(s_.MoveText(0), "tokn:b1");
  // The key is predicted before the move is played, because playing it changes the position; the
  // last check compares the two.
  std::int64_t key = s_.KeyAfterMove(0);
  s_.PlayMoveAt(0);
  EXPECT_EQ(CellCodec::TokenOwner(s_.Cells[1]), 1);
  EXPECT_EQ(s_.HeightAt(1), 1);
  EXPECT_EQ(s_.CurrentPlayer, 2);
  EXPECT_TRUE(s_.Phase->Is(PhaseId::MOVE));
  EXPECT_EQ(s_.PositionKey, key);
}

TEST_F(PhaseGeneratorTest, LoweringUnderAWorkerTakesTheWholeBuildingAndKeepsTheWorker) {
  s_.PutHeight(6, 2);  // b2, next to both of player 1's workers
  s_.PutWorker(2, 0, 6);
  s_.Powers[1] = &PowerDefinition::ById(PowerId::PANGOLIN);
  s_.SetTurn(1, PhaseById(PhaseId::LOWER_UNDER_WORKER));
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.front(), "done");
  ASSERT_EQ(texts[1], "<>b2");
  std::int64_t key = s_.KeyAfterMove(1);
  s_.PlayMoveAt(1);
  EXPECT_EQ(s_.HeightAt(6), 0);
  EXPECT_EQ(s_.PositionKey, key);
  EXPECT_EQ(s_.WorkerOwnerAt(6), 2);
  EXPECT_EQ(s_.CurrentPlayer, 2);
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

TEST_F(PhaseGeneratorTest, ActionKindsText) {
  EXPECT_EQ(s_.ActionKindsText(false), "Player 1 (Plain) may move");
  s_.PlayMoveTextOrThrow("c3->c4");
  EXPECT_EQ(s_.ActionKindsText(false), "Player 1 (Plain) may build");
  s_.SetTurn(1, PhaseById(PhaseId::OPTIONAL_BUILD));
  // Cell 17 is c4 (3 * 5 + 2), where the worker from c3 now stands.
  s_.ActiveCell = 17;
  EXPECT_EQ(s_.ActionKindsText(false), "Player 1 (Plain) may build or carry on");
  EXPECT_EQ(s_.ActionKindsText(true), "Player 1 (Plain) may build");
  s_.SetTurn(1, PhaseById(PhaseId::MOVE_SHARED_TOKEN));
  s_.Powers[1] = &PowerDefinition::ById(PowerId::GALE);
  EXPECT_EQ(s_.ActionKindsText(false), std::nullopt);
}

}  // namespace
}  // namespace rules
