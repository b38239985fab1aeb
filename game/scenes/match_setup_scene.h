#pragma once
// The match set-up scene: the set-up screen on the main camera, its two
// pages, the card list with its search and switches, the featured row, the
// card panel, the video frame and the two player type selectors; the list
// item, featured panel, notice and popup prefabs; and the card entries, made
// once from the card table and kept across scene loads.
#include <string_view>

#include "platform/core/object.h"

namespace game {
class SetupEntryList;
}

namespace game::scenes {

// Names of scene objects tests and neighbours reach.
inline constexpr std::string_view kSetupBackButton = "BackButton";
inline constexpr std::string_view kSetupAchievementsButton = "AchievementsButton";
inline constexpr std::string_view kAchievementsPanelName = "AchievementsPanel";
inline constexpr std::string_view kAchievementsCloseName = "AchievementsClose";
inline constexpr std::string_view kPlayerOneTypeSelector = "PlayerOneType";
inline constexpr std::string_view kPlayerTwoTypeSelector = "PlayerTwoType";
inline constexpr std::string_view kTypeNextButtonSuffix = "Next";
inline constexpr std::string_view kTypePreviousButtonSuffix = "Previous";
inline constexpr std::string_view kSetupCardPanel = "SetupCardPanel";
inline constexpr std::string_view kSetupPanel = "SetupPanel";
inline constexpr std::string_view kPopupParent = "PopupParent";
inline constexpr std::string_view kModeRestoreObject = "ModeRestore";
inline constexpr std::string_view kFadeCover = "SetupFadeCover";

// Registers the prefabs and the scene (idempotent).
void RegisterMatchSetupScene();
// Creates the set-up scene's objects in the active scene.
void BuildMatchSetupScene();
// Scrolls the set-up list's window so that the list item lies wholly in it,
// as a drag of the list would (nothing for an object outside the list).
void RevealSetupListItem(const platform::Ref<platform::GameObject>& item);
// The card entries: the kept list when there is one, else a new one from
// the card table, kept across scene loads.
platform::Ref<SetupEntryList> SetupEntries();

}  // namespace game::scenes
