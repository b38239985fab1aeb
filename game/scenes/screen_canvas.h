#pragma once
// Every screen of the game is laid out in units of a 1920 by 1080 screen; its
// root canvas scales that layout to the screen it is on.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/canvas_scaler.h"

namespace game::scenes {

// The screen size the layouts are authored for.
inline constexpr float kLayoutWidth = 1920.0f;
inline constexpr float kLayoutHeight = 1080.0f;

// Scales the root canvas on `canvas` so that the whole 1920 by 1080 layout fits
// on the screen (the smaller of the two ratios); on a wider or taller screen
// the canvas grows past the layout on that side, so content anchored to an
// edge or corner follows it. Applied at once and again on every resize.
platform::Ref<platform::CanvasScaler> ScaleWithScreen(const platform::Ref<platform::GameObject>& canvas);

}  // namespace game::scenes
