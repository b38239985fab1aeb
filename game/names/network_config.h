#pragma once
// Configuration texts of the controller's online, sound and start-up entry
// points: tags, stored keys and values, object and resource names, and the
// fixed texts of their log lines.
#include <string_view>

#include "game/names/shared_texts.h"
#include "game/names/scene_names.h"

namespace game::config {

// Objects handled when a match begins.
inline constexpr std::string_view kLeftoverObjectName = "PreviousMatchLeftovers";
inline constexpr std::string_view kNoDescentObjectName = "NoDescentMarker";

inline constexpr std::string_view kValueLabelName = "ValueLabel";
inline constexpr std::string_view kValueSliderName = "ValueSlider";

// The menu scene that the end of an online connection returns to.
inline constexpr std::string_view kMenuSceneName = scenes::kMenuSceneName;
inline constexpr std::string_view kSessionEndedText = "Online session ended, connection: ";
inline constexpr std::string_view kSessionLostText = "Online session lost, connection: ";
inline constexpr std::string_view kSessionClosedText = "Online session closed";

// Start-up: the no-connection popup, where it goes, and the start button.
inline constexpr std::string_view kNoConnectionPopupPath = "Popups/NoConnection";
inline constexpr std::string_view kPanelRootName = "PanelRoot";
inline constexpr std::string_view kStartButtonName = "StartButton";

// The state text a worker carries while its interaction runs.
inline constexpr std::string_view kInteractionTag = "Interacting";

// The move log line: the sender's text, this separator, the status text and
// the closing text.
inline constexpr std::string_view kMoveLogSeparator = " | ";
inline constexpr std::string_view kMoveLogClosing = " |";

// Score report log texts.
inline constexpr std::string_view kScoreReportText = "Reporting score ";
inline constexpr std::string_view kScoreReportBoardText = " to leaderboard ";
inline constexpr std::string_view kScoreReportOk = "Score reported";
inline constexpr std::string_view kScoreReportFailed = "Score report failed";

// Screenshot file name: {0} width, {1} height, {2} the local date and time.
inline constexpr std::string_view kScreenshotNamePrefix = "Screenshot_";
inline constexpr std::string_view kScreenshotDateFormat = "%Y-%m-%d_%H-%M-%S";

}  // namespace game::config
