#include "rules/views/probe_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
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

// Two players holding the powers, workers on the cells (slot order), player
// 1 waiting to move.
GameState Position(PowerId firstId, PowerId secondId, std::vector<int> first,
                   std::vector<int> second) {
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

constexpr PowerId kLinkClaimer = PowerId::DROUGHT;    // claims a link between an opposing worker and its own
constexpr PowerId kUpdraft = PowerId::UPDRAFT;  // opposing workers must move up when they can
constexpr PowerId kSapling = PowerId::SAPLING;  // its step-up rule is enforced by the probe

// Player 2 (the chaining power) claims a link between player 1's worker of
// slot `own` and its own worker of slot `other`.
void Claim(GameState& s, int own, int other) {
  s.SetRecord(2, {own | other << 3});
  s.PlayerFlags[1] |= GameState::kProbePending;
  s.SetTurn(1, TurnPhase::Get(PhaseId::MOVE));
}

TEST_F(ProbeViewTest, LinkClaimViewReadsTheClaimOfTheOtherPlayer) {
  GameState s = Position(PowerId::PLAIN, kLinkClaimer, {12, 0}, {13, 24});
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
  GameState none = Position(PowerId::PLAIN, kLinkClaimer, {12, 0}, {13, 24});
  EXPECT_THROW(LinkClaimView(&none, 1), classlib::NullReferenceError);
}

TEST_F(ProbeViewTest, LinkGoalNeedsBothNamedWorkersSideBySide) {
  GameState s = Position(PowerId::PLAIN, kLinkClaimer, {12, 0}, {13, 24});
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
  GameState s = Position(PowerId::PLAIN, kLinkClaimer, {12, 0}, {13, 24});
  Claim(s, 0, 0);
  LinkClaimView view(&s, 1);
  GameState copy(s);
  view.PrepareCopy(copy);
  EXPECT_EQ(copy.PlayerFlags[1] & GameState::kProbePending, 0);
  EXPECT_NE(s.PlayerFlags[1] & GameState::kProbePending, 0);
}

TEST_F(ProbeViewTest, ALinkClaimKeepsOnlyTheMovesThatHoldTheLink) {
  // Player 1's c3 is chained to player 2's d3.
  GameState s = Position(PowerId::PLAIN, kLinkClaimer, {12, 0}, {13, 24});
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
  GameState s = Position(PowerId::PLAIN, kLinkClaimer, {0, 1}, {5, 6});
  s.PutHeight(2, 4);
  s.PutHeight(7, 4);
  Claim(s, 0, 0);
  EXPECT_EQ(Texts(s), std::vector<std::string>{"resign"});
}

TEST_F(ProbeViewTest, TurnStartProbeDropsAClaimThatCannotBeKept) {
  GameState s = Position(PowerId::PLAIN, kLinkClaimer, {12, 0}, {13, 24});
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
  GameState plain = Position(PowerId::PLAIN, kUpdraft, {12, 0}, {24, 19});
  plain.PutHeight(11, 1);
  EXPECT_EQ(Texts(plain), std::vector<std::string>{"c3->b3"});
}

TEST_F(ProbeViewTest, StepUpViewNarrowsTheProbeModes) {
  GameState s = Position(PowerId::PLAIN, PowerId::PLAIN, {12, 0}, {24, 19});
  StepUpView view(&s, 1);
  EXPECT_FALSE(view.KeepOthers());
  for (PowerId id : {PowerId::ANVIL, PowerId::THUNDER, PowerId::BEACON, PowerId::IBEX, PowerId::QUAIL,
                     PowerId::SALAMANDER}) {
    EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(id)), 1) << ToInt(id);
  }
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(PowerId::TAPIR)), 5);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(PowerId::TONGS)), 4);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(PowerId::PLAIN)), 1);
  EXPECT_FALSE(view.GoalReached(s));
  s.TurnFlags |= 2;
  EXPECT_TRUE(view.GoalReached(s));
}

TEST_F(ProbeViewTest, OutcomeViewGoalIsAnOpenGameOrAWin) {
  GameState s = Position(PowerId::PLAIN, PowerId::PLAIN, {12, 0}, {24, 19});
  OutcomeView view(&s, 1);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(PowerId::PLAIN)), 7);
  EXPECT_EQ(view.ProbeMode(PowerDefinition::ById(PowerId::THUNDER)), 7);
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
      R"({"players": 3, "namesGiven": true, "names": ["PLAIN", ")" + PowerDefinition::ById(kLinkClaimer).RawName() +
      R"(", "PLAIN"]})");
  EXPECT_EQ(s.Result, GameBase::kUnplayable);
  EXPECT_TRUE(s.IsGameOver());
  // A hand-built claim still names the chaining player, not "3 - p".
  s.Result = 0;
  EXPECT_EQ(s.LinkClaimant(3), 2);
  EXPECT_EQ(s.LinkClaimant(1), 2);
  EXPECT_EQ(s.LinkClaimant(2), -1);
}

// Counts the probe steps the link view settles without applying actions.
class CountingLinkView : public LinkClaimView {
 public:
  CountingLinkView(GameState* s, int player, bool shortcuts) : LinkClaimView(s, player) { Shortcuts = shortcuts; }
  int LeafValue(const GameState& s, const GameAction* const* begin, const GameAction* const* end) const override {
    const int v = LinkClaimView::LeafValue(s, begin, end);
    if (v >= 0) ++settled;
    return v;
  }
  int UnlistedValue(GameState& s, bool last, bool goalEnds, bool nextLast) const override {
    const int v = LinkClaimView::UnlistedValue(s, last, goalEnds, nextLast);
    if (v >= 0) ++unlisted;
    return v;
  }
  bool PredictStep(const GameState& s, const GameAction& a, bool& goal, bool& flagged) const override {
    const bool known = LinkClaimView::PredictStep(s, a, goal, flagged);
    if (known) ++predicted;
    return known;
  }
  mutable int settled = 0;
  mutable int unlisted = 0;
  mutable int predicted = 0;
};

std::uint64_t NextRandom(std::uint64_t& r) {
  r = r * 6364136223846793005ull + 1442695040888963407ull;
  return r >> 33;
}

// The link probe settles some steps of the unlimited mover without applying
// their actions; every probe value must stay the one of the probe that
// applies each action. Compared on seeded positions (towers to climb, held
// and plain claims, the power flag set since the view or not) at the start
// of the turn and between its moves, in the probe modes that reach them,
// for the mover and for powers the shortcuts leave alone.
TEST_F(ProbeViewTest, LinkShortcutsGiveTheValuesOfTheApplyingProbe) {
  constexpr PowerId kUnlimitedMover = PowerId::THUNDER;
  std::array<int, 4> seen{};
  int settled = 0;
  int unlisted = 0;
  int predicted = 0;
  std::uint64_t rng = 0x9E3779B97F4A7C15ull;
  for (PowerId bound : {kUnlimitedMover, kUnlimitedMover, kUnlimitedMover, PowerId::PLAIN,
                        PowerId::TONGS, PowerId::VISE, PowerId::SLEET}) {
    for (int round = 0; round < 40; ++round) {
      std::vector<int> cells;
      while (cells.size() < 4) {
        const int c = static_cast<int>(NextRandom(rng) % 25);
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
      }
      GameState s = Position(bound, kLinkClaimer, {cells[0], cells[1]}, {cells[2], cells[3]});
      for (int c = 0; c < 25; ++c) {
        const bool worker = std::find(cells.begin(), cells.end(), c) != cells.end();
        const int h = static_cast<int>(NextRandom(rng) % 8);
        // Mostly low ground, towers to climb on every other board, domes only
        // on free cells.
        const int tower = round % 2 == 0 ? 3 : 2;
        s.PutHeight(c, h < 4 ? h % 3 : h == 4 ? tower : h == 5 && !worker ? 4 : h == 6 ? 2 : 0);
      }
      const int own = static_cast<int>(NextRandom(rng) % 2);
      const int other = static_cast<int>(NextRandom(rng) % 2);
      Claim(s, own, other);
      if (NextRandom(rng) % 3 == 0) s.SetRecord(2, {own | other << 3 | 0x80});
      if (NextRandom(rng) % 4 == 0) s.PlayerFlags[1] |= GameState::kPowerFlag;
      s.SetTurn(1, PlayerPower::StartPhase(s.PowerOf(1), s, 1));

      // The start of the turn and a few states between moves of the turn.
      std::vector<GameState> states = {s};
      for (int k = 0; k < 3; ++k) {
        GameState next(states.back());
        const std::vector<const GameAction*>& list = next.LegalActions();
        if (list.empty() || !next.Phase->IsMove()) break;
        const GameAction& a = *list[NextRandom(rng) % list.size()];
        if (a.ActionCode() == codes::kElimination) break;
        next.Apply(a);
        if (next.IsGameOver() || next.CurrentPlayer != 1) break;
        states.push_back(next);
      }
      for (const GameState& at : states) {
        for (int mode : {1, 2, 3}) {
          for (bool flagged : {false, true}) {
            GameState a(at);
            a.TurnFlags |= PlayerView::kProbeMark;
            if (flagged) a.PlayerFlags[1] |= GameState::kPowerFlag;
            GameState b(a);
            CountingLinkView fast(&s, 1, true);
            CountingLinkView applying(&s, 1, false);
            const int v = fast.ProbeActions(a, mode, nullptr);
            ASSERT_EQ(v, applying.ProbeActions(b, mode, nullptr))
                << "power " << PowerDefinition::ById(bound).Name() << " round " << round << " ply " << at.PlyCount << " mode " << mode;
            ASSERT_EQ(applying.settled + applying.unlisted + applying.predicted, 0);
            ++seen[static_cast<std::size_t>(v)];
            settled += fast.settled;
            unlisted += fast.unlisted;
            predicted += fast.predicted;
          }
        }
      }

      // The probe the rebuild runs: the same kept actions, in the same order.
      GameState a(s);
      GameState b(s);
      a.ClearLegalActions();
      b.ClearLegalActions();
      a.GenerateLegalActions(1);
      b.GenerateLegalActions(1);
      CountingLinkView fast(&a, 1, true);
      CountingLinkView applying(&b, 1, false);
      fast.ProbeOutcomeDetailed(0);
      applying.ProbeOutcomeDetailed(0);
      ASSERT_EQ(a.LegalListSoFar().size(), b.LegalListSoFar().size()) << "power " << PowerDefinition::ById(bound).Name() << " round " << round;
      for (std::size_t i = 0; i < a.LegalListSoFar().size(); ++i) {
        ASSERT_EQ(a.LegalListSoFar()[i]->KeyField(), b.LegalListSoFar()[i]->KeyField());
      }
      settled += fast.settled;
      unlisted += fast.unlisted;
      predicted += fast.predicted;
    }
  }
  for (int v = 0; v < 4; ++v) EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << "value " << v;
  EXPECT_GT(settled, 0);
  EXPECT_GT(unlisted, 0);
  EXPECT_GT(predicted, 0);
}

}  // namespace
}  // namespace rules
