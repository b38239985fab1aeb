#pragma once
// The heuristic opponent's configuration file, turn log and the texts of its
// turn execution and search log.
#include <cstdint>
#include <string_view>

#include "app/pref_names.h"
#include "match/game_match.h"

namespace game::ai_config {

// The configuration file in the data folder and its one section (the turn
// advance reads the computer-turn switch of it).
inline constexpr std::string_view kConfigFileName = "computer_opponent.ini";
inline constexpr std::string_view kSection = "Computer";
inline constexpr std::string_view kDebugKey = "TurnLog";
inline constexpr std::string_view kComputerTurnKey = "WaitAtTurnChange";
inline constexpr std::string_view kSettingsCountKey = "SettingsCount";
inline constexpr std::string_view kSpareCountKey = "SpareCount";
inline constexpr std::string_view kOn = "on";
inline constexpr std::string_view kOff = "off";
inline constexpr std::string_view kCountDefault = "3";
// A configuration file larger than this holds no settings of the opponent's:
// it is not read, but kept aside under this suffix and made again.
inline constexpr std::uintmax_t kMaxConfigBytes = 64u * 1024u;
inline constexpr std::string_view kSetAsideSuffix = ".damaged";

inline constexpr std::string_view kTurnLogFileName = "computer_turns.log";
// The scene objects the set-up looks for.
inline constexpr std::string_view kControllerObjectName = match::GameMatch::kControllerObjectName;
inline constexpr std::string_view kAnalysisPiecesName = "AnalysisPieces";
inline constexpr std::string_view kPiecePrefix = "AnalysisPiece";
inline constexpr std::string_view kPieceSeparator = "_";
// The analysis switch is the game's one analysis flag (the match scene and
// the menus read and write the same key), and its on text.
inline constexpr std::string_view kAnalysisKey = app::prefs::kAnalysisModeFlagKey;
inline constexpr std::string_view kTrueText = app::prefs::kModeFlagOn;

// --- turn log and search log texts ---
inline constexpr std::string_view kSeparator = "----------------";
inline constexpr std::string_view kTurnText = "turn ";
inline constexpr std::string_view kOneDigitTurnClosing = " ==";
inline constexpr std::string_view kHeaderClosing = " =";
inline constexpr std::string_view kPlayerText = "player ";
inline constexpr std::string_view kWorkerLineTexts[5] = {"player ", " worker ", " at ", ",", ""};
inline constexpr std::string_view kLeafTerminal = "terminal position";
inline constexpr std::string_view kLeafLabel = "leaf score ";
inline constexpr std::string_view kNoChildLabel = "no turn, score ";
inline constexpr std::string_view kHeaderMax = "maximising child";
inline constexpr std::string_view kHeaderMin = "minimising child";
inline constexpr std::string_view kMaxScoreLabel = "max score ";
inline constexpr std::string_view kMinScoreLabel = "min score ";
inline constexpr std::string_view kRootLabel = "root choice ";
inline constexpr std::string_view kAfterLine = "after child";
inline constexpr std::string_view kMarkDepthLabel = "mark depth ";

// Worker symbols by player (0, 1) and height (0..3); the board text of the
// analysis panel uses the same.
inline constexpr char kWorkerSymbols[2][4] = {{'a', 'b', 'c', 'd'}, {'w', 'x', 'y', 'z'}};
// Markers appended to a cell text: linked cell, list-B cell, single point,
// tracked point, token.
inline constexpr char kMarkerSymbols[5] = {'+', '*', '!', '^', '#'};

// Result texts of the turn execution.
inline constexpr std::string_view kFirstPlayerWins = "First player wins";
inline constexpr std::string_view kSecondPlayerWins = "Second player wins";
inline constexpr std::string_view kNumberedWinPrefix = "Player ";
inline constexpr std::string_view kNumberedWinSuffix = " wins";

}  // namespace game::ai_config
