#include "match/eval/ai_evaluator.h"

#include <limits>

#include "match/util/json_value.h"
#include "rules/game_state.h"

namespace match {

namespace {
constexpr const char* kTurnSwitchKey = "evaluatorTurnSwitch";
}

AIEvaluator::AIEvaluator(const rules::GameState&, const JsonItem& settings)
    : settings_(settings), turnSwitch_(JsonValue::GetBool(settings, kTurnSwitchKey, true)) {}

std::vector<int> AIEvaluator::Evaluate(const rules::GameState& state) const {
  return std::vector<int>(static_cast<std::size_t>(state.PlayerCount + 1), 0);
}

std::vector<int> AIEvaluator::EvaluateShort(const rules::GameState& state) const {
  std::vector<int> scores(static_cast<std::size_t>(state.PlayerCount + 1), 0);
  for (int p = 1; p <= state.PlayerCount; ++p) {
    int sum = 0;
    for (int cell : state.WorkerCells[static_cast<std::size_t>(p)]) {
      if (cell < 0) continue;
      int h = state.HeightAt(cell);
      if (h == 3) {
        sum = std::numeric_limits<int>::max();
        break;
      }
      sum += h;
    }
    scores[static_cast<std::size_t>(p)] = sum;
  }
  return scores;
}

void AIEvaluator::EndTurnProbe(rules::GameState& state) const {
  state.Phase = &rules::TurnPhase::Get(rules::PhaseId::END_TURN);
  state.AdvancePhase();
}

bool AIEvaluator::TurnPassed(const rules::GameState& state) const {
  if (!turnSwitch_) return true;
  return state.NextPlayer() != state.CurrentPlayer;
}

}  // namespace match
