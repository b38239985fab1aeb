#pragma once
// Test positions for the evaluator tests: a two-player state set up from
// settings, with workers put directly on the board.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "match/eval/ai_evaluator.h"
#include "match/util/json_value.h"
#include "rules/game_state.h"

namespace match::eval_test {

// Settings text for two players holding the named powers.
inline std::string PowerSettings(const std::string& first, const std::string& second,
                                 const std::string& extra = "") {
  return R"({"players": 2, "namesGiven": true, "names": [")" + first + R"(", ")" + second + R"("])" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

// A state whose workers stand on the given cells (slot order per player),
// waiting for the player to move.
inline rules::GameState Position(const std::string& settings, std::initializer_list<int> first,
                                 std::initializer_list<int> second, int toMove = 1) {
  rules::GameState s = rules::GameState::FromSettingsJson(settings);
  int slot = 0;
  for (int c : first) s.PutWorker(1, slot++, c);
  slot = 0;
  for (int c : second) s.PutWorker(2, slot++, c);
  s.SetTurn(toMove, rules::TurnPhase::Get(rules::PhaseId::MOVE));
  return s;
}

// Replaces the state's evaluator by one made from the settings text.
inline void UseEvaluator(rules::GameState& s, const std::string& settings) {
  s.Evaluator = std::make_shared<AIEvaluator>(s, JsonValue::ParseOrThrow(settings));
}

class QuietTest : public ::testing::Test {
 protected:
  QuietTest() { rules::GameState::SetVerbose(false); }
  classlib::LogCapture capture_;
};

}  // namespace match::eval_test
