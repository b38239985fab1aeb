// The search state's records, its copy of the presented board and the
// write-back of the values a trial saved.
#include "game/ai/analysis_search/search_state.h"

#include <cmath>

#include "game/ai/analysis_search/card_ids.h"
#include "game/model/player_state.h"
#include "game/model/worker.h"

namespace game {

using namespace ai_cards;

// The inactive objects that carry the state's worker records.
struct AiSearchState::WorkerObjects {
  // Copies of a state share this list through workerObjects_, and its use count tells CopyFrom
  // whether the objects may be destroyed.
  std::vector<platform::Ref<platform::GameObject>> objects;
};

namespace {
constexpr const char* kWorkerRecordName = "AiWorkerRecord";
}

// The list is made on first use, so this also works on a state that was never filled by CopyFrom.
platform::Ref<Worker> AiSearchState::NewWorker(int x, int y, int level) {
  if (workerObjects_ == nullptr) workerObjects_ = std::make_shared<WorkerObjects>();
  platform::Ref<platform::GameObject> object = platform::GameObject::New(kWorkerRecordName);
  object->SetActive(false);
  platform::Ref<Worker> w = worker_pieces::Add(object);
  w->cellX = x;
  w->cellY = y;
  w->level = level;
  // CopyFrom destroys only what is in this list, so an object left out of it would not be cleaned
  // up there.
  workerObjects_->objects.push_back(object);
  return w;
}

void AiSearchState::CopyFrom(const std::vector<PlayerState>& sourcePlayers, const BoardTable<int>& sourceHeightsIn,
                             int player) {
  // The source may be this state's own board.
  const std::vector<PlayerState> source = sourcePlayers;
  // Both copies must come before the clearing below: if the source were `players` itself,
  // players.clear() would leave the loop nothing to read.
  const BoardTable<int> sourceHeights = sourceHeightsIn;
  // The records of the previous copy go, unless another copy of the state
  // still uses them.
  if (workerObjects_ != nullptr && workerObjects_.use_count() == 1) {
    for (const platform::Ref<platform::GameObject>& o : workerObjects_->objects) {
      if (o != nullptr) platform::Object::Destroy(o);
    }
  }
  // A new list, not a cleared one, because another state may still hold the old one.
  workerObjects_ = std::make_shared<WorkerObjects>();
  heights = sourceHeights;
  currentPlayer = player;
  players.clear();
  players.reserve(source.size());
  for (const PlayerState& p : source) {
    // Only the fields named here are carried over, and the rest of PlayerState keeps its defaults.
    // A field the search starts to read has to be added here.
    PlayerState copy;
    copy.cardName = p.cardName;
    copy.secondCardName = p.secondCardName;
    copy.workerCount = p.workerCount;
    copy.outFlag = p.outFlag;
    copy.isComputer = p.isComputer;
    copy.workers.reserve(p.workers.size());
    for (const platform::Ref<Worker>& w : p.workers) {
      if (w == nullptr) {
        // The empty slot is kept so that later workers keep their index, by which moves and builds
        // name them.
        copy.workers.emplace_back();
        continue;
      }
      // A worker on (-2, 1) takes sourceHeights[0][3]. One off the board keeps its own level,
      // since a cell of -10 would index far outside the table.
      const int level = IsOnBoard(w->cellX, w->cellY) ? sourceHeights[static_cast<std::size_t>(w->cellX + 2)]
                                                                      [static_cast<std::size_t>(w->cellY + 2)]
                                                      : w->level;
      copy.workers.push_back(NewWorker(w->cellX, w->cellY, level));
    }
    players.push_back(std::move(copy));
  }
}

// The pointer does not own the record. CopyFrom replaces the records, so fetch it again
// afterwards.
Worker* AiSearchState::WorkerAt(int player, int worker) const {
  if (player < 0 || static_cast<std::size_t>(player) >= players.size()) return nullptr;
  const PlayerState& p = players[static_cast<std::size_t>(player)];
  if (worker < 0 || static_cast<std::size_t>(worker) >= p.workers.size()) return nullptr;
  return p.workers[static_cast<std::size_t>(worker)].get();
}

// The view points into the player's cardName and is valid only until that name or the players
// array changes.
std::string_view AiSearchState::CurrentCard() const {
  if (currentPlayer < 0 || static_cast<std::size_t>(currentPlayer) >= players.size()) return {};
  return players[static_cast<std::size_t>(currentPlayer)].cardName;
}

void AiSearchState::RestoreSavedValues(SearchContext& context) const {
  // Without a save, savedValues holds only its defaults, and writing them would overwrite the
  // match's real values. The flag stays set, so a second call writes the same values again.
  if (!hasSavedValues) return;
  context.RestoreValues(savedValues);
}

}  // namespace game
