/*
 * Does the arithmetic for vectors, quaternions, colours, rectangles and 4x4 matrices, along with
 * scalar helpers, gradient noise and random numbers. Apart from the random section, results depend
 * on the arguments and no state is kept. Quaternion methods take and return angles in degrees and
 * work in radians inside. Interpolations come in pairs, where the plain form clamps t and hands
 * over to the unclamped one. Input without a direction, such as a zero vector, mostly yields zero
 * or the identity instead of a division by zero. Random draws all pass through NextU32, which
 * advances a generator belonging to the current device.
 */
#include "platform/core/math.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/core/device_context.h"

namespace platform {

namespace {

// The format may use fewer than four values, since printf ignores surplus arguments. Text beyond
// 127 characters is cut off, which very large floats can reach because %.1f writes out all their
// digits.
std::string Format(const char* fmt, float a, float b, float c = 0, float d = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, static_cast<double>(a), static_cast<double>(b), static_cast<double>(c),
                static_cast<double>(d));
  return buf;
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float RoundHalfEven(float f) { return std::nearbyint(f); }  // default rounding mode is to-nearest-even

}  // namespace

// ---- Vector2 ----
float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }
// A vector no longer than 1e-5 becomes exactly zero. The quaternion builders below rely on this
// and test the result for a squared length of 0 to detect a missing direction.
Vector2 Vector2::normalized() const {
  const float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}
std::string Vector2::ToString() const { return Format("(%.1f, %.1f)", x, y); }
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
float Vector2::Angle(Vector2 from, Vector2 to) {
  const float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (d < 1e-15f) return 0;
  // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return NaN,
  // hence the clamp.
  return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// The sign is that of the 2D cross product, so counter-clockwise is positive with y up: (1,0) to
// (0,1) gives +90. A cross product of zero counts as positive.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float s = from.x * to.y - from.y * to.x;
  return Angle(from, to) * (s >= 0 ? 1.0f : -1.0f);
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
  const Vector2 d = target - current;
  const float dist = d.magnitude();
  // Returning the target itself avoids overshoot and leaves no rounding residue. The zero test
  // matters for a negative maxDelta, which passes the first test and would otherwise divide by
  // zero. A negative maxDelta moves away from the target.
  if (dist <= maxDelta || dist == 0) return target;
  return current + d / dist * maxDelta;
}
// When one operand is NaN, fmin and fmax return the other one.
Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  // Comparing squares spares a square root for vectors that are already short enough.
  return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
}
// The normal must have unit length. For example, (1,-1) on normal (0,1) has a dot product of -1
// and reflects to (1,1).
Vector2 Vector2::Reflect(Vector2 dir, Vector2 normal) { return dir - 2 * Dot(dir, normal) * normal; }

// ---- Vector3 ----
float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }
Vector3 Vector3::normalized() const {
  const float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}
std::string Vector3::ToString() const { return Format("(%.1f, %.1f, %.1f)", x, y, z); }
Vector3 Vector3::Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
float Vector3::Angle(const Vector3& from, const Vector3& to) {
  const float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (d < 1e-15f) return 0;
  return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// The axis is used just for choosing the sign, so its length doesn't matter. The angle itself is
// the unsigned one between the two vectors.
float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float s = Dot(axis, Cross(from, to));
  return Angle(from, to) * (s >= 0 ? 1.0f : -1.0f);
}
Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
// Turns the direction at a constant rate while the length changes linearly. From (2,0,0) to
// (0,4,0) at t = 0.5 the angle is 45 degrees and the length 3, giving about (2.12, 2.12, 0).
Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  const float la = a.magnitude(), lb = b.magnitude();
  // A vector this short has no usable direction, so the blend is a straight line.
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  const Vector3 na = a / la, nb = b / lb;
  const float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
  const float theta = std::acos(dot) * t;
  // Removing the part of nb along na leaves a vector perpendicular to na, in the plane of the
  // turn.
  Vector3 rel = nb - na * dot;
  // No perpendicular part remains when the directions are parallel. If they agree, a straight
  // blend is enough; if they oppose, an axis must be picked. The 0.9 limit keeps the picked axis
  // from being nearly parallel to na, which would make the cross product vanish.
  if (rel.sqrMagnitude() < 1e-12f) {
    if (dot > 0) return LerpUnclamped(a, b, t);
    // Opposite directions: turn around any perpendicular axis.
    rel = Cross(na, std::fabs(na.x) < 0.9f ? right() : up());
  }
  rel = rel.normalized();
  const float len = la + (lb - la) * t;
  return (na * std::cos(theta) + rel * std::sin(theta)) * len;
}
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 d = target - current;
  const float dist = d.magnitude();
  if (dist <= maxDelta || dist == 0) return target;
  return current + d / dist * maxDelta;
}
Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}
Vector3 Vector3::Project(const Vector3& v, const Vector3& n) {
  const float s = Dot(n, n);
  // Dividing by n·n means n needn't be normalized. A zero n projects to zero, so ProjectOnPlane
  // then returns v unchanged.
  return s < 1e-15f ? zero() : n * (Dot(v, n) / s);
}
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
Vector3 Vector3::Reflect(const Vector3& dir, const Vector3& normal) { return dir - 2 * Dot(dir, normal) * normal; }
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  return v.sqrMagnitude() > maxLength * maxLength ? v.normalized() * maxLength : v;
}

// ---- Vector4 ----
float Vector4::magnitude() const { return std::sqrt(sqrMagnitude()); }
Vector4 Vector4::normalized() const {
  const float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}
std::string Vector4::ToString() const { return Format("(%.1f, %.1f, %.1f, %.1f)", x, y, z, w); }
Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }

// ---- Quaternion ----
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  // The order matters: a * b turns by b first and then by a.
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v without building a matrix. It assumes a unit quaternion and does not normalize;
// another length would distort the result.
Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v' = v + 2w(u x v) + 2u x (u x v)
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

// Compares with a tolerance and expects unit quaternions. q and -q describe the same rotation, but
// their dot product is -1, so they compare unequal here; Angle treats them as the same.
bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  const Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0) return identity();
  // A quaternion stores half the angle: 90 degrees about y becomes about (0, 0.707, 0, 0.707).
  const float h = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

// The rightmost factor acts first. eulerAngles takes rotations apart in this same order, so the
// two must change together.
Quaternion Quaternion::Euler(float x, float y, float z) {
  // Applied in the order z, x, y (roll, pitch, yaw).
  return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float m = std::sqrt(Dot(q, q));
  if (m < 1e-10f) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

// Dividing by the squared length makes this the true inverse for other lengths too: (0,0,0,2)
// gives w = 2/4 = 0.5, and 2 * 0.5 = 1. For unit quaternions it is just the conjugate.
Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n < 1e-20f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Builds an orthonormal frame whose z axis is forward and whose y axis leans towards upwards, then
// converts that matrix to a quaternion. A zero forward yields the identity.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(upwards, f);
  if (r.sqrMagnitude() < 1e-12f) {
    // Looking along the up axis: any right vector will do.
    return FromToRotation(Vector3::forward(), f);
  }
  // upwards may be slanted or of any length, so r has to be normalized. f and r are then
  // perpendicular unit vectors, and their cross product needs no normalizing.
  r = r.normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // In each branch s is four times the component worked out first, and the others are divided by
  // it. Choosing by the trace and the largest diagonal entry keeps s well away from zero. A half
  // turn about y has diagonal (-1, 1, -1), so the trace is -1, the m11 branch runs, s is 4 and y
  // is 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalize(q);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  const float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-7f) return identity();
  // For opposite vectors both the cross product and 1 + d vanish, so the general formula has
  // nothing to normalize. A half turn about any perpendicular axis does it; up replaces right when
  // a lies along x.
  if (d < -1.0f + 1e-7f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-12f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product with 1 + d is the half-angle quaternion before scaling. From x to y it is
  // (0,0,1,1), which normalizes to 90 degrees about z. A zero input vector gives (0,0,0,1), the
  // identity.
  return Normalize({c.x, c.y, c.z, 1 + d});
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // q and -q are the same rotation, so b is negated when that brings it nearer to a. Without this
  // the blend would take the long way round.
  const float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  return Normalize({a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                    a.w + (sign * b.w - a.w) * t});
}
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosom = Dot(a, b);
  if (cosom < 0) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  // For nearly equal rotations sin(omega) approaches zero and the division below would lose its
  // precision. The normalized straight blend is practically the same there.
  if (cosom > 0.9995f) return LerpUnclamped(a, b, t);
  const float omega = std::acos(Mathf::Clamp(cosom, -1.0f, 1.0f));
  const float so = std::sin(omega);
  const float s0 = std::sin((1 - t) * omega) / so, s1 = std::sin(t * omega) / so;
  return Normalize({a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1});
}
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value makes q and -q count as equal, and the cap keeps acos in its domain.
  const float d = std::fmin(std::fabs(Dot(Normalize(a), Normalize(b))), 1.0f);
  // The dot product is the cosine of half the angle, hence the factor 2. The cut-off reports
  // angles below about 0.16 degrees as exactly 0, and RotateTowards then returns its target at
  // once.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  // The step becomes a fraction of the whole angle: 30 of 90 degrees gives t = 1/3. Capping at 1
  // prevents overshoot, while a negative step extrapolates away from the target.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = Normalize(*this);
  // Rotation matrix entries needed for the z-x-y decomposition.
  const float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2
  // This entry is minus the sine of the x angle. Rounding may carry it past 1, where asin would
  // return NaN.
  const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx), ey, ez;
  // Within about 0.26 degrees of straight up or down, the y and z turns share an axis and can't be
  // told apart. The atan2 arguments for them would both be close to zero.
  if (std::fabs(sx) < 0.99999f) {
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put the whole turn in y.
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  // Maps an angle into [0, 360): -90 becomes 270. The last test turns a value just under 360, as
  // left by a tiny negative angle, into 0.
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = Normalize(*this);
  angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  // This is the sine of the half angle. When it is near zero there is no turn to give an axis, so
  // right is returned as a valid unit vector.
  const float s = std::sqrt(std::fmax(0.0f, 1 - q.w * q.w));
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

std::string Quaternion::ToString() const { return Format("(%.1f, %.1f, %.1f, %.1f)", x, y, z, w); }

// ---- Color ----
Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color c{v, v, v, 1};
  if (s != 0) {
    // Hue is periodic, so 1.25 and 0.25 are the same, and -0.25 becomes 0.75.
    h = h - std::floor(h);
    const float h6 = h * 6.0f;
    // Picks one of six sectors of the colour circle, with f the position inside it. The modulo
    // covers a hue that rounds up to exactly 1. For h = 0.25, s = v = 1: h6 is 1.5, i is 1, f is
    // 0.5 and the colour is (0.5, 1, 0).
    const int i = static_cast<int>(std::floor(h6)) % 6;
    const float f = h6 - std::floor(h6);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
      case 0: c = {v, t, p, 1}; break;
      case 1: c = {q, v, p, 1}; break;
      case 2: c = {p, v, t, 1}; break;
      case 3: c = {p, q, v, 1}; break;
      case 4: c = {t, p, v, 1}; break;
      default: c = {v, p, q, 1}; break;
    }
  }
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  return c;
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  const float mx = std::fmax(c.r, std::fmax(c.g, c.b));
  const float mn = std::fmin(c.r, std::fmin(c.g, c.b));
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  // Greys have no hue, so 0 is stored, which also avoids dividing by zero.
  if (d <= 0) {
    h = 0;
    return;
  }
  // The largest channel decides which third of the circle the hue is in, counted in sixths. Reds
  // with more blue than green come out negative and are wrapped below: (1, 0, 0.5) gives -0.5,
  // then -0.083, then about 0.917.
  if (mx == c.r) h = (c.g - c.b) / d;
  else if (mx == c.g) h = 2 + (c.b - c.r) / d;
  else h = 4 + (c.r - c.g) / d;
  h /= 6;
  if (h < 0) h += 1;
}

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Color Color::LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }
float Color::maxColorComponent() const { return std::fmax(r, std::fmax(g, b)); }
std::string Color::ToString() const { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a); }

Color32::Color32(const Color& c) {
  // Clamping must come first, because converting to eight bits would wrap values outside 0 to 255.
  // Halves round up: 0.5 gives 127.5 and is stored as 128.
  auto q = [](float f) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f)); };
  r = q(c.r);
  g = q(c.g);
  b = q(c.b);
  a = q(c.a);
}

// ---- Rect ----
bool Rect::Overlaps(const Rect& o) const {
  // The comparisons are strict, so rectangles that just share an edge don't overlap.
  return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}
std::string Rect::ToString() const { return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height); }

// ---- Matrix4x4 ----
Matrix4x4 Matrix4x4::zero() {
  Matrix4x4 z;
  for (float& f : z.m) f = 0;
  return z;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
  Matrix4x4 out;
  // Each column is the image of one scaled axis. Points are therefore scaled first, then rotated,
  // then moved by t.
  const Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
  const Vector3 cols[3] = {cx, cy, cz};
  for (int c = 0; c < 3; ++c) {
    out.at(0, c) = cols[c].x;
    out.at(1, c) = cols[c].y;
    out.at(2, c) = cols[c].z;
    out.at(3, c) = 0;
  }
  out.at(0, 3) = t.x;
  out.at(1, 3) = t.y;
  out.at(2, 3) = t.z;
  out.at(3, 3) = 1;
  return out;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 o = Matrix4x4::zero();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(r, k) * b.at(k, c);
      o.at(r, c) = s;
    }
  return o;
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  float out[4];
  for (int r = 0; r < 4; ++r) out[r] = a.at(r, 0) * v.x + a.at(r, 1) * v.y + a.at(r, 2) * v.z + a.at(r, 3) * v.w;
  return {out[0], out[1], out[2], out[3]};
}

// Applies the full matrix with the perspective divide. A w of 0 is replaced by 1 to avoid dividing
// by zero.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  const float w = r.w == 0 ? 1 : r.w;
  return {r.x / w, r.y / w, r.z / w};
}
// Skips the bottom row, which gives the same result as MultiplyPoint when that row is (0, 0, 0,
// 1), as it is in matrices from TRS.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}
// Leaves out the translation column, so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}
Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 o;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) o.at(r, c) = at(c, r);
  return o;
}
Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan elimination with partial pivoting.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The left half starts as this matrix and the right half as the identity. The row steps that
      // turn the left half into the identity turn the right half into the inverse. Working in
      // double limits the rounding error.
      a[r][c] = at(r, c);
      a[r][c + 4] = r == c ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // Without a usable pivot the matrix counts as singular and the zero matrix is returned, so
    // callers can detect that case.
    if (std::fabs(a[piv][c]) < 1e-12) return zero();
    if (piv != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
    // d and f must be copies, because the loops that use them overwrite the entry they were read
    // from.
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Matrix4x4 o;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) o.at(r, c) = static_cast<float>(a[r][c + 4]);
  return o;
}

// ---- Mathf ----
float Mathf::Abs(float f) { return std::fabs(f); }
float Mathf::Sqrt(float f) { return std::sqrt(f); }
float Mathf::Pow(float f, float p) { return std::pow(f, p); }
float Mathf::Exp(float p) { return std::exp(p); }
float Mathf::Log(float f) { return std::log(f); }
float Mathf::Log(float f, float base) { return std::log(f) / std::log(base); }
float Mathf::Log10(float f) { return std::log10(f); }
float Mathf::Sin(float f) { return std::sin(f); }
float Mathf::Cos(float f) { return std::cos(f); }
float Mathf::Tan(float f) { return std::tan(f); }
float Mathf::Asin(float f) { return std::asin(f); }
float Mathf::Acos(float f) { return std::acos(f); }
float Mathf::Atan(float f) { return std::atan(f); }
float Mathf::Atan2(float y, float x) { return std::atan2(y, x); }
float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }
float Mathf::Round(float f) { return RoundHalfEven(f); }
// Floor comes before the cast because a cast truncates towards zero: -1.5 must give -2, not -1.
// The result has to fit an int.
int Mathf::FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
int Mathf::CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
int Mathf::RoundToInt(float f) { return static_cast<int>(RoundHalfEven(f)); }

// Rounds up, so 5 gives 8 and 8 stays 8. The loop stops at 2^30, since another shift would
// overflow; larger inputs also get 2^30.
int Mathf::NextPowerOfTwo(int v) {
  if (v <= 0) return 0;
  int p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}
int Mathf::ClosestPowerOfTwo(int v) {
  if (v <= 0) return 0;
  const int next = NextPowerOfTwo(v);
  const int prev = next >> 1;
  // A tie goes to the larger power: 3 is one away from both 2 and 4 and gives 4.
  return (next - v) <= (v - prev) ? next : prev;
}

float Mathf::InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

// from and to are the output values, not thresholds for t. The weight is flat at both ends; t =
// 0.25 gives 0.15625.
float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// Moves current towards target like a critically damped spring. velocity is both input and output,
// so the caller must keep one variable for each value being smoothed and pass it in again on every
// call.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A polynomial approximation of exp(-x), the spring's decay over this step.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance the spring sees is what holds the speed near maxSpeed. The target is
  // then moved to match the limited distance, with the real one kept in original.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = (out - original) / deltaTime;
  }
  return out;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// Floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding that falls slightly outside the range.
float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // Folds the doubled range back on itself: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  return length - std::fabs(t - length);
}

// Gives the shortest signed turn, from above -180 up to 180: 350 to 10 is +20, and 10 to 350 is
// -20.
float Mathf::DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result isn't wrapped: halfway from 350 to 10 is 360.
float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aims at current + d instead of target, so the motion takes the short way: from 350 towards 10
  // by 5 gives 355, not 345.
  return MoveTowards(current, current + d, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
  // The tolerance grows with the operands: at 1000 it is 0.001. Near zero the Epsilon term takes
  // over; since the comparison is strict, two zeros would otherwise not match.
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

namespace {
// Ken Perlin's reference permutation, repeated.
const unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the index, so sums such as P(xi) + yi + 1, which can reach 511, stay within the
// table.
int P(int i) { return kPerm[i & 255]; }
// Eases from 0 to 1 with zero slope and curvature at both ends, so no creases show where cells
// meet.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three bits of the hash choose one of eight gradient directions; the result is its dot
// product with the offset (x, y).
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  // The mask makes the pattern repeat every 256 units and maps -1 to 255, so it continues across
  // zero. Going through long long admits coordinates beyond the range of int.
  const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
  const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
  const float xf = x - fx, yf = y - fy;
  const float u = Fade(xf), v = Fade(yf);
  // Hashes the four corners of the cell. Neighbouring cells hash a shared corner to the same
  // value, which keeps the noise continuous.
  const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  const float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  const float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  const float n = LerpUnclamped(x1, x2, v);  // about [-1, 1]
  // At whole-number coordinates the corner offset is zero, so the noise there is 0 and the result
  // 0.5.
  return Clamp01((n + 1.0f) * 0.5f);
}

// ---- Random ----
namespace {
// Each device has its own generator, seeded from the clock.
struct RandomState {
  Random::State rng;
  RandomState() {
    static std::atomic<std::uint32_t> made{0};
    const auto t = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter gives generators made at the same clock tick different seeds. It is atomic
    // because it is shared by all devices.
    std::uint32_t s = static_cast<std::uint32_t>(t ^ (t >> 32)) + 0x9e3779b9u * made.fetch_add(1);
    rng.s0 = s;
    rng.s1 = rng.s0 * 1812433253u + 1;
    rng.s2 = rng.s1 * 1812433253u + 1;
    rng.s3 = rng.s2 * 1812433253u + 1;
    if ((rng.s0 | rng.s1 | rng.s2 | rng.s3) == 0) rng.s0 = 1;
  }
};
// Looks up the current device on each call, so seeding or drawing affects that device's sequence
// alone.
Random::State& Rng() { return Device::Current().State<RandomState>().rng; }

// One xorshift step on 128 bits of state: the oldest word is mixed into a new one and the others
// move down. Every random result here uses it, so an extra draw anywhere shifts all later values.
std::uint32_t NextU32() {
  Random::State& rng = Rng();
  std::uint32_t t = rng.s0 ^ (rng.s0 << 11);
  rng.s0 = rng.s1;
  rng.s1 = rng.s2;
  rng.s2 = rng.s3;
  rng.s3 = rng.s3 ^ (rng.s3 >> 19) ^ t ^ (t >> 8);
  return rng.s3;
}

// Uniform in [0, 1] with both ends reachable: 2^23 + 1 evenly spaced values.
float NextClosed01() {
  // k runs from 0 to 2^23, whole numbers that a float holds exactly, so the largest k gives
  // exactly 1.
  const std::uint32_t k = NextU32() % ((1u << 23) + 1u);
  return static_cast<float>(k) / static_cast<float>(1u << 23);
}
}  // namespace

// The same seed starts the same sequence again. The recurrence spreads one word over all four:
// seed 0 gives 0, 1, 1812433254 and so on.
void Random::InitState(int seed) {
  Random::State& rng = Rng();
  std::uint32_t s = static_cast<std::uint32_t>(seed);
  rng.s0 = s;
  rng.s1 = rng.s0 * 1812433253u + 1;
  rng.s2 = rng.s1 * 1812433253u + 1;
  rng.s3 = rng.s2 * 1812433253u + 1;
  if ((rng.s0 | rng.s1 | rng.s2 | rng.s3) == 0) rng.s0 = 1;
}

// Returns a copy, which set_state can later restore to replay the draws from this point.
Random::State Random::state() { return Rng(); }
void Random::set_state(const State& s) {
  Random::State& rng = Rng();
  rng = s;
  // From an all-zero state the xorshift step produces zeros for ever, so one bit is set.
  if ((rng.s0 | rng.s1 | rng.s2 | rng.s3) == 0) rng.s0 = 1;
}

float Random::value() { return NextClosed01(); }

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns without drawing, so the sequence doesn't advance; the modulo below would also divide
  // by zero.
  if (maxExclusive == minInclusive) return minInclusive;
  if (maxExclusive > minInclusive) {
    // The subtraction is done in 64 bits because the distance between two ints can exceed the
    // range of int. Range(2, 5) has a span of 3 and yields 2, 3 or 4.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + NextU32() % span);
  }
  // Reversed bounds are no error: a value in (max, min].
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(minInclusive) - maxExclusive);
  // Counts down from the first bound: Range(5, 2) yields 5, 4 or 3.
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) - NextU32() % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * NextClosed01();
}

// Draws points in the enclosing cube until one falls inside the sphere, which keeps the density
// even. About 52% are accepted, so the number of draws used varies from call to call.
Vector3 Random::insideUnitSphere() {
  for (;;) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    const Vector3 p = insideUnitSphere();
    // Points within 0.001 of the centre are redrawn, as their direction is coarse and normalized()
    // turns the very shortest into zero.
    if (p.sqrMagnitude() > 1e-6f) return p.normalized();
  }
}

Quaternion Random::rotation() {
  // Uniform over rotations (Shoemake).
  const float u1 = value(), u2 = value() * 2 * Mathf::PI, u3 = value() * 2 * Mathf::PI;
  // The squares of a and b add up to 1, so the quaternion already has unit length apart from
  // rounding.
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

Color Random::ColorHSV() { return ColorHSV(0, 1, 0, 1, 0, 1); }
Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax) {
  // Separate statements fix the order of the draws as hue, saturation, value. Each takes one draw
  // even if its range is empty, so a given seed keeps giving the same colours.
  const float h = Mathf::Lerp(hueMin, hueMax, value());
  const float s = Mathf::Lerp(saturationMin, saturationMax, value());
  const float v = Mathf::Lerp(valueMin, valueMax, value());
  // Passing true for hdr leaves channels above 1 unclamped when valueMax exceeds 1.
  return Color::HSVToRGB(h, s, v, true);
}

}  // namespace platform
