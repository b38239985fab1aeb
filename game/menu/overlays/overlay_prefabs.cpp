// The match overlays as the match scene holds them: the options panel with
// its open button, and the prefabs of the confirmation, pause, spending and
// end-of-match panels.
#include "game/controller/frame/frame_config.h"
#include "game/menu/overlays/confirm_overlays.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/panels/overlay_panels_config.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/noise_effect_spawner.h"
#include "game/panels/reward_effects.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = overlays;
using platform::CanvasGroup;
using platform::GameObject;
using platform::Ref;

namespace {

std::string S(std::string_view text) { return std::string(text); }

Ref<GameObject> Part(const Ref<GameObject>& parent, const std::string& name) {
  auto child = GameObject::NewUI(name);
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

// A part at its place in the parent (pixels from the parent's centre, y up).
Ref<GameObject> Placed(const Ref<GameObject>& object, platform::Vector2 at, platform::Vector2 size) {
  object->transform()->set_localPosition(platform::Vector3(at.x, at.y, 0));
  if (auto rect = object->GetComponent<platform::RectTransform>()) rect->set_sizeDelta(size);
  return object;
}

Ref<platform::Button> ButtonPart(const Ref<GameObject>& parent, const std::string& name, const std::string& label) {
  auto object = Part(parent, name);
  auto button = object->AddComponent<platform::Button>();
  button->set_targetGraphic(object->AddComponent<platform::Image>());
  Part(object, "Label")->AddComponent<platform::Text>()->set_text(label);
  return button;
}

// A full-screen panel with a question and its buttons (child 0 the
// backdrop, child 1 the box, the buttons by name under the root).
template <class T>
void RegisterDialog(std::string_view path, const std::string& name, const std::string& question,
                    std::initializer_list<std::pair<const char*, const char*>> buttons) {
  platform::Resources::RegisterPrefab(S(path), [name, question, buttons = std::vector(buttons)] {
    auto root = GameObject::NewUI(name);
    root->AddComponent<CanvasGroup>();
    Part(root, "Backdrop")->AddComponent<platform::Image>();
    Part(root, "Box")->AddComponent<platform::Text>()->set_text(question);
    for (const auto& [button, label] : buttons) ButtonPart(root, button, label);
    root->AddComponent<T>();
    return root;
  });
}

}  // namespace

void InGameOptionsOverlay::RegisterPrefabs() {
  RegisterDialog<LeaveConfirmOverlay>(cfg::kLeaveConfirmPrefab, "LeaveConfirm", "Leave this match?",
                                      {{"Confirm", "Leave"}, {"Decline", "Stay"}});
  RegisterDialog<RestartConfirmOverlay>(cfg::kRestartConfirmPrefab, "RestartConfirm", "Start this match again?",
                                        {{"Confirm", "Restart"}, {"Decline", "Cancel"}});
  RegisterDialog<PauseOverlay>(cfg::kPausePrefab, "Pause", "Paused", {{"Close", "Continue"}});
  platform::Resources::RegisterPrefab(S(cfg::kSpendEffectPrefab), [] {
    auto root = GameObject::NewUI("SpendEffect");
    root->AddComponent<CanvasGroup>();
    root->AddComponent<NoiseEffectSpawner>();
    return root;
  });
  // The tokens the spend effect flies.
  platform::Resources::RegisterPrefab(S(map_config::kIconPrefab), [] {
    auto token = GameObject::NewUI("FlyingToken");
    token->AddComponent<platform::Image>();
    token->AddComponent<CanvasGroup>();
    token->AddComponent<OptionSwitcher>();
    return token;
  });
  for (std::string_view path : {cfg::kEndPanelEffectPrefab, cfg::kEndPanelBEffectPrefab}) {
    platform::Resources::RegisterPrefab(S(path), [] { return GameObject::New("EndPanelConfetti"); });
  }
  end_panels::RegisterPanelPrefab(S(config::frame::kWinPanel), false);
  end_panels::RegisterPanelPrefab(S(config::frame::kLosePanel), false);
  end_panels::RegisterPanelPrefab(S(config::frame::kOfflineLosePanel), false);
  // The offline result panel is the one the controller may make opaque.
  end_panels::RegisterPanelPrefab(S(config::frame::kOfflineResultPanel), true);
}

Ref<InGameOptionsOverlay> InGameOptionsOverlay::Build(const Ref<GameObject>& canvas) {
  // The open button in the top right corner; the box in the middle with
  // its buttons and sliders in a column.
  const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
  auto open = ButtonPart(canvas, S(cfg::kOptionsOpenButtonName), "Options");
  Placed(open->gameObject(), {w / 2 - 100, h / 2 - 50}, {160, 60});
  auto root = GameObject::NewUI(S(cfg::kOptionsOverlayName));
  root->transform()->SetParent(canvas->transform(), false);
  Placed(root, {0, 0}, {w, h});
  root->AddComponent<CanvasGroup>();
  Placed(Part(root, "Backdrop"), {0, 0}, {w, h})->AddComponent<platform::Image>();
  auto box = Placed(Part(root, "Box"), {0, 0}, {420, 520});
  box->AddComponent<platform::Image>();
  // Built inactive, so that its enable callback sees every field set.
  root->SetActive(false);
  auto panel = root->AddComponent<InGameOptionsOverlay>();
  panel->openButton = open;
  panel->resumeButton = ButtonPart(box, "Resume", "Resume");
  panel->leaveButton = ButtonPart(box, "Leave", "Leave");
  panel->restartButton = ButtonPart(box, "Restart", "Restart");
  panel->restartCostButton = ButtonPart(box, "RestartCost", "Restart");
  panel->costLabel = Part(panel->restartCostButton->gameObject(), "Cost")->AddComponent<platform::Text>();
  panel->rematchButton = ButtonPart(box, "Rematch", "Rematch");
  panel->soundSlider = Part(box, "SoundVolume")->AddComponent<platform::Slider>();
  panel->musicSlider = Part(box, "MusicVolume")->AddComponent<platform::Slider>();
  const std::pair<Ref<GameObject>, float> column[] = {
      {panel->resumeButton->gameObject(), 180},     {panel->leaveButton->gameObject(), 100},
      {panel->restartButton->gameObject(), 20},     {panel->restartCostButton->gameObject(), 20},
      {panel->rematchButton->gameObject(), -60},    {panel->soundSlider->gameObject(), -140},
      {panel->musicSlider->gameObject(), -200}};
  for (const auto& [part, y] : column) Placed(part, {0, y}, {300, 60});
  for (const auto& slider : {panel->soundSlider, panel->musicSlider}) slider->SetValueWithoutNotify(1.0f);
  root->SetActive(true);
  return panel;
}

}  // namespace game
