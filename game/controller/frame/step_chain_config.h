#pragma once
// Texts of the per-frame update's target stages, step chain and stuck-worker
// checks: the rules engine's move-text tokens it composes with, the log
// prefixes of its steps, and the notices it raises.
#include <string_view>

#include "game/names/board_config.h"
#include "game/controller/actions/card_roles.h"
#include "game/names/outcome_config.h"
#include "game/names/shared_texts.h"
#include "rules/actions/move_text_literals.h"

namespace game::step_config {

// Move-text tokens (the rules engine's grammar).
inline constexpr std::string_view kMoveCode = board_config::kMoveCode;
inline constexpr std::string_view kAltMoveCode = board_config::kAltMoveCode;
inline constexpr std::string_view kLinkCode = board_config::kLinkCode;
inline constexpr std::string_view kCellActionPrefix = board_config::kCellActionPrefix;
// A swap with the worker on the target: the two cells joined by the two-cell
// action separator ("d2<>d1").
inline constexpr std::string_view kSwapSeparator = rules::texts::kPairSeparator;
inline constexpr std::string_view kPartSeparator = rules::texts::kFollowUpSeparator;
inline constexpr std::string_view kBlockPrefix = rules::texts::kBlockPrefix;
inline constexpr std::string_view kDomePrefix = rules::texts::kDomePrefix;
inline constexpr std::string_view kBuildWorkerSeparator = rules::texts::kSecondCellSeparator;
inline constexpr std::string_view kBlockBuildToken = board_config::kBlockBuildToken;
inline constexpr std::string_view kDomeBuildToken = board_config::kDomeBuildToken;
// The two-level card's second build on its first cell: the raise by two.
inline constexpr std::string_view kRaiseBuildToken = rules::texts::kRaisePrefix;
// The removal of an opposing worker two levels up, as the rules engine lists it.
inline constexpr std::string_view kCard23ActionPrefix = rules::texts::kHighRemovalPrefix;
inline constexpr std::string_view kPassText = config::kPassText;
inline constexpr std::string_view kResignText = config::kResignText;
// A status text that holds this has already folded a wrap-around step.
inline constexpr std::string_view kWrapMarker = "wrapped";

// Log prefixes of the steps (followed by the move text).
inline constexpr std::string_view kPushLogPrefix = "Push: ";
inline constexpr std::string_view kDirectionLogPrefix = "Direction step: ";
inline constexpr std::string_view kNeighbourLogPrefix = "Neighbour action: ";
inline constexpr std::string_view kRemoveLogPrefix = "Remove: ";
inline constexpr std::string_view kCardBuildLogPrefix = "Build (card): ";
inline constexpr std::string_view kPlainBuildLogPrefix = "Build: ";
inline constexpr std::string_view kMoveLogPrefix = "Move: ";
inline constexpr std::string_view kTokenShiftLogPrefix = "Token shift: ";
inline constexpr std::string_view kIllegalStepLog = "Step cancelled, the match does not list the text: ";
inline constexpr std::string_view kNoRelayLog = "Step not sent: no local relay";
// The end-of-step button's hint, shown while a card's extra is offered.
inline constexpr std::string_view kSpecialMoveOfferHint = config::roles::kSpecialMoveOfferHint;

// Stuck-worker checks and the forced resign.
inline constexpr std::string_view kNoMoveHint = "HintRemoveAt";
inline constexpr std::string_view kResetBuildHint = "HintBuild";
inline constexpr std::string_view kResetDomeHint = "HintDome";
inline constexpr std::string_view kBuildResetTag = "ResetBuild";
inline constexpr std::string_view kResignDebugBuild = "Forced resign: no build left";
inline constexpr std::string_view kComputerLogPrefix = "Computer ";
inline constexpr std::string_view kResignLogJoiner = " resigns | ";
inline constexpr std::string_view kLogClose = "";
inline constexpr std::string_view kOutcomePrefix = "Outcome ";
inline constexpr std::string_view kOutcomeSuffix = "";
inline constexpr std::string_view kAutoPassLog = "Automatic pass | ";
// Markers the stuck-worker checks look for in the rules status text.
inline constexpr std::string_view kStuckBuildMarker = "build";
inline constexpr std::string_view kStuckDomeMarker = "dome";
inline constexpr std::string_view kStuckMoveMarker = "move";

}  // namespace game::step_config

namespace game::step_config {
inline constexpr std::string_view kCard54ActionPrefix = board_config::kCard54ActionPrefix;
inline constexpr std::string_view kCard26CellPrefix = board_config::kCard26CellPrefix;
inline constexpr std::string_view kCard54LogPrefix = "Cell action: ";
inline constexpr std::string_view kActionSLogPrefix = "Chosen worker moves: ";
inline constexpr std::string_view kRangedLogPrefix = "Ranged cell: ";
inline constexpr std::string_view kCard26LogPrefix = "Raise: ";
inline constexpr std::string_view kCardCellLogPrefix = "Card cell: ";
inline constexpr std::string_view kPassLogText = "Pass";
inline constexpr std::string_view kPassLogLine = "Pass | ";
inline constexpr std::string_view kRangedKindText = " ranged pass | ";
inline constexpr std::string_view kRangedHint = "HintRangedCell";
inline constexpr std::string_view kCardCellHint = "HintCardCell";
}  // namespace game::step_config

namespace game::step_config {
// The blocked-worker notice, by language (player and worker numbers between).
inline constexpr std::string_view kGermanNoticeLanguage = "Deutsch";
inline constexpr std::string_view kBlockedEnglishLead = "Player ";
inline constexpr std::string_view kBlockedEnglishMiddle = ": worker ";
inline constexpr std::string_view kBlockedEnglishTail = " is blocked.";
inline constexpr std::string_view kBlockedGermanLead = "Figur ";
inline constexpr std::string_view kBlockedGermanMiddle = " von Spieler ";
inline constexpr std::string_view kBlockedGermanTail = " ist blockiert.";
}  // namespace game::step_config
