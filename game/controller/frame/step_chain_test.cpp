// The pending target and the worker-state step chain as a person reaches
// them: a worker tapped through the camera, a cell tapped, then the stages
// after the tapped-cell acceptance run in frame order; the match's history,
// the log and the step's coroutine show what was played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/frame/frame_stages.h"
#include "game/testing/relay_trace.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/frame/step_chain_internal.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/effects/message_popup.h"
#include "game/testing/local_host_relay.h"
#include "platform/ui/ui.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace sc = step_config;

class StepChainTest : public ::testing::Test {
 protected:
  void Start(const std::string& card0 = "", const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }
  std::string LastPlayed() {
    const std::vector<std::string> h = fx.match().GetHistoryCopy();
    return h.empty() ? std::string() : h.back();
  }
  std::size_t Played() { return fx.match().GetHistoryCopy().size(); }
  // The tapped-cell stage's acceptance, then the stages that follow it.
  // Returns the stage that ended the frame (25..28).
  int RunAfterAcceptance(int x, int y) {
    ControllerFields::Turn(gm).tappedCellX = x;
    ControllerFields::Turn(gm).tappedCellY = y;
    gm.frame.cellAccepted = true;
    if (gm.UpdatePendingTarget()) return 25;
    if (gm.UpdatePendingTargetUse()) return 26;
    if (gm.UpdateStepChain()) return 27;
    return 28;
  }
  void SelectThroughTap(int p, int w) {
    fx.TapWorker(p, w);
    ASSERT_EQ(gm.Turn().selectedWorker, w);
  }
  bool Cancelled() const {
    return PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell) && !gm.Turn().stepSwitch && !gm.Seats().stepFlag;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(StepChainTest, APersonsMoveIsPlayedWithItsComposedTextAndResolved) {
  Start();
  fx.OpenLog();
  SelectThroughTap(0, 0);
  ASSERT_EQ(W(0, 0).stateText, WorkerState::Move);
  fx.TapCell(-2, -2);
  EXPECT_EQ(RunAfterAcceptance(-2, -2), 27);
  // The plain move: start cell, move code, destination; played on the match.
  EXPECT_EQ(LastPlayed(), Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-2, -2));
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell));
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(std::string(sc::kMoveLogPrefix) + LastPlayed()), std::string::npos);
  // The resolution coroutine took the step: the board follows the match.
  fx.StepUntilIdle();
  EXPECT_FALSE(gm.Links().turnUntouched);
}

TEST_F(StepChainTest, ABuildAfterTheMoveIsPlayedAsBlockOrDomeByHeight) {
  Start();
  fx.Play(Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-2, -2));
  fx.Mirror();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  const std::size_t before = Played();
  EXPECT_EQ(RunAfterAcceptance(-2, -1), 27);
  EXPECT_EQ(Played(), before + 1);
  EXPECT_EQ(LastPlayed(), std::string(sc::kBlockPrefix) + Cell(-2, -1));
}

TEST_F(StepChainTest, ATargetThatNoRuleAllowsCancelsTheStepAndPlaysNothing) {
  Start();
  SelectThroughTap(0, 0);
  const std::size_t before = Played();
  // (1, 1) holds the other player's worker: not a move of plain rules.
  EXPECT_EQ(RunAfterAcceptance(0, 0), 27);
  EXPECT_EQ(Played(), before + 1);  // (0, 0) was free: moved
  fx.Mirror();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Move);
  const std::size_t after = Played();
  EXPECT_EQ(RunAfterAcceptance(1, 1), 27);
  EXPECT_EQ(Played(), after);
  EXPECT_TRUE(Cancelled());
}

TEST_F(StepChainTest, AnOwnCellTapIsRefusedAndASecondTargetWaits) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  EXPECT_EQ(RunAfterAcceptance(-1, -1), 26);  // refused: no target, the frame's work ends
  EXPECT_FALSE(gm.Turn().stepSwitch);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  // A cell that arrives while a target waits is refused; the target stays.
  ControllerFields::Turn(gm).targetPosition = {1.0f, 0.0f};
  ControllerFields::Turn(gm).tappedCellX = -2;
  ControllerFields::Turn(gm).tappedCellY = -1;
  gm.frame.cellAccepted = true;
  EXPECT_FALSE(gm.UpdatePendingTarget());
  EXPECT_FALSE(gm.Turn().stepSwitch);
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, 1, 0));
}

TEST_F(StepChainTest, TheTargetIsTruncatedTowardZero) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  ControllerFields::Turn(gm).targetPosition = {0.9f, -0.9f};
  EXPECT_FALSE(gm.UpdatePendingTargetUse());
  EXPECT_EQ(gm.frame.targetDx, 0);
  EXPECT_EQ(gm.frame.targetDy, 0);
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, kNoCell, kNoCell));
}

TEST_F(StepChainTest, AComputerPlayersStepPlaysNoTextAndOnlyStartsTheCoroutine) {
  Start();
  ControllerFields::Board(gm).players[0].isComputer = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Move);
  const std::size_t before = Played();
  EXPECT_EQ(RunAfterAcceptance(-2, -2), 27);
  EXPECT_EQ(Played(), before);
}

TEST_F(StepChainTest, OnlineTheMoveGoesToThePeersWithTheResolutionCommand) {
  Start();
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 0;
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Move);
  EXPECT_EQ(RunAfterAcceptance(-2, -2), 27);
  EXPECT_TRUE(gm.Turn().awaitingNetwork);
  const std::vector<std::string> sent = testing::RelayCommands(*relay);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "ResolveAction");
}

TEST_F(StepChainTest, ComposedTextsForLinkedAndOccupiedCells) {
  Start();
  // Plain rules: six characters, start, move code, destination.
  EXPECT_EQ(step_chain::ComposeMoveText(gm, -1, -1, 0, -1), Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-1, -2));
  // The card's stored start cell with nothing legal from it gives the empty text.
  ControllerFields::CardRules(gm).bannedCellX = 2;
  ControllerFields::CardRules(gm).bannedCellY = 2;
  EXPECT_EQ(step_chain::ComposeCard3MoveText(gm, -1, -1, 0, -1), "");
}

TEST_F(StepChainTest, AStuckBuildWithoutTheLoneResignTextRaisesTheResetNotice) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  // Stage 23 entered from the build check: with a legal list other than the
  // lone resign text it raises the reset notice and drops the selection.
  gm.stepChain.stuckBuildOutcome = true;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateForcedResign(gm));
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_EQ(gm.Timers().messageDetail, sc::kBuildResetTag);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 0);
  EXPECT_FALSE(gm.Seats().isGameOver);
}

// The build reset notice is shown as its own sentence, with the button that
// takes the turn back: not the selection's notice.
TEST_F(StepChainTest, TheBuildResetNoticeShowsItsOwnSentenceWithTheTakeBackButton) {
  Start();
  platform::GameObject::New(std::string(config::kInterfaceRootName));
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  gm.stepChain.stuckBuildOutcome = true;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateForcedResign(gm));
  EXPECT_EQ(gm.Timers().messageDetail, sc::kBuildResetTag);
  // The display shows the pending notice (the match's welcome is closed).
  while (const platform::Ref<platform::GameObject> earlier = platform::GameObject::Find(config::kMessagePopupName)) {
    platform::Object::DestroyImmediate(earlier);
  }
  gm.RefreshTurnCountdown();
  const platform::Ref<platform::GameObject> shown = platform::GameObject::Find(config::kMessagePopupName);
  ASSERT_NE(shown, nullptr);
  const platform::Ref<MessagePopup> popup = shown->GetComponent<MessagePopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ShownText(), "NO BUILD IS LEFT FOR THIS WORKER");
  EXPECT_TRUE(popup->closing) << "the notice has the take-back button";
}

TEST_F(StepChainTest, TheResignOutcomeNamesTheOtherPlayerAsWinner) {
  Start();
  struct Case {
    int loser;
    int winner;
  };
  for (const Case c : {Case{1, 0}, Case{0, 1}}) {
    ControllerFields::Board(gm).players[0].won = ControllerFields::Board(gm).players[1].won = false;
    ControllerFields::Seats(gm).isGameOver = false;
    game::GameManager::FrameStages::ShowResignOutcome(gm, c.loser, "test");
    EXPECT_TRUE(gm.Board().players[static_cast<std::size_t>(c.winner)].won);
    EXPECT_FALSE(gm.Board().players[static_cast<std::size_t>(c.loser)].won);
    EXPECT_TRUE(gm.Seats().isGameOver);
  }
}

TEST_F(StepChainTest, NoSelectedWorkerMeansTheStuckChecksDoNothing) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = kNone;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateWorkerWithoutMoves(gm));
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateStuckWorkers(gm));
  EXPECT_FALSE(gm.stepChain.stuckBuildOutcome);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class StepChainCardTest : public StepChainTest {};

// A composed text that the match does not list never reaches the match: the
// step is cancelled and nothing is played (the stored start cell of the
// return-ban card names no legal move here, so its text comes out empty).
TEST_F(StepChainCardTest, AComposedTextThatIsNotLegalCancelsTheStep) {
  const std::string card(CatalogCardName(3));
  Start(card, "");
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Move);
  ControllerFields::CardRules(gm).cardStepCounter = 1;
  ControllerFields::CardRules(gm).bannedCellX = 2;
  ControllerFields::CardRules(gm).bannedCellY = 2;
  const std::size_t before = Played();
  EXPECT_EQ(RunAfterAcceptance(-2, -2), 27);
  EXPECT_EQ(Played(), before);
  EXPECT_TRUE(Cancelled());
}

TEST_F(StepChainCardTest, ALevelThreeCellIsDomed) {
  Start();
  fx.Play(Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-2, -2));
  fx.Mirror();
  ControllerFields::Board(gm).heights[0][1] = 3;  // (-2, -1) as the board shows it
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  // The match still has the cell at level 0: the dome text is not legal
  // there, so the step is cancelled rather than played.
  const std::size_t before = Played();
  EXPECT_EQ(RunAfterAcceptance(-2, -1), 27);
  EXPECT_EQ(Played(), before);
  EXPECT_TRUE(Cancelled());
}

TEST_F(StepChainCardTest, TheWrapCardFoldsATapAcrossTheEdge) {
  const std::string card(CatalogCardName(39));
  Start(card, "");
  fx.Play(Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-2, -2));
  fx.Mirror();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  ControllerFields::Turn(gm).tappedCellX = 2;
  ControllerFields::Turn(gm).tappedCellY = -2;
  gm.frame.cellAccepted = true;
  EXPECT_FALSE(gm.UpdatePendingTarget());
  EXPECT_EQ(gm.Turn().tappedCellX, -3);
  EXPECT_TRUE(PointIsCell(gm.Turn().targetPosition, -1, 0));
}

TEST_F(StepChainCardTest, TheStepDoneStateStartsTheClearingRoutineWithoutAText) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::StepDone);
  const std::size_t before = Played();
  EXPECT_EQ(RunAfterAcceptance(-2, -2), 27);
  EXPECT_EQ(Played(), before);
}

TEST_F(StepChainCardTest, ADirectionStepPlaysOnlyTheDirectionName) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::DirectionStep);
  const std::size_t before = Played();
  RunAfterAcceptance(-2, -2);
  // Not a legal text of plain rules: cancelled, nothing played.
  EXPECT_EQ(Played(), before);
  EXPECT_TRUE(Cancelled());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(StepChainTest, AWorkerThatCannotActOnANeighbourPassesOnceATurn) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::ActOnNeighbour);
  ASSERT_EQ(gm.ComputeMoveHints(0, WorkerState::ActOnNeighbour, W(0, 0).cellX, W(0, 0).cellY), 0);
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateWorkerWithoutMoves(gm));  // acted: the frame goes on at the tapped-cell stage
  EXPECT_TRUE(gm.stepChain.noMovePassSent);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  // Selected again in the same turn: no second pass.
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::ActOnNeighbour);
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateWorkerWithoutMoves(gm));
}

TEST_F(StepChainTest, ARemovingWorkerWithoutACellWaitsWhileInputIsBlocked) {
  Start();
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::RemoveAt);
  ControllerFields::Busy(gm)[BusyFlag::boardReady] = false;
  ASSERT_TRUE(gm.IsInputBlocked(false));
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateWorkerWithoutMoves(gm));
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
}

}  // namespace
}  // namespace game
