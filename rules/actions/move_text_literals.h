#pragma once
// The fixed pieces of move texts. Move texts cross into the match layer and
// the game side, which take them apart at these separators, so they are kept
// in one place. Cell names are always two characters; every separator and
// prefix below is chosen so that the texts of one position stay distinct.

namespace rules::texts {

// Between a worker's origin and its own chosen step.
inline constexpr const char* kStepSeparator = "->";
// Before a forced or sliding step that the player did not choose.
inline constexpr const char* kContinuationSeparator = "=>";
// A carrying step, and a forced step of a carrying move.
inline constexpr const char* kCarrySeparator = "+>";
inline constexpr const char* kCarryContinuationSeparator = "+=";
// Two-cell actions: swaps, marker shifts; also the lowering prefix.
inline constexpr const char* kPairSeparator = "<>";
// One-character prefix of cell actions; the build prefixes end with it.
inline constexpr const char* kMarkSeparator = ":";
inline constexpr const char* kPushSeparator = "!";
// Between a build's cell and the cell of the worker that builds.
inline constexpr const char* kSecondCellSeparator = " using ";
inline constexpr const char* kBlockPrefix = "blok:";
inline constexpr const char* kDomePrefix = "dome:";
inline constexpr const char* kRaisePrefix = "twin:";
inline constexpr const char* kRemovalPrefix = "take:";
inline constexpr const char* kHighRemovalPrefix = "kick:";
inline constexpr const char* kTokenDefaultPrefix = "tokn:";
inline constexpr const char* kTokenOpen = "[";
inline constexpr const char* kTokenClose = "]:";
inline constexpr const char* kStayText = "stay";
// The text of the go-to-phase action (end of turn and similar).
inline constexpr const char* kNoCellText = "done";
inline constexpr const char* kFlaggedText = "flagged";
inline constexpr const char* kPassText = "pass";
inline constexpr const char* kMarkerSetupText = "set token";
inline constexpr const char* kLowerAllText = "lower all";
inline constexpr const char* kEliminationText = "resign";
inline constexpr const char* kOptionNamePrefix = "option";
// Joins the steps of a composite that has no text of its own.
inline constexpr const char* kDefaultJoin = ",";
// Joins a move and the follow-up move of another worker.
inline constexpr const char* kFollowUpSeparator = "&";
// The counter action offered in the spend-the-counter phase.
inline constexpr const char* kSpendCounterText = "spend 3";
inline constexpr const char* kNotSupportedMessage = "this action has no extra value";

// Option texts of the switch choice: bit 0 returns the first worker's token,
// bit 1 the second's, bit 2 lowers the marked block.
inline constexpr const char* kSwitchTexts[8] = {
    "keep all",          "return first",          "return second",          "return both",
    "lower",             "return first, lower",   "return second, lower",   "return both, lower",
};

}  // namespace rules::texts
