#pragma once

// The rules engine's status line of a match's current position. It is read
// from the match's state: a snapshot would build the whole board picture
// (cells, workers, power texts) for this one line. A match with no game yet
// goes through the snapshot, which reports it as before.
#include <string>

#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {

inline std::string MatchStatusText(const match::GameMatch& match) {
  const rules::GameState* state = match.CurrentState();
  return state != nullptr ? state->StatusText() : match.GetSnapshot().StatusText;
}

}  // namespace game
