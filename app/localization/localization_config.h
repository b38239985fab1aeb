#pragma once
// Configuration texts of the localization services: preference keys, object
// names, the click sound and the game's two language names.
#include <string_view>

namespace app {

struct LocalizationConfig {
  // Preference key (protected store) of the saved current language.
  static constexpr std::string_view LanguageKey = "Localization.Language";
  // Name of a manager object created on demand; the language refresh of the
  // application manager looks it up as well.
  static constexpr std::string_view ObjectName = "Localization";
  // The application manager's object name.
  static constexpr std::string_view AppManagerObjectName = "AppManager";
  // The button click played by the language switch.
  static constexpr std::string_view ClickEventPath = "event:/UI/Click";
  // Sound switch: a plain preference holding the Boolean true text when on.
  static constexpr std::string_view SoundSwitchKey = "Sound";
  static constexpr std::string_view SoundOnValue = "True";
  // Sound-effect volume (float, protected store).
  static constexpr std::string_view SoundVolumeKey = "SoundVolume";

  // The game's two languages: texts are written in the base language first.
  static constexpr std::string_view BaseLanguage = "English";
  static constexpr std::string_view AlternateLanguage = "German";

  // Resource paths of the shipped language text files.
  static constexpr std::string_view BaseLanguageResource = "localization/english";
  static constexpr std::string_view AlternateLanguageResource = "localization/german";
};

}  // namespace app
