#pragma once
// Stand-in for the card panel's `PanelFader` until the UI panels are built:
// the one flag the controller reads. The real component replaces this header.
#include "platform/core/object.h"

namespace game {

class PanelFader : public platform::MonoBehaviour {
 public:
  // False from the panel's start; set once its hide routine has finished.
  bool isHidden = false;
};

}  // namespace game
