#pragma once
// Configuration texts of the match controller: stored-setting keys and
// values, object names and the pieces of the move-text notation that the
// controller looks for inside the rules engine's move texts.
#include <array>
#include <string_view>

#include "game/names/shared_texts.h"
#include "game/names/cell_names.h"
#include "rules/actions/move_text_literals.h"

namespace game::config {

// Stored play mode (protected store) and the value of an offline match.
inline constexpr std::string_view kPlayModeKey = "match.playMode";
inline constexpr std::string_view kOfflinePlayMode = "offline";
// The card panel whose fader gates input.
inline constexpr std::string_view kCardPanelObjectName = "CardPanel";

// Column tokens of cell names, one per column index 0..4: the rules engine's
// own, so that names made here are found inside its move texts.
inline constexpr std::array<std::string_view, 5> kColumnTokens = names::kColumnTokens;
inline constexpr std::string_view kStepSeparator = rules::texts::kStepSeparator;
// Between an action prefix and the step it names.
inline constexpr std::string_view kJoiningText = rules::texts::kMarkSeparator;
// A combined move of two workers, and the step marker it holds twice.
inline constexpr std::string_view kCombinedMoveMarker = rules::texts::kFollowUpSeparator;
inline constexpr std::string_view kSecondMarker = rules::texts::kStepSeparator;

}  // namespace game::config
