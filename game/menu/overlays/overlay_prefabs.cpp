// The match overlays as the match scene holds them: the options panel with
// its open button, and the prefabs of the confirmation, pause, spending and
// end-of-match panels.
#include "game/controller/frame/frame_config.h"
#include "game/menu/overlays/confirm_overlays.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "game/ui/theme.h"
#include "game/panels/in_game_menu_panel.h"
#include "game/panels/overlay_panels_config.h"
#include "game/panels/overlay_support.h"
#include "game/menu/map/map_config.h"
#include "game/menu/map/noise_effect_spawner.h"
#include "game/panels/reward_effects.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = overlays;
namespace look = overlays::look;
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

Ref<platform::Button> ButtonPart(const Ref<GameObject>& parent, const std::string& name, const std::string& label,
                                 platform::Color face) {
  auto object = Part(parent, name);
  auto button = object->AddComponent<platform::Button>();
  button->set_targetGraphic(object->AddComponent<platform::Image>());
  look::Face(button, face, label);
  return button;
}

// The size of a dialog's box and of its buttons.
constexpr platform::Vector2 kDialogBox{1000.0f, 440.0f};
constexpr platform::Vector2 kDialogButton{380.0f, 100.0f};
constexpr platform::Vector2 kCentre{0.5f, 0.5f};

struct DialogButton {
  const char* name;
  const char* caption;
  platform::Color face;
};

// A full-screen panel that asks a question: child 0 the shade over the
// screen (it takes the taps the buttons do not), child 1 the box with the
// question, the buttons by name under the root, side by side below it.
template <class T>
void RegisterDialog(std::string_view path, const std::string& name, const std::string& question,
                    std::initializer_list<DialogButton> buttons) {
  platform::Resources::RegisterPrefab(S(path), [name, question, buttons = std::vector(buttons)] {
    auto root = GameObject::NewUI(name);
    look::Fill(root);
    root->AddComponent<CanvasGroup>();
    auto shade = Part(root, "Backdrop");
    look::Fill(shade);
    shade->AddComponent<platform::Image>()->set_color(look::kShade);
    auto box = Part(root, "Box");
    look::Place(box, kCentre, {0.0f, 40.0f}, kDialogBox);
    // The box only frames the question: a tap on it falls on the shade.
    auto face = box->AddComponent<platform::Image>();
    ui::theme::StylePanel(face, look::kBox);
    face->set_raycastTarget(false);
    auto words = Part(box, "Question");
    look::Words(words, question, look::kTitleSize);
    look::Place(words, {0.5f, 1.0f}, {0.0f, -40.0f}, {kDialogBox.x - 80.0f, 200.0f});
    const float gap = 60.0f;
    const float row = static_cast<float>(buttons.size()) * (kDialogButton.x + gap) - gap;
    float x = -row / 2.0f + kDialogButton.x / 2.0f;
    for (const DialogButton& b : buttons) {
      auto button = ButtonPart(root, b.name, b.caption, b.face);
      look::Place(button->gameObject(), kCentre, {x, -70.0f}, kDialogButton);
      x += kDialogButton.x + gap;
    }
    root->AddComponent<T>();
    return root;
  });
}

// Keeps a slider's fill as long as its value, its knob at the fill's end
// and its value in per cent beside it.
class SliderFill : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::RectTransform> fill;
  platform::Ref<platform::RectTransform> knob;
  platform::Ref<platform::Text> value;
  void LateUpdate() override {
    if (slider == nullptr || fill == nullptr) return;
    const float v = slider->normalizedValue();
    fill->set_anchorMax({v, 1.0f});
    if (knob != nullptr) {
      knob->set_anchorMin({v, 0.5f});
      knob->set_anchorMax({v, 0.5f});
    }
    if (value != nullptr) {
      const std::string text = std::to_string(static_cast<int>(v * 100.0f + 0.5f)) + "%";
      if (value->text() != text) value->set_text(text);
    }
  }
};

// A volume row of the options box: its name on the left, the slider (a
// track with its fill and knob) beside it, its value in per cent last.
Ref<platform::Slider> VolumeRow(const Ref<GameObject>& box, const std::string& name, const std::string& caption,
                                float y) {
  auto label = Part(box, name + "Label");
  look::Words(label, caption, look::kTextSize)->set_alignment(platform::TextAnchor::MiddleLeft);
  look::Place(label, kCentre, {-185.0f, y}, {190.0f, 70.0f});
  auto track = Part(box, name);
  look::Place(track, kCentre, {40.0f, y}, {260.0f, 40.0f});
  auto slider = track->AddComponent<platform::Slider>();
  slider->set_targetGraphic(track->AddComponent<platform::Image>());
  ui::theme::StylePanel(slider->image(), look::kQuiet);
  auto fill = Part(track, "Fill");
  look::Fill(fill);
  const Ref<platform::RectTransform> fillRect = fill->GetComponent<platform::RectTransform>();
  fillRect->set_pivot({0.0f, 0.5f});
  auto fillImage = fill->AddComponent<platform::Image>();
  fillImage->set_color(look::kAction);
  fillImage->set_raycastTarget(false);
  ui::theme::StylePanel(fillImage, look::kAction);
  slider->set_fillRect(fillRect);
  auto knob = Part(track, "Knob");
  look::Place(knob, {1.0f, 0.5f}, {0.0f, 0.0f}, {30.0f, 64.0f});
  knob->GetComponent<platform::RectTransform>()->set_pivot({0.5f, 0.5f});
  auto knobImage = knob->AddComponent<platform::Image>();
  ui::theme::StylePanel(knobImage, ui::theme::kTextLight);
  knobImage->set_raycastTarget(false);
  auto value = Part(box, name + "Value");
  auto valueText = look::Words(value, "100%", look::kTextSize - 4, ui::theme::kTextMuted);
  valueText->set_alignment(platform::TextAnchor::MiddleRight);
  look::Place(value, kCentre, {245.0f, y}, {110.0f, 70.0f});
  auto keeper = track->AddComponent<SliderFill>();
  keeper->slider = slider;
  keeper->fill = fillRect;
  keeper->knob = knob->GetComponent<platform::RectTransform>();
  keeper->value = valueText;
  return slider;
}

}  // namespace

void InGameOptionsOverlay::RegisterPrefabs() {
  RegisterDialog<LeaveConfirmOverlay>(S(cfg::kLeaveConfirmPrefab), "LeaveConfirm", S(cfg::kLeaveQuestion),
                                      {{"Confirm", "Leave", look::kWarning}, {"Decline", "Stay", look::kQuiet}});
  RegisterDialog<RestartConfirmOverlay>(S(cfg::kRestartConfirmPrefab), "RestartConfirm", S(cfg::kRestartQuestion),
                                        {{"Confirm", "Restart", look::kAction}, {"Decline", "Cancel", look::kQuiet}});
  RegisterDialog<PauseOverlay>(S(cfg::kPausePrefab), "Pause", "The game is paused.",
                               {{"Close", "Continue", look::kAction}});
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
  // Each result has its own title: the device shows its own player's result.
  end_panels::RegisterPanelPrefab(S(config::frame::kWinPanel), false, "You won");
  end_panels::RegisterPanelPrefab(S(config::frame::kLosePanel), false, "You lost");
  end_panels::RegisterPanelPrefab(S(config::frame::kOfflineLosePanel), false, "You lost");
  end_panels::RegisterPanelPrefab(S(config::frame::kUndecidedPanel), false, "No winner");
  // The offline result panel is the one the controller may make opaque.
  end_panels::RegisterPanelPrefab(S(config::frame::kOfflineResultPanel), true, "Match over");
}

Ref<InGameOptionsOverlay> InGameOptionsOverlay::Build(const Ref<GameObject>& canvas) {
  // The open button in the top right corner, below the second player's
  // panel; the box in the middle with its buttons and sliders in a column.
  auto open = ButtonPart(canvas, S(cfg::kOptionsOpenButtonName), "Options", look::kQuiet);
  look::Place(open->gameObject(), {1.0f, 1.0f}, {-20.0f, -160.0f}, {240.0f, 80.0f});
  auto root = GameObject::NewUI(S(cfg::kOptionsOverlayName));
  root->transform()->SetParent(canvas->transform(), false);
  look::Fill(root);
  root->AddComponent<CanvasGroup>();
  auto shade = Part(root, "Backdrop");
  look::Fill(shade);
  shade->AddComponent<platform::Image>()->set_color(look::kShade);
  auto box = Part(root, "Box");
  look::Place(box, kCentre, {0.0f, 0.0f}, {680.0f, 990.0f});
  ui::theme::StylePanel(box->AddComponent<platform::Image>(), look::kBox);
  auto title = Part(box, "Title");
  look::Words(title, "Options", look::kTitleSize);
  look::Place(title, kCentre, {0.0f, 425.0f}, {600.0f, 80.0f});
  // Built inactive, so that its enable callback sees every field set.
  root->SetActive(false);
  auto panel = root->AddComponent<InGameOptionsOverlay>();
  panel->openButton = open;
  panel->resumeButton = ButtonPart(box, "Resume", "Back to the match", look::kAction);
  panel->leaveButton = ButtonPart(box, "Leave", "Leave the match", look::kWarning);
  panel->restartButton = ButtonPart(box, "Restart", "Start again", look::kAction);
  // The restart of a map stage shows its cost as its caption.
  {
    auto object = Part(box, "RestartCost");
    panel->restartCostButton = object->AddComponent<platform::Button>();
    auto face = object->AddComponent<platform::Image>();
    face->set_color(look::kAction);
    panel->restartCostButton->set_targetGraphic(face);
    ui::theme::StyleButton(panel->restartCostButton);
    auto cost = Part(object, "Cost");
    panel->costLabel = look::Words(cost, "Start again", look::kButtonTextSize);
  }
  panel->rematchButton = ButtonPart(box, "Rematch", "Swap cards, play again", look::kAction);
  // The problem report's form; the match scene opens it. The column is
  // arranged again by the shown buttons (InGameOptionsOverlay::ArrangeColumn).
  auto report = ButtonPart(box, S(cfg::kReportOpenButtonName), "Report a problem", look::kQuiet);
  // The sound settings under a heading of their own, apart from the buttons.
  auto soundHeading = Part(box, "SoundHeading");
  look::Words(soundHeading, "Sound", look::kTextSize - 6, ui::theme::kTextMuted)
      ->set_alignment(platform::TextAnchor::MiddleLeft);
  look::Place(soundHeading, kCentre, {0.0f, -180.0f}, {560.0f, 50.0f});
  auto rule = Part(box, "SoundRule");
  look::Place(rule, kCentre, {0.0f, -210.0f}, {560.0f, 3.0f});
  auto ruleImage = rule->AddComponent<platform::Image>();
  ruleImage->set_color(ui::theme::kInsetBack);
  ruleImage->set_raycastTarget(false);
  panel->soundSlider = VolumeRow(box, "SoundVolume", "Sounds", -260.0f);
  panel->musicSlider = VolumeRow(box, "MusicVolume", "Music", -350.0f);
  const std::pair<Ref<GameObject>, float> column[] = {
      {panel->resumeButton->gameObject(), 250},     {panel->leaveButton->gameObject(), 140},
      {panel->restartButton->gameObject(), 30},     {panel->restartCostButton->gameObject(), 30},
      {panel->rematchButton->gameObject(), -80},    {report->gameObject(), -190}};
  for (const auto& [part, y] : column) look::Place(part, kCentre, {0, y}, {520, 90});
  for (const auto& slider : {panel->soundSlider, panel->musicSlider}) slider->SetValueWithoutNotify(1.0f);
  root->SetActive(true);
  return panel;
}

}  // namespace game
