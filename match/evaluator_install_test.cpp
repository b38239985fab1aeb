// The match layer's evaluator is what a rules state judges positions with,
// once the match layer has installed it.
#include <gtest/gtest.h>

#include "classlib/errors.h"
#include "match/eval/ai_evaluator.h"
#include "rules/game_state.h"

namespace match {
namespace {

// Tests of this program set up states directly, so the evaluator is
// installed before any test runs.
[[maybe_unused]] const bool kEvaluatorInstalled = (InstallEvaluator(), true);

TEST(EvaluatorInstallTest, StatesSetUpWithoutAMakerHaveNoEvaluatorAndSayWhy) {
  rules::SetEvaluatorMaker({});
  rules::GameState bare = rules::GameState::FromSettingsJson(R"({"players": 2, "seed": 3})");
  EXPECT_EQ(bare.Evaluator, nullptr);
  EXPECT_THROW(bare.EvaluateAll(), classlib::InvalidOperationError);
  EXPECT_FALSE(bare.MoveOrder().empty());  // the plain order still works

  // Installing again after removal is done through the rules' own setter.
  rules::SetEvaluatorMaker([](const rules::GameState& s, const classlib::JsonItem& settings) {
    return std::make_shared<const AIEvaluator>(s, settings);
  });
  rules::GameState judged = rules::GameState::FromSettingsJson(R"({"players": 2, "seed": 3})");
  ASSERT_NE(judged.Evaluator, nullptr);
  EXPECT_NO_THROW(EvaluatorOf(judged));
  EXPECT_EQ(judged.EvaluateAll().size(), 3u);
  rules::GameState copy(judged);
  EXPECT_EQ(copy.Evaluator.get(), judged.Evaluator.get());
}

}  // namespace
}  // namespace match
