#pragma once
// The board effects are built (game/effects/); this header forwards to them
// and keeps the test helper that the other stand-ins use to record a routine
// that is not built yet.
#include <string>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_log.h"

namespace game {

// The tag of the cell indicators (the indicator sweeps clear it).
inline constexpr std::string_view kCellIndicatorTag = effects::kIndicatorTag;

// Records that a stand-in routine started (with its arguments) and finishes
// one frame later, doing nothing to the board.
inline platform::IEnumerator EffectRoutineStandIn(std::string name, bool flag = false, int player = -1,
                                                  platform::Vector3 point = {}, std::string text = {}) {
  RecordEffect(std::move(name), flag, player, point, std::move(text));
  co_yield nullptr;
}

}  // namespace game
