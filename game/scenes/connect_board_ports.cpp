// The board's side of the controller's board ports: the board's marks, the
// HUD's count bubbles and the worker pieces, set once for the whole program.
#include "game/controller/board_ports.h"
#include "game/model/worker.h"

#include "game/board/animated_popup.h"
#include "game/board/board_marks.h"
#include "game/board/board_worker.h"
#include "game/scenes/match_scene.h"

namespace game::scenes {

void ConnectBoardPorts() {
  board_ports::Ports& p = board_ports::ports;
  p.refreshMarks = &board_marks::Refresh;
  p.showFollowerMarks = &board_marks::ShowFollowerMarks;
  p.hideFollowerMarks = &board_marks::HideFollowerMarks;
  p.showTargetMarks = &board_marks::ShowTargetMarks;
  p.anyBubbleShown = &AnimatedPopup::AnyShown;
  p.setAllBubblesAlpha = &AnimatedPopup::SetAllAlpha;
  worker_pieces::make = [](const platform::Ref<platform::GameObject>& object) -> platform::Ref<Worker> {
    return object->AddComponent<WorkerPiece>();
  };
}

namespace {

// Connected before any controller exists, whichever way the program builds
// its match.
const bool g_connected = (ConnectBoardPorts(), true);

}  // namespace

}  // namespace game::scenes
