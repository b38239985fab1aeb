// The commit of a selected move, played on real positions of the rules
// engine, offline and online.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/testing/relay_trace.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/testing/presentation_stand_ins.h"
#include "game/model/display_texts.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

std::string S(std::string_view v) { return std::string(v); }

class CommitTest : public ::testing::Test {
 protected:
  // The list of started effects is reached through a free function and outlives a single test, so
  // it is emptied before each one.
  void SetUp() override { StartedEffectRoutines().clear(); }
  // Brings two matches to the same position: the moves are played on the fixture's match, then its
  // history is replayed on the bridge's own. Tests can therefore compare both histories after a
  // commit.
  void Start(const std::string& card0, const std::vector<std::string>& moves) {
    fx.StartMatch(card0, "");
    // Offline is the starting point, so a test that needs the relay has to switch isOnline on
    // after this call.
    ControllerFields::Seats(gm).isOnline = false;
    for (const std::string& m : moves) fx.Play(m);
    bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
    bridge->match1 = std::make_unique<match::GameMatch>();
    // An empty name means no card and is passed as nullopt; the second player has none in any of
    // these tests.
    bridge->match1->NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0,
                           card0.empty() ? std::nullopt : std::optional<std::string>(card0), std::nullopt, -1.0, -1.0);
    bridge->match1->ReplayMoves(fx.match().GetHistoryCopy());
    // Without this the commit would find no bridge and the second match would not follow the undo
    // and replay of the last step.
    ControllerFields::Support(gm).aiBridge = bridge;
  }
  std::vector<std::string> History() { return fx.match().GetHistoryCopy(); }
  // Does no range check: the player and worker must exist, which holds once the placements have
  // been played.
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }
  // The host role is stored before the relay is started, so that it is in place when the start
  // runs.
  platform::Ref<NetworkRelay> HostRelay() {
    app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(config::kHostRole));
    return StartLocalHostRelay();
  }

  testing::ControllerFixture fx;
  // Refers into fx, and members are initialised in the order they are declared, so fx has to stay
  // above this line.
  GameManager& gm = fx.gm();
  platform::Ref<AIEngineBridge> bridge;
};

TEST_F(CommitTest, TheWalkIsTheLegalTextThatBeginsAndEndsAsTheSelection) {
  // The first two texts place player 0's workers and the next two player 1's, so player 0 is on
  // turn and worker 0 stands on a1.
  Start(S(config::kCommitCard.name()), {"a1", "c3", "e5", "e1"});
  fx.OpenLog();
  ControllerFields::CardRules(gm).actionText = "a1->b2";
  // A selected worker keeps the commit from advancing the turn at its end; with kNone the turn
  // would pass to player 1.
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.CommitSelectedMove(false);
  ASSERT_EQ(History().back(), "a1->b2");
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), History());  // the bridge's match follows
  EXPECT_TRUE(gm.CardRules().actionText.empty());
  EXPECT_FALSE(gm.Links().turnUntouched);
  const std::vector<std::string> lines = fx.LogLines();
  // One line proves that the move was logged once and that the resignation check added nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], S(config::kLogPrefixCommit) + "a1->b2" + S(config::kLogStatusLead) +
                          fx.match().GetSnapshot().StatusText + S(config::kLogLineTail));
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
}

TEST_F(CommitTest, OnlineTheMoverPlaysAndSendsAndTheOtherDeviceWaits) {
  Start(S(config::kCommitCard.name()), {"a1", "c3", "e5", "e1"});
  const platform::Ref<NetworkRelay> relay = HostRelay();
  ASSERT_NE(relay, nullptr);
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 1;  // not this device's turn
  ControllerFields::CardRules(gm).actionText = "a1->b2";
  ControllerFields::Turn(gm).selectedWorker = 0;
  // Passing true stands for a call that came through the relay, so the commit is worked out here
  // and is not forwarded again.
  gm.CommitSelectedMove(true);
  // Only the four placements are there: the device that is not on turn played nothing and, as the
  // next check shows, sent nothing.
  EXPECT_EQ(History().size(), 4u);
  EXPECT_TRUE(testing::RelayCommands(*relay, {"ApplyRemoteMoveText"}).empty());
  EXPECT_TRUE(gm.CardRules().actionText.empty());
  ControllerFields::Seats(gm).localPlayer = 0;
  // The first commit cleared the text on the waiting device as well, so the selection has to be
  // set again.
  ControllerFields::CardRules(gm).actionText = "a1->b2";
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.CommitSelectedMove(true);
  EXPECT_EQ(History().back(), "a1->b2");
  // The arguments come in the order of the relay call: the move, its log text, then the seat that
  // sent it. The log text carries the prefix but no status.
  const auto texts = testing::RelayCommandArgs<relay::args::ApplyRemoteMoveText>(*relay, "ApplyRemoteMoveText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(std::get<0>(texts[0]), "a1->b2");
  EXPECT_EQ(std::get<1>(texts[0]), S(config::kLogPrefixCommit) + "a1->b2");
  EXPECT_EQ(std::get<2>(texts[0]), 0);
}

TEST_F(CommitTest, ASelectionNoLegalMoveMatchesAsksForTheMessageAndDropsTheSelection) {
  Start(S(config::kMultiStepCard.name()), {"a1", "c3", "e5", "e1"});
  // The head "a1->" fits legal texts, but none of them also ends in "e4", so the selection has no
  // match.
  ControllerFields::CardRules(gm).actionText = "a1->e4";
  ControllerFields::Turn(gm).selectedWorker = 0;
  // Both flags start with the opposite of the expected value, so the checks below prove that the
  // commit changed them.
  ControllerFields::Links(gm).turnUntouched = false;
  ControllerFields::Turn(gm).awaitingNetwork = true;
  gm.CommitSelectedMove(true);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_TRUE(gm.Timers().messageSwitch);
  EXPECT_EQ(gm.Timers().messageDetail, config::kMessageActionNoMatch);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 0);
  EXPECT_TRUE(gm.Links().turnUntouched);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(History().size(), 4u);
  // A failed match leaves the player on turn, free to select again.
  EXPECT_EQ(gm.Turn().turnCounter, 0);
}

TEST_F(CommitTest, TheMultiStepCardMarksATurnOfSeveralSteps) {
  Start(S(config::kMultiStepCard.name()), {"a1", "c3", "e5", "e1"});
  // The card's first choice of the turn, the worker to seal, as selected.
  ControllerFields::CardRules(gm).flaggedStepArmed[0] = true;
  // With one step counted, the commit only disarms the flag; the mark needs a count of at least
  // two.
  ControllerFields::CardRules(gm).cardStepCounter = 1;
  // Matched by its first four characters, "take", and its last two, "e5".
  ControllerFields::CardRules(gm).actionText = "take:e5";
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.CommitSelectedMove(false);
  EXPECT_FALSE(gm.CardRules().flaggedStepArmed[0]);
  EXPECT_FALSE(gm.CardRules().multiStepMarks[0]);
  EXPECT_EQ(History().back(), "take:e5");
  ControllerFields::CardRules(gm).cardStepCounter = 2;
  // The first commit emptied the selection, so this one ends in the no-match message. The mark is
  // set all the same, because that step comes before the move is looked up.
  gm.CommitSelectedMove(false);
  EXPECT_TRUE(gm.CardRules().multiStepMarks[0]);
}

TEST_F(CommitTest, TheTwoStepCardCommitsFromTheFirstStepsCellToTheWorker) {
  Start(S(config::kTwoStepCard.name()), {"b2", "a5", "e5", "e1"});
  // The line is built from cells when the counter is exactly 1, so no actionText is set here. (-1,
  // -1) gives b2 and the worker's (-1, 0) gives b3.
  ControllerFields::CardRules(gm).cardStepCounter = 1;
  ControllerFields::CardRules(gm).bannedCellX = -1;  // b2
  ControllerFields::CardRules(gm).bannedCellY = -1;
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).cellX = -1;  // the worker stands on b3 after its first step
  W(0, 0).cellY = 0;
  gm.CommitSelectedMove(true);
  EXPECT_EQ(History().back(), "b2->b3");
}

TEST_F(CommitTest, TheSecondMoveCardsPassWithTwoWorkersOffersBothWorkers) {
  // The walk is over: the builds are what is left (the real build count).
  Start(S(config::kOtherWorkerStepCard.name()), {"b2", "c4", "e5", "e1", "b2->b3", "done"});
  // Checks the premise: with a step left, the commit stops before the message and the resignation
  // check.
  ASSERT_NE(gm.ComputeMoveHints(0, worker_states::kWorkerStateActive, W(0, 0).cellX, W(0, 0).cellY), 0);
  ControllerFields::CardRules(gm).secondMoveArmed = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  // An empty selection is what the commit reads as the pass, so a single call runs the hand-over
  // to its end.
  ControllerFields::CardRules(gm).actionText.clear();
  gm.CommitSelectedMove(false);
  EXPECT_TRUE(gm.CardRules().handoverStarted);
  EXPECT_TRUE(gm.CardRules().handoverPassed);
  EXPECT_TRUE(gm.CardRules().handoverEnded);
  // Worker 0 was selected, so the selection moves to the other one, while both stay offered.
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  for (int w = 0; w < 2; ++w) {
    EXPECT_EQ(W(0, w).stateTag, worker_states::kWorkerStateActive);
    EXPECT_TRUE(W(0, w).isActing);
  }
  EXPECT_EQ(gm.CardRules().cardPoints[0].x, static_cast<float>(W(0, 0).cellX));
  EXPECT_EQ(gm.CardRules().cardPoints[1].y, static_cast<float>(W(0, 1).cellY));
  // The pass is not among this position's moves: nothing was played.
  EXPECT_EQ(History().size(), 6u);
  EXPECT_FALSE(gm.Timers().messagePending);  // builds are left: no message
  // Once the hand-over is over, a further commit changes nothing.
  gm.CommitSelectedMove(false);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
}

TEST_F(CommitTest, TheSecondMoveCardsRealMoveHandsTheSelectionToTheOtherWorker) {
  Start(S(config::kOtherWorkerStepCard.name()), {"b2", "c4", "e5", "e1"});
  ControllerFields::CardRules(gm).secondMoveArmed = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  ControllerFields::CardRules(gm).actionText = "b2->b3";
  gm.CommitSelectedMove(false);
  EXPECT_EQ(History().back(), "b2->b3");
  EXPECT_TRUE(gm.CardRules().handoverStarted);
  // A real move starts the hand-over without passing it, so only the other worker is offered, with
  // the hand-over tag and one tap. That tag is not the active one, which also ends the commit
  // before the resignation check.
  EXPECT_FALSE(gm.CardRules().handoverPassed);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(W(0, 1).stateTag, config::kHandoverTag);
  EXPECT_EQ(W(0, 1).tapCalls, 1);
  EXPECT_EQ(W(0, 0).stateTag, config::kIdleTag);
  EXPECT_FALSE(W(0, 0).isActing);
}

TEST_F(CommitTest, TheSecondMoveCardWithOneWorkerPlaysTheSelectionAndEndsTheHandOver) {
  Start(S(config::kOtherWorkerStepCard.name()), {"b2", "c4", "e5", "e1"});
  // Shortens only the controller's list; the rules engine still knows both workers. The length of
  // this list is what sends the commit to the step for one worker.
  ControllerFields::Board(gm).players[0].workers.resize(1);
  ControllerFields::CardRules(gm).secondMoveArmed = true;
  // That step falls back to worker 0 when none is selected.
  ControllerFields::Turn(gm).selectedWorker = kNone;
  ControllerFields::CardRules(gm).actionText = "b2->b3";
  gm.CommitSelectedMove(false);
  // The selection is played; the pass after it is not a legal move here and
  // is refused.
  EXPECT_EQ(History().back(), "b2->b3");
  EXPECT_TRUE(gm.CardRules().handoverStarted && gm.CardRules().handoverPassed && gm.CardRules().handoverEnded);
}

TEST_F(CommitTest, AWorkerWithNoBuildLeftGetsTheMessageWhenAnotherStepWouldHaveKeptTheMatchGoing) {
  // No build text is legal here (the moves come first): the worker has no
  // build left, which is what the continuation counts.
  Start("", {"a1", "b2", "e5", "e4", "a1->a2", "blok:a1", "e5->d5", "blok:e5"});
  // Zero is the value that lets the commit go on to its message and try the alternatives.
  ASSERT_EQ(gm.ComputeMoveHints(0, worker_states::kWorkerStateActive, W(0, 0).cellX, W(0, 0).cellY), 0);
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateTag = worker_states::kWorkerStateActive;
  W(0, 0).isSelected = true;
  gm.CommitSelectedMove(false);
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Timers().messageDetail, config::kMessageActionNoContinuation);
  EXPECT_EQ(gm.Timers().messageText, gm.Texts().textTable[config::kNoContinuationEntry]);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 0);
  EXPECT_FALSE(W(0, 0).isSelected);
  // The last step was tried against the others and played again.
  EXPECT_EQ(History().back(), "blok:e5");
  // Four placements, two walks and two builds make eight. The count is unchanged because the last
  // build was undone, the alternatives were tried, and the same build was played again.
  EXPECT_EQ(History().size(), 8u);
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), History());
  // At least one other text would have left more than the resignation, so the player only gets the
  // message.
  EXPECT_FALSE(gm.Seats().isGameOver);
}

TEST_F(CommitTest, WithABuildLeftTheWorkerIsOfferedAgain) {
  Start("", {"a1", "b2", "e5", "e4", "b2->b3"});
  // The opposite premise to the test above: a step is left, so the worker stays selected and no
  // message is asked for.
  ASSERT_NE(gm.ComputeMoveHints(0, worker_states::kWorkerStateActive, W(0, 1).cellX, W(0, 1).cellY), 0);
  ControllerFields::Turn(gm).selectedWorker = 1;
  gm.CommitSelectedMove(false);
  EXPECT_EQ(W(0, 1).stateTag, worker_states::kWorkerStateActive);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_FALSE(gm.Timers().messagePending);
  // Without a selection the turn advances.
  ControllerFields::Turn(gm).selectedWorker = kNone;
  gm.CommitSelectedMove(false);
  // The counter started at 0, so the second commit advanced exactly one turn.
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
}

TEST_F(CommitTest, AComputerPlaysNothingHereButIsStillOfferedItsWorker) {
  Start(S(config::kCommitCard.name()), {"a1", "c3", "e5", "e1"});
  ControllerFields::Board(gm).players[0].isComputer = true;
  ControllerFields::CardRules(gm).actionText = "a1->b2";
  ControllerFields::Turn(gm).selectedWorker = 0;
  gm.CommitSelectedMove(false);
  // The card's own step asks for a human, so the selected text is not played. The re-selection has
  // no such test, which is why the worker is still tagged active.
  EXPECT_EQ(History().size(), 4u);
  EXPECT_EQ(W(0, 0).stateTag, worker_states::kWorkerStateActive);
  EXPECT_FALSE(gm.Timers().messagePending);  // no resign decision for a computer
}

}  // namespace
}  // namespace game
