#pragma once
// What the controller has the board do that it holds no piece of: the
// board's flat marks (the rules engine's cell marks, the follower marks, a
// card's target marks) and the HUD's count bubbles as a whole (a new worker
// piece is the model's: worker_pieces::Add, model/worker.h). The scene
// builder fills the table in (scenes::ConnectBoardPorts) before it builds a
// match; an entry left empty does nothing (and a question it asks answers no).
#include <utility>
#include <vector>

namespace game {

class GameManager;

namespace board_ports {

struct Ports {
  // Per frame: the cell marks follow the rules engine's marks and the heights.
  void (*refreshMarks)(GameManager&) = nullptr;
  // The follower marks on the workers a person may pick, and their removal.
  void (*showFollowerMarks)(GameManager&) = nullptr;
  void (*hideFollowerMarks)() = nullptr;
  // The target marks of a card's step on the given cells (x, y in -2..2).
  void (*showTargetMarks)(GameManager&, const std::vector<std::pair<int, int>>&) = nullptr;
  // Whether a count bubble shows, and the fade of every bubble's own group.
  bool (*anyBubbleShown)() = nullptr;
  void (*setAllBubblesAlpha)(bool visible) = nullptr;
};

inline Ports ports;

// Calls `port` (a field of `ports`) with the arguments; nothing when it is
// empty.
template <class Port, class... Args>
void Call(Port port, Args&&... args) {
  if (port != nullptr) port(std::forward<Args>(args)...);
}

// Asks `port` (a question of `ports`); false when it is empty.
template <class Port, class... Args>
bool Ask(Port port, Args&&... args) {
  return port != nullptr && port(std::forward<Args>(args)...);
}

}  // namespace board_ports
}  // namespace game
