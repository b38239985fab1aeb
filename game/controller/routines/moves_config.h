#pragma once
// Texts, sounds and limits of the move steps: placement, move application,
// the card-power steps and the direction choice.
#include <string_view>

namespace game::moves {

// Placement sounds: every placement, and the pop-in and jump variants.
inline constexpr std::string_view kPlacementSound = "event:/Pieces/Place";
inline constexpr std::string_view kPopInSound = "event:/Pieces/PopIn";
inline constexpr std::string_view kPlacementJumpSound = "event:/Pieces/PlaceJump";

// The longest wait for an effect's completion flag, in frames. An effect
// that has not finished by then is taken as finished (logged), so that no
// step holds input for good.
inline constexpr int kEffectWaitFrames = 1800;

// Log texts.
inline constexpr std::string_view kPlacementRefused = "placement refused: ";
inline constexpr std::string_view kCellAlreadyClaimed = "placement: the cell is already taken, nothing placed at ";
inline constexpr std::string_view kNoWorkerPrefab = "placement: no worker prefab for index ";
inline constexpr std::string_view kEffectWaitTimedOut = "an effect did not finish in time, going on: ";

}  // namespace game::moves

#include "game/names/board_config.h"
#include "game/records/card_names.h"

namespace game::moves {

// The cards the move steps serve, by their catalogue index.
inline constexpr cards::CardId kStrikeCard{1};          // strikes a neighbouring building
inline constexpr cards::CardId kShatterCard{14};        // acts on a worker and builds on its cell
inline constexpr cards::CardId kRevealCard{21};         // hidden workers, shown by the reveal
inline constexpr cards::CardId kStrikeWorkerCard{23};   // acts on a worker and ends the turn
inline constexpr cards::CardId kEdgePairCard{33};       // its first worker's partner slot
inline constexpr cards::CardId kForcedMoveCard{36};     // throws the neighbouring opponent over the mover
inline constexpr cards::CardId kChosenMoveCard{40};     // moves another worker in its chosen direction
inline constexpr cards::CardId kDoubleDropCard{49};     // counts drops of two levels
inline constexpr cards::CardId kStayInPlayCard{59};     // a player without workers stays in the match
inline constexpr cards::CardId kDirectionCard{20};      // the direction display

// Worker labels of the move steps. The transient ones are not among the
// piece's listed states, so a piece in the middle of a step takes no tap.
inline constexpr std::string_view kMovingLabel = "WorkerMoving";
inline constexpr std::string_view kMovedLabel = WorkerState::Locked;
inline constexpr std::string_view kFollowUpLabel = WorkerState::MoveAgain;
inline constexpr std::string_view kOpenLabel = WorkerState::Move;
inline constexpr std::string_view kPostMoveLabel = WorkerState::Build;
inline constexpr std::string_view kMarkedLabel = WorkerState::Anchored;
inline constexpr std::string_view kActingLabel = "WorkerActing";
inline constexpr std::string_view kPostActionLabel = WorkerState::Build;
inline constexpr std::string_view kFirstPickLabel = WorkerState::PickOwn;
inline constexpr std::string_view kSecondPickLabel = WorkerState::PickOther;
inline constexpr std::string_view kIdleLabel = WorkerState::Idle;
inline constexpr std::string_view kStrikeLabel = "WorkerStriking";
inline constexpr std::string_view kRevealLabel = "WorkerRevealing";

// Hints the move steps show and hide.
inline constexpr std::string_view kChosenMoveHint = "ChosenMoveHint";
inline constexpr std::string_view kPowerStepHint = "PowerStepHint";
inline constexpr std::string_view kPickHint = "PickHint";
inline constexpr std::string_view kSecondPickHint = "SecondPickHint";

// Move-text pieces: the chosen move joins two cells; a pick names one cell;
// a legal text with the special token offers the special action.
inline constexpr std::string_view kChosenMoveJoin = board_config::kAltMoveCode;
inline constexpr std::string_view kPickPrefix = board_config::kCellActionPrefix;
inline constexpr std::string_view kSpecialActionToken = "&";

// Sounds.
inline constexpr std::string_view kChosenMoveSound = "event:/Pieces/ChosenMove";
inline constexpr std::string_view kWorkerMoveSound = "event:/Pieces/Move";
inline constexpr std::string_view kShatterSound = "event:/Pieces/Shatter";
inline constexpr std::string_view kStrikeWorkerSound = "event:/Pieces/StrikeWorker";
inline constexpr std::string_view kPickSound = "event:/Pieces/Pick";
inline constexpr std::string_view kForcedMoveSound = "event:/Pieces/Thrown";
inline constexpr std::string_view kBuildingStrikeSound = "event:/Pieces/StrikeBuilding";

// Log prefixes and debug texts.
inline constexpr std::string_view kChosenMoveLogPrefix = "chosen move: ";
inline constexpr std::string_view kPickLogPrefix = "pick: ";
inline constexpr std::string_view kStepRefused = "a step text the match does not offer, the step ends: ";
inline constexpr std::string_view kStepFailed = "the match refused a step, the step ends: ";
inline constexpr std::string_view kBadStepArguments = "a step with arguments outside the match, nothing done: ";
inline constexpr std::string_view kActionDebug = "worker action ends the turn";
inline constexpr std::string_view kPairActionDebug = "pair action ends the turn";
inline constexpr std::string_view kMoveListDebug = "move list ends the turn";
inline constexpr std::string_view kRevealEndDebug = "reveal over";
inline constexpr std::string_view kNoRevealWorker = "reveal: no worker of the hidden player on the reveal cell";
inline constexpr std::string_view kNoDirectionHolder = "direction display: no holder of the direction card";

// Achievements: keys (also the platform ids), their done value, debug texts.
inline constexpr std::string_view kClimbToTopKey = "achievement.move.climb_to_top";
inline constexpr std::string_view kDoubleDropKey = "achievement.move.double_drop";
inline constexpr std::string_view kStrikeNextToTowerKey = "achievement.move.strike_next_to_tower";
inline constexpr std::string_view kAchievementDone = "done";
inline constexpr std::string_view kClimbToTopDebug = "achievement: climbed to the top by the chosen move";
inline constexpr std::string_view kDoubleDropDebug = "achievement: two drops of two levels";
inline constexpr std::string_view kStrikeNextToTowerDebug = "achievement: struck a worker next to a tower";

// The direction display.
inline constexpr std::string_view kDirectionIndicatorTag = "DirectionIndicator";
inline constexpr std::string_view kDirectionArrowName = "DirectionArrow";
inline constexpr std::string_view kCompassImageName = "DirectionCompass";

}  // namespace game::moves
