#include "platform/render/camera_view.h"

namespace platform {

// No camera in the scene: only the interface is drawn, on black.
void MainCameraView(CaptureView& view, float /*scale*/) { view.background = Color::black(); }

}  // namespace platform
