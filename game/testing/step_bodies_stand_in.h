#pragma once
// A record of started routines (name and arguments, in order). Every step
// body is real now and none writes here; a few tests still clear it.
#include <string>
#include <vector>

namespace game::testing {

struct StartedRoutine {
  std::string name;
  std::vector<float> values;
};

inline std::vector<StartedRoutine>& StartedRoutines() {
  static std::vector<StartedRoutine> started;
  return started;
}

inline int CountStarted(const std::string& name) {
  int n = 0;
  for (const StartedRoutine& r : StartedRoutines()) n += r.name == name ? 1 : 0;
  return n;
}

}  // namespace game::testing
