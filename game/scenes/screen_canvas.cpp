/*
 * Fits a canvas's scaler to the shared layout size, reusing a scaler already there.
 */
#include "game/scenes/screen_canvas.h"

namespace game::scenes {

platform::Ref<platform::CanvasScaler> ScaleWithScreen(const platform::Ref<platform::GameObject>& canvas) {
  auto scaler = canvas->GetComponent<platform::CanvasScaler>();
  if (scaler == nullptr) scaler = canvas->AddComponent<platform::CanvasScaler>();
  scaler->set_uiScaleMode(platform::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->set_referenceResolution({kLayoutWidth, kLayoutHeight});
  // A 1280 by 1024 screen gives ratios 0.67 and 0.95; taking 0.67 makes the canvas 1920 by 1536
  // units.
  scaler->set_screenMatchMode(platform::CanvasScaler::ScreenMatchMode::Expand);
  scaler->Apply();
  return scaler;
}

}  // namespace game::scenes
