#include "platform/tween/spline.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/errors.h"

namespace platform {
namespace {

TEST(SplineTest, RunsThroughTheInnerPointsOnly) {
  // Twelve points: two control points and ten on the path, nine sections.
  std::vector<Vector3> pts;
  for (int i = 0; i < 12; ++i) pts.push_back(Vector3{static_cast<float>(i), static_cast<float>(i % 2), 0});
  LTSpline spline(pts, false);
  EXPECT_EQ(spline.numSections(), 9);
  const Vector3 start = spline.point(0.0f);
  const Vector3 end = spline.point(1.0f);
  EXPECT_NEAR(start.x, 1.0f, 1e-5f);
  EXPECT_NEAR(start.y, 1.0f, 1e-5f);
  EXPECT_NEAR(end.x, 10.0f, 1e-5f);
  // Without constant speed each section takes an equal share of the ratio.
  const Vector3 third = spline.point(2.0f / 9.0f);
  EXPECT_NEAR(third.x, 3.0f, 1e-4f);
  EXPECT_NEAR(third.y, 1.0f, 1e-4f);
}

TEST(SplineTest, ConstantSpeedCoversEqualDistances) {
  const std::vector<Vector3> pts = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {10, 4, 0}, {10, 4, 0}};
  LTSpline even(pts, true);
  LTSpline uneven(pts, false);
  auto steps = [](const LTSpline& s) {
    std::vector<float> out;
    for (int i = 0; i < 10; ++i) {
      float arc = 0;  // measured along the curve in small chords
      for (int k = 0; k < 50; ++k) {
        const float a = (i + k / 50.0f) / 10.0f, b = (i + (k + 1) / 50.0f) / 10.0f;
        arc += (s.point(b) - s.point(a)).magnitude();
      }
      out.push_back(arc);
    }
    return out;
  };
  float total = 0;
  for (float step : steps(even)) {
    EXPECT_NEAR(step, even.distance() / 10.0f, even.distance() * 0.002f);
    total += step;
  }
  EXPECT_NEAR(total, even.distance(), even.distance() * 0.01f);
  const std::vector<float> u = steps(uneven);
  EXPECT_GT(*std::max_element(u.begin(), u.end()), 2.0f * *std::min_element(u.begin(), u.end()));
  EXPECT_NEAR(even.point(2.0f).x, 10.0f, 1e-4f);  // clamped to the last path point
  EXPECT_NEAR(even.point(-1.0f).x, 0.0f, 1e-4f);
}

TEST(SplineTest, TooFewPointsIsAnError) {
  EXPECT_THROW(LTSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), classlib::ArgumentError);
}

}  // namespace
}  // namespace platform
