// A decided game has no further action: the move that wins ends the turn
// there, so no build is listed after a winning climb, nor after the other
// wins a power gives in the middle of a turn or at its end, and no
// resignation is offered either. Both the shortcut lists and the general
// rebuild are asked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "classlib/errors.h"
#include "rules/game_state.h"
#include "rules/test_support/positions.h"

namespace rules {
namespace {

using test_support::Position;
using test_support::PowerSettings;

struct WinCase {
  const char* what;
  const char* power;
  std::vector<int> own;
  std::vector<int> other;
  std::vector<std::pair<int, int>> heights;  // cell, height state
  int towers;                                // complete towers already standing
  std::vector<const char*> plays;            // move texts; "*" plays the first legal action
};

class WinEndsTurnTest : public test_support::QuietTest {
 protected:
  ~WinEndsTurnTest() override { GameState::SetPlainShortcuts(true); }
};

// Cells: a1 = 0, a3 = 10, b3 = 11, c3 = 12, d3 = 13, e3 = 14, c4 = 17,
// c5 = 22, e5 = 24.
TEST_F(WinEndsTurnTest, NothingIsListedAfterAWin) {
  const std::vector<WinCase> cases = {
      {"a plain climb onto level 3", "PLAIN", {12, 0}, {24, 19}, {{12, 2}, {13, 3}}, 0, {"c3->d3"}},
      {"a drop of two levels", "HARE", {12, 0}, {24, 19}, {{12, 3}, {13, 1}}, 0, {"c3->d3"}},
      {"both workers side by side on level 1", "TROWEL", {12, 14}, {24, 19}, {{13, 1}, {14, 1}}, 0, {"c3->d3"}},
      {"a climb with the other worker on level 3", "ANT", {12, 0}, {24, 19}, {{12, 2}, {13, 3}, {0, 3}}, 0,
       {"c3->d3"}},
      {"a jump onto level 3", "STOAT", {12, 0}, {17, 4}, {{22, 3}}, 0, {"c3->c5"}},
      {"the fifth complete tower", "CHISEL", {12, 0}, {24, 19}, {{13, 1}, {17, 3}}, 4, {"c3->d3", "dome:c4"}},
      {"an opposing worker between the two at the turn's end", "KESTREL", {10, 13}, {12, 24}, {}, 0,
       {"a3->b3", "*"}},
  };
  for (bool shortcuts : {true, false}) {
    GameState::SetPlainShortcuts(shortcuts);
    for (const WinCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (shortcuts ? "" : ", general rebuild"));
      GameState s = Position(PowerSettings(c.power, "PLAIN"), {c.own[0], c.own[1]}, {c.other[0], c.other[1]});
      for (auto [cell, h] : c.heights) s.PutHeight(cell, h);
      s.CompleteTowers = c.towers;
      for (const char* text : c.plays) {
        ASSERT_FALSE(s.IsGameOver()) << "decided before " << text;
        if (std::string(text) == "*") {
          s.PlayMoveAt(0);
        } else {
          s.PlayMoveTextOrThrow(text);
        }
      }
      ASSERT_EQ(s.Result, 1) << s.DebugText();
      EXPECT_TRUE(s.IsGameOver());
      EXPECT_EQ(s.LegalMoveCount(), 0) << s.DebugText();
      EXPECT_TRUE(s.LegalActions().empty());
      EXPECT_THROW(s.PlayMoveAt(0), classlib::IndexOutOfRangeError);
      EXPECT_FALSE(s.TryPlayMoveText("resign"));
      // A copy, which builds its list afresh, agrees.
      GameState copy(s);
      EXPECT_EQ(copy.LegalMoveCount(), 0);
      EXPECT_EQ(copy.Result, 1);
    }
  }
}

}  // namespace
}  // namespace rules
