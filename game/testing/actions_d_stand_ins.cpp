// Stand-ins for what the legal-move queries and rule predicates call in
// subsystems that are not built yet. Each records its call in NeighbourCalls.
#include "platform/core/coroutine.h"
#include "game/controller/game_manager.h"
#include "game/testing/neighbour_calls_stand_in.h"

namespace game {

// stand-in: built with the effect coroutines (the card panel's fade-in).
platform::IEnumerator GameManager::EffectWrapperRoutineC(int player, bool show) {
  NeighbourCalls::Record("EffectWrapperRoutineC", {}, {player, show ? 1 : 0});
  co_yield nullptr;
}

}  // namespace game
