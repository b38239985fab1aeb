/*
 * Builds the pieces that menu scenes share: placed UI objects, buttons, labels, localized words, a
 * canvas, a camera, music emitters and the sound settings panel. UiObject is the base of the UI
 * helpers; they put components on what it returns and may then change its anchors with PinTo or
 * Stretch. Text has to be given its words and font size before it is localized, as Localize reads
 * both. The sound panel is put together from these helpers, and SliderDisplay keeps the look of
 * its two sliders in step with their values.
 */
#include "game/scenes/menu_screens_common.h"

#include <algorithm>
#include <cmath>

#include "app/localization/localized_text.h"
#include "game/menu/menu_config.h"
#include "game/menu/title/sound_settings_panel.h"
#include "game/scenes/screen_canvas.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"

namespace game::scenes {

namespace cfg = menu_config;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

// A null parent leaves the object at the root, as AddCanvas needs. The position and size are set
// after parenting, so they count from the parent's anchors.
Ref<GameObject> UiObject(std::string_view name, const Ref<GameObject>& parent, platform::Vector2 position,
                         platform::Vector2 size) {
  Ref<GameObject> go = GameObject::NewUI(std::string(name));
  if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
  if (auto rect = go->transform().As<platform::RectTransform>()) {
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
  }
  return go;
}

// Call it once per text, since each call adds another LocalizedText. The words already in the text
// become the fallback, and its current font size becomes the upper limit for shrinking.
void Localize(const Ref<platform::Text>& text, std::string_view phrase) {
  if (text == nullptr) return;
  // Words of another language may be longer: they shrink to fit.
  text->set_resizeTextMaxSize(text->fontSize());
  // The min keeps the lower limit from passing the upper one: size 48 may shrink to 20, while size
  // 16 stays at 16.
  text->set_resizeTextMinSize(std::min(text->fontSize(), 20));
  text->set_resizeTextForBestFit(true);
  auto localized = text->gameObject()->AddComponent<app::LocalizedText>();
  localized->FallbackText = text->text();
  localized->SetPhraseName(std::string(phrase));
}

// Finds the child that AddCaption names "Caption", so the two names must match. A button made with
// an empty caption has no such child and is left as it is.
void LocalizeCaption(const Ref<platform::Button>& button, std::string_view phrase) {
  if (button == nullptr) return;
  if (const auto caption = button->transform()->Find("Caption"))
    Localize(caption->GetComponent<platform::Text>(), phrase);
}

Ref<platform::Text> AddCaption(const Ref<GameObject>& button, std::string_view text, int fontSize, Color colour) {
  Ref<GameObject> go = UiObject("Caption", button, {}, {0, 0});
  Stretch(go);
  auto caption = go->AddComponent<platform::Text>();
  caption->set_raycastTarget(false);  // the tap belongs to the button under it
  caption->set_text(std::string(text));
  caption->set_fontSize(fontSize);
  // The words of another language may be longer: they shrink to fit.
  caption->set_resizeTextMaxSize(fontSize);
  caption->set_resizeTextMinSize(std::min(fontSize, 20));
  caption->set_resizeTextForBestFit(true);
  caption->set_alignment(platform::TextAnchor::MiddleCenter);
  caption->set_color(colour);
  return caption;
}

Ref<platform::Button> UiButton(std::string_view name, const Ref<GameObject>& parent, platform::Vector2 position,
                               platform::Vector2 size, std::string_view caption, int fontSize) {
  Ref<GameObject> go = UiObject(name, parent, position, size);
  auto image = go->AddComponent<platform::Image>();
  auto button = go->AddComponent<platform::Button>();
  button->set_targetGraphic(image);
  if (!caption.empty()) AddCaption(go, caption, fontSize);
  ui::theme::StyleButton(button, ui::theme::kPrimaryFace);
  return button;
}

Ref<platform::Text> UiLabel(std::string_view name, const Ref<GameObject>& parent, platform::Vector2 position,
                            platform::Vector2 size, std::string_view text, int fontSize, Color colour) {
  auto label = UiObject(name, parent, position, size)->AddComponent<platform::Text>();
  label->set_raycastTarget(false);
  label->set_text(std::string(text));
  label->set_fontSize(fontSize);
  label->set_alignment(platform::TextAnchor::MiddleCenter);
  label->set_color(colour);
  return label;
}

// Both anchors meet in one point, so sizeDelta remains the real size and the position becomes an
// offset from that point of the parent.
void PinTo(const Ref<GameObject>& object, Vector2 anchor) {
  if (auto rect = object->transform().As<platform::RectTransform>()) {
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
  }
}

// With the anchors in opposite corners and a zero sizeDelta, the object takes its parent's size
// and follows it. Any position and size given to UiObject before are overwritten.
void Stretch(const Ref<GameObject>& object) {
  if (auto rect = object->transform().As<platform::RectTransform>()) {
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_anchoredPosition({0, 0});
    rect->set_sizeDelta({0, 0});
  }
}

// Neither text gets words here, and only the front one is returned. The shadow is its child, named
// with the suffix "Shadow", so it moves along but needs the same words set separately.
Ref<platform::Text> UiTextWithShadow(std::string_view name, const Ref<GameObject>& parent, platform::Vector2 position) {
  Ref<GameObject> go = UiObject(name, parent, position, {400, 60});
  auto text = go->AddComponent<platform::Text>();
  auto shadow = UiObject(std::string(name) + "Shadow", go, {3, -3}, {400, 60})->AddComponent<platform::Text>();
  for (const Ref<platform::Text>& t : {text, shadow}) {
    t->set_raycastTarget(false);
    t->set_fontSize(kCaptionSize);
    t->set_alignment(platform::TextAnchor::MiddleCenter);
  }
  text->set_color(kLightText);
  shadow->set_color(Color(0, 0, 0, 0.35f));  // drawn over the words, so faint
  return text;
}

// Reads the slider anew on each call, so a value set from code shows as well as a dragged one.
// Fill, handle and label may each be null.
void SliderDisplay::Update() {
  if (slider == nullptr) return;
  const float v = slider->normalizedValue();
  // The fill's lower anchor stays at 0, so its width is the value's share of the bar: 0.25 of a
  // 480 wide bar gives 120.
  if (fill != nullptr) fill->set_anchorMax({v, 1.0f});
  if (handle != nullptr) {
    handle->set_anchorMin({v, 0.5f});
    handle->set_anchorMax({v, 0.5f});
  }
  // Rounds to the nearest whole percent: 0.256 with the caption "Music volume" reads "Music
  // volume: 26%".
  if (label != nullptr) label->set_text(caption + ": " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%");
}

void AddMenuCamera() {
  Ref<GameObject> camera = GameObject::New("Main Camera");
  camera->set_tag("MainCamera");
  camera->AddComponent<platform::Camera>();
}

void AddMusicEmitters() {
  // The array size is written out, so a new emitter needs the count raised too. A count larger
  // than the list would add entries with empty names.
  const std::array<std::pair<std::string_view, std::string_view>, 4> emitters = {
      {{cfg::kMenuMusicName, cfg::kMenuMusicEvent},
       {cfg::kSecondMusicName, cfg::kSecondMusicEvent},
       {cfg::kThirdMusicName, cfg::kThirdMusicEvent},
       {cfg::kOnlineMusicName, cfg::kOnlineMusicEvent}}};
  for (const auto& [name, event] : emitters) {
    // An emitter that is already there is kept, so a repeated call doesn't start a second copy of
    // the same music.
    if (GameObject::Find(name) != nullptr) continue;
    GameObject::New(std::string(name))->AddComponent<platform::StudioEventEmitter>()->set_eventPath(std::string(event));
  }
}

Ref<GameObject> AddCanvas(std::string_view name) {
  Ref<GameObject> canvas = UiObject(name, nullptr, {0, 0}, {kLayoutWidth, kLayoutHeight});
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  ScaleWithScreen(canvas);
  return canvas;
}

namespace {

// A volume slider with its bar and handle, the label (with the value) on
// its left.
Ref<platform::Slider> VolumeSlider(const Ref<GameObject>& frame, std::string_view name, std::string_view labelName,
                                   std::string_view caption, float y) {
  // Inside the 1000 wide frame the label spans -470 to -40 and the bar -25 to 455, which leaves a
  // gap of 15 between them.
  auto label = UiLabel(labelName, frame, {-255, y}, {430, 70}, caption, kSmallTextSize + 4);
  label->set_alignment(platform::TextAnchor::MiddleLeft);
  Ref<GameObject> bar = UiObject(name, frame, {215, y}, {480, 56});
  auto back = bar->AddComponent<platform::Image>();
  ui::theme::StylePanel(back, Color(0.08f, 0.09f, 0.15f, 1));
  auto slider = bar->AddComponent<platform::Slider>();
  slider->set_minValue(0);
  slider->set_maxValue(1);
  slider->set_targetGraphic(back);
  // Made before the handle, so the handle is drawn over it. The slider itself is not told of
  // either; SliderDisplay moves both.
  Ref<GameObject> fill = UiObject("Fill", bar, {}, {0, 0});
  Stretch(fill);
  auto fillImage = fill->AddComponent<platform::Image>();
  ui::theme::StylePanel(fillImage, ui::theme::kPrimaryFace);
  fillImage->set_raycastTarget(false);
  Ref<GameObject> handle = UiObject("Handle", bar, {}, {40, 84});
  auto handleImage = handle->AddComponent<platform::Image>();
  ui::theme::StylePanel(handleImage, kLightText);
  handleImage->set_raycastTarget(false);
  auto display = bar->AddComponent<SliderDisplay>();
  display->slider = slider;
  display->fill = fill->transform().As<platform::RectTransform>();
  display->handle = handle->transform().As<platform::RectTransform>();
  display->label = label;
  // The label is rewritten from this caption on every update, so other words must be set here and
  // not on the label.
  display->caption = std::string(caption);
  return slider;
}

}  // namespace

// The opener is a child of the canvas, not of the panel, so hiding or fading the panel leaves it
// alone. The panel is made after it and therefore covers it.
Ref<SoundSettingsPanel> AddSoundSettingsPanel(const Ref<GameObject>& canvas) {
  // The opener sits in the top-right corner of every screen size.
  Ref<platform::Button> opener = UiButton(kSoundOpenButtonName, canvas, {-110, -75}, {180, 100}, "Sound");
  PinTo(opener->gameObject(), {1, 1});
  Ref<GameObject> panelObject = UiObject(kSoundPanelName, canvas, {0, 0}, {0, 0});
  Stretch(panelObject);
  panelObject->AddComponent<platform::CanvasGroup>();
  // The shade over the whole screen takes the taps meant for what lies under the panel.
  Ref<GameObject> shade = UiObject("Shade", panelObject, {0, 0}, {0, 0});
  Stretch(shade);
  shade->AddComponent<platform::Image>()->set_color(Color(0, 0, 0, 0.6f));
  // Starts with its lower edge 750 above the centre (1080 - 330), not in the middle of the screen.
  Ref<GameObject> frame = UiObject("Frame", panelObject, {0, 1080}, {1000, 660});
  auto frameImage = frame->AddComponent<platform::Image>();
  ui::theme::StylePanel(frameImage, ui::theme::kPanelBack);
  frameImage->set_raycastTarget(false);  // the shade under it takes the stray taps
  UiLabel("SoundTitle", frame, {0, 265}, {900, 80}, "Sound", 56);
  // The sliders and buttons are assigned after the component is added, so code that runs while it
  // is being added can't rely on them.
  auto panel = panelObject->AddComponent<SoundSettingsPanel>();
  panel->effectsSlider = VolumeSlider(frame, kEffectsSliderName, kEffectsLabelName, "Effects volume", 95);
  panel->musicSlider = VolumeSlider(frame, kMusicSliderName, kMusicLabelName, "Music volume", -95);
  panel->closeButton = UiButton(kSoundCloseButtonName, frame, {0, -250}, {280, 100}, "Close");
  panel->openButton = opener;
  return panel;
}

}  // namespace game::scenes
