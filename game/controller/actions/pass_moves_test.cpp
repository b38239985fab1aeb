// The pass moves, the special moves and the offer of every worker, played on
// real positions of the rules engine, offline and online.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/testing/relay_trace.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/model/match_links.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// The counter card against plain: the second player (plain) is to move and
// may pass.
const std::vector<std::string> kPassOffered = {
    "e4",      "a4",      "e1",      "b4",      "a4->b3",  "blok:c3", "b4->c3",  "blok:d3", "e4->e5",  "blok:e4",
    "e1->e2",  "blok:e3", "b3->c2",  "blok:b1", "c3->b2",  "blok:b1", "e5->e4",  "blok:d3", "b2->a3",  "blok:b2",
    "e4->e3",  "blok:d3", "a3->a2",  "blok:a1", "c2->b2",  "blok:c1", "e2->d1",  "blok:c1", "b2->b1",  "blok:b2",
    "d1->d2",  "blok:c3", "b1->c2",  "blok:b1", "d2->e1",  "blok:d2", "e3->d2",  "blok:c1", "e1->d1",  "blok:e1",
    "d2->e1",  "blok:e2", "d1->e2",  "blok:e3", "e1->d1",  "dome:c1"};

// The config constants are string views, which neither convert to std::string nor concatenate with
// one implicitly, so calls and expected texts here need this owning copy.
std::string S(std::string_view v) { return std::string(v); }

// Every test gets a fresh fixture object, but the started routines and the presentation calls are
// reached through shared accessors, so what an earlier test or case recorded has to be cleared by
// hand.
class PassMovesTest : public ::testing::Test {
 protected:
  // Without this, routines started by an earlier test would still be listed and could break the
  // exact count of one swap or satisfy the panel text search.
  void SetUp() override { StartedEffectRoutines().clear(); }
  // Gives card0 to player 0 and no card to player 1, then plays the moves offline. Each player
  // places both workers in a row: "a1", "b2", "e5", "e4" puts player 0 on a1 and b2 and player 1
  // on e5 and e4, leaving player 0 to move with four history entries. A test that needs an online
  // match must set isOnline after this call, which switches it off.
  void Start(const std::string& card0, const std::vector<std::string>& moves) {
    fx.StartMatch(card0, "");
    ControllerFields::Seats(gm).isOnline = false;
    for (const std::string& m : moves) fx.Play(m);
  }
  // Every text the rules engine accepts adds one entry, so an unchanged count shows that a call
  // played nothing.
  std::size_t History() { return fx.match().GetHistoryCopy().size(); }
  // Counts the calls that switched the hint off; calls that showed it are not included.
  static int Hidden(std::string_view hint) { return testing::PresentationCalls::Get().HintCount(hint, false); }

  testing::ControllerFixture fx;
  // Bound from fx, so it must stay declared after it: members are initialised in declaration
  // order.
  GameManager& gm = fx.gm();
};

TEST_F(PassMovesTest, OnlineALocalCallOnlySendsItsCommand) {
  Start("", {"a1", "b2", "e5", "e4"});
  app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(config::kHostRole));
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  // Fatal rather than an expectation, because the relay is dereferenced in the loop below.
  ASSERT_NE(relay, nullptr);
  ControllerFields::Seats(gm).isOnline = true;
  // Each action is called through a plain function: the sanitizer build
  // mis-reports calls through member pointers here.
  using Call = void (*)(GameManager&);
  // The name is the command text expected on the relay, not the method's name: PassCounterStep,
  // for example, is sent as "PassStepA". Renaming a method must leave this string alone.
  struct Action {
    const char* name;
    Call call;
  };
  const Action actions[] = {
      {"PlayPassMove", [](GameManager& g) { g.PlayPassMove(false); }},       {"PassStepA", [](GameManager& g) { g.PassCounterStep(false); }},
      {"PassStepB", [](GameManager& g) { g.PassReturnStep(false); }},             {"PassStepC", [](GameManager& g) { g.PassSpecialStep(false); }},
      {"PassStepD", [](GameManager& g) { g.PassGroupOrRecordedStep(false); }},             {"PassStepE", [](GameManager& g) { g.PassTwoWorkerStep(false); }},
      {"PlaySpecialMoveA", [](GameManager& g) { g.EndSpecialStep(false); }}, {"PlaySpecialMoveB", [](GameManager& g) { g.StartSpecialMove(false); }},
      {"HighlightAllWorkers", [](GameManager& g) { g.HighlightAllWorkers(false); }}, {"CommitSelectedMove", [](GameManager& g) { g.CommitSelectedMove(false); }},
  };
  const int player = gm.Turn().currentPlayer;
  for (const Action& a : actions) {
    // Cleared for each action, otherwise the flag set by the previous one would satisfy the check
    // even if this call never set it.
    ControllerFields::Turn(gm).awaitingNetwork = false;
    a.call(gm);
    EXPECT_TRUE(gm.Turn().awaitingNetwork) << a.name;
    const std::vector<std::string> sent = testing::RelayCommands(*relay);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), a.name);
    // The local call must leave history, player and turn counter as they were, since the move is
    // not played until the command comes back.
    EXPECT_EQ(History(), 4u) << a.name;
    EXPECT_EQ(gm.Turn().currentPlayer, player) << a.name;
    EXPECT_EQ(gm.Turn().turnCounter, 0) << a.name;
  }
  // Ten actions, ten commands. Looking only at the last command would not notice an action that
  // sent its own twice.
  EXPECT_EQ(testing::RelayCommands(*relay).size(), 10u);
}

TEST_F(PassMovesTest, OnlineWithoutARelayThePlayerIsToldAndInputDoesNotWait) {
  Start("", {"a1", "b2", "e5", "e4"});
  ControllerFields::Seats(gm).isOnline = true;
  gm.PassCounterStep(false);
  // With no relay no echo can arrive, so a flag left set here would keep input waiting for good.
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Timers().messageText, config::kNoRelayMessage);
  EXPECT_EQ(History(), 4u);
  EXPECT_EQ(gm.Turn().turnCounter, 0);
}

TEST_F(PassMovesTest, APendingPassIsPlayedLoggedAndTheTurnPasses) {
  // The list holds 4 placements and 21 turns of two texts each, 4 + 42 = 46 entries. Player 0
  // moves first and so also plays the 21st turn, which leaves player 1 to move.
  Start("Hourglass", kPassOffered);
  ASSERT_EQ(gm.Turn().currentPlayer, 1);
  fx.OpenLog();
  ControllerFields::CardRules(gm).passPending = true;
  // A real index, so that the kNone expected afterwards shows the selection was dropped by the
  // pass.
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.PlayPassMove(false);
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), config::kPassMoveText);
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // The snapshot is taken after the pass, so the logged status must be the one the pass led to,
  // not the one before it.
  EXPECT_EQ(lines[0], S(config::kLogPrefixPassPrompt) + S(config::kPassMoveText) + S(config::kLogStatusLead) +
                          fx.match().GetSnapshot().StatusText + S(config::kLogLineTail));
  EXPECT_FALSE(gm.CardRules().passPending);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(Hidden(config::kPassPromptChoicesHint), 1);
  EXPECT_EQ(Hidden(config::roles::kOtherWorkerPassHint), 1);
}

TEST_F(PassMovesTest, AComputersPassIsLeftToTheUpdateButTheStepStillEnds) {
  Start("Hourglass", kPassOffered);
  fx.OpenLog();
  // Player 1 is the one to move in this position, so the pass under test becomes a computer's.
  ControllerFields::Board(gm).players[1].isComputer = true;
  ControllerFields::CardRules(gm).passPending = true;
  const std::size_t before = History();
  gm.PlayPassMove(false);
  EXPECT_EQ(History(), before);
  EXPECT_TRUE(fx.LogLines().empty());
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  // The mark stays set because the pass has not been played yet, although the turn counter has
  // already moved on.
  EXPECT_TRUE(gm.CardRules().passPending);
}

TEST_F(PassMovesTest, APassThatIsNotLegalIsRefusedAndNothingIsLeftHalfDone) {
  // The pass card's holder is to move, and the pass is not among its moves.
  Start(S(config::kPassCard.name()), {"a1", "b2", "e5", "e4"});
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  ASSERT_FALSE(fx.match().IsLegal(config::kPassMoveText));
  fx.OpenLog();
  gm.PlayPassMove(false);
  EXPECT_EQ(History(), 4u);
  EXPECT_TRUE(fx.LogLines().empty());
  // A played move clears this mark, so it also shows that the refusal came before any of the
  // move's bookkeeping.
  EXPECT_TRUE(gm.Links().turnUntouched);
  // The step still ends as every pass does.
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
}

TEST_F(PassMovesTest, EachPassStepHidesItsHintsAndAdvancesWhateverTheCard) {
  using Call = void (*)(GameManager&);
  // A step with a single hint lists it twice, which lets the loop make the same two checks for
  // every case.
  struct Case {
    const char* name;
    Call call;
    std::string_view hintA;
    std::string_view hintB;
  };
  const Case cases[] = {
      {"A", [](GameManager& g) { g.PassCounterStep(false); }, config::kPassCounterStepHint, config::kPassCounterStepHint},
      {"B", [](GameManager& g) { g.PassReturnStep(false); }, config::roles::kOtherWorkerPassHint, config::roles::kOtherWorkerPassHint},
      {"C", [](GameManager& g) { g.PassSpecialStep(false); }, config::kStepChoiceHint, config::kStepChoiceArmedHint},
      {"D", [](GameManager& g) { g.PassGroupOrRecordedStep(false); }, config::kPassGroupStepHint, config::kPassRecordedWorkerHint},
      {"E", [](GameManager& g) { g.PassTwoWorkerStep(false); }, config::kPassTwoWorkerStepHint, config::kPassTwoWorkerStepHint},
  };
  for (const Case& c : cases) {
    Start("", {"a1", "b2", "e5", "e4"});
    // Reset after Start, so that hints hidden while setting up the match or by the previous case
    // do not count for this one.
    testing::PresentationCalls::Reset();
    ControllerFields::Turn(gm).selectedWorker = kNone;  // PassReturnStep without a selection is safe too
    // The target and the switch get values a finished step must not keep; from their cleared state
    // the checks below would prove nothing.
    ControllerFields::Turn(gm).targetPosition = {1.0f, 1.0f};
    ControllerFields::Turn(gm).stepSwitch = true;
    c.call(gm);
    EXPECT_EQ(History(), 4u) << c.name;
    // At least one, since a step may hide the same hint more than once.
    EXPECT_GE(Hidden(c.hintA), 1) << c.name;
    EXPECT_GE(Hidden(c.hintB), 1) << c.name;
    // The turn goes from player 0 to player 1 although the history still has four entries: the
    // controller advances even when no pass text was played.
    EXPECT_EQ(gm.Turn().currentPlayer, 1) << c.name;
    EXPECT_EQ(gm.Turn().targetPosition.x, static_cast<float>(kNoCell)) << c.name;
    EXPECT_FALSE(gm.Turn().stepSwitch) << c.name;
  }
}

TEST_F(PassMovesTest, TheTwoWorkerPassDeselectsBothWorkersWhenThePassIsNotLegal) {
  Start(S(config::kTwoWorkerPassCard.name()), {"a1", "b2", "e5", "e4"});
  // Both workers are marked by hand, as if the step had offered them, so a pass that released just
  // the selected worker 0 would fail on worker 1.
  for (const auto& w : gm.Board().players[0].workers) {
    w->isSelected = true;
    w->stateTag = worker_states::kWorkerStateActive;
  }
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.PassTwoWorkerStep(false);
  for (const auto& w : gm.Board().players[0].workers) {
    EXPECT_FALSE(w->stateTag == worker_states::kWorkerStateActive);
  }
  EXPECT_EQ(History(), 4u);
  EXPECT_EQ(gm.Turn().previousWorker, kNone);  // the selection went before the advance
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
}

TEST_F(PassMovesTest, EveryWorkerIsOfferedAndTheLastOneStaysSelected) {
  Start("", {"a1", "b2", "e5", "e4"});
  gm.HighlightAllWorkers(false);
  // Workers are offered in index order and each offer takes the selection, so of workers 0 and 1
  // the second keeps it.
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  for (const auto& w : gm.Board().players[0].workers) {
    EXPECT_TRUE(w->isActing);
    EXPECT_EQ(w->stateTag, worker_states::kWorkerStateActive);
  }
  EXPECT_EQ(Hidden(config::kSelectAllHint), 1);
  EXPECT_EQ(gm.Turn().turnCounter, 0);  // no turn advance
}

TEST_F(PassMovesTest, TheSpecialMoveOfAnotherCardOnlyResetsTheStep) {
  Start("", {"a1", "b2", "e5", "e4"});
  // Every field the reset covers is first given a value it must not keep, including the network
  // wait.
  ControllerFields::Turn(gm).tappedCellX = 1;
  ControllerFields::Turn(gm).tappedCellY = 1;
  ControllerFields::Turn(gm).stepSwitch = true;
  ControllerFields::Seats(gm).stepFlag = true;
  ControllerFields::Turn(gm).awaitingNetwork = true;
  gm.StartSpecialMove(true);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_EQ(gm.Turn().tappedCellY, kNoCell);
  EXPECT_FALSE(gm.Turn().stepSwitch);
  EXPECT_FALSE(gm.Seats().stepFlag);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(Hidden(config::kSpecialMoveHint), 1);
  // The offer hint appears even though this player's card has no special move to start.
  EXPECT_TRUE(testing::PresentationCalls::Get().HintShown(config::kSpecialMoveOfferHint));
  EXPECT_EQ(gm.Turn().turnCounter, 0);
  EXPECT_EQ(History(), 4u);
}

TEST_F(PassMovesTest, TheSpendCardMarksItsUseAndOffersBothWorkers) {
  Start(S(config::kSpecialSpendCard.name()), {"a1", "b2", "e5", "e4"});
  gm.StartSpecialMove(false);
  // Both marks are indexed by player. The first records that the step was used at all, the second
  // that it was used in the current turn.
  EXPECT_TRUE(gm.CardRules().specialStepSpent[0]);
  EXPECT_TRUE(gm.CardRules().specialStepThisTurn[0]);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  for (const auto& w : gm.Board().players[0].workers) EXPECT_EQ(w->stateTag, worker_states::kWorkerStateActive);
  // The card panel of the rules engine's mover shows the special move.
  bool panelText = false;
  // Other routines may have been started as well, so the whole list is searched for one with the
  // right name, text and player.
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    panelText = panelText || (r.name == "SetPlayerCardPanelText" && r.text == config::kSpecialMovePanelText && r.player == 0);
  }
  EXPECT_TRUE(panelText);
  // The next turn advance clears the second mark while the first is set.
  gm.AdvanceTurn(kNone, false, true, false, true);
  EXPECT_TRUE(gm.CardRules().specialStepSpent[0]);
  EXPECT_FALSE(gm.CardRules().specialStepThisTurn[0]);
}

TEST_F(PassMovesTest, TheSwitchCardHandsTheStepToWorkerZero) {
  Start(S(config::kSpecialSwitchCard.name()), {"a1", "b2", "e5", "e4"});
  // Starts from worker 1, so that ending on worker 0 can only come from the switch.
  ControllerFields::Turn(gm).selectedWorker = 1;
  gm.StartSpecialMove(false);
  EXPECT_TRUE(gm.CardRules().specialMoveActive);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  EXPECT_EQ(gm.Board().players[0].workers[0]->stateTag, worker_states::kWorkerStateActive);
  EXPECT_EQ(gm.Board().players[0].workers[1]->stateTag, config::kIdleTag);
  // Unlike the spend card, which leaves both workers active, this card activates worker 0 alone
  // and shows no offer.
  EXPECT_FALSE(testing::PresentationCalls::Get().HintShown(config::kSpecialMoveOfferHint));
}

TEST_F(PassMovesTest, TheSpecialStepEndsTheStepAndClearsItsArming) {
  Start(S(config::kSpecialStepCard.name()), {"a1", "b2", "e5", "e4"});
  // Armed by hand, so the test covers the end of the step without playing the moves that lead to
  // it.
  ControllerFields::CardRules(gm).specialStepArmed = true;
  gm.EndSpecialStep(false);
  EXPECT_FALSE(gm.CardRules().specialStepArmed);
  int swapped = 0;
  // Counted rather than searched for, because a second start of the swap would be an error too.
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) swapped += r.name == "SwapTaggedBoardObjectA" ? 1 : 0;
  EXPECT_EQ(swapped, 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
}

}  // namespace
}  // namespace game
