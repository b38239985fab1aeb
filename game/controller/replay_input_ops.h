#pragma once
// What the record replayer (scenes/game_record_replayer.h) asks of the match
// controller as it plays a saved match line by line, in the terms of the
// person whose taps, picks and switches it repeats: a cell tapped, a worker
// picked, a move committed without a cell, the seat switched between a
// person and the computer. Each operation changes only the controller's turn
// input, its seats and its step flags; the step itself is played by the
// controller's own update and routines in the frames that follow.
//
// Main thread only, like the controller.

namespace game {

class GameManager;

namespace replay_input {

// A replay starts: the settings' idle count begins anew.
void BeginReplay(GameManager& gm);
// The record has no more lines: no step waits for a tap any longer.
void FinishReplay(GameManager& gm);

// The cell (x, y) in board coordinates is tapped for the turn in progress.
void TapCell(GameManager& gm, int x, int y);
// The same tap starting the next step of a move: the step counts as not done
// until the controller has played it.
void TapCellForNextStep(GameManager& gm, int x, int y);
// The cell of a record line that names one cell: during the placement the
// tap counts as a placement tap; later the step switch is left as it is.
void TapRecordedCell(GameManager& gm, int x, int y);
// A direction (dx, dy) picked from the selected worker of the player to move:
// the cell beside that worker is tapped; without such a worker only the step
// switch clears.
void TapBesideSelectedWorker(GameManager& gm, int dx, int dy);
// A scripted step is started by the piece tapped just before: its done flag
// clears and no step waits for a tap.
void StartScriptedStep(GameManager& gm);
// The tapped cell is let go, so that what follows reads no cell.
void ReleaseTappedCell(GameManager& gm);
// The selected move is committed with no cell tapped.
void CommitWithoutCell(GameManager& gm);

// The worker in slot `worker` of the player to move is picked.
void PickWorker(GameManager& gm, int worker);
// The worker in slot `worker` of `player` is picked and shown as selected;
// the caller has checked that the slot holds a worker.
void PickPiece(GameManager& gm, int player, int worker);
// The worker standing on (x, y) is picked; when the player to move has a
// worker in that slot it is shown as selected, and the answer is true.
bool PickWorkerAt(GameManager& gm, int x, int y);
// The card's build comes first, with the worker in slot `worker`.
void BuildFirstWith(GameManager& gm, int worker);

// The replay panel's online switch: the log goes to the network, the board
// opens for online taps, the player to move becomes the local seat and the
// other seat's network value takes the local one's. True when the match now
// behaves as online.
bool ToggleOnlineBehaviour(GameManager& gm);
// The replay panel's player switch: the seat's player becomes the computer
// or a person; outside the placement and the card turns the kind it started
// the turn with switches too. True when the seat is now the computer's.
bool TogglePlayerKind(GameManager& gm, int seat);
// The computer takes the turn in progress: the player saved to come back to
// is forgotten.
void ForgetSavedTurnPlayer(GameManager& gm);

}  // namespace replay_input

}  // namespace game
