#pragma once
// Coroutines on the frame clock, written as C++20 coroutines:
//
//   IEnumerator Blink(Ref<GameObject> target) {
//     for (int i = 0; i < 3; ++i) {
//       target->SetActive(false);
//       co_yield WaitForSeconds(0.25f);
//       target->SetActive(true);
//       co_yield nullptr;               // next frame (also `co_yield 0`, `co_yield true`)
//     }
//     co_yield StartCoroutine(Other());  // wait for another routine to finish
//     co_yield Nested();                 // run a routine and wait for it
//   }
//
// `MonoBehaviour::StartCoroutine` runs the first step inside the call. A
// routine belongs to the behaviour that started it and dies with it (destroyed
// or deactivated), or by StopCoroutine/StopAllCoroutines; a dead routine never
// resumes. Take arguments by value: a coroutine's parameters are copied into
// its frame, but a lambda's captures are not (do not start a capturing lambda
// coroutine whose lambda object dies first).
//
// An IEnumerator can also be driven by hand through MoveNext/Current; Reset
// raises classlib::NotSupportedError: a coroutine cannot be rewound.
//
// Main-thread only.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace platform {

class IEnumerator;
class MonoBehaviour;
namespace detail {
struct Routine;
}

// Waits `seconds` of scaled game time (stops while Time.timeScale is 0).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
// Waits `seconds` of unscaled time.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
// Resumes after LateUpdate, at the end of the current frame.
struct WaitForEndOfFrame {};
// Resumes at the first frame whose check finds the predicate true / false.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
  std::function<bool()> predicate;
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};
// Base of yield instructions that wait while keepWaiting() is true (checked
// once per frame after Update).
class CustomYieldInstruction {
 public:
  virtual ~CustomYieldInstruction() = default;
  virtual bool keepWaiting() const = 0;
};

// Handle to a started routine (what StartCoroutine returns). Yield it to wait
// until the routine finishes; pass it to StopCoroutine to stop it.
class Coroutine {
 public:
  Coroutine() = default;
  // True while the routine can still resume.
  bool running() const;
  bool operator==(std::nullptr_t) const { return routine_.expired(); }

 private:
  explicit Coroutine(std::weak_ptr<detail::Routine> r) : routine_(std::move(r)) {}
  std::weak_ptr<detail::Routine> routine_;
  friend class MonoBehaviour;
  friend struct detail::Routine;
  friend class CoroutineScheduler;
};

// What a routine yielded last.
struct YieldValue {
  enum class Kind { Null, Int, Bool, Seconds, Realtime, EndOfFrame, Until, While, Routine, Nested, Custom };
  Kind kind = Kind::Null;
  int intValue = 0;      // Int, Bool
  float seconds = 0;     // Seconds, Realtime
  std::function<bool()> predicate;  // Until, While
  Coroutine routine;                // Routine
  std::shared_ptr<IEnumerator> nested;  // Nested
  std::shared_ptr<CustomYieldInstruction> custom;  // Custom

  bool isNull() const { return kind == Kind::Null; }
};

// A hand-written iterator (a state machine with MoveNext/Current) that can be
// run as a routine like a C++ coroutine.
class IEnumeratorSource {
 public:
  virtual ~IEnumeratorSource() = default;
  virtual bool MoveNext() = 0;
  virtual const YieldValue& Current() const = 0;
  // A coroutine cannot be rewound: raises classlib::NotSupportedError.
  virtual void Reset();
};

class IEnumerator {
 public:
  struct promise_type {
    YieldValue current;
    std::exception_ptr error;

    IEnumerator get_return_object() { return IEnumerator(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
    void return_void() {}

    std::suspend_always yield_value(std::nullptr_t) { return Set(YieldValue{}); }
    std::suspend_always yield_value(int v) {
      YieldValue y;
      y.kind = YieldValue::Kind::Int;
      y.intValue = v;
      return Set(std::move(y));
    }
    std::suspend_always yield_value(bool v) {
      YieldValue y;
      y.kind = YieldValue::Kind::Bool;
      y.intValue = v ? 1 : 0;
      return Set(std::move(y));
    }
    std::suspend_always yield_value(WaitForSeconds w) {
      YieldValue y;
      y.kind = YieldValue::Kind::Seconds;
      y.seconds = w.seconds;
      return Set(std::move(y));
    }
    std::suspend_always yield_value(WaitForSecondsRealtime w) {
      YieldValue y;
      y.kind = YieldValue::Kind::Realtime;
      y.seconds = w.seconds;
      return Set(std::move(y));
    }
    std::suspend_always yield_value(WaitForEndOfFrame) {
      YieldValue y;
      y.kind = YieldValue::Kind::EndOfFrame;
      return Set(std::move(y));
    }
    std::suspend_always yield_value(WaitUntil w) {
      YieldValue y;
      y.kind = YieldValue::Kind::Until;
      y.predicate = std::move(w.predicate);
      return Set(std::move(y));
    }
    std::suspend_always yield_value(WaitWhile w) {
      YieldValue y;
      y.kind = YieldValue::Kind::While;
      y.predicate = std::move(w.predicate);
      return Set(std::move(y));
    }
    std::suspend_always yield_value(Coroutine c) {
      YieldValue y;
      y.kind = YieldValue::Kind::Routine;
      y.routine = std::move(c);
      return Set(std::move(y));
    }
    std::suspend_always yield_value(IEnumerator&& e) {
      YieldValue y;
      y.kind = YieldValue::Kind::Nested;
      y.nested = std::make_shared<IEnumerator>(std::move(e));
      return Set(std::move(y));
    }
    std::suspend_always yield_value(std::shared_ptr<CustomYieldInstruction> c) {
      YieldValue y;
      y.kind = YieldValue::Kind::Custom;
      y.custom = std::move(c);
      return Set(std::move(y));
    }
    template <class C, class = std::enable_if_t<std::is_base_of_v<CustomYieldInstruction, C>>>
    std::suspend_always yield_value(std::shared_ptr<C> c) {
      return yield_value(std::shared_ptr<CustomYieldInstruction>(std::move(c)));
    }

   private:
    std::suspend_always Set(YieldValue&& y) {
      current = std::move(y);
      return {};
    }
  };

  IEnumerator() = default;
  // Runs a hand-written iterator; the caller may keep its own share of it to
  // inspect its state.
  explicit IEnumerator(std::shared_ptr<IEnumeratorSource> source) : source_(std::move(source)) {}
  IEnumerator(IEnumerator&& other) noexcept : handle_(other.handle_), source_(std::move(other.source_)) {
    other.handle_ = nullptr;
  }
  IEnumerator& operator=(IEnumerator&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = other.handle_;
      other.handle_ = nullptr;
      source_ = std::move(other.source_);
    }
    return *this;
  }
  IEnumerator(const IEnumerator&) = delete;
  IEnumerator& operator=(const IEnumerator&) = delete;
  ~IEnumerator() { Destroy(); }

  // Runs to the next yield. False when the routine has finished (or is empty).
  // An exception thrown by the routine is raised here; the routine is then done.
  bool MoveNext();
  // The value of the last yield.
  const YieldValue& Current() const;
  void Reset();
  bool valid() const { return handle_ != nullptr || source_ != nullptr; }
  bool done() const { return source_ ? sourceDone_ : (!handle_ || handle_.done()); }

 private:
  explicit IEnumerator(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Destroy() {
    source_.reset();
    if (handle_) {
      auto h = handle_;
      handle_ = nullptr;
      h.destroy();
    }
  }
  std::coroutine_handle<promise_type> handle_ = nullptr;
  std::shared_ptr<IEnumeratorSource> source_;
  bool sourceDone_ = false;
};

}  // namespace platform
