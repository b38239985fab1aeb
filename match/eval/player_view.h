#pragma once
// The view of one player in a rules state, the base of the look-ahead probe
// views. This is its minimal form: the fields, the virtual operations with
// their defaults, and a probe that plays no look-ahead yet (it reports no
// information, outcome 0, and leaves the legal list as it is).
#include "rules/game_state.h"

namespace match {

class PlayerView {
 public:
  // NullReferenceError without a state, IndexOutOfRangeError for a player
  // outside the flag words.
  PlayerView(rules::GameState* state, int player);
  virtual ~PlayerView() = default;

  virtual void PrepareCopy(rules::GameState& copy);
  virtual int GoalValue() const { return 1; }
  virtual bool KeepOthers() const { return true; }
  virtual bool GoalReached(const rules::GameState& state) const = 0;
  virtual int ProbeMode(const rules::PowerDefinition& definition) const;

  // 0 to 3: the player's prospects, classified on a copy of the state.
  int ProbeOutcome();
  void ProbeOutcomeDetailed(int mode);

  rules::GameState* State;
  int Player;
  bool PowerFlag;
};

}  // namespace match
