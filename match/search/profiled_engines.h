#pragma once
// Both engines with three of their search operations timed and counted, for
// finding where a search spends its time. The totals of outer operations
// include the inner ones (they call each other) and the wrappers' own cost.
#include <cstdint>

#include "match/search/search_engine_one.h"
#include "match/search/search_engine_two.h"

namespace match {

struct CallCounter {
  int calls = 0;
  std::int64_t nanoseconds = 0;
};

// Search: SearchEngineOne's table search, its steps, orderings and children timed.
class ProfiledSearchEngineOne : public SearchEngineOne {
 public:
  int SearchStep(SearchNode* node, rules::GameState& state, int ply, int alpha, int beta) override;
  std::span<const int> OrderMoves(SearchNode* node, rules::GameState& state, int entrySlot, int ply) override;
  int SearchChild(SearchNode* node, rules::GameState& state, int entrySlot, int ply, bool maximising, int best,
                  int move) override;
  void ResetCounters();

  CallCounter stepCalls;
  CallCounter orderCalls;
  CallCounter childCalls;
};

// Search: SearchEngineTwo's ordered alpha-beta, its steps, orderings and children timed.
class ProfiledSearchEngineTwo : public SearchEngineTwo {
 public:
  int AlphaBeta(SearchNode* node, rules::GameState& state, int ply, SearchLine& line, int alpha, int beta) override;
  std::span<const int> OrderMoves(SearchNode* node, rules::GameState& state, int ply, int count) override;
  int SearchChild(SearchNode* node, rules::GameState& state, int ply, bool maximising, SearchWindow& window,
                  SearchLine& line, int best, int move) override;
  void ResetCounters();

  CallCounter alphaBetaCalls;
  CallCounter orderCalls;
  CallCounter childCalls;
};

}  // namespace match
