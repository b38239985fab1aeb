#pragma once
// The cell notation of every move text: the rules engine's own column tokens,
// so that a cell name made here is found inside the engine's texts. The
// controller and the analyser both read and write it.
#include <array>
#include <string_view>

namespace game::names {

// Column tokens of cell names, one per column index 0..4.
inline constexpr std::array<std::string_view, 5> kColumnTokens = {"a", "b", "c", "d", "e"};

}  // namespace game::names
