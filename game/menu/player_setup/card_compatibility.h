#pragma once
// Which catalogue cards may meet in one match, for screens outside the match
// scene: the card definitions of the catalogue's cards, each card excluding
// the cards whose powers the rules engine will not play beside its power.
// A card without a power of its own excludes nothing.
#include "game/records/card_catalog.h"

namespace game {

// Built once, from the card table and the rules engine's combination rules.
const CardDefinitionSet& RulesCardDefinitions();

}  // namespace game
