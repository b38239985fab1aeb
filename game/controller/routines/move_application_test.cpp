// The move application steps played frame by frame on the scene's board,
// against the rules match where a step plays its text.
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/testing/move_steps_fixture.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/routines/routine_steps.h"
#include "game/records/card_names.h"
#include "platform/core/engine.h"
#include "platform/services/social.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Ref;

class MoveApplicationTest : public testing::MoveStepsTest {
 protected:
  static std::string Card(cards::CardId c) { return std::string(c.name()); }
  std::vector<std::string> History() { return fx.match().GetHistoryCopy(); }
};

TEST_F(MoveApplicationTest, TheChosenMoveMovesTheOtherWorkerByTheWholeStepAndPlaysItsText) {
  // The chosen-move card's holder moves player 1's worker on d3.
  Begin(Card(moves::kChosenMoveCard), "", {"c3", "a1", "d3", "e5"});
  GameManager& g = gm();
  ControllerFields::Turn(g).selectedWorker = 0;
  fx.OpenLog();
  // 0.9 and 1.9 are cut toward zero: (0, 1).
  ASSERT_TRUE(Run(g.ApplyChosenMoveRoutine(1, 0, 0.9f, 1.9f), BusyFlag::applyChosenMoveBusy));
  ASSERT_EQ(History().size(), 5u);
  EXPECT_EQ(History().back(), Cell(1, 0) + std::string(moves::kChosenMoveJoin) + Cell(1, 1));
  EXPECT_EQ(W(1, 0).cellX, 1);
  EXPECT_EQ(W(1, 0).cellY, 1);
  EXPECT_EQ(W(1, 0).stateText, moves::kMovedLabel);
  EXPECT_TRUE(g.moveSteps.chosenMoveDone);
  EXPECT_EQ(Effects("SlideWorkerWobbleB"), 1);
  EXPECT_EQ(Effects("SpawnDirectionArrowD"), 1);
  EXPECT_EQ(Sounds(moves::kChosenMoveSound), 1);
  const platform::Vector3 at = W(1, 0).transform()->position();
  EXPECT_NEAR(at.x, g.Geometry().cellSize, 1e-3f);
  EXPECT_NEAR(at.z, g.Geometry().cellSize, 1e-3f);
  // The mover's own workers may all be picked now; the turn goes on.
  const int turns = g.Turn().turnCounter;
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(W(0, k).stateText, moves::kOpenLabel) << k;
    EXPECT_TRUE(W(0, k).canAct);
  }
  EXPECT_EQ(g.Turn().selectedWorker, 1);
  EXPECT_EQ(g.Turn().turnCounter, turns);
  // The step's line, then the card's step in words.
  const std::vector<std::string> lines = fx.LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].rfind(std::string(moves::kChosenMoveLogPrefix) + History().back(), 0), 0u);
  EXPECT_EQ(lines.back(), "Player 1 moved the opposing worker from " + History().back().substr(0, 2) + " to " +
                              History().back().substr(4, 2));
}

TEST_F(MoveApplicationTest, AChosenMoveTheMatchRefusesMovesNothingAndClosesTheStep) {
  Begin(Card(moves::kChosenMoveCard), "", {"c3", "a1", "d3", "e5"});
  GameManager& g = gm();
  ControllerFields::Turn(g).awaitingNetwork = true;
  // Onto the mover's own worker: not offered.
  ASSERT_TRUE(Run(g.ApplyChosenMoveRoutine(1, 0, -1.0f, 0.0f), BusyFlag::applyChosenMoveBusy));
  EXPECT_EQ(History().size(), 4u);
  EXPECT_EQ(W(1, 0).cellX, 1);
  EXPECT_FALSE(g.Turn().awaitingNetwork);
  EXPECT_FALSE(g.IsInputBlocked(false));
  // A computer's text was played with its choice: nothing is played here.
  ControllerFields::Board(g).players[0].isComputer = true;
  ASSERT_TRUE(Run(g.ApplyChosenMoveRoutine(1, 0, 0.0f, 1.0f), BusyFlag::applyChosenMoveBusy));
  EXPECT_EQ(History().size(), 4u);
  EXPECT_EQ(W(1, 0).cellY, 1);
}

TEST_F(MoveApplicationTest, TheDoubleDropIsAwardedOnceOnTheSecondDropOfTwoLevels) {
  Begin(Card(moves::kDoubleDropCard), "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  SignIn();
  struct Drop {
    int from, to;
  };
  // One level and three levels do not count; two levels twice do.
  for (const Drop d : {Drop{1, 0}, Drop{3, 0}, Drop{2, 0}}) {
    ControllerFields::Board(g).heights[2][2] = d.from;
    W(0, 0).cellX = 0;
    W(0, 0).cellY = 0;
    ASSERT_TRUE(Run(game::GameManager::RoutineSteps::WorkerMoveRoutine(g, 0, 0, 1.0f, 0.0f), BusyFlag::workerMoveBusy));
  }
  EXPECT_EQ(g.moveSteps.dropCount, 1);
  EXPECT_FALSE(g.moveSteps.awardedDoubleDrop[0]);
  W(0, 0).cellX = 0;
  ControllerFields::Board(g).heights[2][2] = 2;
  ASSERT_TRUE(Run(game::GameManager::RoutineSteps::WorkerMoveRoutine(g, 0, 0, 1.0f, 0.0f), BusyFlag::workerMoveBusy));
  EXPECT_TRUE(g.moveSteps.awardedDoubleDrop[0]);
  // Stored as done once the platform has taken the report.
  platform::Social::Update();
  EXPECT_DOUBLE_EQ(platform::Social::Progress(std::string(moves::kDoubleDropKey)), 100.0);
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(moves::kDoubleDropKey)), moves::kAchievementDone);
  // The piece jumped to (1, 0), and the mover's workers are past the move.
  EXPECT_EQ(Effects("MoveWorkerJump"), 4);
  EXPECT_EQ(W(0, 0).cellX, 1);
  EXPECT_EQ(W(0, 0).stateText, moves::kPostMoveLabel);
  EXPECT_EQ(W(0, 1).stateText, moves::kPostMoveLabel);
  EXPECT_TRUE(g.moveSteps.powerMoveMade[0]);
}

TEST_F(MoveApplicationTest, TheWorkerActionTakesTheSignsOfItsStepOrTheGivenCell) {
  Begin("", "", {"c3", "a1", "d3", "e5"});
  GameManager& g = gm();
  // (0.4, 0): one column further, the worker on d3 shakes and leaves.
  ASSERT_TRUE(Run(g.WorkerActionRoutine(0, 0, 0.4f, 0.0f, false), BusyFlag::workerActionBusy));
  ASSERT_EQ(g.Board().players[1].workers.size(), 1u);
  EXPECT_EQ(W(1, 0).cellX, 2);  // the one on e5 is left
  EXPECT_EQ(W(0, 0).stateText, moves::kPostActionLabel);
  EXPECT_TRUE(g.moveSteps.actionSettled);
  // Absolute: (0.4, 0) names cell (0, 0), the actor's own cell; the actor is
  // the one that goes.
  ASSERT_TRUE(Run(g.WorkerActionRoutine(0, 1, 0.4f, 0.0f, true), BusyFlag::workerActionBusy));
  EXPECT_EQ(g.Board().players[0].workers.size(), 1u);
}

TEST_F(MoveApplicationTest, TheStrikeCardsActionLeansOnTheTargetAndEndsTheTurn) {
  Begin(Card(moves::kStrikeWorkerCard), "", {"c3", "a1", "d3", "e5"});
  GameManager& g = gm();
  SignIn();
  ControllerFields::Board(g).heights[3][2] = 2;  // d3 on level 2, next to a tower on e3
  ControllerFields::Board(g).heights[4][2] = 3;
  ControllerFields::Turn(g).selectedWorker = 0;
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.WorkerActionRoutine(0, 0, 1.0f, 0.0f, false), BusyFlag::workerActionBusy));
  EXPECT_EQ(Effects("LeanAndStrikeTarget"), 1);
  EXPECT_EQ(Sounds(moves::kStrikeWorkerSound), 1);
  EXPECT_EQ(g.Board().players[1].workers.size(), 1u);
  // The turn has gone to player 1 (the turn advance relabels the pieces).
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_FALSE(W(0, 1).selected);
  EXPECT_EQ(g.Turn().currentPlayer, 1);
  EXPECT_TRUE(g.moveSteps.strikeMade[0]);
  EXPECT_TRUE(g.moveSteps.awardedStrikeNextToTower[0]);
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
}

TEST_F(MoveApplicationTest, TheShatterCardsActionBuildsOnTheTargetAndWaitsForTheBuild) {
  Begin(Card(moves::kShatterCard), "", {"c3", "a1", "d3", "e5"});
  GameManager& g = gm();
  ASSERT_TRUE(Run(g.WorkerActionRoutine(0, 0, 1.0f, 0.0f, false), BusyFlag::workerActionBusy));
  EXPECT_EQ(Effects("ShatterAndReplaceWorker"), 1);
  EXPECT_EQ(Sounds(moves::kShatterSound), 1);
  // The build on the shattered worker's cell is done: one level more there.
  EXPECT_FALSE(g.CardRules().buildStep.cardEffectRunning);
  EXPECT_EQ(g.Board().HeightAt(1, 0), 1);
  EXPECT_EQ(g.Board().players[1].workers.size(), 1u);
  EXPECT_EQ(W(0, 0).stateText, moves::kPostActionLabel);
}

TEST_F(MoveApplicationTest, AMoveListActsEntryByEntryAndEndsTheTurnOnce) {
  // Player 1 on b3 and d3 both sides of player 0's worker on c3.
  Begin(Card(moves::kStrikeWorkerCard), "", {"c3", "a1", "b3", "d3"});
  GameManager& g = gm();
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.ApplyMoveListRoutine(0, {0, 0}, {-1, 1}, {0, 0}), BusyFlag::applyMoveListBusy, 1800));
  EXPECT_TRUE(g.Board().players[1].workers.empty());
  EXPECT_EQ(Effects("LeanAndStrikeTarget"), 2);
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
  for (int k = 0; k < 2; ++k) EXPECT_FALSE(W(0, k).selected);
  EXPECT_EQ(g.Turn().currentPlayer, 1);
}

TEST_F(MoveApplicationTest, AnEmptyOrUnevenMoveListStillEndsTheTurn) {
  Begin("", "", {"c3", "a1", "b3", "d3"});
  GameManager& g = gm();
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.ApplyMoveListRoutine(0, {}, {}, {}), BusyFlag::applyMoveListBusy));
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
  EXPECT_FALSE(W(0, 0).selected);
  // Entries only as far as all lists reach; an entry with no card road ends at once.
  ControllerFields::Turn(g).currentPlayer = 0;
  ASSERT_TRUE(Run(g.ApplyMoveListRoutine(0, {0, 1}, {1}, {0, 0}), BusyFlag::applyMoveListBusy));
  EXPECT_EQ(g.Board().players[1].workers.size(), 1u);
}

TEST_F(MoveApplicationTest, ThePairActionsTwoPicksLinkTwoWorkersAndEndTheTurn) {
  Begin("", "", {"c3", "a1", "b3", "d3"});
  GameManager& g = gm();
  ControllerFields::Board(g).players[0].isComputer = true;  // its pick texts were played with its choices
  ControllerFields::Turn(g).selectedWorker = 0;
  W(0, 0).stateText = std::string(moves::kFirstPickLabel);
  const int turns = g.Turn().turnCounter;
  ASSERT_TRUE(Run(g.FinishActionRoutine(1, 0), BusyFlag::finishActionBusy));
  EXPECT_EQ(g.moveSteps.firstPick.x, 1);
  EXPECT_EQ(g.moveSteps.firstPick.y, 0);
  EXPECT_EQ(W(1, 0).stateText, moves::kSecondPickLabel);
  EXPECT_EQ(W(1, 1).stateText, moves::kSecondPickLabel);
  EXPECT_EQ(g.Turn().selectedWorker, 1);
  EXPECT_EQ(g.Turn().turnCounter, turns);
  // The second pick (the selected worker now carries the second-pick label).
  ControllerFields::Turn(g).selectedWorker = 0;
  W(0, 0).stateText = std::string(moves::kSecondPickLabel);
  ASSERT_TRUE(Run(g.FinishActionRoutine(1, 1), BusyFlag::finishActionBusy));
  EXPECT_EQ(g.moveSteps.secondPick.x, 1);
  EXPECT_EQ(g.moveSteps.secondPick.y, 1);
  EXPECT_EQ(Effects("AttachEffectToPairB"), 1);
  EXPECT_TRUE(g.moveSteps.swapMade[0]);
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_EQ(g.Turn().turnCounter, turns + 1);
  EXPECT_EQ(History().size(), 4u);
}

TEST_F(MoveApplicationTest, APickWithoutAPickLabelClosesWithoutEndingTheTurn) {
  Begin("", "", {"c3", "a1", "b3", "d3"});
  GameManager& g = gm();
  ControllerFields::Turn(g).selectedWorker = 0;
  const int turns = g.Turn().turnCounter;
  // For a human player the pick's text is played only when the match offers
  // it; this match offers no pick, so nothing is played.
  ASSERT_TRUE(Run(g.FinishActionRoutine(1, 0), BusyFlag::finishActionBusy));
  EXPECT_EQ(History().size(), 4u);
  EXPECT_EQ(g.Turn().turnCounter, turns);
  EXPECT_FALSE(g.IsInputBlocked(false));
}

TEST_F(MoveApplicationTest, StepsWithIndicesOutsideTheMatchChangeNothing) {
  Begin("", "", {"c3", "a1", "b3", "d3"});
  GameManager& g = gm();
  ASSERT_TRUE(Run(g.ApplyChosenMoveRoutine(3, 0, 1.0f, 0.0f), BusyFlag::applyChosenMoveBusy));
  ASSERT_TRUE(Run(game::GameManager::RoutineSteps::WorkerMoveRoutine(g, 0, 7, 1.0f, 0.0f), BusyFlag::workerMoveBusy));
  ASSERT_TRUE(Run(game::GameManager::RoutineSteps::WorkerMoveRoutine(g, 0, 0, 9.0f, 0.0f), BusyFlag::workerMoveBusy));
  ASSERT_TRUE(Run(g.WorkerActionRoutine(-1, 0, 1.0f, 0.0f, false), BusyFlag::workerActionBusy));
  ASSERT_TRUE(Run(g.FinishActionRoutine(0, 4), BusyFlag::finishActionBusy));
  // Player 1 is not on turn: its action is refused.
  ASSERT_TRUE(Run(g.WorkerActionRoutine(1, 0, 1.0f, 0.0f, false), BusyFlag::workerActionBusy));
  EXPECT_EQ(W(0, 0).cellX, 0);
  EXPECT_EQ(g.Board().players[1].workers.size(), 2u);
  EXPECT_FALSE(g.IsInputBlocked(false));
}

TEST_F(MoveApplicationTest, TheWaitRoutinesEndOnTime) {
  Begin("", "", {"c3", "a1", "b3", "d3"});
  GameManager& g = gm();
  bool done = false;
  auto watch = [&](platform::IEnumerator wait) -> platform::IEnumerator {
    co_yield std::move(wait);
    done = true;
  };
  g.StartCoroutine(watch(game::GameManager::RoutineSteps::WaitSecondsRoutine(g, 0.5f)));
  platform::Engine::RunFrames(20, 0.02f);
  EXPECT_FALSE(done);
  platform::Engine::RunFrames(8, 0.02f);
  EXPECT_TRUE(done);
  done = false;
  ControllerFields::CardRules(g).buildStep.cardEffectRunning = true;
  g.StartCoroutine(watch(game::GameManager::RoutineSteps::ShortWaitRoutine(g)));
  platform::Engine::RunFrames(10, 0.02f);
  EXPECT_FALSE(done);
  ControllerFields::CardRules(g).buildStep.cardEffectRunning = false;
  platform::Engine::RunFrames(8, 0.02f);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace game
