#pragma once
// The computer opponent's move generation: every move candidate of one
// worker of the player to move on its search state, card moves included.
// Single steps and builds are judged by the search context's rule checks on
// the state's board (search_context.h); this generator fixes which are tried and in which order,
// the compound moves of the cards, and how each candidate is recorded.
//
// Compound moves are generated only near the root (the search's start depth
// or one below). The state is changed during a call and left as it was.
#include <functional>
#include <vector>

#include "game/ai/analysis_search/search_records.h"

namespace game {

class AiSearchState;
class SearchContext;

// The step-check option flags the generator passes.
struct AiStepFlags {
  bool nested = false;
  bool ignoreClimbLimit = false;
  bool excludeTarget = true;
  bool allowSpecialEntry = false;
};
inline constexpr AiStepFlags kPlainStepFlags{false, false, true, false};
inline constexpr AiStepFlags kCompoundStepFlags{false, false, true, true};

class AiMoveGenerator {
 public:
  // The plain evaluation: the state scored for its player to move with no
  // mover and no card terms.
  using PlainEvaluation = std::function<int(AiSearchState&)>;

  AiMoveGenerator(const SearchContext& context, PlainEvaluation evaluate)
      : ctx_(context), evaluate_(std::move(evaluate)) {}

  // The depth the running search started with; -1 before any search.
  int rootDepth = -1;

  // The candidates of worker `workerIndex` in generation order (may be empty).
  std::vector<AiMoveCandidate> GenerateMoves(AiSearchState& state, int workerIndex, int depth);

 private:
  bool NearRoot(int depth) const { return rootDepth == depth || rootDepth == depth + 1; }
  int Evaluate(AiSearchState& state) { return evaluate_ ? evaluate_(state) : 0; }
  void RaiseThenMovePass(AiSearchState& state, int workerIndex, std::vector<AiMoveCandidate>& out);
  void BuildBeforeMovePass(AiSearchState& state, int workerIndex, std::vector<AiMoveCandidate>& out);
  void PickOpponentsPass(AiSearchState& state, std::vector<AiMoveCandidate>& out);
  void WalkBothPass(AiSearchState& state, std::vector<AiMoveCandidate>& out);
  void CornerOpponentsPass(AiSearchState& state, int workerIndex, std::vector<AiMoveCandidate>& out);
  void EdgeBuildPass(AiSearchState& state, std::vector<AiMoveCandidate>& out);
  void StepPass(AiSearchState& state, int workerIndex, int depth, std::vector<AiMoveCandidate>& out);

  const SearchContext& ctx_;
  PlainEvaluation evaluate_;
};

}  // namespace game
