// Moves of powers whose card texts spell out a limit: which moves the
// texts allow and which they rule out, position by position.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/game_state.h"
#include "rules/test_support/positions.h"

namespace rules {
namespace {

using test_support::Position;
using test_support::PowerSettings;

struct MoveCase {
  const char* what;
  const char* power;
  std::vector<int> own;
  std::vector<int> other;
  std::vector<std::pair<int, int>> heights;  // cell, height state
  bool powerUsed;                            // the once-per-game flag already set
  const char* move;
  bool legal;
};

class WordedRulesTest : public test_support::QuietTest {
 protected:
  static GameState Make(const MoveCase& c) {
    GameState s = Position(PowerSettings(c.power, "PLAIN"), {c.own[0], c.own[1]}, {c.other[0], c.other[1]});
    for (auto [cell, h] : c.heights) s.PutHeight(cell, h);
    if (c.powerUsed) s.PlayerFlags[1] |= GameState::kPowerFlag;
    return s;
  }
};

// Cells: a1 = 0, e1 = 4, a5 = 20, e5 = 24; c3 = 12, c4 = 17, c5 = 22.
TEST_F(WordedRulesTest, MovesThatTheTextsAllowAndRuleOut) {
  const std::vector<MoveCase> cases = {
      // STOAT jumps over a neighbouring worker onto a cell of any height.
      {"jump onto the ground", "STOAT", {12, 0}, {17, 4}, {}, false, "c3->c5", true},
      {"jump two levels up", "STOAT", {12, 0}, {17, 4}, {{22, 2}}, false, "c3->c5", true},
      {"no jump onto a dome", "STOAT", {12, 0}, {17, 4}, {{22, 4}}, false, "c3->c5", false},
      {"no jump without a worker between", "STOAT", {12, 0}, {9, 4}, {{22, 0}}, false, "c3->c5", false},
      // THAW carries on through occupied cells once per game.
      {"chain through a worker", "THAW", {12, 0}, {17, 4}, {}, false, "c3+>c4+>c5", true},
      {"no chain once used", "THAW", {12, 0}, {17, 4}, {}, true, "c3+>c4+>c5", false},
      // DRIZZLE goes on only from edge cells; its last step may leave them.
      {"along the edge and off it", "DRIZZLE", {20, 0}, {4, 9}, {}, false, "a5->b5->c5->d4", true},
      {"no going on from an inner cell", "DRIZZLE", {12, 0}, {4, 9}, {}, false, "c3->c4->c5", false},
      // CYCLONE's second step starts on a ground cell, whatever the levels
      // at either end.
      {"level 1 over the ground to level 1", "CYCLONE", {11, 0}, {4, 24},
       {{11, 1}, {1, 1}, {5, 1}, {7, 1}}, false, "b3->b2->b1", true},
      {"no second step from level 1", "CYCLONE", {11, 0}, {4, 24},
       {{11, 1}, {1, 1}, {5, 1}, {7, 1}, {6, 1}}, false, "b3->b2->b1", false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameState s = Make(c);
    EXPECT_EQ(s.IndexOfMoveText(c.move) >= 0, c.legal) << s.DebugText();
  }
}

TEST_F(WordedRulesTest, AJumpOntoLevelThreeWins) {
  GameState s = Make({"", "STOAT", {12, 0}, {17, 4}, {{22, 3}}, false, "", true});
  s.PlayMoveTextOrThrow("c3->c5");
  EXPECT_EQ(s.Result, 1);
}

TEST_F(WordedRulesTest, AnEarlyBuilderMovesWithoutClimbing) {
  // ANVIL on c3 (next to d4 at level 1) and a1; it builds on c4 first.
  GameState s = Make({"", "ANVIL", {12, 0}, {4, 24}, {{18, 1}}, false, "", true});
  ASSERT_GE(s.IndexOfMoveText("c3->d4"), 0);
  std::string build;
  for (int i = 0; i < s.LegalMoveCount() && build.empty(); ++i) {
    const std::string text = s.MoveText(i);
    if (text.rfind("blok:c4", 0) == 0 && text.find("c3") != std::string::npos) build = text;
  }
  ASSERT_FALSE(build.empty()) << s.DebugText();
  s.PlayMoveTextOrThrow(build);
  ASSERT_GT(s.LegalMoveCount(), 0);
  for (int i = 0; i < s.LegalMoveCount(); ++i) EXPECT_EQ(s.MoveText(i).substr(0, 2), "c3") << s.MoveText(i);
  EXPECT_LT(s.IndexOfMoveText("c3->d4"), 0);
  EXPECT_GE(s.IndexOfMoveText("c3->d3"), 0);
}

}  // namespace
}  // namespace rules
