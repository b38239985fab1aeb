#pragma once
// Texts of the per-frame update's opening stages and of the move publishing.
#include <string_view>

#include "app/saved_game.h"

#include "game/names/network_config.h"

namespace game::config::frame {

// Move log lines: the separator and closing are those of the remote-move
// entry, so that every device writes the same line.
inline constexpr std::string_view kMoveLogSeparator = config::kMoveLogSeparator;
inline constexpr std::string_view kMoveLogClosing = config::kMoveLogClosing;
inline constexpr std::string_view kComputerLogPrefix = "computer ";
inline constexpr std::string_view kComputerModeJoiner = " ";
inline constexpr std::string_view kDebugRefusedText = "Refused a move text that is not legal here: ";
inline constexpr std::string_view kDebugRefusedComputerText = "Discarded the computer's text that is not legal here: ";
inline constexpr std::string_view kDebugNoRelay = "No local relay: the move was not played or sent: ";
inline constexpr std::string_view kNoRelayMessage = "Not connected: the move was not sent. Please try again.";
inline constexpr std::string_view kDebugNoMatch = "No rules match: the move was not played: ";

// Timing trace labels (stage 11 and the close of a frame that ends early).
inline constexpr int kTimingFrameStage = 111;
inline constexpr int kTimingFrameEarlyEnd = 128;

// The selection prompt.
inline constexpr std::string_view kOrPassToken = "(or pass) ";
inline constexpr std::string_view kSendWorkerPrompt = "Choose the cell to send the worker to";
inline constexpr std::string_view kChooseDirectionPrompt = "Choose a direction";
inline constexpr std::string_view kTapArrowPrompt = "Tap an arrow to choose the direction";
inline constexpr std::string_view kBuildInDirectionPrompt = "Build in the chosen direction";
inline constexpr std::string_view kCard40Tag = "DirectionArrow";

// The evaluation log line.
inline constexpr std::string_view kEvaluationLogLead = "evaluation mode ";
inline constexpr std::string_view kEvaluationLogSeparator = ": ";

// Candidate-marker sets (objects looked up by name), and the kind of the first
// legal move that holds the forced-approach set back online.
inline constexpr std::string_view kHighestWorkerMarkerSet = "CandidateMarkersA";
inline constexpr std::string_view kPerimeterGuardMarkerSet = "CandidateMarkersB";
inline constexpr std::string_view kLinkedTokenMarkerSet = "CandidateMarkersC";
inline constexpr std::string_view kForcedApproachMarkerSet = "CandidateMarkersD";
inline constexpr std::string_view kForcedApproachHeldBackKind = "Placement";

// Online result submission: the token removed from the card's name.
inline constexpr std::string_view kSubmitNameToken = " ";

// Stuck-turn detection.
inline constexpr std::string_view kTurnResetProspectsNotice = "TurnResetA";
inline constexpr std::string_view kTurnResetUnwinnableNotice = "TurnResetB";
inline constexpr std::string_view kDebugTurnResetProspects = "Turn reset: the turn's prospects changed";
inline constexpr std::string_view kDebugTurnResetUnwinnable = "Turn reset: the turn can no longer be won";
inline constexpr std::string_view kNoticeBSuppressor = "TutorialOverlay";
inline constexpr std::string_view kResignLogSeparator = " | ";
inline constexpr std::string_view kResignLogClosing = " |";

// Achievements.
inline constexpr std::string_view kAchievementDoneValue = "done";
inline constexpr std::string_view kAchievementSaveName = app::kSavedGameName;
inline constexpr std::string_view kCard6Tag = "Card6Token";

// End-of-match presentation.
inline constexpr std::string_view kEndSoundPath = "event:/sfx/match_end";
inline constexpr std::string_view kWinPanel = "Panels/EndWin";
inline constexpr std::string_view kLosePanel = "Panels/EndLose";
inline constexpr std::string_view kOfflineLosePanel = "Panels/EndLoseOffline";
inline constexpr std::string_view kOfflineResultPanel = "Panels/EndResultOffline";
// The panel of a match that ended with no winner, online and against the computer.
inline constexpr std::string_view kUndecidedPanel = "Panels/EndUndecided";
inline constexpr std::string_view kProgressCurrentNameKey = "progress.currentName";
inline constexpr std::string_view kProgressFirstWinKey = "progress.firstWin";
inline constexpr std::string_view kProgressSecondNameKey = "progress.secondName";
inline constexpr std::string_view kProgressLog = "Progress: ";
inline constexpr std::string_view kProgressStoredLog = "Progress stored: ";
inline constexpr std::string_view kProgressSecondLog = "Progress ";
inline constexpr std::string_view kProgressNowLog = " now ";
inline constexpr std::string_view kMenuObject = "Menu";
inline constexpr std::string_view kMenuChildHidden = "InMatchButtons";
inline constexpr std::string_view kMenuChildOffline = "OnlineButtons";
inline constexpr std::string_view kMenuGrandchildPair = "PairButtons/RematchButton";
inline constexpr std::string_view kBoardChildAreaToken = "AreaTokenFinal";
inline constexpr std::string_view kBoardChildSecond = "EndDecor";

}  // namespace game::config::frame

namespace game::config::frame {
// The stored player type of a human player, also the log prefix of a forced
// resignation.
inline constexpr std::string_view kHumanPlayerType = "Human";
// The debug line of a forced loss's resign outcome.
inline constexpr std::string_view kForcedLossDebug = "forced loss: the only way on is to resign";
}  // namespace game::config::frame
