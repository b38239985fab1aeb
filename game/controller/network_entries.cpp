// The controller's entries that do not come from its own turn flow: the
// engine's start callback, the online client calls that apply another
// device's action here, the synchronised integer's serialisation, and small
// services (score report, screenshot name, other worker, colliders).
#include <ctime>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "game/controller/routines/routine_steps.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/scene.h"
#include "platform/services/social.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/match_hud.h"
#include "game/model/worker.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/actions/turn_config.h"
#include "game/records/card_names.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/names/network_config.h"
#include "game/controller/match_effects.h"
#include "game/model/board_geometry_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {

namespace {

std::string S(std::string_view text) { return std::string(text); }

// The cell (x, y), both -2..2, that a two-character cell name names.
bool CellOfName(std::string_view name, int& x, int& y) {
  for (int c = 0; c < kBoardSize; ++c)
    for (int r = 0; r < kBoardSize; ++r)
      if (GameManager::CellToNotation(static_cast<float>(c), static_cast<float>(r)) == name) {
        x = c - 2;
        y = r - 2;
        return true;
      }
  return false;
}

// The bridge's first match (the one the computer and the evaluator read)
// follows the peer's moves as it follows this device's own: a text it cannot
// take is logged and left for the next resynchronisation.
void FollowOnBridge(const GameManager& gm, const std::string& move) {
  auto* bridge = dynamic_cast<AIEngineBridge*>(gm.Support().aiBridge.get());
  if (bridge == nullptr || bridge->match1 == nullptr) return;
  if (bridge->FollowText(move) == AIEngineBridge::Follow::kRefused) {
    platform::Debug::LogError(S(config::kDebugIllegalText) + move);
  }
}

}  // namespace

void GameManager::Start() {
  // Only an online match needs the internet: an offline one starts without it.
  const bool online =
      app::ProtectedPrefs::GetString(S(config::kPlayModeKey)) != config::kOfflinePlayMode;
  if (online && platform::Application::internetReachability() == platform::NetworkReachability::NotReachable) {
    auto popup = platform::Resources::Load<platform::GameObject>(S(config::kNoConnectionPopupPath));
    auto root = platform::GameObject::Find(config::kPanelRootName);
    if (!popup || !root) {
      platform::Debug::LogError("No internet connection, and the no-connection popup cannot be shown");
      return;
    }
    platform::Object::Instantiate(popup, root->transform()->parent(), false);
    return;
  }
  if (auto startObject = platform::GameObject::Find(config::kStartButtonName)) {
    if (auto button = startObject->GetComponent<platform::Button>()) button->set_interactable(false);
  }
  StartCoroutine(RoutineSteps::StartupPanelsRoutine(*this));
}

void GameManager::ApplyCellActionFromNetwork(int worker, const std::string& tag, int x, int y) {
  // A tap comes from another device: its worker index and cell are checked
  // before anything changes.
  const int player = turn.currentPlayer;
  const bool playerSet = player != kNone && player >= 0 && static_cast<std::size_t>(player) < board.players.size();
  std::size_t workerLimit = 0;
  if (playerSet) {
    workerLimit = board.players[static_cast<std::size_t>(player)].workers.size();
  } else {
    for (const PlayerState& p : board.players) workerLimit = std::max(workerLimit, p.workers.size());
  }
  if (worker < 0 || static_cast<std::size_t>(worker) >= workerLimit || x < -2 || x > 2 || y < -2 || y > 2) {
    platform::Debug::LogError("A worker tap from the network names worker " + std::to_string(worker) +
                              " on cell (" + std::to_string(x) + ", " + std::to_string(y) +
                              "), which does not exist: refused");
    return;
  }

  // The selection this device asked for is here: its cell taps act on it
  // from now on.
  if (worker == boardInput.selectionInFlight) boardInput.selectionInFlight = kNone;
  // 1: a selected worker in the middle of its interaction ends it.
  if (playerSet && turn.selectedWorker != kNone && turn.selectedWorker >= 0) {
    PlayerState& current = board.players[static_cast<std::size_t>(player)];
    const auto selected = static_cast<std::size_t>(turn.selectedWorker);
    if (selected < current.workers.size() && current.workers[selected] &&
        current.workers[selected]->stateTag == config::kInteractionTag) {
      StartCoroutine(MatchEffects::DestroyDeniedMoveCellEffects());
      for (auto& w : current.workers)
        if (w) w->actionFlag = true;
    }
  }
  // The other-worker cards: the tapped piece takes the step over from the
  // selected one that has moved, where this device's rules engine lists a
  // step for it (the sender's device does the same here).
  if (playerSet) {
    if (const auto& tapped = board.players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)]) {
      tapped->TakeStepOver(*this, true);
    }
  }
  // 2, 3
  turn.selectedWorker = worker;
  MatchSteps::SetBoardCollidersEnabled(*this);
  // 4
  if (playerSet) {
    PlayerState& current = board.players[static_cast<std::size_t>(player)];
    const auto& chosen = current.workers[static_cast<std::size_t>(worker)];
    if (chosen) {
      if (auto collider = chosen->gameObject()->GetComponent<platform::Collider>()) collider->set_enabled(false);
    }
    if (cards::Is(current.cardName, cards::ChosenWorkerCard)) {
      cardRules.pickedPlayer = kNone;
      cardRules.pickedWorker = kNone;
    }
  }
  // 5 (the step markers that exist only with the power option off) waits for
  // that option in the rules engine; 6:
  for (const auto& object : platform::GameObject::FindGameObjectsWithTag(tag)) {
    if (auto piece = object->GetComponent<Worker>()) piece->isSelected = true;
  }
}

void GameManager::ApplyRemoteMoveText(const std::string& move, const std::string& logText, int player,
                                      bool showPlacementHints, bool useSecondLocal) {
  if (!links.match) {
    platform::Debug::LogError("The move \"" + move + "\" arrived while no match is being played: refused");
    return;
  }
  const bool fromOtherDevice = player == kNone || (useSecondLocal && player != seats.localPlayerCopy) ||
                               (!useSecondLocal && player != seats.localPlayer);
  if (fromOtherDevice) {
    // Checked before anything changes: the sender is a seat, that seat is to
    // move, and the text is legal here.
    auto refuse = [&](const std::string& why) {
      platform::Debug::LogError("The move \"" + move + "\" from seat " + std::to_string(player) +
                                " is refused: " + why);
    };
    if (player < 0 || player >= scene.playerCount) return refuse("that is not a seat of this match");
    const int mover = links.match->GetSnapshot().CurrentPlayer - 1;
    if (mover != player) return refuse("it is not that seat's move");
    // Nothing is played on a decided match.
    if (links.match->CurrentState() != nullptr && links.match->CurrentState()->IsGameOver())
      return refuse("the match is over");
    if (!links.match->IsLegal(move)) return refuse("it is not a legal move here");
  }

  // 1, 2
  links.turnUntouched = false;
  if (auto hud = support.hud.As<MatchHud>()) hud->RefreshTurnIndicator();
  // 3
  if (fromOtherDevice) {
    const rules::GameState* before = links.match->CurrentState();
    const bool setupChoice = before != nullptr && before->Phase != nullptr &&
                             before->Phase->Is(rules::PhaseId::SETUP_CHOICE);
    links.match->PlayMove(move);
    FollowOnBridge(*this, move);
    // A card word (or the linked tokens' set) starts no step: this device
    // follows it as the sender's did (the board, the steps offered next, the
    // turn end).
    const bool cardWord = card_words::SentAsCardWord(*this, player, move);
    if (cardWord) card_words::FollowRemoteCardWord(*this, player);
    // A set-up choice (a mark, a worker to seal) starts no step either: the
    // rules engine's next player (the next chooser, or the one who opens
    // play) gets the turn here too, as on the chooser's device.
    if (setupChoice && !cardWord) {
      const rules::GameState* after = links.match->CurrentState();
      const int next = after != nullptr ? after->GetCurrentPlayer() - 1 : kNone;
      if (PlayerAt(next) != nullptr && next != turn.currentPlayer) AdvanceTurn(next, false, false, false, true);
    }
    StartCoroutine(MatchEffects::DestroyPlacementHighlightsAndIndicators());
    const int cp = links.match->GetSnapshot().CurrentPlayer;
    if (showPlacementHints && cp > 0 && static_cast<std::size_t>(cp - 1) < board.players.size() &&
        !board.players[static_cast<std::size_t>(cp - 1)].isComputer) {
      for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
        int x = 0, y = 0;
        if (legal.Text.size() != 2 || !CellOfName(legal.Text, x, y)) continue;
        const float height = static_cast<float>(board.HeightAt(x, y));
        // Raised above the stack: ground height plus the stack's levels.
        const float top = geometry.groundHeight + height * geometry.levelHeight1;
        const platform::Vector3 point(geometry.cellSize * static_cast<float>(x), top + 0.2f,
                                      geometry.cellSize * static_cast<float>(y));
        StartCoroutine(MatchEffects::SpawnPlacementIndicator(cp - 1, false, point));
      }
    }
  }
  // 4: every device writes the line into its match log, the sender's
  // included (its own text comes back here), as an offline match writes it.
  // The line reports no ply count: a report here would hold the mover's
  // next taps until the slower device has shown the move too.
  AddLogLine(logText + S(config::kMoveLogSeparator) + links.match->GetSnapshot().StatusText +
                 S(config::kMoveLogClosing),
             false);
}

void GameManager::SetNetworkFlagPair(bool value) {
  switches.onlineTapsOpen = value;
}

void GameManager::MatchSteps::SetOwnHistoryCount(GameManager& gm, int count) {
  if (gm.seats.localPlayerCopy != 0)
    gm.switches.playerTwoHistoryCount = count;
  else
    gm.switches.playerOneHistoryCount = count;
}

bool GameManager::OnSerialize(platform::NetworkWriter& writer, bool initialState) {
  if (initialState) {
    writer.WritePackedUInt32(static_cast<uint32_t>(switches.syncedInt));
    return true;
  }
  const uint32_t mask = syncVarDirtyBits();
  writer.WritePackedUInt32(mask);
  if ((mask & 1u) == 0) return false;
  writer.WritePackedUInt32(static_cast<uint32_t>(switches.syncedInt));
  return true;
}

void GameManager::OnDeserialize(platform::NetworkReader& reader, bool initialState) {
  if (initialState) {
    switches.syncedInt = static_cast<int>(reader.ReadPackedUInt32());
    return;
  }
  const uint32_t mask = reader.ReadPackedUInt32();
  if (mask & 1u) switches.syncedInt = static_cast<int>(reader.ReadPackedUInt32());
}

void GameManager::MatchSteps::ReportLeaderboardScore(GameManager&, std::int64_t score, const std::string& leaderboardId) {
  if (!platform::Social::localUser().authenticated()) return;
  platform::Debug::Log(S(config::kScoreReportText) + std::to_string(score) + S(config::kScoreReportBoardText) +
                       leaderboardId);
  static const platform::SocialCallback callback = &GameManager::LogBoolResult;
  platform::Social::ReportScore(score, leaderboardId, callback);
}

void GameManager::LogBoolResult(bool ok) {
  platform::Debug::Log(ok ? config::kScoreReportOk : config::kScoreReportFailed);
}

std::string GameManager::MakeScreenshotName(int width, int height) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[64];
  const std::size_t n = std::strftime(date, sizeof date, config::kScreenshotDateFormat.data(), &local);
  return S(config::kScreenshotNamePrefix) + std::to_string(width) + "x" + std::to_string(height) + "_" +
         std::string(date, n) + ".png";
}

int GameManager::CheckSelectionState(const std::vector<PlayerState>& players, int player, int worker) {
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return kNone;
  if (players[static_cast<std::size_t>(player)].workers.size() != 2) return kNone;
  return worker == 0 ? 1 : 0;
}

void GameManager::MatchSteps::SetBoardCollidersEnabled(GameManager& gm) {
  for (PlayerState& p : gm.board.players)
    for (auto& w : p.workers)
      if (w) {
        if (auto collider = w->gameObject()->GetComponent<platform::Collider>()) collider->set_enabled(true);
      }
}

}  // namespace game
