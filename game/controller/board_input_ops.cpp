// What the board's taps on pieces and cells change in the match's state.
#include "game/controller/board_input_ops.h"

#include <utility>

#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "platform/core/engine.h"

namespace game::board_input {

namespace {

bool IsCard(std::string_view name, int index) { return !name.empty() && name == CatalogCardName(index); }

// The card that marks an opposing worker beside the selected one, and the
// card that pulls an opposing worker into the cell left.
constexpr int kMarkCard = 57;
constexpr int kPullCard = 64;

void SetPendingCell(GameManager& gm, int x, int y) {
  gm.turn.tappedCellX = x;
  gm.turn.tappedCellY = y;
}

}  // namespace

void PieceCellTapped(GameManager& gm, int x, int y) { SetPendingCell(gm, x, y); }

void PieceTapNamesNoCell(GameManager& gm) { SetPendingCell(gm, kNoCell, kNoCell); }

void OtherOwnWorkerChosen(GameManager& gm, int player, int worker) {
  gm.cardRules.cellEffectPlayer = player;
  gm.cardRules.cellEffectWorker = worker;
}

void OtherOwnWorkerChoiceDone(GameManager& gm) {
  SetPendingCell(gm, kNoCell, kNoCell);
  gm.turn.stepSwitch = false;
}

void SelectionSent(GameManager& gm, int worker) {
  gm.boardInput.selectionInFlight = worker;
  gm.boardInput.selectionSentAt = platform::Time::realtimeSinceStartup();
}

void WorkerSelected(GameManager& gm, int worker) { gm.turn.selectedWorker = worker; }

void NewSelectionDropsMarks(GameManager& gm, std::string_view card) {
  if (IsCard(card, kMarkCard)) OpposingWorkerUnmarked(gm);
  if (IsCard(card, kPullCard)) {
    gm.resolution.pullPlayer = kNone;
    gm.resolution.pullWorker = kNone;
  }
}

void OpposingWorkerMarked(GameManager& gm, int player, int worker) {
  gm.cardRules.pickedPlayer = player;
  gm.cardRules.pickedWorker = worker;
}

void OpposingWorkerUnmarked(GameManager& gm) { OpposingWorkerMarked(gm, kNone, kNone); }

void PlacementRefused(GameManager& gm, std::string notice) {
  gm.timers.messagePending = true;
  gm.timers.messageText = std::move(notice);
}

void CellTapBegins(GameManager& gm) {
  if (gm.seats.isOnline) gm.boardInput.selectionInFlight = kNone;
  gm.boardInput.tapInProgress = true;
}

void CellTapEnds(GameManager& gm) { gm.boardInput.tapInProgress = false; }

void CellTapped(GameManager& gm, int x, int y, bool holdPresentation) {
  if (holdPresentation) gm.busy[BusyFlag::presentationBusy] = true;
  SetPendingCell(gm, x, y);
  if (gm.cardRules.matchBegun) gm.turn.cellTapped = true;
}

}  // namespace game::board_input
