// The search state's records, its copy of the presented board, the
// controller values a trial may change, and the single-step operations.
#include "game/controller/analysis/search_state.h"

#include <cmath>

#include "game/controller/board_ports.h"
#include "game/controller/analysis/card_ids.h"
#include "game/controller/controller_fields.h"
#include "game/controller/state/player_state.h"
#include "game/controller/game_manager.h"
#include "game/controller/state/marker_lists.h"
#include "game/controller/state/board_state.h"
#include "game/controller/state/card_rule_state.h"

namespace game {

using namespace ai_cards;

// The inactive objects that carry the state's worker records.
struct AiSearchState::WorkerObjects {
  // `NewWorker` adds every object it makes, and `CopyFrom` walks the list to destroy them. The
  // list is held through a shared pointer, whose count tells whether another state still uses
  // these records.
  std::vector<platform::Ref<platform::GameObject>> objects;
};

namespace {
constexpr const char* kWorkerRecordName = "AiWorkerRecord";
}

// --- controller values ---

AiControllerValues AiControllerValues::Capture(const GameManager& gm) {
  // `Capture` and `Restore` must name the same fields: a card value that a trial changes but that
  // is missing from either one would stay changed after the trial.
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
  // The position in `cardNames` is the player index. Only `cardName` is kept; `secondCardName` is
  // not part of the saved values.
  v.cardNames.reserve(gm.Board().players.size());
  for (const PlayerState& p : gm.Board().players) v.cardNames.push_back(p.cardName);
  return v;
}

void AiControllerValues::Restore(GameManager& gm) const {
  ControllerFields::CardRules(gm).directionX = directionX;
  ControllerFields::CardRules(gm).directionY = directionY;
  ControllerFields::CardRules(gm).movedUpFlags = movedUpFlags;
  ControllerFields::CardRules(gm).guardCounts = guardCounts;
  ControllerFields::CardRules(gm).completeTowers = completeTowers;
  ControllerFields::CardRules(gm).optionIndex = optionIndex;
  ControllerFields::CardRules(gm).rememberedCellX = rememberedCellX;
  ControllerFields::CardRules(gm).rememberedCellY = rememberedCellY;
  ControllerFields::Markers(gm).markedCells = markedCells;
  ControllerFields::Markers(gm).linkedCellLists = linkedCellLists;
  ControllerFields::Markers(gm).guardedCellLists = guardedCellLists;
  // Bounded by both sizes: with two saved names and three players now, players 0 and 1 get their
  // names back and player 2 keeps its present one.
  for (std::size_t i = 0; i < cardNames.size() && i < gm.Board().players.size(); ++i) {
    ControllerFields::Board(gm).players[i].cardName = cardNames[i];
  }
}

// --- records ---

platform::Ref<Worker> AiSearchState::NewWorker(int x, int y, int level) {
  // Creates the list on demand, so a record can also be made on a state that `CopyFrom` has not
  // filled yet.
  if (workerObjects_ == nullptr) workerObjects_ = std::make_shared<WorkerObjects>();
  platform::Ref<platform::GameObject> object = platform::GameObject::New(kWorkerRecordName);
  object->SetActive(false);
  platform::Ref<Worker> w = board_ports::AddWorker(object);
  w->cellX = x;
  w->cellY = y;
  w->level = level;
  workerObjects_->objects.push_back(object);
  return w;
}

void AiSearchState::CopyFrom(const std::vector<PlayerState>& sourcePlayers, const BoardTable<int>& sourceHeightsIn,
                             int player) {
  // The source may be this state's own board.
  const std::vector<PlayerState> source = sourcePlayers;
  const BoardTable<int> sourceHeights = sourceHeightsIn;
  // The records of the previous copy go, unless another copy of the state
  // still uses them.
  if (workerObjects_ != nullptr && workerObjects_.use_count() == 1) {
    // The count is 1 only when this state is the sole holder. If two states share the list, the
    // first to copy anew leaves the objects alone; the second then holds the last reference and
    // destroys them on its own next copy.
    for (const platform::Ref<platform::GameObject>& o : workerObjects_->objects) {
      if (o != nullptr) platform::Object::Destroy(o);
    }
  }
  // A fresh list instead of clearing the old one, which would also empty it for another state
  // sharing it.
  workerObjects_ = std::make_shared<WorkerObjects>();
  heights = sourceHeights;
  currentPlayer = player;
  // When the source is this state's own `players`, this empties it, which is why the loop below
  // runs over the local `source`.
  players.clear();
  players.reserve(source.size());
  for (const PlayerState& p : source) {
    // Only the fields assigned below are carried over; any other field of the record keeps its
    // default.
    PlayerState copy;
    copy.cardName = p.cardName;
    copy.secondCardName = p.secondCardName;
    copy.workerCount = p.workerCount;
    copy.outFlag = p.outFlag;
    copy.isComputer = p.isComputer;
    copy.workers.reserve(p.workers.size());
    for (const platform::Ref<Worker>& w : p.workers) {
      if (w == nullptr) {
        // An empty slot stays as a null entry, so later workers keep their index and `WorkerAt`
        // finds the same worker as in the source.
        copy.workers.emplace_back();
        continue;
      }
      // On the board the level comes from the height table, not from the worker's own `level`.
      // Coordinates run from -2 to 2 and the indices from 0 to 4, so cell (-1, 2) reads entry
      // [1][4]. The board check also keeps the index in range; a worker off the board keeps its
      // level.
      const int level = IsOnBoard(w->cellX, w->cellY) ? sourceHeights[static_cast<std::size_t>(w->cellX + 2)]
                                                                      [static_cast<std::size_t>(w->cellY + 2)]
                                                      : w->level;
      copy.workers.push_back(NewWorker(w->cellX, w->cellY, level));
    }
    players.push_back(std::move(copy));
  }
}

Worker* AiSearchState::WorkerAt(int player, int worker) const {
  // Negative indices such as `kNone` are refused before the cast, which would turn them into huge
  // unsigned values. Callers must expect null both for an index out of range and for an empty
  // slot.
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return nullptr;
  const PlayerState& p = players[static_cast<std::size_t>(player)];
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size()) return nullptr;
  return p.workers[static_cast<std::size_t>(worker)].get();
}

std::string_view AiSearchState::CurrentCard() const {
  if (currentPlayer < 0 || static_cast<std::size_t>(currentPlayer) >= players.size()) return {};
  // The view points into the player's own string, so it must not be kept across a change of that
  // name or a new `CopyFrom`.
  return players[static_cast<std::size_t>(currentPlayer)].cardName;
}

void AiSearchState::RestoreSavedValues(GameManager& gm) const {
  // Without this check, a state that has saved nothing would write the contents of an unfilled
  // `savedValues` over the live ones. The flag stays set, so a second call writes the same values
  // again.
  if (!hasSavedValues) return;
  savedValues.Restore(gm);
}

}  // namespace game
