#pragma once
// Turn switches and network values.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"

namespace game {

// The part of this group that the turn backup copies.
struct TurnSwitchesSaved {
  bool cardPanelOpen = false;

  void ResetForMatch() { *this = TurnSwitchesSaved{}; }
  friend bool operator==(const TurnSwitchesSaved&, const TurnSwitchesSaved&) = default;
};

struct TurnSwitches : TurnSwitchesSaved {
  platform::Ref<platform::Object> effectObject;
  float highlightTime = 0.0f;
  // The synchronised integer, written only through GameManager::SetSyncedInt
  // (its dirty bit, mask 1, is the networked behaviour's).
  int syncedInt = 0;
  // The host's record of the connections already counted into syncedInt
  // this match (each counts once); cleared with it at the match reset once
  // the host's own count is among them.
  std::vector<int> syncedIntConnections;
  // The host has counted itself into syncedInt. Counts that came before its
  // own are the peers' counts for the start-up still to run here (a peer's
  // scene may load and start before the host's): the match reset keeps them.
  bool syncedIntOwnCounted = false;
  float turnTimer = 45.0f;
  // The network flag pair as one flag: an online match's board cells accept
  // taps only while it is set (the seat-1 device opens it once the cards are
  // ready; the record replay's mode switch sets it).
  bool onlineTapsOpen = false;
  int playerOneHistoryCount = 0;
  int playerTwoHistoryCount = 0;

  void ResetForMatch() { TurnSwitchesSaved::ResetForMatch(); }
};

}  // namespace game
