#pragma once
// Stand-in for the card catalogue component of the save data and records
// until they are built: the names of its card objects in catalogue order, the
// option pool, and the name lookup the controller uses, over the card table.
// The real component replaces this header.
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "game/records/card_table.h"

namespace game {

class CardCatalog : public platform::MonoBehaviour {
 public:
  std::vector<std::string> cardNames;
  std::vector<std::string> optionPool;
  int CardCount() const { return static_cast<int>(cardNames.size()); }
  bool IsOptionPoolCard(std::string_view name) const {
    for (const std::string& n : optionPool) {
      if (n == name) return true;
    }
    return false;
  }
  // The full catalogue (all 66 cards) with a neutral pool of ten cards.
  void FillFromCardTable();

  // The card whose lower-case name equals the query lower-cased with its
  // spaces removed; the empty text when none.
  static std::string FindCardName(std::string_view query) {
    std::string key;
    for (char c : query) {
      if (c != ' ') key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    for (const CardRow& row : kCardRows) {
      std::string name;
      for (char c : row.name) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      if (name == key) return std::string(row.name);
    }
    return {};
  }

  // Whether two cards may play in one match: any pair unless a test has
  // excluded it (in either order).
  static bool AreCardsCompatible(std::string_view first, std::string_view second) {
    for (const auto& [a, b] : excludedPairs()) {
      if ((a == first && b == second) || (a == second && b == first)) return false;
    }
    return true;
  }
  static std::vector<std::pair<std::string, std::string>>& excludedPairs() {
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
  }
};

}  // namespace game
