#pragma once
// Stand-in for the board piece `Worker` until the board pieces are built:
// only the fields the controller reads and writes, with no behaviour. The
// real component replaces this header; the name and fields stay.
#include <string>

#include "platform/core/object.h"

namespace game {

class Worker : public platform::MonoBehaviour {
 public:
  int cellX = 0;  // board cell, -2..2
  int cellY = 0;
  int cellLevel = 0;
  int slotIndex = 0;  // index within its player
  bool isSelected = false;
  bool isActing = false;
  bool isTapTarget = false;
  std::string stateTag;
  bool actionFlag = false;
  bool groupStepTaken = false;  // the piece's part of a group step is taken

  // Selection: counted only (the real piece marks its targets).
  int selectCalls = 0;
  void SelectWorker(bool clearOthers) {
    (void)clearOthers;
    isSelected = true;
    ++selectCalls;
  }
  // Materials by state and the tap handler: counted only.
  int materialCalls = 0;
  void ApplyStateMaterials() { ++materialCalls; }
  // No legal move this turn (set by the turn start's scan).
  bool stuck = false;
  int tapCalls = 0;
  void OnTapped() { ++tapCalls; }
};

}  // namespace game
