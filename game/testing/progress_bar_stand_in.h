#pragma once
// Stand-in for the UI panels' progress bar until the panels are built: it
// keeps the last percentage it was given and how often it was set.
#include "platform/core/object.h"

namespace game {

class ProgressBar : public platform::MonoBehaviour {
 public:
  float percent = 0.0f;
  int setCalls = 0;
  void SetPercent(float value) {
    percent = value;
    ++setCalls;
  }
};

}  // namespace game
