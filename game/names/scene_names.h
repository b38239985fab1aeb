#pragma once
// The names of the game's scenes, in one place: the screens load each other
// by these names and each scene's builder registers under its own.
#include <string_view>

#include "app/manager/app_manager_config.h"

namespace game::scenes {

inline constexpr std::string_view kTitleSceneName = "Title";
// The scenes the application manager loads too take its names.
inline constexpr std::string_view kMenuSceneName = app::AppManagerConfig::MenuScene;
inline constexpr std::string_view kMatchSetupSceneName = app::AppManagerConfig::ModeScene;
inline constexpr std::string_view kPlayerSetupSceneName = "PlayerSetup";
// The match against the computer or on one device.
inline constexpr std::string_view kMatchSceneName = "Match";
inline constexpr std::string_view kMapSceneName = "Map";
inline constexpr std::string_view kRecordsSceneName = "Records";
// The two cards of the coming match and their random draw (from the settings).
inline constexpr std::string_view kCardSelectionSceneName = "CardSelection";
inline constexpr std::string_view kSettingsSceneName = app::AppManagerConfig::SceneD;
// The card-detail scene (its name is also a stored return destination).
inline constexpr std::string_view kCardDetailSceneName = "CardGallery";
// The online scene before a match: the set-up and variant screens.
inline constexpr std::string_view kOnlineSceneName = "PreMatch";
// The online match, which both devices enter from the pre-match scene.
inline constexpr std::string_view kOnlineMatchSceneName = "OnlineMatch";

}  // namespace game::scenes
