/*
 * Offers no candidate moves, whatever state and numbers it gets.
 */
#include "game/ai/move_generation.h"

#include "game/ai/search_state.h"

namespace game {

std::vector<AiMoveCandidate> AiMoveGenerator::GenerateMoves(AiSearchState&, int, int) { return {}; }

}  // namespace game
