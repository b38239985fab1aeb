#include "rules/views/move_hints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "rules/board/board_geometry.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace rules {
namespace {

using Texts = std::vector<std::string>;

class MoveHintsTest : public ::testing::Test {
 protected:
  MoveHintsTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

GameState Position(PowerId firstId, std::vector<int> first, std::vector<int> second,
                   PowerId secondId = PowerId::PLAIN) {
  GameState s = GameState::FromSettingsJson(
      R"({"players": 2, "namesGiven": true, "names": [")" + PowerDefinition::ById(firstId).RawName() +
      R"(", ")" + PowerDefinition::ById(secondId).RawName() + R"("]})");
  for (std::size_t i = 0; i < first.size(); ++i) s.PutWorker(1, static_cast<int>(i), first[i]);
  for (std::size_t i = 0; i < second.size(); ++i) s.PutWorker(2, static_cast<int>(i), second[i]);
  s.SetTurn(1, TurnPhase::Get(PhaseId::MOVE));
  return s;
}

Texts Legal(GameState& s) {
  Texts out;
  for (int i = 0; i < s.LegalMoveCount(); ++i) out.push_back(s.MoveText(i));
  return out;
}

Texts Sorted(Texts t) {
  std::sort(t.begin(), t.end());
  return t;
}

// Every completing hint appended to the entered text is a legal move text.
void ExpectCompletingHintsAreLegal(GameState& s, const std::string& entered, const MoveHintLists& h) {
  const Texts legal = Legal(s);
  for (const std::string& hint : h.Completing) {
    EXPECT_NE(std::find(legal.begin(), legal.end(), entered + hint), legal.end()) << entered + hint;
  }
}

// Every continuing hint appended to the entered text starts a longer legal
// move text at a step.
void ExpectContinuingHintsGoOn(GameState& s, const std::string& entered, const MoveHintLists& h) {
  const Texts legal = Legal(s);
  for (const std::string& hint : h.Continuing) {
    const std::string start = entered + hint;
    EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const std::string& t) {
      return t.size() > start.size() + 2 && t.starts_with(start) && (t.compare(start.size(), 2, "->") == 0 ||
                                                                     t.compare(start.size(), 2, "+>") == 0);
    })) << start;
  }
}

TEST_F(MoveHintsTest, OneStepMovesCompleteAtEveryFreeNeighbour) {
  GameState s = Position(PowerId::PLAIN, {12, 0}, {24, 19});
  s.PutHeight(17, 4);  // a dome on c4: no move goes there
  s.PutHeight(18, 2);  // d4 two levels up: none either
  MoveHintLists h = s.GetMoveHints(1, "c3");
  EXPECT_EQ(h.Completing, (Texts{"->b4", "->d3", "->d2", "->c2", "->b2", "->b3"}));
  EXPECT_TRUE(h.Continuing.empty());
  ExpectCompletingHintsAreLegal(s, "c3", h);
  // Cell names are matched ignoring case, like move texts.
  EXPECT_EQ(s.GetMoveHints(1, "C3").Completing, h.Completing);
  // A cell without a worker starts no move.
  MoveHintLists none = s.GetMoveHints(1, "a5");
  EXPECT_TRUE(none.Completing.empty() && none.Continuing.empty());

  // The hint names are the board's cell names.
  const std::vector<std::string>& names = s.Geometry->CellNames();
  for (const std::string& hint : h.Completing) {
    EXPECT_NE(std::find(names.begin(), names.end(), hint.substr(2)), names.end()) << hint;
  }
}

TEST_F(MoveHintsTest, TwoStepMovesFollowTheLegalTexts) {
  GameState s = Position(PowerId::MONSOON, {12, 0}, {24, 19});  // up to two steps, never back to the start
  const Texts all{"->b4", "->c4", "->d4", "->d3", "->d2", "->c2", "->b2", "->b3"};
  MoveHintLists first = s.GetMoveHints(1, "c3");
  EXPECT_EQ(first.Completing, all);
  // The legal list holds one path per landing cell: a first step goes on
  // only when some cell two steps away is reached through it.
  EXPECT_EQ(first.Continuing, (Texts{"->b4", "->c4", "->d2", "->c2", "->b2", "->b3"}));
  ExpectContinuingHintsGoOn(s, "c3", first);
  MoveHintLists second = s.GetMoveHints(1, "c3->b4");
  // c4 is one step from c3, so no legal text reaches it through b4: the
  // hints offer no tap the match would then refuse.
  const Texts legal = Legal(s);
  ASSERT_EQ(std::find(legal.begin(), legal.end(), "c3->b4->c4"), legal.end());
  EXPECT_EQ(Sorted(second.Completing), (Texts{"->a5", "->b5", "->c5"}));
  EXPECT_TRUE(second.Continuing.empty());
  ExpectCompletingHintsAreLegal(s, "c3->b4", second);
  // A step the legal texts do not go on from offers nothing.
  MoveHintLists dead = s.GetMoveHints(1, "c3->d4");
  EXPECT_TRUE(dead.Completing.empty() && dead.Continuing.empty());
}

TEST_F(MoveHintsTest, CarryingMovesOfferTheirCarryStep) {
  // A chain-mover passes over the opposing worker on d3; its texts join
  // those steps with the carry separator.
  GameState s = Position(PowerId::THAW, {12, 0}, {13, 24});
  const Texts legal = Legal(s);
  ASSERT_NE(std::find(legal.begin(), legal.end(), "c3+>d3+>e3"), legal.end());
  MoveHintLists first = s.GetMoveHints(1, "c3");
  EXPECT_NE(std::find(first.Continuing.begin(), first.Continuing.end(), "+>d3"), first.Continuing.end());
  EXPECT_EQ(std::find(first.Completing.begin(), first.Completing.end(), "+>d3"), first.Completing.end());
  MoveHintLists second = s.GetMoveHints(1, "c3+>d3");
  // The free cells next to d3 that the legal texts reach through it, c3
  // included (the worker has left it).
  EXPECT_EQ(Sorted(second.Completing), (Texts{"+>c3", "+>e2", "+>e3", "+>e4"}));
  ExpectCompletingHintsAreLegal(s, "c3+>d3", second);
  ExpectContinuingHintsGoOn(s, "c3", first);
  for (const char* text : {"c3+>d3+>e2", "c3+>d3+>e3", "c3+>d3+>e4"}) {
    EXPECT_NE(std::find(legal.begin(), legal.end(), text), legal.end()) << text;
  }
}

TEST_F(MoveHintsTest, OpeningStepsToAnotherLevelComeFirst) {
  GameState s = Position(PowerId::THUNDER, {12, 0}, {24, 19});  // opens each turn with a step up or down
  s.PutHeight(11, 1);
  s.SetTurn(1, TurnPhase::Get(PhaseId::OPENING_MOVE));
  MoveHintLists h = s.GetMoveHints(1, "c3");
  ASSERT_FALSE(h.Completing.empty());
  EXPECT_EQ(h.Completing.front(), "->b3");
  ExpectCompletingHintsAreLegal(s, "c3", h);
}

TEST_F(MoveHintsTest, ALinkClaimNarrowsTheHints) {
  GameState s = Position(PowerId::PLAIN, {12, 0}, {13, 24}, PowerId::DROUGHT);
  s.SetRecord(2, {0});  // c3 chained to d3
  s.PlayerFlags[1] |= GameState::kProbePending;
  s.SetTurn(1, TurnPhase::Get(PhaseId::MOVE));
  EXPECT_EQ(s.GetMoveHints(1, "c3").Completing, (Texts{"->c4", "->d4", "->d2", "->c2"}));
}

TEST_F(MoveHintsTest, OnlyMovesOfTheLegalListAreHinted) {
  // The player not to move has no legal text to complete.
  GameState s = Position(PowerId::MONSOON, {12, 0}, {24, 19});
  ASSERT_FALSE(s.GetMoveHints(1, "c3").Completing.empty());
  MoveHintLists other = s.GetMoveHints(2, "e5");
  EXPECT_TRUE(other.Completing.empty() && other.Continuing.empty());
  // While workers are placed, a placed worker has no move to offer.
  GameState placing = GameState::FromSettingsJson(
      R"({"players": 2, "namesGiven": true, "names": [")" + PowerDefinition::ById(PowerId::MONSOON).RawName() +
      R"(", ")" + PowerDefinition::ById(PowerId::PLAIN).RawName() + R"("]})");
  placing.PlayMoveTextOrThrow("c3");
  MoveHintLists placed = placing.GetMoveHints(placing.CurrentPlayer, "c3");
  EXPECT_TRUE(placed.Completing.empty() && placed.Continuing.empty());
}

TEST_F(MoveHintsTest, HintsAndBadTextsLeaveTheLegalListAsItWas) {
  GameState s = Position(PowerId::MONSOON, {12, 0}, {24, 19});
  const Texts before = Legal(s);
  const std::vector<const GameAction*> actions = s.LegalListSoFar();
  s.KeyCache.assign(actions.size(), 0);
  s.KeyCache[0] = 42;
  s.HasKeyCache = true;
  const std::int64_t key = s.PositionKey;

  s.GetMoveHints(1, "c3->b4");
  EXPECT_EQ(s.LegalListSoFar(), actions);
  EXPECT_TRUE(s.HasKeyCache);
  EXPECT_EQ(s.KeyCache.at(0), 42);

  struct Bad {
    const char* text;
    bool missingName;  // else a piece too short
  };
  for (const Bad& bad : {Bad{"", false}, Bad{"c", false}, Bad{"c3->", false}, Bad{"c3->b4->", false},
                         Bad{"c3+>d", false}, Bad{"z9", true}, Bad{"c3->z9", true}, Bad{"c3->b4x", true}}) {
    SCOPED_TRACE(bad.text);
    if (bad.missingName) {
      EXPECT_THROW(s.GetMoveHints(1, bad.text), classlib::KeyNotFoundError);
    } else {
      EXPECT_THROW(s.GetMoveHints(1, bad.text), classlib::ArgumentOutOfRangeError);
    }
    EXPECT_EQ(s.LegalListSoFar(), actions);
    EXPECT_EQ(Legal(s), before);
  }
  EXPECT_THROW(s.GetMoveHints(0, "c3"), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(s.GetMoveHints(3, "c3"), classlib::ArgumentOutOfRangeError);
  EXPECT_EQ(s.PositionKey, key);
  // The state plays on from its real list.
  s.PlayMoveTextOrThrow("c3->b4->c5");
  EXPECT_EQ(s.WorkerOwnerAt(22), 1);
}

}  // namespace
}  // namespace rules
