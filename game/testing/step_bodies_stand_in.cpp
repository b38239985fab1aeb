// Stand-ins for the bodies of the step coroutines and for three routines of
// the rule checks and effect coroutines that are not built yet: the worker
// highlight, the match agent's move and the move list. Each records its
// start (testing::StartedRoutines). A step body holds its busy flag for one
// frame and, when it ends, clears the flag and the controller's waiting flag,
// as every step body does.
#include "game/testing/presentation_stand_ins.h"
#include "game/controller/game_manager.h"
#include "game/testing/step_bodies_stand_in.h"

namespace game {

platform::IEnumerator GameManager::StepRoutineBody(BusyFlag flag, std::string name, std::vector<float> values) {
  testing::StartedRoutines().push_back({std::move(name), std::move(values)});
  busy[flag] = true;
  co_yield nullptr;
  busy[flag] = false;
  turn.awaitingNetwork = false;
}

platform::IEnumerator GameManager::WorkerHighlightRoutine(int player, int worker) {
  testing::StartedRoutines().push_back(
      {"WorkerHighlightRoutine", {static_cast<float>(player), static_cast<float>(worker)}});
  co_yield nullptr;
}

// Both stand-in recorders see the two routines: the started-routine list and
// the presentation calls (with the move list written out).
platform::IEnumerator GameManager::AgentMoveRoutine() {
  testing::StartedRoutines().push_back({"AgentMoveRoutine", {}});
  testing::PresentationCalls::Get().calls.push_back("AgentMoveRoutine");
  co_yield nullptr;
}

platform::IEnumerator GameManager::ApplyMoveListRoutine(int player, std::vector<int> workers, std::vector<int> dx,
                                                        std::vector<int> dy) {
  std::vector<float> values{static_cast<float>(player)};
  for (std::size_t k = 0; k < workers.size(); ++k) {
    values.insert(values.end(), {static_cast<float>(workers[k]), static_cast<float>(dx[k]), static_cast<float>(dy[k])});
  }
  testing::StartedRoutines().push_back({"ApplyMoveListRoutine", std::move(values)});
  std::string call = "ApplyMoveListRoutine:" + std::to_string(player);
  for (std::size_t k = 0; k < workers.size() && k < dx.size() && k < dy.size(); ++k) {
    call += ":" + std::to_string(workers[k]) + "," + std::to_string(dx[k]) + "," + std::to_string(dy[k]);
  }
  testing::PresentationCalls::Get().calls.push_back(std::move(call));
  busy[BusyFlag::applyMoveListBusy] = true;
  co_yield nullptr;
  busy[BusyFlag::applyMoveListBusy] = false;
}

}  // namespace game
