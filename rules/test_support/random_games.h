#pragma once
// Set-ups for tests that play random games (header for the test programs
// only): the settings text of a game of given powers and seed, and whether
// the rules allow a combination of powers.
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/powers/combinations.h"
#include "rules/powers/power_definition.h"

namespace rules::test_support {

// The power ids of named powers, for the helpers below.
inline std::vector<int> PowerIds(std::initializer_list<PowerId> powers) {
  std::vector<int> ids;
  for (PowerId power : powers) ids.push_back(ToInt(power));
  return ids;
}

inline std::string GameSettings(const std::vector<int>& ids, int seed) {
  std::string names;
  for (int id : ids) {
    if (!names.empty()) names += ", ";
    names += "\"" + PowerDefinition::ById(id).RawName() + "\"";
  }
  return R"({"players": )" + std::to_string(ids.size()) + R"(, "seed": )" + std::to_string(seed) +
         R"(, "namesGiven": true, "names": [)" + names + "]}";
}

inline bool CombinationAllowed(const std::vector<int>& ids) {
  std::vector<std::string> names;
  for (int id : ids) names.push_back(PowerDefinition::ById(id).RawName());
  return CheckCombination(names).empty();
}

}  // namespace rules::test_support
