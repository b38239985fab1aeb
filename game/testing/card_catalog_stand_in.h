#pragma once
// Stand-in for the card catalogue component of the save data and records
// until they are built: the name lookup the controller uses, over the card
// table. The real component replaces this header.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "game/records/card_table.h"

namespace game {

class CardCatalog : public platform::MonoBehaviour {
 public:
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
};

}  // namespace game
