/*
 * Turns the current device's scene into RGBA bytes and saves them as PNG files. A picture starts
 * as a draw list and goes through OpenGL where that is built in and works; otherwise it is filled
 * with the background colour. A screenshot asked for during a frame waits in a per-device queue
 * that a frame-end hook empties, while one asked for between frames is written at once. Both take
 * the same writing step, which logs failures and remembers the paths written until the engine is
 * reset.
 */
#include "platform/render/screen_capture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/services/png.h"

#if defined(TOWERS_HAVE_GL)
#include "platform/render/gl/headless.h"
#endif

namespace platform {

namespace {

// Declared ahead because the hook in State() calls it, and it calls State() in turn.
void WriteCapture(const std::string& path, int superSize);

// queued holds paths and sizes as the caller gave them; they are resolved and clamped when
// written. written holds the resolved paths of captures that succeeded.
struct CaptureState {
  std::vector<std::pair<std::string, int>> queued;
  std::vector<std::string> written;
  bool hooked = false;
};

CaptureState& State() {
  CaptureState& s = Device::Current().State<CaptureState>();
  if (!s.hooked) {
    s.hooked = true;
    Engine::AddHook(FramePhase::FrameEnd, [] {
      // The queue is taken out before writing, so the loop walks a list of its own that a call to
      // CaptureScreenshot cannot change.
      auto queued = std::move(State().queued);
      State().queued.clear();
      for (const auto& [path, size] : queued) WriteCapture(path, size);
    });
    // Captures still waiting at a reset are dropped unwritten.
    Engine::AddHook(FramePhase::Reset, [] {
      State().queued.clear();
      State().written.clear();
    });
  }
  return s;
}

std::string Resolve(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  return (std::filesystem::path(DataFolder::path()) / p).string();
}

// Written whole or not at all: a temporary file beside the target, renamed
// over it. A capture is not worth waiting for the disk, so it is not synced.
void WriteWhole(const std::string& target, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  const fs::path path(target);
  std::error_code ec;
  // An error here is not reported by itself: without the folder, the stream below cannot open and
  // the write check throws.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // Kept in the target's folder so that the rename stays within one file system. For "a.png" it is
  // "a.png.part".
  const fs::path temporary = path.string() + ".part";
  {
    // The enclosing block closes the stream before the file is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      // Closed first, as some systems refuse to delete an open file.
      out.close();
      fs::remove(temporary, ec);
      throw classlib::IoError("cannot write " + target);
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw classlib::IoError("cannot write " + target + ": " + ec.message());
  }
}

void WriteCapture(const std::string& path, int superSize) {
  // Exceptions end here, so one failed capture does not keep the frame-end hook from writing those
  // queued after it.
  try {
    superSize = std::clamp(superSize, 1, 4);
    // A 100 x 80 screen with superSize 2 gives 200 x 160. The size is at least one pixel each way,
    // even for an empty screen.
    const int w = std::max(1, Screen::width() * superSize), h = std::max(1, Screen::height() * superSize);
    const std::string target = Resolve(path);
    WriteWhole(target, EncodePng(w, h, ScreenCapture::Render(w, h), PngEffort::Fast));
    // Reached only once the file is in place, so a failed capture is not listed.
    State().written.push_back(target);
  } catch (const std::exception& e) {
    classlib::Log::Error("screen capture " + path + " failed: " + e.what());
  }
}

}  // namespace

std::vector<std::uint8_t> ScreenCapture::Render(int width, int height) {
  const render::DrawList list = render::CollectDrawList(width, height);
  std::vector<std::uint8_t> rgba;
#if defined(TOWERS_HAVE_GL)
  // A false result falls through to the plain background.
  if (render::gl::RenderOffscreen(list, rgba)) return rgba;
#endif
  // No renderer: the background alone.
  rgba.resize(static_cast<std::size_t>(list.width) * list.height * 4);
  // Converted to bytes once for the whole picture. Its alpha is not used: each pixel is written
  // opaque.
  const Color32 bg(list.background);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = bg.r, rgba[i + 1] = bg.g, rgba[i + 2] = bg.b, rgba[i + 3] = 255;
  }
  return rgba;
}

bool ScreenCapture::rendererAvailable() {
#if defined(TOWERS_HAVE_GL)
  return render::gl::OffscreenAvailable();
#else
  return false;
#endif
}

CaptureView ScreenCapture::MainView(int superSize) {
  superSize = std::clamp(superSize, 1, 4);
  CaptureView view;
  view.width = std::max(1, Screen::width() * superSize);
  view.height = std::max(1, Screen::height() * superSize);
  Ref<Camera> camera = Camera::main();
  // Without a main camera worldToScreen stays empty, and calling an empty std::function throws, so
  // users of the view must test it first.
  if (!camera) return view;
  Color bg = camera->backgroundColor();
  bg.a = 1.0f;
  view.background = bg;
  view.eye = camera->transform()->position();
  view.cullingMask = camera->cullingMask();
  const float scale = static_cast<float>(superSize);
  // Captures by value, so the view can be kept after this call returns. The camera is tested at
  // each use, and z = -1 marks the point as behind the eye.
  view.worldToScreen = [camera, scale](const Vector3& world) {
    if (!camera) return Vector3{0, 0, -1};
    const Vector3 s = camera->WorldToScreenPoint(world);
    // Only x and y are in pixels and grow with the size; z is a distance. With superSize 2, (50,
    // 40, 10) becomes (100, 80, 10).
    return Vector3{s.x * scale, s.y * scale, s.z};
  };
  return view;
}

std::vector<std::uint8_t> ScreenCapture::CapturePixels(int& width, int& height) {
  width = std::max(1, Screen::width());
  height = std::max(1, Screen::height());
  return Render(width, height);
}

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
  // Fetched before anything is queued, since the first call adds the hook that later writes the
  // queue.
  CaptureState& s = State();
  if (Engine::inFrame()) {
    // The frame is not finished yet: draw it once it is.
    s.queued.emplace_back(path, superSize);
    return;
  }
  WriteCapture(path, superSize);
}

const std::vector<std::string>& ScreenCapture::written() { return State().written; }

}  // namespace platform
