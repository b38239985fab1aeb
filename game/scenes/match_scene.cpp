#include "game/scenes/match_scene.h"
#include "game/scenes/match_scene_start.h"
#include "game/scenes/bubble_count_ticker.h"
#include "game/scenes/match_hint_panel.h"
#include "game/board/player_hud.h"

#include <functional>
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

// How far above the screen's bottom edge the card panels' middle lies.
constexpr float kCardPanelLift = 60.0f;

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

// A box on the screen overlay, from the bottom-left corner in pixels.
Ref<GameObject> Box(const Ref<GameObject>& canvas, std::string_view name, float x, float y, float w, float h) {
  auto box = GameObject::NewUI(S(name));
  box->transform()->SetParent(canvas->transform(), false);
  auto rect = box->GetComponent<platform::RectTransform>();
  rect->set_sizeDelta({w, h});
  rect->set_position(platform::Vector3(x + w / 2, y + h / 2, 0));
  return box;
}

Ref<GameObject> LabelledButton(const Ref<GameObject>& canvas, std::string_view name, std::string_view caption, float x,
                               float y, float w, const std::function<void()>& onClick) {
  auto button = Box(canvas, name, x, y, w, 32);
  button->AddComponent<platform::Image>()->set_color(platform::Color(0.85f, 0.85f, 0.9f, 1.0f));
  button->AddComponent<platform::Button>()->onClick().AddListener(onClick);
  auto label = GameObject::NewUI("Text");
  label->transform()->SetParent(button->transform(), false);
  label->GetComponent<platform::RectTransform>()->set_sizeDelta({w, 32});
  auto text = label->AddComponent<platform::Text>();
  text->set_text(S(caption));
  text->set_alignment(platform::TextAnchor::MiddleCenter);
  text->set_color(platform::Color(0.1f, 0.1f, 0.15f, 1.0f));
  text->set_raycastTarget(false);
  return button;
}

// The record replay: the record's name, the replay button, the mode label
// and the two switches, in the bottom-left corner.
void BuildReplayPanel(const Ref<GameObject>& canvas) {
  auto panel = GameObject::New("ReplayPanel")->AddComponent<GameRecordReplayer>();
  auto field = Box(canvas, replay_config::kNameFieldName, 20, 20, 260, 32);
  field->AddComponent<platform::Image>()->set_color(platform::Color::white());
  field->AddComponent<platform::InputField>();
  LabelledButton(canvas, kReplayButtonName, "Replay", 290, 20, 100, [panel] {
    if (panel != nullptr) panel->StartReplay();
  });
  LabelledButton(canvas, kReplayModeButtonName, "Online/offline", 400, 20, 150, [panel] {
    if (panel != nullptr) panel->ToggleMode();
  });
  LabelledButton(canvas, kReplayPlayerButtonName, "Person/computer", 560, 20, 160, [panel] {
    if (panel != nullptr) panel->TogglePlayerFlag();
  });
  auto mode = Box(canvas, replay_config::kStatusLabelName, 20, 60, 300, 28);
  auto modeText = GameObject::NewUI("Text");
  modeText->transform()->SetParent(mode->transform(), false);
  modeText->GetComponent<platform::RectTransform>()->set_sizeDelta({300, 28});
  modeText->AddComponent<platform::Text>()->set_text(std::string(replay_config::kStatusPrefix) +
                                                     std::string(replay_config::kOfflineWord));
  auto slider = Box(canvas, replay_config::kStrengthSliderName, 20, 96, 200, 20);
  slider->AddComponent<platform::Slider>()->set_maxValue(5.0f);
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
  // The start-up panel: its message and the reporter's e-mail field.
  platform::Resources::RegisterPrefab(S(routines::start::kStartupPanelPrefab), [] {
    auto panel = GameObject::NewUI("StartupPanel");
    panel->AddComponent<MessagePopup>();
    auto field = GameObject::NewUI(S(routines::start::kEmailFieldName));
    field->transform()->SetParent(panel->transform(), false);
    field->AddComponent<platform::InputField>();
    // The popup shows its message on its second child.
    auto label = GameObject::NewUI("Message");
    label->transform()->SetParent(panel->transform(), false);
    label->AddComponent<platform::Text>();
    return panel;
  });
  if (!platform::RuntimeManager::HasEvent(S(kMusicEvent)))
    platform::RuntimeManager::RegisterEvent({S(kMusicEvent), 0.0, true, {}});
  // The options, confirmation, pause and end-of-match panels.
  InGameOptionsOverlay::RegisterPrefabs();
  platform::SceneManager::RegisterScene(S(kMatchSceneName), [] { BuildMatchScene(); });
}

void BuildMatchScene() {
  // The controller, found by its object name. It carries no network identity
  // yet: the engine layer spawns only prefab objects, not scene objects.
  auto controllerObject = GameObject::New(S(match::GameMatch::kControllerObjectName));
  Ref<GameManager> gm = controllerObject->AddComponent<GameManager>();
  // The move-search analyser rides on the controller object; its progress
  // bar is a scene object of its own.
  controllerObject->AddComponent<SearchAnalyzer>();
  // The heuristic opponent keeps the board of each turn's start, which the
  // undo puts back.
  controllerObject->AddComponent<AIController>();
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

  // The interface.
  // A screen overlay of the screen's size, centred, so that its buttons sit
  // where a person taps and captures draw them.
  auto canvas = GameObject::NewUI(S(config::kInterfaceRootName));
  {
    const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
    canvas->GetComponent<platform::RectTransform>()->set_sizeDelta({w, h});
    canvas->transform()->set_position(platform::Vector3(w / 2, h / 2, 0));
    canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  }
  auto valueLabel = Child(canvas, config::kValueLabelName)->AddComponent<platform::Text>();
  auto valueSlider = Child(canvas, config::kValueSliderName)->AddComponent<platform::Slider>();
  (void)valueLabel;
  (void)valueSlider;
  auto playerInfo = Child(canvas, kPlayerInfoLabelName)->AddComponent<platform::Text>();
  auto status = Child(canvas, kStatusLabelName)->AddComponent<platform::Text>();
  Child(canvas, config::kPanelRootName);
  Child(canvas, config::kStartButtonName)->AddComponent<platform::Button>();
  auto reportPanel = Child(canvas, kReportPanelName);
  reportPanel->SetActive(false);
  // The card pair panel shows the players' cards as the match starts and
  // slides away by itself; the controller takes no input until it has.
  auto cardPanel = Child(canvas, config::kCardPanelObjectName)->AddComponent<PanelFader>();
  cardPanel->showOnStart = true;
  cardPanel->autoDismiss = true;
  // The players' card panels, along the bottom edge beside the board: a
  // panel slid out lies below the screen, and their pictures stay off the
  // board's middle.
  auto cardPanels = Child(canvas, config::frame::kCardInfoPanelObject);
  cardPanels->transform()->set_localPosition(
      platform::Vector3(0, -static_cast<float>(platform::Screen::height()) / 2 + kCardPanelLift, 0));
  CardInfoPanel::Build(cardPanels, S(config::frame::kCardInfoPanelChildA), 0);
  CardInfoPanel::Build(cardPanels, S(config::frame::kCardInfoPanelChildB), 1);
  // The hints beside the board: the controller shows and lays them out.
  BuildHintPanel(canvas, *gm);
  // The options panel over everything, with its open button.
  InGameOptionsOverlay::Build(canvas);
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
  // The turn bubbles count down by themselves while shown, and a tap on one
  // takes back the turn just played.
  if (const auto hud = dynamic_cast<PlayerHud*>(gm->support.hud.get())) {
    for (const auto& bubble : {hud->bubbleA, hud->bubbleB, hud->bubbleC})
      if (bubble != nullptr) bubble->AddComponent<BubbleCountTicker>();
    WireBubbleUndo(*hud);
    ScaleToScreen(hud->gameObject());
  }
}

}  // namespace game::scenes
