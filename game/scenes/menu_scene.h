#pragma once
// The mode menu scene: the menu controller with its three mode buttons,
// banners, backdrop, home and cancel buttons and loading overlays, the
// online menu screen and, inside it, the online role screen.
#include <string_view>

#include "platform/core/object.h"

namespace game {
class HintDelayScreen;
class VariantChoiceScreen;
}

namespace game::scenes {

inline constexpr std::string_view kMenuCanvasName = "MenuCanvas";
inline constexpr std::string_view kMenuControllerName = "MenuController";
inline constexpr std::string_view kLeftModeButtonName = "OnlineModeButton";
inline constexpr std::string_view kCentreModeButtonName = "LocalModeButton";
inline constexpr std::string_view kRightModeButtonName = "GalleryModeButton";
inline constexpr std::string_view kHomeButtonName = "HomeButton";
inline constexpr std::string_view kPlayersButtonName = "PlayersButton";
inline constexpr std::string_view kAnalysisButtonName = "AnalysisButton";
inline constexpr std::string_view kCancelButtonName = "CancelButton";
inline constexpr std::string_view kGuidedToggleName = "GuidedToggle";
inline constexpr std::string_view kOnlineMenuName = "OnlineMenu";
inline constexpr std::string_view kRoleScreenName = "RoleScreen";
// The online menu's button that opens the role screen.
inline constexpr std::string_view kHostOrJoinButtonName = "HostOrJoin";

void RegisterMenuScene();
void BuildMenuScene();

// The online role screen under `parent`: its two role buttons, two return
// buttons, the popup and the hint.
platform::Ref<HintDelayScreen> BuildRoleScreen(const platform::Ref<platform::GameObject>& parent);
// The variant choice screen under the canvas object of the online scene
// (made when missing), with its panels, pictures, texts and buttons and the
// card panel it hands over to.
platform::Ref<VariantChoiceScreen> BuildVariantChoiceScreen();

}  // namespace game::scenes
