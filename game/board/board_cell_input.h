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

namespace game {

class GameManager;

class BoardCellInput : public platform::MonoBehaviour {
 public:
  BoardCellInput();
  BoardCellInput(const BoardCellInput&) = default;

  platform::Ref<GameManager> gameManager;
  float cellSize = 1.0f;
  std::string noticePrefix;
  std::string edgePairNotice;
  std::string perimeterNotice;
  // Set by the controller when it makes the cell object (not read here).
  platform::Ref<platform::Object> target;
  bool particlesPlaying = false;

  void Start() override;
  void HandleTap();
  void OnMouseDown() override { HandleTap(); }
  void DestroySelf() { platform::Object::Destroy(gameObject()); }
  // The controller stops a cell's effects.
  void StopParticles() { particlesPlaying = false; }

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
