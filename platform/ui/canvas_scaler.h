#pragma once
// Scales a root canvas to the screen. In ScaleWithScreenSize mode a layout
// authored for the reference resolution keeps its proportions on any screen:
// the canvas's rectangle becomes the screen size divided by the scale factor
// (in reference units) and its transform carries the factor, so the world
// corners of everything under it are screen pixels for hit tests and drawing.
// ConstantPixelSize keeps one unit a pixel times `scaleFactor`.
//
// The layout follows the screen: it is applied when the scaler wakes, when
// the screen size changes, and before every interface hit test and drawing.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class CanvasScaler : public MonoBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  // MatchWidthOrHeight blends the width and height ratios by
  // matchWidthOrHeight (0 width, 1 height, in log space); Expand takes the
  // smaller ratio, so the whole reference area fits on the screen; Shrink the
  // larger, so the reference area covers it.
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode() const { return mode_; }
  void set_uiScaleMode(ScaleMode m) { mode_ = m; Apply(); }
  Vector2 referenceResolution() const { return reference_; }
  // Sizes of zero or less are refused (classlib::ArgumentError).
  void set_referenceResolution(Vector2 r);
  ScreenMatchMode screenMatchMode() const { return match_mode_; }
  void set_screenMatchMode(ScreenMatchMode m) { match_mode_ = m; Apply(); }
  float matchWidthOrHeight() const { return match_; }
  void set_matchWidthOrHeight(float v) { match_ = Mathf::Clamp01(v); Apply(); }
  float scaleFactor() const { return constantScale_; }
  void set_scaleFactor(float v);

  // The factor for a screen of that size (1 for a size of zero).
  float ScaleFor(int screenWidth, int screenHeight) const;
  // Lays out this scaler's canvas for the current screen now.
  void Apply();

  void Awake() override { Apply(); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ScaleMode mode_ = ScaleMode::ConstantPixelSize;
  Vector2 reference_{800, 600};
  ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0.0f;
  float constantScale_ = 1.0f;
};

namespace detail {
// Applies every enabled scaler of the current device (the screen layout hook).
void LayOutScaledCanvases();
}  // namespace detail

}  // namespace platform
