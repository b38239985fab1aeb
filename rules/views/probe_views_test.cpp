#include "rules/views/probe_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "rules/player_power.h"
#include "rules/powers/power_definition.h"

namespace rules {
namespace {

class ProbeViewTest : public ::testing::Test {
 protected:
  ProbeViewTest() { GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

// Two players holding the powers of the ids, workers on the cells (slot
// order), player 1 waiting to move.
GameState Position(int firstId, int secondId, std::vector<int> first, std::vector<int> second) {
  GameState s = GameState::FromSettingsJson(
      R"({"players": 2, "namesGiven": true, "names": [")" + PowerDefinition::ById(firstId).RawName() +
      R"(", ")" + PowerDefinition::ById(secondId).RawName() + R"("]})");
  for (std::size_t i = 0; i < first.size(); ++i) s.PutWorker(1, static_cast<int>(i), first[i]);
  for (std::size_t i = 0; i < second.size(); ++i) s.PutWorker(2, static_cast<int>(i), second[i]);
  s.SetTurn(1, TurnPhase::Get(PhaseId::MOVE));
  return s;
}

std::vector<std::string> Texts(GameState& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.LegalMoveCount(); ++i) out.push_back(s.MoveText(i));
  return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

constexpr int kChain = 93;     // claims a link between an opposing worker and its own
constexpr int kUpdraft = 15;   // opposing workers must move up when they can
constexpr int kSapling = 57;   // its step-up rule is enforced by the probe

// Player 2 (the chaining power) claims a link between player 1's worker of
// slot `own` and its own worker of slot `other`.
void Claim(GameState& s, int own, int other) {
  s.SetRecord(2, {own | other << 3});
  s.PlayerFlags[1] |= GameState::kProbePending;
  s.SetTurn(1, TurnPhase::Get(PhaseId::MOVE));
}

TEST_F(ProbeViewTest, LinkClaimViewReadsTheClaimOfTheOtherPlayer) {
  GameState s = Position(0, kChain, {12, 0}, {13, 24});
  struct Case {
    int entry;
    int own;
    int other;
    bool high;
  };
  for (const Case& c : {Case{0, 0, 0, false}, Case{7, 7, 0, false}, Case{8, 0, 1, true},
                        Case{0x81, 1, 0, true}, Case{-1, 7, 7, true}}) {
    s.SetRecord(2, {c.entry});
    LinkClaimView view(&s, 1);
    EXPECT_EQ(view.Other, 2);
    EXPECT_EQ(view.OwnSlot, c.own) << c.entry;
    EXPECT_EQ(view.OtherSlot, c.other) << c.entry;
    EXPECT_EQ(view.HighEntry, c.high) << c.entry;
    EXPECT_EQ(view.KeepOthers(), c.high);
  }
  s.SetRecord(2, {});
  EXPECT_THROW(LinkClaimView(&s, 1), classlib::IndexOutOfRangeError);
  GameState none = Position(0, kChain, {12, 0}, {13, 24});
  EXPECT_THROW(LinkClaimView(&none, 1), classlib::NullReferenceError);
}

TEST_F(ProbeViewTest, LinkGoalNeedsBothNamedWorkersSideBySide) {
  GameState s = Position(0, kChain, {12, 0}, {13, 24});
  s.SetRecord(2, {0});
  LinkClaimView view(&s, 1);
  EXPECT_TRUE(view.GoalReached(s));  // c3 and d3
  s.PutWorker(2, 0, 14);              // e3: two columns away
  EXPECT_FALSE(view.GoalReached(s));
  s.PutWorker(2, 0, 18);  // d4: diagonal
  EXPECT_TRUE(view.GoalReached(s));
  s.PutWorker(1, 0, -1);
  EXPECT_FALSE(view.GoalReached(s));
  // No wrap-around: a3 and e3 are not neighbours.
  s.PutWorker(1, 0, 10);
  s.PutWorker(2, 0, 14);
  EXPECT_FALSE(view.GoalReached(s));
  // A slot beyond the workers.
  s.SetRecord(2, {5});
  LinkClaimView far(&s, 1);
  EXPECT_THROW(far.GoalReached(s), classlib::IndexOutOfRangeError);
}

TEST_F(ProbeViewTest, LinkProbeCopyRunsWithoutThePendingMark) {
  GameState s = Position(0, kChain, {12, 0}, {13, 24});
  Claim(s, 0, 0);
  LinkClaimView view(&s, 1);
  GameState copy(s);
  view.PrepareCopy(copy);
  EXPECT_EQ(copy.PlayerFlags[1] & GameState::kProbePending, 0);
  EXPECT_NE(s.PlayerFlags[1] & GameState::kProbePending, 0);
}

TEST_F(ProbeViewTest, ALinkClaimKeepsOnlyTheMovesThatHoldTheLink) {
  // Player 1's c3 is chained to player 2's d3.
  GameState s = Position(0, kChain, {12, 0}, {13, 24});
  GameState unbound(s);
  const std::vector<std::string> all = Texts(unbound);
  Claim(s, 0, 0);
  const std::vector<std::string> kept = Texts(s);
  for (const char* text : {"c3->c2", "c3->c4", "c3->d2", "c3->d4", "a1->a2", "a1->b1", "a1->b2"}) {
    EXPECT_TRUE(Has(kept, text)) << text;
  }
  for (const char* text : {"c3->b2", "c3->b3", "c3->b4"}) {
    EXPECT_TRUE(Has(all, text)) << text;
    EXPECT_FALSE(Has(kept, text)) << text;
  }
  EXPECT_EQ(kept.size(), 7u);
  // The kept moves stay in their generated order.
  std::vector<std::string> order;
  for (const std::string& t : all) {
    if (Has(kept, t)) order.push_back(t);
  }
  EXPECT_EQ(order, kept);
  // Playing one of them and ending the turn does not eliminate the player.
  s.PlayMoveTextOrThrow("c3->d4");
  s.PlayMoveAt(0);
  EXPECT_EQ(s.Result, 0);
  EXPECT_EQ(s.CurrentPlayer, 2);
}

TEST_F(ProbeViewTest, AClaimedPlayerWithoutMovesGetsOnlyTheEliminationAction) {
  // a1 and b1 boxed in by the opposing workers and two domes.
  GameState s = Position(0, kChain, {0, 1}, {5, 6});
  s.PutHeight(2, 4);
  s.PutHeight(7, 4);
  Claim(s, 0, 0);
  EXPECT_EQ(Texts(s), std::vector<std::string>{"resign"});
}

TEST_F(ProbeViewTest, TurnStartProbeDropsAClaimThatCannotBeKept) {
  GameState s = Position(0, kChain, {12, 0}, {13, 24});
  Claim(s, 0, 0);
  s.ProbeAfterTurn(1);
  EXPECT_NE(s.PlayerFlags[1] & GameState::kProbePending, 0);  // can be kept: stands
  EXPECT_EQ((*s.Record(2))[0], 0);
  s.PutWorker(2, 0, -1);  // the claimant's named worker is gone
  s.ProbeAfterTurn(1);
  EXPECT_EQ(s.PlayerFlags[1] & GameState::kProbePending, 0);
  // Without the pending mark the probe does nothing at all.
  s.SetRecord(2, {});
  EXPECT_NO_THROW(s.ProbeAfterTurn(1));
}

TEST_F(ProbeViewTest, StepUpProbeKeepsOnlyUpwardMovesWhenThereAreAny) {
  GameState s = Position(kSapling, kUpdraft, {12, 0}, {24, 19});
  ASSERT_NE(s.PlayerFlags[1] & 0x80, 0);
  ASSERT_TRUE(PlayerPower::StepUpByProbe(s.PowerOf(1), s, 1));
  const std::vector<std::string> flat = Texts(s);
  EXPECT_GT(flat.size(), 10u);  // nothing goes up: every move stays
  s.PutHeight(11, 1);           // b3 one level up from c3
  s.PutHeight(1, 1);            // b1 one level up from a1
  // The upward moves, and the third worker's entries, after which the turn
  // goes on with a move of that worker that can go up.
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"c3->b3", "a1->b1", "c1", "a2", "a3", "a4"}));
  s.PlayMoveTextOrThrow("a2");
  EXPECT_TRUE(s.Phase->IsMove());
  // Now the move option holds the rule: the new worker must go up.
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"a2->b3", "a2->b1"}));

  // The probe's views on a plain player: the rule is the move option's.
  GameState plain = Position(0, kUpdraft, {12, 0}, {24, 19});
  plain.PutHeight(11, 1);
  EXPECT_EQ(Texts(plain), std::vector<std::string>{"c3->b3"});
}

TEST_F(ProbeViewTest, StepUpViewNarrowsTheProbeModes) {
  GameState s = Position(0, 0, {12, 0}, {24, 19});
  StepUpView view(&s, 1);
  EXPECT_FALSE(view.KeepOthers());
  for (int id : {60, 86, 13, 41, 46, 47}) EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(id)), 1) << id;
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(48)), 5);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(76)), 4);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(0)), 1);
  EXPECT_FALSE(view.GoalReached(s));
  s.TurnFlags |= 2;
  EXPECT_TRUE(view.GoalReached(s));
}

TEST_F(ProbeViewTest, OutcomeViewGoalIsAnOpenGameOrAWin) {
  GameState s = Position(0, 0, {12, 0}, {24, 19});
  OutcomeView view(&s, 1);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(0)), 7);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(86)), 7);
  for (auto [result, goal] : {std::pair{0, true}, {1, true}, {2, false}, {-1, false}, {-4, false}}) {
    s.Result = result;
    EXPECT_EQ(view.GoalReached(s), goal) << result;
  }
  s.Result = 0;
  // With an ordinary position something stays open.
  EXPECT_LE(view.ProbeOutcome(), 1);
}

TEST_F(ProbeViewTest, TheChainingPowerIsRefusedWithThreePlayers) {
  GameState s = GameState::FromSettingsJson(
      R"({"players": 3, "namesGiven": true, "names": ["PLAIN", ")" + PowerDefinition::ById(kChain).RawName() +
      R"(", "PLAIN"]})");
  EXPECT_EQ(s.Result, GameBase::kUnplayable);
  EXPECT_TRUE(s.IsGameOver());
  // A hand-built claim still names the chaining player, not "3 - p".
  s.Result = 0;
  EXPECT_EQ(s.LinkClaimant(3), 2);
  EXPECT_EQ(s.LinkClaimant(1), 2);
  EXPECT_EQ(s.LinkClaimant(2), -1);
}

}  // namespace
}  // namespace rules
