#pragma once
// Stand-in for the card detail popup (`LocalizedScreenBuilder`, the menu
// screens' part) until it is built: keeps what the featured card panel's
// info button passes to Build. The real popup replaces this header.
#include <string>

#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game {

class LocalizedScreenBuilder : public platform::MonoBehaviour {
 public:
  std::string name, displayName, category, categoryLabel;
  platform::Ref<platform::Texture2D> picture;
  bool flag = false;
  int builds = 0;
  void Build(const std::string& cardName, const std::string& shownName, const std::string& cardCategory,
             const std::string& label, const platform::Ref<platform::Texture2D>& texture, bool option) {
    name = cardName;
    displayName = shownName;
    category = cardCategory;
    categoryLabel = label;
    picture = texture;
    flag = option;
    ++builds;
  }
};

}  // namespace game
