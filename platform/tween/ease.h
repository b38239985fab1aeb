#pragma once
// Easing curves for the tween engine. The numbering of LeanTweenType is the
// tween library's published one: scripts and stored settings pass the codes
// as plain integers (2 = ease-out quadratic, 30 = ease-out elastic, ...), so
// the values must never be reordered.
#include <initializer_list>
#include <vector>

namespace platform {

enum class LeanTweenType {
  notUsed = 0,
  linear = 1,
  easeOutQuad = 2,
  easeInQuad = 3,
  easeInOutQuad = 4,
  easeInCubic = 5,
  easeOutCubic = 6,
  easeInOutCubic = 7,
  easeInQuart = 8,
  easeOutQuart = 9,
  easeInOutQuart = 10,
  easeInQuint = 11,
  easeOutQuint = 12,
  easeInOutQuint = 13,
  easeInSine = 14,
  easeOutSine = 15,
  easeInOutSine = 16,
  easeInExpo = 17,
  easeOutExpo = 18,
  easeInOutExpo = 19,
  easeInCirc = 20,
  easeOutCirc = 21,
  easeInOutCirc = 22,
  easeInBounce = 23,
  easeOutBounce = 24,
  easeInOutBounce = 25,
  easeInBack = 26,
  easeOutBack = 27,
  easeInOutBack = 28,
  easeInElastic = 29,
  easeOutElastic = 30,
  easeInOutElastic = 31,
  easeSpring = 32,
  easeShake = 33,
  punch = 34,
  once = 35,
  clamp = 36,
  pingPong = 37,
  animationCurve = 38,
};

// One key of an animation curve: the curve passes through (time, value) with
// the given incoming and outgoing slopes.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  Keyframe() = default;
  Keyframe(float t, float v) : time(t), value(v) {}
  Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

// A piecewise cubic Hermite curve through its keys (sorted by time). Outside
// the keys it holds the first or last value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

  float Evaluate(float time) const;
  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  // Straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and end (zero slopes at both keys).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

 private:
  std::vector<Keyframe> keys_;
};

// Progress in [0, 1] mapped through the curve of `type`: 0 at the start and 1
// at the end, except the shake and punch curves, which swing out and return
// to 0 (a tween with them ends where it began). Types that are not curves
// (notUsed, once, clamp, pingPong, animationCurve) read as linear.
float EaseRatio(LeanTweenType type, float t);

// The curve of an integer code; unknown codes read as linear.
float EaseRatio(int code, float t);

// The fixed curves behind easeShake (out to the full offset, over to its
// opposite, back to 0) and punch (one overshoot that dies away to 0).
const AnimationCurve& ShakeCurve();
const AnimationCurve& PunchCurve();

}  // namespace platform
