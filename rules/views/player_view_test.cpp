#include "rules/views/player_view.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "rules/test_support/positions.h"
#include "rules/powers/power_data.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

using test_support::Position;
using test_support::PowerSettings;

// A view with a goal test given by the test, an optional fixed probe mode
// and a switchable KeepOthers answer.
class TestView : public PlayerView {
 public:
  TestView(rules::GameState* s, int player, std::function<bool(const rules::GameState&)> goal, int mode = -1)
      : PlayerView(s, player), goal_(std::move(goal)), mode_(mode) {}
  bool GoalReached(const rules::GameState& s) const override {
    ++calls;
    return goal_(s);
  }
  int ProbeMode(const rules::PowerDefinition& d) const override {
    return mode_ >= 0 ? mode_ : PlayerView::ProbeMode(d);
  }
  bool KeepOthers() const override { return keepOthers; }
  void PrepareCopy(rules::GameState& copy) override {
    if (markCopy) copy.PlayerFlags[static_cast<std::size_t>(Player)] |= rules::GameState::kPowerFlag;
  }
  mutable int calls = 0;
  bool keepOthers = true;
  bool markCopy = false;

 private:
  std::function<bool(const rules::GameState&)> goal_;
  int mode_;
};

class PlayerViewTest : public test_support::QuietTest {};

constexpr const char* kPlain = R"({"players": 2})";

// Player 1 on c3 and a1, player 2 on e5 and e4, player 1 to move.
rules::GameState Start() { return Position(kPlain, {12, 0}, {24, 19}); }

bool WorkerOn(const rules::GameState& s, int cell) { return s.WorkerOwnerAt(cell) == 1; }

std::vector<std::string> Texts(rules::GameState& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.LegalMoveCount(); ++i) out.push_back(s.MoveText(i));
  return out;
}

TEST_F(PlayerViewTest, ConstructionChecksStateAndPlayer) {
  rules::GameState s = Start();
  auto never = [](const rules::GameState&) { return false; };
  EXPECT_THROW(TestView(nullptr, 1, never), classlib::NullReferenceError);
  EXPECT_THROW(TestView(&s, 4, never), classlib::IndexOutOfRangeError);
  s.PlayerFlags[1] |= rules::GameState::kPowerFlag;
  TestView v(&s, 1, never);
  EXPECT_TRUE(v.PowerFlag);
  // A player whose power flag is set probes in mode 5 whatever its power.
  EXPECT_EQ(v.ProbeMode(s.PowerOf(1)), 5);
}

TEST_F(PlayerViewTest, BaseProbeModesByPowerId) {
  rules::GameState s = Start();
  TestView v(&s, 1, [](const rules::GameState&) { return false; });
  for (auto [id, mode] : std::vector<std::pair<int, int>>{
           {13, 7}, {41, 7}, {46, 6}, {47, 6}, {35, 5}, {59, 5}, {76, 4}, {77, 4}, {86, 2}, {49, 1}, {0, 1}}) {
    EXPECT_EQ(v.ProbeMode(rules::PowerDefinition::ById(id)), mode) << "power " << id;
  }
}

TEST_F(PlayerViewTest, ModeZeroAndNoActionGiveTwoWithoutProbing) {
  rules::GameState s = Start();
  TestView zero(&s, 1, [](const rules::GameState&) { return true; }, 0);
  EXPECT_EQ(zero.ProbeOutcome(), 2);
  EXPECT_EQ(zero.calls, 0);

  // Boxed in by domes: the only action eliminates, which is never tried.
  rules::GameState boxed = Position(kPlain, {0}, {24});
  for (int c : {1, 5, 6}) boxed.PutHeight(c, 4);
  ASSERT_EQ(boxed.LegalMoveCount(), 1);
  TestView v(&boxed, 1, [](const rules::GameState&) { return true; }, 1);
  EXPECT_EQ(v.ProbeOutcome(), 2);
  EXPECT_EQ(v.calls, 0);
}

TEST_F(PlayerViewTest, ModeOneLooksOnlyAtDirectSuccessors) {
  rules::GameState s = Start();
  const int moves = s.LegalMoveCount();
  TestView hit(&s, 1, [](const rules::GameState& c) { return WorkerOn(c, 13); }, 1);
  EXPECT_EQ(hit.ProbeOutcome(), 0);
  TestView miss(&s, 1, [](const rules::GameState&) { return false; }, 1);
  EXPECT_EQ(miss.ProbeOutcome(), 2);
  EXPECT_EQ(miss.calls, moves);  // no deeper probe

  // Mode 2 goes one turn step deeper: the builds after each move.
  TestView deeper(&s, 1, [](const rules::GameState&) { return false; }, 2);
  EXPECT_EQ(deeper.ProbeOutcome(), 2);
  EXPECT_GT(deeper.calls, moves);
}

TEST_F(PlayerViewTest, PowerFlagDecidesBetweenZeroAndOne) {
  rules::GameState s = Start();
  auto onD3 = [](const rules::GameState& c) { return WorkerOn(c, 13); };
  // The flag becomes set in the probe's successors only: goal met there: 1.
  TestView later(&s, 1, onD3, 1);
  later.markCopy = true;
  EXPECT_EQ(later.ProbeOutcome(), 1);
  // Without a goal, a flag seen in the successors gives 3.
  TestView seen(&s, 1, [](const rules::GameState&) { return false; }, 1);
  seen.markCopy = true;
  EXPECT_EQ(seen.ProbeOutcome(), 3);
  // Set already when the view was made: any goal met gives 0.
  s.PlayerFlags[1] |= rules::GameState::kPowerFlag;
  TestView early(&s, 1, onD3, 1);
  EXPECT_EQ(early.ProbeOutcome(), 0);
}

TEST_F(PlayerViewTest, ProbeOutcomeWorksOnACopy) {
  rules::GameState s = Start();
  const std::vector<std::string> before = Texts(s);
  const auto key = s.PositionKey;
  const int plies = s.PlyCount;
  const int flags = s.TurnFlags;
  TestView v(&s, 1, [](const rules::GameState& c) {
    // Every probed state carries the probe-copy mark.
    EXPECT_NE(c.TurnFlags & PlayerView::kProbeMark, 0);
    return false;
  }, 3);
  EXPECT_EQ(v.ProbeOutcome(), 2);
  EXPECT_EQ(s.PositionKey, key);
  EXPECT_EQ(s.PlyCount, plies);
  EXPECT_EQ(s.TurnFlags, flags);
  EXPECT_EQ(Texts(s), before);
}

TEST_F(PlayerViewTest, DetailedProbeRewritesTheLegalList) {
  // With the flag set after the view was made, a goal met gives 1 and the
  // other moves, whose successors all carry the flag, give 3 and are dropped.
  // The goal moves keep their order.
  rules::GameState s = Start();
  TestView v(&s, 1, [](const rules::GameState& c) { return WorkerOn(c, 13) || WorkerOn(c, 1); }, 1);
  s.PlayerFlags[1] |= rules::GameState::kPowerFlag;
  v.ProbeOutcomeDetailed(0);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"c3->d3", "a1->b1"}));
  EXPECT_EQ(s.TurnFlags & PlayerView::kProbeMark, 0);

  // A goal met with the flag clear (result 0) keeps only the goal moves: the
  // moves that met nothing (2) stay only while no move gave 0.
  rules::GameState u = Start();
  TestView clear(&u, 1, [](const rules::GameState& c) { return WorkerOn(c, 13); }, 1);
  clear.ProbeOutcomeDetailed(0);
  EXPECT_EQ(Texts(u), std::vector<std::string>{"c3->d3"});
}

TEST_F(PlayerViewTest, DetailedProbeWithNothingFound) {
  // Every action probes to 3: the list stays unless keepAll, which empties it
  // (the next rebuild generates it again).
  rules::GameState s = Start();
  const int n = s.LegalMoveCount();
  TestView v(&s, 1, [](const rules::GameState&) { return false; }, 1);
  s.PlayerFlags[1] |= rules::GameState::kPowerFlag;
  v.ProbeOutcomeDetailed(0);
  EXPECT_EQ(static_cast<int>(s.LegalListSoFar().size()), n);
  v.ProbeOutcomeDetailed(1);
  EXPECT_TRUE(s.LegalListSoFar().empty());

  // Nothing happens on a probe copy or outside the power's start phase.
  rules::GameState t = Start();
  TestView w(&t, 1, [](const rules::GameState&) { return true; }, 1);
  t.TurnFlags |= PlayerView::kProbeMark;
  w.ProbeOutcomeDetailed(1);
  EXPECT_EQ(w.calls, 0);
  t.TurnFlags &= ~PlayerView::kProbeMark;
  t.SetTurn(1, rules::TurnPhase::Get(rules::PhaseId::BUILD));
  t.ActiveCell = 12;
  EXPECT_EQ(w.EffectiveMode(t.PowerOf(1)), 0);
  w.ProbeOutcomeDetailed(1);
  EXPECT_EQ(w.calls, 0);
}

TEST_F(PlayerViewTest, AFailingProbeRemovesTheProbeMark) {
  rules::GameState s = Start();
  TestView v(&s, 1, [](const rules::GameState&) -> bool { throw std::runtime_error("goal test failed"); }, 1);
  EXPECT_THROW(v.ProbeOutcomeDetailed(1), std::runtime_error);
  EXPECT_EQ(s.TurnFlags & PlayerView::kProbeMark, 0);
  EXPECT_GT(s.LegalMoveCount(), 1);
}

TEST_F(PlayerViewTest, TheLookAheadIsBoundedInPlies) {
  rules::GameState s = Start();
  TestView v(&s, 1, [](const rules::GameState&) { return true; }, 6);
  rules::GameState deep(s);
  deep.PlyCount = s.PlyCount + PlayerView::kMaxProbePlies;
  EXPECT_EQ(v.ProbeActions(deep, 6, nullptr), 2);
  EXPECT_EQ(v.calls, 0);
  deep.PlyCount -= 1;
  EXPECT_EQ(v.ProbeActions(deep, 1, nullptr), 0);

  // The long-move power (definition 90) stops six plies down.
  rules::GameState t = Position(PowerSettings("Thunder", "Plain"), {12, 0}, {24, 19});
  TestView w(&t, 1, [](const rules::GameState&) { return true; }, 1);
  rules::GameState six(t);
  six.PlyCount = t.PlyCount + PlayerView::kLongMovePlies;
  EXPECT_EQ(w.ProbeActions(six, 1, nullptr), 2);
  EXPECT_EQ(w.calls, 0);
}

TEST_F(PlayerViewTest, EffectiveModes) {
  rules::GameState s = Start();
  auto never = [](const rules::GameState&) { return false; };
  auto mode = [&](int base) { return TestView(&s, 1, never, base).EffectiveMode(s.PowerOf(1)); };
  EXPECT_EQ(mode(1), 1);  // the plain power's turn starts in the move phase
  EXPECT_EQ(mode(2), 3);
  EXPECT_EQ(mode(3), 3);
  EXPECT_EQ(mode(4), 4);
  EXPECT_EQ(mode(5), 5);
  EXPECT_EQ(mode(6), 6);
  s.TurnFlags |= 1;
  EXPECT_EQ(mode(4), 1);
  EXPECT_EQ(mode(5), 0);
}

// The probe tests the direct successors before it explores deeper; its value
// must be the one of the probe that explores each action fully, in order.
// Compared over random games of every power, in every mode, with goals met
// now and then and with the flag set in the probed copy or not.
TEST_F(PlayerViewTest, ProbeValuesDoNotDependOnTheExplorationOrder) {
  using Goal = std::function<bool(const rules::GameState&)>;
  std::array<int, 4> seen{};
  for (int id = 0; id < rules::kPowerCount; ++id) {
    const std::vector<int> ids = {id, (id * 37 + 11) % rules::kPowerCount};
    if (!rules::test_support::CombinationAllowed(ids)) continue;
    rules::GameState s = rules::GameState::FromSettingsJson(rules::test_support::GameSettings(ids, id + 3));
    std::uint64_t rng = 0x2545F4914F6CDD1Dull + static_cast<std::uint64_t>(id);
    for (int ply = 0; ply < 40 && !s.IsGameOver(); ++ply) {
      const int n = s.LegalMoveCount();
      if (ply % 5 == 4 && s.Phase->IsMove()) {
        const int p = s.CurrentPlayer;
        const int cell = (ply * 7 + id) % 25;
        const std::vector<Goal> goals = {
            [p, cell](const rules::GameState& c) { return c.WorkerOwnerAt(cell) == p; },
            [p](const rules::GameState& c) {
              const int a = c.WorkerCells[static_cast<std::size_t>(p)][0];
              const int b = c.WorkerCells[static_cast<std::size_t>(3 - p)][0];
              return a >= 0 && b >= 0 && rules::BoardTables::Adjacent[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
            },
            [](const rules::GameState& c) { return (c.TurnFlags & 2) != 0; },
        };
        // The bounded modes for every power; the modes that follow the turn
        // to its end only where the power probes in them.
        const int own = TestView(&s, p, goals[0]).ProbeMode(s.PowerOf(p));
        for (const Goal& goal : goals) {
          for (int mode : {1, 2, 3, 4, own}) {
            for (bool flagged : {false, true}) {
              TestView view(&s, p, goal, mode);
              rules::GameState a(s);
              a.TurnFlags |= PlayerView::kProbeMark;
              if (flagged) a.PlayerFlags[static_cast<std::size_t>(p)] |= rules::GameState::kPowerFlag;
              rules::GameState b(a);
              const int fast = view.ProbeActions(a, mode, nullptr);
              const int ordered = view.ProbeActionsInOrder(b, mode, nullptr);
              ASSERT_EQ(fast, ordered) << "powers " << ids[0] << "," << ids[1] << " ply " << ply << " mode " << mode;
              ASSERT_GE(fast, 0);
              ASSERT_LE(fast, 3);
              ++seen[static_cast<std::size_t>(fast)];
            }
          }
        }
      }
      s.PlayMoveAt(static_cast<int>((rng = rng * 6364136223846793005ull + 1442695040888963407ull) >> 33) % n);
    }
  }
  // The comparison saw every value.
  for (int v = 0; v < 4; ++v) EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << "value " << v;
}

}  // namespace
}  // namespace rules
