// The record lines of the match log: every move text of the match, written
// once it is in the history, so that a finished match's log can be replayed
// (scenes/game_record_replayer.*).
#include <string>

#include "app/protected_prefs.h"
#include "classlib/error_text.h"
#include "classlib/errors.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/match_steps.h"
#include "game/names/board_object_names.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/names/record_line_texts.h"
#include "platform/core/debug.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "match/game_match.h"
#include "game/model/board_state.h"

namespace game {

namespace {

// The rules engine's progress log, off while the probe replays.
class QuietProbe {
 public:
  QuietProbe() : was_(rules::GameState::Verbose()) { rules::GameState::SetVerbose(false); }
  ~QuietProbe() { rules::GameState::SetVerbose(was_); }
  QuietProbe(const QuietProbe&) = delete;
  QuietProbe& operator=(const QuietProbe&) = delete;

 private:
  bool was_;
};

// A match with the players' powers and the first `count` texts of the
// history: it tells who played each later text. None when it cannot be set
// up (the lines are then written without turn keys after the first).
std::unique_ptr<match::GameMatch> MakeProbe(const GameManager& gm, std::size_t count) {
  if (gm.Board().players.size() < 2) return nullptr;
  const std::string key(config::kTimePerMoveKey);
  const double timePerMove = app::ProtectedPrefs::HasKey(key) ? app::ProtectedPrefs::GetFloat(key) : -1.0;
  auto probe = std::make_unique<match::GameMatch>();
  // As many players as the match: a third player's texts are illegal in a
  // match of two.
  probe->SetPlayerCount(gm.Links().match->PlayerCount());
  probe->NewGame(&match::AgentKind::Kind0(), nullptr, config::kScratchMaxDepth, 0,
                 GameManager::MapCardName(gm.Board().players[0].cardName),
                 GameManager::MapCardName(gm.Board().players[1].cardName), timePerMove, config::kScratchAgentTime);
  std::vector<std::string> head;
  head.reserve(count);
  for (std::size_t i = 0; i < count; ++i) head.push_back(gm.Links().match->HistoryAt(i));
  probe->ReplayMoves(head);
  return probe;
}

}  // namespace

void GameManager::MatchSteps::WriteRecordLines(GameManager& gm) {
  if (gm.links.match == nullptr || !logWriter().IsOpen()) return;
  const std::size_t size = gm.links.match->HistorySize();
  if (size == gm.links.recordedMoves) return;
  const QuietProbe quiet;
  if (size < gm.links.recordedMoves) {
    // Taken back: the undo marker, then the moves from where the history stands.
    logWriter().Write(std::string(config::kUndoStartText) + std::string(config::kLogLineEnd));
    gm.links.recordedMoves = size;
    gm.links.recordProbe.reset();
    return;
  }
  try {
    if (gm.links.recordProbe == nullptr) {
      // Set up one text short of the written ones, to know who played the last.
      const std::size_t head = gm.links.recordedMoves == 0 ? 0 : gm.links.recordedMoves - 1;
      gm.links.recordProbe = MakeProbe(gm, head);
      gm.links.recordMover = -1;
      if (gm.links.recordProbe != nullptr && gm.links.recordedMoves > 0) {
        gm.links.recordMover = gm.links.recordProbe->GetSnapshot().CurrentPlayer;
        gm.links.recordProbe->PlayMove(gm.links.match->HistoryAt(head));
      }
    }
  } catch (const classlib::Error& error) {
    platform::Debug::LogWarning("match log: the record lines have no turn keys: " + classlib::ErrorText(error));
    gm.links.recordProbe.reset();
  }
  for (std::size_t i = gm.links.recordedMoves; i < size; ++i) {
    const std::string& text = gm.links.match->HistoryAt(i);
    bool turnStart = i == 0;
    if (gm.links.recordProbe != nullptr) {
      try {
        const int mover = gm.links.recordProbe->GetSnapshot().CurrentPlayer;
        turnStart = i == 0 || mover != gm.links.recordMover;
        gm.links.recordMover = mover;
        gm.links.recordProbe->PlayMove(text);
      } catch (const classlib::Error& error) {
        platform::Debug::LogWarning("match log: the record lines have no turn keys: " + classlib::ErrorText(error));
        gm.links.recordProbe.reset();
      }
    }
    logWriter().Write(config::RecordMoveLine(text, turnStart) + std::string(config::kLogLineEnd));
  }
  gm.links.recordedMoves = size;
}

void GameManager::OnDestroy() {
  // The program may end (or leave the scene) right after the last move of a
  // match, before another frame has written it.
  try {
    MatchSteps::WriteRecordLines(*this);
  } catch (const std::exception& error) {
    platform::Debug::LogWarning(std::string("match log: the last record lines were not written: ") + error.what());
  }
}

}  // namespace game
