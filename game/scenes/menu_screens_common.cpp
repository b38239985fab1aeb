#include "game/scenes/menu_screens_common.h"

#include "game/menu/menu_config.h"
#include "game/menu/title/sound_settings_panel.h"
#include "platform/audio/emitter.h"
#include "platform/core/core.h"

namespace game::scenes {

namespace cfg = menu_config;
using platform::GameObject;
using platform::Ref;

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

Ref<platform::Button> UiButton(std::string_view name, const Ref<GameObject>& parent, platform::Vector2 position,
                               platform::Vector2 size) {
  Ref<GameObject> go = UiObject(name, parent, position, size);
  auto image = go->AddComponent<platform::Image>();
  image->set_color(platform::Color(0.93f, 0.78f, 0.35f, 1));
  auto button = go->AddComponent<platform::Button>();
  button->set_targetGraphic(image);
  platform::SpriteState states;
  auto texture = platform::Texture2D::New(4, 4);
  states.pressedSprite = platform::Sprite::Create(texture, platform::Rect(0, 0, 4, 4), {0.5f, 0.5f});
  states.disabledSprite = platform::Sprite::Create(texture, platform::Rect(0, 0, 2, 2), {0.5f, 0.5f});
  button->set_spriteState(states);
  return button;
}

Ref<platform::Text> UiTextWithShadow(std::string_view name, const Ref<GameObject>& parent, platform::Vector2 position) {
  Ref<GameObject> go = UiObject(name, parent, position, {400, 60});
  auto text = go->AddComponent<platform::Text>();
  UiObject(std::string(name) + "Shadow", go)->AddComponent<platform::Text>();
  return text;
}

void AddMenuCamera() {
  Ref<GameObject> camera = GameObject::New("Main Camera");
  camera->set_tag("MainCamera");
  camera->AddComponent<platform::Camera>();
}

void AddMusicEmitters() {
  const std::array<std::pair<std::string_view, std::string_view>, 4> emitters = {
      {{cfg::kMenuMusicName, cfg::kMenuMusicEvent},
       {cfg::kSecondMusicName, cfg::kSecondMusicEvent},
       {cfg::kThirdMusicName, cfg::kThirdMusicEvent},
       {cfg::kOnlineMusicName, cfg::kOnlineMusicEvent}}};
  for (const auto& [name, event] : emitters) {
    if (GameObject::Find(name) != nullptr) continue;
    GameObject::New(std::string(name))->AddComponent<platform::StudioEventEmitter>()->set_eventPath(std::string(event));
  }
}

Ref<GameObject> AddCanvas(std::string_view name) {
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  Ref<GameObject> canvas = UiObject(name, nullptr, {0, 0}, {w, h});
  canvas->transform()->set_position(platform::Vector3(w / 2, h / 2, 0));
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  return canvas;
}

Ref<SoundSettingsPanel> AddSoundSettingsPanel(const Ref<GameObject>& canvas) {
  UiButton(kSoundOpenButtonName, canvas, {860, 480}, {120, 120});
  Ref<GameObject> panelObject = UiObject(kSoundPanelName, canvas, {0, 0}, {1920, 1080});
  panelObject->AddComponent<platform::CanvasGroup>();
  UiObject("Shade", panelObject, {0, 0}, {1920, 1080})->AddComponent<platform::Image>();
  Ref<GameObject> frame = UiObject("Frame", panelObject, {0, 1080}, {900, 600});
  frame->AddComponent<platform::Image>();
  auto slider = [&](std::string_view name, float y) {
    auto s = UiObject(name, frame, {0, y}, {700, 60})->AddComponent<platform::Slider>();
    s->set_minValue(0);
    s->set_maxValue(1);
    return s;
  };
  auto panel = panelObject->AddComponent<SoundSettingsPanel>();
  panel->effectsSlider = slider(kEffectsSliderName, 100);
  panel->musicSlider = slider(kMusicSliderName, -100);
  panel->closeButton = UiButton(kSoundCloseButtonName, frame, {380, 240}, {100, 100});
  panel->openButton = GameObject::Find(kSoundOpenButtonName)->GetComponent<platform::Button>();
  return panel;
}

}  // namespace game::scenes
