#pragma once
// What the board's input asks of the match controller: a tap on a piece
// (`Worker::OnTapped`) or on a cell (`BoardCellInput`) and what it names. The
// board decides whether a tap is taken; these operations change the match's
// state for it, so the board only reads the controller.
#include <string>
#include <string_view>

namespace game {

class GameManager;

namespace board_input {

// --- Taps on a piece ---

// A tap on the piece standing on (x, y) names that cell as the pending cell
// (the per-frame tapped-cell stage takes it up): early taps before the match
// begins, the selected piece as its own target, a piece as the selected
// worker's target.
void PieceCellTapped(GameManager& gm, int x, int y);

// A tap on a piece that names no cell: the pending cell is cleared.
void PieceTapNamesNoCell(GameManager& gm);

// Offline, the card whose player goes on with another own worker: that
// worker (player, worker) was chosen and carries the cell effect.
void OtherOwnWorkerChosen(GameManager& gm, int player, int worker);

// After that choice (on any device): no pending cell, and no target taken
// for a step of the worker chosen before.
void OtherOwnWorkerChoiceDone(GameManager& gm);

// Online: this device has sent the selection of `worker` to every device.
// Cell taps wait for it to come back (see `BoardInputState`).
void SelectionSent(GameManager& gm, int worker);

// The current player's `worker` is now the selected worker (offline the
// tapped piece; a target that needs no selected worker picks the first).
void WorkerSelected(GameManager& gm, int worker);

// A worker selected anew keeps no mark of the turn's earlier selection: the
// marked opposing worker of the mark card and the worker the pull card would
// pull are dropped, for the current player's card `card`.
void NewSelectionDropsMarks(GameManager& gm, std::string_view card);

// Offline, the mark card: the opposing worker (player, worker) is marked.
void OpposingWorkerMarked(GameManager& gm, int player, int worker);

// Offline, the mark card: the marked opposing worker is unmarked.
void OpposingWorkerUnmarked(GameManager& gm);

// --- Taps on a cell ---

// A placement tap was refused by a card's placement rule: `notice` is shown
// as the pending message.
void PlacementRefused(GameManager& gm, std::string notice);

// A cell tap is being handled: further cell taps wait until it ends. Online,
// the wait for this device's last selection to come back is over.
void CellTapBegins(GameManager& gm);

// The cell tap was handled, taken or refused.
void CellTapEnds(GameManager& gm);

// The cell (x, y) was tapped and taken: it is the pending cell, marked as a
// cell tap once the match has begun. With `holdPresentation` (online, the
// placing player's own placement tap) the presentation is marked busy
// first.
void CellTapped(GameManager& gm, int x, int y, bool holdPresentation);

// Online, before the board has opened for taps: the cell (x, y) was tapped
// and is held, in place of any cell held before, until the board opens.
void CellTapHeld(GameManager& gm, int x, int y);

// The held cell is taken up as a tap now (or dropped): nothing is held.
void HeldCellTapTaken(GameManager& gm);

}  // namespace board_input
}  // namespace game
