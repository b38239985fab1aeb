#pragma once
// Helpers the move and build halves of the search state share.
#include <string>
#include <string_view>

#include "game/ai/analysis_search/search_state.h"

namespace game::ai_detail {

// The height of (x, y), or 0 off the board (a record that leads off the
// board reads ground there and changes nothing).
inline int HeightOrGround(const BoardTable<int>& h, int x, int y) {
  return IsOnBoard(x, y) ? h[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)] : 0;
}
inline bool IsPerimeter(int x, int y) { return x < -1 || x > 1 || y < -1 || y > 1; }

// Switches one power toggle of the analysis panel on (with its
// notification); nothing when the panel or the toggle is missing.
void SwitchOnPowerToggle(std::string_view toggleName);
// The win text of a player and worker ("01").
inline std::string WinText(int player, int worker) { return std::to_string(player) + std::to_string(worker); }

}  // namespace game::ai_detail
