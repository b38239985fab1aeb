// The computer's turn and the position evaluation: both hand their search to
// a background thread, poll it once a frame and pass the result back on the
// main thread. A thread touches only its own match and a shared result whose
// finished flag it sets last (release); the coroutine reads the result after
// it has seen the flag (acquire) and does every log write itself, so nothing
// but the search runs off the main thread.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/manager/app_manager_config.h"
#include "app/protected_prefs.h"
#include "classlib/text.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/board_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/routines_config.h"
#include "match/agents.h"
#include "match/search/search_base.h"
#include "platform/audio/emitter.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "platform/core/prefs.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"

namespace game {

namespace {

namespace rc = routines;
using platform::IEnumerator;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

// The tickets computer turns claim the bridge with (main thread only): each
// claim gets a new one, on any bridge.
std::uint64_t lastTurnTicket = 0;

// What one background computation leaves for the coroutine; the error is
// written before the finished flag is set.
struct ThreadOutcome {
  std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
  std::exception_ptr error;
  bool Done() const { return finished->load(std::memory_order_acquire); }
};

// A choice thread's result: the text it chose.
struct ChoiceOutcome : ThreadOutcome {
  std::string move;
};

void LogThreadError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    GameManager::LogException(e);
  } catch (...) {
    platform::Debug::LogError(rc::kUnknownThreadError);
  }
}

bool Trimmed(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The evaluation thread's result.
struct EvaluationResult {
  std::string moveText;
  std::vector<int> evaluation;
  bool hasEvaluation = false;
  float value = 0.0f;
  int score = -1;
  int pliesToWin = -1;
  int pliesToLoss = -1;
};

}  // namespace

IEnumerator GameManager::RoutineSteps::AiTurnRoutine(GameManager& gm) {
  // Claim the bridge: wait while another computer turn holds it, or while a
  // search still runs on it (a bridge put back to idle too early must not let
  // a second search loose on the same match).
  // A turn that claims a bridge put back to idle under an older turn
  // overtakes it: the older one, when it next wakes, sees another ticket on
  // the bridge and ends without a word, so that its search's choice (made
  // for the position it started from) is never published for the newer turn.
  Ref<AIEngineBridge> bridge = FindAiBridge();
  while (bridge == nullptr || bridge->state.load(std::memory_order_acquire) != kBridgeIdle || bridge->SearchRunning()) {
    co_yield nullptr;
    bridge = FindAiBridge();
  }
  const std::uint64_t ticket = ++lastTurnTicket;
  bridge->turnClaim = ticket;
  bridge->state.store(kBridgeRunning);
  auto overtaken = [&] { return bridge != nullptr && bridge->turnClaim != ticket; };
  while (gm.IsInputBlocked(false)) co_yield nullptr;
  if (overtaken()) co_return;

  for (int run = 0;; ++run) {
    if (run >= rc::kMaxComputerRuns) {
      // Every run failed: the first legal text keeps the match going.
      bridge = FindAiBridge();
      std::vector<match::LegalMoveText> legal;
      if (gm.links.match != nullptr) legal = gm.links.match->GetLegalMoveTexts();
      if (bridge == nullptr || legal.empty() || bridge->SearchRunning()) {
        platform::Debug::LogError(rc::kComputerGaveUp);
        if (bridge != nullptr && !bridge->SearchRunning()) bridge->state.store(kBridgeIdle, std::memory_order_release);
        co_return;
      }
      bridge->chosenMove = legal.front().Text;
      gm.AddLogLine(S(rc::kComputerFallback) + bridge->chosenMove);
      bridge->state.store(kBridgeAccepted, std::memory_order_release);
      co_yield nullptr;
      co_return;
    }
    co_yield platform::WaitForSeconds(0.3f);
    if (overtaken()) co_return;
    bridge = FindAiBridge();
    if (bridge == nullptr) {
      platform::Debug::LogError(rc::kBridgeGone);
      co_return;
    }
    if (overtaken()) co_return;
    if (gm.MatchDecided()) {
      bridge->state.store(kBridgeIdle, std::memory_order_release);
      co_return;
    }
    gm.support.aiBridge = bridge;
    // A text played while a search ran on the bridge's match (the turn end
    // declines a card's extra while the computer decides on it) did not
    // reach that match: it is rebuilt from the controller's history first,
    // so that the search starts from the position on the board.
    // (A search still running there, started by a turn that claimed the
    // bridge before it was put back to idle, holds the match: it is not
    // read, and this turn waits for that search below.)
    if (!bridge->SearchRunning() && bridge->match1 != nullptr && gm.links.match != nullptr &&
        (bridge->Match1Behind() ||
         bridge->match1->GetHistoryCopy().size() != gm.links.match->GetHistoryCopy().size())) {
      gm.AddLogLine(S(rc::kBridgeBehind));
      bridge->ResyncMatches("");
    }
    // The thread belongs to the bridge, whose matches it searches: the
    // bridge waits for it when it is destroyed.
    // The thread gets the level and leaves its text in the outcome: the
    // mode, the chosen text and the state stay the main thread's.
    auto outcome = std::make_shared<ChoiceOutcome>();
    AIEngineBridge* computing = bridge.get();
    const match::AiLevel* level = &computing->ModeLevel();
    bridge->state.store(kBridgeRunning);
    const bool started = computing->StartSearch(
        [computing, level, outcome] {
          try {
            outcome->move = computing->ChooseMove(*level);
          } catch (...) {
            outcome->error = std::current_exception();
          }
        },
        outcome->finished);
    if (!started) {
      // Another search still runs on the bridge: wait for it, then run again.
      --run;
      while (bridge->SearchRunning()) co_yield nullptr;
      if (overtaken()) co_return;
      continue;
    }
    while (!outcome->Done()) co_yield nullptr;
    if (outcome->error) LogThreadError(outcome->error);
    if (overtaken()) co_return;
    // A text was played on the board while the search ran: its choice is for
    // a position the board has left. The next run decides on the new one.
    if (bridge->Match1Behind()) {
      gm.AddLogLine(S(rc::kBridgeBehind));
      bridge->state.store(kBridgeRunning);
      continue;
    }
    if (!outcome->error) {
      bridge->chosenMove = outcome->move;
      bridge->state.store(kBridgeFinished, std::memory_order_release);
    }

    // The match was decided while the computer thought (its own winning
    // step ends the match before the turn's build; a time-out or a leave
    // ends it too): there is nothing left to play, so nothing is logged and
    // the bridge is put back.
    if (gm.MatchDecided()) {
      bridge->state.store(kBridgeIdle, std::memory_order_release);
      co_return;
    }
    std::string text = bridge->chosenMove;
    if (bridge->state.load(std::memory_order_acquire) != kBridgeFinished || Trimmed(text)) {
      co_yield nullptr;
      if (overtaken()) co_return;
      gm.AddLogLine(S(rc::kThreadStatePrefix) + (outcome->error ? S(rc::kThreadFailed) : S(rc::kThreadEnded)) +
                 S(rc::kThreadStateSuffix));
      continue;
    }
    // The tutorial plays its scripted move at this ply instead.
    if (board_config::ScriptModeOn(app::ProtectedPrefs::GetString(S(board_config::kScriptModeKey))) &&
        gm.cardRules.scriptFlag && gm.links.match != nullptr && gm.links.match->CurrentState() != nullptr) {
      const int ply = gm.links.match->CurrentState()->GetPlyCount();
      if (ply >= 0 && static_cast<int>(gm.support.sequenceList.size()) > ply) {
        text = gm.support.sequenceList[static_cast<std::size_t>(ply)];
        bridge->chosenMove = text;
      }
    }
    gm.AddLogLine(S(rc::kComputerMovePrefix) + text + S(rc::kComputerMoveSuffix));
    bool legal = false;
    if (gm.links.match != nullptr) {
      for (const match::LegalMoveText& candidate : gm.links.match->GetLegalMoveTexts()) {
        if (candidate.Text == text) legal = true;
      }
    }
    if (legal) {
      co_yield platform::WaitForSeconds(0.3f);
      if (overtaken()) co_return;
      bridge->state.store(kBridgeAccepted, std::memory_order_release);
      co_yield nullptr;
      co_return;
    }
    gm.AddLogLine(S(rc::kIllegalComputerMove) + text);
  }
}

bool GameManager::MatchDecided() const {
  if (seats.isGameOver) return true;
  return links.match != nullptr && links.match->CurrentState() != nullptr && links.match->CurrentState()->IsGameOver();
}

IEnumerator GameManager::RoutineSteps::PositionEvaluationRoutine(GameManager& gm) {
  if (gm.seats.isGameOver) {
    co_yield nullptr;
    co_return;
  }
  auto result = std::make_shared<EvaluationResult>();
  bool levelTwoWorker = false;
  for (const PlayerState& p : gm.board.players) {
    for (const Ref<Worker>& w : p.workers) {
      if (w != nullptr && w->cellX >= -2 && w->cellX <= 2 && w->cellY >= -2 && w->cellY <= 2 &&
          gm.board.heights[w->cellX + 2][w->cellY + 2] == 2) {
        levelTwoWorker = true;
      }
    }
  }
  co_yield nullptr;

  // An earlier evaluation's thread may still search on the evaluation match:
  // it is waited for, frame by frame, before the match is reset. The latest
  // thread is read again every frame: two evaluations that waited for the
  // same thread must not both go on once it has ended.
  while (gm.links.evalFinished != nullptr && !gm.links.evalFinished->load(std::memory_order_acquire)) co_yield nullptr;

  Ref<AIEngineBridge> bridge = FindAiBridge();
  if (bridge == nullptr || gm.links.match == nullptr || gm.links.match->InitialState() == nullptr) co_return;
  match::GameMatch* evaluation = bridge->match6.get();
  try {
    struct QuietRules {
      QuietRules() { rules::GameState::SetVerbose(false); }
      ~QuietRules() { rules::GameState::SetVerbose(true); }
    } quiet;
    const std::string& mode = gm.links.modeText.value_or(std::string());
    const match::AgentKind& kind = !mode.empty() && std::string_view(mode).substr(0, 1) == rc::kEvaluationAgentSelector
                                       ? match::AgentKind::Kind1()
                                       : match::AgentKind::Kind0();
    const std::string timeKey(rc::kMoveTimeKey);
    const double time = app::ProtectedPrefs::HasKey(timeKey) ? app::ProtectedPrefs::GetFloat(timeKey) : -1.0;
    auto power = [&](std::size_t p) -> std::optional<std::string> {
      return p < gm.board.players.size() ? MapCardName(gm.board.players[p].cardName) : std::nullopt;
    };
    evaluation->SetPlayerCount(gm.links.match->PlayerCount());
    evaluation->NewGame(&kind, &match::AiLevel::Level(5), -1, 0, power(0), power(1), time, -1.0);
    evaluation->CapAgentTime(rc::kEvaluationSeconds);
    const std::vector<std::string> history = gm.links.match->GetHistoryCopy();
    evaluation->SetCurrentStateCopy(*gm.links.match->InitialState());
    for (const std::string& text : history) evaluation->PlayMove(text);
  } catch (const std::exception& e) {
    // The copied history does not play here: no evaluation this turn.
    LogException(e);
    co_return;
  }

  auto outcome = std::make_shared<ThreadOutcome>();
  gm.links.evalFinished = outcome->finished;
  bridge->RunInBackground([evaluation, result, outcome] {
    try {
      result->moveText = evaluation->RequestAgentMove().value_or(std::string());
      if (rules::GameState* state = evaluation->CurrentState()) {
        result->evaluation = state->QuickEvaluate();
        result->hasEvaluation = true;
      }
      if (auto* agent = dynamic_cast<match::SearchAgent*>(evaluation->Agent())) {
        if (const match::SearchNode* root = agent->Engine().Root()) {
          result->value = root->LogScore();
          result->score = root->Score();
        }
      }
      const long long score = result->score;
      if (score >= 1073741824LL) result->pliesToWin = static_cast<int>((2147483647LL - score) / 100000);
      if (score < -1073741824LL) result->pliesToLoss = static_cast<int>((score + 2147483648LL) / 100000);
    } catch (...) {
      outcome->error = std::current_exception();
    }
  }, outcome->finished);
  while (!outcome->Done()) co_yield nullptr;
  if (outcome->error) {
    // A failed search changes nothing.
    LogThreadError(outcome->error);
    co_return;
  }

  if (result->hasEvaluation && result->evaluation.size() >= 3) {
    std::string line = S(rc::kEvalPlyLabel) + std::to_string(evaluation->CurrentState()->GetPlyCount()) + S(rc::kEvalMoveLabel) +
                       result->moveText + S(rc::kEvalPlayerOneLabel) + std::to_string(result->evaluation[1]) +
                       S(rc::kEvalPlayerTwoLabel) + std::to_string(result->evaluation[2]) + S(rc::kEvalValueLabel) +
                       std::to_string(result->value);
    if (result->pliesToWin != -1) line += S(rc::kEvalWinLabel) + std::to_string(result->pliesToWin);
    if (result->pliesToLoss != -1) line += S(rc::kEvalLossLabel) + std::to_string(result->pliesToLoss);
    platform::Debug::Log(line);
  }
  RoutineSteps::ApplyEvaluationMusic(gm, result->value, levelTwoWorker);
  co_yield nullptr;
}

void GameManager::RoutineSteps::ApplyEvaluationMusic(GameManager& gm, float value, bool levelTwoWorker) {
  struct Row {
    std::string_view text;
    float b;
    float e;
    int mode;
  };
  const int mode = gm.links.mode;
  std::optional<Row> row;
  if (std::fabs(value) >= 0.8f) {
    if (mode == 1) row = Row{rc::kMusicAdvantageFromCalm, 1.0f, 0.0f, 3};
    if (mode == 2) row = Row{rc::kMusicAdvantageFromTension, 0.8f, 0.0f, 3};
  } else if (levelTwoWorker) {
    if (mode == 1) row = Row{rc::kMusicTensionFromCalm, 0.4f, 0.0f, 2};
    if (mode == 3) row = Row{rc::kMusicTensionFromAdvantage, 0.0f, 0.8f, 2};
  } else if (mode == 2 || mode == 3) {
    row = Row{rc::kMusicCalm, 0.0f, 0.5f, 1};
  }
  if (!row) return;
  platform::Debug::Log(row->text);
  gm.scene.musicModeText = S(row->text);
  if (platform::PlayerPrefs::GetString(S(config::kSoundSwitchKey)) == config::kSoundOnValue) {
    const Ref<platform::GameObject> boardObject = platform::GameObject::Find(config::kBoardRootName);
    if (const Ref<platform::StudioEventEmitter> emitter =
            boardObject != nullptr ? boardObject->GetComponent<platform::StudioEventEmitter>() : nullptr) {
      emitter->SetParameter(S(config::kMusicParameterOne), row->b);
      emitter->SetParameter(S(config::kMusicParameterTwo), row->e);
      emitter->EventInstance().setVolume(app::ProtectedPrefs::GetFloatOrDefault(S(config::kMusicVolumeKey), 1.0f));
    }
  }
  gm.links.mode = row->mode;
}

}  // namespace game
