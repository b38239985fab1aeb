#pragma once
// Stand-ins for the two computer-opponent components the undo reads, until
// the heuristic opponent and the computer-move bridge are built:
// - `AIController` with its board copy `searchState`, refreshed at every turn
//   start (`SyncFromGame`);
// - `AIEngineBridge` with its first rules-engine match, which is played and
//   undone with the controller's own.
// The real components replace this header; names and fields stay.
#include <memory>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "match/game_match.h"
#include "platform/core/object.h"
#include "game/controller/state/board_types.h"
#include "game/controller/state/player_state.h"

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

class AIEngineBridge : public platform::MonoBehaviour {
 public:
  std::unique_ptr<match::GameMatch> match;
  // 0 idle, 1 choosing, 3 chosen by the thread, 2 checked and ready.
  int state = 0;
  std::string chosenMove;
};

}  // namespace game
