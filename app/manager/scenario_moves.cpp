// The developer positions' move records: legal-move texts of the rules
// engine, each legal in the position the texts before it reach.
#include "app/manager/app_manager.h"

namespace app {

// Hare against Beaver; the scenario plays ScenarioAFinalMove after these.
const std::vector<std::string>& AppManager::ScenarioMovesA() {
  static const std::vector<std::string> moves = {
      "a5", "b3", "d3", "a1", "b3->a4", "blok:b4", "d3->d2", "dome:e3",
      "a4->a3", "blok:b3", "a1->b2", "dome:a2", "a3->b4", "blok:a3", "b2->c3", "blok:c4",
      "b4->a3", "blok:b4", "d2->e1", "blok:d1", "a5->b5", "blok:a4", "c3->d2", "blok:e2",
      "b5->a5", "blok:b5", "d2->c3",
  };
  return moves;
}

// Otter against Heron.
const std::vector<std::string>& AppManager::ScenarioMovesB() {
  static const std::vector<std::string> moves = {
      "a5", "b3", "d3", "a1", "b3->a4", "blok:b4", "d3->d2", "blok:d1",
      "a4->a3", "blok:b3", "a1->b2", "blok:a2", "a3->b3", "blok:a2", "b2->a1", "blok:a2",
      "a5->a4", "blok:b5", "d2->e3", "blok:e4", "a4->a5", "blok:b5",
  };
  return moves;
}

// Plain rules against Stoat.
const std::vector<std::string>& AppManager::ScenarioMovesC() {
  static const std::vector<std::string> moves = {
      "a5", "b3", "d3", "a1", "b3->a4", "blok:b4", "d3->d2", "blok:d1",
      "a4->a3", "blok:b3", "a1->b2", "blok:a2", "a3->b3", "blok:a2", "b2->a1", "blok:a2",
      "a5->a4", "blok:b5", "d2->e3", "blok:e4", "a4->a5", "blok:b5", "e3->d3", "blok:e2",
      "b3->c2", "blok:b1", "d3->e2", "blok:e1", "c2->b2", "blok:b1", "e2->e1", "blok:d1",
  };
  return moves;
}

}  // namespace app
