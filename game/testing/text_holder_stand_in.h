#pragma once
// Stand-in for TextHolder (the menus' plain text record) until it is built:
// one text, set by its constructor.
#include <string>
#include <utility>

namespace game {

struct TextHolder {
  std::string text;
  TextHolder() = default;
  explicit TextHolder(std::string t) : text(std::move(t)) {}
};

}  // namespace game
