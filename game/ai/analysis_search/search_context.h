#pragma once
// What the computer opponent's search asks of the match it analyses, in one
// narrow interface: the single-step and build checks on a board in hand (the
// search state's players and heights), occupancy, the linked cells and the
// card holders, the match's card values the score reads. The search's
// generation, walks, evaluation and node expansion see only this, never the
// controller; `ControllerSearchContext` (controller/analysis/controller_search_context.h) answers
// it from the live controller.
//
// The answers are live: a trial of the search writes the controller's card
// values (direction, moved-up flags, linked cells...) and puts them back
// (AiControllerValues), and the checks read them in between.
//
// Main thread only.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/ai/analysis_search/card_ids.h"
#include "game/model/board_types.h"
#include "game/model/player_state.h"

namespace game {

// Every card value of the match an applied move or build can change.
struct AiControllerValues {
  int directionX = kNoCell;
  int directionY = kNoCell;
  PerPair<bool> movedUpFlags{};
  PerPlayer<int> guardCounts{};
  int completeTowers = 0;
  int optionIndex = kNone;
  int rememberedCellX = kNone;
  int rememberedCellY = kNone;
  std::vector<Vector3> markedCells;
  std::array<std::vector<Vector2>, kMaxPlayers> linkedCellLists;
  std::array<std::vector<Vector2>, kMaxPlayers> guardedCellLists;
  std::vector<std::string> cardNames;  // each controller player's card in effect

};

// The card values a search saves before each child and writes back after
// it: the blocked direction, one player's moved-up flag, the root player's
// guard count, the extra turn, the towers, the taken power, the root
// player's card, the drawn option, the picked worker and the remembered pair.
struct SearchTurnValues {
  int blockedX = 0;
  int blockedY = 0;
  int flagPlayer = kNone;
  bool cardFlag = false;
  int counterPlayer = kNone;
  int markedCounter = 0;
  bool extraTurnPending = false;
  int completeTowers = 0;
  bool powerTaken = false;
  std::string takenCard;
  int takenFrom = kNone;
  int cardPlayer = kNone;
  std::string currentCard;
  int optionIndex = kNone;
  int markedPlayer = kNone;
  int markedWorker = kNone;
  int rememberedX = kNone;
  int rememberedY = kNone;
};

// The power the take card has taken: whether, which card, from whom.
struct TakenPower {
  bool taken = false;
  std::string card;
  int from = kNone;
};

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
  // --- the card values a trial's make changes and its unmake puts back ---
  // All of them (the save flag) and their write-back.
  virtual AiControllerValues CaptureValues() const = 0;
  virtual void RestoreValues(const AiControllerValues& values) = 0;
  // The blocked direction (CardBlockDirection).
  virtual CellPair BlockedDirection() const = 0;
  virtual void SetBlockedDirection(int x, int y) = 0;
  // The moved-up flag of a player of two (false, and nothing written, for
  // another index).
  virtual bool MovedUpFlag(int player) const = 0;
  virtual void SetMovedUpFlag(int player, bool value) = 0;
  // The guarded builds of a player (0, and nothing written, outside).
  virtual int GuardCount(int player) const = 0;
  virtual void AddGuardCount(int player) = 0;
  virtual void AddCompleteTowers(int by) = 0;
  virtual int OptionIndex() const = 0;
  // The pair the mark card remembers.
  virtual CellPair RememberedCell() const = 0;
  virtual void SetRememberedCell(int x, int y) = 0;
  // Moves the last marked cell to (x, y); false when no cell is marked.
  virtual bool MoveLastMarkedCell(float x, float y) = 0;
  // The drawn-power holder steps to its next card option: in execute mode
  // through the match's own choice, in a trial locally.
  virtual void StepDrawnOption(bool executeMode) = 0;
  // (x, y) is guarded; a chain step runs through (x + dx, y + dy).
  virtual bool IsGuardedCell(int x, int y) const = 0;
  virtual bool HasChainStepThrough(const Players& players, int x, int y, int dx, int dy) const = 0;
  // A build on a linked cell takes its link, a build on a guarded cell the
  // guards near it (the lists only; no scene object is destroyed).
  virtual void RemoveCellMarkAt(int x, int y) = 0;
  virtual void RemoveCellMarksNear(int x, int y) = 0;

  // --- the turn values the alpha-beta reads, sets and puts back per child ---
  // With the moved-up flag of `flagPlayer`.
  virtual SearchTurnValues CaptureTurnValues(int flagPlayer) const = 0;
  virtual void RestoreTurnValues(const SearchTurnValues& values) = 0;
  // An extra turn is pending (a dome was built) or being played.
  virtual bool ExtraTurnPending() const = 0;
  virtual bool ExtraTurnActive() const = 0;
  virtual void SetExtraTurnPending(bool value) = 0;
  virtual TakenPower TakenPowerValue() const = 0;
  virtual void SetTakenPower(const TakenPower& power) = 0;
  // The card of the drawn option in play, or the empty text when none is
  // drawn.
  virtual std::string DrawnCard() const = 0;
  // The match's turn count and a match player's card in effect (the turn
  // log's line).
  virtual int TurnCounter() const = 0;
  virtual std::string MatchCard(int player) const = 0;

  // Every worker of player `p` of `players` stands next to another of its own.
  static bool AreWorkersChained(const Players& players, int p);
  // A worker of player `p` (own) or of another player (not own) stands
  // within one cell of (x, y); a worker of `p` stands next to an opponent's.
  static bool AnyWorkerWithinOne(const Players& players, int p, int x, int y, bool own);
  static bool IsNextToOpponentWorker(const Players& players, int p);
};

}  // namespace game
