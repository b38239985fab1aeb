#pragma once
// Texts and figures of the match agent's choice in a hand-over step.
#include <chrono>
#include <string_view>

#include "rules/actions/move_text_literals.h"

namespace game::agent_routines {

// The request: a shallow, quick search of kind 0.
inline constexpr int kAgentDepth = 2;
inline constexpr double kAgentTime = 0.1;
// Tries of a request's set-up (one a frame), and requests before giving up.
inline constexpr int kAgentSetupTries = 3;
inline constexpr int kAgentMaxRequests = 3;
// The longest wait for one answer (the search itself is limited far below).
inline constexpr std::chrono::seconds kAgentAnswerLimit{30};

// The answer that passes the step.
inline constexpr std::string_view kAgentPassText = rules::texts::kPassText;

inline constexpr std::string_view kAgentRequestDebug = "Agent: asking for a move";
inline constexpr std::string_view kAgentReceived = "Agent: received ";
inline constexpr std::string_view kAgentLogPrefix = "Agent (";
inline constexpr std::string_view kAgentPassMid = ") passes: ";
inline constexpr std::string_view kAgentHandOverMid = ") hands the turn to player ";
inline constexpr std::string_view kAgentStatusSeparator = " | ";
inline constexpr std::string_view kAgentLogEnd = "";

inline constexpr std::string_view kAgentNoMatch = "Agent: there is no match to ask about";
inline constexpr std::string_view kAgentSetupFailed = "Agent: the request could not be set up";
inline constexpr std::string_view kAgentThreadDied = "Agent: the search ended without an answer";
inline constexpr std::string_view kAgentUnknownError = "Agent: the search failed with an unknown error";
inline constexpr std::string_view kAgentNotLegal = "Agent: the answer is not legal here: ";
inline constexpr std::string_view kAgentNoWorkerAt = "Agent: the answer names no worker's cell: ";
inline constexpr std::string_view kAgentNoAnswerInTime = "Agent: no answer in time, the agent stops";
inline constexpr std::string_view kAgentGaveUp = "Agent: no usable answer after several requests, the agent stops";

}  // namespace game::agent_routines
