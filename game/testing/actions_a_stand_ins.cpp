// Stand-ins for the members the pass moves, the commit and the turn change
// call and other parts of the controller build: the move hints and the
// one-cell build query, the board objects' rebuild, the second-move card's
// action and the two turn-start coroutines. Each records its call
// (NeighbourCalls) and does the least the tests need.
#include <string>

#include "platform/core/coroutine.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/game_manager.h"
#include "game/testing/neighbour_calls_stand_in.h"

namespace game {

namespace {

platform::IEnumerator RecordedRoutine(std::string name) {
  NeighbourCalls::Record(std::move(name));
  co_yield nullptr;
}

}  // namespace

// stand-in: the step coroutines' bodies
platform::IEnumerator GameManager::CardRuleMarkersRoutine() { return RecordedRoutine("CardRuleMarkersRoutine"); }

}  // namespace game
