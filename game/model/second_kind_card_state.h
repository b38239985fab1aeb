#pragma once
// The per-player card state of the second kind: entries owned by five
// particular cards and reset at every turn advance (ResetCardTurnState), not
// by the match reset. `SecondKindSaved` is the part the turn backup copies.
#include <array>
#include <vector>

#include "game/model/board_types.h"

namespace game {

struct SecondKindSaved {
  int levelAtTurnStart = kNone;
  int levelAfterStep = kNone;
  PerPair<int> swapRecordedWorker = {kNone, kNone};
  PerPair<int> pushRecordedWorker = {kNone, kNone};
  PerPair<int> passRecordedWorker = {kNone, kNone};
  PerPair<int> countedRecordedWorker = {kNone, kNone};
  PerPair<int> cardState{};
  // The turn-flag card's per-player flag (cleared at its holder's turn).
  PerPair<bool> turnFlagCardFlags{};
  // Per-player flags that no card sets today: only the turn backup saves
  // and restores them (six single flags, three and four flags per player).
  std::array<PerPair<bool>, 6> sparePlayerFlags{};
  std::array<std::array<bool, 3>, kPairPlayers> threeFlagsPerPlayer{};
  std::array<std::array<bool, 4>, kPairPlayers> fourFlagsPerPlayer{};
  // A card power's flag per worker slot of each player (the take-vacated
  // achievement and AnyWorkerNotFlagged read it); room for two workers only.
  std::array<std::array<bool, 2>, kPairPlayers> workerPowerFlags{};
  PerPair<int> cardStateCounts{};

  // Every entry of both players back to its start value.
  void ResetAll() { *this = SecondKindSaved{}; }
  friend bool operator==(const SecondKindSaved&, const SecondKindSaved&) = default;
};

struct SecondKindCardState : SecondKindSaved {
  int pathListIndex = 0;
  // Per-player point lists walked by the path achievement; empty when none.
  std::array<std::vector<Vector2>, kPairPlayers> pathLists;
  CellPair previewCell{0, 0};
  Vector2 previewPoint = kNoCellPoint;
};

}  // namespace game
