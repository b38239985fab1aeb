#pragma once
// Settings and texts that the title scene's panels (settings, mode menu,
// card selection) and the records screens share: the card-group settings,
// the return flags, the game-mode values and the sounds and music they use.
#include <array>
#include <string_view>

#include "app/manager/app_manager_config.h"
#include "game/controller/presentation_config.h"

namespace game::title_config {

using AppConfig = app::AppManagerConfig;

// The five card-group settings: four card groups (the application manager
// stores the on text for each that is missing at its start) and the pair
// draw. Each toggle's object is named like its key.
inline constexpr std::array<std::string_view, 5> kCardGroupKeys = {
    AppConfig::RandomFilterKeys[0], AppConfig::RandomFilterKeys[1], AppConfig::RandomFilterKeys[2],
    AppConfig::RandomFilterKeys[3], "RandomPairDraw"};
inline constexpr std::string_view kToggleOnText = AppConfig::FilterOnText;
inline constexpr std::string_view kToggleOffText = "off";

// The game mode and its values.
inline constexpr std::string_view kGameModeKey = AppConfig::GameModeKey;
inline constexpr std::string_view kMenuModeValue = "menu";
inline constexpr std::array<std::string_view, 3> kModeValues = {AppConfig::SetupModeValues[0],
                                                                 AppConfig::SetupModeValues[1], "records"};
inline constexpr std::string_view kSettingsSceneModeValue = AppConfig::SetupModeValues[2];
// The mode the records list's play action starts (the match set-up prepares
// a match of the recorded pair).
inline constexpr std::string_view kRecordsModeValue = "recordsPlay";

// Return flags, in the lower-case switch texts: the title shows the settings
// at once; the settings hand straight over to the mode menu; the records
// scene was opened from the settings.
inline constexpr std::string_view kReturnToSettingsKey = "ReturnToSettings";
inline constexpr std::string_view kReturnToModeMenuKey = AppConfig::ModeSwitchKeys[5];
inline constexpr std::string_view kSecondSceneKey = "SecondSceneOpen";
inline constexpr std::string_view kFlagOnText = AppConfig::SwitchTrueText;
inline constexpr std::string_view kFlagOffText = AppConfig::SwitchFalseText;

// Sounds and music.
inline constexpr std::string_view kClickSound = AppConfig::ClickEventPath;
inline constexpr std::string_view kSoundSwitchKey = config::kSoundSwitchKey;  // a plain preference
inline constexpr std::string_view kSoundOnText = config::kSoundOnValue;
inline constexpr std::string_view kMusicVolumeKey = config::kMusicVolumeKey;
inline constexpr std::string_view kMenuMusicObject = AppConfig::KeptObjectA;
inline constexpr std::string_view kMenuMusicParameter = "MenuMusic";

// Scene objects the panels find by name.
inline constexpr std::string_view kTitleObjectName = "Title";
inline constexpr std::string_view kModeMenuObjectName = "ModeMenu";
inline constexpr std::string_view kSettingsObjectName = "SettingsScreen";

}  // namespace game::title_config
