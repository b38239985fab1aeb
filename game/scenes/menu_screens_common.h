#pragma once
// Pieces the menu scenes share: interface objects with a rectangle, the
// camera, the music emitter objects and the sound settings panel.
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace game {
class SoundSettingsPanel;
}

namespace game::scenes {

// An interface object under `parent` at an anchored position and size.
platform::Ref<platform::GameObject> UiObject(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                             platform::Vector2 position = {}, platform::Vector2 size = {100, 100});
// A button with an image (and its sprite states), under `parent`.
platform::Ref<platform::Button> UiButton(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                         platform::Vector2 position, platform::Vector2 size = {200, 120});
// A text, under `parent`, with a shadow copy as its first child.
platform::Ref<platform::Text> UiTextWithShadow(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                               platform::Vector2 position);
// The main camera (2D interface view).
void AddMenuCamera();
// The four menu music emitter objects, unless they exist (they are kept
// across loads once the title screen has marked them).
void AddMusicEmitters();
// The canvas root of a scene.
platform::Ref<platform::GameObject> AddCanvas(std::string_view name);
// The sound settings panel with its open button, sliders and close button.
platform::Ref<SoundSettingsPanel> AddSoundSettingsPanel(const platform::Ref<platform::GameObject>& canvas);

inline constexpr std::string_view kSoundPanelName = "SoundSettingsPanel";
inline constexpr std::string_view kSoundOpenButtonName = "SoundButton";
inline constexpr std::string_view kSoundCloseButtonName = "SoundClose";
inline constexpr std::string_view kEffectsSliderName = "EffectsVolume";
inline constexpr std::string_view kMusicSliderName = "MusicVolume";

}  // namespace game::scenes
