#pragma once
// The per-player card state of the second kind: entries owned by five
// particular cards and reset at every turn advance (ResetCardTurnState), not
// by the match reset. `SecondKindSaved` is the part the turn backup copies.
#include <array>
#include <vector>

#include "game/controller/state/board_types.h"

namespace game {

struct SecondKindSaved {
  int levelAtTurnStart = kNone;
  int levelAfterStep = kNone;
  PerPair<int> cardStateInts = {kNone, kNone};
  PerPair<int> cardStateIntsB = {kNone, kNone};
  PerPair<int> cardStateIntsC = {kNone, kNone};
  PerPair<int> cardStateIntsD = {kNone, kNone};
  PerPair<int> cardState{};
  PerPair<bool> cardStateFlagsA{};
  PerPair<bool> cardStateFlagsB{};
  PerPair<bool> cardStateFlagsC{};
  std::array<std::array<bool, 3>, kPairPlayers> cardStateTableA{};
  std::array<std::array<bool, 4>, kPairPlayers> cardStateTableB{};
  PerPair<bool> cardStateFlagsD{};
  // One flag per worker slot of each player; room for two workers only.
  std::array<std::array<bool, 2>, kPairPlayers> cardStateTableC{};
  PerPair<bool> cardStateFlagsE{};
  PerPair<bool> cardStateFlagsF{};
  PerPair<bool> cardStateFlagsG{};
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
  bool previewSwitchC = false;
};

}  // namespace game
