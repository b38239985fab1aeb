#include "platform/system/facilities.h"

#include "platform/core/device_context.h"
#include "platform/core/engine.h"

namespace platform {

FacilityState& Facilities() {
  // Each device has its own; its reset hook runs with that device current.
  struct Hooked {
    bool done = false;
  };
  Device& device = Device::Current();
  FacilityState& state = device.State<FacilityState>();
  bool& hooked = device.State<Hooked>().done;
  if (!hooked) {
    hooked = true;
    Engine::AddHook(FramePhase::Reset, [] { Facilities() = FacilityState{}; });
  }
  return state;
}

}  // namespace platform
