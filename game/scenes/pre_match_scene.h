#pragma once
// The online scene before a match: the variant choice screen and the match
// finder (the device's network manager, kept across scene loads, with the
// player object that carries the online relay).
#include <string_view>

#include "game/menu/menu_config.h"

namespace game::scenes {

// The name the role screen and the menu look the finder up by.
inline constexpr std::string_view kMatchFinderObjectName = menu_config::kCarriedObjectSecond;
inline constexpr std::string_view kOnlinePlayerPrefab = "Online/Player";

void RegisterPreMatchScene();
void BuildPreMatchScene();

}  // namespace game::scenes
