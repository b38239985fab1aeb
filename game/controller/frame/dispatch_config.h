#pragma once
// Texts and tokens of the tapped-cell stage and of the computer's dispatch:
// the move-text tokens (the rules engine's own), the stored keys of the
// computer's mode, the parts of the log lines and the debug lines.
#include <string_view>

#include "game/names/board_config.h"
#include "game/names/shared_texts.h"
#include "rules/actions/move_text_literals.h"

namespace game::config::dispatch {

// Move-text tokens.
inline constexpr std::string_view kMoveCode = board_config::kMoveCode;
inline constexpr std::string_view kAltMoveCode = board_config::kAltMoveCode;
// The code the rules engine writes before a step the player did not choose
// (its move action's continuation flag), such as the forced step after a
// chosen one. The step-by-step walk reads it to tell a forced step, shown
// with the step before it, from the walk's next chosen step, which the
// rules engine writes with kMoveCode (the same text as kAltMoveCode here).
inline constexpr std::string_view kForcedStepCode = rules::texts::kContinuationSeparator;
inline constexpr std::string_view kLinkCode = board_config::kLinkCode;
inline constexpr std::string_view kCellActionPrefix = board_config::kCellActionPrefix;
inline constexpr std::string_view kPartSeparator = rules::texts::kFollowUpSeparator;
inline constexpr std::string_view kBlockPrefix = rules::texts::kBlockPrefix;
inline constexpr std::string_view kDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kBuildWorkerSeparator = rules::texts::kSecondCellSeparator;
inline constexpr std::string_view kPassText = rules::texts::kPassText;
inline constexpr std::string_view kEndOfStepText = rules::texts::kNoCellText;
inline constexpr std::string_view kResignText = rules::texts::kEliminationText;
inline constexpr std::string_view kSpecialTextA = "special";
inline constexpr std::string_view kSpecialTextB = "special B";
inline constexpr std::string_view kCard26CellPrefix = "twin:+";
inline constexpr std::string_view kCard23ActionPrefix = rules::texts::kHighRemovalPrefix;
// The two-level raise of the card at 47 (its power's own text, "twin:c3").
inline constexpr std::string_view kCard47ActionPrefix = rules::texts::kRaisePrefix;
inline constexpr std::string_view kCard52TextPrefix = "force:";
inline constexpr std::string_view kCard54ActionPrefix = board_config::kCard54ActionPrefix;
inline constexpr std::string_view kGroupOpen = "(";
inline constexpr std::string_view kGroupJoiner = ") + (";
inline constexpr std::string_view kGroupClose = ")";
// Markers of the match's status text.
inline constexpr std::string_view kCard63StateMarker = "[second build]";
inline constexpr std::string_view kCard11StateMarker = "[extra build]";

// The hint that a dome of the toggle-hint card shows.
inline constexpr std::string_view kCard4HintName = "HintDomeToggle";

// The computer's state value of the three-frame move of one card.
inline constexpr int kBridgeCardStep = 4;

// Stored keys of a player's type: prefix + player number (1-based) + suffix;
// a human player's stored type is the first catalogue card's name.
inline constexpr std::string_view kPlayerKeyPrefix = kPlayerTag;
inline constexpr std::string_view kAiModeKeySuffix = ".mode";

// The computer's move log line: prefix, mode, kind, text, separator, status, close.
inline constexpr std::string_view kComputerPrefix = "Computer (";
inline constexpr std::string_view kModeClose = ") ";
inline constexpr std::string_view kStatusSeparator = " | ";
inline constexpr std::string_view kLineClose = "";
inline constexpr std::string_view kKindPick = "pick: ";
inline constexpr std::string_view kKindPush = "push: ";
inline constexpr std::string_view kKindOtherMove = "moves another worker: ";
inline constexpr std::string_view kKindMove = "moves: ";
inline constexpr std::string_view kKindBuild = "builds: ";
inline constexpr std::string_view kKindSpecialDome = "special dome: ";
inline constexpr std::string_view kKindCard49 = "special entry: ";
inline constexpr std::string_view kKindCard63Pass = "skips the second build: ";
inline constexpr std::string_view kKindCard26 = "raises: ";
inline constexpr std::string_view kKindCard54 = "lifts: ";
inline constexpr std::string_view kKindTokenShift = "shifts the beacon: ";
inline constexpr std::string_view kKindCard19 = "builds and clears: ";
inline constexpr std::string_view kKindCell = "chooses a cell: ";
inline constexpr std::string_view kKindCard20 = "marks a direction: ";
inline constexpr std::string_view kKindCard1 = "removes: ";
inline constexpr std::string_view kKindCard38 = "acts at range: ";
inline constexpr std::string_view kKindCard23 = "takes: ";
inline constexpr std::string_view kKindCard31 = "moves both: ";
inline constexpr std::string_view kKindPass = "passes";
inline constexpr std::string_view kKindEndOfStep = "ends the step: ";
// A text played whole (no case shows it step by step), and the log line when
// it hands the turn on.
inline constexpr std::string_view kKindWhole = "plays whole: ";
inline constexpr std::string_view kDebugWholeTextAdvance = "computer: the text played whole ends the step";
inline constexpr std::string_view kStepsCommitted = "computer: the step-by-step move is complete";
inline constexpr std::string_view kDebugSingleWorkerPass = "computer: single worker passes the second build";

// When no case takes the computer's text (or it is not legal here): the
// log lines, and how many fresh decisions are asked for before the computer
// passes (or resigns when it may not pass).
inline constexpr std::string_view kDiscardedText = "computer: no case takes the chosen text, discarded: ";
inline constexpr std::string_view kIllegalText = "computer: the chosen text is not legal here, discarded: ";
inline constexpr std::string_view kGivesUpPass = "computer: no usable text after fresh decisions; it passes";
inline constexpr std::string_view kGivesUpResign = "computer: no usable text after fresh decisions; it resigns";
inline constexpr int kMaxDiscards = 3;
// A computer's worker that may build again decides after this many quiet
// frames with an idle bridge.
inline constexpr int kDecisionWaitFrames = 3;
// The computer is to move with nothing selected, no decision asked for and
// nothing busy for this many frames: it decides again from the start of its
// turn (a road that lost its step).
inline constexpr int kLostFrames = 30;
inline constexpr std::string_view kDecidesAfresh = "computer: no step under way; it decides again";
inline constexpr std::string_view kDecisionForFurtherBuild = "computer: decides on the further build";

// Timing lines of the tapped-cell stage.
inline constexpr std::string_view kTappedCellTimingLabel = "tapped cell: ";
inline constexpr std::string_view kOtherWorkerTimingLabel = "tapped cell, other worker: ";
inline constexpr std::string_view kTimingSeparator = " ms ";
// A person's set-up choice by a tapped cell: its log prefix, and the log line
// when online without a relay.
inline constexpr std::string_view kSetupChoiceLogPrefix = "set up ";
inline constexpr std::string_view kSetupChoiceNoRelayLog = "Set-up choice not sent, no relay: ";

}  // namespace game::config::dispatch
