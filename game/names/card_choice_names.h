#pragma once
// Card choice texts that the set-up screens store and the match reads.
#include <string_view>

namespace game::names {

// The choice of a card drawn at the match's start: the random entry of the
// set-up screens' lists is named so, and the match draws a card for it.
inline constexpr std::string_view kRandomCardChoice = "RANDOM";

}  // namespace game::names
