// The search context answered from the live controller, and the trial hooks.
#include "game/controller/analysis/controller_search_context.h"

#include <memory>

#include "game/controller/analysis/ai_internal.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/model/marker_lists.h"
#include "game/controller/undo_and_slots.h"
#include "game/controller/rule_predicates.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/scene_settings.h"
#include "game/model/turn_state.h"

namespace game {

// The players and heights come from the caller, so the controller's rules can be asked about a
// trial position that differs from the match board. Whatever else the controller consults is its
// own live state, which is why trials have to put that state back afterwards.
bool ControllerSearchContext::CheckMoveRules(const Players& players, const Heights& heights, int p, int w, int x,
                                             int y, int dx, int dy, bool nested, bool ignoreClimbLimit,
                                             bool excludeTarget, bool allowSpecialEntry) const {
  return gm_.CheckMoveRules(players, heights, p, w, x, y, dx, dy, nested, ignoreClimbLimit, excludeTarget,
                            allowSpecialEntry);
}

bool ControllerSearchContext::CheckBuildRules(const Players& players, const Heights& heights, int p, int w, int x,
                                              int y, int dx, int dy) const {
  return gm_.CheckBuildRules(players, heights, p, w, x, y, dx, dy);
}

bool ControllerSearchContext::CanMoveInDirection(const Players& players, const Heights& heights, int x, int y, int dx,
                                                 int dy, bool limitClimb, bool singleStep) const {
  return gm_.CanMoveInDirection(players, heights, x, y, dx, dy, limitClimb, singleStep);
}

bool ControllerSearchContext::HasLegalMoveAt(const Players& players, const Heights& heights, int x, int y) const {
  return gm_.HasLegalMoveAt(players, heights, x, y);
}

bool ControllerSearchContext::HasOneCellActionAt(const Players& players, const Heights& heights, int x, int y) const {
  return gm_.HasOneCellActionAt(players, heights, x, y);
}

// Takes no position, so the answer comes from the controller's own state and does not follow the
// boards a trial passes to the other queries. HasMoveOnto is the same in this respect.
bool ControllerSearchContext::HasStepOntoCorner() const { return gm_.HasStepOntoCorner(); }

// Reads the match board, not a trial's heights; the two differ as soon as a trial has built on the
// cell.
int ControllerSearchContext::MatchHeightAt(int x, int y) const { return gm_.Board().HeightAt(x, y); }

bool ControllerSearchContext::CheckCardAdjacencyRule(const Players& players, std::string_view card, int x,
                                                     int y) const {
  return GameManager::RulePredicates::CheckCardAdjacencyRule(gm_, players, card, x, y);
}

// Needs no controller, because the given players alone decide the answer; it is therefore as valid
// for a trial position as for the match.
int SearchContext::PlayerIndexAt(const Players& players, int x, int y) {
  return GameManager::GetPlayerIndexAt(players, x, y);
}

int SearchContext::WorkerIndexAt(const Players& players, int x, int y) {
  return GameManager::GetWorkerIndexAt(players, x, y);
}

bool ControllerSearchContext::IsCellFree(const Players& players, int x, int y) const {
  return gm_.IsCellFree(players, x, y);
}

bool ControllerSearchContext::IsLinkedCell(int x, int y) const { return gm_.IsLinkedCell(x, y); }

Vector2 ControllerSearchContext::LinkedPartnerOf(int x, int y) const { return gm_.LinkedPartnerOf(x, y); }

// Only the card goes in, so a trial's own player list has no say here; use the given players when
// the question is about a trial position.
int ControllerSearchContext::HolderOf(cards::CardId card) const { return ai_cards::HolderOf(gm_, card); }

// The player to move in the match, which can differ from the mover of a position deeper in the
// search.
int ControllerSearchContext::RootPlayer() const { return gm_.Turn().currentPlayer; }

int ControllerSearchContext::PlayerCount() const { return gm_.Scene().playerCount; }

int ControllerSearchContext::CompleteTowers() const { return gm_.CardRules().completeTowers; }

// Entry 0 is trackedPoint1 and entry 3 is trackedPoint4; callers that index the array depend on
// this order.
std::array<Vector2, 4> ControllerSearchContext::TrackedPoints() const {
  const CardRuleState& r = gm_.CardRules();
  return {r.trackedPoint1, r.trackedPoint2, r.trackedPoint3, r.trackedPoint4};
}

// Board coordinates run from -2 to 2 and are shifted by 2 to become indices: cell (-2, 2) reads
// entry [0][4]. Both coordinates must lie on the board, as a smaller value would turn into a huge
// index in the cast.
bool ControllerSearchContext::CellFlag(int x, int y) const {
  return gm_.Board().cellFlags[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)];
}

// Counts the entries of the match's worker list, so an entry holding a null worker counts too. A
// player outside the list gives kNone, while a player with an empty list gives 0.
int ControllerSearchContext::MatchWorkerSlots(int player) const {
  const std::vector<PlayerState>& players = gm_.Board().players;
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return kNone;
  return static_cast<int>(players[static_cast<std::size_t>(player)].workers.size());
}

bool ControllerSearchContext::CheckNeighbourRule(const Players& players, const Heights& heights, int p, int x, int y,
                                                 int dx, int dy) const {
  return gm_.CheckNeighbourRule(players, heights, p, x, y, dx, dy);
}

bool ControllerSearchContext::HasShortActionShapedOn(const Players& players, const Heights& heights, int x, int y,
                                                     int dx, int dy) const {
  return gm_.HasShortActionShapedOn(players, heights, x, y, dx, dy);
}

bool ControllerSearchContext::HasShortActionTextOn(const Players& players, const Heights& heights, int x, int y,
                                                   int dx, int dy) const {
  return gm_.HasShortActionTextOn(players, heights, x, y, dx, dy);
}

bool ControllerSearchContext::HasMoveOnto(int x, int y) const { return gm_.HasMoveOnto(x, y); }

bool ControllerSearchContext::MarkUsed(int player) const { return ai_internal::MarkUsed(gm_, player); }

int ControllerSearchContext::BuildAllowance(int player) const { return ai_internal::BuildAllowance(gm_, player); }

// The pair carries indices here, not a cell: x is the player and y is that player's worker.
// SetPickedWorker reads it the same way round.
CellPair ControllerSearchContext::PickedWorker() const {
  return {gm_.CardRules().pickedPlayer, gm_.CardRules().pickedWorker};
}

// Writes into the live match. Of the two snapshots only CaptureTurnValues holds the picked worker;
// RestoreValues leaves it as the trial set it.
void ControllerSearchContext::SetPickedWorker(CellPair picked) {
  ControllerFields::CardRules(gm_).pickedPlayer = picked.x;
  ControllerFields::CardRules(gm_).pickedWorker = picked.y;
}

// Takes the controller state that RestoreValues writes back, so a field added to one must be added
// to the other. The picked worker, the taken power and the pending extra turn are not included;
// those belong to CaptureTurnValues.
AiControllerValues ControllerSearchContext::CaptureValues() const {
  const GameManager& gm = gm_;
  AiControllerValues v;
  v.directionX = gm.CardRules().directionX;
  v.directionY = gm.CardRules().directionY;
  v.movedUpFlags = gm.CardRules().movedUpFlags;
  v.guardCounts = gm.CardRules().guardCounts;
  v.completeTowers = gm.CardRules().completeTowers;
  v.optionIndex = gm.CardRules().optionIndex;
  v.rememberedCellX = gm.CardRules().rememberedCellX;
  v.rememberedCellY = gm.CardRules().rememberedCellY;
  v.markedCells = gm.Markers().markedCells;
  v.linkedCellLists = gm.Markers().linkedCellLists;
  v.guardedCellLists = gm.Markers().guardedCellLists;
  v.cardNames.reserve(gm.Board().players.size());
  // One name per player in list order, so entry i belongs to player i when the names are written
  // back.
  for (const PlayerState& p : gm.Board().players) v.cardNames.push_back(p.cardName);
  return v;
}

void ControllerSearchContext::RestoreValues(const AiControllerValues& v) {
  GameManager& gm = gm_;
  ControllerFields::CardRules(gm).directionX = v.directionX;
  ControllerFields::CardRules(gm).directionY = v.directionY;
  ControllerFields::CardRules(gm).movedUpFlags = v.movedUpFlags;
  ControllerFields::CardRules(gm).guardCounts = v.guardCounts;
  ControllerFields::CardRules(gm).completeTowers = v.completeTowers;
  ControllerFields::CardRules(gm).optionIndex = v.optionIndex;
  ControllerFields::CardRules(gm).rememberedCellX = v.rememberedCellX;
  ControllerFields::CardRules(gm).rememberedCellY = v.rememberedCellY;
  ControllerFields::Markers(gm).markedCells = v.markedCells;
  ControllerFields::Markers(gm).linkedCellLists = v.linkedCellLists;
  ControllerFields::Markers(gm).guardedCellLists = v.guardedCellLists;
  // Stops at the shorter of the two lists: three saved names and two present players write back
  // names 0 and 1 only. No player is added or removed.
  for (std::size_t i = 0; i < v.cardNames.size() && i < gm.Board().players.size(); ++i) {
    ControllerFields::Board(gm).players[i].cardName = v.cardNames[i];
  }
}

CellPair ControllerSearchContext::BlockedDirection() const {
  return {gm_.CardRules().directionX, gm_.CardRules().directionY};
}

// Changes the live match, and both snapshots carry the direction, so either restore brings the
// former one back.
void ControllerSearchContext::SetBlockedDirection(int x, int y) {
  ControllerFields::CardRules(gm_).directionX = x;
  ControllerFields::CardRules(gm_).directionY = y;
}

// The index is checked before the array is read; the flags cover kPairPlayers players, not
// kMaxPlayers as the guard counts do, and any other player reads as false.
bool ControllerSearchContext::MovedUpFlag(int player) const {
  return player >= 0 && player < kPairPlayers && gm_.CardRules().movedUpFlags[static_cast<std::size_t>(player)];
}

// A player outside the range is ignored without a sign to the caller: setting true and then asking
// MovedUpFlag still gives false.
void ControllerSearchContext::SetMovedUpFlag(int player, bool value) {
  if (player >= 0 && player < kPairPlayers) {
    ControllerFields::CardRules(gm_).movedUpFlags[static_cast<std::size_t>(player)] = value;
  }
}

// A player outside the range has a count of 0, the same answer as a player who has none.
int ControllerSearchContext::GuardCount(int player) const {
  return player >= 0 && player < kMaxPlayers ? gm_.CardRules().guardCounts[static_cast<std::size_t>(player)] : 0;
}

// Every call adds one, so applying the same trial twice without a restore between counts it twice.
// CaptureValues saves the counts of all players, CaptureTurnValues just that of the player to
// move.
void ControllerSearchContext::AddGuardCount(int player) {
  if (player >= 0 && player < kMaxPlayers) ControllerFields::CardRules(gm_).guardCounts[static_cast<std::size_t>(player)] += 1;
}

// The argument is a change, not a new total: with 2 complete towers, a value of -1 leaves 1.
void ControllerSearchContext::AddCompleteTowers(int by) { ControllerFields::CardRules(gm_).completeTowers += by; }

int ControllerSearchContext::OptionIndex() const { return gm_.CardRules().optionIndex; }

CellPair ControllerSearchContext::RememberedCell() const {
  return {gm_.CardRules().rememberedCellX, gm_.CardRules().rememberedCellY};
}

void ControllerSearchContext::SetRememberedCell(int x, int y) {
  ControllerFields::CardRules(gm_).rememberedCellX = x;
  ControllerFields::CardRules(gm_).rememberedCellY = y;
}

// The emptiness test has to come first, because back() on an empty vector is undefined; false
// tells the caller that nothing was moved. Only x and y change and z keeps its value. With three
// marked cells, the third one moves.
bool ControllerSearchContext::MoveLastMarkedCell(float x, float y) {
  if (gm_.Markers().markedCells.empty()) return false;
  Vector3& last = ControllerFields::Markers(gm_).markedCells.back();
  last.x = x;
  last.y = y;
  return true;
}

// In execute mode the controller itself makes the choice and nothing below runs. A trial instead
// advances the option index and swaps the card name directly.
void ControllerSearchContext::StepDrawnOption(bool executeMode) {
  if (executeMode) {
    gm_.SelectCardOption(kNone, false);
    return;
  }
  const int i = gm_.CardRules().optionIndex + 1;
  // A null entry list counts as length 0, so the check below returns before the list is
  // dereferenced. With three entries, index 1 moves on to 2; the next call computes 3 and leaves
  // the index at 2.
  const std::size_t length = gm_.CardRules().slotEntries == nullptr ? 0 : gm_.CardRules().slotEntries->size();
  if (i < 0 || static_cast<std::size_t>(i) >= length) return;
  // The index advances before the holder is looked up, so it moves even when nobody holds the
  // card.
  ControllerFields::CardRules(gm_).optionIndex = i;
  const int holder = ai_cards::HolderOf(gm_, ai_cards::CardDrawnPower);
  if (holder == kNone) return;
  // Overwrites a name in the match's own player list. RestoreValues puts back the names of all
  // players, RestoreTurnValues only that of the player who was to move at the capture.
  ControllerFields::Board(gm_).players[static_cast<std::size_t>(holder)].cardName =
      (*gm_.CardRules().slotEntries)[static_cast<std::size_t>(i)].cardName;
}

bool ControllerSearchContext::IsGuardedCell(int x, int y) const { return gm_.IsGuardedCell(x, y); }

bool ControllerSearchContext::HasChainStepThrough(const Players& players, int x, int y, int dx, int dy) const {
  return gm_.HasChainStepThrough(players, 0, x, y, dx, dy);
}

void ControllerSearchContext::RemoveCellMarkAt(int x, int y) {
  GameManager::UndoAndSlots::DestroyTaggedObjectsAt(gm_, x, y, false);
}

void ControllerSearchContext::RemoveCellMarksNear(int x, int y) {
  GameManager::UndoAndSlots::DestroyTaggedObjectsNear(gm_, x, y, false);
}

// A narrower snapshot than CaptureValues: it keeps one player's card flag, one guard count and one
// card name, and no marker lists. The caller picks the player of the flag; the other two belong to
// the player to move.
SearchTurnValues ControllerSearchContext::CaptureTurnValues(int flagPlayer) const {
  const GameManager& gm = gm_;
  SearchTurnValues v;
  v.blockedX = gm.CardRules().directionX;
  v.blockedY = gm.CardRules().directionY;
  v.flagPlayer = flagPlayer;
  v.cardFlag = ai_internal::PlayerCardFlag(gm, flagPlayer);
  // The index is saved with the count, so the restore writes to the same player even if the turn
  // has passed on meanwhile.
  v.counterPlayer = gm.Turn().currentPlayer;
  if (v.counterPlayer >= 0 && v.counterPlayer < kMaxPlayers) {
    v.markedCounter = gm.CardRules().guardCounts[static_cast<std::size_t>(v.counterPlayer)];
  }
  v.extraTurnPending = ai_internal::ExtraTurnPending(gm);
  v.completeTowers = gm.CardRules().completeTowers;
  v.powerTaken = gm.CardRules().powerTaken;
  v.takenCard = gm.CardRules().cardText;
  v.takenFrom = gm.CardRules().powerTakenFrom;
  v.cardPlayer = gm.Turn().currentPlayer;
  // The bound is the real length of the player list, whereas the guard counts above are bounded by
  // kMaxPlayers. If the check fails, nothing is read, and the restore repeats the check before
  // writing.
  if (v.cardPlayer >= 0 && static_cast<std::size_t>(v.cardPlayer) < gm.Board().players.size()) {
    v.currentCard = gm.Board().players[static_cast<std::size_t>(v.cardPlayer)].cardName;
  }
  v.optionIndex = gm.CardRules().optionIndex;
  v.markedPlayer = gm.CardRules().pickedPlayer;
  v.markedWorker = gm.CardRules().pickedWorker;
  v.rememberedX = gm.CardRules().rememberedCellX;
  v.rememberedY = gm.CardRules().rememberedCellY;
  return v;
}

// Takes its player indices from the snapshot and never asks the match who is to move now;
// otherwise one player's count or card could land on another.
void ControllerSearchContext::RestoreTurnValues(const SearchTurnValues& v) {
  GameManager& gm = gm_;
  ControllerFields::CardRules(gm).directionX = v.blockedX;
  ControllerFields::CardRules(gm).directionY = v.blockedY;
  ai_internal::SetPlayerCardFlag(gm, v.flagPlayer, v.cardFlag);
  if (v.counterPlayer >= 0 && v.counterPlayer < kMaxPlayers) {
    ControllerFields::CardRules(gm).guardCounts[static_cast<std::size_t>(v.counterPlayer)] = v.markedCounter;
  }
  ai_internal::SetExtraTurnPending(gm, v.extraTurnPending);
  ControllerFields::CardRules(gm).completeTowers = v.completeTowers;
  ControllerFields::CardRules(gm).powerTaken = v.powerTaken;
  ControllerFields::CardRules(gm).cardText = v.takenCard;
  ControllerFields::CardRules(gm).powerTakenFrom = v.takenFrom;
  if (v.cardPlayer >= 0 && static_cast<std::size_t>(v.cardPlayer) < gm.Board().players.size()) {
    ControllerFields::Board(gm).players[static_cast<std::size_t>(v.cardPlayer)].cardName = v.currentCard;
  }
  ControllerFields::CardRules(gm).optionIndex = v.optionIndex;
  ControllerFields::CardRules(gm).pickedPlayer = v.markedPlayer;
  ControllerFields::CardRules(gm).pickedWorker = v.markedWorker;
  ControllerFields::CardRules(gm).rememberedCellX = v.rememberedX;
  ControllerFields::CardRules(gm).rememberedCellY = v.rememberedY;
}

bool ControllerSearchContext::ExtraTurnPending() const { return ai_internal::ExtraTurnPending(gm_); }

// Pending and active are separate questions: only the pending state has a setter here and a place
// in the turn snapshot.
bool ControllerSearchContext::ExtraTurnActive() const { return ai_internal::ExtraTurnActive(gm_); }

void ControllerSearchContext::SetExtraTurnPending(bool value) { ai_internal::SetExtraTurnPending(gm_, value); }

// The order is taken, card, from; the card comes from the field cardText.
TakenPower ControllerSearchContext::TakenPowerValue() const {
  return {gm_.CardRules().powerTaken, gm_.CardRules().cardText, gm_.CardRules().powerTakenFrom};
}

// Replaces the three fields together, so the card and the player it came from always belong to the
// same taking. Undo it through the turn snapshot, as CaptureValues does not hold them.
void ControllerSearchContext::SetTakenPower(const TakenPower& power) {
  ControllerFields::CardRules(gm_).powerTaken = power.taken;
  ControllerFields::CardRules(gm_).cardText = power.card;
  ControllerFields::CardRules(gm_).powerTakenFrom = power.from;
}

std::string ControllerSearchContext::DrawnCard() const { return ai_internal::DrawnCard(gm_); }

int ControllerSearchContext::TurnCounter() const { return gm_.Turn().turnCounter; }

// Returns a string of its own, so the name stays valid when a trial later overwrites the player's
// cardName.
std::string ControllerSearchContext::MatchCard(int player) const {
  return std::string(ai_internal::CardOf(gm_.Board().players, player));
}

// Like the index lookups above, this and the next two checks work from the given players alone and
// read no controller state.
bool SearchContext::AnyWorkerWithinOne(const Players& players, int p, int x, int y, bool own) {
  return GameManager::AnyWorkerWithinOne(players, p, x, y, own);
}

bool SearchContext::IsNextToOpponentWorker(const Players& players, int p) {
  return GameManager::IsNextToOpponentWorker(players, p);
}

bool SearchContext::AreWorkersChained(const Players& players, int p) { return GameManager::AreWorkersChained(players, p); }

// Fills three hooks and leaves the rest of hooks untouched. Each lambda holds a share of one
// context, which therefore lives as long as any of them; the controller is not kept alive by this
// and must outlast the hooks.
void AddControllerTrials(AiExpansionHooks& hooks, GameManager& gm) {
  const auto context = std::make_shared<ControllerSearchContext>(gm);
  // The trial changes the search state in place and can also write to the live match through the
  // context, so an applied move or build needs restoreSavedValues before the match is used again.
  hooks.applyMove = [context](AiSearchState& state, int worker, const AiMoveCandidate& move) {
    state.ApplyMove(worker, move, true, false, *context);
  };
  hooks.applyBuild = [context](AiSearchState& state, int worker, const TurnRecord& build) {
    state.ApplyBuild(worker, build, true, false, *context);
  };
  // The state is const here: its saved values flow into the controller, and the state's own board
  // is not rolled back by this hook.
  hooks.restoreSavedValues = [context](const AiSearchState& state) { state.RestoreSavedValues(*context); };
}

// Undoes a trial in two parts: the board of the search state from the snapshot, then, on request,
// the controller's values from those saved in the live state. With restoreGameValues false the
// controller keeps whatever the trial left in it.
void RestoreTrialState(const AiStateSnapshot& snapshot, AiSearchState& live, bool restoreGameValues, GameManager& gm) {
  AiNodeExpander::RestoreBoard(snapshot, live);
  if (!restoreGameValues) return;
  // The context's methods work on the controller itself, so this short-lived one reaches the same
  // values as the shared one in AddControllerTrials.
  ControllerSearchContext context(gm);
  live.RestoreSavedValues(context);
}

}  // namespace game

namespace game::ai_cards {

// The result may be kNone when nobody holds the card, so test it before using it as an index, as
// StepDrawnOption does.
int HolderOf(const GameManager& gm, CardId card) { return gm.GetPlayerIndexWithCard(card.name()); }

// A free cell is settled first, so GetOccupantAt is asked only about occupied cells and its answer
// for a free one never meets a card name.
bool OccupantHolds(const GameManager& gm, const std::vector<PlayerState>& players, int x, int y, CardId card) {
  if (gm.IsCellFree(players, x, y)) return false;
  return gm.GetOccupantAt(players, x, y) == card.name();
}

}  // namespace game::ai_cards
