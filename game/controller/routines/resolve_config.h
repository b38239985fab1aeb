/*
 * Gathers the compile-time names, texts, frame limits and colour parts that the step resolution
 * and the card action sequence share; nothing here runs or holds state that changes. Card names
 * and move separators are taken from the card identities and the rules' literals instead of being
 * spelled again, so a change there reaches the presentation too. Sound paths, achievement ids and
 * preference keys act as lookup keys, so their exact spelling matters. The constants are inline,
 * so several sources can include them without duplicate definitions, and the string views own no
 * text: code that needs a std::string makes its own copy.
 */
#pragma once
// Texts of the action resolution and the card action sequence: the cards
// whose powers change how a step plays out (the shared card identities of
// the step sequences and the computer opponent), the sounds, hints,
// achievements and log lines.
#include <string_view>

#include "app/pref_names.h"

#include "game/ai/analysis_search/card_ids.h"
#include "rules/actions/move_text_literals.h"

namespace game::resolve_config {

// --- the cards ---
inline constexpr std::string_view kWrapAround = ai_cards::CardWrapAround.name();
// In a move text such as "b2->c2!c2=>d2" the mover goes from b2 to c2 and the opponent found there
// goes on one cell in the same direction, to d2.
inline constexpr std::string_view kPushBack = ai_cards::CardPushBack.name();
inline constexpr std::string_view kSwap = ai_cards::CardSwap.name();
// The struck worker leaves its player's worker list, so that list gets shorter: with the striker
// going a1 to a2 and an opponent on a3, the opponent is left with one worker of two. Don't keep a
// worker index across such a step.
inline constexpr std::string_view kStrikeBeyond = ai_cards::CardStrikeBeyond.name();
inline constexpr std::string_view kLinkCells = ai_cards::CardLinkCells.name();
inline constexpr std::string_view kLongJump = ai_cards::CardLongJump.name();
inline constexpr std::string_view kSecondStep = ai_cards::CardSecondStep.name();
inline constexpr std::string_view kClimbHigh = ai_cards::CardClimbHigh.name();
inline constexpr std::string_view kClimbTwo = ai_cards::CardClimbTwo.name();
inline constexpr std::string_view kEdgeRun = ai_cards::CardEdgeRun.name();
inline constexpr std::string_view kWalkBoth = ai_cards::CardWalkBoth.name();
inline constexpr std::string_view kChainToTop = ai_cards::CardChainToTop.name();
inline constexpr std::string_view kPairWin = ai_cards::CardPairWin.name();
inline constexpr std::string_view kMoveBoth = ai_cards::CardMoveBoth.name();
inline constexpr std::string_view kStepTally = ai_cards::CardStepTally.name();
inline constexpr std::string_view kEitherWorkerBuilds = ai_cards::CardEitherWorkerBuilds.name();
inline constexpr std::string_view kClimbWatch = ai_cards::CardClimbWatch.name();
inline constexpr std::string_view kMarkOpponent = ai_cards::CardMarkOpponent.name();
inline constexpr std::string_view kBuildBeforeMove = ai_cards::CardBuildBeforeMove.name();
inline constexpr std::string_view kRaiseThenMove = ai_cards::CardRaiseThenMove.name();
inline constexpr std::string_view kStepDownWin = ai_cards::CardStepDownWin.name();
inline constexpr std::string_view kAddWorker = ai_cards::CardAddWorker.name();
inline constexpr std::string_view kEdgeBuild = ai_cards::CardEdgeBuild.name();
// Acts on the other player's steps, not on the holder's own. An opponent stepping b2 to c3 slides
// on to d4, written "b2->c3,c3=>d4", while the holder's own "b2->c3" ends on c3.
inline constexpr std::string_view kSlideOpponents = ai_cards::CardSlideOpponents.name();
inline constexpr std::string_view kPullOpponent = ai_cards::CardPullOpponent.name();
// The follower is the holder's own worker, unlike the pull card, which brings an opponent: in
// "b2->a3&c3=>b2" the worker on c3 takes b2 once the mover has left it. When both players hold the
// card, the follower named in the move counts, not one still recorded from the other player's
// move.
inline constexpr std::string_view kTakeVacated = ai_cards::CardTakeVacated.name();
inline constexpr std::string_view kCornerOpponents = ai_cards::CardCornerOpponents.name();

// --- move texts ---
inline constexpr std::string_view kFirstSeparator = rules::texts::kStepSeparator;
// Shared with the rules so that splitting a move text here cannot drift from how the rules write
// it.
inline constexpr std::string_view kSecondSeparator = rules::texts::kContinuationSeparator;

// --- worker kind and keys ---
inline constexpr std::string_view kMovingWorkerKind = "Moving";
inline constexpr std::string_view kTimePerMoveKey = app::prefs::kTimePerMoveKey;
// Stopping here skips the turn outcome: the worker stands on the point, the selection is cleared
// and the next player is current, but the cell is not recorded in the cell flags.
inline constexpr std::string_view kPointMessage = "The worker stopped on the marked point: the turn passes";
// A prefix for the reason. Unknown players or workers, a fractional step such as 0.5, a zero step
// and one that is too long are refused; the worker stays put and the wait for the network is still
// cleared, so input is not left locked.
inline constexpr std::string_view kRefusedStepLog = "Step resolution refused: ";
inline constexpr std::string_view kStepFailedLog = "Step resolution failed: ";
// The limit below is about 30 seconds at 60 frames a second. The tests allow only 600 frames for a
// step, so a stuck animation fails there before this limit could hide it.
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
inline constexpr std::string_view kMoveHint = "MoveHint";
inline constexpr std::string_view kSelectHint = "SelectHint";
inline constexpr std::string_view kPreBuildHint = "PreBuildHint";
inline constexpr std::string_view kBuildHint = "BuildHint";
inline constexpr std::string_view kPassStepHint = "PassHint";
inline constexpr std::string_view kStepHint = "StepHint";

// --- sounds ---
inline constexpr std::string_view kTallySound = "event:/Steps/Tally";
// Played in place of the plain step sound, not on top of it, when the turn's first step is already
// behind the worker.
inline constexpr std::string_view kSecondStepSound = "event:/Steps/SecondStep";
inline constexpr std::string_view kEdgeRunSound = "event:/Steps/EdgeRun";
inline constexpr std::string_view kPairSound = "event:/Steps/Pair";
inline constexpr std::string_view kStepDownWinSound = "event:/Steps/StepDownWin";
// A plain step starts exactly one sound under "event:/Steps/". The tests pick step sounds out by
// that prefix, so a new one needs it to be noticed by them.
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
// Lists the 17 paths above. The size follows from the entries, so a sound added above but
// forgotten here gives no compile error.
inline constexpr std::string_view kSounds[] = {
    kTallySound,   kSecondStepSound, kEdgeRunSound,     kPairSound,      kStepDownWinSound, kStepSound,
    kStrikeSound,  kWrapSound,       kPushSound,        kSwapSound,      kPullSound,        kTakeVacatedSound,
    kLongJumpSound, kLinkedCellSound, kChainSound,      kClimbTwoSound,  kClimbHighSound,
};

// --- achievements: identifier (also the preference key) and log message ---
struct Achievement {
  // Changing an id also changes where the unlocked state is stored, so an achievement already
  // earned would read as not unlocked.
  std::string_view id;
  std::string_view message;
};
inline constexpr Achievement kMarkedDescent{"step_marked_descent", "Achievement: a marked worker went down two"};
inline constexpr Achievement kPreBuildLanding{"step_prebuild_landing", "Achievement: landed where it built first"};
inline constexpr Achievement kWatchedClimb{"step_watched_climb", "Achievement: a watched climb to the top"};
inline constexpr Achievement kPullFromAbove{"step_pull_from_above", "Achievement: pulled a worker up two levels"};
// The height is the difference between the struck worker's cell and the one the striker lands on:
// a worker at level 2 on a3, struck from a2 at level 0, counts.
inline constexpr Achievement kStrikeHigh{"step_strike_high", "Achievement: struck a worker two levels up"};
inline constexpr Achievement kSlideAcross{"step_slide_across", "Achievement: an opponent slid across the board"};
inline constexpr Achievement kPushDownTwo{"step_push_down_two", "Achievement: pushed a worker down two levels"};
inline constexpr Achievement kTakeVacatedFlagged{"step_take_vacated", "Achievement: a flagged worker took the cell"};
inline constexpr Achievement kLinkToTop{"step_link_to_top", "Achievement: a linked cell led to the top"};
// Written only after the platform has accepted the report; until then the preference reads as an
// empty text, even though the resolution has already marked the achievement as reported.
inline constexpr std::string_view kUnlockedValue = "unlocked";
inline constexpr std::string_view kSavedGameName = "progress";
inline constexpr std::string_view kReportFailedLog = "Achievement report not accepted, kept open: ";

// The chain card's continuation colour: (104, 219, 250) of 255.
inline constexpr float kChainColourR = 104.0f / 255.0f;
// The float literals matter, since integer division would give 0. The three parts come to about
// 0.41, 0.86 and 0.98.
inline constexpr float kChainColourG = 219.0f / 255.0f;
inline constexpr float kChainColourB = 250.0f / 255.0f;

// --- the card action sequence ---
inline constexpr std::string_view kBlockTwoThreats = ai_cards::CardBlockTwoThreats.name();
inline constexpr std::string_view kRemoveBlock = ai_cards::CardRemoveBlock.name();
inline constexpr std::string_view kRemoveHighNeighbour = ai_cards::CardRemoveHighNeighbour.name();
inline constexpr std::string_view kExtraTurn = ai_cards::CardExtraTurn.name();
inline constexpr std::string_view kBuildUnderNeighbour = ai_cards::CardBuildUnderNeighbour.name();
inline constexpr std::string_view kSwapWithOpponents = ai_cards::CardSwapWithOpponents.name();
inline constexpr std::string_view kBlockerToken = ai_cards::CardBlockerToken.name();

inline constexpr std::string_view kPlacementHint = "PlacementHint";
inline constexpr std::string_view kBlockThreatPowerHint = "BlockPowerHint";
inline constexpr std::string_view kBlockThreatTurnHint = "BlockTurnHint";
inline constexpr std::string_view kRemovalHint = "RemovalHint";
inline constexpr std::string_view kNeighbourActionHint = "NeighbourHint";
inline constexpr std::string_view kLinkCellHint = "LinkCellHint";
inline constexpr std::string_view kSwapHint = "SwapHint";
inline constexpr std::string_view kSecondCardChoicesHint = "SecondCardHintA";
inline constexpr std::string_view kSecondCardOfferHint = "SecondCardHintB";
inline constexpr std::string_view kHudOutOfStepLog = "Card action: the player panels were out of step";
inline constexpr std::string_view kHudOutOfStepAfterHintLog = "Card action: the player panels were out of step after the hint";
inline constexpr std::string_view kNoUnderBuildLog = "Card action: no build under a neighbour is left; the turn passes";
inline constexpr std::string_view kRefusedCardActionLog = "Card action refused: ";
// Searched for in the rules' status text.
inline constexpr std::string_view kRemoveBlockPhaseMarker = "to lower";
// Both markers must stay part of the rules' status wording. If that wording changes, the search
// just stops matching, with no compile error.
inline constexpr std::string_view kLinkCellPhaseMarker = "to place a token";
// The removal texts start with this character.
inline constexpr char kRemovalMarker = ':';
// A pass is written with the rules' own text for "no cell", so it must stay the same constant the
// rules use.
inline constexpr std::string_view kPassMoveText = rules::texts::kNoCellText;
inline constexpr std::string_view kPassLogPrefix = "Card pass: ";
inline constexpr std::string_view kPassLogOpen = " (";
inline constexpr std::string_view kPassLogClose = ")";
inline constexpr std::string_view kAiModeKeyPrefix = "Player";
inline constexpr std::string_view kAiModeKeySuffix = "AiMode";
// The children of a cell object that hold its slider.
inline constexpr std::string_view kCellSliderParent = "Indicator";
inline constexpr std::string_view kCellSliderChild = "Slider";
// About 10 seconds at 60 frames a second, a third of the limit for a step's animation.
inline constexpr int kMaxPlacementWaitFrames = 600;

}  // namespace game::resolve_config
