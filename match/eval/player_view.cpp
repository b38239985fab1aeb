#include "match/eval/player_view.h"

#include "classlib/errors.h"

namespace match {

PlayerView::PlayerView(rules::GameState* state, int player) : State(state), Player(player) {
  if (state == nullptr) throw classlib::NullReferenceError("a player view needs a state");
  if (player < 0 || player >= static_cast<int>(state->PlayerFlags.size())) {
    throw classlib::IndexOutOfRangeError("no flag word for player " + std::to_string(player));
  }
  PowerFlag = (state->PlayerFlags[static_cast<std::size_t>(player)] & rules::GameState::kPowerFlag) != 0;
}

void PlayerView::PrepareCopy(rules::GameState&) {}

int PlayerView::ProbeMode(const rules::PowerDefinition&) const {
  if ((State->PlayerFlags[static_cast<std::size_t>(Player)] & rules::GameState::kPowerFlag) != 0) {
    return 5;
  }
  return 1;
}

int PlayerView::ProbeOutcome() {
  rules::GameState copy(*State);
  PrepareCopy(copy);
  copy.TurnFlags |= 4;
  // The bounded look-ahead is not built yet: no information.
  return 0;
}

void PlayerView::ProbeOutcomeDetailed(int) {
  // Nothing to do on a probe copy; the detailed pass is not built yet.
}

}  // namespace match
