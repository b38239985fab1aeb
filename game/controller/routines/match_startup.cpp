// The match start-up: the start-up panel of the scene, the start-up of every
// match (scene objects, music, the per-match state and log, the players from
// the stored settings, the local seat, the seasonal effect) and the start
// countdown read from the computer's settings file.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <string>

#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/bridge_config.h"
#include "game/ai/search_analyzer.h"
#include "game/controller/controller_fields.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/board_config.h"
#include "game/controller/match_hud.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/names/controller_config.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/frame/frame_config.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/online_seat.h"
#include "game/controller/routines/start_config.h"
#include "game/names/shared_texts.h"
#include "game/controller/match_effects.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/records/replay_progress.h"
#include "match/game_match.h"
#include "platform/audio/emitter.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/prefs.h"
#include "platform/net/network.h"
#include "platform/render/render.h"
#include "platform/services/notifications.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

namespace st = routines::start;
using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

std::string Stored(std::string_view key) { return app::ProtectedPrefs::GetString(S(key)); }

// A stored switch is on unless it holds its off text (a missing one is on).
bool SwitchOn(std::string_view key, std::string_view offText) { return Stored(key) != offText; }

Ref<platform::StudioEventEmitter> EmitterOf(const Ref<GameObject>& object) {
  return object != nullptr ? object->GetComponent<platform::StudioEventEmitter>() : nullptr;
}

// Stops every sound emitter and restarts the music at the stored volume. An
// emitter whose event the audio project lacks is logged and left alone.
void RestartMusic() {
  auto emitter = [](std::size_t k) { return EmitterOf(GameObject::Find(st::kSoundEmitterNames[k])); };
  auto guarded = [](const Ref<platform::StudioEventEmitter>& e, auto action) {
    if (e == nullptr) return;
    try {
      action(*e);
    } catch (const std::exception& error) {
      platform::Debug::LogError(std::string("A sound emitter failed: ") + error.what());
    }
  };
  guarded(emitter(0), [](platform::StudioEventEmitter& e) { e.Stop(); });
  guarded(emitter(1), [](platform::StudioEventEmitter& e) {
    e.Stop();
    e.SetParameter(S(config::kMusicParameterOne), 0.0f);
  });
  guarded(emitter(2), [](platform::StudioEventEmitter& e) { e.Stop(); });
  guarded(emitter(3), [](platform::StudioEventEmitter& e) { e.Stop(); });
  for (std::size_t k : {std::size_t{0}, std::size_t{2}}) {
    guarded(emitter(k), [](platform::StudioEventEmitter& e) { e.SetParameter(S(st::kAmbienceEmitterParameter), 0.0f); });
  }
  guarded(EmitterOf(GameObject::Find(config::kBoardRootName)), [](platform::StudioEventEmitter& e) {
    e.Stop();
    e.SetParameter(S(config::kMusicParameterTwo), 0.0f);
    e.SetParameter(S(config::kMusicParameterThree), 0.0f);
    e.SetParameter(S(config::kMusicParameterFour), 0.0f);
    e.Play();
    e.EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(config::kMusicVolumeKey), 1.0f));
  });
}

void SetLandscapeOrientation() {
  platform::Screen::set_autorotateToLandscapeLeft(true);
  platform::Screen::set_autorotateToLandscapeRight(true);
  platform::Screen::set_autorotateToPortrait(false);
  platform::Screen::set_autorotateToPortraitUpsideDown(false);
  platform::Screen::set_orientation(platform::ScreenOrientation::AutoRotation);
}

void SetCardPanelsActive(bool active) {
  const Ref<GameObject> panels = GameObject::Find(config::frame::kCardInfoPanelObject);
  if (panels == nullptr) return;
  for (std::string_view child : {config::frame::kPlayerOneCardPanelName, config::frame::kPlayerTwoCardPanelName}) {
    if (const Ref<platform::Transform> t = panels->transform()->Find(child)) t->gameObject()->SetActive(active);
  }
}

// The per-match state of the start-up (its busy flags, cell tables, marker
// lists, turn clock, step and card bookkeeping).
void ResetStartupState(GameManager& gm) {
  ControllerFields::Presentation(gm).markerObjects.clear();
  ControllerFields::Presentation(gm).outcomeCache.clear();
  ControllerFields::Timers(gm).turnTimeLimit = 45.0f;
  ControllerFields::Links(gm).turnChangeSwitch = true;  // undo allowed
  ControllerFields::Timers(gm).turnTimeLeftInTurn = ControllerFields::Timers(gm).turnTimeLeftOutOfTurn = gm.Timers().turnTimeLimit;
  ControllerFields::Switches(gm).turnTimer = gm.Timers().turnTimeLimit;
  platform::Debug::Log(S(st::kTurnLimitText) + std::to_string(static_cast<int>(gm.Timers().turnTimeLimit)));
  ControllerFields::Turn(gm).awaitingNetwork = false;
  ControllerFields::Turn(gm).targetPosition = kNoCellPoint;
}

void ResetBusyAndCardTables(GameManager& gm) {
  // Every flag after the ready flag is clear; the ready flag is set.
  const auto ready = static_cast<std::size_t>(BusyFlag::boardReady);
  for (std::size_t k = ready + 1; k < kBusyFlagCount; ++k) ControllerFields::Busy(gm).values[k] = false;
  ControllerFields::Busy(gm)[BusyFlag::boardReady] = true;
  ControllerFields::CardRules(gm).directionSwitch = false;
  ControllerFields::CardRules(gm).directionX = ControllerFields::CardRules(gm).directionY = kNoCell;
  ControllerFields::Markers(gm).linkedCellLists = {};
  ControllerFields::Markers(gm).guardedCellLists = {};
  ControllerFields::CardRules(gm).aiLevels = {0, 0};
  for (auto& column : ControllerFields::Board(gm).cellFlags) column.fill(false);
}

void MeasureBoard(GameManager& gm) {
  // The board model's bounds give the cell size and its position the ground;
  // a level piece without a renderer keeps the scene's height.
  if (const Ref<GameObject> board = GameObject::Find(config::kBoardRootName)) {
    if (const Ref<platform::Renderer> r = board->GetComponent<platform::Renderer>()) {
      const float width = r->bounds().size().x;
      if (width > 0.0f) ControllerFields::Geometry(gm).cellSize = width / 5.0f;
    }
    ControllerFields::Geometry(gm).groundHeight = board->transform()->position().y;
  }
  const Ref<GameObject> pieces[4] = {gm.Scene().blockPrefabLevel1, gm.Scene().blockPrefabLevel2,
                                     gm.Scene().blockPrefabLevel3, gm.Scene().domePrefab};
  float* heights[4] = {&ControllerFields::Geometry(gm).levelHeight1, &ControllerFields::Geometry(gm).levelHeight2, &ControllerFields::Geometry(gm).levelHeight3,
                       &ControllerFields::Geometry(gm).domeHeight};
  for (int k = 0; k < 4; ++k) {
    if (pieces[k] == nullptr) continue;
    if (const Ref<platform::Renderer> r = pieces[k]->GetComponent<platform::Renderer>()) *heights[k] = r->bounds().size().y;
  }
}

// The stored player count; a value that is not a number of players (2 up to
// the most the controller holds) is logged and read as two.
int StoredPlayerCount(bool online) {
  const std::string text = Stored(online ? st::kOnlinePlayerCountKey : st::kPlayerCountKey);
  int count = 0;
  try {
    std::size_t used = 0;
    count = std::stoi(text, &used);
    if (used != text.size()) count = 0;
  } catch (const std::exception&) {
    count = 0;
  }
  if (count < 2 || count > kMaxPlayers) {
    platform::Debug::LogError(S(st::kBadPlayerCount) + "\"" + text + "\"");
    return 2;
  }
  return count;
}

bool IsComputerLevelName(std::string_view kind) {
  for (std::string_view level : bridge::kModes) {
    if (kind == level) return true;
  }
  return false;
}

void CreatePlayers(GameManager& gm) {
  const bool online = gm.Seats().isOnline;
  ControllerFields::Scene(gm).playerCount = StoredPlayerCount(online);
  ControllerFields::Board(gm).players.assign(static_cast<std::size_t>(gm.Scene().playerCount), PlayerState{});
  for (std::size_t j = 0; j < gm.Board().players.size(); ++j) {
    PlayerState& p = ControllerFields::Board(gm).players[j];
    p.workerCount = gm.Scene().workersPerPlayer;
    p.workers.assign(static_cast<std::size_t>(gm.Scene().workersPerPlayer), nullptr);
    p.won = p.outFlag = false;
    p.startFlag = true;
    if (online) continue;
    const std::string prefix = S(config::kPlayerTag) + std::to_string(j + 1);
    p.displayName = Stored(prefix + S(st::kPlayerNameSuffix));
    const std::string colour = Stored(prefix + S(st::kPlayerColourSuffix));
    if (const std::optional<platform::Color> c = PlayerState::ParseColour(colour)) {
      p.colour = *c;
    } else if (!colour.empty()) {
      // A colour the screens did not store as nine digits keeps the default;
      // with none stored (no set-up screen chose one) the default is silent.
      platform::Debug::LogError(S(st::kBadColour) + "\"" + colour + "\"");
    }
    // A replayed record plays only its own moves: every player is a person.
    const bool replaying = GameObject::Find(replay_config::kPanelObjectName) != nullptr;
    const bool computer =
        !replaying && IsComputerLevelName(Stored(prefix + S(config::card_actions::kComputerModeKeySuffix)));
    p.isComputer = p.computerAtStart = computer;
  }
  ControllerFields::Seats(gm).totalWorkers = gm.Scene().workersPerPlayer * gm.Scene().playerCount;
  ControllerFields::CardRules(gm).trackedPointSingle = kNoCellPoint;
}

void FindComponents(GameManager& gm) {
  if (const Ref<GameObject> controller = GameObject::Find(match::GameMatch::kControllerObjectName)) {
    ControllerFields::Support(gm).aiController = controller->GetComponent<AIController>();
    ControllerFields::Support(gm).searchAnalyzer = controller->GetComponent<SearchAnalyzer>();
    ControllerFields::Support(gm).aiBridge = controller->GetComponent<AIEngineBridge>();
  }
  if (const Ref<GameObject> hud = GameObject::Find(board_config::kHudObjectName)) {
    ControllerFields::Support(gm).hud = hud->GetComponent<MatchHud>();
  }
  if (auto* analyzer = dynamic_cast<SearchAnalyzer*>(gm.Support().searchAnalyzer.get())) analyzer->ClearTables();
}

void SetUpOnlineSeat(GameManager& gm) {
  const int seat = OnlineSeatFromSettings(gm.Seats().localPlayer);
  ControllerFields::Seats(gm).localPlayer = ControllerFields::Seats(gm).localPlayerCopy = seat;
  platform::Debug::Log(S(st::kLocalSeatText) + std::to_string(seat));
  // Without a local relay the seat is not counted; the match waits for its
  // peers rather than failing here.
  if (const Ref<MatchRelay> relay = GameManager::FindMatchRelay()) {
    relay->CallCmdIncrementSyncedInt();
  } else {
    platform::Debug::LogError(st::kNoRelayText);
  }
  if (seat < 0 || static_cast<std::size_t>(seat) >= gm.Board().players.size()) return;
  PlayerState& local = ControllerFields::Board(gm).players[static_cast<std::size_t>(seat)];
  local.displayName = Stored(st::kOnlineNameKey);
  const std::string rating = Stored(config::kRatingKey);
  try {
    std::size_t used = 0;
    local.rating = std::stoi(rating, &used);
    if (used != rating.size()) throw classlib::FormatError("trailing text");
  } catch (const std::exception&) {
    platform::Debug::LogError(S(st::kBadRating) + "\"" + rating + "\"");
    local.rating = 0;
  }
  platform::Debug::Log(S(st::kRatingText) + std::to_string(local.rating));
  const auto& c = seat == 0 ? st::kSeatColourFirst : st::kSeatColourOther;
  local.colour = {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f,
                  static_cast<float>(c[2]) / 255.0f, 1.0f};
  platform::ILocalUser& user = platform::Social::localUser();
  if (user.authenticated()) {
    platform::Debug::Log(st::kSignedInText);
  } else {
    user.Authenticate([](bool ok) { platform::Debug::Log(ok ? st::kSignInDone : st::kSignInFailed); });
  }
}

// Steps 17.1 to 17.16: the match's players and seat, read only in a match
// on the board (not in the analysis mode).
void SetUpBoardMatch(GameManager& gm) {
  SetLandscapeOrientation();
  platform::Screen::set_sleepTimeout(-1);
  if (gm.Presentation().statusLabel != nullptr) gm.Presentation().statusLabel->set_text("");
  // The start event carries the match kind only: no device name or
  // hardware details leave the device.
  ControllerFields::Seats(gm).isOnline = SwitchOn(config::kPlayModeKey, config::kOfflinePlayMode);
  platform::Analytics::CustomEvent(
      S(st::kMatchStartEvent), {{S(st::kEventModeField), S(gm.Seats().isOnline ? st::kEventOnline : st::kEventOffline)}});
  ControllerFields::Timers(gm).timerLimit = 1.0f;
  ControllerFields::Timers(gm).secondTimerLimit = 1.0f;
  ControllerFields::CardRules(gm).statisticsSwitch = false;
  gm.ShowHint(st::kStartHintA, false, false);
  gm.ShowHint(st::kStartHintB, false, false);
  ControllerFields::Seats(gm).reportEligible = app::prefs::MapModeFromFlag(Stored(st::kReportEligibleKey));
  ControllerFields::Seats(gm).randomSeat = SwitchOn(st::kRandomSeatKey, st::kSwitchOffText);
  MeasureBoard(gm);
  ControllerFields::Turn(gm).currentPlayer = kNone;
  ControllerFields::Turn(gm).firstPlacingPlayer = kNone;
  gm.SetupMatchPanels();
  CreatePlayers(gm);
  FindComponents(gm);
  if (gm.Seats().isOnline) {
    SetUpOnlineSeat(gm);
  } else if (gm.Seats().randomSeat) {
    ControllerFields::Seats(gm).localPlayer = ControllerFields::Seats(gm).localPlayerCopy = platform::Random::Range(0, gm.Scene().playerCount);
  }
}

void ApplySeasonalEffect() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  const Ref<GameObject> object = GameObject::Find(st::kSeasonalObjectName);
  const Ref<platform::ParticleSystem> ps = object != nullptr ? object->GetComponent<platform::ParticleSystem>() : nullptr;
  // Drawn in every period, used in the seasonal one only: the match's later
  // draws (the cards of a quick match among them) do not depend on the date.
  const int r = platform::Random::Range(0, 5);
  if (GameManager::InSeasonalPeriod(utc.tm_mon + 1, utc.tm_mday)) {
    platform::Debug::Log(st::kSeasonText);
    platform::Debug::Log(S(st::kSeasonDrawText) + std::to_string(r));
    if (ps != nullptr) {
      if (r == 4) {
        ps->Play();
      } else {
        ps->Stop();
      }
    }
  } else {
    platform::Debug::Log(st::kOffSeasonText);
    if (ps != nullptr) ps->Stop();
  }
}

}  // namespace

int OnlineSeatFromSettings(int unknown) {
  auto ofVariant = [unknown](const std::string& variant) {
    if (variant == st::kWaitingVariant) return 0;
    if (variant == st::kChoosingVariant) return 1;
    return unknown;
  };
  const bool friendMatch = app::prefs::IsOn(Stored(st::kFriendMatchKey), st::kFriendMatchOn);
  const std::string role = Stored(st::kFriendRoleKey);
  if (friendMatch && role == st::kFriendCreator) return ofVariant(Stored(st::kOwnVariantKey));
  if (friendMatch && role == st::kFriendJoiner) return ofVariant(Stored(st::kAssignedVariantKey));
  return Stored(config::kNetworkRoleKey) == config::kHostRole ? 0 : 1;
}

bool GameManager::InSeasonalPeriod(int month, int day) {
  return (month == 12 && day >= 20) || (month == 1 && day <= 6);
}

platform::IEnumerator GameManager::RoutineSteps::StartupPanelsRoutine(GameManager& gm) {
  const Ref<GameObject> prefab = platform::Resources::Load<GameObject>(S(st::kStartupPanelPrefab));
  const Ref<GameObject> canvas = GameObject::Find(config::kInterfaceRootName);
  if (prefab == nullptr || canvas == nullptr) {
    platform::Debug::LogWarning("The start-up panel cannot be shown: no panel prefab or no canvas");
    co_return;
  }
  gm.presentation.startupPanel = platform::Object::Instantiate(prefab, canvas->transform(), false);
  const Ref<GameObject> panel = gm.presentation.startupPanel;
  // It is the scene's message popup until the match begins: the match's
  // introduction closes the popup it finds by that name.
  panel->set_name(S(config::kMessagePopupName));
  panel->transform()->set_localScale({1.0f, 1.0f, 1.0f});
  MatchEffects::ShowPopupMessage(panel, S(st::kStartupPanelMessage), false);
  if (const Ref<platform::RectTransform> rect = panel->GetComponent<platform::RectTransform>()) {
    platform::LeanTween::moveY(rect, st::kStartupPanelY, 1.0f).setEaseOutBack();
  }
  co_yield 0;
  if (panel == nullptr || !app::ProtectedPrefs::HasKey(S(st::kReporterEmailKey))) co_return;
  if (const Ref<platform::Transform> field = panel->transform()->Find(st::kEmailFieldName)) {
    if (const Ref<platform::InputField> input = field->GetComponent<platform::InputField>())
      input->set_text(Stored(st::kReporterEmailKey));
  }
}

platform::IEnumerator GameManager::MatchStartupRoutine() {
  // 1-7.
  ResetStartupState(*this);
  StartCoroutine(MatchEffects::ResetCameraAndLighting());
  MatchEffects::PlacementFinished = true;
  // 8. The scene's key objects, each looked for again once a frame.
  const std::string_view awaited[] = {st::kSoundEmitterNames[0], config::kBoardRootName, config::kInterfaceRootName,
                                      match::GameMatch::kControllerObjectName, board_config::kHudObjectName};
  for (std::string_view name : awaited) {
    int frames = 0;
    while (GameObject::Find(name) == nullptr && frames < st::kSceneWaitFrames) {
      ++frames;
      co_yield nullptr;
    }
    if (frames >= st::kSceneWaitFrames) platform::Debug::LogError(S(st::kSceneIncomplete) + S(name));
  }
  // In a network session this device's relay is spawned a few frames after
  // the scene (a guest follows the host's scene change, then joins with its
  // player): the seat is counted through it, and a start-up that ran ahead
  // of it left the seat uncounted and both devices waiting for good. Waited
  // for within a bound of real time; without a session, not at all.
  if (platform::NetworkClient::active() || platform::NetworkServer::active()) {
    const auto since = std::chrono::steady_clock::now();
    while (FindMatchRelay() == nullptr && std::chrono::steady_clock::now() - since < std::chrono::seconds(10))
      co_yield nullptr;
    if (FindMatchRelay() == nullptr) platform::Debug::LogError(st::kNoRelayText);
  }
  // 9.
  if (platform::PlayerPrefs::GetString(S(config::kSoundSwitchKey)) == config::kSoundOnValue) RestartMusic();
  // 10-13. The card panels hide with the last match's online value.
  links.mode = 1;
  if (seats.isOnline) SetCardPanelsActive(false);
  SetupValuePanel();
  SetLandscapeOrientation();
  // 14, 16.
  ResetBusyAndCardTables(*this);
  // 15. A log that cannot be opened leaves the match without one.
  try {
    OpenMatchLog();
  } catch (const std::exception& error) {
    platform::Debug::LogError(S(st::kLogOpenFailed) + error.what());
  }
  // 17.
  if (!app::prefs::AnalysisModeFromFlag(Stored(board_config::kAnalysisFlagKey))) SetUpBoardMatch(*this);
  // 18.
  ApplySeasonalEffect();
  // 19.
  co_yield 0;
}

platform::IEnumerator GameManager::RoutineSteps::ReadIniSettingsRoutine(GameManager& gm) {
  gm.timers.settingsStatus = 0;
  // Without the computer's settings the default count runs.
  float count = static_cast<float>(std::stoi(S(st::kCountdownDefault)));
  if (auto* ai = dynamic_cast<AIController*>(gm.support.aiController.get())) {
    try {
      // The settings count of the computer opponent's configuration file.
      ai->config.Open(ai->configPath);
      const int seconds =
          ai->config.ReadInt(S(ai_config::kSection), S(ai_config::kSettingsCountKey), S(st::kCountdownDefault));
      count = static_cast<float>(std::clamp(seconds, 0, st::kCountdownMaxSeconds));
      ai->config.Close();
    } catch (const std::exception& error) {
      // A value that is not a number of seconds starts at once.
      platform::Debug::LogError(S(st::kBadCountdown) + error.what());
      count = 0.0f;
      ai->config.Close();
    }
  }
  gm.timers.settingsCount = count;
  while (gm.timers.settingsCount > 0.0f && gm.timers.settingsStatus != 2) {
    co_yield platform::WaitForSeconds(1.0f);
    gm.timers.settingsCount -= 1.0f;
  }
  if (gm.timers.settingsStatus != 2) {
    co_yield platform::WaitForSeconds(0.001f);
    gm.timers.settingsStatus = 1;
    co_yield platform::WaitForSeconds(0.001f);
  }
  gm.timers.settingsStatus = 2;
  co_yield 0;
}

}  // namespace game
