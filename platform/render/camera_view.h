#pragma once
// Fills a capture view from the main camera: its background colour and its
// world-to-screen projection, scaled to the capture size.
#include "platform/render/screen_capture.h"

namespace platform {

void MainCameraView(CaptureView& view, float scale);

}  // namespace platform
