#pragma once
// The action code of each action class, so that the applier names the code of
// an action without a virtual call. Every class has exactly one code; the
// class of none (actions made outside the catalogue) gets 0, and its actions
// name their code themselves.
#include <array>
#include <cstddef>

#include "rules/actions/action_catalogue.h"
#include "rules/actions/game_action.h"

namespace rules::class_codes {

inline constexpr std::array<int, 29> kCodes = {
    0,                          // kNone
    codes::kMove,               // kMove
    codes::kMove,               // kLineMove
    codes::kCarryMove,          // kCarryMove
    codes::kBuildBlock,         // kBuildBlock
    codes::kBuildDome,          // kBuildDome
    codes::kPlaceWorker,        // kPlaceWorker
    codes::kPass,               // kPass
    codes::kSetPhase,           // kSetPhase
    codes::kSwitchChoice,       // kSwitchChoice
    codes::kMarkerSetup,        // kMarkerSetup
    codes::kRemoval,            // kRemoval
    codes::kCompound,           // kCompound
    codes::kPlaceToken,         // kPlaceToken
    codes::kSwapMove,           // kSwapMove
    codes::kCounterStep,        // kCounterStep
    codes::kPushMove,           // kPushMove
    codes::kDomeShift,          // kDomeShift
    codes::kRaiseCell,          // kRaiseCell
    codes::kLowerBlock,         // kLowerBlock
    codes::kRemoveHighWorker,   // kRemoveHighWorker
    codes::kShiftMarker,        // kShiftMarker
    codes::kPlaceMarker,        // kPlaceMarker
    codes::kMoveSharedToken,    // kMoveSharedToken
    codes::kSwapWorkers,        // kSwapWorkers
    codes::kLowerAll,           // kLowerAll
    codes::kBuildOption,        // kBuildOption
    codes::kElimination,        // kElimination
    codes::kDirectionChoice,    // kDirectionChoice
};
static_assert(static_cast<std::size_t>(ActionClass::kDirectionChoice) + 1 == kCodes.size());

// The code of the action: from its class, or asked of the action itself.
inline int CodeOf(const GameAction& action) {
  const auto c = static_cast<std::size_t>(action.Class());
  const int code = c < kCodes.size() ? kCodes[c] : 0;
  return code != 0 ? code : action.ActionCode();
}

}  // namespace rules::class_codes
