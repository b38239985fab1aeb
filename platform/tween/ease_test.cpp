/*
 * Checks the easing functions and AnimationCurve at their ends, at known points and on bad codes.
 * The codes themselves are tested because they are passed and stored as plain integers.
 * Comparisons use small tolerances wherever single-precision powers and sines are involved. Curves
 * that return to 0 are kept apart from those that finish at 1.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform {
namespace {

TEST(EaseTest, PublishedCodesKeepTheirNumbers) {
  EXPECT_EQ(static_cast<int>(LeanTweenType::linear), 1);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeOutQuad), 2);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeInQuad), 3);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeInOutQuad), 4);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeInQuart), 8);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeOutQuart), 9);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeOutExpo), 18);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeInBack), 26);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeOutBack), 27);
  EXPECT_EQ(static_cast<int>(LeanTweenType::easeOutElastic), 30);
  EXPECT_EQ(static_cast<int>(LeanTweenType::animationCurve), 38);
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Codes 1 to 32 run from linear to easeSpring. Shake and punch, 33 and 34, finish at 0 and have
  // their own test; the codes above them are not curves.
  for (int code = 1; code <= 32; ++code) {
    SCOPED_TRACE(code);
    EXPECT_NEAR(EaseRatio(code, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseRatio(code, 1.0f), 1.0f, 1e-5f);
  }
}

TEST(EaseTest, ShakeAndPunchReturnToTheStart) {
  for (LeanTweenType type : {LeanTweenType::easeShake, LeanTweenType::punch}) {
    EXPECT_NEAR(EaseRatio(type, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseRatio(type, 1.0f), 0.0f, 1e-6f);
  }
  // The times are those of the curves' own keys, where the value is the key's, whatever the slopes
  // are.
  EXPECT_NEAR(EaseRatio(LeanTweenType::easeShake, 0.25f), 1.0f, 1e-6f);
  EXPECT_NEAR(EaseRatio(LeanTweenType::easeShake, 0.75f), -1.0f, 1e-6f);
  EXPECT_NEAR(EaseRatio(LeanTweenType::punch, 0.15f), 1.0f, 1e-6f);
}

// One row of the table: the curve, the progress put in, and the value that must come out within
// the tolerance.
struct EasePoint {
  LeanTweenType type;
  float t;
  float expected;
};

TEST(EaseTest, KnownValuesOfThePublishedEquations) {
  // Most rows use 0.5, where an in curve and its out twin must add up to 1, as 0.25 and 0.75 do
  // for the quadratic. For in-out curves 0.5 is only the join of the halves, so the quadratic one
  // is also read at 0.25 and 0.75 to reach inside both.
  const EasePoint points[] = {
      {LeanTweenType::linear, 0.5f, 0.5f},
      {LeanTweenType::easeInQuad, 0.5f, 0.25f},
      {LeanTweenType::easeOutQuad, 0.5f, 0.75f},
      {LeanTweenType::easeInOutQuad, 0.25f, 0.125f},
      {LeanTweenType::easeInOutQuad, 0.5f, 0.5f},
      {LeanTweenType::easeInOutQuad, 0.75f, 0.875f},
      {LeanTweenType::easeInCubic, 0.5f, 0.125f},
      {LeanTweenType::easeOutCubic, 0.5f, 0.875f},
      {LeanTweenType::easeInQuart, 0.5f, 0.0625f},
      {LeanTweenType::easeOutQuart, 0.5f, 0.9375f},
      {LeanTweenType::easeInQuint, 0.5f, 0.03125f},
      {LeanTweenType::easeOutQuint, 0.5f, 0.96875f},
      {LeanTweenType::easeInOutQuint, 0.5f, 0.5f},
      {LeanTweenType::easeInSine, 0.5f, 0.29289322f},
      {LeanTweenType::easeOutSine, 0.5f, 0.70710678f},
      {LeanTweenType::easeInOutSine, 0.5f, 0.5f},
      {LeanTweenType::easeInExpo, 0.5f, 0.03125f},
      {LeanTweenType::easeOutExpo, 0.5f, 0.96875f},
      {LeanTweenType::easeInOutExpo, 0.5f, 0.5f},
      {LeanTweenType::easeInCirc, 0.5f, 0.13397460f},
      {LeanTweenType::easeOutCirc, 0.5f, 0.86602540f},
      {LeanTweenType::easeOutBounce, 0.5f, 0.765625f},
      {LeanTweenType::easeInBounce, 0.5f, 0.234375f},
      {LeanTweenType::easeInOutBounce, 0.5f, 0.5f},
      {LeanTweenType::easeInBack, 0.5f, -0.0876975f},
      {LeanTweenType::easeOutBack, 0.5f, 1.0876975f},
      {LeanTweenType::easeInOutBack, 0.5f, 0.5f},
      {LeanTweenType::easeOutElastic, 0.5f, 1.015625f},
      {LeanTweenType::easeInElastic, 0.5f, -0.015625f},
      {LeanTweenType::easeInOutElastic, 0.5f, 0.5f},
  };
  for (const EasePoint& p : points) {
    SCOPED_TRACE(static_cast<int>(p.type));
    // The tolerance leaves room for float rounding in the powers and sines, yet is far below the
    // gap between neighbouring curves in the table.
    EXPECT_NEAR(EaseRatio(p.type, p.t), p.expected, 2e-5f);
  }
}

TEST(EaseTest, BackOvershootsAndElasticRings) {
  // Ease-out-back peaks above the target before settling.
  float peak = 0.0f;
  // Sampling in steps of 0.01 can miss the exact top, which the wider tolerance below allows for.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseRatio(LeanTweenType::easeOutBack, i / 100.0f));
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  // At 0.3 the value is 0.09 * (0.8105 - 1.7016), about -0.08.
  EXPECT_LT(EaseRatio(LeanTweenType::easeInBack, 0.3f), 0.0f);
  EXPECT_GT(EaseRatio(LeanTweenType::easeSpring, 0.5f), 1.0f);
}

TEST(EaseTest, UnknownCodesAreLinear) {
  // One code above the range and one below it, so both sides of the range check are used.
  EXPECT_FLOAT_EQ(EaseRatio(99, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(EaseRatio(-1, 0.3f), 0.3f);
}

TEST(AnimationCurveTest, HermiteSegmentsAndClampedEnds) {
  // The slope is 4 / 2 = 2 at both keys; halfway the two slope terms, 0.5 and -0.5, cancel and
  // leave half of 4. The next two reads lie outside the keys and get the end values.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(1.0f), 2.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(3.0f), 4.0f);

  AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep

  AnimationCurve keys;
  // The keys go in out of order; the one at 0.5 must end up in the middle.
  keys.AddKey(Keyframe(1, 10));
  keys.AddKey(Keyframe(0, 0));
  keys.AddKey(Keyframe(0.5f, 20));
  ASSERT_EQ(keys.length(), 3);
  EXPECT_FLOAT_EQ(keys.keys()[1].time, 0.5f);
  // At an inner key's time the segment starting there is used with s = 0, so the value is exact in
  // spite of the zero slopes around it.
  EXPECT_FLOAT_EQ(keys.Evaluate(0.5f), 20.0f);
  // A curve without keys reads as 0 instead of touching a missing key.
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

}  // namespace
}  // namespace platform
