#pragma once
// Screen captures drawn simply from the scene, so a person can look at a
// frame: the main camera's background colour, each visible renderer's world
// bounds projected to a filled box in its colour (far ones first), then the
// interface images of overlay canvases in hierarchy order: an image's sprite
// pixels scaled to its rectangle and tinted by its colour and alpha (a box of
// its colour when it has no sprite pixels), and their labels' text
// (text_raster.h); last the immediate-mode GUI's boxes.
// Written as PNG files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// How the scene is seen: a projection from world space to screen pixels
// (x right, y up from the bottom-left, z the distance in front of the eye;
// points with z <= 0 are behind it).
struct CaptureView {
  int width = 0;
  int height = 0;
  Color background = Color::black();
  std::function<Vector3(const Vector3&)> worldToScreen;
  Vector3 eye;  // for far-to-near order
  int cullingMask = -1;  // layers drawn
};

class ScreenCapture {
 public:
  // Captures the main camera's view at the end of the frame (at once when
  // called between frames). A relative path is inside the data folder. The
  // size is the screen's times superSize (1 to 4). Failures are logged.
  static void CaptureScreenshot(const std::string& path, int superSize = 1);
  // The picture now, as RGBA rows top to bottom.
  static std::vector<std::uint8_t> CapturePixels(int& width, int& height);
  // Draws with an explicit view (tests, tools).
  static std::vector<std::uint8_t> Render(const CaptureView& view);
  // The view of the main camera at the screen size times superSize.
  static CaptureView MainView(int superSize = 1);
  // Paths written since the last engine reset, in order.
  static const std::vector<std::string>& written();
};

}  // namespace platform
