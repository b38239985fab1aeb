/*
 * Evaluates keyed cubic curves and the easing functions used by tweens. AnimationCurve keeps its
 * keys sorted by time, which lets Evaluate find a segment by binary search. EaseRatio picks a
 * closed formula by type, except for shake and punch, which read two fixed AnimationCurves built
 * on first use. The integer overload checks the code's range and then calls the typed one. Results
 * may leave the range 0 to 1 for the back, elastic and spring types.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The stable sort keeps keys of equal time in the order given, which matches what AddKey does.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::AddKey(Keyframe key) {
  // Inserting at the upper bound puts a new key after those of the same time and keeps the order
  // Evaluate depends on.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // These two exits also protect the search below: with time strictly between the first and last
  // key, hi is neither the first key nor the end, so both *hi and *(hi - 1) exist.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *hi;
  // When several inner keys share a time, the last of them becomes k0 and the curve jumps to its
  // value there.
  const Keyframe& k0 = *(hi - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Weights of the two values and two slopes, with s running from 0 to 1 inside the segment; h00
  // and h01 add up to 1.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time, so they are scaled by the segment's length. For EaseInOut(0, 0,
  // 1, 1) at 0.25 only h01 counts: -2/64 + 3/16 = 0.15625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope is then 0. The outer tangents passed as 0 have
  // no effect, since Evaluate holds the end values outside the keys.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

const AnimationCurve& ShakeCurve() {
  // Flat slopes at 0.25 and 0.75 make those keys the peaks; halfway between them, at 0.5, the
  // curve crosses 0.
  static const AnimationCurve curve({Keyframe(0.0f, 0.0f, 0.0f, 4.0f), Keyframe(0.25f, 1.0f, 0.0f, 0.0f),
                                     Keyframe(0.75f, -1.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.0f, 4.0f, 0.0f)});
  return curve;
}

const AnimationCurve& PunchCurve() {
  static const AnimationCurve curve({Keyframe(0.0f, 0.0f, 0.0f, 10.0f), Keyframe(0.15f, 1.0f, 0.0f, 0.0f),
                                     Keyframe(0.35f, -0.3f, 0.0f, 0.0f), Keyframe(0.55f, 0.1f, 0.0f, 0.0f),
                                     Keyframe(0.75f, -0.03f, 0.0f, 0.0f), Keyframe(1.0f, 0.0f, 0.0f, 0.0f)});
  return curve;
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Four pieces of the same parabola, each moved sideways and raised so that neighbours meet at 1.
// At 0.5 the second piece applies: 0.5 - 1.5/2.75 is about -0.04545, which gives 0.015625 + 0.75 =
// 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1 and period p.
float InElastic(float t, float p) {
  // The ends are pinned because the formula only comes near 0 there: its power of two is still
  // 2^-10 at t = 0.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // A quarter period of shift puts the sine at -1 when t reaches 1, so the result arrives at
  // exactly the target height.
  const float s = p / 4.0f;
  t -= 1.0f;
  return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / p);
}

float OutElastic(float t, float p) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float s = p / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / p) + 1.0f;
}

}  // namespace

// Expects t in 0 to 1. Only some branches guard their ends, so callers must not count on clamping.
float EaseRatio(LeanTweenType type, float t) {
  using T = LeanTweenType;
  switch (type) {
    case T::easeInQuad:
      return t * t;
    case T::easeOutQuad:
      return -t * (t - 2.0f);
    case T::easeInOutQuad:
      // The halves meet at 0.5; at 0.75 the second gives -1 + 2.5 * 0.75 = 0.875.
      return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case T::easeInCubic:
      return t * t * t;
    case T::easeOutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case T::easeInOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      // u runs from -1 to 0 over the second half, so the cubic goes from 0.5 up to 1.
      const float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case T::easeInQuart:
      return t * t * t * t;
    case T::easeOutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case T::easeInOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case T::easeInQuint:
      return t * t * t * t * t;
    case T::easeOutQuint: {
      const float u = t - 1.0f;
      return 1.0f + u * u * u * u * u;
    }
    case T::easeInOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f + 16.0f * u * u * u * u * u;
    }
    case T::easeInSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case T::easeOutSine:
      return std::sin(t * kPi / 2.0f);
    case T::easeInOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case T::easeInExpo:
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case T::easeOutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case T::easeInOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                      : 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    case T::easeInCirc:
      // The lower bound of 0 keeps rounding, or a t just past 1, from giving the square root a
      // negative number and the tween a NaN.
      return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case T::easeOutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(std::max(0.0f, 1.0f - u * u));
    }
    case T::easeInOutCirc: {
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t)));
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f);
    }
    case T::easeInBounce:
      // The out-bounce turned around in time and height: at 0.5 it is 1 - 0.765625 = 0.234375.
      return 1.0f - OutBounce(1.0f - t);
    case T::easeOutBounce:
      return OutBounce(t);
    case T::easeInOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    case T::easeInBack:
      // Dips below 0 first: at 0.5 it is 0.25 * (1.35079 - 1.70158), about -0.0877.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case T::easeOutBack: {
      const float u = t - 1.0f;
      return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
    }
    case T::easeInOutBack: {
      const float s = kBack * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * (u * u * ((s + 1.0f) * u - s));
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case T::easeInElastic:
      return InElastic(t, 0.3f);
    case T::easeOutElastic:
      return OutElastic(t, 0.3f);
    case T::easeInOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      constexpr float p = 0.3f * 1.5f;
      const float s = p / 4.0f;
      const float u = 2.0f * t - 1.0f;
      // Both halves give 0.5 at u = 0, where the shifted sine is -1, so the curve has no jump in
      // the middle.
      if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / p);
      return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * 2.0f * kPi / p) + 1.0f;
    }
    case T::easeSpring: {
      // Without the clamp a t above 1 would raise a negative number to a fractional power, which
      // is NaN.
      const float c = std::clamp(t, 0.0f, 1.0f);
      return (std::sin(c * kPi * (0.2f + 2.5f * c * c * c)) * std::pow(1.0f - c, 2.2f) + c) * (1.0f + 1.2f * (1.0f - c));
    }
    case T::easeShake:
      return ShakeCurve().Evaluate(t);
    case T::punch:
      return PunchCurve().Evaluate(t);
    // Listed one by one with no default label, so a compiler that checks enum switches can point
    // out a new type that has no case.
    case T::notUsed:
    case T::linear:
    case T::once:
    case T::clamp:
    case T::pingPong:
    case T::animationCurve:
      break;
  }
  return t;
}

float EaseRatio(int code, float t) {
  // The upper bound names the last enumerator, so adding a type after it means moving this check
  // too.
  if (code < 0 || code > static_cast<int>(LeanTweenType::animationCurve)) return t;
  return EaseRatio(static_cast<LeanTweenType>(code), t);
}

}  // namespace platform
