#pragma once
// Turn and selection state.
#include "game/model/board_types.h"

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
  // The after-step handler's exits settle the step (the per-frame update
  // clears this when it plays the next text). The step it defers while a
  // queued card step runs, and the worker a special build series selects
  // again, are card state (`cardRules`).
  bool stepSettled = false;
  // The turn change: advances run, the next player of an advance held at
  // the turn gate, whether the wait there was announced, the last turn
  // outcome probe and whether the computer's step was taken. (The steps
  // resolved this turn and the first step's start cell are card rule state:
  // `cardRules.cardStepCounter`, `cardRules.bannedCellX/Y`.)
  int turnCounter = 0;
  int deferredNextPlayer = kNone;
  bool turnWaitAnnounced = false;
  bool outcomePending = false;
  bool stepTaken = false;
  // Timestamped debug lines at the turn change's fixed points.
  bool timingLog = false;
  // The player who moves first (-1 until the turn loop chooses), and the
  // match just begun by the introduction (cleared by the turn advance).
  int startingPlayer = kNone;
  bool freshMatch = false;
  // Set by the turn outcome at its end; the tutorial's fast-forward clears
  // it before a move and waits for it.
  bool actionResolved = false;
  // The opening direction choice: a pending cell that came back through the
  // relay (to be applied here), and the arrows spawned for the chooser.
  // Both cleared at the match start and while no placement can begin it.
  bool pendingCellFromNetwork = false;
  bool directionArrowsShown = false;

  void ResetForMatch() {
    pendingCellFromNetwork = false;
    directionArrowsShown = false;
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
    turnCounter = 0;
    deferredNextPlayer = kNone;
    turnWaitAnnounced = false;
    outcomePending = false;
    stepTaken = false;
  }
};

}  // namespace game
