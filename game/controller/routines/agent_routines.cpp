// The match agent's choice in a card's hand-over step: a fresh match replays
// the game so far and its own agent is asked for one move on a thread. The
// thread touches only that match and its answer record, whose finished flag
// it sets last (release); the coroutine copies the answer on the main thread
// after it has seen the flag (acquire). A failed request (no answer, a dead
// thread, a text that names nothing to do) is asked again a bounded number
// of times; after that the routine logs and ends.
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/agent_config.h"
#include "game/controller/routines/routine_steps.h"
#include "game/controller/routines/routines_config.h"
#include "match/agents.h"
#include "platform/core/coroutine.h"
#include "platform/core/debug.h"
#include "rules/actions/move_text_literals.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace {

namespace ac = agent_routines;
using platform::IEnumerator;

std::string S(std::string_view text) { return std::string(text); }

void LogAgentError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    GameManager::LogException(e);
  } catch (...) {
    platform::Debug::LogError(ac::kAgentUnknownError);
  }
}

// The fresh match of one request, replaying the controller's match from its
// own initial state (so that a fixed set-up or seed carries over).
std::shared_ptr<match::GameMatch> BuildRequestMatch(GameManager& gm) {
  struct QuietRules {
    QuietRules() { rules::GameState::SetVerbose(false); }
    ~QuietRules() { rules::GameState::SetVerbose(true); }
  } quiet;
  if (gm.Links().match == nullptr || gm.Links().match->InitialState() == nullptr) {
    throw std::runtime_error(S(ac::kAgentNoMatch));
  }
  auto fresh = std::make_shared<match::GameMatch>();
  const std::string timeKey(routines::kMoveTimeKey);
  const double time = app::ProtectedPrefs::HasKey(timeKey) ? app::ProtectedPrefs::GetFloat(timeKey) : -1.0;
  auto power = [&](std::size_t p) -> std::optional<std::string> {
    return p < gm.Board().players.size() ? GameManager::MapCardName(gm.Board().players[p].cardName) : std::nullopt;
  };
  fresh->SetPlayerCount(gm.Links().match->PlayerCount());
  fresh->NewGame(&match::AgentKind::Kind0(), nullptr, ac::kAgentDepth, 0, power(0), power(1), time, ac::kAgentTime);
  fresh->SetCurrentStateCopy(*gm.Links().match->InitialState());
  for (const std::string& text : gm.Links().match->GetHistoryCopy()) fresh->PlayMove(text);
  return fresh;
}

}  // namespace

IEnumerator GameManager::RoutineSteps::AgentRequestRoutine(GameManager& gm) {
  std::shared_ptr<match::GameMatch> fresh;
  for (int attempt = 0; attempt < ac::kAgentSetupTries && fresh == nullptr; ++attempt) {
    try {
      fresh = BuildRequestMatch(gm);
    } catch (const std::exception& e) {
      platform::Debug::LogException(e);
    }
    if (fresh == nullptr) co_yield nullptr;  // the next try comes a frame later
  }
  if (fresh == nullptr) {
    // No request could be set up: an answer without a text, as a failed agent gives.
    platform::Debug::LogError(ac::kAgentSetupFailed);
    auto none = std::make_shared<AgentAnswer>();
    none->finished.store(true, std::memory_order_release);
    gm.links.agentAnswer = none;
    co_return;
  }

  // A previous request's thread ends after its own short search; it is waited
  // for frame by frame, then joined.
  while (gm.links.agentAnswer != nullptr && gm.links.agentThread.joinable() &&
         !gm.links.agentAnswer->finished.load(std::memory_order_acquire)) {
    co_yield nullptr;
  }
  if (gm.links.agentThread.joinable()) gm.links.agentThread.join();

  gm.links.pendingMoveText = std::string();
  auto answer = std::make_shared<AgentAnswer>();
  gm.links.agentAnswer = answer;
  gm.links.agentThread = std::thread([fresh, answer] {
    try {
      answer->text = fresh->RequestAgentMove();
    } catch (...) {
      answer->error = std::current_exception();
    }
    answer->finished.store(true, std::memory_order_release);
  });
  co_yield nullptr;
}

IEnumerator GameManager::RoutineSteps::AgentMoveRoutine(GameManager& gm) {
  for (int request = 0;; ++request) {
    if (request >= ac::kAgentMaxRequests) {
      platform::Debug::LogError(ac::kAgentGaveUp);
      gm.links.pendingMoveText.reset();
      co_yield nullptr;
      co_return;
    }
    // Ask, then wait for this request's own answer (the record it replaces is
    // kept so that a stale one is never taken for it).
    const std::shared_ptr<AgentAnswer> before = gm.links.agentAnswer;
    gm.links.pendingMoveText = std::string();
    gm.StartCoroutine(RoutineSteps::AgentRequestRoutine(gm));
    platform::Debug::Log(ac::kAgentRequestDebug);
    const auto asked = std::chrono::steady_clock::now();
    // The answer is taken on a later frame, never in the frame that asked,
    // however fast the thread is.
    co_yield nullptr;
    while (gm.links.agentAnswer == before || !gm.links.agentAnswer->finished.load(std::memory_order_acquire)) {
      if (std::chrono::steady_clock::now() - asked > ac::kAgentAnswerLimit) {
        platform::Debug::LogError(ac::kAgentNoAnswerInTime);
        gm.links.pendingMoveText.reset();
        co_return;
      }
      co_yield nullptr;
    }
    const std::shared_ptr<AgentAnswer> answer = gm.links.agentAnswer;
    if (answer->error) {
      LogAgentError(answer->error);
      platform::Debug::LogError(ac::kAgentThreadDied);
      gm.links.pendingMoveText.reset();
      continue;
    }
    gm.links.pendingMoveText = answer->text;
    if (!gm.links.pendingMoveText.has_value() || gm.links.pendingMoveText->empty()) {
      gm.links.pendingMoveText.reset();
      continue;  // the agent gave none: ask again
    }
    const std::string text = *gm.links.pendingMoveText;
    platform::Debug::Log(S(ac::kAgentReceived) + text);
    if (!RoutineSteps::ApplyAgentAnswer(gm, text)) {
      gm.links.pendingMoveText.reset();
      continue;  // nothing to do with that answer: ask again
    }
    co_yield nullptr;
    co_return;
  }
}

bool GameManager::RoutineSteps::ApplyAgentAnswer(GameManager& gm, const std::string& text) {
  if (gm.links.match == nullptr) {
    platform::Debug::LogError(ac::kAgentNoMatch);
    return true;
  }
  const std::string mode = gm.links.modeText.value_or(std::string());
  if (text == ac::kAgentPassText) {
    if (!gm.links.match->IsLegal(text)) {
      platform::Debug::LogError(S(ac::kAgentNotLegal) + text);
      return false;
    }
    gm.links.turnUntouched = false;
    // The pass is the rules engine's player's, who may be the one after the
    // presented player (the pass offered after a dome): the step that ends
    // is the passer's, and the turn goes on from there.
    const int passer = gm.links.match->GetSnapshot().CurrentPlayer - 1;
    try {
      gm.links.match->PlayMove(text);
      const platform::Ref<AIEngineBridge> bridge = FindAiBridge();
      if (bridge != nullptr) bridge->FollowText(text);
    } catch (const std::exception& e) {
      LogException(e);
      return true;
    }
    gm.RefreshWorkerAnimations();
    gm.AddLogLine(S(ac::kAgentLogPrefix) + mode + S(ac::kAgentPassMid) + text + S(ac::kAgentStatusSeparator) +
               gm.links.match->GetSnapshot().StatusText + S(ac::kAgentLogEnd));
    if (passer >= 0 && static_cast<std::size_t>(passer) < gm.board.players.size() && passer != gm.turn.currentPlayer) {
      gm.turn.currentPlayer = passer;
    }
    gm.PlayPassMove(false);
    return true;
  }

  // Any other answer names the cell of the worker whose owner takes the
  // turn; the text itself is not played. A cell off the board or without a
  // worker hands the turn to nobody: that answer is not used. A build before
  // the move names its builder after the separator: the builder's cell is
  // the one the text stands for.
  const std::string_view separator = rules::texts::kSecondCellSeparator;
  const std::size_t builderAt = text.find(separator);
  const Vector2 cell = NotationToCell(builderAt == std::string::npos ? text : text.substr(builderAt + separator.size()));
  const int x = static_cast<int>(cell.x) - 2;
  const int y = static_cast<int>(cell.y) - 2;
  const bool onBoard = x >= -2 && x <= 2 && y >= -2 && y <= 2;
  const int p = onBoard ? GetPlayerIndexAt(gm.board.players, x, y) : kNone;
  if (p < 0 || p >= static_cast<int>(gm.board.players.size())) {
    platform::Debug::LogError(S(ac::kAgentNoWorkerAt) + text);
    return false;
  }
  // The agent chose for the rules engine's player to move. A card that moves
  // an opposing worker lets that player's move start on another player's
  // worker: where the text is such a move, the player it was chosen for takes
  // the turn, not the worker's owner.
  int next = p;
  const int mover = gm.links.match->GetSnapshot().CurrentPlayer - 1;
  if (mover != p && mover >= 0 && mover < static_cast<int>(gm.board.players.size()) && gm.links.match->IsLegal(text)) {
    next = mover;
  }
  gm.AddLogLine(S(ac::kAgentLogPrefix) + mode + S(ac::kAgentHandOverMid) + std::to_string(next + 1) +
             S(ac::kAgentStatusSeparator) + gm.links.match->GetSnapshot().StatusText + S(ac::kAgentLogEnd));
  gm.HandOverTurn(next);
  return true;
}

}  // namespace game
