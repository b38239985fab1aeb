#pragma once
// Stand-ins for the direction-indicator components of the set-up objects
// until the UI panels are built: the zone object's `TransformTracker` and the
// marker object's `MarkerGroup`, with their mode text (the active value lets
// the indicators animate, any other stops them) and the hiding of their four
// indicators (counted). The real components replace this header.
#include <string>

#include "platform/core/object.h"

namespace game {

inline constexpr const char* kIndicatorActiveMode = "WorkerActive";

class TransformTracker : public platform::MonoBehaviour {
 public:
  std::string modeText = kIndicatorActiveMode;
  int hideAllCalls = 0;
  int showAllCalls = 0;
  void HideAll() { ++hideAllCalls; }
  void ShowAll() { ++showAllCalls; }
};

class MarkerGroup : public platform::MonoBehaviour {
 public:
  std::string modeText = kIndicatorActiveMode;
  int hideAllCalls = 0;
  int showAllCalls = 0;
  void HideAll() { ++hideAllCalls; }
  void ShowAll() { ++showAllCalls; }
};

}  // namespace game
