#pragma once
// Fields of the move steps (placement, move application, the card-power
// steps and the direction choice) that no older group holds.
#include <array>
#include <string>

#include "game/model/board_types.h"

namespace game {

struct MoveStepState {
  // Per player: a holder of the inner-placement card placed a worker on an
  // inner cell (off the board's edge).
  PerPlayer<bool> innerPlacement{};
  // The forced move of the throwing card: made this turn, landed (for the
  // record replayer), and per player the index of the thrown worker.
  bool forcedMoveUsed = false;
  bool forcedMoveDone = false;
  PerPlayer<int> forcedWorkerIndex = {kNone, kNone, kNone, kNone};
  // Building strikes on cells of the marker lists A, per list owner; cleared
  // when a struck cell was a marked cell.
  PerPlayer<int> strikeCounts{};
  bool markedCellFlag = false;
  // The direction name each player's marker shows (set for the other player
  // by the direction choice), and the direction cards' flags.
  PerPair<std::string> playerDirections{};
  bool directionChosen = false;
  bool indicatorShown = false;
  // The turn's marks of the move steps.
  bool chosenMoveDone = false;
  PerPlayer<bool> powerMoveMade{};
  PerPlayer<bool> strikeMade{};
  PerPair<bool> swapMade{};
  int dropCount = 0;
  // The two picks of the pair action (player, worker).
  CellPair secondPick{kNone, kNone};
  CellPair firstPick{kNone, kNone};
  // Cleared while a worker action runs (the move list waits on it); set
  // while a move list runs, whose end (not each action's) ends the turn.
  bool actionSettled = true;
  bool moveListRunning = false;
  // Achievements of the move steps already reported in this match.
  PerPlayer<bool> awardedClimbToTop{};
  PerPlayer<bool> awardedDoubleDrop{};
  PerPlayer<bool> awardedStrikeNextToTower{};

  void ResetForMatch() { *this = MoveStepState{}; }
};

}  // namespace game
