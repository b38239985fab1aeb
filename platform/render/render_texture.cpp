/*
 * Keeps off-screen pictures as plain pixel arrays and copies between them. A blit samples one
 * texture into another, and a read-back takes pixels from the active render texture, or from a
 * fresh screen capture when none is active. The active texture and the list of blits are kept per
 * device and cleared at an engine reset, so a texture has to be made active before the read-back
 * that is meant to use it. Camera state is held apart from these, in a component on the camera's
 * own object.
 */
#include "platform/render/render_texture.h"

#include <algorithm>

#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/render/screen_capture.h"

namespace platform {

namespace {
// hooked records that the reset hook has been added for this state. The hook clears the other two
// fields and leaves this one set.
struct TextureState {
  Ref<RenderTexture> active;
  std::vector<Graphics::BlitRecord> blits;
  bool hooked = false;
};
TextureState& TS() {
  TextureState& s = Device::Current().State<TextureState>();
  // The first use on a device adds the hook. The flag is set beforehand, so later calls, including
  // those from the hook, do not add another. The hook looks the state up again instead of keeping
  // a reference to s.
  if (!s.hooked) {
    s.hooked = true;
    Engine::AddHook(FramePhase::Reset, [] {
      TS().active = nullptr;
      TS().blits.clear();
    });
  }
  return s;
}
}  // namespace

// Negative sizes become 0 and give an empty pixel array. The array is sized from the clamped
// members, not the arguments, and starts as opaque black.
RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture(std::max(0, width), std::max(0, height)), depth_(depth), format_(format) {
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{0, 0, 0, 255});
}

Ref<RenderTexture> RenderTexture::New(int width, int height, int depth, RenderTextureFormat format) {
  return Asset::Create<RenderTexture>(width, height, depth, format);
}

Ref<RenderTexture> RenderTexture::active() { return TS().active; }
void RenderTexture::set_active(const Ref<RenderTexture>& texture) { TS().active = texture; }

// Both sources are brought to rows counted from the bottom before copying. Pixels of the region
// that fall outside the source or the target are skipped, and the target keeps what it had there.
void ReadPixels(Texture2D& target, const Rect& region, int x, int y) {
  int w = 0, h = 0;
  std::vector<Color32> source;
  Ref<RenderTexture> active = RenderTexture::active();
  if (active) {
    w = active->width();
    h = active->height();
    source = active->pixels();
  } else {
    const std::vector<std::uint8_t> rgba = ScreenCapture::CapturePixels(w, h);
    source.resize(static_cast<std::size_t>(w) * h);
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        // A capture has its top row first. With h = 80, row 0 here is read from capture row 79;
        // the factor 4 is the bytes per pixel.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(h - 1 - row) * w + col) * 4];  // rows flip
        source[static_cast<std::size_t>(row) * w + col] = Color32{p[0], p[1], p[2], p[3]};
      }
    }
  }
  // The casts cut fractions off toward zero, so an x of 2.9 starts at column 2.
  const int rx = static_cast<int>(region.x), ry = static_cast<int>(region.y);
  const int rw = static_cast<int>(region.width), rh = static_cast<int>(region.height);
  for (int j = 0; j < rh; ++j) {
    for (int i = 0; i < rw; ++i) {
      const int sx = rx + i, sy = ry + j, tx = x + i, ty = y + j;
      if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
      if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height()) continue;
      const Color32& c = source[static_cast<std::size_t>(sy) * w + sx];
      target.SetPixel(tx, ty, Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
    }
  }
}

void Graphics::Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination, const Ref<Material>& material) {
  // Recorded before any check, so blits to the screen and blits that copy nothing are listed too.
  TS().blits.push_back(BlitRecord{source, destination, material});
  if (!destination || !source) return;
  // Pixels copy across where both sides have them, scaled by nearest sample.
  std::vector<Color32> from;
  if (auto rt = source.As<RenderTexture>()) {
    // A copy, so a texture blitted onto itself is still sampled from its old pixels.
    from = rt->pixels();
  } else if (auto t2 = source.As<Texture2D>()) {
    from = t2->GetPixels32();
  } else {
    return;
  }
  const int sw = source->width(), sh = source->height(), dw = destination->width(), dh = destination->height();
  // Keeps the sampling below inside the source array. An empty destination needs no check: its
  // loops do not run, so nothing is divided by zero.
  if (sw <= 0 || sh <= 0 || static_cast<int>(from.size()) < sw * sh) return;
  auto& to = destination->pixels();
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      // Integer division picks the nearest lower sample: from width 2 to width 4, columns 0 to 3
      // read source columns 0, 0, 1, 1.
      to[static_cast<std::size_t>(y) * dw + x] = from[static_cast<std::size_t>(y * sh / dh) * sw + (x * sw / dw)];
    }
  }
}

const std::vector<Graphics::BlitRecord>& Graphics::blits() { return TS().blits; }
// Empties the list of blits only; the active texture stays set.
void Graphics::ClearRecord() { TS().blits.clear(); }

// Finds the component before adding one, so repeated calls for a camera share the same state. A
// null camera gives null.
Ref<CameraRenderState> CameraRenderState::Of(const Ref<Camera>& camera) {
  if (!camera) return nullptr;
  GameObject* go = camera->owner();
  if (auto s = go->GetComponent<CameraRenderState>()) return s;
  return go->AddComponent<CameraRenderState>();
}

}  // namespace platform
