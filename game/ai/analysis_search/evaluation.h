#pragma once
// The heuristic opponent's static score of a position on its search state,
// seen from one player: the card terms, the decided positions and the height
// and mobility term of every worker. Also the mobility count, the
// blocked-points outcome of a climb and the nearest-worker distance that the
// score and the search use. It reads the match only through the search
// context (search_context.h).
#include <string>
#include <vector>

#include "game/ai/analysis_search/search_state.h"
#include "game/model/player_state.h"

namespace game {

class SearchContext;

class AiEvaluator {
 public:
  explicit AiEvaluator(const SearchContext& context) : ctx_(context) {}

  // The cells at the mover's level that the last CountMoveOptions found.
  int sameLevelCount = 0;

  int Evaluate(const AiSearchState& state, int player, const std::string& moverId, bool cardPenalty, bool domeBuilt,
               bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount);
  // The free neighbour cells one level step (levelStep) above the worker,
  // each counted with the climb's outcome; the same-level cells go to
  // sameLevelCount.
  int CountMoveOptions(const AiSearchState& state, int player, int worker, int levelStep, bool openEdge);
  // -1 when a blocked-points holder's tracked point lies under the worker,
  // else 1.
  int CheckSpecialOutcome(const std::vector<PlayerState>& players, int player, int worker) const;
  // The least squared distance from a worker of `player` (but skipWorker) to
  // the other worker; 10000 when there is none.
  int MinWorkerDistance(const AiSearchState& state, int player, int otherPlayer, int otherWorker,
                        int skipWorker) const;

 private:
  const SearchContext& ctx_;
};

}  // namespace game
