#pragma once
// The guard a step coroutine keeps in its frame: it clears the step's busy
// flag when the frame goes away, however the step ends (closed, stopped with
// its host, or an error), so input never stays blocked by a step that is gone.
#include "game/controller/game_manager.h"
#include "platform/core/object.h"
#include "game/controller/controller_fields.h"
#include "game/model/busy_flags.h"

namespace game::routines {

class BusyRelease {
 public:
  // Holds `flag`; with `raise` it is set now, else the step sets it itself.
  BusyRelease(GameManager& gm, BusyFlag flag, bool raise = true) : gm_(&gm), flag_(flag) {
    if (raise) ControllerFields::Busy(gm)[flag] = true;
  }
  BusyRelease(const BusyRelease&) = delete;
  BusyRelease& operator=(const BusyRelease&) = delete;
  ~BusyRelease() { Release(); }
  // Clears the flag now; later calls and the destructor do nothing.
  void Release() {
    if (gm_ == nullptr) return;
    ControllerFields::Busy(*gm_)[flag_] = false;
    gm_ = nullptr;
  }

 private:
  platform::Ref<GameManager> gm_;
  BusyFlag flag_;
};

}  // namespace game::routines
