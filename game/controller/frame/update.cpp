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
      &FrameStages::UpdateStage01,
      &FrameStages::UpdateStage02,
      &FrameStages::UpdateStage03,
      &FrameStages::UpdateStage04,
      &FrameStages::UpdateStage05,
      &FrameStages::UpdateStage06,
      &FrameStages::UpdateStage07,
      &FrameStages::UpdateStage08,
      &FrameStages::UpdateStage09,
      &FrameStages::UpdateStage10,
      &FrameStages::UpdateStage11,
      [](GameManager& gm) { return gm.UpdateStage12(); },
      &FrameStages::UpdateStage13,
      &FrameStages::UpdateStage14,
      &FrameStages::UpdateStage15,
      &FrameStages::UpdateStage16,
      [](GameManager& gm) { return gm.UpdateStage17(); },
      &FrameStages::UpdateStage18,
      &FrameStages::UpdateStage19,
      &FrameStages::UpdateStage20,
  };
  auto endEarly = [this] { ActionSteps::TimingPoint(*this, config::frame::kTimingFrameEarlyEnd); };
  for (bool (*stage)(GameManager&) : opening) {
    if (stage(*this)) return endEarly();
  }
  // Stage 21 acts for a worker without moves; the frame then goes on at 24.
  if (!FrameStages::UpdateStage21(*this)) {
    if (FrameStages::UpdateStage22(*this)) return endEarly();
    if (FrameStages::UpdateStage23(*this)) return endEarly();
  }
  if (FrameStages::UpdateStage24(*this) || UpdateStage25() || UpdateStage26() || UpdateStage27()) return endEarly();
  // Stage 28 closes every frame that runs to the end (its timing line).
  FrameStages::UpdateStage28(*this);
}

// Stage 11: the timing trace line of the frame's middle.
bool GameManager::FrameStages::UpdateStage11(GameManager& gm) {
  game::GameManager::ActionSteps::TimingPoint(gm, config::frame::kTimingFrameStage);
  return false;
}

}  // namespace game
