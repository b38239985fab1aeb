#pragma once
// Node expansion of the computer opponent's search: one node becomes its
// children (every move of every worker of the player to move, each with
// every build that follows), each scored statically and listed best-first
// for the side to move, which is the search's move ordering. Also the small
// snapshot with which a tried move or build is undone on the one live
// search state.
//
// The match is read through the search context (search_context.h); the
// generators, the evaluation and the make and unmake of a turn on the state
// come in as hooks.
//
// Scores are seen from the root player (the context's player to move);
// a decided position is worth 1000000 times the special outcome, or
// -1000000.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/analysis_search/search_records.h"
#include "game/ai/analysis_search/search_state.h"

namespace game {

class SearchContext;

// What the expansion asks of the generators and the evaluation.
struct AiExpansionHooks {
  std::function<std::vector<AiMoveCandidate>(AiSearchState&, int worker, int depth)> generateMoves;
  std::function<std::vector<TurnRecord>(AiSearchState&, int worker, int depth)> generateBuilds;
  // The cell a build offset reaches from (x, y), wrapped for CardWrapAround.
  std::function<Vector2(std::string_view card, int x, int y, float dx, float dy)> buildTargetCell;
  std::function<int(AiSearchState&, int player, const std::string& moverId, bool cardPenalty, bool domeBuilt,
                    bool levelThreeBuilt, int bonusPlayer, int bonusUnits, int offCellCount)>
      evaluate;
  // +1 or -1: the sign of a climb to level 3 by that worker.
  std::function<int(const std::vector<PlayerState>&, int player, int worker)> checkSpecialOutcome;
  // The trial make and unmake: the move and the build applied with the save
  // flag, and the saved values written back.
  std::function<void(AiSearchState&, int worker, const AiMoveCandidate&)> applyMove;
  std::function<void(AiSearchState&, int worker, const TurnRecord&)> applyBuild;
  std::function<void(const AiSearchState&)> restoreSavedValues;
};

class AiNodeExpander {
 public:
  AiNodeExpander(const SearchContext& context, AiExpansionHooks hooks) : ctx_(context), hooks_(std::move(hooks)) {}

  // Seconds spent expanding, summed over every call.
  float expandSeconds = 0.0f;

  std::vector<AiSearchNode> ExpandNode(AiSearchState& state, int player, bool maximising, int depth, bool marked,
                                       int offMarkCount);

  static AiStateSnapshot CloneState(const AiSearchState& state);
  // Puts the board of the snapshot back into the live state.
  static void RestoreBoard(const AiStateSnapshot& snapshot, AiSearchState& live);

 private:
  int DecidedScore(const AiSearchState& state, int player, int worker) const;
  bool Decides(const AiSearchState& state, int player, int worker) const;
  static void Insert(std::vector<AiSearchNode>& list, AiSearchNode node, bool maximising);
  // RestoreBoard and the saved values' write-back.
  void Undo(const AiStateSnapshot& snapshot, AiSearchState& live) const;

  const SearchContext& ctx_;
  AiExpansionHooks hooks_;
};

}  // namespace game
