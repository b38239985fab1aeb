#pragma once
// Configuration texts of the per-match log, the end-of-match statistics, the
// leave handling and the turn clock: stored-value keys and values, object
// names, file name parts and display texts.
#include <cstddef>
#include <string_view>

#include "app/pref_names.h"
#include "game/names/shared_texts.h"

#include "game/names/controller_config.h"
#include "game/names/scene_names.h"

namespace game::config {

// --- per-match log ---
// File names: <data folder>/<kLogNamePrefix><local start time><kLogExtension>.
inline constexpr std::string_view kLogNamePrefix = "match-log-";
// Sortable, so that names follow the start order; the milliseconds are
// added after it.
inline constexpr std::string_view kLogTimePattern = "%Y%m%d-%H%M%S";
inline constexpr std::string_view kLogExtension = ".txt";
// The protected-store key of the current log's path.
inline constexpr std::string_view kLogPathKey = "match.logPath";
inline constexpr std::string_view kLogHeaderRule = "==============================";
inline constexpr std::string_view kLogHeaderTitle = "Towers match log";
inline constexpr std::string_view kLogLineEnd = "\n";
inline constexpr std::string_view kExceptionMessageLabel = "Exception: ";
inline constexpr std::string_view kExceptionKindLabel = "Kind: ";
inline constexpr std::string_view kExceptionTraceLabel = "Trace: ";
// A report copy: the name prefix replaced, the report number before the
// extension (match-log-X.txt -> report-log-X1.txt).
inline constexpr std::string_view kReportCopyFrom = "match-log-";
inline constexpr std::string_view kReportCopyTo = "report-log-";
// Old logs and report copies are deleted beyond this many of each.
inline constexpr std::size_t kKeptLogFiles = 20;

// --- statistics ---
inline constexpr std::string_view kSwitchOn = kPrivateMatchOn;
inline constexpr std::string_view kWinNoticeKey = "online.winNotice";
inline constexpr std::string_view kLossNoticeKey = "online.lossNotice";
inline constexpr std::string_view kNoticeFlag = app::prefs::kTrueLower;
inline constexpr std::string_view kBalanceKey = "online.balance";
inline constexpr std::string_view kMeterKey = "online.meter";
// The progress achievement: its flag key is also its platform identifier.
inline constexpr std::string_view kProgressAchievement = "online.meterFull";
inline constexpr std::string_view kAchievedValue = "achieved";
inline constexpr std::string_view kRatedCountKey = "online.ratedCount";
inline constexpr std::string_view kRatingKey = "online.rating";
inline constexpr std::string_view kRatingLeaderboard = "towers.rating";
inline constexpr float kMeterStep = 0.125f;

// --- leaving ---
inline constexpr std::string_view kOpponentLeftKey = "online.opponentLeft";
inline constexpr std::string_view kOnlineMatchStateKey = "online.matchState";
inline constexpr std::string_view kMatchStateEndNow = "endNow";
inline constexpr std::string_view kMatchStateEndWhenAlone = "endWhenAlone";
inline constexpr std::string_view kMatchStateEnded = "ended";
inline constexpr std::string_view kReturnDestinationKey = "online.returnTo";
// The first known destination value and the scene it stands for; the second
// value is itself a scene name.
inline constexpr std::string_view kReturnToSetup = "setup";
inline constexpr std::string_view kSetupScene = scenes::kMatchSetupSceneName;
inline constexpr std::string_view kReturnToCards = scenes::kCardDetailSceneName;
inline constexpr std::string_view kReopenOnlineMenuKey = "online.reopenMenu";
inline constexpr std::string_view kMainMenuScene = scenes::kMenuSceneName;

// --- turn clock ---
// Part of the status text while a player other than the current one acts.
inline constexpr std::string_view kOutOfTurnMarker = "waiting";
inline constexpr std::string_view kTimeUnitSingular = " second";
inline constexpr std::string_view kTimeUnitPlural = " seconds";
// Font sizes and colours of the turn bubble's count-down.
inline constexpr float kClockWarnFrom = 10.0f;
inline constexpr int kClockFontSize = 70;

}  // namespace game::config
