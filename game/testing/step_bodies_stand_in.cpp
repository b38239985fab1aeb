// Stand-ins for the bodies of the step coroutines that are not built yet and
// for the match agent's move. Each records its start
// (testing::StartedRoutines). A step body holds its busy flag for one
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

// Both stand-in recorders see it: the started-routine list and the
// presentation calls.
platform::IEnumerator GameManager::AgentMoveRoutine() {
  testing::StartedRoutines().push_back({"AgentMoveRoutine", {}});
  testing::PresentationCalls::Get().calls.push_back("AgentMoveRoutine");
  co_yield nullptr;
}

}  // namespace game
