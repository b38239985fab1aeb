/*
 * Each bar keeps a target, which the percentage calls change, and a shown value, which Update
 * moves towards it by deltaTime times speed. Update returns early once the two are equal, so
 * redrawing stops and the completion event is raised only on the frame of arrival. ProgressBar
 * counts in units of its fill's width, measured once before the fill is first resized;
 * FillProgressBar counts in fractions of 1.
 */
#include "game/ui/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace game {

namespace {

// Callers round first, so the cast loses no fraction; it only keeps decimals out of the label.
std::string NumberText(float whole) { return std::to_string(static_cast<long long>(whole)); }

}  // namespace

float WholePercent(float percent) { return platform::Mathf::Round(percent); }

const BarRange& ProgressBar::Range() {
  // Measured on the first call and then kept, since the fill's width later follows the animation.
  // Without a fill the maximum is 0, and the percentage code returns 0 instead of dividing by it.
  if (!range) range.emplace(0.0f, fill != nullptr ? fill->rect().width : 0.0f);
  return *range;
}

BarValue& ProgressBar::Value() {
  if (!value) value.emplace(0.0f, Range().max);
  return *value;
}

float ProgressBar::SetPercent(float percent) {
  BarValue& v = Value();
  const float max = Range().max;
  v.target = percent * max / 100.0f;
  const float whole = max != 0.0f ? WholePercent(v.target / max * 100.0f) : 0.0f;
  // The second call replaces the target just stored. With a maximum of 200, 150 percent first
  // stores 300, then 200, and returns 100.
  if (whole < 0.0f) return SetPercent(0.0f);
  if (whole > 100.0f) return SetPercent(100.0f);
  return whole;
}

float ProgressBar::GetPercent() {
  const BarValue& v = Value();
  return Range().max != 0.0f ? WholePercent(v.target / Range().max * 100.0f) : 0.0f;
}

float ProgressBar::AddPercent(float percent) {
  // Adds to the rounded percentage, not to the exact target: 12.5 plus 10 gives 22, because 12.5
  // reads back as 12.
  const float result = SetPercent(GetPercent() + percent);
  return result > 100.0f ? SetPercent(100.0f) : result;
}

float ProgressBar::SubtractPercent(float percent) {
  const float result = SetPercent(GetPercent() - percent);
  return result < 0.0f ? SetPercent(0.0f) : result;
}

bool ProgressBar::IsTargetFull() { return Value().target == Range().max; }
bool ProgressBar::IsShownAtTarget() { return shownWidth == Value().target; }

void ProgressBar::Display(float width) {
  // NaN means not measured yet. The first Display measures while the fill still has its full
  // width: a bar of 220 and a fill of 200 leave 10 on each side.
  if (std::isnan(inset)) {
    const platform::Ref<platform::RectTransform> own = gameObject()->GetComponent<platform::RectTransform>();
    const float ownWidth = own != nullptr ? own->rect().width : 0.0f;
    inset = (ownWidth - (fill != nullptr ? fill->rect().width : 0.0f)) * 0.5f;
  }
  if (percentLabel != nullptr) {
    const float max = Range().max;
    percentLabel->set_text(NumberText(max != 0.0f ? WholePercent(width / max * 100.0f) : 0.0f) + kPercentSuffix);
  }
  if (fill != nullptr) fill->SetInsetAndSizeFromParentEdge(platform::RectTransform::Edge::Left, inset, width);
}

void ProgressBar::Start() {
  // Must come before Display(0), which shrinks the fill to nothing; a range measured after that
  // would be 0.
  Range();
  Display(0.0f);
  value.emplace(0.0f, Range().max);
}

void ProgressBar::Update() {
  BarValue& v = Value();
  if (shownWidth == v.target) return;
  // Emptying skips the animation and takes one frame.
  if (v.target == 0.0f) {
    shownWidth = 0.0f;
    Display(0.0f);
    return;
  }
  const float step = platform::Time::deltaTime() * static_cast<float>(speed);
  if (v.target > shownWidth) {
    // Stopping exactly on the target is what lets the equality tests here and in IsShownAtTarget
    // succeed.
    shownWidth = std::min(shownWidth + step, v.target);
  } else {
    shownWidth = std::max(shownWidth - step, v.target);
  }
  const float max = Range().max;
  if (shownWidth >= max) shownWidth = max;
  if (shownWidth < 0.0f) shownWidth = 0.0f;
  Display(shownWidth);
  if (completeWhenFull && shownWidth == v.target && v.target == max) onComplete.Invoke();
}

void FillProgressBar::SetPercent(float percent) { target = std::clamp(percent / 100.0f, 0.0f, 1.0f); }
void FillProgressBar::AddPercent(float percent) { target = std::min(target + percent / 100.0f, 1.0f); }
void FillProgressBar::SubtractPercent(float percent) {
  target = target - percent / 100.0f;
  if (target <= 0.0f) target = 0.0f;
}
float FillProgressBar::GetPercent() const { return WholePercent(target * 100.0f); }

void FillProgressBar::Display(float f) {
  if (percentLabel != nullptr) percentLabel->set_text(NumberText(WholePercent(f * 100.0f)) + ProgressBar::kPercentSuffix);
  if (image != nullptr) image->set_fillAmount(f);
}

void FillProgressBar::Start() {
  // Takes the image from its own object, replacing whatever was assigned before.
  image = gameObject()->GetComponent<platform::Image>();
  target = 0.0f;
  Display(0.0f);
}

void FillProgressBar::Update() {
  if (shown == target) return;
  const float step = platform::Time::deltaTime() * speed;
  if (target > shown) {
    // A step that would pass the target lands on it, so the comparison at the top can end the
    // movement.
    shown = shown + step >= target ? target : shown + step;
  } else {
    shown = shown - step <= target ? target : shown - step;
  }
  if (shown >= 1.0f) shown = 1.0f;
  if (shown < 0.0f) shown = 0.0f;
  Display(shown);
  if (completeWhenFull && shown == target && target == 1.0f) onComplete.Invoke();
}

}  // namespace game
