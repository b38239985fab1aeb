#include "game/controller/routines/move_steps_internal.h"

#include "game/controller/routines/moves_config.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"

namespace game::moves {

void ClosePendingStep(GameManager& gm) {
  gm.turn.stepSwitch = false;
  gm.turn.targetPosition = kNoCellPoint;
  gm.seats.stepFlag = false;
}

platform::IEnumerator WaitForEffect(bool& flag, std::string what) {
  for (int waited = 0; !flag && waited < kEffectWaitFrames; ++waited) co_yield nullptr;
  if (!flag) {
    platform::Debug::LogWarning(std::string(kEffectWaitTimedOut) + what);
    flag = true;
  }
}

}  // namespace game::moves
