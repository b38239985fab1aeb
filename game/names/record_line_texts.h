#pragma once
// The record lines of the match log: the moves in the layout the record
// replay reads (records/game_record_format.h names the same texts).
//
//   Turn "c3->c2"     the first move text of a turn
//   Move "blok:b2"    a later move text of the same turn
#include <string>
#include <string_view>

namespace game::config {

inline constexpr std::string_view kRecordValueSeparator = "\"";
inline constexpr std::string_view kRecordTurnKey = "Turn ";
inline constexpr std::string_view kRecordMoveKey = "Move ";

inline std::string RecordMoveLine(std::string_view moveText, bool turnStart) {
  std::string line(turnStart ? kRecordTurnKey : kRecordMoveKey);
  line.append(kRecordValueSeparator).append(moveText).append(kRecordValueSeparator);
  return line;
}

// Whether a log line is a record line (other lines may begin with the same
// words: "Turn handed to player 2").
inline bool IsRecordLine(std::string_view line) {
  for (std::string_view key : {kRecordTurnKey, kRecordMoveKey}) {
    if (line.size() > key.size() && line.starts_with(key) && line.substr(key.size()).starts_with(kRecordValueSeparator))
      return true;
  }
  return false;
}

}  // namespace game::config
