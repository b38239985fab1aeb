#pragma once
// Configuration texts of the computer choosers, the card options, the
// hand-over, the turn preview and the resignation: worker state tags, hint
// names, object names and tags, and the log texts.
#include <array>
#include <string_view>

#include "game/names/shared_texts.h"

#include "rules/actions/move_text_literals.h"

namespace game::config {

// The two kinds of ListClimbCells: the climbing worker's cell or the cell it
// climbs to.
inline constexpr std::string_view kWorkerCellKind = "worker";
inline constexpr std::string_view kTargetCellKind = "target";

// The card catalogue object.
inline constexpr std::string_view kCardCatalogObjectName = "CardCatalog";

// Hints of the turn preview.
inline constexpr std::string_view kFlaggedStepHint = "FlaggedStepHint";
inline constexpr std::string_view kStartCellHint = "StartCellHint";
inline constexpr std::string_view kEndCellHint = "EndCellHint";
inline constexpr std::string_view kOpponentStartHint = "OpponentStartHint";
inline constexpr std::string_view kOneCellActionHint = "OneCellActionHint";
inline constexpr std::string_view kSecondCardHint = "SecondCardHint";
inline constexpr std::string_view kSecondCardHintLabel = "Claim a cell";
// Hints every step starts without.
inline constexpr std::array<std::string_view, 14> kStepHintSet = {
    "BuildTwiceHint",  "DomeHint",     "ClimbHint",    "SwapHint",      "PushHint",
    "MarkerHint",      "PassHint",     "SpendHint",    "DirectionHint", "ExtraWorkerHint",
    "SecondBuildHint", "LowerHint",    "RaiseHint",    "FinishHint",
};
// Hints the hand-over hides.
inline constexpr std::string_view kHandOverHint = "HandOverHint";
inline constexpr std::string_view kReceiveTurnHint = "ReceiveTurnHint";

// Objects the turn preview shows or hides.
inline constexpr std::string_view kSecondCardObjectName = "ClaimedCellMarker";
inline constexpr std::string_view kCounterObjectTag = "CounterLabel";
inline constexpr std::string_view kStepObjectTag = "StepMarker";

// Log texts.
inline constexpr std::string_view kHandOverLogPrefix = "Turn handed to player ";
inline constexpr std::string_view kHandOverLogMiddle = " (";
inline constexpr std::string_view kHandOverLogSuffix = ")";
inline constexpr std::string_view kSeatFollowsTurn = "The local seat follows the handed-over turn";
inline constexpr std::string_view kSeatWaits = "The local seat waits while another seat plays";
inline constexpr std::string_view kComputerLabel = "Computer ";
inline constexpr std::string_view kResignLogText = " resigned: ";
inline constexpr std::string_view kLogClosing = "";
inline constexpr std::string_view kWinnerMessageLog = "Winner message queued";
inline constexpr std::string_view kWinnerLabelPrefix = "Winner: player ";
inline constexpr std::string_view kWinnerLabelSuffix = "";

}  // namespace game::config
