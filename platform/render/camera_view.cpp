/*
 * Takes a capture's background, eye, culling mask and projection from the main camera; without one
 * only the background is written.
 */
#include "platform/render/camera_view.h"

#include "platform/core/camera.h"

namespace platform {

void MainCameraView(CaptureView& view, float scale) {
  Ref<Camera> camera = Camera::main();
  if (!camera) {
    view.background = Color::black();  // no camera: only overlay interface is drawn
    return;
  }
  Color bg = camera->backgroundColor();
  bg.a = 1.0f;
  view.background = bg;
  view.eye = camera->transform()->position();
  view.cullingMask = camera->cullingMask();
  Camera* cam = camera.get();
  // The callback tests this captured reference on each call before using the raw pointer; z = -1
  // answers when it fails.
  Ref<Camera> keep = camera;
  view.worldToScreen = [keep, cam, scale](const Vector3& world) {
    if (!keep) return Vector3{0, 0, -1};
    Vector3 s = cam->WorldToScreenPoint(world);
    return Vector3{s.x * scale, s.y * scale, s.z};
  };
}

}  // namespace platform
