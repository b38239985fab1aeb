// The prompt line and the turn gate of the per-frame update, on a real match
// with the board's pieces.
#include <gtest/gtest.h>

#include <string>

#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/presentation_steps.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/model/presentation_state.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace F = config::frame;

// Each test gets its own match and calls the turn gate directly, not through Update, so no other
// stage of the frame runs between setting the fields and reading the line.
class TurnGateTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  platform::Ref<platform::Text> line;

  void SetUp() override {
    fx.BuildBoard();
    fx.StartMatch("", cards::CounterHintCard.name().data());
    line = platform::GameObject::New("PromptLine")->AddComponent<platform::Text>();
    // The controller's prompt label is the test's own text component, so whatever the gate writes
    // can be read back from line.
    ControllerFields::Presentation(fx.gm()).playerInfoLabel = line;
    ControllerFields::CardRules(fx.gm()).matchBegun = true;
    // With this flag off the gate holds the frame on the area token prompt, so it is on for every
    // test but the one about that prompt.
    ControllerFields::CardRules(fx.gm()).scriptFlag = true;
  }
  // The player's part of the expected text comes from the controller's own builder, so the tests
  // pin down only what the gate adds after it.
  std::string Prefix(int player) { return game::GameManager::PresentationSteps::BuildMoveLogText(fx.gm(), player, kNone); }
  // The placement as the placement stage leaves it: no turn has a player.
  void Place(const std::string& cell) {
    fx.Play(cell);
    // The last placement fails this test, so the current player then stays as the played step left
    // it.
    if (fx.gm().Turn().placedWorkers < fx.gm().Seats().totalWorkers) ControllerFields::Turn(fx.gm()).currentPlayer = kNone;
  }
  void PresentTurn() {
    fx.PlaceAll({"b2", "d4", "b4", "d2"});
    fx.ReadyForTaps();
    // Placement stays marked active although every worker stands: the tests that follow expect
    // turn prompts all the same, so the flag alone must not bring back the placement prompt.
    ControllerFields::Turn(fx.gm()).placementActive = true;
  }
};

TEST_F(TurnGateTest, DuringPlacementTheLineNamesThePlacerAndTheWorkerToPlace) {
  GameManager& g = fx.gm();
  ControllerFields::Turn(g).currentPlayer = kNone;
  ControllerFields::Turn(g).placementActive = true;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));  // the frame ends
  EXPECT_TRUE(g.boardInput.turnGateReached);
  // The number counts from one: with no worker placed it is 1, and after b2 it is 2. The placing
  // player is asked for again each time, as the placement may pass to the other.
  EXPECT_EQ(line->text(), Prefix(g.GetPlacementPlayerIndex()) + std::string(F::kPlacementPrompt) + "1");
  Place("b2");
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));
  EXPECT_EQ(line->text(), Prefix(g.GetPlacementPlayerIndex()) + std::string(F::kPlacementPrompt) + "2");
  // The fourth placement leaves the current player alone, so it has to be cleared by hand
  // afterwards to stand for a turn not yet presented.
  for (const char* cell : {"d4", "b4", "d2"}) Place(cell);
  // All placed, the first turn not presented yet: the line is emptied.
  ControllerFields::Turn(g).currentPlayer = kNone;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));
  EXPECT_EQ(line->text(), "");
}

TEST_F(TurnGateTest, TheAreaTokenPromptHoldsTheFrameBeforePlacement) {
  GameManager& g = fx.gm();
  ControllerFields::CardRules(g).scriptFlag = false;
  ControllerFields::Turn(g).currentPlayer = kNone;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));
  // Only the presence of the prompt is checked; the text around it is left open.
  EXPECT_NE(line->text().find(F::kAreaTokenPrompt), std::string::npos);
}

TEST_F(TurnGateTest, APresentedTurnPromptsBySelectedWorkerState) {
  PresentTurn();
  GameManager& g = fx.gm();
  const int cp = g.Turn().currentPlayer;
  ASSERT_NE(cp, kNone);
  ControllerFields::Turn(g).selectedWorker = kNone;
  // False hands the frame on to the later stages, unlike placement, where the gate ends it.
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateTurnGate(g));
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kNoSelectionText));
  ControllerFields::Turn(g).selectedWorker = 1;
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateTurnGate(g));
  // The selection is an index from zero and the line counts from one, so index 1 reads as 2.
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kWorkerText) + "2");
  Worker& w = *g.Board().players[static_cast<std::size_t>(cp)].workers[1];
  w.stateText = std::string(WorkerState::Build);
  game::GameManager::FrameStages::UpdateTurnGate(g);
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kBuildPrompt));
  // A state the line does not follow keeps the previous text.
  w.stateText = std::string(WorkerState::Idle);
  game::GameManager::FrameStages::UpdateTurnGate(g);
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kBuildPrompt));
  // A selection beyond the workers is no selection.
  ControllerFields::Turn(g).selectedWorker = 5;
  game::GameManager::FrameStages::UpdateTurnGate(g);
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kNoSelectionText));
}

// While the computer places or plays, the line says so: none of the
// person's prompts (which worker to tap, where to place) is shown.
TEST_F(TurnGateTest, TheComputersTurnShowsNoPromptOfThePersons) {
  GameManager& g = fx.gm();
  // Both players are computers here, so the expected text holds whichever of them places first.
  for (PlayerState& p : ControllerFields::Board(g).players) p.isComputer = true;
  ControllerFields::Turn(g).currentPlayer = kNone;
  ControllerFields::Turn(g).placementActive = true;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));
  EXPECT_EQ(line->text(), Prefix(g.GetPlacementPlayerIndex()) + std::string(F::kComputerPlacingText));
  for (PlayerState& p : ControllerFields::Board(g).players) p.isComputer = false;
  PresentTurn();
  const int cp = g.Turn().currentPlayer;
  ASSERT_NE(cp, kNone);
  ControllerFields::Board(g).players[static_cast<std::size_t>(cp)].isComputer = true;
  // Without a selection and with worker 1 selected the text is the same: the computer's turn is
  // decided before the selection is looked at.
  for (int selected : {kNone, 1}) {
    ControllerFields::Turn(g).selectedWorker = selected;
    EXPECT_FALSE(game::GameManager::FrameStages::UpdateTurnGate(g));
    EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kComputerTurnText));
  }
  // The person's turn prompts again.
  ControllerFields::Board(g).players[static_cast<std::size_t>(cp)].isComputer = false;
  ControllerFields::Turn(g).selectedWorker = kNone;
  game::GameManager::FrameStages::UpdateTurnGate(g);
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kNoSelectionText));
}

TEST_F(TurnGateTest, AWinnerEndsEveryFrameWithTheWinnerLine) {
  PresentTurn();
  GameManager& g = fx.gm();
  const int cp = g.Turn().currentPlayer;
  ControllerFields::Board(g).players[static_cast<std::size_t>(cp)].won = true;
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));
  // The second call stands for the next frame: a won match must go on ending frames, not just the
  // first one.
  EXPECT_TRUE(game::GameManager::FrameStages::UpdateTurnGate(g));
  EXPECT_EQ(line->text(), Prefix(cp) + std::string(F::kWinnerText));
}

TEST_F(TurnGateTest, TheNumberBadgePopsOnceWhileItsObjectLives) {
  PresentTurn();
  GameManager& g = fx.gm();
  ControllerFields::Board(g).players[1].secondCardName = std::string(cards::CounterHintCard.name());
  // Counts the badge routines in the shared list of started effects, which grows until it is
  // cleared; hence the clearing before the first gate call.
  auto pops = [] {
    int n = 0;
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) n += r.name == "PopPlayerNumberBadge" ? 1 : 0;
    return n;
  };
  StartedEffectRoutines().clear();
  game::GameManager::FrameStages::UpdateTurnGate(g);
  game::GameManager::FrameStages::UpdateTurnGate(g);
  EXPECT_EQ(pops(), 1);
  platform::GameObject::Destroy(platform::GameObject::FindWithTag(F::kBadgeTagPlayer1));
  platform::Engine::Step(0.02f);
  game::GameManager::FrameStages::UpdateTurnGate(g);
  // The list was not cleared in between, so 2 means one further pop after the badge object was
  // destroyed.
  EXPECT_EQ(pops(), 2);
}

}  // namespace
}  // namespace game
