#pragma once
// The online scene before a match: the variant choice screen and the match
// finder (the device's network manager, kept across scene loads, with the
// player object that carries the online relay).
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kMatchFinderObjectName = "MatchFinder";
inline constexpr std::string_view kOnlinePlayerPrefab = "Online/Player";

void RegisterPreMatchScene();
void BuildPreMatchScene();

}  // namespace game::scenes
