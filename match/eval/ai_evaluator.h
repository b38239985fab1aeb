#pragma once
// The position evaluator a rules state holds (made once at set-up, shared by
// the state's copies). This is its minimal form: the short evaluation from
// worker heights, the end-turn probe and the turn-passed test. The weighted
// full evaluation is not built yet and scores every player 0.
#include <vector>

#include "match/util/json_item.h"

namespace rules {
class GameState;
}

namespace match {

class AIEvaluator {
 public:
  AIEvaluator(const rules::GameState& state, const JsonItem& settings);
  virtual ~AIEvaluator() = default;

  // One score per player number (entry 0 belongs to no player).
  virtual std::vector<int> Evaluate(const rules::GameState& state) const;
  // Per player the sum of its placed workers' heights; a worker on level 3
  // gives the largest int.
  virtual std::vector<int> EvaluateShort(const rules::GameState& state) const;
  // Ends the current turn: phase 11, then the turn flow.
  virtual void EndTurnProbe(rules::GameState& state) const;
  // True when the evaluator's switch is off; otherwise whether the next
  // player differs from the current one.
  virtual bool TurnPassed(const rules::GameState& state) const;

  bool TurnSwitch() const { return turnSwitch_; }

 private:
  JsonItem settings_;
  bool turnSwitch_ = true;
};

}  // namespace match
