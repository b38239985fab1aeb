#pragma once
// The title scene, the first scene of the game: the title screen with its
// layers, panels and pop-up buttons, the settings screen, the sound
// settings panel and the music emitter objects.
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kTitleCanvasName = "TitleCanvas";
inline constexpr std::string_view kTitlePlayButtonName = "PlayButton";
inline constexpr std::string_view kTitleRecordsButtonName = "OptionsButton";
inline constexpr std::string_view kCardSelectionButtonName = "CardSelectionButton";
inline constexpr std::string_view kSettingsScreenName = "SettingsScreen";
inline constexpr std::string_view kSettingsOpenerName = "SettingsOpener";
inline constexpr std::string_view kQuitLeaveButtonName = "QuitLeave";
inline constexpr std::string_view kQuitStayButtonName = "QuitStay";
inline constexpr std::string_view kTitleTextName = "TitleText";
inline constexpr std::string_view kGameName = "Towers";

// Registers the scene with the engine (registering again replaces it) and
// tells the application manager about the title intro and the open panels.
void RegisterTitleScene();
void BuildTitleScene();

}  // namespace game::scenes
