#include "platform/system/facilities.h"

#include "platform/core/engine.h"

namespace platform {

FacilityState& Facilities() {
  static FacilityState state;
  static const bool hooked = [] {
    Engine::AddHook(FramePhase::Reset, [] { state = FacilityState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

}  // namespace platform
