#include "rules/player_power.h"

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "rules/actions/move_text_literals.h"
#include "rules/cell_codec.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/state_invariants.h"

namespace rules {
namespace {

class PowerHookTest : public ::testing::Test {
 protected:
  PowerHookTest() { GameState::SetVerbose(false); }

  // A game with the first player holding the power of the id, then the
  // placement c3, a1 against e5, e4.
  static GameState WithPower(int powerId) {
    std::string json = R"({"players": 2, "namesGiven": true, "names": [")" +
                       PowerDefinition::ById(powerId).RawName() + R"(", "PLAIN"]})";
    GameState s = GameState::FromSettingsJson(json);
    return s;
  }
  classlib::LogCapture capture_;
};

TEST_F(PowerHookTest, CounterSetUpAndEndOfTurn) {
  GameState s = WithPower(74);
  EXPECT_EQ(s.Counter(1), 1);
  s.SetCounterBits(1, 31);
  PlayerPower::EndTurn(s.PowerOf(1), s, 1);
  EXPECT_EQ(s.Counter(1), 0);  // 31 wraps to 0 within the five bits
  EXPECT_EQ(s.PlayerFlags[1] & ~31, 0);

  GameState t = WithPower(73);
  EXPECT_EQ(t.Counter(1), 4);
  t.SetCounterBits(1, 9);
  PlayerPower::EndTurn(t.PowerOf(1), t, 1);
  EXPECT_EQ(t.Counter(1), 4);
}

TEST_F(PowerHookTest, EnclosureWinsOnlyWithAnOpponentBetweenOnALine) {
  GameState s = WithPower(91);
  for (const char* cell : {"a1", "c3", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  s.PutWorker(2, 0, 7);  // c2: next to both, not between
  PlayerPower::EndTurn(s.PowerOf(1), s, 1);
  EXPECT_EQ(s.Result, 0);
  s.PutWorker(2, 0, 6);  // b2: between a1 and c3 on the diagonal
  PlayerPower::EndTurn(s.PowerOf(1), s, 1);
  EXPECT_EQ(s.Result, 1);
}

TEST_F(PowerHookTest, CrushingTakesLowerOpposingWorkersOnly) {
  GameState s = WithPower(47);
  for (const char* cell : {"c3", "a1", "d3", "c4"}) s.PlayMoveTextOrThrow(cell);
  s.PutHeight(12, 2);  // player 1 on c3 at level 2
  s.PutHeight(17, 2);  // c4 at the same level: stays
  s.PutHeight(13, 1);  // d3 lower: crushed
  PlayerPower::EndTurn(s.PowerOf(1), s, 1);
  EXPECT_EQ(s.WorkerOwnerAt(13), 0);
  EXPECT_EQ(s.HeightAt(13), 2);
  EXPECT_EQ(s.WorkerCells[2][0], -1);
  EXPECT_EQ(s.WorkerOwnerAt(17), 2);
}

// TORTOISE's worker steps back onto the cell of its return token and on to
// another cell: the token moves there (the worker standing on the old cell
// must not keep it there as a second token of the same worker).
TEST_F(PowerHookTest, AReturnTokenMovesOnWhenItsWorkerLeavesTheTokensCell) {
  GameState s = WithPower(ToInt(PowerId::TORTOISE));
  for (const char* text : {"c3", "a1", "e5", "e4", "keep all", "c3->c2", "set token", "blok:b1", "done",
                           "e5->d5", "blok:c5", "keep all", "c2->c3", "set token"}) {
    s.PlayMoveTextOrThrow(text);
  }
  int tokens = 0;
  for (int word : s.Cells) tokens += CellCodec::TokenOwner(word) == 1;
  EXPECT_EQ(tokens, 1);
  EXPECT_FALSE(CellCodec::HasToken(s.Cells[12]));  // c3, where the worker stands
  EXPECT_EQ(CellCodec::TokenOwner(s.Cells[7]), 1);  // c2, the cell it left
}

// DRILL's build beside the opposing worker it moved: a worker moved into a
// corner with nothing free beside it leaves the holder a turn end, not only
// resignation.
TEST_F(PowerHookTest, DrillEndsTheTurnWhereNothingBesideTheMovedWorkerCanBeBuilt) {
  GameState s = WithPower(ToInt(PowerId::DRILL));
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  s.PutHeight(23, 4);  // d5 domed
  s.PutHeight(18, 4);  // d4 domed; e4 holds the other opposing worker
  s.SetTurn(1, PhaseById(PhaseId::LAST_BUILD));
  s.ActiveCell = 24;  // the opposing worker on e5
  ASSERT_EQ(s.LegalMoveCount(), 1);
  EXPECT_NE(s.MoveText(0), texts::kEliminationText);
  s.PlayMoveAt(0);
  EXPECT_EQ(s.CurrentPlayer, 2);
}

TEST_F(PowerHookTest, SharedTokenStartsInTheCentre) {
  GameState s = WithPower(80);
  EXPECT_NE(s.Cells[12] & CellCodec::kSharedToken, 0);
  EXPECT_EQ((s.PlayerFlags[0] >> 3) & 0xF, 8);
}

}  // namespace
}  // namespace rules

#include <random>
#include <set>

namespace rules {
namespace {

// Random games of every power against plain rules, with the worker
// bookkeeping and the carried keys checked after every action.
TEST_F(PowerHookTest, RandomGamesOfEveryPowerPlayToAnEnd) {
  for (int id = 0; id < kPowerCount; ++id) {
    const PowerDefinition& d = PowerDefinition::ById(id);
    for (int game = 0; game < 6; ++game) {
      SCOPED_TRACE(d.Name() + " game " + std::to_string(game));
      std::string first = game % 2 == 0 ? d.RawName() : "PLAIN";
      std::string second = game % 2 == 0 ? "PLAIN" : d.RawName();
      GameState s = GameState::FromSettingsJson(R"({"players": 2, "namesGiven": true, "names": [")" +
                                                first + R"(", ")" + second + R"("]})");
      std::mt19937 random(static_cast<unsigned>(game * 131 + id));
      while (!s.IsGameOver()) {
        int n = s.LegalMoveCount();
        ASSERT_GT(n, 0);
        int pick = static_cast<int>(random() % static_cast<unsigned>(n));
        std::int64_t key = s.LegalActions()[static_cast<std::size_t>(pick)]->KeyField();
        ASSERT_NO_THROW(s.PlayMoveAt(pick)) << s.DebugText();
        if (key != -1) {
          ASSERT_EQ(s.PositionKey, key);
        }
        test_support::CheckInvariants(s);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

TEST_F(PowerHookTest, TwoStepsReachEveryCellWithinTwoButNotTheStart) {
  GameState s = WithPower(82);
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  std::set<std::string> landings;
  for (int i = 0; i < s.LegalMoveCount(); ++i) {
    std::string text = s.MoveText(i);
    if (text.rfind("c3", 0) != 0) continue;
    std::string landing = text.substr(text.size() - 2);
    EXPECT_NE(landing, "c3") << text;
    EXPECT_TRUE(landings.insert(landing).second) << "two moves to " << landing;
  }
  // Every other cell is within two steps of c3; a1, e5 and e4 hold workers.
  EXPECT_EQ(landings.size(), 21u);
  EXPECT_EQ(s.MoveText(0), "c3->b4");
  // The first path to a cell gives its move: frontier cells in index order.
  EXPECT_EQ(s.IndexOfMoveText("c3->c4->c5"), -1);
  s.PlayMoveTextOrThrow("c3->b4->c5");
  EXPECT_EQ(s.WorkerOwnerAt(22), 1);
  EXPECT_EQ(s.WorkerOwnerAt(12), 0);
  EXPECT_TRUE(s.Phase->Is(PhaseId::BUILD));
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

TEST_F(PowerHookTest, PowerLines) {
  GameState s = WithPower(74);
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  const PowerDefinition& d = s.PowerOf(1);
  s.SetCounterBits(1, 3);
  EXPECT_EQ(PlayerPower::DescribeForPlayer(d, s, 1), "saved: 3");
  s.SetTurn(2, PhaseById(PhaseId::MOVE));
  EXPECT_EQ(PlayerPower::DescribeForPlayer(d, s, 1), "saved: 2");
  EXPECT_EQ(PlayerPower::DescribeForPlayer(s.PowerOf(2), s, 2), "");
  s.PlayerFlags[1] |= GameState::kEliminated;
  EXPECT_EQ(PlayerPower::DescribeForPlayer(d, s, 1), "out of the game");

  GameState t = WithPower(56);
  EXPECT_EQ(PlayerPower::DescribeForPlayer(t.PowerOf(1), t, 1), "");
  EXPECT_EQ(t.StatusText().find("Player 1"), 0u);
}

}  // namespace
}  // namespace rules
