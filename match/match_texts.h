#pragma once
// Texts of the match object's refusals that callers may compare against.
#include <string_view>

namespace match {

// A move, a preview or a resignation once the game has a result; undo still
// takes the last move back.
inline constexpr std::string_view kGameOverText = "the game is over";

}  // namespace match
