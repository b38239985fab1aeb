// WREN's bonus turn: it comes on every fourth own turn, and a bonus turn
// whose worker cannot move ends the turn instead of leaving the player
// only the resignation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/game_state.h"
#include "rules/player_power.h"
#include "rules/test_support/positions.h"

namespace rules {
namespace {

using test_support::Position;
using test_support::PowerSettings;

class BonusTurnTest : public test_support::QuietTest {
 protected:
  // WREN on c3 and a1 against PLAIN on e5 and e4, WREN to move.
  static GameState Start() { return Position(PowerSettings("WREN", "PLAIN"), {12, 0}, {24, 19}); }

  // Plays the first legal action until the player to move changes or the
  // game ends; the number of actions played.
  static int PlayFirstUntilTurnPasses(GameState& s) {
    const int player = s.GetCurrentPlayer();
    int played = 0;
    while (!s.IsGameOver() && s.GetCurrentPlayer() == player && played < 20) {
      s.PlayMoveAt(0);
      ++played;
    }
    return played;
  }
};

TEST_F(BonusTurnTest, ComesOnEveryFourthOwnTurn) {
  GameState s = Start();
  std::vector<int> bonusTurns;
  for (int turn = 1; turn <= 8 && !s.IsGameOver(); ++turn) {
    // One move and one build, unless the build leads into the bonus turn.
    const int played = PlayFirstUntilTurnPasses(s);
    if (played > 2) bonusTurns.push_back(turn);
    ASSERT_FALSE(s.IsGameOver()) << "own turn " << turn << "\n" << s.DebugText();
    PlayFirstUntilTurnPasses(s);  // the opponent's turn
  }
  EXPECT_EQ(bonusTurns, (std::vector<int>{4, 8}));
}

TEST_F(BonusTurnTest, TheBonusTurnMovesTheOtherWorkerAndEarnsNoFurtherBonus) {
  GameState s = Start();
  s.SetCounterBits(1, 3);
  s.PlayMoveAt(0);  // a move of the worker on c3
  s.PlayMoveAt(0);  // its build leads into the bonus turn
  ASSERT_EQ(s.GetCurrentPlayer(), 1);
  EXPECT_EQ(s.ActiveCell, 0);  // the worker on a1
  for (int i = 0; i < s.LegalMoveCount(); ++i) EXPECT_EQ(s.MoveText(i).substr(0, 2), "a1") << s.MoveText(i);
  s.PlayMoveAt(0);
  s.PlayMoveAt(0);
  EXPECT_EQ(s.GetCurrentPlayer(), 2);
  EXPECT_EQ(s.Counter(1), 0);
}

TEST_F(BonusTurnTest, ABoxedOtherWorkerEndsTheTurnInsteadOfOfferingOnlyResign) {
  struct Case {
    const char* what;
    std::vector<int> domes;
  };
  // The worker on a1 has the neighbours a2, b1 and b2.
  const std::vector<Case> cases = {
      {"domes on all three neighbours", {5, 1, 6}},
      {"two domes and a cell two levels up", {5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = Start();
    for (int cell : c.domes) s.PutHeight(cell, 4);
    if (c.domes.size() == 2) s.PutHeight(6, 2);
    s.SetCounterBits(1, 3);
    const int turns = s.TurnCount;
    s.PlayMoveAt(0);
    s.PlayMoveAt(0);
    EXPECT_EQ(s.GetCurrentPlayer(), 2) << s.DebugText();
    EXPECT_FALSE(s.IsGameOver());
    EXPECT_EQ(s.Counter(1), 0);
    EXPECT_EQ(s.TurnCount, turns + 1);  // one turn pass, as for a turn without a bonus
    EXPECT_NE(s.MoveText(0), "resign");
  }
}

}  // namespace
}  // namespace rules
