// What the board's taps on pieces and cells change in the match's state.
#include "game/controller/board_input_ops.h"

#include <utility>

#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "platform/core/engine.h"
#include "game/controller/controller_fields.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game::board_input {

namespace {

// Turns taps on the board into match state: each operation writes a few fields and returns, and
// nothing here moves a piece or checks a rule. Taps on pieces and on cells share one pending cell
// in the turn state, written through one helper, with kNoCell in both coordinates meaning none.
// Chosen, marked and pulled workers are kept as player and worker pairs, cleared to kNone
// together. CellTapBegins and CellTapEnds bracket the handling of a cell tap.
bool IsCard(std::string_view name, int index) { return !name.empty() && name == CatalogCardName(index); }

// The card that marks an opposing worker beside the selected one, and the
// card that pulls an opposing worker into the cell left.
constexpr int kMarkCard = 57;
constexpr int kPullCard = 64;

void SetPendingCell(GameManager& gm, int x, int y) {
  ControllerFields::Turn(gm).tappedCellX = x;
  ControllerFields::Turn(gm).tappedCellY = y;
}

}  // namespace

void PieceCellTapped(GameManager& gm, int x, int y) { SetPendingCell(gm, x, y); }

void PieceTapNamesNoCell(GameManager& gm) { SetPendingCell(gm, kNoCell, kNoCell); }

void OtherOwnWorkerChosen(GameManager& gm, int player, int worker) {
  ControllerFields::CardRules(gm).cellEffectPlayer = player;
  ControllerFields::CardRules(gm).cellEffectWorker = worker;
}

void OtherOwnWorkerChoiceDone(GameManager& gm) {
  SetPendingCell(gm, kNoCell, kNoCell);
  ControllerFields::Turn(gm).stepSwitch = false;
}

void SelectionSent(GameManager& gm, int worker) {
  gm.boardInput.selectionInFlight = worker;
  gm.boardInput.selectionSentAt = platform::Time::realtimeSinceStartup();
}

void WorkerSelected(GameManager& gm, int worker) { ControllerFields::Turn(gm).selectedWorker = worker; }

void NewSelectionDropsMarks(GameManager& gm, std::string_view card) {
  // The two tests are independent, and a card that is neither leaves both pairs alone. The mark
  // lives in the card rules, the pull in gm.resolution.
  if (IsCard(card, kMarkCard)) OpposingWorkerUnmarked(gm);
  if (IsCard(card, kPullCard)) {
    gm.resolution.pullPlayer = kNone;
    gm.resolution.pullWorker = kNone;
  }
}

void OpposingWorkerMarked(GameManager& gm, int player, int worker) {
  ControllerFields::CardRules(gm).pickedPlayer = player;
  ControllerFields::CardRules(gm).pickedWorker = worker;
}

void OpposingWorkerUnmarked(GameManager& gm) { OpposingWorkerMarked(gm, kNone, kNone); }

void PlacementRefused(GameManager& gm, std::string notice) {
  ControllerFields::Timers(gm).messagePending = true;
  ControllerFields::Timers(gm).messageText = std::move(notice);
}

void CellTapBegins(GameManager& gm) {
  // Offline, selectionInFlight keeps whatever value it had.
  if (gm.Seats().isOnline) gm.boardInput.selectionInFlight = kNone;
  gm.boardInput.tapInProgress = true;
}

void CellTapEnds(GameManager& gm) { gm.boardInput.tapInProgress = false; }

void CellTapped(GameManager& gm, int x, int y, bool holdPresentation) {
  if (holdPresentation) ControllerFields::Busy(gm)[BusyFlag::presentationBusy] = true;
  SetPendingCell(gm, x, y);
  // Before the match begins only the coordinates change: a tap on (1, -2) stores 1 and -2 and
  // leaves cellTapped as it was.
  if (gm.CardRules().matchBegun) ControllerFields::Turn(gm).cellTapped = true;
}

void CellTapHeld(GameManager& gm, int x, int y) {
  gm.boardInput.heldTapX = x;
  gm.boardInput.heldTapY = y;
}

// Both coordinates are overwritten, so a caller that still needs the held cell must read it first.
void HeldCellTapTaken(GameManager& gm) { gm.boardInput.heldTapX = gm.boardInput.heldTapY = kNoCell; }

}  // namespace game::board_input
