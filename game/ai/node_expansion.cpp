/*
 * Expands any node to no children; a clone is a default snapshot and a restore changes nothing.
 */
#include "game/ai/node_expansion.h"

namespace game {

std::vector<AiSearchNode> AiNodeExpander::ExpandNode(AiSearchState&, int, bool, int, bool, int) { return {}; }
AiStateSnapshot AiNodeExpander::CloneState(const AiSearchState&) { return {}; }
void AiNodeExpander::RestoreState(const AiStateSnapshot&, AiSearchState&, bool, GameManager&) {}

}  // namespace game
