/*
 * Evaluates points on the curve, by default at an even pace. The constructor samples the curve
 * once into a table of cumulative lengths; point() searches that table to turn a share of the
 * distance into a raw ratio, which RawPoint maps to a section and SectionPoint evaluates. The
 * table is built only there, so it must keep matching pts_.
 */
#include "platform/tween/spline.h"

#include <algorithm>
#include <cmath>

#include "classlib/errors.h"

namespace platform {

namespace {
constexpr int kSamplesPerSection = 32;
}

LTSpline::LTSpline(std::vector<Vector3> pts, bool constantSpeed) : pts_(std::move(pts)), constantSpeed_(constantSpeed) {
  if (pts_.size() < 4) throw classlib::ArgumentError("a spline needs at least 4 points");
  const int samples = numSections() * kSamplesPerSection;
  lengths_.reserve(static_cast<std::size_t>(samples) + 1);
  lengths_.push_back(0.0f);
  Vector3 prev = RawPoint(0.0f);
  // Five points give 2 sections and 64 samples, so the table holds 65 lengths including the
  // leading 0. Lengths are sums of straight chords, slightly short on bends.
  for (int i = 1; i <= samples; ++i) {
    const Vector3 p = RawPoint(static_cast<float>(i) / static_cast<float>(samples));
    lengths_.push_back(lengths_.back() + (p - prev).magnitude());
    prev = p;
  }
  distance_ = lengths_.back();
}

Vector3 LTSpline::SectionPoint(int s, float t) const {
  const Vector3& p0 = pts_[static_cast<std::size_t>(s)];
  const Vector3& p1 = pts_[static_cast<std::size_t>(s) + 1];
  const Vector3& p2 = pts_[static_cast<std::size_t>(s) + 2];
  const Vector3& p3 = pts_[static_cast<std::size_t>(s) + 3];
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vector3 LTSpline::RawPoint(float ratio) const {
  const int sections = numSections();
  const float scaled = std::clamp(ratio, 0.0f, 1.0f) * static_cast<float>(sections);
  // At ratio 1 the floor equals the number of sections, one too many; the minimum selects the last
  // section with t = 1.
  const int s = std::min(sections - 1, static_cast<int>(std::floor(scaled)));
  return SectionPoint(s, scaled - static_cast<float>(s));
}

Vector3 LTSpline::point(float ratio) const {
  // A default-constructed spline has no points, and its section count would be negative.
  if (pts_.size() < 4) return Vector3::zero();
  ratio = std::clamp(ratio, 0.0f, 1.0f);
  if (!constantSpeed_ || distance_ <= 0.0f) return RawPoint(ratio);
  // Find the sample interval holding the wanted distance, then interpolate.
  const float want = ratio * distance_;
  auto it = std::lower_bound(lengths_.begin(), lengths_.end(), want);
  if (it == lengths_.begin()) return RawPoint(0.0f);
  if (it == lengths_.end()) return RawPoint(1.0f);
  const std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
  const float l0 = lengths_[i - 1];
  const float l1 = lengths_[i];
  const float f = l1 > l0 ? (want - l0) / (l1 - l0) : 0.0f;
  const float samples = static_cast<float>(lengths_.size() - 1);
  // With 64 samples, i = 17 and f = 0.5 give the raw ratio 16.5 / 64.
  return RawPoint((static_cast<float>(i - 1) + f) / samples);
}

}  // namespace platform
