/*
 * Derives a name's other written forms by swapping its separator and builds the stored marker keys
 * from those forms, so changing a form also changes the keys its markers are found under.
 */
#include "game/menu/map/map_names.h"

#include "classlib/text.h"
#include "game/menu/map/map_config.h"

namespace game::map_names {

namespace cfg = map_config;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Steps over the inserted text, so a `to` that contains `from` is not replaced again.
    at += to.size();
  }
  return text;
}

std::string MatchForm(const std::string& enumName) {
  return ReplaceAll(enumName, std::string(cfg::kEnumSeparator), std::string(cfg::kMatchSeparator));
}

std::string DisplayForm(const std::string& enumName) {
  return classlib::ToUpperInvariant(
      ReplaceAll(enumName, std::string(cfg::kEnumSeparator), std::string(cfg::kDisplaySeparator)));
}

std::string EarnedMarkerKey(const std::string& name) { return std::string(cfg::kEarnablePack) + DisplayForm(name); }

std::string CompletedMarkerKey(const std::string& name) {
  return std::string(cfg::kCompletedPrefix) + classlib::ToLowerInvariant(MatchForm(name)) +
         std::string(cfg::kCompletedSuffix);
}

}  // namespace game::map_names
