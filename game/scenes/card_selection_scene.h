#pragma once
// The card selection scene, reached from the title's settings panel: the two
// cards stored for the coming match side by side (picture, title, rule text,
// a button for each card's video), a button that draws a new pair under the
// card-group settings, and the way back to the settings.
#include <string_view>

namespace game::scenes {

inline constexpr std::string_view kDrawCardsButtonName = "DrawCardsButton";
inline constexpr std::string_view kCardSelectionBackButtonName = "CardSelectionBackButton";
inline constexpr std::string_view kVideoCloseButtonName = "VideoCloseButton";

void RegisterCardSelectionScene();

}  // namespace game::scenes
