#include "game/scenes/match_scene.h"

#include "game/names/board_config.h"
#include "game/names/object_names.h"
#include "game/ui/layout.h"
#include "game/scenes/match_scene_start.h"
#include "game/scenes/bubble_count_ticker.h"
#include "game/scenes/match_hint_panel.h"
#include "game/scenes/replay_entry.h"
#include "game/names/scene_names.h"
#include "game/scenes/screen_canvas.h"
#include "game/panels/overlay_support.h"
#include "game/board/player_hud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>
#include <string>

#include "match/game_match.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/scene_wiring.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/panels/analysis_panel_scene.h"
#include "game/ai/analyzer_config.h"
#include "game/ai/search_analyzer.h"
#include "game/ui/progress_bar.h"
#include "game/names/network_config.h"
#include "game/names/turn_flow_config.h"
#include "game/records/card_catalog.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/routines/start_config.h"
#include "game/panels/direction_rings.h"
#include "game/effects/message_popup.h"
#include "game/panels/card_info_panel.h"
#include "game/panels/panel_fader.h"
#include "game/scenes/game_record_replayer.h"
#include "game/controller/routines/report_config.h"
#include "game/ui/theme.h"
#include "app/report_mail.h"
#include "game/panels/overlay_panels_config.h"
#include "app/smtp_client.h"
#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/render/draw_list.h"
#include "platform/render/render.h"
#include "game/model/support_refs.h"
#include "game/menu/player_setup/player_setup_config.h"
#include "game/scores/service_api.h"
#include "game/scores/service_bridge.h"

namespace game::scenes {

namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

Ref<GameObject> Child(const Ref<GameObject>& parent, std::string_view name) {
  auto child = GameObject::New(S(name));
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

namespace look = overlays::look;

// How far above the screen's bottom edge the card panels' middle lies, and
// how far in from the side edges the panels' places are: the pictures stand
// in the bottom corners, beside the board and clear of its tiles.
// The inset's half unit puts the pictures' edges on whole pixels of a
// full-HD screen (the panels place their pictures half a unit off).
constexpr float kCardPanelLift = 60.0f;
constexpr float kCardPanelInset = 499.5f;
// How far the start-up card stands above its panel's place.
constexpr float kStartupCardRaise = 56.0f;

Ref<GameObject> Prefab(std::string_view path) { return platform::Resources::Load<GameObject>(S(path)); }

void RegisterPiecePrefab(std::string_view path, std::string_view name, bool collider) {
  platform::Resources::RegisterPrefab(S(path), [name = S(name), collider] {
    auto piece = GameObject::New(name);
    if (collider) piece->AddComponent<platform::BoxCollider>();
    return piece;
  });
}

// The match music's event.
constexpr std::string_view kMusicEvent = "event:/Music/Match";

// The developer switch that puts the record replay panel into the scene.
constexpr std::string_view kReplayPanelKey = "developer.replayPanel";
constexpr std::string_view kReplayPanelOn = "on";
constexpr std::string_view kReplayButtonName = "ReplayButton";
constexpr std::string_view kReplayModeButtonName = "ReplayModeButton";
constexpr std::string_view kReplayPlayerButtonName = "ReplayPlayerButton";

// A box on the screen overlay, from its bottom-left corner in layout units.
Ref<GameObject> Box(const Ref<GameObject>& canvas, std::string_view name, float x, float y, float w, float h) {
  auto box = GameObject::NewUI(S(name));
  box->transform()->SetParent(canvas->transform(), false);
  look::Place(box, {0.0f, 0.0f}, {x, y}, {w, h});
  return box;
}

Ref<GameObject> LabelledButton(const Ref<GameObject>& canvas, std::string_view name, std::string_view caption, float x,
                               float y, float w, const std::function<void()>& onClick) {
  auto button = Box(canvas, name, x, y, w, 56);
  auto press = button->AddComponent<platform::Button>();
  press->onClick().AddListener(onClick);
  look::Face(press, look::kQuiet, S(caption), 28);
  return button;
}

// The record replay: the record's name, the replay button, the mode label
// and the two switches, in the bottom-left corner.
void BuildReplayPanel(const Ref<GameObject>& canvas) {
  auto panel = GameObject::New(S(replay_config::kPanelObjectName))->AddComponent<GameRecordReplayer>();
  auto field = Box(canvas, replay_config::kNameFieldName, 20, 20, 380, 56);
  field->AddComponent<platform::Image>()->set_color(platform::Color::white());
  field->AddComponent<platform::InputField>();
  LabelledButton(canvas, kReplayButtonName, "Replay", 410, 20, 150, [panel] {
    if (panel != nullptr) panel->StartReplay();
  });
  LabelledButton(canvas, kReplayModeButtonName, "Online/offline", 570, 20, 230, [panel] {
    if (panel != nullptr) panel->ToggleMode();
  });
  LabelledButton(canvas, kReplayPlayerButtonName, "Person/computer", 810, 20, 250, [panel] {
    if (panel != nullptr) panel->TogglePlayerFlag();
  });
  auto mode = Box(canvas, replay_config::kStatusLabelName, 20, 86, 480, 40);
  auto modeText = GameObject::NewUI("Text");
  modeText->transform()->SetParent(mode->transform(), false);
  look::Words(modeText, std::string(replay_config::kStatusPrefix) + std::string(replay_config::kOfflineWord), 28)
      ->set_alignment(platform::TextAnchor::MiddleLeft);
  auto slider = Box(canvas, replay_config::kStrengthSliderName, 20, 136, 300, 30);
  slider->AddComponent<platform::Slider>()->set_maxValue(5.0f);
}

// The match's news line stands across the top middle; in a match of three
// the third player's panel (and the summary under it) is there, so the line
// moves below them while that panel shows, on a dark plate that keeps its
// words readable where they stand over the board's far row.
constexpr float kNewsLineY = -120.0f;
constexpr float kNewsLineBelowThirdPanelY = -335.0f;
constexpr float kNewsPlatePadding = 10.0f;  // pixels around the words

class NewsLinePlace : public platform::MonoBehaviour {
 public:
  Ref<GameManager> gm;
  Ref<GameObject> plate;
  // Held upright the line keeps its upright place (the third panel stands
  // under the board there), so this follows the landscape screen only.
  Ref<ui::OrientedLayout> layout;
  void Update() override {
    if (layout != nullptr && layout->upright()) {
      if (plate != nullptr && plate->activeSelf()) plate->SetActive(false);
      return;
    }
    const auto* hud = gm != nullptr ? dynamic_cast<PlayerHud*>(gm->Support().hud.get()) : nullptr;
    const bool third = hud != nullptr && hud->playerThreePanel != nullptr && hud->playerThreePanel->activeInHierarchy();
    auto rect = GetComponent<platform::RectTransform>();
    if (rect == nullptr) return;
    const float y = third ? kNewsLineBelowThirdPanelY : kNewsLineY;
    if (rect->anchoredPosition().y != y) rect->set_anchoredPosition({rect->anchoredPosition().x, y});
    if (plate == nullptr) return;
    const auto text = GetComponent<platform::Text>();
    const platform::Rect words = text != nullptr ? platform::render::ShownTextBounds(*text) : platform::Rect();
    const bool shown = third && words.width > 0.0f;
    if (plate->activeSelf() != shown) plate->SetActive(shown);
    if (!shown) return;
    // From screen pixels to the canvas's units, by the line's own box.
    platform::Vector3 c[4];
    rect->GetWorldCorners(c);
    const float scale = rect->sizeDelta().x > 0.0f ? (c[2].x - c[0].x) / rect->sizeDelta().x : 1.0f;
    if (scale <= 0.0f) return;
    auto plateRect = plate->GetComponent<platform::RectTransform>();
    plateRect->set_sizeDelta({(words.width + 2.0f * kNewsPlatePadding) / scale,
                              (words.height + 2.0f * kNewsPlatePadding) / scale});
    plate->transform()->set_position({words.x + 0.5f * words.width, words.y + 0.5f * words.height, 0.0f});
  }
};

// ---- the movable area ----

// A ring picture: an even band between two radii, clear elsewhere.
Ref<platform::Sprite> RingSprite() {
  constexpr int n = 64;
  auto texture = platform::Texture2D::New(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n - 0.5f, dy = (static_cast<float>(y) + 0.5f) / n - 0.5f;
      const float r = std::sqrt(dx * dx + dy * dy);
      // Soft edges a pixel wide.
      const float a = std::clamp(std::min(0.5f - r, r - 0.30f) * n, 0.0f, 1.0f);
      texture->SetPixel(x, y, platform::Color(1.0f, 1.0f, 1.0f, a));
    }
  }
  texture->Apply();
  return platform::Sprite::Create(texture, platform::Rect(0.0f, 0.0f, n, n), {0.5f, 0.5f});
}

// The four rings over the board and the confirm button: the rings follow the
// area on the screen and step it when clicked; the button, shown while the
// holder on this device places it, confirms it.
void BuildAreaControlsOn(const Ref<GameObject>& canvas, const Ref<GameManager>& gm) {
  auto holder = Child(canvas, kAreaRingsName);
  auto view = holder->AddComponent<AreaRingsView>();
  const Ref<platform::Sprite> sprite = RingSprite();
  for (int i = 0; i < 4; ++i) {
    auto ring = GameObject::NewUI(S(kAreaRingNames[i]));
    ring->transform()->SetParent(holder->transform(), false);
    look::Place(ring, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f});
    auto back = ring->AddComponent<platform::Image>();
    back->set_sprite(sprite);
    back->set_color({0.1f, 0.1f, 0.1f, 0.75f});
    auto button = ring->AddComponent<platform::Button>();
    button->set_targetGraphic(back);
    button->onClick().AddListener([view, i] {
      if (view != nullptr) view->Click(i);
    });
    auto pulse = GameObject::NewUI("Ring");
    pulse->transform()->SetParent(ring->transform(), false);
    look::Fill(pulse);
    auto slider = pulse->AddComponent<platform::Slider>();
    slider->set_interactable(false);
    slider->set_minValue(0.0f);
    slider->set_maxValue(100.0f);
    auto fillObject = GameObject::NewUI("Fill");
    fillObject->transform()->SetParent(pulse->transform(), false);
    look::Fill(fillObject);
    auto fill = fillObject->AddComponent<platform::Image>();
    fill->set_sprite(sprite);
    fill->set_color(ring_config::kAreaColour);
    fill->set_type(platform::Image::Type::Filled);
    fill->set_fillMethod(platform::Image::FillMethod::Radial360);
    fill->set_fillAmount(0.0f);
    fill->set_raycastTarget(false);
    slider->onValueChanged().AddListener([fill](float value) { fill->set_fillAmount(value / 100.0f); });
    ring->SetActive(false);
    view->rings[static_cast<std::size_t>(i)] = ring;
  }
  view->gameManager = gm;
  auto confirm = Box(canvas, config::frame::kAreaTokenButton, 0, 0, 460, 80);
  look::Place(confirm, {0.5f, 0.0f}, {0.0f, 70.0f}, {460.0f, 80.0f});
  auto press = confirm->AddComponent<platform::Button>();
  look::Face(press, look::kAction, "Claim these four cells", 32);
  press->onClick().AddListener([gm] {
    if (gm != nullptr) gm->SyncFourPoints(false);
  });
  confirm->SetActive(false);
  view->confirmButton = confirm;
}

// The line over the watched match: how far the replay has come.
class WatchProgress : public platform::MonoBehaviour {
 public:
  Ref<GameRecordReplayer> replayer;
  Ref<platform::Text> text;
  // Out of use once the replay has ended.
  std::vector<Ref<platform::Button>> moveButtons;
  int total = 0;

  void Update() override {
    if (replayer == nullptr || text == nullptr) return;
    for (const Ref<platform::Button>& b : moveButtons)
      if (b != nullptr && b->interactable() == (replayer->runsEnded > 0)) b->set_interactable(replayer->runsEnded == 0);
    std::string line;
    if (replayer->runsEnded > 0 && replayer->lastRunEnd == GameRecordReplayer::RunEnd::EndOfRecord) {
      line = "Replay: every move is shown";
    } else if (replayer->runsEnded > 0) {
      line = "Replay stopped: a move of the record could not be played here";
    } else if (!replayer->runStarted) {
      line = "Replay of " + std::to_string(total) + " moves: Step or Play";
    } else {
      line = "Replay: move " + std::to_string(std::min(replayer->valueLinesReplayed, total)) + " of " +
             std::to_string(total);
    }
    if (text->text() != line) text->set_text(line);
  }
};

// A past match watched again: the replayer with the record's name, and a
// bar across the top middle with the person's controls (back to the
// records, one move, all the moves) and how far the replay has come.
void BuildWatchBar(const Ref<GameObject>& canvas, const std::string& record) {
  auto replayer = GameObject::New(S(replay_config::kPanelObjectName))->AddComponent<GameRecordReplayer>();
  // The replayer reads the record's name from its field, which has no size
  // and no picture: nothing of it is seen or tapped.
  auto field = GameObject::NewUI(S(replay_config::kNameFieldName));
  field->transform()->SetParent(canvas->transform(), false);
  look::Place(field, {0.5f, 1.0f}, {0.0f, -50.0f}, {0.0f, 0.0f});
  field->AddComponent<platform::InputField>()->set_text(record);
  auto bar = GameObject::NewUI(S(kWatchBarName));
  bar->transform()->SetParent(canvas->transform(), false);
  // Between the players' panels, at a laptop's and a phone's size alike.
  look::Place(bar, {0.5f, 1.0f}, {0.0f, -50.0f}, {900.0f, 84.0f});
  auto backdrop = bar->AddComponent<platform::Image>();
  backdrop->set_color(look::kBox);
  backdrop->set_raycastTarget(false);
  const auto button = [&](std::string_view name, std::string_view caption, float x, platform::Color face,
                          std::function<void()> onClick) {
    auto object = GameObject::NewUI(S(name));
    object->transform()->SetParent(bar->transform(), false);
    look::Place(object, {0.5f, 0.5f}, {x, 0.0f}, {150.0f, 68.0f});
    auto press = object->AddComponent<platform::Button>();
    press->onClick().AddListener(std::move(onClick));
    look::Face(press, face, S(caption), 30);
    return press;
  };
  button(kWatchBackName, "Back", -360.0f, look::kQuiet, [] {
    platform::SceneManager::LoadScene(S(kRecordsSceneName));
  });
  const auto step = button(kWatchStepName, "Step", -200.0f, look::kAction, [replayer] {
    if (replayer != nullptr) replayer->Step();
  });
  const auto play = button(kWatchPlayName, "Play", -40.0f, look::kAction, [replayer] {
    if (replayer != nullptr) replayer->Play();
  });
  auto progressObject = GameObject::NewUI(S(kWatchProgressName));
  progressObject->transform()->SetParent(bar->transform(), false);
  auto progress = bar->AddComponent<WatchProgress>();
  progress->replayer = replayer;
  progress->moveButtons = {step, play};
  progress->text = look::Words(progressObject, "", 26);
  look::Place(progressObject, {0.5f, 0.5f}, {215.0f, 0.0f}, {450.0f, 80.0f});
  std::string error;
  if (const std::optional<std::string> path = GameRecordReader::ResolvePath(platform::DataFolder::path(), record, &error))
    progress->total = CountRecordedMoves(*path);
}

// The faint hint over an empty field, hidden once something is typed.
class EmptyFieldHint : public platform::MonoBehaviour {
 public:
  Ref<platform::InputField> field;
  Ref<platform::Text> hint;
  void LateUpdate() override {
    if (field != nullptr && hint != nullptr) hint->set_enabled(field->text().empty());
  }
};

// A typing field of the report form, with its hint.
Ref<platform::InputField> ReportField(const Ref<GameObject>& form, std::string_view name, std::string_view hintText,
                                      float y, float height) {
  auto object = GameObject::NewUI(S(name));
  object->transform()->SetParent(form->transform(), false);
  look::Place(object, {0.5f, 0.5f}, {0.0f, y}, {900.0f, height});
  ui::theme::StylePanel(object->AddComponent<platform::Image>(), {0.95f, 0.95f, 0.95f, 1.0f});
  auto textObject = GameObject::NewUI("Text");
  textObject->transform()->SetParent(object->transform(), false);
  auto text = look::Words(textObject, "", 28);
  look::Place(textObject, {0.5f, 0.5f}, {0.0f, 0.0f}, {870.0f, height - 10.0f});
  text->set_alignment(platform::TextAnchor::UpperLeft);
  text->set_color({0.1f, 0.12f, 0.2f, 1.0f});
  auto field = object->AddComponent<platform::InputField>();
  field->set_textComponent(text);
  field->set_characterLimit(name == report_config::kReportEmailName ? 254 : 2000);
  auto hintObject = GameObject::NewUI(S(name) + ".hint");
  hintObject->transform()->SetParent(form->transform(), false);
  auto hint = look::Words(hintObject, S(hintText), 28, {0.42f, 0.44f, 0.5f, 1.0f});
  look::Place(hintObject, {0.5f, 0.5f}, {0.0f, y}, {870.0f, height - 10.0f});
  hint->set_alignment(platform::TextAnchor::UpperLeft);
  hint->set_fontStyle(platform::FontStyle::Italic);
  hint->set_raycastTarget(false);
  field->set_placeholder(hint);
  auto watch = object->AddComponent<EmptyFieldHint>();
  watch->field = field;
  watch->hint = hint;
  return field;
}

// The problem report's form, opened from the options: the player's words
// and mail address, sent with a screenshot and the match's log through the
// report service, or kept on this device where none is set up (the form
// says which before anything is sent). One form at a time.
void OpenReportForm(const Ref<GameObject>& canvas) {
  if (GameObject::Find(S(report_config::kReportPanelName)) != nullptr) return;
  auto form = GameObject::NewUI(S(report_config::kReportPanelName));
  form->transform()->SetParent(canvas->transform(), false);
  look::Place(form, {0.5f, 1.0f}, {0.0f, 240.0f}, {1000.0f, 470.0f});
  form->GetComponent<platform::RectTransform>()->set_pivot({0.5f, 0.5f});
  form->AddComponent<platform::CanvasGroup>();
  auto popup = form->AddComponent<MessagePopup>();
  // The card under it all (it takes the taps that would reach the board),
  // then the message, which the popup shows on its second child.
  auto card = GameObject::NewUI("Card");
  card->transform()->SetParent(form->transform(), false);
  look::Fill(card);
  ui::theme::StylePanel(card->AddComponent<platform::Image>(), look::kBox);
  auto message = GameObject::NewUI("Message");
  message->transform()->SetParent(form->transform(), false);
  look::Words(message, "", 28);
  look::Place(message, {0.5f, 0.5f}, {0.0f, 170.0f}, {940.0f, 110.0f});
  popup->descriptionField = ReportField(form, report_config::kReportDescriptionName, "What happened?", 55.0f, 120.0f);
  popup->emailField = ReportField(form, report_config::kReportEmailName, "Your e-mail address", -55.0f, 70.0f);
  const std::string stored = app::ProtectedPrefs::GetString(S(report_config::kReplyAddressKey));
  if (!stored.empty()) popup->emailField->set_text(stored);
  auto hintObject = GameObject::NewUI(S(report_config::kReportHintName));
  hintObject->transform()->SetParent(form->transform(), false);
  auto hint = look::Words(hintObject, "", 26, {1.0f, 0.8f, 0.45f, 1.0f});
  look::Place(hintObject, {0.5f, 0.5f}, {0.0f, -115.0f}, {940.0f, 40.0f});
  const auto button = [&](std::string_view name, std::string_view caption, float x, platform::Color face) {
    auto object = GameObject::NewUI(S(name));
    object->transform()->SetParent(form->transform(), false);
    look::Place(object, {0.5f, 0.5f}, {x, -185.0f}, {320.0f, 70.0f});
    auto press = object->AddComponent<platform::Button>();
    look::Face(press, face, S(caption), 30);
    return press;
  };
  button(report_config::kReportCloseName, "Close", -250.0f, look::kQuiet)->onClick().AddListener([popup] {
    if (popup != nullptr) popup->OnCloseClicked();
  });
  // The report needs a plain mail address (the reply goes there); without
  // one the form says so and sends nothing.
  button(report_config::kReportButtonName, "Send", 250.0f, look::kAction)->onClick().AddListener([popup, hint] {
    if (popup == nullptr) return;
    if (!popup->ReportFromFields()) {
      if (hint != nullptr) hint->set_text("Type your e-mail address, such as name@example.org");
      return;
    }
    if (hint != nullptr) hint->set_text("");
    popup->OnReportClicked();
  });
  const bool service = app::ReportMail::Settings().account.IsConfigured();
  popup->ShowMessage(service ? "Report a problem: a screenshot and this match's log go with your words."
                             : "Report a problem. No report service is set up on this device: the report is kept "
                               "in the game's data folder.",
                     false);
}

// Held upright (the canvas is then 1080 units wide and 1920 high) the
// players' panels keep to the top corners at their own size; the status
// line and the options button stand under them and the match's news under
// those, above the board in the middle of the screen; a third player's
// panel stands under the board, above the cards.
void LayOutMatchUpright(const Ref<GameObject>& canvas) {
  const auto layout = ui::OrientedLayoutOf(canvas);
  const Ref<platform::Transform> root = canvas->transform();
  auto put = [&](std::string_view path, ui::Placement upright) {
    if (const Ref<platform::Transform> t = root->Find(path)) layout->PlaceUpright(t->gameObject(), upright);
  };
  put(kPlayerInfoLabelName, {{0.5f, 1.0f}, {0.0f, -470.0f}, {1000.0f, 96.0f}});
  put(S(board_config::kHudObjectName) + "/" + S(names::PlayerPanelName(2)), {{0.5f, 0.0f}, {0.0f, 540.0f}, {460.0f, 120.0f}});
  layout->Apply();
}

}  // namespace

void BuildAreaControls(const Ref<GameObject>& canvas, const Ref<GameManager>& gm) { BuildAreaControlsOn(canvas, gm); }

// The cell, worker and building prefabs (board_scene.cpp).
void RegisterBoardPiecePrefabs();

void RegisterMatchScene() {
  ConnectBoardPorts();
  // The rings the controller adds to the set-up tokens.
  RegisterTokenRingMakers();
  // The cell, worker and building pieces: taps reach a cell and a worker
  // through their colliders, and every piece has a model that is drawn.
  RegisterBoardPiecePrefabs();
  RegisterPiecePrefab(kClaimedCellsMarkerPrefab, "PointMarkerA", false);
  RegisterPiecePrefab(kTokenCellMarkerPrefab, "PointMarkerB", false);
  platform::Resources::RegisterPrefab(S(config::kNoConnectionPopupPath),
                                      [] { return GameObject::New("NoConnectionPopup"); });
  // The start-up panel: its message and the reporter's e-mail field. A card
  // across the top middle of the screen, between the players' panels and
  // above the match's news line; it slides down into view and up out of it
  // (the card and its message sit a little above the panel's own place).
  platform::Resources::RegisterPrefab(S(routines::start::kStartupPanelPrefab), [] {
    auto panel = GameObject::NewUI("StartupPanel");
    look::Place(panel, {0.5f, 1.0f}, {0.0f, 240.0f}, {820.0f, 96.0f});
    panel->GetComponent<platform::RectTransform>()->set_pivot({0.5f, 0.5f});
    panel->AddComponent<platform::CanvasGroup>();
    panel->AddComponent<MessagePopup>();
    const auto raised = [](const Ref<GameObject>& part) {
      look::Fill(part);
      part->GetComponent<platform::RectTransform>()->set_anchoredPosition({0.0f, kStartupCardRaise});
    };
    auto card = GameObject::NewUI("Card");
    card->transform()->SetParent(panel->transform(), false);
    raised(card);
    auto face = card->AddComponent<platform::Image>();
    face->set_color(look::kBox);
    face->set_raycastTarget(false);
    // The popup shows its message on its second child.
    auto label = GameObject::NewUI("Message");
    label->transform()->SetParent(panel->transform(), false);
    look::Words(label, "", look::kTitleSize);
    raised(label);
    // The field is kept for the report form; it is not shown on the card.
    auto field = GameObject::NewUI(S(routines::start::kEmailFieldName));
    field->transform()->SetParent(panel->transform(), false);
    field->AddComponent<platform::InputField>();
    field->SetActive(false);
    return panel;
  });
  if (!platform::RuntimeManager::HasEvent(S(kMusicEvent)))
    platform::RuntimeManager::RegisterEvent({S(kMusicEvent), 0.0, true, {}});
  // The options, confirmation, pause and end-of-match panels.
  InGameOptionsOverlay::RegisterPrefabs();
  platform::SceneManager::RegisterScene(S(kMatchSceneName), [] { BuildMatchScene(); });
}

void AttachOnlineScoreBridge(GameManager& gm) {
  if (app::ProtectedPrefs::GetString(S(config::kPlayModeKey)) == config::kOfflinePlayMode) return;
  // No service configured: no bridge, so nothing is sent.
  const scores::ServiceCredentials credentials = scores::ServiceCredentials::Load();
  if (credentials.applicationKey.empty() || credentials.signingSecret.empty()) return;
  Ref<scores::ServiceBridge> bridge = gm.gameObject()->AddComponent<scores::ServiceBridge>();
  bridge->boardName = S(player_setup_config::kWinsBoardName);
  bridge->Initialize();
  gm.AttachScoreBridge(bridge);
}

void BuildMatchScene() {
  // The controller, found by its object name; a scene object of every
  // device's scene, paired across devices by its scene id.
  auto controllerObject = GameObject::New(S(match::GameMatch::kControllerObjectName));
  controllerObject->AddComponent<platform::NetworkIdentity>()->set_sceneId(kControllerSceneId);
  Ref<GameManager> gm = controllerObject->AddComponent<GameManager>();
  // The move-search analyser rides on the controller object; its progress
  // bar is a scene object of its own.
  controllerObject->AddComponent<SearchAnalyzer>();
  // The heuristic opponent keeps the board of each turn's start, which the
  // undo puts back.
  Ref<AIController> ai = controllerObject->AddComponent<AIController>();
  // The analysis board's pieces and its direction cards' arrows.
  ai->piecePrefab = Prefab(kWorkerPrefab);
  ai->blockedStepMarkerPrefab = Prefab(kBlockedStepMarkerPrefab);
  ai->pickDirectionMarkerPrefab = Prefab(kPickDirectionMarkerPrefab);
  // The computer-move bridge too; it finds the controller when it wakes.
  gm->AttachAiBridge(controllerObject->AddComponent<AIEngineBridge>());
  AttachOnlineScoreBridge(*gm);
  GameObject::New(S(analyzer::kProgressBarObjectName))->AddComponent<ProgressBar>();
  // The first match begins once the scene has woken.
  controllerObject->AddComponent<MatchSceneStart>();

  auto board = GameObject::New(S(kBoardObjectName));
  // The music plays on the board; the sound emitters and the seasonal
  // particles are objects of their own.
  board->AddComponent<platform::StudioEventEmitter>()->set_eventPath(S(kMusicEvent));
  for (std::string_view name : routines::start::kSoundEmitterNames)
    GameObject::New(S(name))->AddComponent<platform::StudioEventEmitter>();
  GameObject::New(S(routines::start::kSeasonalObjectName))->AddComponent<platform::ParticleSystem>();
  // The cards that draw from the card catalogue (the card that plays on with
  // one of a few drawn cards, the list with the special entry, the online
  // host's check of a drawn card) find it in the scene.
  GameObject::New(S(config::kCardCatalogObjectName))->AddComponent<CardCatalog>()->FillFromCardTable();
  auto claimedCellsMarker = GameObject::New("PointMarkerA");
  claimedCellsMarker->SetActive(false);
  auto tokenCellMarker = GameObject::New("PointMarkerB");
  tokenCellMarker->SetActive(false);
  auto noDescent = GameObject::New(S(config::kNoDescentObjectName));
  noDescent->transform()->SetParent(board->transform(), false);

  // The interface: a screen overlay laid out in units of a 1920 by 1080
  // screen and scaled to the screen it is on; its parts keep to the edges
  // and corners, around the board in the middle.
  auto canvas = GameObject::NewUI(S(config::kInterfaceRootName));
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  ScaleWithScreen(canvas);
  auto valueLabel = Child(canvas, config::kValueLabelName)->AddComponent<platform::Text>();
  auto valueSlider = Child(canvas, config::kValueSliderName)->AddComponent<platform::Slider>();
  (void)valueLabel;
  (void)valueSlider;
  // The match's news (whose turn it waits for, who won) across the top
  // middle, above the board; the turn clock of an online match under the
  // first player's panel.
  auto playerInfoObject = GameObject::NewUI(S(kPlayerInfoLabelName));
  playerInfoObject->transform()->SetParent(canvas->transform(), false);
  auto playerInfo = look::Words(playerInfoObject, "", look::kTextSize);
  look::Place(playerInfoObject, {0.5f, 1.0f}, {0.0f, kNewsLineY}, {1000.0f, 96.0f});
  {
    auto place = playerInfoObject->AddComponent<NewsLinePlace>();
    place->gm = gm;
    place->layout = ui::OrientedLayoutOf(canvas);
    // The plate is drawn first, under the words.
    place->plate = Box(canvas, "NewsLinePlate", 0, 0, 10, 10);
    place->plate->GetComponent<platform::RectTransform>()->set_pivot({0.5f, 0.5f});
    auto plate = place->plate->AddComponent<platform::Image>();
    plate->set_color({0.05f, 0.07f, 0.12f, 0.78f});
    plate->set_raycastTarget(false);
    place->plate->transform()->SetSiblingIndex(playerInfoObject->transform()->GetSiblingIndex());
    place->plate->SetActive(false);
  }
  auto statusObject = GameObject::NewUI(S(kStatusLabelName));
  statusObject->transform()->SetParent(canvas->transform(), false);
  auto status = look::Words(statusObject, "", look::kTextSize);
  status->set_alignment(platform::TextAnchor::MiddleLeft);
  // Under the first player's panel and the power summary hanging from it.
  look::Place(statusObject, {0.0f, 1.0f}, {30.0f, -330.0f}, {420.0f, 64.0f});
  Child(canvas, config::kPanelRootName);
  Child(canvas, config::kStartButtonName)->AddComponent<platform::Button>();
  // On the analysis board: the analysis panel with its board editor.
  if (app::prefs::AnalysisModeFromFlag(app::ProtectedPrefs::GetString(std::string(app::prefs::kAnalysisModeFlagKey))))
    CreateAnalysisPanel(*ai, canvas);
  auto reportPanel = Child(canvas, kReportPanelName);
  reportPanel->SetActive(false);
  // The card pair panel shows the players' cards as the match starts and
  // slides away by itself; the controller takes no input until it has.
  auto cardPanel = Child(canvas, config::kCardPanelObjectName)->AddComponent<PanelFader>();
  cardPanel->showOnStart = true;
  cardPanel->autoDismiss = true;
  // The players' card panels, along the bottom edge: the first player's in
  // the bottom-left corner, the second's in the bottom-right, beside the
  // board; a panel slid out lies below the screen.
  auto cardPanels = GameObject::NewUI(S(config::frame::kCardInfoPanelObject));
  cardPanels->transform()->SetParent(canvas->transform(), false);
  {
    auto rect = cardPanels->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 0.0f});
    rect->set_pivot({0.5f, 0.0f});
    rect->set_sizeDelta({-2.0f * kCardPanelInset, 0.0f});
    rect->set_anchoredPosition({0.0f, kCardPanelLift});
  }
  for (int p = 0; p < 2; ++p) {
    const auto panel =
        CardInfoPanel::Build(cardPanels, S(p == 0 ? config::frame::kPlayerOneCardPanelName : config::frame::kPlayerTwoCardPanelName), p);
    if (auto rect = panel->GetComponent<platform::RectTransform>()) {
      rect->set_anchorMin({p == 0 ? 0.0f : 1.0f, 0.0f});
      rect->set_anchorMax({p == 0 ? 0.0f : 1.0f, 0.0f});
    }
    // Its words large enough to read, beside the pictures towards the
    // middle and below the board's nearest tiles: the card's name (with the
    // player's name and rating online: three lines) over the headline (what
    // the player does now, up to two lines).
    const float inwards = p == 0 ? 100.0f : -100.0f;
    for (const auto& [label, y, height] : {std::tuple{panel->titleLabel, 84.0f, 110.0f},
                                           std::tuple{panel->headline, -10.0f, 76.0f}}) {
      if (label == nullptr) continue;
      label->set_fontSize(28.0f);
      label->set_color(look::kCaption);
      if (auto rect = label->GetComponent<platform::RectTransform>()) {
        rect->set_sizeDelta({460.0f, height});
        rect->set_anchoredPosition({inwards, y});
      }
    }
    // The button that opens the card's rules, above the card's pictures in
    // the screen's corner, clear of the board.
    if (panel->panel != nullptr) {
      if (const auto details = panel->panel->Find(S(CardInfoPanel::kDetailsButtonName));
          details != nullptr && details->gameObject() != nullptr) {
        if (auto rect = details->gameObject()->GetComponent<platform::RectTransform>())
          rect->set_anchoredPosition({p == 0 ? -170.0f : 170.0f, 200.0f});
      }
    }
  }
  // The hints beside the board: the controller shows and lays them out.
  BuildHintPanel(canvas, *gm);
  // The movable area's rings and its confirm button (the area itself is a
  // board piece, board_scene.cpp).
  BuildAreaControls(canvas, gm);
  // The options panel over everything, with its open button.
  const auto options = InGameOptionsOverlay::Build(canvas);
  // Its report button closes the options and opens the report form.
  if (options != nullptr) {
    if (const auto box = options->transform()->Find("Box"))
      if (const auto report = box->Find(S(overlays::kReportOpenButtonName)))
        if (const auto press = report->gameObject()->GetComponent<platform::Button>())
          press->onClick().AddListener([options, canvas] {
            if (options != nullptr && options->resumeButton != nullptr) options->resumeButton->onClick().Invoke();
            OpenReportForm(canvas);
          });
  }
  // Its open button below the second player's panel and the power summary
  // hanging from it.
  if (options != nullptr && options->openButton != nullptr)
    if (auto rect = options->openButton->GetComponent<platform::RectTransform>())
      rect->set_anchoredPosition({rect->anchoredPosition().x, -330.0f});
  // The developer's record replay, when the developer switch is on.
  if (app::ProtectedPrefs::GetString(S(kReplayPanelKey)) == kReplayPanelOn) {
    BuildReplayPanel(canvas);
  } else if (const std::string record = app::ProtectedPrefs::GetString(S(kReplayRecordKey)); !record.empty()) {
    // A past match a person asked to watch (the records screen): asked once.
    app::ProtectedPrefs::SetString(S(kReplayRecordKey), "");
    BuildWatchBar(canvas, record);
  }

  // The controller's scene settings and references. The card catalogue
  // comes with the save data and records; until then it stays unset.
  MatchSceneObjects objects;
  objects.reportPanel = reportPanel;
  objects.blockPrefabLevel1 = Prefab(kBlockLevel1Prefab);
  objects.blockPrefabLevel2 = Prefab(kBlockLevel2Prefab);
  objects.blockPrefabLevel3 = Prefab(kBlockLevel3Prefab);
  objects.domePrefab = Prefab(kDomePrefab);
  objects.cellPrefab = Prefab(kCellPrefab);
  objects.cellInputTarget = board;
  // A turn whose only way on is the resign is lost by force, rather than
  // leaving the player with nothing to tap.
  objects.autoResignEnabled = true;
  objects.areaTokenPrefab = Prefab(kAreaTokenPrefab);
  objects.directionIndicatorPrefab = Prefab(kDirectionIndicatorPrefab);
  objects.claimedCellsMarkerPrefab = Prefab(kClaimedCellsMarkerPrefab);
  objects.claimedCellsMarker = claimedCellsMarker;
  objects.tokenCellMarkerPrefab = Prefab(kTokenCellMarkerPrefab);
  objects.tokenCellMarker = tokenCellMarker;
  objects.playerInfoLabel = playerInfo;
  objects.statusLabel = status;
  gm->UseMatchSceneObjects(objects);
  BuildBoardPieces(*gm);
  LayOutMatchUpright(canvas);
  // The turn bubbles count down by themselves while shown, and a tap on one
  // takes back the turn just played.
  if (const auto hud = dynamic_cast<PlayerHud*>(gm->Support().hud.get())) {
    for (const auto& bubble : {hud->playerOneBubble, hud->playerTwoBubble, hud->playerThreeBubble})
      if (bubble != nullptr) bubble->AddComponent<BubbleCountTicker>();
    WireBubbleUndo(*hud);
  }
}

}  // namespace game::scenes
