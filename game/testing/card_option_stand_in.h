#pragma once
// Stand-in for the save-data record `CardOption` (one drawn card option)
// until the records are built. The real record replaces this header.
#include <string>

namespace game {

struct CardOption {
  std::string cardName;
  int catalogIndex = 0;
  friend bool operator==(const CardOption&, const CardOption&) = default;
};

}  // namespace game
