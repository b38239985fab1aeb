/*
 * Checks how a rules state compares itself with another frame, both as a yes or no from
 * EqualsState and as text from DescribeDifferences. Each test starts from the position that Placed
 * builds, changes a copy or a second state, and then expects certain report lines. In those lines
 * the value of the state that was asked comes first and the argument's value second. OtherFrame
 * stands in for a frame that is not a rules state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/game_state.h"

namespace rules {
namespace {

class StateEqualityTest : public ::testing::Test {
 protected:
  StateEqualityTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

// Player 1 on c3 and a1, player 2 on e5 and e4; player 1 to move.
GameState Placed(int seed = 5) {
  GameState s = GameState::FromSettingsJson(R"({"players": 2, "seed": )" + std::to_string(seed) + "}");
  // The order decides the slots: c3 becomes worker 1.0, which the first test later expects on cell
  // 12. Four placements also leave the turn count at 3.
  for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
  return s;
}

// A frame of another game class: no legal actions, no rules state.
class OtherFrame : public GameBase {
 public:
  // Keeps only a reference, so the state passed in must outlive the frame.
  explicit OtherFrame(const GameState& shown) : shown_(shown) {}
  std::unique_ptr<GameBase> Clone() const override { return nullptr; }
  std::string PlayerName(int) const override { return ""; }
  const std::vector<const GameAction*>& RebuildLegalActions() override { return legalActions_; }
  void LoadSettings(const classlib::JsonItem&) override {}
  void Apply(const GameAction&) override {}
  void AfterInit() override {}
  std::string SimpleClassName() const override { return "OtherFrame"; }
  // Hands out the real state, so a comparison against this frame must still report it as different
  // although the state behind it is identical.
  const GameState& AsGameState() const override { return shown_; }

 protected:
  bool SaveForUndo(const GameAction&) override { return false; }
  void RestoreFromUndo() override {}

 private:
  const GameState& shown_;
};

TEST_F(StateEqualityTest, ACopyIsEqualAndAPlayedMoveIsNot) {
  GameState s = Placed();
  GameState copy(s);
  EXPECT_TRUE(s.EqualsState(&copy));
  EXPECT_EQ(s.DescribeDifferences(&copy), "");
  EXPECT_TRUE(s.EqualsState(&s));
  EXPECT_FALSE(s.EqualsState(nullptr));
  EXPECT_EQ(s.DescribeDifferences(nullptr), "there is no other state\n");

  // Only the copy plays, and it stops halfway through the turn: the worker has moved and its build
  // is still due, so the player to move is unchanged.
  copy.PlayMoveTextOrThrow("c3->c4");
  EXPECT_FALSE(s.EqualsState(&copy));
  EXPECT_FALSE(copy.EqualsState(&s));
  const std::string report = s.DescribeDifferences(&copy);
  // The builds of the moved worker are no moves here; the worker moved.
  EXPECT_NE(report.find("no legal action here reads 'blok:"), std::string::npos) << report;
  // Cells count along the rows from a1 = 0, five to a row: c3 is 2 + 5 * 2 = 12 and c4 is 2 + 5 *
  // 3 = 17.
  EXPECT_NE(report.find("cell 12: 8 against 0\n"), std::string::npos) << report;
  EXPECT_NE(report.find("phase: MOVE against BUILD\n"), std::string::npos) << report;
  EXPECT_NE(report.find("worker 1.0: 12 against 17\n"), std::string::npos) << report;
  // -1 means that no worker has been chosen yet; after the move it is the cell the worker reached.
  EXPECT_NE(report.find("active cell: -1 against 17\n"), std::string::npos) << report;
}

TEST_F(StateEqualityTest, EachRulesFieldIsCompared) {
  GameState s = Placed();
  struct Case {
    const char* report;
    void (*change)(GameState&);
  };
  const Case cases[] = {
      // e1 is next to no worker: the legal moves stay the same.
      {"cell 4: 0 against 1\n", [](GameState& c) { c.PutHeight(4, 1); }},
      {"player flags 2: 0 against 64\n", [](GameState& c) { c.PlayerFlags[2] |= 0x40; }},
      {"record 1: none against [3, 4]\n", [](GameState& c) { c.SetRecord(1, {3, 4}); }},
      {"complete towers: 0 against 2\n", [](GameState& c) { c.CompleteTowers = 2; }},
      {"turn count: 3 against 9\n", [](GameState& c) { c.TurnCount = 9; }},
      {"no-build mask: 0 against 1\n", [](GameState& c) { c.NoBuildMask = 1; }},
      {"turn flags: 0 against 2\n", [](GameState& c) { c.TurnFlags = 2; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    GameState other(s);
    c.change(other);
    EXPECT_FALSE(s.EqualsState(&other)) << c.report;
    // The whole report is compared, so a change that also showed up in a second line would fail
    // here.
    EXPECT_EQ(s.DescribeDifferences(&other), c.report);
  }
  // Records compare by value, not by identity.
  GameState a(s);
  GameState b(s);
  a.SetRecord(2, {1});
  b.SetRecord(2, {1});
  EXPECT_TRUE(a.EqualsState(&b));
}

TEST_F(StateEqualityTest, FrameTestsComeFirstInTheirOrder) {
  GameState s = Placed(5);
  GameState other = Placed(6);
  EXPECT_FALSE(s.EqualsState(&other));
  EXPECT_EQ(s.DescribeDifferences(&other), "the seed differs\n");
  other.Result = 2;
  other.CurrentPlayer = 2;
  const std::string report = s.DescribeDifferences(&other);
  // Position 0 pins this line as the first of the report, ahead of the seed although the seed
  // differed before.
  EXPECT_EQ(report.find("the player to move differs\n"), 0u) << report;
  EXPECT_LT(report.find("the seed differs\n"), report.find("the result differs\n"));

  OtherFrame frame(s);
  EXPECT_FALSE(s.EqualsState(&frame));
  const std::string mixed = s.DescribeDifferences(&frame);
  EXPECT_NE(mixed.find("the number of legal actions differs\n"), std::string::npos);
  EXPECT_TRUE(mixed.ends_with("the other state is no rules state\n")) << mixed;
}

}  // namespace
}  // namespace rules
