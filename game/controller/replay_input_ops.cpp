// The record replayer's input to the controller (replay_input_ops.h).
#include "game/controller/replay_input_ops.h"

#include <cstddef>

#include "game/controller/game_manager.h"

namespace game::replay_input {

namespace {

Worker& WorkerOf(GameManager& gm, int player, int worker) {
  return *gm.board.players[static_cast<std::size_t>(player)].workers[static_cast<std::size_t>(worker)];
}

}  // namespace

void BeginReplay(GameManager& gm) { gm.timers.settingsCount = 0.0f; }

void FinishReplay(GameManager& gm) { gm.turn.stepSwitch = false; }

void TapCell(GameManager& gm, int x, int y) {
  gm.turn.tappedCellX = x;
  gm.turn.tappedCellY = y;
  gm.turn.stepSwitch = false;
}

void TapCellForNextStep(GameManager& gm, int x, int y) {
  gm.turnStepDone = false;
  TapCell(gm, x, y);
}

void TapRecordedCell(GameManager& gm, int x, int y) {
  gm.turn.tappedCellX = x;
  gm.turn.tappedCellY = y;
  if (gm.turn.currentPlayer == kNone) {
    gm.turn.stepSwitch = true;
    gm.turn.cellTapped = true;
  }
}

void TapBesideSelectedWorker(GameManager& gm, int dx, int dy) {
  const int p = gm.turn.currentPlayer;
  const int w = gm.turn.selectedWorker;
  if (p >= 0 && p < static_cast<int>(gm.board.players.size()) && w >= 0 &&
      gm.board.players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w))) {
    const Worker& worker = WorkerOf(gm, p, w);
    gm.turn.tappedCellX = worker.cellX + dx;
    gm.turn.tappedCellY = worker.cellY + dy;
  }
  gm.turn.stepSwitch = false;
}

void StartScriptedStep(GameManager& gm) {
  gm.turn.stepSwitch = false;
  gm.scriptedStepDone = false;
}

void ReleaseTappedCell(GameManager& gm) {
  gm.turn.tappedCellX = kNoCell;
  gm.turn.tappedCellY = kNoCell;
}

void CommitWithoutCell(GameManager& gm) {
  ReleaseTappedCell(gm);
  gm.CommitSelectedMove(false);
}

void PickWorker(GameManager& gm, int worker) { gm.turn.selectedWorker = worker; }

void PickPiece(GameManager& gm, int player, int worker) {
  gm.turn.selectedWorker = worker;
  WorkerOf(gm, player, worker).isSelected = true;
}

bool PickWorkerAt(GameManager& gm, int x, int y) {
  gm.turn.selectedWorker = GameManager::GetWorkerIndexAt(gm.board.players, x, y);
  const int p = gm.turn.currentPlayer;
  const int w = gm.turn.selectedWorker;
  if (p < 0 || p >= static_cast<int>(gm.board.players.size()) || w < 0 ||
      !gm.board.players[static_cast<std::size_t>(p)].HasWorkerInSlot(static_cast<std::size_t>(w))) {
    return false;
  }
  WorkerOf(gm, p, w).isSelected = true;
  return true;
}

void BuildFirstWith(GameManager& gm, int worker) {
  gm.turn.selectedWorker = worker;
  gm.ChooseBuildFirst(false);
}

bool ToggleOnlineBehaviour(GameManager& gm) {
  gm.seats.syncLogToNetwork = true;
  gm.switches.networkFlagA = true;
  gm.switches.networkFlagB = true;
  gm.seats.isOnline = !gm.seats.isOnline;
  gm.seats.localPlayer = gm.turn.currentPlayer;
  if (gm.seats.localPlayer == 0) {
    gm.switches.networkValueB = gm.switches.networkValueA;
  } else {
    gm.switches.networkValueA = gm.switches.networkValueB;
  }
  return gm.seats.isOnline;
}

bool TogglePlayerKind(GameManager& gm, int seat) {
  const bool placement = gm.turn.currentPlayer == kNone;
  PlayerState& player = gm.board.players[static_cast<std::size_t>(seat)];
  player.isComputer = !player.isComputer;
  if (!placement && !gm.turnHandOverPending) player.computerAtStart = !player.computerAtStart;
  return player.isComputer;
}

void ForgetSavedTurnPlayer(GameManager& gm) { gm.seats.savedCurrentPlayer = kNone; }

}  // namespace game::replay_input
