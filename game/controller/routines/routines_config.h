#pragma once
// Texts and keys of the controller's step coroutines.
#include <string_view>

#include "app/pref_names.h"

namespace game::routines {

// The computer's turn.
inline constexpr std::string_view kComputerMovePrefix = "Computer plays: ";
inline constexpr std::string_view kComputerMoveSuffix = "";
inline constexpr std::string_view kIllegalComputerMove = "The computer's move is not legal here, choosing again: ";
inline constexpr std::string_view kThreadStatePrefix = "The computer's search ended without a move (";
inline constexpr std::string_view kThreadStateSuffix = "), choosing again";
inline constexpr std::string_view kThreadEnded = "ended";
inline constexpr std::string_view kThreadFailed = "failed";
inline constexpr std::string_view kBridgeGone = "The computer-move bridge is gone; the computer's turn stops";
// Runs of the search before the computer falls back on its first legal move.
inline constexpr int kMaxComputerRuns = 5;
inline constexpr std::string_view kComputerFallback = "The computer found no legal move in time, playing the first legal one: ";
inline constexpr std::string_view kComputerGaveUp = "The computer's turn found no move to play and stops";
inline constexpr std::string_view kBridgeBehind = "The computer's match missed a text; it is rebuilt before the search";
inline constexpr std::string_view kUnknownThreadError = "A background search failed with an unknown error";

// The position evaluation.
inline constexpr std::string_view kEvaluationAgentSelector = "1";
inline constexpr std::string_view kMoveTimeKey = app::prefs::kTimePerMoveKey;
// The evaluation searches to its level's depth within this time: the level
// sets no time, and where one player plays many plies in a row (the marks a
// card places at the set-up, some fifty choices each) a search of that
// depth prunes nothing and would run for minutes.
inline constexpr double kEvaluationSeconds = 1.0;
inline constexpr std::string_view kEvalPlyLabel = "evaluation at ply ";
inline constexpr std::string_view kEvalMoveLabel = ", best move ";
inline constexpr std::string_view kEvalPlayerOneLabel = ", player 1: ";
inline constexpr std::string_view kEvalPlayerTwoLabel = ", player 2: ";
inline constexpr std::string_view kEvalValueLabel = ", value ";
inline constexpr std::string_view kEvalWinLabel = ", win in ";
inline constexpr std::string_view kEvalLossLabel = ", loss in ";
inline constexpr std::string_view kMusicAdvantageFromCalm = "music: advantage after calm";
inline constexpr std::string_view kMusicAdvantageFromTension = "music: advantage after tension";
inline constexpr std::string_view kMusicTensionFromCalm = "music: tension after calm";
inline constexpr std::string_view kMusicTensionFromAdvantage = "music: tension after advantage";
inline constexpr std::string_view kMusicCalm = "music: calm";

}  // namespace game::routines
