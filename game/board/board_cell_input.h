#pragma once
// The tap input of one board cell: on every object of the controller's 7 by 7
// marker grid. A tap that may count writes the cell into the controller's
// pending tapped cell (the per-frame update consumes it); taps that would
// overtake the network, break the scripted sequence or a placement rule, or
// arrive over the interface are dropped. It never applies a move itself.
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
  void HandleTap();
  // A press on the cell's box where a worker shows is that worker's.
  void OnMouseDown() override;

  // The cell of this component's world position (half to even).
  int CellX() const;
  int CellY() const;
  static int RoundHalfToEven(float value);

 private:
  bool TurnGate(GameManager& gm) const;
  bool OutOfTurnFilter(GameManager& gm) const;
  void Notice(GameManager& gm, int placer, const std::string& end) const;
};

}  // namespace game
