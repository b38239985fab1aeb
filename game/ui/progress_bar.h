#pragma once
// Two bars that show a percentage and move smoothly towards it: `ProgressBar`
// resizes a fill rectangle inside its own, `FillProgressBar` drives an
// image's fill amount. Both can write the whole percentage into a label and
// raise an event on the frame they arrive at full. Searches report their
// progress through `ProgressBar::SetPercent`.
#include <limits>
#include <optional>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_event.h"

namespace game {

struct BarRange {
  float max = 0.0f;
  float min = 0.0f;
  BarRange(float min, float max) : max(max), min(min) {}
};

struct BarValue {
  float target = 0.0f;
  float max = 0.0f;
  BarValue(float target, float max) : target(target), max(max) {}
  int TargetInt() const { return static_cast<int>(target); }
  float Fraction() const { return target / max; }
  float Percent() const { return target / max * 100.0f; }
  int WholePercent() const { return static_cast<int>(Percent()); }
};

using BarCompleteEvent = platform::UIEvent<>;

// The nearest whole percentage, halves to the even neighbour.
float WholePercent(float percent);

class ProgressBar : public platform::MonoBehaviour {
 public:
  static constexpr const char* kPercentSuffix = " %";

  platform::Ref<platform::RectTransform> fill;
  std::optional<BarRange> range;
  std::optional<BarValue> value;
  float shownWidth = 0.0f;
  platform::Ref<platform::Text> percentLabel;
  int speed = 100;
  bool completeWhenFull = false;
  BarCompleteEvent onComplete;
  float inset = std::numeric_limits<float>::quiet_NaN();

  float SetPercent(float percent);
  float GetPercent();
  float AddPercent(float percent);
  float SubtractPercent(float percent);
  float ShownWidth() const { return shownWidth; }
  void SetShownWidth(float width) { shownWidth = width; }
  bool IsTargetFull();
  bool IsShownAtTarget();

  void Start() override;
  void Update() override;

 private:
  const BarRange& Range();
  BarValue& Value();
  void Display(float width);
};

class FillProgressBar : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Image> image;
  float target = 0.0f;
  float shown = 0.0f;
  platform::Ref<platform::Text> percentLabel;
  float speed = 1.0f;
  bool completeWhenFull = false;
  BarCompleteEvent onComplete;

  void SetPercent(float percent);
  void SetFillPercent(float percent) { SetPercent(percent); }
  void AddPercent(float percent);
  void SubtractPercent(float percent);
  float GetPercent() const;
  float Shown() const { return shown; }
  void SetShown(float value) { shown = value; }
  bool IsFull() const { return target == 1.0f; }
  bool IsShownAtTarget() const { return shown == target; }

  void Start() override;
  void Update() override;

 private:
  void Display(float f);
};

}  // namespace game
