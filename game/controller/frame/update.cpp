// The match controller's per-frame update: its stages in frame order. Each
// stage tests its own condition on the controller's fields and either does
// its work or hands on; a stage that returns true ends the frame there.
#include "game/controller/actions/action_steps.h"
#include "game/controller/board_ports.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/frame/linked_tokens.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_steps.h"

namespace game {

void GameManager::Update() {
  frame = FrameValues{};
  MatchSteps::WriteRecordLines(*this);
  // The rules engine's cell marks, drawn where they have changed.
  board_ports::Call(board_ports::ports.refreshMarks, *this);
  // The linked tokens the rules engine holds, as the board's linked cells.
  linked_tokens::Follow(*this);
  // The card's controls, captions and target marks follow what the rules
  // engine offers the person on turn.
  card_controls::Refresh(*this);
  // Stages 1 to 20 in order; any of them may end the frame.
  bool (*const opening[])(GameManager&) = {
      &FrameStages::UpdateScriptedSequenceStart,  // 1
      &FrameStages::UpdateSelectionPrompt,  // 2
      &FrameStages::UpdateEvaluationLog,  // 3
      &FrameStages::UpdateAchievements,  // 4
      &FrameStages::UpdateOffPerimeterFlags,  // 5
      &FrameStages::UpdateCandidateMarkers,  // 6
      &FrameStages::UpdateAnalysisGate,  // 7
      &FrameStages::UpdateOnlineResult,  // 8
      &FrameStages::UpdateStuckTurn,  // 9
      &FrameStages::UpdateEndPresentation,  // 10
      &FrameStages::UpdateTimingTrace,  // 11
      [](GameManager& gm) { return gm.UpdateMatchSetUp(); },  // 12
      &FrameStages::UpdateOpeningPass,  // 13
      &FrameStages::UpdateOpeningDirection,  // 14
      &FrameStages::UpdateAreaToken,  // 15
      &FrameStages::UpdateWorkerPlacement,  // 16
      [](GameManager& gm) { return gm.UpdateCellToken(); },  // 17
      &FrameStages::UpdateTurnGate,  // 18
      &FrameStages::UpdateComputerTurnStart,  // 19
      &FrameStages::UpdateSelectionCheck,  // 20
  };
  auto endEarly = [this] { ActionSteps::TimingPoint(*this, config::frame::kTimingFrameEarlyEnd); };
  for (bool (*stage)(GameManager&) : opening) {
    if (stage(*this)) return endEarly();
  }
  // Stage 21 acts for a worker without moves; the frame then goes on at 24.
  if (!FrameStages::UpdateWorkerWithoutMoves(*this)) {
    if (FrameStages::UpdateStuckWorkers(*this)) return endEarly();
    if (FrameStages::UpdateForcedResign(*this)) return endEarly();
  }
  // Stages 24 to 27: the tapped cell, the pending target and its use, the
  // worker-state chain.
  if (FrameStages::UpdateTappedCell(*this) || UpdatePendingTarget() || UpdatePendingTargetUse() || UpdateStepChain()) {
    return endEarly();
  }
  // Stage 28 closes every frame that runs to the end (its timing line).
  FrameStages::UpdateFrameEnd(*this);
}

// Stage 11: the timing trace line of the frame's middle.
bool GameManager::FrameStages::UpdateTimingTrace(GameManager& gm) {
  game::GameManager::ActionSteps::TimingPoint(gm, config::frame::kTimingFrameStage);
  return false;
}

}  // namespace game
