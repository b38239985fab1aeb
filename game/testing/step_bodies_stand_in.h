#pragma once
// Record of the stand-in coroutine bodies of step_bodies_stand_in.cpp and of
// actions_c_stand_ins.cpp: each records its start (name and arguments, in
// order) so that tests see what the controller started.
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
