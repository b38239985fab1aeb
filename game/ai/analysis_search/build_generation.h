#pragma once
// The heuristic opponent's build options after a move: the plain build next
// to the moved worker and each card's own ways to finish a turn. Builds are
// judged by the search context's rule checks (search_context.h); the cards
// that weigh a build score the trial with the evaluation they are given.
//
// Trials (a level raised for a look, an opponent step simulated, a mark set)
// are made in place and undone before the scan goes on, so a call leaves the
// states and the context as it found them. The trial windows raise the
// levels of the trial board: the component's own search state, which is the
// searched one in every search the component runs.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/analysis_search/search_records.h"

namespace game {

class AiSearchState;
class SearchContext;

class AiBuildGenerator {
 public:
  // The score of a state for a player, with the mover's win text ("01") or
  // none, and no card terms.
  using Evaluation = std::function<int(const AiSearchState&, int player, const std::string& moverId)>;

  AiBuildGenerator(SearchContext& context, AiSearchState& trialBoard, Evaluation evaluate)
      : ctx_(context), trialBoard_(trialBoard), evaluate_(std::move(evaluate)) {}

  // The depth the running search started with; the card options that cost
  // most are tried only there and one below.
  int rootDepth = 0;

  // The options of worker `workerIndex` of the state's player to move, in
  // generation order: the opening card options, then per build direction
  // the plain build and the card blocks of the two trial windows.
  std::vector<TurnRecord> GenerateBuilds(AiSearchState& state, int workerIndex, int depth);
  // The cell a build offset reaches from (x, y), wrapped for CardWrapAround.
  static Vector2 BuildTargetCell(std::string_view card, int x, int y, int dx, int dy);
  // Free cells from which an opponent worker on level 2 wins with its next
  // step; nothing when none (or, with nearOnly, fewer than two) was found.
  static std::optional<std::vector<Vector2>> FindThreatCells(const SearchContext& context, const AiSearchState& state,
                                                             int excludedPlayer, int cx, int cy, bool nearOnly);

 private:
  SearchContext& ctx_;
  AiSearchState& trialBoard_;
  Evaluation evaluate_;
};

}  // namespace game
