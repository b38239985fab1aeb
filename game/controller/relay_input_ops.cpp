// The controller's side of the relay's message bodies and of the analysis
// board spawner: the state changes they ask for, in the order the bodies had
// them.
#include "game/controller/relay_input_ops.h"

#include <memory>
#include <vector>

#include "game/controller/analysis/card_ids.h"
#include "game/controller/frame/held_walk.h"
#include "game/records/card_names.h"

namespace game::relay_input {

namespace {

PlayerState* PlayerAt(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.board.players.size()) return nullptr;
  return &gm.board.players[static_cast<std::size_t>(player)];
}

int* CounterOf(GameManager& gm, int player) {
  if (player < 0 || static_cast<std::size_t>(player) >= gm.cardRules.cardCounter.size()) return nullptr;
  return &gm.cardRules.cardCounter[static_cast<std::size_t>(player)];
}

void OpenList(CardOptionList& list, int count) {
  if (list != nullptr || count < 0) return;
  list = std::make_shared<std::vector<CardOption>>(static_cast<std::size_t>(count));
}

void Offer(CardOptionList& list, int entry, const CardOption& option) {
  if (list == nullptr || entry < 0 || static_cast<std::size_t>(entry) >= list->size()) return;
  (*list)[static_cast<std::size_t>(entry)] = option;
}

}  // namespace

void RemoteWorkerSelected(GameManager& gm, int workerIndex) { gm.turn.selectedWorker = workerIndex; }

void RemoteClockSynced(GameManager& gm, float seconds) { gm.switches.turnTimer = seconds; }

void RemoteActionTextReceived(GameManager& gm, int player, const std::string& text) {
  gm.cardRules.actionText = text;
  gm.cardRules.walkHeld = !text.empty() && held_walk::Applies(gm, player);
}

void RemoteLinkedActionCounted(GameManager& gm, int player) {
  if (int* counter = CounterOf(gm, player)) --*counter;
}

void RemoteCellTapPending(GameManager& gm, int dx, int dy) {
  gm.turn.tappedCellX = dx;
  gm.turn.tappedCellY = dy;
  gm.turn.pendingCellFromNetwork = true;
}

void RemoteWorkerStepCompleted(GameManager& gm, int x, int y, platform::Vector2 target) {
  gm.stepChain.card21CellX = x;
  gm.stepChain.card21CellY = y;
  gm.turn.stepSwitch = false;
  gm.seats.stepFlag = false;
  gm.turn.targetPosition = target;
  gm.turn.awaitingNetwork = false;
}

void RemoteWorkerMarked(GameManager& gm, int player, int worker) {
  gm.cardRules.pickedPlayer = player;
  gm.cardRules.pickedWorker = worker;
}

void BoardRebuildSent(GameManager& gm) { gm.boardInput.boardBuilt = true; }

void BoardRebuildReceived(GameManager& gm) {
  gm.boardInput.boardBuilt = true;
  // A guest never runs the set-up's first-prompt step itself: the host's
  // first prompt ends its wait.
  gm.setup.firstPromptShown = true;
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
  if (p == nullptr) return;
  gm.setup.setupStarted = true;
  gm.setup.matchCreated = true;
  p->cardName = card;
  p->secondCardName = card;
  if (cards::Is(card, cards::TransparentWorkersCard)) gm.cardRules.transparentWorkersHolder = player;
  if (cards::Is(card, cards::WinCellClaimCard)) gm.cardRules.zoneCardHolder = player;
  if (cards::Is(card, cards::CounterHintCard)) {
    if (int* counter = CounterOf(gm, player)) *counter = 2;
  }
  if (cards::Is(card, cards::MarkedTargetCard)) gm.SetThreeWorkerSlots(player, true);
  if (cards::Is(card, cards::ThreeWorkerCard)) gm.SetThreeWorkerSlots(player, true);
  if (cards::Is(card, cards::WinCellClaimCard)) gm.SetThreeWorkerSlots(player, true);
}

void RandomCardsSent(GameManager& gm) { gm.setup.setupStarted = true; }

void PoolOptionListOpened(GameManager& gm, int count) { OpenList(gm.cardRules.slotEntries, count); }

void SpecialEntryListOpened(GameManager& gm, std::optional<int> slots) {
  gm.cardRules.optionIndexB = kNone;
  if (slots.has_value()) OpenList(gm.cardRules.slotEntriesB, *slots);
  gm.turn.awaitingNetwork = false;
}

void PoolOptionOffered(GameManager& gm, int entry, const CardOption& option) {
  Offer(gm.cardRules.slotEntries, entry, option);
}

void SpecialEntryOptionOffered(GameManager& gm, int entry, const CardOption& option) {
  Offer(gm.cardRules.slotEntriesB, entry, option);
}

void PoolOptionAssigned(GameManager& gm, int player, int optionIndex) {
  const CardOptionList& list = gm.cardRules.slotEntries;
  PlayerState* p = PlayerAt(gm, player);
  if (p == nullptr || list == nullptr || optionIndex < 0 || static_cast<std::size_t>(optionIndex) >= list->size()) return;
  gm.cardRules.optionIndex = optionIndex;
  p->cardName = (*list)[static_cast<std::size_t>(optionIndex)].cardName;
}

void SpecialEntryListRedrawn(GameManager& gm) {
  gm.DrawCardListWithSpecialEntry();
  gm.cardRules.optionIndexB = kNone;
}

void ConnectionCounted(GameManager& gm, int connectionId, bool own) {
  gm.switches.syncedIntConnections.push_back(connectionId);
  if (own) gm.switches.syncedIntOwnCounted = true;
  gm.SetSyncedInt(gm.SyncedInt() + 1);
}

void PeerHistoryCountReceived(GameManager& gm, int player, int plyCount) {
  (player == 0 ? gm.switches.networkValueA : gm.switches.networkValueB) = plyCount;
}

void AnalysisMarkerGroupPlaced(GameManager& gm, int x, int y) {
  gm.cardRules.trackedPointSingle = {static_cast<float>(x), static_cast<float>(y)};
}

void AnalysisTrackerPlaced(GameManager& gm, int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  gm.cardRules.trackedPoint1 = {fx, fy};
  gm.cardRules.trackedPoint2 = {fx + 1, fy};
  gm.cardRules.trackedPoint3 = {fx, fy - 1};
  gm.cardRules.trackedPoint4 = {fx + 1, fy - 1};
}

void AnalysisTowersCounted(GameManager& gm, int towers) {
  gm.cardRules.completeTowers = gm.GetPlayerIndexWithCard(ai_cards::CardFiveTowers) != kNone ? towers : 0;
}

}  // namespace game::relay_input
