#pragma once
// A Catmull-Rom path through points. The first and last points only shape
// the ends (control points): a spline of n points runs from pts[1] to
// pts[n-2] in n-3 sections. With constant speed, ratios map to equal
// distances along the curve; without, to equal shares of each section.
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Transform;

class LTSpline {
 public:
  LTSpline() = default;
  // Needs at least 4 points (throws classlib::ArgumentError otherwise).
  explicit LTSpline(std::vector<Vector3> pts, bool constantSpeed = true);

  // The point at `ratio` (0 = pts[1], 1 = pts[n-2]); ratio is clamped.
  Vector3 point(float ratio) const;
  Vector3 interp(float ratio) const { return point(ratio); }
  // Puts the transform's world position at the ratio.
  void place(Transform* transform, float ratio) const;
  void placeLocal(Transform* transform, float ratio) const;

  const std::vector<Vector3>& pts() const { return pts_; }
  bool constantSpeed() const { return constantSpeed_; }
  int numSections() const { return static_cast<int>(pts_.size()) - 3; }
  // Length along the curve (from the sampled table).
  float distance() const { return distance_; }

 private:
  Vector3 SectionPoint(int section, float t) const;
  Vector3 RawPoint(float ratio) const;

  std::vector<Vector3> pts_;
  bool constantSpeed_ = true;
  std::vector<float> lengths_;  // cumulative length at each sample
  float distance_ = 0.0f;
};

}  // namespace platform
