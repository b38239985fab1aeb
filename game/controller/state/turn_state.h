#pragma once
// Turn and selection state.
#include "game/controller/state/board_types.h"

namespace game {

struct TurnState {
  int currentPlayer = kNone;
  int placingPlayer = kNone;
  bool placementActive = false;
  int firstPlacingPlayer = kNone;
  int previousWorker = kNone;
  int selectedWorker = kNone;
  int actionWorker = kNone;
  int effectWorker = kNone;
  int cardActionWorker = kNone;
  int placedWorkers = 0;
  int tappedCellX = kNoCell;
  int tappedCellY = kNoCell;
  bool inputLock = false;
  bool awaitingNetwork = false;
  bool cellTapped = false;
  bool seatStepDone = false;
  bool stepSwitch = false;
  Vector2 targetPosition{0.0f, 0.0f};
  Vector3 moveFrom;
  Vector3 moveTo;
  float moveTime = 0.0f;
  // The after-step handler: its exits settle the step (the per-frame update
  // clears this when it plays the next text), and the step it deferred while
  // a queued card step runs (-10 each: none).
  bool stepSettled = false;
  int deferredStepX = kNoCell;
  int deferredStepY = kNoCell;
  int deferredStepDx = kNoCell;
  int deferredStepDy = kNoCell;
  // Target cell of a step recorded by the card-power effects (-10: none).
  int pendingTargetX = kNoCell;
  int pendingTargetY = kNoCell;
  // Worker that a special build series selects again (-1: none).
  int resumeWorker = kNone;

  void ResetForMatch() {
    currentPlayer = kNone;
    firstPlacingPlayer = kNone;
    previousWorker = selectedWorker;  // the worker selected when the last match ended
    selectedWorker = kNone;
    placedWorkers = 0;
    tappedCellX = kNoCell;
    tappedCellY = kNoCell;
    cellTapped = false;
    seatStepDone = false;
    stepSwitch = false;
    stepSettled = false;
    deferredStepX = deferredStepY = deferredStepDx = deferredStepDy = kNoCell;
    pendingTargetX = pendingTargetY = kNoCell;
    resumeWorker = kNone;
  }
};

}  // namespace game
