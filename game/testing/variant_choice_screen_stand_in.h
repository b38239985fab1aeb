#pragma once
// Stand-in for the online variant screen (`VariantChoiceScreen`, the menu
// screens' part) until it is built: the three operations the relay's
// client calls reach, recorded. The real screen replaces this header.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace game {

class VariantChoiceScreen : public platform::MonoBehaviour {
 public:
  struct Notice {
    std::string firstCard, secondCard;
    bool firstIsRandom = false, secondIsRandom = false;
  };
  std::vector<Notice> notices;
  std::vector<std::pair<std::string, std::string>> savedChoices;
  int flowStarts = 0;

  void ShowNotice(const std::string& first, const std::string& second, bool firstRandom, bool secondRandom) {
    notices.push_back({first, second, firstRandom, secondRandom});
  }
  void SaveChoice(const std::string& first, const std::string& second) { savedChoices.emplace_back(first, second); }
  void StartFlow() { ++flowStarts; }
};

}  // namespace game
