#pragma once
// The title scene's settings panel and mode menu, built under the title's
// canvas: the mode menu (backdrop, three mode buttons, settings button, in
// that child order), the settings panel off screen above (its five card-group
// toggles named like their keys, its five action buttons) and the two cover
// groups. The title screen, its opener button and side panel are the
// title's own and are passed in.
#include <array>
#include <string_view>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {
class AspectLayoutHelper;
class ModeMenuScreen;
class SettingsScreen;
}  // namespace game

namespace game::scenes {

inline constexpr std::string_view kSettingsButtonName = "SettingsButton";
inline constexpr std::string_view kHelpLinkButtonName = "HelpLinkButton";
inline constexpr std::string_view kModeSceneButtonName = "ModeSceneButton";
inline constexpr std::string_view kSettingsBackButtonName = "SettingsBackButton";
inline constexpr std::string_view kRecordsButtonName = "RecordsButton";
inline constexpr std::string_view kSettingsTitleButtonName = "SettingsTitleButton";
// The language buttons of the settings panel: the base language, the other.
inline constexpr std::array<std::string_view, 2> kLanguageButtonNames = {"LanguageBaseButton", "LanguageOtherButton"};
// The reminders switch of the settings panel.
inline constexpr std::string_view kRemindersToggleName = "RemindersToggle";

struct TitlePanels {
  platform::Ref<ModeMenuScreen> modeMenu;
  platform::Ref<SettingsScreen> settings;
};

TitlePanels BuildTitlePanels(const platform::Ref<platform::GameObject>& canvas,
                             const platform::Ref<platform::Button>& opener,
                             const platform::Ref<AspectLayoutHelper>& layoutHelper);

}  // namespace game::scenes
