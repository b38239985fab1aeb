/*
 * Fits root canvases to the screen by setting their scale factor and the size, scale and position
 * of their rect. Scalers join a per-device list when enabled and leave it when disabled or
 * destroyed. The screen layout hook walks that list, while enabling a scaler or setting its
 * reference resolution or scale factor applies the layout directly.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "classlib/errors.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/events.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

// The enabled scalers of a device, in the order they were enabled.
struct ScalerState {
  // These pointers own nothing, so a scaler has to be removed before its memory goes away.
  std::vector<CanvasScaler*> scalers;
};

ScalerState& Scalers() {
  // The static initialiser runs once per process, on first use, whereas the state returned below
  // belongs to the current device.
  static const bool hooked = [] {
    detail::SetScreenLayoutHook(&detail::LayOutScaledCanvases);
    return true;
  }();
  (void)hooked;
  return Device::Current().State<ScalerState>();
}

void Forget(CanvasScaler* scaler) { std::erase(Scalers().scalers, scaler); }

}  // namespace

void CanvasScaler::set_referenceResolution(Vector2 r) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values.
  if (!(r.x > 0.0f) || !(r.y > 0.0f)) throw classlib::ArgumentError("a reference resolution must be positive");
  reference_ = r;
  Apply();
}

void CanvasScaler::set_scaleFactor(float v) {
  if (!(v > 0.0f)) throw classlib::ArgumentError("a scale factor must be positive");
  constantScale_ = v;
  Apply();
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return constantScale_;
  if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
  const float w = static_cast<float>(screenWidth) / reference_.x;
  const float h = static_cast<float>(screenHeight) / reference_.y;
  switch (match_mode_) {
    case ScreenMatchMode::Expand: return std::min(w, h);
    case ScreenMatchMode::Shrink: return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending logarithms treats doubling and halving as equal and opposite: w = 2, h = 0.5 and
  // match 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(Mathf::Lerp(std::log2(w), std::log2(h), match_));
}

void CanvasScaler::Apply() {
  GameObject* go = owner();
  if (go == nullptr) return;
  auto* canvas = go->GetComponent<Canvas>().get();
  auto* rect = dynamic_cast<RectTransform*>(go->transformRaw());
  if (canvas == nullptr || rect == nullptr || !canvas->isRootCanvas()) return;
  if (canvas->renderMode() == RenderMode::WorldSpace) return;
  const int sw = Screen::width(), sh = Screen::height();
  if (sw <= 0 || sh <= 0) return;
  const float s = ScaleFor(sw, sh);
  if (!(s > 0.0f) || !std::isfinite(s)) return;
  canvas->set_scaleFactor(s);
  rect->set_anchorMin({0.5f, 0.5f});
  rect->set_anchorMax({0.5f, 0.5f});
  rect->set_pivot({0.5f, 0.5f});
  // Size times scale must cover the screen: 1920 pixels at s = 2 give 960 units.
  rect->set_sizeDelta({static_cast<float>(sw) / s, static_cast<float>(sh) / s});
  rect->set_localScale({s, s, 1.0f});
  // With the pivot in the middle, the screen centre is the right position; z is kept.
  rect->set_position({static_cast<float>(sw) * 0.5f, static_cast<float>(sh) * 0.5f, rect->position().z});
}

void CanvasScaler::OnEnable() {
  auto& list = Scalers().scalers;
  // Enabling again must not enter the scaler twice, or it would be laid out twice per pass.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  Apply();
}

void CanvasScaler::OnDisable() { Forget(this); }
void CanvasScaler::OnDestroy() { Forget(this); }

namespace detail {
void LayOutScaledCanvases() {
  // A copy: applying touches no list, but a destroyed owner must not be read.
  const std::vector<CanvasScaler*> list = Scalers().scalers;
  for (CanvasScaler* s : list) {
    if (s != nullptr && s->life()->object && s->isActiveAndEnabled()) s->Apply();
  }
}
}  // namespace detail

}  // namespace platform
