#pragma once
// The computer opponent's own copy of the position, on which its search,
// node expansion and turn execution apply worker moves and builds under the
// card rules: players with their cards and workers, heights, the player to
// move, and what the last applied move and build left behind (win text,
// down-win worker, guarded-build flag, dome record).
//
// Heights: 0 to 3 levels, 4 a dome on level 3; in execute mode a dome built
// on level 0, 1 or 2 is stored as 5, 6 or 7.
//
// The workers are `Worker` components on inactive objects that the state
// owns (no scene object shows them); only their cell and level are used.
//
// The match is read and written only through the search context
// (search_context.h). Trials leave the match as they found it: with the save
// flag, ApplyMove and ApplyBuild capture every card value a move or build
// may change (AiControllerValues), and a restore writes it back at the
// indices it was taken from. In the search modes the drawn-power card steps
// its option without the online relay; only execute mode asks the match's
// own option choice.
//
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_context.h"
#include "game/ai/analysis_search/search_records.h"
#include "game/model/board_types.h"
#include "game/model/player_state.h"

namespace game {

class Worker;

// The board record of a search trial: cards, worker cells and levels,
// heights and the player to move.
struct AiStateSnapshot {
  struct PlayerRecord {
    std::vector<AiSimWorker> workers;
    std::string cardName;
    std::string secondCardName;
  };
  std::vector<PlayerRecord> players;
  BoardTable<int> heights{};
  int currentPlayer = 0;
};

class AiSearchState {
 public:
  std::vector<PlayerState> players;
  BoardTable<int> heights{};
  int currentPlayer = 0;
  // Controller values taken by the save flag (the players they belong to
  // are kept beside them, so that a restore writes them where they came
  // from).
  int savedDirectionX = 0;
  int savedDirectionY = 0;
  bool savedMovedUp = false;
  int savedMovedUpPlayer = kNone;
  int savedGuardCount = 0;
  int savedGuardPlayer = kNone;
  int savedTowerCount = 0;
  int savedOptionIndex = 0;
  int savedRememberedCellX = 0;
  int savedRememberedCellY = 0;
  bool hasSavedValues = false;
  AiControllerValues savedValues;
  // Execute mode: a build made a dome, and where the last one stands.
  bool domeBuilt = false;
  int domeCellX = kNoCell;
  int domeCellY = kNoCell;
  // The current player's index followed by the winning worker's ("01"), or
  // empty.
  std::string winText;
  int downWinWorker = kNone;  // CardStepDownWin's winning worker
  // A build landed on a guarded cell while CardMarkedBuild is held; the
  // search clears it before each apply.
  bool guardedBuild = false;

  // A copy shares the worker records of its source (they are handles);
  // CopyFrom makes records of its own.
  AiSearchState() = default;

  // Replaces the players by fresh records of the given ones (card names,
  // worker cells; a worker's level is the height of its cell) and copies the
  // heights and the player to move. Empty slots stay empty.
  void CopyFrom(const std::vector<PlayerState>& source, const BoardTable<int>& sourceHeights, int player);
  // A fresh worker record owned by this state.
  platform::Ref<Worker> NewWorker(int x, int y, int level);

  int HeightAt(int x, int y) const { return heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]; }
  int& HeightAt(int x, int y) { return heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]; }
  // The worker record, or null for an empty slot or an index outside.
  Worker* WorkerAt(int player, int worker) const;
  std::string_view CurrentCard() const;

  // The move part of a node for worker `workerIndex` of the player to move.
  void ApplyMove(int workerIndex, const AiMoveCandidate& move, bool saveControllerValues, bool executeMode,
                 SearchContext& context);
  // The build part of a node (after ApplyMove on the same node).
  void ApplyBuild(int workerIndex, const TurnRecord& build, bool saveControllerValues, bool executeMode,
                  SearchContext& context);
  // Writes the values taken by the save flag back into the match.
  void RestoreSavedValues(SearchContext& context) const;

  // The linked-cell move of one worker: onto the partner of a linked cell
  // when that is free. True when it moved.
  static bool TryMoveWorker(const std::vector<PlayerState>& players, const BoardTable<int>& heights, Worker& worker,
                            const SearchContext& context);
  // The destination of one step, wrapped at the edges for CardWrapAround.
  static Vector2 WrapStep(std::string_view cardName, int x, int y, int dx, int dy);
  // The displacement of one step of the player to move, lengthened while
  // another player holds CardSlideOpponents.
  Vector2 SlideStep(const SearchContext& context, Vector2 from, Vector2 direction) const;
  // A picture of the state, rows y = 2 down to -2.
  std::string DescribeBoard() const;

 private:
  struct WorkerObjects;
  std::shared_ptr<WorkerObjects> workerObjects_;
};

}  // namespace game
