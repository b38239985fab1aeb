#pragma once
// Stand-in for the heuristic opponent's component that the undo reads, until
// it is built: `AIController` with its board copy `searchState` (the real
// search state, game/ai/search_state.h), refreshed at
// every turn start (`SyncFromGame`). The computer-move bridge is real
// (game/ai/ai_engine_bridge.h) and included from here for the callers.
// The real component replaces this header; names and fields stay.
#include <memory>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "match/game_match.h"
#include "platform/core/object.h"
#include "game/controller/state/board_types.h"
#include "game/controller/state/player_state.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/ai/search_state.h"

namespace game {

class AIController : public platform::MonoBehaviour {
 public:
  AiSearchState searchState;
  // Its settings file (empty path: none) and the set-ups asked for.
  app::IniFile settings;
  std::string settingsPath;
  int setupCalls = 0;
  void Setup() { ++setupCalls; }

  // Copies the presented board (heights, cards, worker cells).
  void SyncFromGame(const BoardTable<int>& heights, const std::vector<PlayerState>& players) {
    searchState.CopyFrom(players, heights, searchState.currentPlayer);
  }
};



}  // namespace game
