#pragma once
// Texts of the action resolution and the card action sequence: the cards
// whose powers change how a step plays out, the sounds, hints, achievements
// and log lines. A card is bound to the catalogue card whose power does what
// the resolution expects of it; three powers have no catalogue card and are
// named by the power's own name (a match may still give them to a player).
#include <string_view>

#include "game/controller/card_names.h"
#include "rules/actions/move_text_literals.h"

namespace game::resolve_config {

// --- the cards ---
inline constexpr std::string_view kWrapAround = CatalogCardName(39);      // steps over the board edge
inline constexpr std::string_view kPushBack = CatalogCardName(36);        // pushes the worker it steps onto
inline constexpr std::string_view kSwap = CatalogCardName(13);            // swaps with the worker it steps onto
inline constexpr std::string_view kStrikeBeyond = CatalogCardName(15);    // knocks the worker beyond off
inline constexpr std::string_view kLinkCells = CatalogCardName(62);       // linked cells
inline constexpr std::string_view kLongJump = CatalogCardName(48);        // jumps two cells in a line
inline constexpr std::string_view kSecondStep = CatalogCardName(3);       // a second step
inline constexpr std::string_view kClimbHigh = CatalogCardName(65);       // climbs any number of levels
inline constexpr std::string_view kClimbTwo = CatalogCardName(18);        // climbs two levels once
inline constexpr std::string_view kEdgeRun = CatalogCardName(28);         // runs along the edge
inline constexpr std::string_view kWalkBoth = CatalogCardName(27);        // walks both workers
inline constexpr std::string_view kChainToTop = CatalogCardName(32);      // continues to level 3
inline constexpr std::string_view kPairWin = CatalogCardName(34);         // wins with a pair on level 1
inline constexpr std::string_view kMoveBoth = CatalogCardName(44);        // moves both workers
inline constexpr std::string_view kStepTally = CatalogCardName(38);       // counts its steps
inline constexpr std::string_view kEitherWorkerBuilds = CatalogCardName(58);
inline constexpr std::string_view kClimbWatch = CatalogCardName(5);       // watches climbs
inline constexpr std::string_view kMarkOpponent = CatalogCardName(33);    // marks an opponent worker
inline constexpr std::string_view kBuildBeforeMove = CatalogCardName(51);
inline constexpr std::string_view kRaiseThenMove = CatalogCardName(47);
inline constexpr std::string_view kStepDownWin = CatalogCardName(10);     // wins by stepping down two
inline constexpr std::string_view kAddWorker = CatalogCardName(9);        // adds workers in play
inline constexpr std::string_view kEdgeBuild = CatalogCardName(45);       // builds from an edge piece
// Powers without a catalogue card.
inline constexpr std::string_view kSlideOpponents = "Frost";   // opponents slide on
inline constexpr std::string_view kPullOpponent = "Kiln";      // pulls a worker into the vacated cell
inline constexpr std::string_view kTakeVacated = "Flock";      // a worker follows into the vacated cell
inline constexpr std::string_view kCornerOpponents = "Tapir";  // sends opponents to corners

// --- move texts ---
inline constexpr std::string_view kFirstSeparator = rules::texts::kStepSeparator;
inline constexpr std::string_view kSecondSeparator = rules::texts::kContinuationSeparator;

// --- worker kind and keys ---
inline constexpr std::string_view kMovingWorkerKind = "Moving";
inline constexpr std::string_view kTimePerMoveKey = "MoveTime";
inline constexpr std::string_view kPointMessage = "The worker stopped on the marked point: the turn passes";
inline constexpr std::string_view kRefusedStepLog = "Step resolution refused: ";
inline constexpr std::string_view kStepFailedLog = "Step resolution failed: ";
inline constexpr std::string_view kWaitTimedOutLog = "Step resolution: an animation did not finish, going on";
// Frames a wait for an animation may last before the step goes on without it.
inline constexpr int kMaxWaitFrames = 1800;

// --- the walk hint ---
inline constexpr std::string_view kWalkHintRootObject = "Interface";
inline constexpr std::string_view kWalkHintContainer = "Hints";
inline constexpr std::string_view kWalkHintName = "WalkHint";
inline constexpr std::string_view kWalkHintTextChild = "Label";
inline constexpr int kWalkHintTextBoth = 22;
inline constexpr int kWalkHintTextOne = 14;

// --- hints hidden around a step ---
inline constexpr std::string_view kClimbWatchHint = "ClimbWatchHint";
inline constexpr std::string_view kStartHintA = "MoveHint";
inline constexpr std::string_view kStartHintB = "SelectHint";
inline constexpr std::string_view kPreBuildHint = "PreBuildHint";
inline constexpr std::string_view kEndHintA = "BuildHint";
inline constexpr std::string_view kEndHintB = "PassHint";
inline constexpr std::string_view kEndHintC = "StepHint";

// --- sounds ---
inline constexpr std::string_view kTallySound = "event:/Steps/Tally";
inline constexpr std::string_view kSecondStepSound = "event:/Steps/SecondStep";
inline constexpr std::string_view kEdgeRunSound = "event:/Steps/EdgeRun";
inline constexpr std::string_view kPairSound = "event:/Steps/Pair";
inline constexpr std::string_view kStepDownWinSound = "event:/Steps/StepDownWin";
inline constexpr std::string_view kStepSound = "event:/Steps/Step";
inline constexpr std::string_view kStrikeSound = "event:/Steps/Strike";
inline constexpr std::string_view kWrapSound = "event:/Steps/Wrap";
inline constexpr std::string_view kPushSound = "event:/Steps/Push";
inline constexpr std::string_view kSwapSound = "event:/Steps/Swap";
inline constexpr std::string_view kPullSound = "event:/Steps/Pull";
inline constexpr std::string_view kTakeVacatedSound = "event:/Steps/TakeVacated";
inline constexpr std::string_view kLongJumpSound = "event:/Steps/LongJump";
inline constexpr std::string_view kLinkedCellSound = "event:/Steps/LinkedCell";
inline constexpr std::string_view kChainSound = "event:/Steps/Chain";
inline constexpr std::string_view kClimbTwoSound = "event:/Steps/ClimbTwo";
inline constexpr std::string_view kClimbHighSound = "event:/Steps/ClimbHigh";
inline constexpr std::string_view kSounds[] = {
    kTallySound,   kSecondStepSound, kEdgeRunSound,     kPairSound,      kStepDownWinSound, kStepSound,
    kStrikeSound,  kWrapSound,       kPushSound,        kSwapSound,      kPullSound,        kTakeVacatedSound,
    kLongJumpSound, kLinkedCellSound, kChainSound,      kClimbTwoSound,  kClimbHighSound,
};

// --- achievements: identifier (also the preference key) and log message ---
struct Achievement {
  std::string_view id;
  std::string_view message;
};
inline constexpr Achievement kMarkedDescent{"step_marked_descent", "Achievement: a marked worker went down two"};
inline constexpr Achievement kPreBuildLanding{"step_prebuild_landing", "Achievement: landed where it built first"};
inline constexpr Achievement kWatchedClimb{"step_watched_climb", "Achievement: a watched climb to the top"};
inline constexpr Achievement kPullFromAbove{"step_pull_from_above", "Achievement: pulled a worker up two levels"};
inline constexpr Achievement kStrikeHigh{"step_strike_high", "Achievement: struck a worker two levels up"};
inline constexpr Achievement kSlideAcross{"step_slide_across", "Achievement: an opponent slid across the board"};
inline constexpr Achievement kPushDownTwo{"step_push_down_two", "Achievement: pushed a worker down two levels"};
inline constexpr Achievement kTakeVacatedFlagged{"step_take_vacated", "Achievement: a flagged worker took the cell"};
inline constexpr Achievement kLinkToTop{"step_link_to_top", "Achievement: a linked cell led to the top"};
inline constexpr std::string_view kUnlockedValue = "unlocked";
inline constexpr std::string_view kSavedGameName = "progress";
inline constexpr std::string_view kReportFailedLog = "Achievement report not accepted, kept open: ";

// The chain card's continuation colour: (104, 219, 250) of 255.
inline constexpr float kChainColourR = 104.0f / 255.0f;
inline constexpr float kChainColourG = 219.0f / 255.0f;
inline constexpr float kChainColourB = 250.0f / 255.0f;

}  // namespace game::resolve_config
