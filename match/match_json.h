#pragma once
// Key texts of saved matches and of the command objects of the command
// interface.
#include <string_view>

#include "classlib/number_formats.h"

namespace match {

struct MatchKeys {
  static constexpr std::string_view kCommand = "command";
  static constexpr std::string_view kRequestId = "id";  // echoed by clients; unused here
  static constexpr std::string_view kMove = "move";
  static constexpr std::string_view kCount = "count";
  static constexpr std::string_view kScore = "score";
  static constexpr std::string_view kAgentTime = "agentTime";
  static constexpr std::string_view kMaxDepth = "maxDepth";
  static constexpr std::string_view kRandomness = classlib::TextConstants::kRandomnessKey;
  static constexpr std::string_view kDeviceSpeed = "deviceSpeed";
  static constexpr std::string_view kPowerNames = "powers";
  static constexpr std::string_view kPowerName = "power";
  static constexpr std::string_view kUserData = "userData";
  static constexpr std::string_view kHistory = "history";
  static constexpr std::string_view kAgentKind = "agentKind";
  static constexpr std::string_view kLevel = "level";
  static constexpr std::string_view kFormat = "format";
  // The keys of the legal-move and power-information answers.
  static constexpr std::string_view kText = "text";
  static constexpr std::string_view kKind = "kind";
  static constexpr std::string_view kName = "name";
};

// The format name written into every saved match.
//
// A saved match (GameMatch::ToJson) is one JSON object written by
// JsonValue::Serialize, with these keys in this order:
//   agentKind    text: the agent kind's name
//   level        text: the level's name; absent for a match without a level
//   agentTime    number: the computer's time limit in seconds (negative: none)
//   deviceSpeed  number: the measured device speed (negative: not measured)
//   maxDepth     whole number: the search depth limit (negative: none)
//   randomness   whole number
//   powers       list of texts: no names, or the two players' power names
//   history      list of texts: the move texts played, in order
//   format       text: this format's name
//   userData     list of texts, or null when the match has none
// Numbers keep 15 significant digits: a double is written rounded to 15
// and reads back as that rounded value (0.1 + 0.2 is saved as 0.3, and 1/3
// as 0.333333333333333), so a loaded match may differ from the saved one in
// the later digits of its time limit and device speed. Magnitudes are kept
// below 2^96 (about 7.9e28; a larger one is saved as that limit) and to 28
// decimal places (a smaller one loads as zero). Whole numbers of 32 bits are
// exact. An absent or unreadable agentTime, deviceSpeed or maxDepth loads as
// -1; randomness is not read back (the level gives it, 0 without one).
inline constexpr std::string_view kMatchFormatName = "towers-match-1";

}  // namespace match
