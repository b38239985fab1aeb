// The achievement board predicates. They run every frame while their card is
// in play, so they read the board and the workers in place, allocate nothing
// and stop at the first answer. A player index outside the players gives
// false.
#include <cstdlib>

#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/model/board_state.h"
#include "game/model/second_kind_card_state.h"

namespace game {

namespace {

constexpr int kDome = 4;

// Calls visit(height, nx, ny) for each on-board neighbour of (x, y), dx then
// dy from -1 to 1; stops and answers false as soon as visit does.
template <typename Visit>
bool ForEachNeighbour(const BoardTable<int>& heights, int x, int y, Visit visit) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const int nx = x + dx;
      const int ny = y + dy;
      if (!IsOnBoard(nx, ny)) continue;
      if (!visit(heights[nx + 2][ny + 2], nx, ny)) return false;
    }
  }
  return true;
}

bool WorkerOnBoard(const platform::Ref<Worker>& w) { return w != nullptr && IsOnBoard(w->cellX, w->cellY); }

}  // namespace

bool GameManager::HasUniformHeightLine() const {
  const BoardTable<int>& h = board.heights;
  auto uniform = [&h](int x0, int y0, int dx, int dy) {
    const int first = h[x0][y0];
    for (int k = 1; k < kBoardSize; ++k) {
      if (h[x0 + k * dx][y0 + k * dy] != first) return false;
    }
    return first > 0;
  };
  for (int i = 0; i < kBoardSize; ++i) {
    if (uniform(i, 0, 0, 1)) return true;
    if (uniform(0, i, 1, 0)) return true;
  }
  return uniform(0, 0, 1, 1) || uniform(0, 4, 1, -1);
}

bool GameManager::IsCentreFullyDomed() const {
  for (int i = 1; i <= 3; ++i) {
    for (int k = 1; k <= 3; ++k) {
      if (board.heights[i][k] < kDome) return false;
    }
  }
  return true;
}

bool GameManager::IsWholeBoardBuilt() const {
  for (const auto& column : board.heights) {
    for (int height : column) {
      if (height == 0) return false;
    }
  }
  return true;
}

bool GameManager::CheckWorkerSurroundings(int player) const {
  const PlayerState* p = PlayerAt(player);
  if (p == nullptr) return false;
  for (const platform::Ref<Worker>& w : p->workers) {
    if (!WorkerOnBoard(w)) continue;
    if (ForEachNeighbour(board.heights, w->cellX, w->cellY, [](int height, int, int) { return height > 3; })) {
      return true;
    }
  }
  return false;
}

bool GameManager::AnyWorkerNotFlagged(int player) const {
  const PlayerState* p = PlayerAt(player);
  if (p == nullptr || player >= kPairPlayers) return false;
  // The flag table has room for two workers per player; a further worker has
  // no flag and counts neither way.
  const auto& flags = secondKind.workerPowerFlags[static_cast<std::size_t>(player)];
  const std::size_t slots = p->workers.size() < flags.size() ? p->workers.size() : flags.size();
  for (std::size_t i = 0; i < slots; ++i) {
    if (!flags[i]) return true;
  }
  return false;
}

bool GameManager::CheckWorkerPairHeights(int player) const {
  const PlayerState* p = PlayerAt(player);
  if (p == nullptr || p->workers.size() < 2) return false;
  for (std::size_t i = 0; i < p->workers.size(); ++i) {
    if (!WorkerOnBoard(p->workers[i])) continue;
    const int hi = board.HeightAt(p->workers[i]->cellX, p->workers[i]->cellY);
    for (std::size_t k = i + 1; k < p->workers.size(); ++k) {
      if (!WorkerOnBoard(p->workers[k])) continue;
      const int hk = board.HeightAt(p->workers[k]->cellX, p->workers[k]->cellY);
      if (std::abs(hi - hk) == 2) return true;
    }
  }
  return false;
}

bool GameManager::HasCrowdedLevelTwo(int player) const {
  const PlayerState* p = PlayerAt(player);
  if (p == nullptr) return false;
  int count = 0;
  for (const platform::Ref<Worker>& w : p->workers) {
    if (!WorkerOnBoard(w) || board.HeightAt(w->cellX, w->cellY) != 2) continue;
    ForEachNeighbour(board.heights, w->cellX, w->cellY, [&](int height, int nx, int ny) {
      // A neighbour counts when it is free: no worker stands on it, whatever
      // card that worker's player holds.
      if ((height == 0 || height == 3) && IsCellFree(board.players, nx, ny)) ++count;
      return true;
    });
  }
  return count > 2;
}

bool GameManager::AnyWorkerOnGround(int player) const {
  const PlayerState* p = PlayerAt(player);
  if (p == nullptr) return false;
  for (const platform::Ref<Worker>& w : p->workers) {
    if (WorkerOnBoard(w) && board.HeightAt(w->cellX, w->cellY) == 0) return true;
  }
  return false;
}

bool GameManager::CheckPathCondition(int player) const {
  if (player < 0 || player >= kPairPlayers) return false;
  const std::vector<Vector2>& list = secondKind.pathLists[static_cast<std::size_t>(player)];
  const std::size_t n = list.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      for (std::size_t k = 0; k < n; ++k) {
        if (k == i || k == j) continue;
        const Vector2& a = list[i];
        const Vector2& b = list[j];
        const Vector2& c = list[k];
        if (a.x == b.x && b.x == c.x && a.y == b.y + 1 && b.y == c.y + 1) return true;
        if (a.y == b.y && b.y == c.y && a.x == b.x + 1 && b.x == c.x + 1) return true;
        if (a.x == b.x + 1 && a.y == b.y + 1 && b.x == c.x + 1 && b.y == c.y + 1) return true;
        if (a.x == b.x + 1 && a.y == b.y - 1 && b.x == c.x + 1 && b.y == c.y - 1) return true;
      }
    }
  }
  return false;
}

bool GameManager::OtherPlayerHasCard(int player) const {
  for (std::size_t i = 0; i < board.players.size(); ++i) {
    if (static_cast<int>(i) == player) continue;
    if (cards::Is(board.players[i].secondCardName, cards::ForcedClimbCard)) return true;
  }
  return false;
}

}  // namespace game
