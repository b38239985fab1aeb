#pragma once
// Test positions for the evaluator tests, and a way to give a state an
// evaluator of other settings.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "match/eval/ai_evaluator.h"
#include "classlib/json_value.h"
#include "rules/game_state.h"
#include "rules/test_support/positions.h"

namespace match::eval_test {

using rules::test_support::Position;
using rules::test_support::PowerSettings;
using rules::test_support::QuietTest;

// Replaces the state's evaluator by one made from the settings text.
inline void UseEvaluator(rules::GameState& s, const std::string& settings) {
  s.UseEvaluator(std::make_shared<AIEvaluator>(s, classlib::JsonValue::ParseOrThrow(settings)));
}


}  // namespace match::eval_test
