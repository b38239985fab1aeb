#pragma once
// The online scene before a match: the host's card set-up, the match
// finder's status, the variant choice screen and the match finder (the
// device's network manager, kept across scene loads, with the player object
// that carries the online relay).
#include <string_view>

#include "game/menu/menu_config.h"

namespace game::scenes {

// The name the role screen and the menu look the finder up by.
inline constexpr std::string_view kMatchFinderObjectName = menu_config::kCarriedObjectSecond;
inline constexpr std::string_view kOnlinePlayerPrefab = "Online/Player";
// The match finder's status line, shown while the other player is awaited.
inline constexpr std::string_view kFinderStatusName = "FinderStatus";
// What the person is told when the match finder cannot search, and the way
// back to the menu.
inline constexpr std::string_view kFinderTroubleCanvasName = "FinderTroubleCanvas";
inline constexpr std::string_view kFinderTroubleName = "FinderTrouble";
inline constexpr std::string_view kFinderBackButtonName = "FinderBack";
inline constexpr std::string_view kFinderTroubleTitle = "No online match can be found now";
inline constexpr std::string_view kFinderTroubleReasonLead = "The reason: ";
inline constexpr std::string_view kFinderTroubleAdvice =
    "Start towers_match_directory or check the network, then try again.";
inline constexpr std::string_view kFinderBackCaption = "Back to the menu";

void RegisterPreMatchScene();
void BuildPreMatchScene();

}  // namespace game::scenes
