#pragma once
// The reused states the engines search in: one kept for each ply and one
// scratch state, refilled from their source instead of allocated per node.
// Inline, as both are called at every node.
#include <cstddef>
#include <memory>
#include <vector>

#include "rules/game_state.h"

namespace match {

// The slot's state, made from the source on first use, else refilled from it.
inline rules::GameState& RefillState(std::unique_ptr<rules::GameState>& slot, const rules::GameState& from) {
  if (!slot) {
    slot = std::make_unique<rules::GameState>(from);
  } else {
    slot->AssignFrom(from);
  }
  return *slot;
}

// The state kept for the ply, refilled from the source.
inline rules::GameState& RefillPlyState(std::vector<std::unique_ptr<rules::GameState>>& states, int ply,
                                        const rules::GameState& from) {
  std::size_t i = static_cast<std::size_t>(ply);
  if (i >= states.size()) states.resize(i + 1);
  return RefillState(states[i], from);
}

}  // namespace match
