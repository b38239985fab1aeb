/*
 * Checks the maths layer against small cases worked out by hand, including clamping, wrapping and
 * degenerate input. Vectors and colours compared with EXPECT_EQ go through their approximate
 * operator==, so rounding is tolerated there, while angles and most computed floats use
 * EXPECT_NEAR. The cases are independent of one another; the random one seeds the shared generator
 * itself before it draws.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace platform {
namespace {

TEST(MathTest, VectorEqualityIsBySquaredDistance) {
  // The squared differences are about 1e-12 here and 1e-6 on the next line, either side of the
  // 1e-10 limit.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.001f));
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), Vector3(10, 0, 0));  // clamped
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2.0f), Vector3(20, 0, 0));
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  // A zero vector has no direction; the result must be zero, not the NaN of a division by its
  // length.
  EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f);
}

TEST(MathTest, ColorEqualityAndHsv) {
  EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f, 0.5f, 0.500001f, 1));
  EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f, 0.5f, 0.51f, 1));
  EXPECT_EQ(Color::HSVToRGB(0, 1, 1), Color::red());
  // Hue is a fraction of the full circle, so a third is green and two thirds blue.
  EXPECT_EQ(Color::HSVToRGB(1.0f / 3, 1, 1), Color::green());
  EXPECT_EQ(Color::HSVToRGB(2.0f / 3, 1, 1), Color::blue());
  // With saturation 0 the hue has no effect and each channel equals the value.
  EXPECT_EQ(Color::HSVToRGB(0.5f, 0, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  float h, s, v;
  Color::RGBToHSV(Color(0, 1, 1), h, s, v);
  EXPECT_NEAR(h, 0.5f, 1e-6);
  EXPECT_EQ(Color32(Color::white()), Color32(255, 255, 255, 255));
}

TEST(MathTest, QuaternionEulerRoundTripsAndRotates) {
  // Three different angles, so that swapped axes would show up in the results.
  const Quaternion q = Quaternion::Euler(30, 45, 60);
  const Vector3 e = q.eulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
  EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  // Pins the direction of turn: a positive angle around x tips forward downwards.
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  const Vector3 neg = Quaternion::Euler(-10, 0, 0).eulerAngles();
  EXPECT_NEAR(neg.x, 350, 1e-3);
  // Gimbal lock keeps the direction.
  const Quaternion lock = Quaternion::Euler(90, 30, 0);
  // With x at 90, the y and z angles turn around the same line, so many pairs describe one
  // rotation. The rotated vector is compared because the angles need not match.
  EXPECT_EQ(Quaternion::Euler(lock.eulerAngles()) * Vector3::forward(), lock * Vector3::forward());
}

TEST(MathTest, LookRotationSlerpAndInverse) {
  // The direction has length 1.414, so this also covers input that is not normalised.
  const Quaternion q = Quaternion::LookRotation(Vector3(1, 0, 1));
  EXPECT_EQ(q * Vector3::forward(), Vector3(1, 0, 1).normalized());
  // Here forward is parallel to the default up vector, so up cannot settle the roll; only the
  // forward direction is checked.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
  const Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(Quaternion::Lerp(a, b, 2.0f).eulerAngles().y, 90, 1e-3);  // clamped
  EXPECT_EQ(Quaternion::Inverse(b) * (b * Vector3(1, 2, 3)), Vector3(1, 2, 3));
  EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3);
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, b, {2, 2, 2});
  EXPECT_EQ(m.MultiplyPoint3x4(Vector3::forward()), Vector3(3, 2, 3));
  EXPECT_EQ(m.inverse().MultiplyPoint3x4(Vector3(3, 2, 3)), Vector3::forward());
}

TEST(MathTest, MathfEdgeCases) {
  EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
  // t is a fraction, not a value between the ends: 7 is clamped to 1 and gives the upper end, 4.
  EXPECT_EQ(Mathf::SmoothStep(2, 4, 7), 4);
  // The sum rounds to the float right after 1.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_NEAR(Mathf::Repeat(-1, 3), 2, 1e-6);
  EXPECT_NEAR(Mathf::PingPong(4, 3), 2, 1e-6);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::Sign(0), 1);
  EXPECT_NEAR(Mathf::Atan2(1, 0), Mathf::PI / 2, 1e-6);
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4);
  // Noise: deterministic, inside [0, 1], and varies smoothly.
  float lo = 1, hi = 0;
  // lo and hi start at the opposite ends so that samples can pull both inwards. The fractional
  // steps keep nearly all samples off whole coordinates, where gradient noise takes one fixed
  // value.
  for (int i = 0; i < 1000; ++i) {
    const float n = Mathf::PerlinNoise(i * 0.137f, i * 0.071f);
    lo = std::fmin(lo, n);
    hi = std::fmax(hi, n);
  }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  // Together with the next check this rules out noise that stays near the middle.
  EXPECT_LT(lo, 0.35f);
  EXPECT_GT(hi, 0.65f);
  EXPECT_EQ(Mathf::PerlinNoise(1.5f, 2.25f), Mathf::PerlinNoise(1.5f, 2.25f));
  EXPECT_NEAR(Mathf::PerlinNoise(3.1f, 0), Mathf::PerlinNoise(3.1001f, 0), 1e-3);
}

TEST(MathTest, RandomRangesAndRepeatability) {
  // A fixed seed makes every run draw the same numbers, so the check that all five values from -2
  // to 2 appear cannot fail now and then.
  Random::InitState(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int r = Random::Range(-2, 3);
    // ASSERT ends the test at the first bad draw instead of reporting thousands.
    ASSERT_GE(r, -2);
    ASSERT_LT(r, 3);  // the maximum is excluded
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(7, 7), 7);
  for (int i = 0; i < 200; ++i) {
    const int r = Random::Range(5, 2);  // reversed: (2, 5]
    ASSERT_GT(r, 2);
    ASSERT_LE(r, 5);
    const float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
  }
  Random::InitState(7);
  const float a = Random::value();
  const int b = Random::Range(0, 1000);
  // Seeding again must rewind the generator fully, so the same calls in the same order give
  // identical results, compared exactly.
  Random::InitState(7);
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(MathTest, RectContainsAndMinMax) {
  // Spans 10 to 40 in x and 20 to 60 in y, so (40, 20) lies on the excluded right edge.
  const Rect r(10, 20, 30, 40);
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_FALSE(r.Contains({40, 20}));
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 3, 5), Rect(1, 2, 2, 3));
  // Shares the corner from (35, 55) to (40, 60); the next rectangle only touches the edge at x =
  // 40, which does not count as overlap.
  EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));
}

}  // namespace
}  // namespace platform
