#pragma once
// What the move steps share: the guard that closes a step's busy flag on every
// road out, and the bounded wait for an effect's completion flag.
#include <string>
#include <string_view>

#include "game/controller/game_manager.h"
#include "platform/core/object.h"

namespace game::moves {

// Clears a busy flag (and the waiting-for-the-network flag) when the step's
// coroutine frame goes away without having closed the step itself: the
// routine was stopped, its host destroyed, or a step threw. A step that
// closes normally disarms it first, so a later step's flag is never touched.
class BusyGuard {
 public:
  BusyGuard(GameManager& gm, BusyFlag flag) : gm_(&gm), flag_(flag) { gm.busy[flag] = true; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  ~BusyGuard() {
    if (armed_ && gm_ != nullptr) {
      gm_->busy[flag_] = false;
      gm_->turn.awaitingNetwork = false;
    }
  }
  // The step's own close: the flag and the waiting flag cleared, the guard done.
  void Close() {
    armed_ = false;
    if (gm_ == nullptr) return;
    gm_->busy[flag_] = false;
    gm_->turn.awaitingNetwork = false;
  }

 private:
  platform::Ref<GameManager> gm_;
  BusyFlag flag_;
  bool armed_ = true;
};

// The step closing of the move steps: the pending step cleared, then the
// busy flag and the waiting flag.
void ClosePendingStep(GameManager& gm);

}  // namespace game::moves

namespace game::moves {

// Yields one frame at a time until the flag is true, at most
// kEffectWaitFrames; a flag still false then is set (logged as `what`), as
// the effect's own last step would have.
platform::IEnumerator WaitForEffect(bool& flag, std::string what);

}  // namespace game::moves
