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
