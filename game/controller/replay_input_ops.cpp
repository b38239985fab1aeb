// The record replayer's input to the controller (replay_input_ops.h).
#include "game/controller/replay_input_ops.h"

#include <cstddef>

#include "game/controller/game_manager.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game::replay_input {

namespace {

// Checks nothing and dereferences the slot, so the caller must know that the player exists and the
// slot holds a worker. The reference is writable although it is reached through gm.Board();
// PickPiece and PickWorkerAt use it to set isSelected.
Worker& WorkerOf(GameManager& gm, int player, int worker) {
  return *gm.Board().players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)];
}

}  // namespace

void BeginReplay(GameManager& gm) { ControllerFields::Timers(gm).settingsCount = 0.0f; }

void FinishReplay(GameManager& gm) { ControllerFields::Turn(gm).stepSwitch = false; }

void TapCell(GameManager& gm, int x, int y) {
  ControllerFields::Turn(gm).tappedCellX = x;
  ControllerFields::Turn(gm).tappedCellY = y;
  ControllerFields::Turn(gm).stepSwitch = false;
}

void TapCellForNextStep(GameManager& gm, int x, int y) {
  // TapCell does not touch this flag, so a plain tap leaves the step's done state as it was.
  gm.turnStepDone = false;
  TapCell(gm, x, y);
}

void TapRecordedCell(GameManager& gm, int x, int y) {
  ControllerFields::Turn(gm).tappedCellX = x;
  ControllerFields::Turn(gm).tappedCellY = y;
  // No current player means placement. There the switch is raised, whereas TapCell clears it.
  if (gm.Turn().currentPlayer == kNone) {
    ControllerFields::Turn(gm).stepSwitch = true;
    ControllerFields::Turn(gm).cellTapped = true;
  }
}

void TapBesideSelectedWorker(GameManager& gm, int dx, int dy) {
  const int p = gm.Turn().currentPlayer;
  const int w = gm.Turn().selectedWorker;
  // The player range is tested before players is indexed, and the slot before WorkerOf
  // dereferences it. A worker on (2, 3) with the direction (-1, 0) gives the tapped cell (1, 3).
  if (p >= 0 && p < static_cast<int>(gm.Board().players.size()) && w >= 0 &&
      gm.Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w))) {
    const Worker& worker = WorkerOf(gm, p, w);
    ControllerFields::Turn(gm).tappedCellX = worker.cellX + dx;
    ControllerFields::Turn(gm).tappedCellY = worker.cellY + dy;
  }
  ControllerFields::Turn(gm).stepSwitch = false;
}

void StartScriptedStep(GameManager& gm) {
  ControllerFields::Turn(gm).stepSwitch = false;
  gm.scriptedStepDone = false;
}

void ReleaseTappedCell(GameManager& gm) {
  ControllerFields::Turn(gm).tappedCellX = kNoCell;
  ControllerFields::Turn(gm).tappedCellY = kNoCell;
}

void CommitWithoutCell(GameManager& gm) {
  // Must come before the commit, or the commit would run with the cell of an earlier tap still
  // set.
  ReleaseTappedCell(gm);
  gm.CommitSelectedMove(false);
}

void PickWorker(GameManager& gm, int worker) { ControllerFields::Turn(gm).selectedWorker = worker; }

void PickPiece(GameManager& gm, int player, int worker) {
  ControllerFields::Turn(gm).selectedWorker = worker;
  WorkerOf(gm, player, worker).isSelected = true;
}

bool PickWorkerAt(GameManager& gm, int x, int y) {
  // The search covers the workers of all players and yields a slot index without an owner, so the
  // slot is then looked up for the player to move. selectedWorker keeps the result even when the
  // answer is false.
  ControllerFields::Turn(gm).selectedWorker = GameManager::GetWorkerIndexAt(gm.Board().players, x, y);
  const int p = gm.Turn().currentPlayer;
  const int w = gm.Turn().selectedWorker;
  if (p < 0 || p >= static_cast<int>(gm.Board().players.size()) || w < 0 ||
      !gm.Board().players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w))) {
    return false;
  }
  WorkerOf(gm, p, w).isSelected = true;
  return true;
}

void BuildFirstWith(GameManager& gm, int worker) {
  ControllerFields::Turn(gm).selectedWorker = worker;
  gm.ChooseBuildFirst(false);
}

bool ToggleOnlineBehaviour(GameManager& gm) {
  ControllerFields::Seats(gm).syncLogToNetwork = true;
  ControllerFields::Switches(gm).onlineTapsOpen = true;
  // Only this flag flips; the two above are set to true in both directions, so switching back
  // offline leaves them on.
  ControllerFields::Seats(gm).isOnline = !gm.Seats().isOnline;
  ControllerFields::Seats(gm).localPlayer = gm.Turn().currentPlayer;
  // With seat 0 local and a first count of 12, the second count becomes 12 too. Any other value of
  // localPlayer, kNone included, copies the other way.
  if (gm.Seats().localPlayer == 0) {
    ControllerFields::Switches(gm).playerTwoHistoryCount = gm.Switches().playerOneHistoryCount;
  } else {
    ControllerFields::Switches(gm).playerOneHistoryCount = gm.Switches().playerTwoHistoryCount;
  }
  return gm.Seats().isOnline;
}

// The seat is used as an index unchecked, so the caller must pass one that exists.
bool TogglePlayerKind(GameManager& gm, int seat) {
  const bool placement = gm.Turn().currentPlayer == kNone;
  PlayerState& player = ControllerFields::Board(gm).players[static_cast<std::size_t>(seat)];
  player.isComputer = !player.isComputer;
  // Flipped on its own and not copied from isComputer: if the two differed before the call, they
  // still differ after it.
  if (!placement && !gm.turnHandOverPending) player.computerAtStart = !player.computerAtStart;
  return player.isComputer;
}

void ForgetSavedTurnPlayer(GameManager& gm) { ControllerFields::Seats(gm).savedCurrentPlayer = kNone; }

}  // namespace game::replay_input
