#pragma once
// Stand-in for the refill count label (CountLabel) until it is built: the
// count it was given.
#include "platform/core/object.h"

namespace game {

class CountLabel : public platform::MonoBehaviour {
 public:
  int count = 0;
  void SetCount(int n) { count = n; }
};

}  // namespace game
