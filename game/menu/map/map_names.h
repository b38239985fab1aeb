#pragma once
// The three written forms of a card name (enumeration, match, display) and
// the map's stored markers that are keyed by a card.
#include <string>

namespace game::map_names {

// Every occurrence of `from` in `text` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
// "Swift_Runner" -> "Swift Runner".
std::string MatchForm(const std::string& enumName);
// "Swift_Runner" -> "SWIFT RUNNER".
std::string DisplayForm(const std::string& enumName);
// The earned-card marker of a card (the earnable pack + display form).
std::string EarnedMarkerKey(const std::string& enumOrRecordName);
// The node-card completed marker (prefix + match form lower-cased + suffix).
std::string CompletedMarkerKey(const std::string& enumOrRecordName);

}  // namespace game::map_names
