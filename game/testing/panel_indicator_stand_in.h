#pragma once
// Stand-in for the UI panels' card indicator component until the panels are
// built: one indicator image per player, shown or hidden and drawn active or
// spent. The real component replaces this header.
#include <array>

#include "platform/core/object.h"

namespace game {

class PanelIndicator : public platform::MonoBehaviour {
 public:
  std::array<bool, 2> active{};
  std::array<bool, 2> shown{};
  int setCalls = 0;
  void SetIndicator(int index, bool isActive, bool isShown) {
    ++setCalls;
    if (index < 0 || index >= static_cast<int>(active.size())) return;
    active[static_cast<std::size_t>(index)] = isActive;
    shown[static_cast<std::size_t>(index)] = isShown;
  }
};

}  // namespace game
