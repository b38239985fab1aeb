// The match controller's per-frame update: its stages in frame order. Each
// stage tests its own condition on the controller's fields and either does
// its work or hands on; a stage that returns true ends the frame there.
#include "game/controller/board_ports.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/linked_tokens.h"
#include "game/controller/game_manager.h"

namespace game {

void GameManager::Update() {
  frame = FrameValues{};
  WriteRecordLines();
  // The rules engine's cell marks, drawn where they have changed.
  board_ports::Call(board_ports::ports.refreshMarks, *this);
  // The linked tokens the rules engine holds, as the board's linked cells.
  linked_tokens::Follow(*this);
  // The card's controls, captions and target marks follow what the rules
  // engine offers the person on turn.
  card_controls::Refresh(*this);
  // Stages 1 to 20 in order; any of them may end the frame.
  bool (GameManager::*const opening[])() = {
      &GameManager::UpdateStage01, &GameManager::UpdateStage02, &GameManager::UpdateStage03,
      &GameManager::UpdateStage04, &GameManager::UpdateStage05, &GameManager::UpdateStage06,
      &GameManager::UpdateStage07, &GameManager::UpdateStage08, &GameManager::UpdateStage09,
      &GameManager::UpdateStage10, &GameManager::UpdateStage11, &GameManager::UpdateStage12,
      &GameManager::UpdateStage13, &GameManager::UpdateStage14, &GameManager::UpdateStage15,
      &GameManager::UpdateStage16, &GameManager::UpdateStage17, &GameManager::UpdateStage18,
      &GameManager::UpdateStage19, &GameManager::UpdateStage20,
  };
  auto endEarly = [this] { TimingPoint(config::frame::kTimingFrameEarlyEnd); };
  for (bool (GameManager::*stage)() : opening) {
    if ((this->*stage)()) return endEarly();
  }
  // Stage 21 acts for a worker without moves; the frame then goes on at 24.
  if (!UpdateStage21()) {
    if (UpdateStage22()) return endEarly();
    if (UpdateStage23()) return endEarly();
  }
  if (UpdateStage24() || UpdateStage25() || UpdateStage26() || UpdateStage27()) return endEarly();
  // Stage 28 closes every frame that runs to the end (its timing line).
  UpdateStage28();
}

// Stage 11: the timing trace line of the frame's middle.
bool GameManager::UpdateStage11() {
  TimingPoint(config::frame::kTimingFrameStage);
  return false;
}

}  // namespace game
