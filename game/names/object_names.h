#pragma once
// Names of scene objects that one subsystem creates and another finds by
// name: each defined here once and used by both sides.
#include <array>
#include <string_view>

namespace game::names {

// The players' panels of the match HUD, by player index: the HUD names them,
// the effects put the counter badges on them.
inline constexpr std::array<std::string_view, 3> kPlayerPanels = {"PanelA", "PanelB", "PanelC"};

// The panel of a player, or the empty text for an index outside the panels.
constexpr std::string_view PlayerPanelName(int player) {
  return player >= 0 && player < static_cast<int>(kPlayerPanels.size()) ? kPlayerPanels[static_cast<std::size_t>(player)]
                                                                         : std::string_view();
}

}  // namespace game::names
