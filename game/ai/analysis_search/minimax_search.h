#pragma once
// The heuristic opponent's alpha-beta search over whole turns (a move and
// its build) on the one live search state. It reads and writes the match
// only through the search context; the node expansion, the static score and
// the climb outcome come in as hooks, and the search line (the match copy
// that follows the searched line, when the caller has one) is named for one
// run. The best child of the root is kept with its texts.
#include <functional>
#include <string>
#include <vector>

#include "game/ai/analysis_search/search_records.h"
#include "game/ai/analysis_search/search_state.h"

namespace game {

class AiSearchLine;
class SearchContext;

// What the search asks of the expansion, the evaluation and its caller.
struct AiSearchHooks {
  std::function<std::vector<AiSearchNode>(AiSearchState&, int player, bool maximising, int depth, bool marked,
                                          int offMarkCount)>
      expandNode;
  std::function<int(const AiSearchState&, int player, const std::string& moverId, bool domeBuilt,
                    bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount)>
      evaluate;
  // +1 or -1: the sign of a climb to level 3 by that worker.
  std::function<int(const std::vector<PlayerState>&, int player, int worker)> checkSpecialOutcome;
  // The root's progress in percent, each time it moves.
  std::function<void(float percent)> progress;
  // One line of the turn log (called only while logging is on).
  std::function<void(const std::string&)> logLine;
};

class AiMinimaxSearch {
 public:
  AiMinimaxSearch(SearchContext& context, AiSearchHooks hooks) : ctx_(context), hooks_(std::move(hooks)) {}

  // What the last run found. The root node and its texts change only when
  // the root had a child.
  struct Outcome {
    int score = 0;
    bool noMoveAtRoot = false;
    bool rootRecorded = false;
    AiSearchNode rootNode;
    std::vector<std::string> chosenTexts;
    // Searched nodes and the horizon children valued by their static score.
    long long nodes = 0;
  };

  // Searches `depth` whole turns from `player` in the window (alpha, beta),
  // starting the progress at zero. The line may be null; logging follows
  // `log`. The state and the context's values are left as they were.
  Outcome Run(AiSearchState& state, int player, int alpha, int beta, int depth, AiSearchLine* line, bool log);

 private:
  int Search(AiSearchState& state, int player, int alpha, int beta, int depth, bool domeFlag, bool levelThreeFlag,
             int lastStepDownWorker, int eventPlayer, int eventDepth, bool advanceTurn,
             const std::string& lastWinClimbId, int markDepth, int offMarkCount, int offMarkDepth);
  void SetProgress(float percent);
  void LogLine(const std::string& line);

  SearchContext& ctx_;
  AiSearchHooks hooks_;
  // For the time of one run.
  AiSearchLine* line_ = nullptr;
  bool log_ = false;
  int rootDepth_ = -1;
  float progress_ = 0.0f;
  Outcome out_;
};

}  // namespace game
