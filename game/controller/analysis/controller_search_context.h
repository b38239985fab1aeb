#pragma once
// The search context answered from the live controller, and the trial hooks
// with which the node expansion makes and unmakes a turn on the search state
// against the same controller (the state's save flag and write-back).
//
// Main thread only.
#include "game/ai/analysis_search/node_expansion.h"
#include "game/ai/analysis_search/search_context.h"

namespace game {

class GameManager;

// The search context of the live controller.
class ControllerSearchContext final : public SearchContext {
 public:
  explicit ControllerSearchContext(GameManager& gm) : gm_(gm) {}

  bool CheckMoveRules(const Players& players, const Heights& heights, int p, int w, int x, int y, int dx, int dy,
                      bool nested, bool ignoreClimbLimit, bool excludeTarget, bool allowSpecialEntry) const override;
  bool CheckBuildRules(const Players& players, const Heights& heights, int p, int w, int x, int y, int dx,
                       int dy) const override;
  bool CanMoveInDirection(const Players& players, const Heights& heights, int x, int y, int dx, int dy,
                          bool limitClimb, bool singleStep) const override;
  bool HasLegalMoveAt(const Players& players, const Heights& heights, int x, int y) const override;
  bool HasOneCellActionAt(const Players& players, const Heights& heights, int x, int y) const override;
  bool HasStepOntoCorner() const override;
  int MatchHeightAt(int x, int y) const override;
  bool CheckCardAdjacencyRule(const Players& players, std::string_view card, int x, int y) const override;
  bool CheckNeighbourRule(const Players& players, const Heights& heights, int p, int x, int y, int dx,
                          int dy) const override;
  bool HasShortActionShapedOn(const Players& players, const Heights& heights, int x, int y, int dx,
                              int dy) const override;
  bool HasShortActionTextOn(const Players& players, const Heights& heights, int x, int y, int dx,
                            int dy) const override;
  bool HasMoveOnto(int x, int y) const override;
  bool IsCellFree(const Players& players, int x, int y) const override;
  bool IsLinkedCell(int x, int y) const override;
  Vector2 LinkedPartnerOf(int x, int y) const override;
  int HolderOf(cards::CardId card) const override;
  int RootPlayer() const override;
  int PlayerCount() const override;
  int CompleteTowers() const override;
  std::array<Vector2, 4> TrackedPoints() const override;
  bool CellFlag(int x, int y) const override;
  int MatchWorkerSlots(int player) const override;
  bool MarkUsed(int player) const override;
  int BuildAllowance(int player) const override;
  CellPair PickedWorker() const override;
  void SetPickedWorker(CellPair picked) override;
  AiControllerValues CaptureValues() const override;
  void RestoreValues(const AiControllerValues& values) override;
  CellPair BlockedDirection() const override;
  void SetBlockedDirection(int x, int y) override;
  bool MovedUpFlag(int player) const override;
  void SetMovedUpFlag(int player, bool value) override;
  int GuardCount(int player) const override;
  void AddGuardCount(int player) override;
  void AddCompleteTowers(int by) override;
  int OptionIndex() const override;
  CellPair RememberedCell() const override;
  void SetRememberedCell(int x, int y) override;
  bool MoveLastMarkedCell(float x, float y) override;
  void StepDrawnOption(bool executeMode) override;
  bool IsGuardedCell(int x, int y) const override;
  bool HasChainStepThrough(const Players& players, int x, int y, int dx, int dy) const override;
  void RemoveCellMarkAt(int x, int y) override;
  void RemoveCellMarksNear(int x, int y) override;
  SearchTurnValues CaptureTurnValues(int flagPlayer) const override;
  void RestoreTurnValues(const SearchTurnValues& values) override;
  bool ExtraTurnPending() const override;
  bool ExtraTurnActive() const override;
  void SetExtraTurnPending(bool value) override;
  TakenPower TakenPowerValue() const override;
  void SetTakenPower(const TakenPower& power) override;
  std::string DrawnCard() const override;
  int TurnCounter() const override;
  std::string MatchCard(int player) const override;

 private:
  GameManager& gm_;
};

// Sets the node expansion's make and unmake hooks: ApplyMove and ApplyBuild
// with the save flag on the controller, and the write-back of the saved
// values.
void AddControllerTrials(AiExpansionHooks& hooks, GameManager& gm);

// Puts the board of the snapshot back into the live state; with
// restoreGameValues also the controller values the state saved.
void RestoreTrialState(const AiStateSnapshot& snapshot, AiSearchState& live, bool restoreGameValues, GameManager& gm);

}  // namespace game

namespace game::ai_cards {

// Test 2: some player of the controller holds the card (second card first);
// the holder's index, or -1. Always the controller's players.
int HolderOf(const GameManager& gm, CardId card);
inline bool SomebodyHolds(const GameManager& gm, CardId card) { return HolderOf(gm, card) != -1; }
// Test 3: the player whose worker stands on (x, y) of the players in hand
// holds the card. False for a free cell, whatever the card.
bool OccupantHolds(const GameManager& gm, const std::vector<PlayerState>& players, int x, int y, CardId card);

}  // namespace game::ai_cards
