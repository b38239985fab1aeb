#pragma once
// Seats, hand-over and mode switches.
#include <array>
#include <string>

#include "game/model/board_types.h"

namespace game {

// The part of this group that the turn backup copies. The backup's own copy of
// `localPlayer` starts at -1 and the match reset leaves it alone.
struct SeatsSaved {
  int localPlayer = 0;

  friend bool operator==(const SeatsSaved&, const SeatsSaved&) = default;
};

struct SeatState : SeatsSaved {
  int localPlayerCopy = 0;
  int handOverTarget = kNone;
  std::string savedPlayerName;
  int handOverValue = 0;
  int savedLocalPlayer = kNone;
  int evaluationPlayer = 0;
  int savedCurrentPlayer = kNone;
  int panelPlayer = kNone;
  bool isOnline = true;  // match reset: from the stored play mode
  std::array<std::string, 2> effectTexts;
  bool reportEligible = true;
  bool syncLogToNetwork = false;
  bool randomSeat = false;
  bool stepFlag = false;
  bool waitDone = false;
  bool isGameOver = false;
  int totalWorkers = 0;
  // The local player restored when a hand-over ends.
  int turnLocalPlayer = kNone;

  // Everything with a match reset value except `isOnline`, which needs the
  // stored play mode.
  void ResetForMatch() {
    localPlayer = 0;
    localPlayerCopy = 0;
    handOverTarget = kNone;
    savedPlayerName.clear();
    handOverValue = 0;
    savedLocalPlayer = kNone;
    evaluationPlayer = 0;
    savedCurrentPlayer = kNone;
    panelPlayer = kNone;
    syncLogToNetwork = false;
    randomSeat = false;
    stepFlag = false;
    waitDone = false;
    isGameOver = false;
    totalWorkers = 0;
  }
};

}  // namespace game
