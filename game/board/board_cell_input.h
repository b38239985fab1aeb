#pragma once
// The tap input of one board cell: on every object of the controller's 7 by 7
// marker grid. A tap that may count writes the cell into the controller's
// pending tapped cell (the per-frame update consumes it); taps that would
// overtake the network, break the scripted sequence or a placement rule, or
// arrive over the interface are dropped. Online, a tap made before the board
// has opened for taps (the match's first placement, shown before the other
// device is ready) is held and taken once the board opens. It never applies
// a move itself.
//
// Main thread only.
#include <string>

#include "platform/core/object.h"
#include "game/controller/marker_grid.h"

namespace game {

class GameManager;

class BoardCellInput : public CellTapInput {
 public:
  BoardCellInput();
  BoardCellInput(const BoardCellInput&) = default;

  platform::Ref<GameManager> gameManager;
  std::string noticePrefix;
  std::string edgePairNotice;
  std::string perimeterNotice;

  void Start() override;
  void HandleTap() { HandleTap(false); }
  // A press on the cell's box where a worker shows is that worker's.
  void OnMouseDown() override;
  // Online: the tap held on this cell is taken once the board opens.
  void Update() override;

  // The cell of this component's world position (half to even).
  int CellX() const;
  int CellY() const;
  static int RoundHalfToEven(float value);

 private:
  // `held`: the tap was held until the board opened; the pointer was on the
  // board when it was made, and is not looked at again.
  void HandleTap(bool held);
  // The pointer is over no part of the interface that keeps taps from the
  // board (its shield, a control that takes the tap).
  static bool PointerReachesBoard();
  bool TurnGate(GameManager& gm) const;
  bool OutOfTurnFilter(GameManager& gm) const;
  void Notice(GameManager& gm, int placer, const std::string& end) const;
};

}  // namespace game
