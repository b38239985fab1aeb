#include <gtest/gtest.h>

#include "classlib/log.h"

#include <string>
#include <vector>

#include "game/controller/controller_fields.h"
#include "game/controller/match_steps.h"
#include "game/names/board_config.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/actions/worker_states.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/started_effects.h"
#include "game/testing/presentation_stand_ins.h"
#include "match/agents.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// How often the end-of-match statistics ran: each run logs its winner line.
int StatisticsRuns(const classlib::LogCapture& log) {
  int runs = 0;
  for (const auto& line : log.Lines()) {
    if (line.text.find("Statistics, winner: ") != std::string::npos) ++runs;
  }
  return runs;
}

void ResetCalls() {
  testing::PresentationCalls::Reset();
  StartedEffectRoutines().clear();
  testing::ControllerFixture::HideHints();
}

class StepContinuationTest : public ::testing::Test {
 protected:
  classlib::LogCapture log_;
  void SetUp() override { ResetCalls(); }
  void TearDown() override { ResetCalls(); }

  void Start(const std::string& card0, const std::vector<std::string>& placements) {
    fx.StartMatch(card0, "");
    ControllerFields::Seats(gm).isOnline = false;
    fx.AddHintPanel({std::string(config::kFinishHint), std::string(config::kExtraHintA),
                     std::string(config::kExtraHintB), std::string(config::kPowerHint),
                     std::string(config::kCardHint), std::string(config::kToggleHint)});
    fx.PlaceAll(placements);
    ResetCalls();
  }
  static int X(const std::string& cell) { return cell[0] - 'a' - 2; }
  static int Y(const std::string& cell) { return cell[1] - '1' - 2; }
  Worker& W(int player, int worker) { return *gm.Board().players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)]; }

  // One step of a move being entered: the presented worker moves (the match
  // gets the move only when it is committed) and the step ends in the outcome.
  void Step(int worker, const std::string& from, const std::string& to) {
    Worker& w = W(0, worker);
    w.cellX = X(to);
    w.cellY = Y(to);
    if (gm.CardRules().actionText.empty()) ControllerFields::CardRules(gm).actionText = from;
    ControllerFields::CardRules(gm).actionText += "->" + to;
    game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, worker, 0, 0, 0, 0, X(from), Y(from));
  }
  static int Hint(std::string_view name, bool shown) { return testing::PresentationCalls::Get().HintCount(name, shown); }
  static int ShownCount(std::string_view name) { return Hint(name, true); }
  static int HiddenCount(std::string_view name) { return Hint(name, false); }
  // Commits run: each starts the commit's clean-up of the board, whose
  // tagged-object sweep G no step starts otherwise.
  static int CommitCount() {
    int n = 0;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == "DestroyTaggedG" ? 1 : 0;
    return n;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

// --- the finish probe on a copy of the match ---

TEST_F(StepContinuationTest, FinishProbeAsksACopyOfTheMatchForACompletingStep) {
  Start("Drizzle", {"a1", "c3", "e5", "e1"});
  const std::size_t history = fx.match().GetHistoryCopy().size();
  EXPECT_TRUE(game::GameManager::MatchSteps::FinishProbe(gm, "a1", "a2"));
  EXPECT_TRUE(game::GameManager::MatchSteps::FinishProbe(gm, "a1->a2", "a3"));
  EXPECT_FALSE(game::GameManager::MatchSteps::FinishProbe(gm, "a1", "c3"));  // no edge walk ends there
  EXPECT_FALSE(game::GameManager::MatchSteps::FinishProbe(gm, "a1", ""));
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), history);  // the match itself is untouched
}

// --- the edge-walking card ---

TEST_F(StepContinuationTest, EdgeWalkOntoAnInnerCellCommitsAtOnce) {
  Start("Drizzle", {"a1", "c3", "e5", "e1"});
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "a1", "b2");
  EXPECT_EQ(CommitCount(), 1);  // no further step: committed on this device
  EXPECT_EQ(gm.CardRules().cardStepCounter, 1);
  // The walk is the legal text that begins and ends as the steps did.
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), "a1->b2");
  EXPECT_TRUE(gm.CardRules().actionText.empty());
}

TEST_F(StepContinuationTest, EdgeWalkOntoAnEdgeCellOffersTheFinishHint) {
  Start("Drizzle", {"a1", "c3", "e5", "e1"});
  fx.AddHud();
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "a1", "a2");
  EXPECT_EQ(CommitCount(), 0);
  EXPECT_EQ(ShownCount(config::kFinishHint), 1);
  EXPECT_EQ(testing::ControllerFixture::TurnIndicatorRefreshes(), 1);
}

TEST_F(StepContinuationTest, EdgeWalkCountsItsFurtherStepsOnTheControllersMoveHints) {
  // The walk entered so far (a1->a2) can end here or go on: the controller's
  // move hints count both, so the step is not committed.
  Start("Drizzle", {"a1", "b1", "a3", "e5"});
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "a1", "a2");
  EXPECT_GT(gm.ComputeMoveHints(0, worker_states::kWorkerStateMove, X("a2"), Y("a2")), 0);
  EXPECT_EQ(CommitCount(), 0);
  EXPECT_EQ(ShownCount(config::kFinishHint), 1);
}

TEST_F(StepContinuationTest, EdgeWalkBackOnItsStartCellIsClearedPastTheLimit) {
  Start("Drizzle", {"a1", "c3", "e5", "e1"});
  ControllerFields::Turn(gm).selectedWorker = 0;
  for (std::size_t length : {config::kPerimeterLoopLimit, config::kPerimeterLoopLimit + 1}) {
    ResetCalls();
    // A text of `length` characters that starts and ends on a1.
    std::string text = "a1";
    while (text.size() + 4 < length) text += "->a2";
    text += std::string(length - text.size() - 2, '-') + "a1";
    ASSERT_EQ(text.size(), length);
    ControllerFields::CardRules(gm).actionText = text;
    W(0, 0).cellX = X("a1");
    W(0, 0).cellY = Y("a1");
    game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 0, 0, 0, X("a2"), Y("a2"));
    if (length > config::kPerimeterLoopLimit) {
      EXPECT_EQ(CommitCount(), 0) << length;
      EXPECT_TRUE(gm.CardRules().actionText.empty());
    } else {
      EXPECT_EQ(CommitCount(), 1) << length;
    }
  }
}

TEST_F(StepContinuationTest, ComputerEdgeWalkerGoesOn) {
  Start("Drizzle", {"a1", "c3", "e5", "e1"});
  ControllerFields::Board(gm).players[0].isComputer = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "a1", "b2");
  EXPECT_EQ(CommitCount(), 0);
  EXPECT_EQ(W(0, 0).stateTag, config::kActiveTag);
}

// --- two steps, never back to the start ---

TEST_F(StepContinuationTest, ReturnBanFirstStepOffersTheFinishAndTheSecondEndsTheStep) {
  Start("Monsoon", {"b2", "a5", "e5", "e1"});
  ControllerFields::Turn(gm).selectedWorker = 0;
  // The first step b2->b3: the second is counted from it.
  Step(0, "b2", "b3");
  EXPECT_EQ(gm.CardRules().bannedCellX, X("b2"));
  EXPECT_EQ(gm.CardRules().bannedCellY, Y("b2"));
  EXPECT_EQ(gm.SecondKind().levelAtTurnStart, 0);
  EXPECT_EQ(ShownCount(config::kFinishHint), 1);  // b2->b3 is a complete move
  EXPECT_EQ(CommitCount(), 0);
  ResetCalls();
  Step(0, "b3", "c4");
  EXPECT_EQ(gm.CardRules().cardStepCounter, 2);
  EXPECT_EQ(CommitCount(), 0);
  EXPECT_EQ(W(0, 0).stateTag, WorkerState::Build);  // the step ends: the worker builds next
}

TEST_F(StepContinuationTest, ReturnBanFirstStepWithoutFurtherStepCommits) {
  Start("Monsoon", {"b2", "a5", "e5", "e1"});
  ControllerFields::Turn(gm).selectedWorker = 0;
  fx.OpenLog();
  // From the corner every cell but the start is one step from b2 already.
  Step(0, "b2", "a1");
  EXPECT_EQ(CommitCount(), 1);
  // The one-step move is played from the turn's first cell.
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), "b2->a1");
  ASSERT_FALSE(fx.LogLines().empty());
  EXPECT_EQ(fx.LogLines().front(), std::string(config::kCommitLogReturnBan));
}

// --- hand-over to the other worker ---

TEST_F(StepContinuationTest, SecondWorkerTakesOverAfterThePassChoiceThenTheTurnAdvances) {
  Start("Thunder", {"b2", "c4", "e5", "e1"});
  ControllerFields::Busy(gm)[BusyFlag::moveDecisionOpen] = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "b2", "b3");
  EXPECT_EQ(W(0, 0).stateTag, config::kDoneTag);
  EXPECT_FALSE(W(0, 0).isActing);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(W(0, 1).stateTag, config::kActiveTag);
  EXPECT_TRUE(W(0, 1).isSelected);
  EXPECT_EQ(gm.Turn().turnCounter, 0);
  Step(1, "c4", "d4");
  // The turn advanced once, to the other player; the selection was given
  // up before it.
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);
  EXPECT_EQ(gm.Turn().previousWorker, kNone);
}

TEST_F(StepContinuationTest, WorkerSequenceStagesHandTheActionOverWithTheirTags) {
  Start("Vise", {"b2", "c4", "e5", "e1"});
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "b2", "b3");
  EXPECT_TRUE(gm.CardRules().workerSequenceHandedOverOnce);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(W(0, 1).stateTag, config::kActiveTag);
  EXPECT_FALSE(W(0, 0).isActing);
  Step(1, "c4", "d4");
  EXPECT_TRUE(gm.CardRules().workerSequenceHandedOverTwice);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  EXPECT_EQ(W(0, 0).stateTag, config::kReadyTag);
  EXPECT_TRUE(W(0, 1).isActing);  // stage B leaves the finished worker acting
  EXPECT_FALSE(gm.Timers().messagePending);  // moves are left: no resignation
  EXPECT_FALSE(gm.Seats().isGameOver);
}

// Player 1's workers on a1 and b1 boxed in by towers of two: it can only
// resign.
const std::vector<std::string> kBoxPlacements = {"a1", "b1", "b3", "d2"};
const std::vector<std::string> kBoxTurns = {"b1->c1", "blok:b2", "b3->a3", "blok:a2", "c1->b1", "blok:c1",
                                            "a3->b3", "blok:b2", "b1->c1", "blok:c2", "b3->a3", "blok:a2",
                                            "c1->b1", "blok:c1", "d2->d3", "blok:c2"};

TEST_F(StepContinuationTest, WorkerSequenceStageBResignsForAPlayerThatCannotMove) {
  Start("", kBoxPlacements);
  for (const std::string& t : kBoxTurns) fx.Play(t);
  ASSERT_EQ(fx.LegalTexts(), std::vector<std::string>{std::string(config::kResignText)});
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::WorkerSequenceCard.name());
  auto label = platform::GameObject::New("PlayerInfo")->AddComponent<platform::Text>();
  ControllerFields::Presentation(gm).playerInfoLabel = label;
  ResetCalls();
  // Stage A only tells the player, with a button.
  ControllerFields::Turn(gm).selectedWorker = 1;
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 1, 0, 0, 0, 0, X("c1"), Y("c1"));
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_TRUE(gm.Timers().messageSwitch);
  EXPECT_FALSE(gm.Seats().isGameOver);
  EXPECT_EQ(fx.LegalTexts().size(), 1u);
  ControllerFields::Timers(gm).messagePending = false;
  // Stage B plays the resignation: the other player wins.
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 0, 0, 0, X("a1"), Y("a1"));
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_FALSE(gm.Timers().messageSwitch);
  EXPECT_EQ(gm.Timers().messageText, "Player 1 to move");  // names the resigning player
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(gm.Board().players[1].won);
  EXPECT_FALSE(gm.Board().players[0].won);
  EXPECT_EQ(label->text(), "Player 2 wins!");  // the winner, index + 1
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), config::kResignText);
  // The resigning player's workers are off the board, the winner's stay.
  for (const auto& w : gm.Board().players[0].workers) EXPECT_EQ(w->cellX, kNoCell);
  for (const auto& w : gm.Board().players[1].workers) EXPECT_NE(w->cellX, kNoCell);
  EXPECT_EQ(StatisticsRuns(log_), 0);  // offline
}

TEST_F(StepContinuationTest, NoResignMessageCardSilencesTheMessageButNotTheResignation) {
  Start("", kBoxPlacements);
  for (const std::string& t : kBoxTurns) fx.Play(t);
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::WorkerSequenceCard.name());
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::NoResignMessageCard.name());
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::CardRules(gm).workerSequenceHandedOverOnce = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  game::GameManager::MatchSteps::HandleTurnOutcome(gm, 0, 0, 0, 0, 0, 0, X("a1"), Y("a1"));
  EXPECT_FALSE(gm.Timers().messagePending);
  EXPECT_TRUE(gm.Board().players[1].won);
  EXPECT_EQ(StatisticsRuns(log_), 1);  // online
}

// --- hints ---

TEST_F(StepContinuationTest, CounterHintIsShownOnlyWhileTheMatchGoesOn) {
  Start("Scythe", {"b2", "a5", "e5", "e1"});
  ControllerFields::CardRules(gm).cardCounter[0] = 1;
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "b2", "b3");
  EXPECT_EQ(ShownCount(config::kPowerHint), 1);
  ResetCalls();
  ControllerFields::Seats(gm).isGameOver = true;
  Step(0, "b3", "b2");
  EXPECT_EQ(ShownCount(config::kPowerHint), 0);
}

TEST_F(StepContinuationTest, BonusIsClearedAtTheStepEnd) {
  Start("Mirror", {"b2", "a5", "e5", "e1"});
  ControllerFields::CardRules(gm).bonusPending[0] = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  Step(0, "b2", "b3");
  EXPECT_FALSE(gm.CardRules().bonusPending[0]);
}

// --- pass steps ---

// Online the local press only goes to the relay (the two-device roads show
// it running on both); with no relay to send it, the player is told and
// nothing is left waiting for an echo.
TEST_F(StepContinuationTest, PassStepOnlineWithoutARelayRunsNothingAndTellsThePlayer) {
  Start("", {"b2", "a5", "e5", "e1"});
  ControllerFields::Seats(gm).isOnline = true;
  gm.OpenMoveDecision(false);
  gm.OpenBuildDecision(false);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(gm.Timers().messageText, config::kNoRelayMessage);
  EXPECT_EQ(testing::StartedEffects("SlideInPlayerCardPanel"), 0);
  EXPECT_FALSE(gm.Busy()[BusyFlag::moveDecisionOpen]);
  EXPECT_FALSE(gm.Busy()[BusyFlag::buildDecisionOpen]);
  // The echo runs the action.
  gm.OpenMoveDecision(true);
  EXPECT_TRUE(gm.Busy()[BusyFlag::moveDecisionOpen]);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
}

TEST_F(StepContinuationTest, PassStepWithWorkersShowsThePanelAndPlaysNothing) {
  Start("", {"b2", "a5", "e5", "e1"});
  const std::size_t history = fx.match().GetHistoryCopy().size();
  ControllerFields::Turn(gm).awaitingNetwork = true;
  gm.OpenMoveDecision(true);
  EXPECT_TRUE(gm.Busy()[BusyFlag::moveDecisionOpen]);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
  EXPECT_EQ(testing::StartedEffects("SetPlayerCardPanelText", config::kMoveDecisionText, 0), 1);
  EXPECT_EQ(testing::StartedEffects("SlideInPlayerCardPanel", {}, 0), 1);  // player 1's panel slides in
  EXPECT_EQ(gm.Turn().turnCounter, 0);
  gm.OpenBuildDecision(true);
  EXPECT_TRUE(gm.Busy()[BusyFlag::buildDecisionOpen]);
  EXPECT_EQ(W(0, 0).stateTag, config::kReadyTag);
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), history);
}

TEST_F(StepContinuationTest, PassStepWithoutWorkersPassesTheTurn) {
  Start("", {"b2", "a5", "e5", "e1"});
  ControllerFields::Board(gm).players[0].workers.clear();
  ControllerFields::Turn(gm).targetPosition = {1.0f, 1.0f};
  gm.OpenMoveDecision(true);
  EXPECT_EQ(gm.Turn().turnCounter, 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 1);  // the turn passed to the other player
  EXPECT_EQ(gm.Turn().targetPosition.x, static_cast<float>(kNoCell));
  EXPECT_FALSE(gm.Busy()[BusyFlag::moveDecisionOpen]);
}

TEST_F(StepContinuationTest, PassStepGChoosesItsTextFromTheBuildsOnOffer) {
  Start("", {"b2", "a5", "e5", "e1"});
  gm.OpenBuildDecision(true);  // moves only: no build text
  EXPECT_EQ(testing::StartedEffects("SetPlayerCardPanelText", config::kBuildDecisionTexts[0]), 1);
  fx.Play("b2->b3");
  ResetCalls();
  gm.OpenBuildDecision(true);  // blocks but no dome
  EXPECT_EQ(testing::StartedEffects("SetPlayerCardPanelText", config::kBuildDecisionTexts[0]), 1);
  // A level-3 neighbour offers the dome too.
  fx.Play("blok:c3");
  for (const char* t : {"e5->e4", "blok:d5", "b3->b2", "blok:c3", "e4->e5", "blok:d4", "b2->b3", "blok:c3",
                        "e5->e4", "blok:d3", "b3->b2"}) {
    fx.Play(t);
  }
  ResetCalls();
  gm.OpenBuildDecision(true);
  EXPECT_EQ(testing::StartedEffects("SetPlayerCardPanelText", config::kBuildDecisionTexts[1]), 1);
}

// --- extra workers ---

TEST_F(StepContinuationTest, ExtraWorkerTestsCountWorkersOnlyForTheOwnCard) {
  Start("", {"b2", "a5", "e5", "e1"});
  const std::string termite(cards::ExtraWorkerCard.name());
  EXPECT_FALSE(game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm));
  ControllerFields::Board(gm).players[1].cardName = termite;
  EXPECT_TRUE(game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm));
  ControllerFields::Board(gm).players[1].workers.resize(4);
  EXPECT_FALSE(game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm));
  game::GameManager::MatchSteps::CollectExtraWorkerPlayers(gm);
  EXPECT_TRUE(gm.CardRules().extraWorkerPlayers.empty());
  // Through a card swap the four-worker limit does not apply to the list.
  ControllerFields::Board(gm).players[1].cardName.clear();
  ControllerFields::Board(gm).players[1].secondCardName = termite;
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::HandOverCard.name());
  ControllerFields::CardRules(gm).cardSwapActive = true;
  EXPECT_FALSE(game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm));
  ControllerFields::Board(gm).players[0].secondCardName = termite;  // player 1 qualifies too, and goes first
  ControllerFields::Turn(gm).currentPlayer = 1;
  game::GameManager::MatchSteps::CollectExtraWorkerPlayers(gm);
  game::GameManager::MatchSteps::CollectExtraWorkerPlayers(gm);
  EXPECT_EQ(gm.CardRules().extraWorkerPlayers, (std::vector<int>{1, 0, 1, 0}));
  ControllerFields::CardRules(gm).cardSwapActive = false;
  EXPECT_FALSE(game::GameManager::MatchSteps::CanAnyPlayerAddWorker(gm));
}

// --- move-text matching ---

TEST_F(StepContinuationTest, FindMatchingMoveTextTriesThePlainFormsFirst) {
  fx.StartMatch("", "");
  fx.match().NewGame(&match::AgentKind::Kind0(), &match::AiLevel::Level(0), -1, 0, std::string("Kiln"),
                     std::nullopt, -1.0, -1.0);
  fx.PlaceAll({"b2", "a5", "c3", "e1"});
  EXPECT_EQ(gm.FindMatchingMoveText("b2->b3", "c3=>b2"), "b2->b3&c3=>b2");
  EXPECT_EQ(gm.FindMatchingMoveText("b3->b2", "c3=>b2"), "b2->b3&c3=>b2");  // first half swapped
  EXPECT_EQ(gm.FindMatchingMoveText("b2->b3", "a5=>b2"), "");
  EXPECT_EQ(gm.FindMatchingMoveText("", ""), "");
}

}  // namespace
}  // namespace game
