#pragma once
// One drawn card option: the card's name and its position in the card
// catalogue's objects. Created empty; whoever draws the option fills both.
#include <string>

namespace game {

struct CardOption {
  std::string cardName;
  int catalogIndex = 0;
  friend bool operator==(const CardOption&, const CardOption&) = default;
};

}  // namespace game
