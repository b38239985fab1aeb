#pragma once
// The tween library: values that move over frame time with an ease curve.
//
//   LeanTween::moveY(worker, 10.0f, 0.25f).setEaseOutQuad().setDelay(0.1f);
//   LeanTween::alphaCanvas(group, 1.0f, 0.5f).setOnComplete([] { ... });
//   LeanTween::value(go, 0.0f, 1.0f, 2.0f).setOnUpdate([](float v) { ... });
//
// Timing: every tween runs in the frame's tween step (after coroutines,
// before LateUpdate). A tween made during a frame before that step advances
// in the same frame; a tween of length 0 applies its end value at its first
// update, never inside the call that made it. Tweens run on scaled time
// (Time.timeScale 0 holds them, delay included) unless setIgnoreTimeScale.
// The start value is read when the delay is over.
//
// Loops: setLoopCount(n) plays n passes in all (-1: endless);
// setLoopPingPong(n) plays n round trips, each a pass out and a pass back
// (n <= 0: endless); setLoopClamp(n) plays n passes, each from the start
// (n <= 0: endless). The
// completion callback runs once, after the last pass (for delayedCall with
// loops: after every pass).
//
// Cancelled tweens and tweens whose object was destroyed end silently (no
// completion callback). A descriptor is reused once its tween ends: keep
// its uniqueId(), not a reference, to refer to a tween later.
//
// Rotations: rotate/rotateLocal take the short way to each Euler angle;
// rotateX/Y/Z turn by the literal difference (rotateY to 1800 spins five
// times); rotateAround(Local) turns by the given degrees about an axis
// through the object's position.
//
// Main-thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/spline.h"

namespace platform {

class CanvasGroup;

enum class TweenAction {
  MOVE_X, MOVE_Y, MOVE_Z, MOVE_LOCAL_X, MOVE_LOCAL_Y, MOVE_LOCAL_Z, MOVE, MOVE_LOCAL,
  CANVAS_MOVE, CANVAS_MOVE_X, CANVAS_MOVE_Y, CANVAS_MOVE_Z,
  ROTATE, ROTATE_LOCAL, ROTATE_X, ROTATE_Y, ROTATE_Z, ROTATE_AROUND, ROTATE_AROUND_LOCAL,
  SCALE, SCALE_X, SCALE_Y, SCALE_Z,
  ALPHA, ALPHA_CANVAS, CANVAS_ALPHA, COLOR, CANVAS_COLOR,
  VALUE, VALUE3, VALUE_COLOR, CALLBACK, MOVE_SPLINE, MOVE_SPLINE_LOCAL,
};

class LTDescr {
 public:
  int uniqueId() const { return uniqueId_; }
  int id() const { return uniqueId_; }
  TweenAction type() const { return action_; }
  Ref<GameObject> gameObject() const { return object_; }
  float time() const { return time_; }
  float delay() const { return delay_; }
  // Seconds into the current pass.
  float passed() const { return passed_; }
  float ratioPassed() const { return time_ > 0 ? Mathf::Clamp01(passed_ / time_) : (started_ ? 1.0f : 0.0f); }
  int loopCount() const { return loopCount_; }
  LeanTweenType loopType() const { return loopType_; }
  LeanTweenType easeType() const { return ease_; }
  bool useEstimatedTime() const { return ignoreTimeScale_; }
  bool isPaused() const { return paused_; }
  bool hasStarted() const { return started_; }

  LTDescr& setEase(LeanTweenType ease);
  LTDescr& setEase(int code);
  LTDescr& setEase(const AnimationCurve& curve);
  LTDescr& setEaseLinear() { return setEase(LeanTweenType::linear); }
  LTDescr& setEaseInQuad() { return setEase(LeanTweenType::easeInQuad); }
  LTDescr& setEaseOutQuad() { return setEase(LeanTweenType::easeOutQuad); }
  LTDescr& setEaseInOutQuad() { return setEase(LeanTweenType::easeInOutQuad); }
  LTDescr& setEaseInCubic() { return setEase(LeanTweenType::easeInCubic); }
  LTDescr& setEaseOutCubic() { return setEase(LeanTweenType::easeOutCubic); }
  LTDescr& setEaseInOutCubic() { return setEase(LeanTweenType::easeInOutCubic); }
  LTDescr& setEaseInQuart() { return setEase(LeanTweenType::easeInQuart); }
  LTDescr& setEaseOutQuart() { return setEase(LeanTweenType::easeOutQuart); }
  LTDescr& setEaseInOutQuart() { return setEase(LeanTweenType::easeInOutQuart); }
  LTDescr& setEaseInQuint() { return setEase(LeanTweenType::easeInQuint); }
  LTDescr& setEaseOutQuint() { return setEase(LeanTweenType::easeOutQuint); }
  LTDescr& setEaseInOutQuint() { return setEase(LeanTweenType::easeInOutQuint); }
  LTDescr& setEaseInSine() { return setEase(LeanTweenType::easeInSine); }
  LTDescr& setEaseOutSine() { return setEase(LeanTweenType::easeOutSine); }
  LTDescr& setEaseInOutSine() { return setEase(LeanTweenType::easeInOutSine); }
  LTDescr& setEaseInExpo() { return setEase(LeanTweenType::easeInExpo); }
  LTDescr& setEaseOutExpo() { return setEase(LeanTweenType::easeOutExpo); }
  LTDescr& setEaseInOutExpo() { return setEase(LeanTweenType::easeInOutExpo); }
  LTDescr& setEaseInCirc() { return setEase(LeanTweenType::easeInCirc); }
  LTDescr& setEaseOutCirc() { return setEase(LeanTweenType::easeOutCirc); }
  LTDescr& setEaseInOutCirc() { return setEase(LeanTweenType::easeInOutCirc); }
  LTDescr& setEaseInBounce() { return setEase(LeanTweenType::easeInBounce); }
  LTDescr& setEaseOutBounce() { return setEase(LeanTweenType::easeOutBounce); }
  LTDescr& setEaseInOutBounce() { return setEase(LeanTweenType::easeInOutBounce); }
  LTDescr& setEaseInBack() { return setEase(LeanTweenType::easeInBack); }
  LTDescr& setEaseOutBack() { return setEase(LeanTweenType::easeOutBack); }
  LTDescr& setEaseInOutBack() { return setEase(LeanTweenType::easeInOutBack); }
  LTDescr& setEaseInElastic() { return setEase(LeanTweenType::easeInElastic); }
  LTDescr& setEaseOutElastic() { return setEase(LeanTweenType::easeOutElastic); }
  LTDescr& setEaseInOutElastic() { return setEase(LeanTweenType::easeInOutElastic); }
  LTDescr& setEaseSpring() { return setEase(LeanTweenType::easeSpring); }
  LTDescr& setEaseShake() { return setEase(LeanTweenType::easeShake); }
  LTDescr& setEasePunch() { return setEase(LeanTweenType::punch); }

  LTDescr& setDelay(float seconds);
  LTDescr& setTime(float seconds);
  // Overrides the start value (read at the start otherwise).
  LTDescr& setFrom(float from);
  LTDescr& setFrom(const Vector3& from);
  LTDescr& setTo(const Vector3& to);
  LTDescr& setLoopCount(int passes);
  LTDescr& setRepeat(int passes) { return setLoopCount(passes); }
  LTDescr& setLoopPingPong(int roundTrips = -1);
  LTDescr& setLoopClamp(int passes = -1);
  LTDescr& setLoopOnce();
  LTDescr& setIgnoreTimeScale(bool ignore);
  LTDescr& setUseEstimatedTime(bool ignore) { return setIgnoreTimeScale(ignore); }
  LTDescr& setOnStart(std::function<void()> callback);
  LTDescr& setOnComplete(std::function<void()> callback);
  LTDescr& setOnUpdate(std::function<void(float)> callback);
  // (value, ratio of the pass)
  LTDescr& setOnUpdate(std::function<void(float, float)> callback);
  LTDescr& setOnUpdateRatio(std::function<void(float, float)> callback) { return setOnUpdate(std::move(callback)); }
  LTDescr& setOnUpdate(std::function<void(Vector3)> callback);
  LTDescr& setOnUpdateVector3(std::function<void(Vector3)> callback) { return setOnUpdate(std::move(callback)); }
  LTDescr& setOnUpdate(std::function<void(Color)> callback);
  LTDescr& setOnUpdateColor(std::function<void(Color)> callback) { return setOnUpdate(std::move(callback)); }
  // Destroys the tweened object when the tween completes.
  LTDescr& setDestroyOnComplete(bool destroy);
  // Alpha and colour tweens of a GameObject also reach its children (on by
  // default).
  LTDescr& setRecursive(bool recursive);
  LTDescr& pause();
  LTDescr& resume();

 private:
  friend class LeanTween;
  friend struct TweenEngine;
  LTDescr() = default;
  void Clear();

  int uniqueId_ = 0;
  bool live_ = false;
  TweenAction action_ = TweenAction::VALUE;
  Ref<GameObject> object_;
  bool hasObject_ = false;
  bool hasTarget_ = false;
  Ref<Component> target_;  // the Transform, RectTransform or CanvasGroup tweened
  float time_ = 0.0f;
  float delay_ = 0.0f;
  float elapsed_ = 0.0f;  // time since the tween (or the current pass) began, delay included
  float passed_ = 0.0f;
  bool started_ = false;
  bool paused_ = false;
  bool ignoreTimeScale_ = false;
  LeanTweenType ease_ = LeanTweenType::linear;
  std::shared_ptr<AnimationCurve> curve_;
  LeanTweenType loopType_ = LeanTweenType::once;
  int loopCount_ = 0;  // passes in all; 0 or 1 once, -1 endless
  int passesDone_ = 0;
  bool reverse_ = false;
  bool recursive_ = true;
  bool destroyOnComplete_ = false;
  bool fromSet_ = false;
  Vector4 from_;
  Vector4 to_;
  Vector3 axis_;
  Vector4 fixed_;  // components kept while one axis moves (Euler angles, ...)
  float lastValue_ = 0.0f;
  std::shared_ptr<LTSpline> spline_;
  std::function<void()> onStart_;
  std::function<void()> onComplete_;
  std::function<void(float)> onUpdateFloat_;
  std::function<void(float, float)> onUpdateRatio_;
  std::function<void(Vector3)> onUpdateVector3_;
  std::function<void(Color)> onUpdateColor_;
};

class LeanTween {
 public:
  // ---- transforms (GameObject: world or local transform values) ----
  static LTDescr& move(const Ref<GameObject>& go, const Vector3& to, float time);
  static LTDescr& moveX(const Ref<GameObject>& go, float to, float time);
  static LTDescr& moveY(const Ref<GameObject>& go, float to, float time);
  static LTDescr& moveZ(const Ref<GameObject>& go, float to, float time);
  static LTDescr& moveLocal(const Ref<GameObject>& go, const Vector3& to, float time);
  static LTDescr& moveLocalX(const Ref<GameObject>& go, float to, float time);
  static LTDescr& moveLocalY(const Ref<GameObject>& go, float to, float time);
  static LTDescr& moveLocalZ(const Ref<GameObject>& go, float to, float time);
  static LTDescr& moveSpline(const Ref<GameObject>& go, const LTSpline& spline, float time);
  static LTDescr& moveSpline(const Ref<GameObject>& go, const std::vector<Vector3>& points, float time);
  static LTDescr& moveSplineLocal(const Ref<GameObject>& go, const std::vector<Vector3>& points, float time);
  static LTDescr& rotate(const Ref<GameObject>& go, const Vector3& toEuler, float time);
  static LTDescr& rotateLocal(const Ref<GameObject>& go, const Vector3& toEuler, float time);
  static LTDescr& rotateX(const Ref<GameObject>& go, float to, float time);
  static LTDescr& rotateY(const Ref<GameObject>& go, float to, float time);
  static LTDescr& rotateZ(const Ref<GameObject>& go, float to, float time);
  static LTDescr& rotateAround(const Ref<GameObject>& go, const Vector3& axis, float degrees, float time);
  static LTDescr& rotateAroundLocal(const Ref<GameObject>& go, const Vector3& axis, float degrees, float time);
  static LTDescr& scale(const Ref<GameObject>& go, const Vector3& to, float time);
  static LTDescr& scaleX(const Ref<GameObject>& go, float to, float time);
  static LTDescr& scaleY(const Ref<GameObject>& go, float to, float time);
  static LTDescr& scaleZ(const Ref<GameObject>& go, float to, float time);
  // Alpha / colour of the object's interface graphics, sprite renderers and
  // renderer materials (and its children's unless setRecursive(false)).
  static LTDescr& alpha(const Ref<GameObject>& go, float to, float time);
  static LTDescr& color(const Ref<GameObject>& go, const Color& to, float time);

  // ---- interface rectangles (anchored positions) ----
  static LTDescr& move(const Ref<RectTransform>& rect, const Vector3& to, float time);
  static LTDescr& moveX(const Ref<RectTransform>& rect, float to, float time);
  static LTDescr& moveY(const Ref<RectTransform>& rect, float to, float time);
  static LTDescr& moveZ(const Ref<RectTransform>& rect, float to, float time);
  static LTDescr& moveLocal(const Ref<RectTransform>& rect, const Vector3& to, float time);
  static LTDescr& scale(const Ref<RectTransform>& rect, const Vector3& to, float time);
  static LTDescr& rotate(const Ref<RectTransform>& rect, float toZ, float time);
  static LTDescr& rotateAround(const Ref<RectTransform>& rect, const Vector3& axis, float degrees, float time);
  static LTDescr& rotateAroundLocal(const Ref<RectTransform>& rect, const Vector3& axis, float degrees, float time);
  static LTDescr& alpha(const Ref<RectTransform>& rect, float to, float time);
  static LTDescr& color(const Ref<RectTransform>& rect, const Color& to, float time);
  static LTDescr& alphaCanvas(const Ref<CanvasGroup>& group, float to, float time);

  // ---- values and calls ----
  static LTDescr& value(const Ref<GameObject>& go, float from, float to, float time);
  static LTDescr& value(const Ref<GameObject>& go, const Vector3& from, const Vector3& to, float time);
  static LTDescr& value(const Ref<GameObject>& go, const Color& from, const Color& to, float time);
  static LTDescr& value(const Ref<GameObject>& go, std::function<void(float)> onUpdate, float from, float to,
                        float time);
  static LTDescr& value(const Ref<GameObject>& go, std::function<void(float, float)> onUpdate, float from, float to,
                        float time);
  static LTDescr& value(const Ref<GameObject>& go, std::function<void(Vector3)> onUpdate, const Vector3& from,
                        const Vector3& to, float time);
  static LTDescr& value(const Ref<GameObject>& go, std::function<void(Color)> onUpdate, const Color& from,
                        const Color& to, float time);
  static LTDescr& delayedCall(float delay, std::function<void()> callback);
  static LTDescr& delayedCall(const Ref<GameObject>& go, float delay, std::function<void()> callback);

  // ---- control ----
  // Ends the object's tweens without their completion callbacks (unless
  // callOnComplete).
  static void cancel(const Ref<GameObject>& go, bool callOnComplete = false);
  static void cancel(const Ref<GameObject>& go, int uniqueId, bool callOnComplete = false);
  static void cancel(const Ref<RectTransform>& rect, bool callOnComplete = false);
  static void cancel(int uniqueId, bool callOnComplete = false);
  static void cancelAll(bool callComplete = false);
  static bool isTweening(const Ref<GameObject>& go);
  static bool isTweening(const Ref<RectTransform>& rect);
  static bool isTweening(int uniqueId);
  static void pause(const Ref<GameObject>& go);
  static void resume(const Ref<GameObject>& go);
  static void pauseAll();
  static void resumeAll();
  // The live tween with this id, or nullptr.
  static LTDescr* descr(int uniqueId);
  static std::vector<LTDescr*> descriptions(const Ref<GameObject>& go);
  static int tweensRunning();
  // Ends every tween silently.
  static void reset();
  static void init(int /*maxSimultaneousTweens*/ = 400) {}

  // One tween step with the frame's times (the frame loop calls update()).
  static void update();
  static void update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace platform
