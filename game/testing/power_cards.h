#pragma once
// The names of the cards that carry a power (every card table row but the
// plain one), for tests that go over every card.
#include <string>
#include <vector>

#include "game/records/card_table.h"

namespace game::testing {

inline std::vector<std::string> AllPowerCards() {
  std::vector<std::string> cards;
  for (const CardRow& row : kCardRows) {
    if (!row.powerRawName.empty() && row.index != 0) cards.emplace_back(row.name);
  }
  return cards;
}

}  // namespace game::testing
