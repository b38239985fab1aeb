#pragma once
// Texts, names and cards of the level removal, the worker swap and the three
// short card steps (token, linked cell, named direction). The cards are the
// shared card roles (actions/card_roles.h, ai/analysis_search/card_ids.h) that the per-frame
// update starts these steps for.
#include <string_view>

#include "game/ai/analysis_search/card_ids.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_roles.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "rules/actions/move_text_literals.h"

namespace game::routines::steps {

inline constexpr cards::CardId kLowerCellsCard = cards::LowerCellsCard;
inline constexpr cards::CardId kSwapCard = ai_cards::CardSwapWithOpponents;  // swaps its workers with opponents
inline constexpr cards::CardId kTokenCard = cards::BlockerTokenCard;
inline constexpr cards::CardId kLinkCellsCard = cards::LinkCellsCard;
inline constexpr cards::CardId kBlockDirectionCard = cards::DirectionMarkCard;  // names a blocked direction

// Worker states the steps leave on the pieces (none of them is a state a
// piece acts on, so taps pass them by).
inline constexpr std::string_view kRemovalActorState = "WorkerRemovalActor";
inline constexpr std::string_view kLoweredState = "WorkerLowered";
inline constexpr std::string_view kSwappingState = "WorkerSwapping";
inline constexpr std::string_view kSwappedState = "WorkerSwapped";
inline constexpr std::string_view kLinkBuilderState = "WorkerLinkBuilder";
inline constexpr std::string_view kDirectionNamerState = "WorkerDirectionNamer";
inline constexpr std::string_view kInactiveState = WorkerState::Idle;

// Hints hidden by the steps.
inline constexpr std::string_view kLowerCellsHint = "HintLowerCells";
inline constexpr std::string_view kSwapHint = "HintSwap";
inline constexpr std::string_view kTokenHint = "HintToken";
inline constexpr std::string_view kLinkCellHint = "HintLinkCell";
inline constexpr std::string_view kDirectionHintA = "HintDirectionA";
inline constexpr std::string_view kDirectionHintB = "HintDirectionB";

// Board objects: the blocker token of player p is the prefix and p + 1 (with
// the dropped-marker tag of the cell removals); the link marker is the
// prefix, the cell's x, the separator and its y.
inline constexpr std::string_view kTokenNamePrefix = config::kNamedMarkerPrefix;
inline constexpr std::string_view kTokenTag = config::kNamedMarkerTag;
inline constexpr std::string_view kLinkMarkerPrefix = config::kRaisedMarkerPrefix;
inline constexpr std::string_view kLinkMarkerSeparator = config::kCellSeparator;
inline constexpr std::string_view kLinkMarkerSuffix = "";

// Sounds (one-shots, with the sound switch).
inline constexpr std::string_view kRemovalSound = "event:/Steps/RemoveLevel";
inline constexpr std::string_view kSwapSound = "event:/Steps/Swap";
inline constexpr std::string_view kTokenSound = "event:/Steps/Token";
inline constexpr std::string_view kLinkSound = "event:/Steps/LinkCell";
inline constexpr std::string_view kDirectionSound = "event:/Steps/Direction";

// The swap's move text: the holder's cells and the partners' cells, each
// name followed by the one-character cell separator; a lone worker's text
// is prefix + own + middle + other + suffix.
inline constexpr std::string_view kSwapCellSeparator = rules::texts::kFollowUpSeparator;
inline constexpr std::string_view kSwapTextPrefix = "";
inline constexpr std::string_view kSwapTextMiddle = rules::texts::kStepSeparator;
inline constexpr std::string_view kSwapTextSuffix = "";
inline constexpr std::string_view kPassText = rules::texts::kPassText;

// Log and debug lines.
inline constexpr std::string_view kRemovalPassLog = "removal: pass, ";
inline constexpr std::string_view kSwapLog = "swap: ";
inline constexpr std::string_view kLogSeparator = ", ";
inline constexpr std::string_view kLogSuffix = "";
inline constexpr std::string_view kRemovalDoneDebug = "removal: the last level is down, the turn goes on";
inline constexpr std::string_view kSwapDoneDebug = "swap: both workers have swapped, the turn goes on";
inline constexpr std::string_view kSwapOneDebug = "swap: the worker has swapped, the turn goes on";
inline constexpr std::string_view kTokenDebug = "token: placed, the turn goes on";
inline constexpr std::string_view kLinkDebug = "linked cell: added, the turn goes on";
inline constexpr std::string_view kDirectionDebug = "direction: named, the turn goes on";
inline constexpr std::string_view kRefusedLog = "card step refused: ";
inline constexpr std::string_view kTextRefusedLog = "card step: the text is not a legal move here, nothing played: ";
inline constexpr std::string_view kWaitGivenUpLog = "card step: an effect did not finish, the step goes on";

// The swap achievement.
inline constexpr std::string_view kSwapAchievementKey = "achievement.steps.swap_up";
inline constexpr std::string_view kSwapAchievementLog = "achievement: a swap from the ground onto level two";

}  // namespace game::routines::steps
