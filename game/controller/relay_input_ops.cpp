// The controller's side of the relay's message bodies and of the analysis
// board spawner: the state changes they ask for, in the order the bodies had
// them.
#include "game/controller/match_steps.h"
#include "game/controller/relay_input_ops.h"

#include <memory>
#include <vector>

#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/frame/held_walk.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game::relay_input {

namespace {

// Gives null for a seat below zero or past the current player list, so callers test the pointer
// before any write. The range is read through gm.Board(), while the returned pointer comes from
// ControllerFields and may be written through.
PlayerState* PlayerAt(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.Board().players.size()) return nullptr;
  return &ControllerFields::Board(gm).players[static_cast<std::size_t>(player)];
}

// The limit is the counter table's own size and not the number of players, so a seat index can
// pass here and still be refused by PlayerAt.
int* CounterOf(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.CardRules().cardCounter.size()) return nullptr;
  return &ControllerFields::CardRules(gm).cardCounter[static_cast<std::size_t>(player)];
}

// Takes the field by reference, so the new vector lands in the match state itself. A list that
// exists stays whatever its size: opening with 1 over a list of 3 leaves 3 entries. A count of 0
// makes a list that is empty but not null, and Offer then ignores each entry. The negative test
// must precede the cast, which would turn -1 into an enormous size.
void OpenList(CardOptionList& list, int count) {
  if (list != nullptr || count < 0) return;
  list = std::make_shared<std::vector<CardOption>>(static_cast<std::size_t>(count));
}

// Overwrites a slot in place and never grows the list: with 2 slots, entries 0 and 1 are taken and
// 2 is dropped. An offer that arrives before OpenList has made the list is dropped too, not kept
// for later.
void Offer(CardOptionList& list, int entry, const CardOption& option) {
  if (list == nullptr || entry < 0 || static_cast<std::size_t>(entry) >= list->size()) return;
  (*list)[static_cast<std::size_t>(entry)] = option;
}

}  // namespace

void RemoteWorkerSelected(GameManager& gm, int workerIndex) { ControllerFields::Turn(gm).selectedWorker = workerIndex; }

void RemoteClockSynced(GameManager& gm, float seconds) { ControllerFields::Switches(gm).turnTimer = seconds; }

void RemoteActionTextReceived(GameManager& gm, int player, const std::string& text) {
  ControllerFields::CardRules(gm).actionText = text;
  // Assigned afresh with each text, so an empty one ends a hold without asking held_walk::Applies.
  ControllerFields::CardRules(gm).walkHeld = !text.empty() && held_walk::Applies(gm, player);
}

void RemoteLinkedActionCounted(GameManager& gm, int player) {
  if (int* counter = CounterOf(gm, player)) --*counter;
}

// The offset is stored as it comes, with no worker position added, whereas
// replay_input::TapBesideSelectedWorker stores the resulting board cell in these same two fields.
void RemoteCellTapPending(GameManager& gm, int dx, int dy) {
  ControllerFields::Turn(gm).tappedCellX = dx;
  ControllerFields::Turn(gm).tappedCellY = dy;
  ControllerFields::Turn(gm).pendingCellFromNetwork = true;
}

void RemoteWorkerStepCompleted(GameManager& gm, int x, int y, platform::Vector2 target) {
  gm.stepChain.card21CellX = x;
  gm.stepChain.card21CellY = y;
  ControllerFields::Turn(gm).stepSwitch = false;
  ControllerFields::Seats(gm).stepFlag = false;
  ControllerFields::Turn(gm).targetPosition = target;
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

void RemoteWorkerMarked(GameManager& gm, int player, int worker) {
  ControllerFields::CardRules(gm).pickedPlayer = player;
  ControllerFields::CardRules(gm).pickedWorker = worker;
}

void BoardRebuildSent(GameManager& gm) { gm.boardInput.boardBuilt = true; }

void BoardRebuildReceived(GameManager& gm) {
  gm.boardInput.boardBuilt = true;
  // A guest never runs the set-up's first-prompt step itself: the host's
  // first prompt ends its wait.
  gm.setup.firstPromptShown = true;
  // Comes last, so the rebuild already runs with boardBuilt and firstPromptShown set.
  gm.RebuildBoardObjects();
}

void RemotePlayerShown(GameManager& gm, int player, const std::string& name, platform::Color colour, int rating) {
  PlayerState* p = PlayerAt(gm, player);
  if (p == nullptr) return;
  p->displayName = name;
  p->colour = colour;
  p->rating = rating;
}

void RemotePlayerCardSet(GameManager& gm, int player, const std::string& card) {
  PlayerState* p = PlayerAt(gm, player);
  // Leaves before the set-up flags are touched, so a card for an unknown seat does not mark the
  // match as created.
  if (p == nullptr) return;
  gm.setup.setupStarted = true;
  gm.setup.matchCreated = true;
  p->cardName = card;
  p->secondCardName = card;
  // These tests are independent, not an else chain, because one card can need several effects:
  // WinCellClaimCard sets zoneCardHolder here and gets three worker slots below.
  if (cards::Is(card, cards::TransparentWorkersCard)) ControllerFields::CardRules(gm).transparentWorkersHolder = player;
  if (cards::Is(card, cards::WinCellClaimCard)) ControllerFields::CardRules(gm).zoneCardHolder = player;
  if (cards::Is(card, cards::CounterHintCard)) {
    // Set, not added to, so dealing the card again puts the count back to 2.
    // RemoteLinkedActionCounted then takes it to 1 and 0.
    if (int* counter = CounterOf(gm, player)) *counter = 2;
  }
  if (cards::Is(card, cards::MarkedTargetCard)) gm.SetThreeWorkerSlots(player, true);
  if (cards::Is(card, cards::ThreeWorkerCard)) gm.SetThreeWorkerSlots(player, true);
  if (cards::Is(card, cards::WinCellClaimCard)) gm.SetThreeWorkerSlots(player, true);
}

void RandomCardsSent(GameManager& gm) { gm.setup.setupStarted = true; }

void PoolOptionListOpened(GameManager& gm, int count) { OpenList(ControllerFields::CardRules(gm).slotEntries, count); }

void SpecialEntryListOpened(GameManager& gm, std::optional<int> slots) {
  ControllerFields::CardRules(gm).specialEntryOptionIndex = kNone;
  // No value and zero differ: std::nullopt makes no list, while 0 makes an empty one. The lines
  // around this run in both cases.
  if (slots.has_value()) OpenList(ControllerFields::CardRules(gm).specialEntryOptions, *slots);
  ControllerFields::Turn(gm).awaitingNetwork = false;
}

void PoolOptionOffered(GameManager& gm, int entry, const CardOption& option) {
  Offer(ControllerFields::CardRules(gm).slotEntries, entry, option);
}

void SpecialEntryOptionOffered(GameManager& gm, int entry, const CardOption& option) {
  Offer(ControllerFields::CardRules(gm).specialEntryOptions, entry, option);
}

void PoolOptionAssigned(GameManager& gm, int player, int optionIndex) {
  const CardOptionList& list = gm.CardRules().slotEntries;
  PlayerState* p = PlayerAt(gm, player);
  // All checks stand before the two writes, so optionIndex and the player's cardName change
  // together or not at all. Unlike RemotePlayerCardSet, this leaves secondCardName, the holder
  // records and the worker slots alone.
  if (p == nullptr || list == nullptr || optionIndex < 0 || static_cast<std::size_t>(optionIndex) >= list->size()) return;
  ControllerFields::CardRules(gm).optionIndex = optionIndex;
  p->cardName = (*list)[static_cast<std::size_t>(optionIndex)].cardName;
}

void SpecialEntryListRedrawn(GameManager& gm) {
  game::GameManager::MatchSteps::DrawCardListWithSpecialEntry(gm);
  // Cleared after the draw, so the index ends at kNone whatever the draw did to it.
  ControllerFields::CardRules(gm).specialEntryOptionIndex = kNone;
}

// Repeats are not filtered: a second call with the same id appends it again and raises the
// synchronised int again, so the caller must count a connection once.
void ConnectionCounted(GameManager& gm, int connectionId, bool own) {
  ControllerFields::Switches(gm).syncedIntConnections.push_back(connectionId);
  if (own) ControllerFields::Switches(gm).syncedIntOwnCounted = true;
  gm.SetSyncedInt(gm.SyncedInt() + 1);
}

// Player 0 writes the first seat's count and any other value writes the second's.
void PeerHistoryCountReceived(GameManager& gm, int player, int plyCount) {
  (player == 0 ? ControllerFields::Switches(gm).playerOneHistoryCount : ControllerFields::Switches(gm).playerTwoHistoryCount) = plyCount;
}

void AnalysisMarkerGroupPlaced(GameManager& gm, int x, int y) {
  ControllerFields::CardRules(gm).trackedPointSingle = {static_cast<float>(x), static_cast<float>(y)};
}

// Cell (2, 3) gives the points (2, 3), (3, 3), (2, 2) and (3, 2), so "below" means a smaller y. No
// board edge is tested here: y = 0 gives two points at -1.
void AnalysisTrackerPlaced(GameManager& gm, int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  ControllerFields::CardRules(gm).trackedPoint1 = {fx, fy};
  ControllerFields::CardRules(gm).trackedPoint2 = {fx + 1, fy};
  ControllerFields::CardRules(gm).trackedPoint3 = {fx, fy - 1};
  ControllerFields::CardRules(gm).trackedPoint4 = {fx + 1, fy - 1};
}

void AnalysisTowersCounted(GameManager& gm, int towers) {
  // Without a holder the field is written as 0, which also wipes an earlier count.
  ControllerFields::CardRules(gm).completeTowers = gm.GetPlayerIndexWithCard(ai_cards::CardFiveTowers) != kNone ? towers : 0;
}

}  // namespace game::relay_input
