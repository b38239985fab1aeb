#pragma once
// Stand-in for the card-step indicator of the player panels (`PanelIndicator`)
// until the UI widgets are built: each SetIndicator call is recorded. The real
// component replaces this header; the name and the call stay.
#include <vector>

#include "platform/core/object.h"

namespace game {

class PanelIndicator : public platform::MonoBehaviour {
 public:
  struct Call {
    int index = -1;
    bool active = false;
    bool shown = false;
  };
  std::vector<Call> calls;
  void SetIndicator(int index, bool active, bool shown) { calls.push_back({index, active, shown}); }
};

}  // namespace game
