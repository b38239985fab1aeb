#pragma once
// Test support: how many effect routines of a name (and, when given, with a
// text argument or acted-on object name) were started since the last reset.
#include <string_view>

#include "game/effects/effect_log.h"

namespace game::testing {

inline int StartedEffects(std::string_view name, std::string_view text = {}, int player = -2) {
  int n = 0;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    n += r.name == name && (text.empty() || r.text == text) && (player == -2 || r.player == player) ? 1 : 0;
  }
  return n;
}

}  // namespace game::testing
