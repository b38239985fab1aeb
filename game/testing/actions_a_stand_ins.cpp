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

// stand-in: built by group D
int GameManager::ComputeMoveHints(int player, std::string_view state, int x, int y) {
  NeighbourCalls::Record("ComputeMoveHints", std::string(state), {player, x, y});
  return NeighbourCalls::moveHintCount().value_or(0);
}

// stand-in: built by group D (some legal text begins with the cell name)
bool GameManager::HasLegalMoveAt(const Players&, const Heights&, int x, int y) const {
  if (links.match == nullptr) return false;
  const std::string name = CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  for (const match::LegalMoveText& legal : links.match->GetLegalMoveTexts()) {
    if (legal.Text.rfind(name, 0) == 0) return true;
  }
  return false;
}

// stand-in: built by group D
void GameManager::RebuildBoardObjects() { NeighbourCalls::Record("RebuildBoardObjects"); }

// stand-in: the step coroutines' bodies
platform::IEnumerator GameManager::CardRuleMarkersRoutine() { return RecordedRoutine("CardRuleMarkersRoutine"); }

}  // namespace game
