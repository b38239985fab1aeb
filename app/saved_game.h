#pragma once
// The name of the platform saved game that holds the player's saved values.
// Every saved-game write request (refill counter, statistics, achievements,
// online record) names this one game.
#include <string_view>

namespace app {

inline constexpr std::string_view kSavedGameName = "towers-save";

}  // namespace app
