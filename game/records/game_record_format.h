#pragma once
// The texts of a game record. A game record is the match controller's
// per-match log file (controller/match_log.*), so these texts are shared by
// the lines the controller writes and by the record reader:
//
//   <header ... kHeaderStartMarker ...>         from then on value lines count
//   Turn "c3->c2"                               first move text of a turn (T1)
//   Move "blok:b2"                              a later move text of the turn
//   Status "Player 2 | move"                    excluded key (E1): not replayed
//   played by the computer: d4 (+1)             a marker line with the count marker
//   undo: start                                 the undo marker
//
// A value line is a line with the value separator (one character) after a
// header line; its value is what follows the separator up to, not
// including, the line's last character (the closing separator). A trim
// marker ends the value: it and the character before it are cut off
// (Move "c3->c2 (win)" has the value c3->c2).
//
// Move texts are the rules engine's (rules/actions/move_text_literals.h):
// two-character cell names, "->" between a worker's cell and its step, the
// five-character build prefixes "blok:" and "dome:", "pass".
#include <array>
#include <string>
#include <string_view>

#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/names/end_of_match_config.h"
#include "game/names/outcome_config.h"
#include "game/names/record_line_texts.h"
#include "game/names/turn_flow_config.h"
#include "rules/actions/move_text_literals.h"

namespace game::record {

// --- file ---
inline constexpr std::string_view kFolderSeparator = "/";
inline constexpr std::string_view kRecordExtension = config::kLogExtension;

// --- line classes ---
inline constexpr std::string_view kValueSeparator = config::kRecordValueSeparator;
// Keys of value lines that are never replayed.
inline constexpr std::string_view kExcludedStatusKey = "Status";
inline constexpr std::string_view kExcludedDebugKey = "Debug";
inline constexpr std::string_view kExcludedNoteKey = "Note";
// Turn-start keys: the turn key, or the step key together with the detail
// marker, or the opening key.
inline constexpr std::string_view kTurnStartTurnKey = config::kRecordTurnKey;
inline constexpr std::string_view kTurnStartStepKey = "Step ";
inline constexpr std::string_view kTurnStartOpeningKey = "Opening ";
inline constexpr std::string_view kMoveKey = config::kRecordMoveKey;
inline constexpr std::string_view kTrimMarker1 = "(";
inline constexpr std::string_view kTrimMarker2 = "{";
inline constexpr std::string_view kCountMarker = "(+1)";
inline constexpr std::string_view kHeaderStartMarker = config::kLogHeaderTitle;
inline constexpr std::string_view kUndoMarker = config::kUndoStartText;
// Continuation markers (U6, U7) and outcome markers (U8, U9).
inline constexpr std::string_view kContinuationMarker1 = "continues after the message";
inline constexpr std::string_view kContinuationMarker2 = "resumes after the message";
inline constexpr std::string_view kOutcomeMarker1 = config::kWinnerMessageLog;
inline constexpr std::string_view kOutcomeMarker2 = config::kResignLogMiddle;
inline constexpr std::string_view kLogPrefix = "replay: ";

// --- value texts ---
inline constexpr std::string_view kMoveSeparator = rules::texts::kStepSeparator;  // MS
inline constexpr std::string_view kBuildSeparator = rules::texts::kPairSeparator;  // BS
inline constexpr std::string_view kPassText = rules::texts::kPassText;            // PT
// Direction words in the order W(-1,0), W(1,0), W(0,-1), W(0,1), W(-1,-1),
// W(-1,1), W(1,-1), W(1,1); the last four (diagonals) are two characters.
inline constexpr std::array<std::string_view, 8> kDirectionWords = {"west", "east", "south", "north",
                                                                    "SW",   "NW",   "SE",    "NE"};
inline constexpr std::array<std::array<int, 2>, 8> kDirectionVectors = {
    {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
// The hand-over words: the turn goes to the player the letter names (A the
// first, C the third of a match of three).
inline constexpr std::string_view kPlayerWordA = "to player A";
inline constexpr std::string_view kPlayerWordB = "to player B";
inline constexpr std::string_view kPlayerWordC = "to player C";
inline constexpr std::array<std::string_view, 3> kPlayerWords = {kPlayerWordA, kPlayerWordB, kPlayerWordC};
// The player (0-based) a hand-over word names, or -1 for any other text.
constexpr int PlayerOfHandOverWord(std::string_view v) {
  for (std::size_t k = 0; k < kPlayerWords.size(); ++k) {
    if (v == kPlayerWords[k]) return static_cast<int>(k);
  }
  return -1;
}
inline constexpr std::string_view kPrefixP1 = "twin";
inline constexpr std::string_view kPrefixP2 = "take";
inline constexpr std::string_view kPrefixP3 = "tokn";
inline constexpr std::string_view kPrefixQ1 = rules::texts::kBlockPrefix;  // "blok:"
inline constexpr std::string_view kPrefixQ2 = rules::texts::kDomePrefix;   // "dome:"
inline constexpr std::string_view kPrefixR = "choose:";
inline constexpr std::string_view kMark = rules::texts::kMarkSeparator;    // M1 ":"
inline constexpr std::string_view kJoiner1 = rules::texts::kDefaultJoin;   // J1 ","
inline constexpr std::string_view kJoiner2 = rules::texts::kFollowUpSeparator;  // J2 "&"
inline constexpr std::string_view kOpenMark = "[";
inline constexpr std::string_view kCloseMark = "]";
inline constexpr std::string_view kMiddleText = " and ";
inline constexpr std::string_view kTargetMarker = "@";      // U0
inline constexpr std::string_view kDetailMarker = "+";      // U2
inline constexpr std::string_view kMidpointKey = "Between "; // U3
inline constexpr std::string_view kCellMarker4 = "slot";    // U4
inline constexpr std::string_view kCellMarker5 = "pin";     // U5
inline constexpr std::string_view kSpecialText1 = "special";    // S1
inline constexpr std::string_view kSpecialText2 = "special B";  // S2
inline constexpr std::string_view kArmingText = "arm";          // AT

static_assert(kValueSeparator.size() == 1);
static_assert(kMoveSeparator.size() == 2 && kBuildSeparator.size() == 2);
static_assert(kPrefixP1.size() == 4 && kPrefixP2.size() == 4 && kPrefixP3.size() == 4);
static_assert(kPrefixQ1.size() == 5 && kPrefixQ2.size() == 5 && kPrefixR.size() == 7 && kMiddleText.size() == 5);
static_assert(kMark.size() == 1 && kJoiner1.size() == 1 && kJoiner2.size() == 1);

// The cards whose record steps differ, K01..K33: catalogue indices 21..53.
inline constexpr int kCardLabelCount = 33;
constexpr cards::CardId CardLabel(int k) { return cards::CardId{20 + k}; }

// --- the lines the controller writes ---
// A played move text; the first of a turn under the turn-start key.
inline std::string MoveLine(std::string_view moveText, bool turnStart) {
  return config::RecordMoveLine(moveText, turnStart);
}
// The match's status after a move (not replayed).
inline std::string StatusLine(std::string_view status) {
  std::string line(kExcludedStatusKey);
  line.append(" ").append(kValueSeparator).append(status).append(kValueSeparator);
  return line;
}
// A move that needs no input to replay (played by the computer, forced):
// only counted.
inline std::string CountedLine(std::string_view text) {
  std::string line(text);
  line.append(" ").append(kCountMarker);
  return line;
}

}  // namespace game::record
