#pragma once
// Key texts of saved matches and of the command objects of the command
// interface.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/json_item.h"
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

// The bounds that keep the computer's search finite whatever a command or a
// saved match asks for. Without a level the search is limited by a depth, a
// time or both; a match that would have neither searches kDefaultDepth
// plies deep (the depth of the medium level).
struct SearchLimits {
  static constexpr int kDefaultDepth = 4;
  // Deepest search a command may ask for without a time limit (a
  // few seconds from the opening of a game, with or without powers).
  static constexpr int kMaxDepthWithoutTime = 10;
  // Deepest search a command may ask for with a time limit.
  static constexpr int kMaxDepth = 64;
  // Longest time in seconds a command may give the computer for one move.
  static constexpr double kMaxAgentTime = 600.0;
  // The value of a depth or a time that stands for "no limit".
  static constexpr int kNoDepth = -1;
  static constexpr double kNoTime = -1.0;

  // The limits of a match without a level as a saved match gives them, made
  // finite: a time that is not a positive number means none and is cut to
  // kMaxAgentTime; without a time, a depth below 1 or above
  // kMaxDepthWithoutTime becomes kDefaultDepth.
  static void Bound(int& maxDepth, double& agentTime);
};

// Typed reads of one entry of a command or a saved match (found by the deep
// key search of the JSON getters). An absent entry or the JSON null gives
// nothing; an entry of another type raises classlib::ArgumentError that names
// the key and the type it takes, e.g. "maxDepth must be a whole number, not
// the text "4"".
std::optional<std::string> ReadText(const classlib::JsonItem& tree, std::string_view key);
std::optional<int> ReadWholeNumber(const classlib::JsonItem& tree, std::string_view key);
std::optional<double> ReadNumber(const classlib::JsonItem& tree, std::string_view key);
// A list whose entries are texts (a null entry reads as the empty text);
// entryWords says what the texts are ("power names").
std::optional<std::vector<std::string>> ReadTextList(const classlib::JsonItem& tree,
                                                     std::string_view key,
                                                     std::string_view entryWords);
// How a value is written in those errors: the text "4", the number 4.5, true,
// a list, an object.
std::string DescribeJsonValue(const classlib::JsonItem& value);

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
