/*
 * Plays texts on the controller's match without the board's own input path and keeps the log in
 * step. A tapped cell is turned into candidate texts, and the first legal one goes through the
 * same play-and-log routine that tests call directly. The counters, the hook and the last mover
 * are process-wide, so they carry over from test to test until reset.
 */
#include "game/testing/records_stand_ins.h"

#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/records/game_record_format.h"
#include "match/game_match.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace testing {

std::map<std::string, int>& RecordsCalls::counts() {
  static std::map<std::string, int> calls;
  return calls;
}

std::function<void()>& RecordsCalls::afterPlay() {
  static std::function<void()> hook;
  return hook;
}

namespace {
// The mover of the last logged text: a text by another player starts a turn.
int& LastMover() {
  static int mover = -1;
  return mover;
}
}  // namespace

// Dropping the hook matters as much as the counts: it may capture objects of a finished test.
void RecordsCalls::Reset() {
  counts().clear();
  afterPlay() = nullptr;
  LastMover() = -1;
}

bool PlayAndLog(GameManager& gm, const std::string& text) {
  if (gm.Links().match == nullptr || !gm.Links().match->IsLegal(text)) return false;
  // Read before the play, which can pass the turn to the other player.
  const int mover = gm.Links().match->GetSnapshot().CurrentPlayer;
  gm.Links().match->PlayMove(text);
  // Something was played in this turn: an undo takes it back.
  ControllerFields::Links(gm).turnUntouched = false;
  // After a reset the last mover is -1, so the first text logged starts a turn.
  gm.AddLogLine(record::MoveLine(text, mover != LastMover()));
  gm.AddLogLine(record::StatusLine(gm.Links().match->GetSnapshot().StatusText));
  LastMover() = mover;
  // Runs last, so the hook sees the match and log already updated.
  if (RecordsCalls::afterPlay()) RecordsCalls::afterPlay()();
  return true;
}


void CellTapStandIn::Update() {
  const platform::Ref<GameManager> gm = gameObject()->GetComponent<GameManager>();
  if (gm == nullptr || gm->Turn().tappedCellX == kNoCell || gm->Links().match == nullptr) return;
  // Board cells run from -2 to 2 and notation counts from 0, so cell (0, -2) is passed as (2, 0).
  const std::string cell = GameManager::CellToNotation(static_cast<float>(gm->Turn().tappedCellX + 2),
                                                       static_cast<float>(gm->Turn().tappedCellY + 2));
  // Cleared before any text is tried, so a refused tap counts once and is not retried next frame.
  ControllerFields::Turn(*gm).tappedCellX = kNoCell;
  ControllerFields::Turn(*gm).tappedCellY = kNoCell;
  // The texts the tap can complete, most specific first.
  std::vector<std::string> candidates = {cell};
  const int p = gm->Turn().currentPlayer, w = gm->Turn().selectedWorker;
  if (p >= 0 && p < static_cast<int>(gm->Board().players.size()) && w >= 0 &&
      gm->Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w))) {
    const Worker& worker = *gm->Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)];
    candidates.push_back(GameManager::CellToNotation(static_cast<float>(worker.cellX + 2),
                                                     static_cast<float>(worker.cellY + 2)) +
                         std::string(record::kMoveSeparator) + cell);
  }
  candidates.push_back(std::string(record::kPrefixQ1) + cell);
  candidates.push_back(std::string(record::kPrefixQ2) + cell);
  // An illegal text changes nothing, so the next can be tried.
  for (const std::string& text : candidates) {
    if (PlayAndLog(*gm, text)) {
      ++tapsApplied;
      gm->turnStepDone = true;
      gm->cellSelectionDone = true;
      return;
    }
  }
  ++tapsRefused;
}

}  // namespace testing

using testing::RecordsCalls;

}  // namespace game
