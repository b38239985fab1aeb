#pragma once
// The judge of positions that a rules state carries. The rules do not know how
// positions are judged: the match layer registers a maker, and a state set up
// from its settings asks the maker for its evaluator, which it then shares
// with every copy made of it. Without a registered maker a state has none:
// its move order is the plain one and asking it for scores is an error.
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace classlib {
class JsonItem;
class SystemRandom;
}  // namespace classlib

namespace rules {

class GameState;

class StateEvaluator {
 public:
  virtual ~StateEvaluator() = default;
  // One score per player number, entry 0 unused; higher is better.
  virtual std::vector<int> Evaluate(GameState& state) const = 0;
  // The same into the caller's buffer (at least PlayerCount + 1 entries).
  virtual void Evaluate(GameState& state, std::span<int> scores) const = 0;
  // The quick form from the workers' heights.
  virtual std::vector<int> EvaluateShort(const GameState& state) const = 0;
  virtual void EvaluateShort(const GameState& state, std::span<int> scores) const = 0;
  // Ends the current turn: the end-of-turn phase, then the turn flow.
  virtual void EndTurnProbe(GameState& state) const = 0;
  // Whether the turn has passed to another player, as the evaluator counts it.
  virtual bool TurnPassed(const GameState& state) const = 0;
  // Legal-move indices in the order to try; one entry restricts a search to it.
  virtual std::vector<int> OrderMoves(GameState& state) const = 0;
  virtual void OrderMoves(GameState& state, classlib::SystemRandom& random,
                          std::vector<int>& order) const = 0;
};

// Makes the evaluator of a state from its settings; it may throw the errors
// of reading its settings, which then fail the set-up.
using EvaluatorMaker =
    std::function<std::shared_ptr<const StateEvaluator>(const GameState& state, const classlib::JsonItem& settings)>;

// Installs the maker that states use from their next set-up on; an empty
// maker removes it.
void SetEvaluatorMaker(EvaluatorMaker maker);
// Whether a maker is installed.
bool HasEvaluatorMaker();

}  // namespace rules
