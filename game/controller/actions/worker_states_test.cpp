// Every state the player actions give a worker that may act is one the
// worker piece acts on: a tap on its targets does something in every card
// step.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/worker_states.h"
#include "platform/core/object.h"
#include "platform/core/testing.h"

namespace game {
namespace {

namespace ws = worker_states;

TEST(WorkerStates, TheBuildAndEveryCardStepAreListedPieceStates) {
  platform::testing::ScopedEngine engine;
  const platform::Ref<Worker> piece = platform::GameObject::New("Piece")->AddComponent<WorkerPiece>();
  for (std::string_view state : {ws::kWorkerStateActive, ws::kWorkerStateCardStep, ws::kWorkerStateMove, ws::kWorkerStateOtherWorkerStep,
                                 ws::kWorkerStateNeighbourAction, ws::kWorkerStateStepChoiceMove, ws::kWorkerStateStepChoiceArmedMove,
                                 ws::kWorkerStateSpecialBuildCell, ws::kWorkerStateGroupStep, ws::kWorkerStateCounterStep,
                                 ws::kWorkerStateTargetListStep, ws::kWorkerStateCellChoiceStep, ws::kWorkerStateRangedStep}) {
    piece->stateText = std::string(state);
    EXPECT_TRUE(piece->HasListedName()) << state;
  }
  piece->stateText = std::string(ws::kWorkerStateIdle);
  EXPECT_FALSE(piece->HasListedName());
}

// The move hints tell the build, the worker's own move and the other
// worker's step apart by the state they are asked for.
TEST(WorkerStates, TheStatesTheMoveHintsTellApartDiffer) {
  EXPECT_NE(ws::kWorkerStateActive, ws::kWorkerStateMove);
  EXPECT_NE(ws::kWorkerStateOtherWorkerStep, ws::kWorkerStateMove);
  EXPECT_NE(ws::kWorkerStateOtherWorkerStep, ws::kWorkerStateActive);
  EXPECT_NE(ws::kWorkerStateNeighbourAction, ws::kWorkerStateMove);
  EXPECT_NE(ws::kWorkerStateNeighbourAction, ws::kWorkerStateActive);
}

}  // namespace
}  // namespace game
