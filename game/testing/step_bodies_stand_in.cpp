// Stand-in for the match agent's move, until it is built: it records its
// start (testing::StartedRoutines and the presentation calls).
#include "game/testing/presentation_stand_ins.h"
#include "game/controller/game_manager.h"
#include "game/testing/step_bodies_stand_in.h"

namespace game {

// Both stand-in recorders see it: the started-routine list and the
// presentation calls.
platform::IEnumerator GameManager::AgentMoveRoutine() {
  testing::StartedRoutines().push_back({"AgentMoveRoutine", {}});
  testing::PresentationCalls::Get().calls.push_back("AgentMoveRoutine");
  co_yield nullptr;
}

}  // namespace game
