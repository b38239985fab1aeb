#include "game/scenes/match_scene.h"

#include "game/board/board_config.h"
#include "game/names/object_names.h"
#include "game/ui/layout.h"
#include "game/scenes/match_scene_start.h"
#include "game/scenes/bubble_count_ticker.h"
#include "game/scenes/match_hint_panel.h"
#include "game/scenes/screen_canvas.h"
#include "game/panels/overlay_support.h"
#include "game/board/player_hud.h"

#include <functional>
#include <tuple>
#include <string>

#include "match/game_match.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/ai/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/analysis_panel.h"
#include "game/ai/analyzer_config.h"
#include "game/ai/search_analyzer.h"
#include "game/panels/progress_bar.h"
#include "game/controller/network_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/routines/start_config.h"
#include "game/panels/message_popup.h"
#include "game/panels/card_info_panel.h"
#include "game/panels/panel_fader.h"
#include "game/records/game_record_replayer.h"
#include "app/pref_names.h"
#include "app/protected_prefs.h"
#include "game/menu/overlays/in_game_options_overlay.h"
#include "platform/audio/audio.h"
#include "platform/audio/emitter.h"
#include "platform/render/render.h"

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
  auto panel = GameObject::New("ReplayPanel")->AddComponent<GameRecordReplayer>();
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

// The cell, worker and building prefabs (board_scene.cpp).
void RegisterBoardPiecePrefabs();

void RegisterMatchScene() {
  // The cell, worker and building pieces: taps reach a cell and a worker
  // through their colliders, and every piece has a model that is drawn.
  RegisterBoardPiecePrefabs();
  RegisterPiecePrefab(kDirectionIndicatorPrefab, "DirectionIndicator", false);
  RegisterPiecePrefab(kPointMarkerPrefabA, "PointMarkerA", false);
  RegisterPiecePrefab(kPointMarkerPrefabB, "PointMarkerB", false);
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
  // The computer-move bridge too; it finds the controller when it wakes.
  gm->support.aiBridge = controllerObject->AddComponent<AIEngineBridge>();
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
  auto pointMarkerA = GameObject::New("PointMarkerA");
  pointMarkerA->SetActive(false);
  auto pointMarkerB = GameObject::New("PointMarkerB");
  pointMarkerB->SetActive(false);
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
  look::Place(playerInfoObject, {0.5f, 1.0f}, {0.0f, -120.0f}, {1000.0f, 96.0f});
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
        CardInfoPanel::Build(cardPanels, S(p == 0 ? config::frame::kCardInfoPanelChildA : config::frame::kCardInfoPanelChildB), p);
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
  // The options panel over everything, with its open button.
  const auto options = InGameOptionsOverlay::Build(canvas);
  // Its open button below the second player's panel and the power summary
  // hanging from it.
  if (options != nullptr && options->openButton != nullptr)
    if (auto rect = options->openButton->GetComponent<platform::RectTransform>())
      rect->set_anchoredPosition({rect->anchoredPosition().x, -330.0f});
  // The developer's record replay, when the developer switch is on.
  if (app::ProtectedPrefs::GetString(S(kReplayPanelKey)) == kReplayPanelOn) BuildReplayPanel(canvas);

  // The controller's scene settings and references. The card catalogue
  // comes with the save data and records; until then it stays unset.
  gm->scene.reportPanel = reportPanel;
  gm->scene.blockPrefabLevel1 = Prefab(kBlockLevel1Prefab);
  gm->scene.blockPrefabLevel2 = Prefab(kBlockLevel2Prefab);
  gm->scene.blockPrefabLevel3 = Prefab(kBlockLevel3Prefab);
  gm->scene.domePrefab = Prefab(kDomePrefab);
  gm->scene.cellPrefab = Prefab(kCellPrefab);
  gm->scene.cellInputTarget = board;
  // A turn whose only way on is the resign is lost by force, rather than
  // leaving the player with nothing to tap.
  gm->scene.autoResignEnabled = true;
  gm->presentation.directionIndicatorPrefab = Prefab(kDirectionIndicatorPrefab);
  gm->presentation.pointMarkerPrefabA = Prefab(kPointMarkerPrefabA);
  gm->presentation.pointMarkerA = pointMarkerA;
  gm->presentation.pointMarkerPrefabB = Prefab(kPointMarkerPrefabB);
  gm->presentation.pointMarkerB = pointMarkerB;
  gm->presentation.playerInfoLabel = playerInfo;
  gm->presentation.statusLabel = status;
  BuildBoardPieces(*gm);
  LayOutMatchUpright(canvas);
  // The turn bubbles count down by themselves while shown, and a tap on one
  // takes back the turn just played.
  if (const auto hud = dynamic_cast<PlayerHud*>(gm->support.hud.get())) {
    for (const auto& bubble : {hud->bubbleA, hud->bubbleB, hud->bubbleC})
      if (bubble != nullptr) bubble->AddComponent<BubbleCountTicker>();
    WireBubbleUndo(*hud);
  }
}

}  // namespace game::scenes
