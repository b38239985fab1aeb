/*
 * Pairs up the rows of the card table that have a power and records for each card the names of the
 * others whose power clashes with its own, once, on the first call.
 */
#include "game/menu/player_setup/card_compatibility.h"

#include <string>
#include <vector>

#include "game/records/card_table.h"
#include "rules/powers/combinations.h"

namespace game {

const CardDefinitionSet& RulesCardDefinitions() {
  static const CardDefinitionSet definitions = [] {
    CardDefinitionSet set;
    for (const CardRow& row : kCardRows) {
      CardDefinition definition;
      definition.name = std::string(row.name);
      if (!row.powerRawName.empty()) {
        for (const CardRow& other : kCardRows) {
          if (other.index == row.index || other.powerRawName.empty()) continue;
          const std::vector<std::string> pair = {std::string(row.powerRawName), std::string(other.powerRawName)};
          // A non-empty answer from the check is taken as a clash.
          if (!rules::CheckCombination(pair).empty()) definition.excludedCards.emplace_back(other.name);
        }
      }
      set.entries.push_back(std::move(definition));
    }
    return set;
  }();
  return definitions;
}

}  // namespace game
