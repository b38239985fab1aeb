#pragma once
// The names of the game's scenes, in one place: the screens load each other
// by these names and each scene's builder registers under its own.
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kTitleSceneName = "Title";
// The menu, as the application manager names it.
inline constexpr std::string_view kMenuSceneName = "Menu";
inline constexpr std::string_view kMatchSetupSceneName = "MatchSetup";
inline constexpr std::string_view kPlayerSetupSceneName = "PlayerSetup";
inline constexpr std::string_view kMapSceneName = "Map";
inline constexpr std::string_view kRecordsSceneName = "Records";
inline constexpr std::string_view kSettingsSceneName = "Settings";
// The card-detail scene (its name is also a stored return destination).
inline constexpr std::string_view kCardDetailSceneName = "CardGallery";
// The online scene before a match: the set-up and variant screens.
inline constexpr std::string_view kOnlineSceneName = "PreMatch";
// The online match, which both devices enter from the pre-match scene.
inline constexpr std::string_view kOnlineMatchSceneName = "OnlineMatch";

}  // namespace game::scenes
