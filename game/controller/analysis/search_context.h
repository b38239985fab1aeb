#pragma once
// What the computer opponent's search asks of the match it analyses, in one
// narrow interface: the single-step and build checks on a board in hand (the
// search state's players and heights), occupancy, the linked cells and the
// card holders, the match's card values the score reads. The search's
// generation, walks, evaluation and node expansion see only this, never the
// controller; `ControllerSearchContext` (controller_search_context.h) answers
// it from the live controller.
//
// The answers are live: a trial of the search writes the controller's card
// values (direction, moved-up flags, linked cells...) and puts them back
// (AiControllerValues), and the checks read them in between.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/controller/analysis/card_ids.h"
#include "game/controller/state/board_types.h"
#include "game/controller/state/player_state.h"

namespace game {

class SearchContext {
 public:
  using Players = std::vector<PlayerState>;
  using Heights = BoardTable<int>;

  virtual ~SearchContext() = default;

  // May worker `w` of player `p` on (x, y) step by (dx, dy)? The four options
  // as the controller's move check takes them.
  virtual bool CheckMoveRules(const Players& players, const Heights& heights, int p, int w, int x, int y, int dx,
                              int dy, bool nested, bool ignoreClimbLimit, bool excludeTarget,
                              bool allowSpecialEntry) const = 0;
  // May worker `w` of player `p` on (x, y) build on (x + dx, y + dy)?
  virtual bool CheckBuildRules(const Players& players, const Heights& heights, int p, int w, int x, int y, int dx,
                               int dy) const = 0;
  // May a worker on (x, y) be pushed or moved by (dx, dy) onto a free cell?
  virtual bool CanMoveInDirection(const Players& players, const Heights& heights, int x, int y, int dx, int dy,
                                  bool limitClimb, bool singleStep) const = 0;
  // The match offers a one-step move of the worker on (x, y), a one-cell
  // action (placement) on (x, y), a one-step move onto a corner.
  virtual bool HasLegalMoveAt(const Players& players, const Heights& heights, int x, int y) const = 0;
  virtual bool HasOneCellActionAt(const Players& players, const Heights& heights, int x, int y) const = 0;
  virtual bool HasStepOntoCorner() const = 0;
  // The height of (x, y) on the match's own board (not the board in hand).
  virtual int MatchHeightAt(int x, int y) const = 0;
  // The card's adjacency rule lets its holder act on the worker on (x, y).
  virtual bool CheckCardAdjacencyRule(const Players& players, std::string_view card, int x, int y) const = 0;
  // The neighbour cards' rule: the holder's worker on (x, y) may act on
  // (x + dx, y + dy).
  virtual bool CheckNeighbourRule(const Players& players, const Heights& heights, int p, int x, int y, int dx,
                                  int dy) const = 0;
  // The match offers a short one-cell action on (x + dx, y + dy) (by its
  // shape, or by its whole text), a one-step move or short action onto (x, y).
  virtual bool HasShortActionShapedOn(const Players& players, const Heights& heights, int x, int y, int dx,
                                      int dy) const = 0;
  virtual bool HasShortActionTextOn(const Players& players, const Heights& heights, int x, int y, int dx,
                                    int dy) const = 0;
  virtual bool HasMoveOnto(int x, int y) const = 0;
  // No worker of `players` stands on (x, y).
  virtual bool IsCellFree(const Players& players, int x, int y) const = 0;
  // The player and the worker index on (x, y) of `players`, or -1.
  static int PlayerIndexAt(const Players& players, int x, int y);
  static int WorkerIndexAt(const Players& players, int x, int y);
  virtual bool IsLinkedCell(int x, int y) const = 0;
  // The partner of a linked cell, or the no-cell point.
  virtual Vector2 LinkedPartnerOf(int x, int y) const = 0;
  // The match's player holding the card (second card first), or -1.
  virtual int HolderOf(cards::CardId card) const = 0;
  bool SomebodyHolds(cards::CardId card) const { return HolderOf(card) != kNone; }
  // The match's player to move (the search's root player) and its number of
  // players.
  virtual int RootPlayer() const = 0;
  virtual int PlayerCount() const = 0;
  // The match's card values: towers completed, the four tracked points, the
  // flag of a cell, the worker slots of a match player (-1 for one outside).
  virtual int CompleteTowers() const = 0;
  virtual std::array<Vector2, 4> TrackedPoints() const = 0;
  virtual bool CellFlag(int x, int y) const = 0;
  virtual int MatchWorkerSlots(int player) const = 0;
  // The match player's mark is used up this match; its builds this turn.
  virtual bool MarkUsed(int player) const = 0;
  virtual int BuildAllowance(int player) const = 0;
  // The worker the mark card has picked, (player, worker); a trial sets it
  // and puts it back.
  virtual CellPair PickedWorker() const = 0;
  virtual void SetPickedWorker(CellPair picked) = 0;
  // Every worker of player `p` of `players` stands next to another of its own.
  static bool AreWorkersChained(const Players& players, int p);
  // A worker of player `p` (own) or of another player (not own) stands
  // within one cell of (x, y); a worker of `p` stands next to an opponent's.
  static bool AnyWorkerWithinOne(const Players& players, int p, int x, int y, bool own);
  static bool IsNextToOpponentWorker(const Players& players, int p);
};

}  // namespace game
