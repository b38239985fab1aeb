/*
 * Runs both bars in a scoped engine, stepping frames of a chosen length and checking the shown
 * value, the label and the number of completion events. The fixture's fill is 200 wide, so one
 * percent is two units of width.
 */
#include "game/ui/progress_bar.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

class ProgressBarTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before the references below and destroyed after them.
  platform::testing::ScopedEngine engine;
  Ref<ProgressBar> bar;
  Ref<platform::RectTransform> fill;
  int completions = 0;

  void SetUp() override {
    auto object = GameObject::NewUI("Bar");
    // Wider than the fill by 20, which gives the bar an inset of 10 on each side.
    object->GetComponent<platform::RectTransform>()->set_sizeDelta({220, 20});
    auto fillObject = GameObject::NewUI("Fill");
    fillObject->transform()->SetParent(object->transform());
    fill = fillObject->GetComponent<platform::RectTransform>();
    fill->set_sizeDelta({200, 20});
    bar = object->AddComponent<ProgressBar>();
    bar->fill = fill;
    bar->percentLabel = GameObject::NewUI("Label")->AddComponent<platform::Text>();
    bar->speed = 100;
    bar->completeWhenFull = true;
    bar->onComplete.AddListener(this, "count", [this] { ++completions; });
    // Lets Start run, which measures the fill and sets the bar to 0; a percentage set before it
    // would be lost.
    platform::Engine::RunFrames(1);
  }
};

TEST_F(ProgressBarTest, MovesTowardsItsTargetAndCompletesOnTheFrameItArrives) {
  EXPECT_EQ(bar->percentLabel->text(), std::string("0") + ProgressBar::kPercentSuffix);
  EXPECT_EQ(bar->SetPercent(50), 50.0f);
  // At speed 100 a frame of 0.5 s moves 50 units, so the target of 100 is reached in two frames
  // and the other 28 must change nothing.
  platform::Engine::RunFrames(30, 0.5f);
  EXPECT_EQ(bar->ShownWidth(), 100.0f);
  EXPECT_EQ(fill->rect().width, 100.0f);
  EXPECT_EQ(bar->percentLabel->text(), std::string("50") + ProgressBar::kPercentSuffix);
  EXPECT_EQ(completions, 0);
  bar->SetPercent(100);
  platform::Engine::RunFrames(30, 0.5f);
  EXPECT_TRUE(bar->IsTargetFull());
  // The frames after the arrival must not raise the event again.
  EXPECT_EQ(completions, 1);
  // Emptying is immediate.
  bar->SetPercent(0);
  // One frame is enough, however short, because a target of 0 is not stepped towards.
  platform::Engine::RunFrames(1);
  EXPECT_EQ(bar->ShownWidth(), 0.0f);
}

TEST_F(ProgressBarTest, PercentagesAreLimitedAndRoundedHalfToEven) {
  EXPECT_EQ(bar->SetPercent(150), 100.0f);
  EXPECT_TRUE(bar->IsTargetFull());
  EXPECT_EQ(bar->SetPercent(-20), 0.0f);
  EXPECT_EQ(bar->SetPercent(12.5f), 12.0f);
  EXPECT_EQ(bar->SetPercent(13.5f), 14.0f);
  // The target stands at 14 percent here, so the sum of 109 is limited to 100; the next line goes
  // from 100 to -30 and is raised to 0.
  EXPECT_EQ(bar->AddPercent(95), 100.0f);
  EXPECT_EQ(bar->SubtractPercent(130), 0.0f);
  // Just above full: the target stays a little over, the shown width stops
  // at full and the completion never comes.
  EXPECT_EQ(bar->SetPercent(100.4f), 100.0f);
  EXPECT_FALSE(bar->IsTargetFull());
  platform::Engine::RunFrames(20, 0.5f);
  EXPECT_EQ(bar->ShownWidth(), 200.0f);
  EXPECT_EQ(completions, 0);
}

TEST(FillProgressBarTest, FillsTheImageAndKeepsItsOddLimits) {
  platform::testing::ScopedEngine engine;
  auto object = GameObject::NewUI("FillBar");
  auto image = object->AddComponent<platform::Image>();
  auto bar = object->AddComponent<FillProgressBar>();
  bar->speed = 1.0f;
  bar->completeWhenFull = true;
  int completions = 0;
  bar->onComplete.AddListener(&completions, "count", [&completions] { ++completions; });
  platform::Engine::RunFrames(1);
  // Would round to 100 percent, but the target is 0.999 and completion asks for exactly 1.
  bar->SetPercent(99.9f);
  platform::Engine::RunFrames(10, 0.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.999f);
  EXPECT_EQ(completions, 0);
  bar->SetPercent(100);
  platform::Engine::RunFrames(2, 0.5f);
  // The first frame covers the last 0.001 and raises the event; the second finds nothing to move.
  EXPECT_EQ(completions, 1);
  // No lower limit when adding: the shown fill stops at 0 below a negative target.
  bar->SetPercent(20);
  bar->AddPercent(-50);
  // 0.2 - 0.5 = -0.3.
  EXPECT_FLOAT_EQ(bar->target, -0.3f);
  platform::Engine::RunFrames(10, 0.5f);
  EXPECT_EQ(bar->Shown(), 0.0f);
  EXPECT_FALSE(bar->IsShownAtTarget());
  bar->SubtractPercent(10);
  // -0.3 - 0.1 = -0.4, which subtracting raises to 0.
  EXPECT_EQ(bar->target, 0.0f);
}

}  // namespace
}  // namespace game
