/*
 * Answers questions on a second match that replays the live history, so the live match is only
 * read. Hints gets that copy from MatchCopy, which compares the mapped card names, time setting,
 * player count and history with those recorded in Kept. It then returns the copy as it stands,
 * plays the new moves on it or builds it afresh. A replay error drops the copy, so the next call
 * starts from nothing.
 */
#include "game/controller/actions/scratch_match.h"

#include <memory>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/game_manager.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"

namespace game::scratch {

namespace {

// The copy and the inputs it was built from; while match is null the other fields mean nothing, as
// MatchCopy tests it first.
struct Kept {
  std::optional<std::string> power1;
  std::optional<std::string> power2;
  double timePerMove = 0.0;
  int players = 0;
  std::vector<std::string> history;
  std::unique_ptr<match::GameMatch> match;
};

Kept& TheKept() {
  thread_local Kept kept;
  return kept;
}

// The rules engine's progress log, off for the scope and then as it was.
class QuietRules {
 public:
  QuietRules() : was_(rules::GameState::Verbose()) { rules::GameState::SetVerbose(false); }
  ~QuietRules() { rules::GameState::SetVerbose(was_); }
  QuietRules(const QuietRules&) = delete;
  QuietRules& operator=(const QuietRules&) = delete;

 private:
  bool was_;
};

// Equal lists and an empty head count as prefixes; a live history that got shorter does not, which
// forces a rebuild.
bool IsPrefix(const std::vector<std::string>& head, const std::vector<std::string>& whole) {
  if (head.size() > whole.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] != whole[i]) return false;
  }
  return true;
}

}  // namespace

match::GameMatch* MatchCopy(GameManager& gm) {
  if (gm.Links().match == nullptr || gm.Board().players.size() < 2) return nullptr;
  Kept& kept = TheKept();
  const std::optional<std::string> power1 = GameManager::MapCardName(gm.Board().players[0].cardName);
  const std::optional<std::string> power2 = GameManager::MapCardName(gm.Board().players[1].cardName);
  const std::string key(config::kTimePerMoveKey);
  // -1.0 stands for a missing setting, both in the comparison and in NewGame.
  const double timePerMove = app::ProtectedPrefs::HasKey(key) ? app::ProtectedPrefs::GetFloat(key) : -1.0;
  std::vector<std::string> history = gm.Links().match->GetHistoryCopy();
  const QuietRules quiet;
  try {
    const bool sameGame = kept.match != nullptr && kept.power1 == power1 && kept.power2 == power2 &&
                          kept.timePerMove == timePerMove && kept.players == gm.Links().match->PlayerCount();
    if (sameGame && kept.history == history) return kept.match.get();
    if (sameGame && IsPrefix(kept.history, history)) {
      // With 3 moves kept and 5 live, only history[3] and history[4] are played.
      for (std::size_t i = kept.history.size(); i < history.size(); ++i) kept.match->PlayMove(history[i]);
    } else {
      kept.match = std::make_unique<match::GameMatch>();
      kept.match->SetPlayerCount(gm.Links().match->PlayerCount());
      kept.match->NewGame(&match::AgentKind::Kind0(), nullptr, config::kScratchMaxDepth, 0, power1, power2,
                          timePerMove, config::kScratchAgentTime);
      kept.match->ReplayMoves(history);
    }
    kept.power1 = power1;
    kept.power2 = power2;
    kept.timePerMove = timePerMove;
    kept.players = gm.Links().match->PlayerCount();
    kept.history = std::move(history);
    return kept.match.get();
  } catch (const classlib::Error& error) {
    platform::Debug::LogError("move hints: the match does not replay: " + classlib::ErrorText(error));
    // The error may have come midway through the moves, so the copy's position is unknown; a null
    // match makes the next call rebuild.
    kept.match.reset();
    return nullptr;
  }
}

rules::MoveHintLists Hints(GameManager& gm, int player, const std::string& entered) {
  match::GameMatch* copy = MatchCopy(gm);
  if (copy == nullptr) return {};
  try {
    // The engine numbers players from 1, so player 0 asks as 1. A refused text leaves the copy
    // kept.
    return copy->GetMoveHints(player + 1, entered);
  } catch (const classlib::Error& error) {
    platform::Debug::LogWarning("move hints: " + classlib::ErrorText(error));
    return {};
  }
}

void Forget() { TheKept() = Kept{}; }

}  // namespace game::scratch
