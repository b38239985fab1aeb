#pragma once
// Screen captures: the current device's frame drawn by the renderer (the
// draw list of draw_list.h through OpenGL, off screen) and written as PNG
// files. Without an OpenGL context a capture holds the main camera's
// background only (said once in the log).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// How the main camera sees the scene at a capture size: a projection from
// world space to capture pixels (x right, y up from the bottom-left, z the
// distance in front of the eye; points with z <= 0 are behind it).
struct CaptureView {
  int width = 0;
  int height = 0;
  Color background = Color::black();
  std::function<Vector3(const Vector3&)> worldToScreen;
  Vector3 eye;
  int cullingMask = -1;  // layers drawn
};

class ScreenCapture {
 public:
  // Captures the frame at the end of the frame (at once when called between
  // frames). A relative path is inside the data folder. The size is the
  // screen's times superSize (1 to 4). Failures are logged.
  static void CaptureScreenshot(const std::string& path, int superSize = 1);
  // The picture now at the screen's size, as RGBA rows top to bottom.
  static std::vector<std::uint8_t> CapturePixels(int& width, int& height);
  // The picture now at any size (the interface scaled with it).
  static std::vector<std::uint8_t> Render(int width, int height);
  // The main camera's view at the screen size times superSize.
  static CaptureView MainView(int superSize = 1);
  // Whether frames are drawn by the renderer on this machine.
  static bool rendererAvailable();
  // Paths written since the last engine reset, in order.
  static const std::vector<std::string>& written();
};

}  // namespace platform
