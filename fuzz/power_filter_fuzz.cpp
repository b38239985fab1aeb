// Power filters: the filter parser against every power's tags, and the group
// maps built from filter texts. Property: no crash; a filter that parses
// selects the same powers through NamesMatching as through its node.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"
#include "rules/powers/filters.h"
#include "rules/powers/power_definition.h"

namespace {

const std::vector<std::pair<std::string, std::vector<std::string>>>& PowerTags() {
  static const auto tags = [] {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const rules::PowerDefinition* d : rules::PowerDefinition::All()) {
      out.emplace_back(d->Name(), rules::Tags(*d));
    }
    return out;
  }();
  return tags;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  rules::FilterNodePtr node;
  bool parsed = true;
  try {
    node = rules::FilterParser::Parse(text, rules::FilterGroups());
  } catch (const rules::FilterParseError&) {
    parsed = false;
  }
  if (parsed) {
    fuzz::Check(node != nullptr, "a filter that parses has a node", std::string(text));
    std::vector<std::string> selected;
    for (const auto& [name, tags] : PowerTags()) {
      if (node->Matches(tags)) selected.push_back(name);
    }
    std::sort(selected.begin(), selected.end());
    std::vector<std::string> named = rules::NamesMatching(text);
    fuzz::Check(named == selected, "NamesMatching selects what the parsed filter matches",
                std::string(text));
  }
  // Three filter texts from the input's lines make a group map.
  const auto lines = fuzz::Lines(text);
  if (lines.size() >= 3) {
    const std::array<std::string_view, 3> texts = {lines[0], lines[1], lines[2]};
    const rules::FilterGroupMap groups = rules::MakeFilterGroups(texts);
    for (size_t i = 3; i < lines.size() && i < 8; ++i) {
      try {
        const rules::FilterNodePtr other = rules::FilterParser::Parse(lines[i], groups);
        if (other) {
          for (const auto& [name, tags] : PowerTags()) other->Matches(tags);
        }
      } catch (const rules::FilterParseError&) {
      }
    }
  }
  return 0;
}
