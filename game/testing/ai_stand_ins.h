#pragma once
// Stand-in for the heuristic opponent's component that the undo reads, until
// it is built: `AIController` with its board copy `searchState`, refreshed at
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

namespace game {

struct AiSearchState {
  struct WorkerCopy {
    bool present = false;
    int cellX = 0;
    int cellY = 0;
    int cellLevel = 0;
  };
  struct PlayerCopy {
    std::string cardName;
    std::string secondCardName;
    std::vector<WorkerCopy> workers;  // one per slot
  };
  BoardTable<int> heights{};
  std::vector<PlayerCopy> players;
};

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
    searchState.heights = heights;
    searchState.players.clear();
    for (const PlayerState& p : players) {
      AiSearchState::PlayerCopy copy{p.cardName, p.secondCardName, {}};
      for (const platform::Ref<Worker>& w : p.workers) {
        AiSearchState::WorkerCopy wc;
        if (w != nullptr) wc = {true, w->cellX, w->cellY, w->cellLevel};
        copy.workers.push_back(wc);
      }
      searchState.players.push_back(std::move(copy));
    }
  }
};



}  // namespace game
