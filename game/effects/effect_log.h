#pragma once
// A record of the effect routines started since the last reset: the name of
// each factory with its main arguments. Diagnostics and tests read it to see
// which effect a step started; nothing in the game depends on it.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace game {

struct StartedEffectRoutine {
  std::string name;
  bool flag = false;
  int player = -1;
  platform::Vector3 point;
  std::string text;  // a text argument, or the name of the object acted on
};

inline std::vector<StartedEffectRoutine>& StartedEffectRoutines() {
  static std::vector<StartedEffectRoutine> started;
  return started;
}

inline void RecordEffect(std::string name, bool flag = false, int player = -1, platform::Vector3 point = {},
                         std::string text = {}) {
  auto& log = StartedEffectRoutines();
  if (log.size() >= 10000) log.clear();  // a diagnostic record, never a growing store
  log.push_back({std::move(name), flag, player, point, std::move(text)});
}

}  // namespace game
