#pragma once
// Stand-in for LanguageScaledLabel (the card reward notice's label) until it
// is built: it keeps the card name its first fade was started with and
// writes it into its text.
#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

class LanguageScaledLabel : public platform::MonoBehaviour {
 public:
  std::string shownName;
  int fades = 0;
  void StartFadeA(const std::string& cardName) {
    shownName = cardName;
    ++fades;
    if (const platform::Ref<platform::Text> text = GetComponent<platform::Text>()) text->set_text(cardName);
  }
};

}  // namespace game
