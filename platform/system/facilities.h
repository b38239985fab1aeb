#pragma once
// The per-device state of the class-library facilities that keep any (the
// system clipboard, for now), held in one place. Engine::Reset clears it.
#include <string>

namespace platform {

struct FacilityState {
  // The system clipboard's text.
  std::string clipboard;
};

// The state of the running device.
FacilityState& Facilities();

}  // namespace platform
