#pragma once
// Configuration texts of the turn outcome, the step continuation and the
// pass steps: worker state tags, hint names, messages, log lines and the
// achievement identifiers. The pieces of move texts come from the rules
// engine's own literals, so that they match the texts it lists.
#include <string_view>

#include "app/pref_names.h"

#include "game/names/shared_texts.h"

#include "rules/actions/move_text_literals.h"

namespace game::config {

// Hint names (children of the hint panel).
inline constexpr std::string_view kStepHint = "StepHint";
inline constexpr std::string_view kCardHint = "CardHint";
inline constexpr std::string_view kPowerHint = "PowerHint";
inline constexpr std::string_view kFinishHint = "FinishHint";
inline constexpr std::string_view kExtraHintA = "ExtraHintA";
inline constexpr std::string_view kExtraHintB = "ExtraHintB";
inline constexpr std::string_view kPassChoicesHint = "PassHintA";
inline constexpr std::string_view kPassOfferHint = "PassHintB";
// The object holding the hint panel and the card indicators.
inline constexpr std::string_view kHintRootObjectName = "HintRoot";
inline constexpr std::string_view kCardIndicatorObjectName = "CardIndicators";

// The end of the rules engine's status text once a player has won ("... wins").
inline constexpr std::string_view kWinStatusSuffix = "ins";

// Move texts.
inline constexpr std::string_view kMoveSeparator = rules::texts::kStepSeparator;
// The build step inside a completing hint: a block or dome build prefix ends
// in this two-character piece before its cell.
inline constexpr std::string_view kBuildSeparator = "k:";
// The five-character token of a marked-target text (characters 8 to 12 of a
// 16-character legal text ending with the worker's cell).
inline constexpr std::string_view kMarkedTargetToken = rules::texts::kBlockPrefix;
inline constexpr std::size_t kMarkedTargetTextLength = 16;
inline constexpr std::size_t kMarkedTargetTokenAt = 8;
inline constexpr std::string_view kPassText = rules::texts::kPassText;

// Achievements: identifier (also the protected preference key), log line.
inline constexpr std::string_view kCornerAchievementId = "achievement.cornerPair";
inline constexpr std::string_view kCornerAchievementLog = "Achievement: a pair win with a worker on a corner";
inline constexpr std::string_view kTrapAchievementId = "achievement.climbTrap";
inline constexpr std::string_view kTrapAchievementLog = "Achievement: a climb blocked next to a tower";
inline constexpr std::string_view kAchievementDoneMarker = "done";

// Step continuation.
// A perimeter walk whose action text grows past this many characters and is
// back on its start cell is cleared, not committed.
inline constexpr std::size_t kPerimeterLoopLimit = 65;
inline constexpr std::string_view kTimePerMoveKey = app::prefs::kTimePerMoveKey;
inline constexpr std::string_view kCommitLogPerimeter = "commit: no further step";
inline constexpr std::string_view kCommitLogReturnBan = "commit: first step ends the move";
inline constexpr std::string_view kCommitLogAuto = "commit: the step ends the move";
inline constexpr std::string_view kPassLogPrefix = "pass: ";
// The tail every played text's log line ends with.
inline constexpr std::string_view kPassLogEnd = kLogLineTail;
inline constexpr std::string_view kResignLogComputer = "computer ";
inline constexpr std::string_view kResignLogMiddle = " resigns: ";

// Pass steps.
inline constexpr std::string_view kMoveDecisionText = "Move on with your workers";
inline constexpr std::string_view kBuildDecisionTexts[3] = {"Build with your workers", "Choose a build or pass",
                                                        "Choose where to build"};
inline constexpr std::string_view kBuildDecisionBlockPrefix = rules::texts::kBlockPrefix;  // first four used
inline constexpr std::string_view kBuildDecisionDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kMoveDecisionPassLog = "pass step F: ";
inline constexpr std::string_view kBuildDecisionPassLog = "pass step G: ";
inline constexpr std::string_view kPassStepLogSeparator = kLogStatusLead;

// Pieces of FindMatchingMoveText: prefix + first + step joiner + second + end.
inline constexpr std::string_view kMatchPrefix = "";
inline constexpr std::string_view kMatchStepJoiner = rules::texts::kFollowUpSeparator;
inline constexpr std::string_view kMatchCellJoiner = rules::texts::kStepSeparator;
inline constexpr std::string_view kMatchEnd = "";

}  // namespace game::config
