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
inline constexpr std::string_view kMatchFormatName = "towers-match-1";

}  // namespace match
