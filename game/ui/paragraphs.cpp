#include "game/ui/paragraphs.h"

namespace game::ui {

std::string Paragraphs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  bool capital = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    const bool ends = depth == 0 && (c == '.' || c == ';') && i + 1 < text.size() && text[i + 1] == ' ';
    if (!ends) {
      // The first letter of a clause that now stands as a sentence.
      out += capital && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      if (c != ' ') capital = false;
      continue;
    }
    out += '.';
    out += '\n';
    capital = c == ';';
    ++i;  // the space after it
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return out;
}

}  // namespace game::ui
