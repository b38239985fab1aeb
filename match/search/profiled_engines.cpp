/*
 * Puts a stopwatch around three search operations of each engine and leaves what they compute
 * unchanged. Every override hands its arguments to the base class's version through Timed, which
 * adds the elapsed time and one call to that operation's counter. As the operations are virtual, a
 * base class that calls them by plain name lands in these overrides again.
 */
#include "match/search/profiled_engines.h"

#include "classlib/stopwatch.h"

namespace match {

namespace {

// Times one call; an error passes on without being counted.
template <typename F>
auto Timed(CallCounter& counter, F&& call) {
  classlib::Stopwatch watch = classlib::Stopwatch::StartNew();
  double t0 = watch.ElapsedMillisecondsExact() * 1000000.0;
  // The result is held while the second time is taken, so the call must return a value; a void
  // operation would not compile here.
  auto result = call();
  double t1 = watch.ElapsedMillisecondsExact() * 1000000.0;
  // Milliseconds times 1000000 are nanoseconds: 0.25 ms adds 250000.
  counter.nanoseconds += static_cast<std::int64_t>(t1 - t0);
  ++counter.calls;
  watch.Stop();
  return result;
}

}  // namespace

int ProfiledSearchEngineOne::SearchStep(SearchNode* node, rules::GameState& state, int ply, int alpha, int beta) {
  // The qualified name picks the base version directly; a plain SearchStep would reach this
  // override again and recurse without end.
  return Timed(stepCalls, [&] { return SearchEngineOne::SearchStep(node, state, ply, alpha, beta); });
}

std::span<const int> ProfiledSearchEngineOne::OrderMoves(SearchNode* node, rules::GameState& state, int entrySlot,
                                                         int ply) {
  return Timed(orderCalls, [&] { return SearchEngineOne::OrderMoves(node, state, entrySlot, ply); });
}

int ProfiledSearchEngineOne::SearchChild(SearchNode* node, rules::GameState& state, int entrySlot, int ply,
                                         bool maximising, int best, int move) {
  return Timed(childCalls,
               [&] { return SearchEngineOne::SearchChild(node, state, entrySlot, ply, maximising, best, move); });
}

// The counters add up from search to search until this sets all three back to zero.
void ProfiledSearchEngineOne::ResetCounters() { stepCalls = orderCalls = childCalls = CallCounter{}; }

int ProfiledSearchEngineTwo::AlphaBeta(SearchNode* node, rules::GameState& state, int ply, SearchLine& line,
                                       int alpha, int beta) {
  return Timed(alphaBetaCalls, [&] { return SearchEngineTwo::AlphaBeta(node, state, ply, line, alpha, beta); });
}

std::span<const int> ProfiledSearchEngineTwo::OrderMoves(SearchNode* node, rules::GameState& state, int ply,
                                                         int count) {
  return Timed(orderCalls, [&] { return SearchEngineTwo::OrderMoves(node, state, ply, count); });
}

int ProfiledSearchEngineTwo::SearchChild(SearchNode* node, rules::GameState& state, int ply, bool maximising,
                                         SearchWindow& window, SearchLine& line, int best, int move) {
  return Timed(childCalls, [&] {
    return SearchEngineTwo::SearchChild(node, state, ply, maximising, window, line, best, move);
  });
}

void ProfiledSearchEngineTwo::ResetCounters() { alphaBetaCalls = orderCalls = childCalls = CallCounter{}; }

}  // namespace match
