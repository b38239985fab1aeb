#pragma once
// The busy and ready flags of the step coroutines, one entry per
// flag in declaration order. Each step coroutine sets its own flag while it
// runs; `boardReady` is a ready flag (input waits while it is clear).
#include <array>
#include <cstddef>
#include <string_view>

namespace game {

enum class BusyFlag : int {
  moveDecisionOpen,
  buildDecisionOpen,
  boardReady,
  undoBusy,
  presentationBusy,
  resolveActionBusy,
  cardPowerEffectsBusy,
  applyChosenMoveBusy,
  workerTurnBusy,
  removeTaggedBusy,
  applyMoveListBusy,
  workerActionBusy,
  directionIndicatorBusy,
  cellEffectBusy,
  shortActionCBusy,
  clearHighlightsBusy,
  shortActionBBusy,
  applyMoveWithSoundBusy,
  moveAndBuildBusy,
  cardActionBusy,
  workerMoveBusy,
  finishActionBusy,
  shortActionABusy,
  turnSwitchPending,
};

inline constexpr std::size_t kBusyFlagCount = static_cast<std::size_t>(BusyFlag::turnSwitchPending) + 1;

// The field names, in the same order (for logs and test messages).
inline constexpr std::array<std::string_view, kBusyFlagCount> kBusyFlagNames = {
    "passStepFFlag",        "passStepGFlag",      "boardReady",         "undoBusy",
    "presentationBusy",     "resolveActionBusy",  "cardPowerEffectsBusy", "applyChosenMoveBusy",
    "workerTurnBusy",       "removeTaggedBusy",   "applyMoveListBusy",  "workerActionBusy",
    "directionIndicatorBusy", "cellEffectBusy",   "shortActionCBusy",   "clearHighlightsBusy",
    "shortActionBBusy",     "applyMoveWithSoundBusy", "moveAndBuildBusy", "cardActionBusy",
    "workerMoveBusy",       "finishActionBusy",   "shortActionABusy",   "turnSwitchPending",
};

// The step flags that block input while set, in the order the input gate
// tests them (after the panel, presentation, board and effects checks).
inline constexpr std::array<BusyFlag, 18> kStepBusyFlags = {
    BusyFlag::resolveActionBusy,   BusyFlag::cardPowerEffectsBusy, BusyFlag::applyChosenMoveBusy,
    BusyFlag::workerTurnBusy,      BusyFlag::removeTaggedBusy,     BusyFlag::applyMoveListBusy,
    BusyFlag::workerActionBusy,    BusyFlag::directionIndicatorBusy, BusyFlag::cellEffectBusy,
    BusyFlag::shortActionCBusy,    BusyFlag::clearHighlightsBusy,  BusyFlag::shortActionBBusy,
    BusyFlag::applyMoveWithSoundBusy, BusyFlag::moveAndBuildBusy,  BusyFlag::cardActionBusy,
    BusyFlag::workerMoveBusy,      BusyFlag::finishActionBusy,     BusyFlag::shortActionABusy,
};

struct BusyFlags {
  // Every flag starts clear except the ready flag `boardReady`.
  std::array<bool, kBusyFlagCount> values = MakeInitial();

  bool operator[](BusyFlag f) const { return values[static_cast<std::size_t>(f)]; }
  bool& operator[](BusyFlag f) { return values[static_cast<std::size_t>(f)]; }

  // The match reset clears the two pass-step flags only.
  void ResetForMatch() {
    (*this)[BusyFlag::moveDecisionOpen] = false;
    (*this)[BusyFlag::buildDecisionOpen] = false;
  }

  static constexpr std::array<bool, kBusyFlagCount> MakeInitial() {
    std::array<bool, kBusyFlagCount> v{};
    v[static_cast<std::size_t>(BusyFlag::boardReady)] = true;
    return v;
  }
  friend bool operator==(const BusyFlags&, const BusyFlags&) = default;
};

}  // namespace game
