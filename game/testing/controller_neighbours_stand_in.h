#pragma once
// Stand-ins for the controller operations that the choosers, the card
// options, the hand-over, the turn preview and the resignation call but that
// other parts of the game provide and that are not built yet: the player
// actions (the placement slot, the two card player actions) and the board
// effects the controller starts.
//
// Each entry is named as the operation it stands in for; when that operation
// lands on GameManager, the call `Neighbours().X(gm, ...)` becomes `X(...)`
// and the entry goes. The defaults answer from the controller's own match the
// way the operation is described, or record the call, so that tests can read
// what was asked for (hint labels, effects started). The hint show and hide
// is the GameManager member of presentation_stand_ins.cpp, the turn advance
// that of turn_stand_ins.cpp, the worker's selection is the Worker
// stand-in's own SelectWorker.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "match/game_match.h"
#include "platform/core/object.h"
#include "game/controller/state/board_types.h"
#include "game/controller/state/player_state.h"
#include "game/records/card_catalog.h"
#include "game/online/network_relay.h"

namespace game {

class GameManager;

struct ControllerNeighbours {
  using Players = std::vector<PlayerState>;
  using Heights = BoardTable<int>;

  // --- player actions and turn advance ---
  // The text of a hint's label (the hint panel's label child).
  std::function<void(GameManager&, std::string_view, const std::string&)> SetHintLabel;
  // --- other parts of the controller ---
  // --- board effects (a coroutine factory by name, started on the controller) ---
  std::function<void(GameManager&, std::string_view, std::vector<float>)> StartEffect;

  // What the defaults record.
  std::map<std::string, std::string, std::less<>> hintLabels;
  std::vector<std::string> effects;  // names of the effects started, in order
  std::vector<std::vector<float>> effectArguments;
};

// The process-wide stand-ins (main thread only), with their defaults.
ControllerNeighbours& Neighbours();
// Back to the defaults with nothing recorded, for a fresh test.
void ResetNeighbours();

}  // namespace game
