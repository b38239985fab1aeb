#pragma once
// Pieces the menu scenes share: interface objects with a rectangle, the
// camera, the music emitter objects and the sound settings panel.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/ui/theme.h"

namespace game {
class SoundSettingsPanel;
}

namespace game::scenes {

// Caption sizes in layout units (24 units are 16 pixels on a 1280 by 720 screen).
// They are the theme's (game/ui/theme.h), which every screen takes.
inline constexpr int kCaptionSize = ui::theme::kCaptionSize;
inline constexpr int kSmallTextSize = ui::theme::kSmallSize;
inline constexpr platform::Color kDarkText = ui::theme::kTextDark;
inline constexpr platform::Color kLightText = ui::theme::kTextLight;

// An interface object under `parent` at an anchored position and size.
platform::Ref<platform::GameObject> UiObject(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                             platform::Vector2 position = {}, platform::Vector2 size = {100, 100});
// A button in the theme's look (a rounded face that shows hover, press and
// out of use), under `parent`; with a caption, the words on its face say
// what it does.
platform::Ref<platform::Button> UiButton(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                         platform::Vector2 position, platform::Vector2 size = {200, 120},
                                         std::string_view caption = {}, int fontSize = kCaptionSize);
// A label that takes no taps, its words centred in its rectangle, under `parent`.
platform::Ref<platform::Text> UiLabel(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                      platform::Vector2 position, platform::Vector2 size, std::string_view text,
                                      int fontSize = kCaptionSize, platform::Color colour = kLightText);
// The caption child of a button (named "Caption"), over its whole face.
platform::Ref<platform::Text> AddCaption(const platform::Ref<platform::GameObject>& button, std::string_view text,
                                         int fontSize = kCaptionSize, platform::Color colour = kDarkText);
// Shows a text in the current language: its words are the phrase `phrase`
// of the language files (the words it holds when none is found), and they
// follow every change of language while it is shown.
void Localize(const platform::Ref<platform::Text>& text, std::string_view phrase);
// The same for the caption child of a button.
void LocalizeCaption(const platform::Ref<platform::Button>& button, std::string_view phrase);
// Pins an interface object to a point of its parent (0..1 on each side, so
// (1, 1) is the top-right corner): its position is then counted from there.
void PinTo(const platform::Ref<platform::GameObject>& object, platform::Vector2 anchor);
// Stretches an interface object over its whole parent.
void Stretch(const platform::Ref<platform::GameObject>& object);
// A text, under `parent`, with a shadow copy as its first child.
platform::Ref<platform::Text> UiTextWithShadow(std::string_view name, const platform::Ref<platform::GameObject>& parent,
                                               platform::Vector2 position);
// The main camera (2D interface view).
void AddMenuCamera();
// The four menu music emitter objects, unless they exist (they are kept
// across loads once the title screen has marked them).
void AddMusicEmitters();
// The canvas root of a scene, scaled with the screen (its children are laid
// out in units of a 1920 by 1080 screen).
platform::Ref<platform::GameObject> AddCanvas(std::string_view name);
// The sound settings panel with its open button, sliders and close button.
platform::Ref<SoundSettingsPanel> AddSoundSettingsPanel(const platform::Ref<platform::GameObject>& canvas);

// Shows a slider's value as a person reads it: a filled bar, a handle at the
// value and a label with the value in per cent after its caption.
class SliderDisplay : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::RectTransform> fill;
  platform::Ref<platform::RectTransform> handle;
  platform::Ref<platform::Text> label;
  std::string caption;
  void Update() override;
};

inline constexpr std::string_view kSoundPanelName = "SoundSettingsPanel";
inline constexpr std::string_view kSoundOpenButtonName = "SoundButton";
inline constexpr std::string_view kSoundCloseButtonName = "SoundClose";
inline constexpr std::string_view kEffectsSliderName = "EffectsVolume";
inline constexpr std::string_view kMusicSliderName = "MusicVolume";
// The labels beside the two sliders, which show the volume in words.
inline constexpr std::string_view kEffectsLabelName = "EffectsVolumeLabel";
inline constexpr std::string_view kMusicLabelName = "MusicVolumeLabel";

}  // namespace game::scenes
