#include "platform/render/screen_capture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/render/camera_view.h"
#include "platform/render/render.h"
#include "platform/render/text_raster.h"
#include "platform/services/png.h"
#include "platform/ui/imgui.h"
#include "platform/ui/ui.h"

namespace platform {

namespace {

void WriteCapture(const std::string& path, int superSize);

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
      auto queued = std::move(State().queued);
      State().queued.clear();
      for (const auto& [path, size] : queued) WriteCapture(path, size);
    });
    Engine::AddHook(FramePhase::Reset, [] {
      State().queued.clear();
      State().written.clear();
    });
  }
  return s;
}

class Canvas2D {
 public:
  Canvas2D(int w, int h, const Color& bg) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4) {
    for (int i = 0; i < w * h; ++i) Put(i, bg, 1.0f);
  }
  // Fills the box [x0, x1) x [y0, y1) in screen coordinates (y up).
  void Fill(float x0, float y0, float x1, float y1, const Color& c) {
    const float a = Mathf::Clamp01(c.a);
    if (a <= 0.0f) return;
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))));
    const int ix1 = std::min(w_, static_cast<int>(std::ceil(std::max(x0, x1))));
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))));
    const int iy1 = std::min(h_, static_cast<int>(std::ceil(std::max(y0, y1))));
    for (int y = iy0; y < iy1; ++y) {
      const int row = h_ - 1 - y;  // PNG rows run top to bottom
      for (int x = ix0; x < ix1; ++x) Put(row * w_ + x, c, a);
    }
  }
  // Blends one pixel (y up) with the colour at the given coverage.
  void Blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = Mathf::Clamp01(c.a) * Mathf::Clamp01(coverage);
    if (a <= 0.0f) return;
    Put((h_ - 1 - y) * w_ + x, c, a);
  }
  // The colour at a pixel (y up), black outside.
  Color At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return Color::black();
    const std::uint8_t* p = &px_[(static_cast<std::size_t>(h_ - 1 - y) * w_ + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
  }
  // Draws the texture's source rectangle [sx, sx + sw) x [sy, sy + sh)
  // (texel rows from the bottom) scaled to the box [x0, x1) x [y0, y1), each
  // texel times the tint, nearest texel per pixel; only [x0, clipX1) is
  // drawn (a filled image's shown share).
  void Blit(float x0, float y0, float x1, float y1, float clipX1, const Texture2D& texture, float sx, float sy,
            float sw, float sh, const Color& tint) {
    const float a = Mathf::Clamp01(tint.a);
    if (a <= 0.0f || x1 <= x0 || y1 <= y0) return;
    const int tw = texture.width(), th = texture.height();
    const std::vector<Color32>& texels = texture.GetPixels32();
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int ix1 = std::min(w_, static_cast<int>(std::ceil(std::min(x1, clipX1))));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
    if (ix0 >= ix1 || iy0 >= iy1) return;
    auto texel = [](float from, float size, float at, float start, float span, int limit) {
      const int t = static_cast<int>(std::floor(start + (at + 0.5f - from) / size * span));
      return std::clamp(t, 0, limit - 1);
    };
    std::vector<int> columns(static_cast<std::size_t>(ix1 - ix0));
    for (int x = ix0; x < ix1; ++x) columns[static_cast<std::size_t>(x - ix0)] = texel(x0, x1 - x0, static_cast<float>(x), sx, sw, tw);
    for (int y = iy0; y < iy1; ++y) {
      const Color32* row = &texels[static_cast<std::size_t>(texel(y0, y1 - y0, static_cast<float>(y), sy, sh, th)) * tw];
      const int out = (h_ - 1 - y) * w_;
      for (int x = ix0; x < ix1; ++x) {
        const Color32 t = row[columns[static_cast<std::size_t>(x - ix0)]];
        if (t.a == 0) continue;
        const Color c{t.r / 255.0f * tint.r, t.g / 255.0f * tint.g, t.b / 255.0f * tint.b, 1.0f};
        Put(out + x, c, a * (t.a / 255.0f));
      }
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(px_); }

 private:
  void Put(int i, const Color& c, float a) {
    std::uint8_t* p = &px_[static_cast<std::size_t>(i) * 4];
    auto mix = [a](std::uint8_t old, float v) {
      const float out = old / 255.0f * (1.0f - a) + Mathf::Clamp01(v) * a;
      return static_cast<std::uint8_t>(std::lround(out * 255.0f));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    p[3] = 255;
  }
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

void DrawRenderers(Canvas2D& canvas, const CaptureView& view) {
  if (!view.worldToScreen) return;
  struct Box {
    float x0, y0, x1, y1, depth;
    Color color;
  };
  std::vector<Box> boxes;
  for (const Ref<Renderer>& r : Object::FindObjectsOfType<Renderer>()) {
    if (!r->isVisible()) continue;
    if (!(view.cullingMask & (1 << (r->owner()->layer() & 31)))) continue;
    const Bounds b = r->bounds();
    const Vector3 lo = b.min(), hi = b.max();
    bool any = false;
    Box box{0, 0, 0, 0, 0, r->drawColor()};
    for (int i = 0; i < 8; ++i) {
      const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
      const Vector3 s = view.worldToScreen(corner);
      if (!(s.z > 0.0f) || !std::isfinite(s.x) || !std::isfinite(s.y)) continue;
      if (!any) {
        box.x0 = box.x1 = s.x;
        box.y0 = box.y1 = s.y;
        any = true;
      } else {
        box.x0 = std::min(box.x0, s.x);
        box.x1 = std::max(box.x1, s.x);
        box.y0 = std::min(box.y0, s.y);
        box.y1 = std::max(box.y1, s.y);
      }
    }
    if (!any) continue;
    box.depth = (b.center - view.eye).sqrMagnitude();
    boxes.push_back(box);
  }
  std::stable_sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.depth > b.depth; });
  for (const Box& box : boxes) canvas.Fill(box.x0, box.y0, box.x1, box.y1, box.color);
}

// A label's text in its box, colour and alignment (sizes in the canvas's
// units are scaled to the screen as the box is).
void DrawLabel(Canvas2D& canvas, Graphic& graphic, float x0, float y0, float x1, float y1, float scale) {
  namespace tr = text_raster;
  tr::TextBox box{x0, y0, x1, y1};
  box.color = graphic.color();
  box.color.a = graphic.EffectiveAlpha();
  if (box.color.a <= 0.0f) return;
  std::string text;
  int anchor = 0;  // 0..8: upper/middle/lower by left/centre/right
  if (auto* t = dynamic_cast<Text*>(&graphic)) {
    text = t->displayedText();
    box.pixelSize = static_cast<float>(t->resizeTextForBestFit() ? t->resizeTextMaxSize() : t->fontSize()) * scale;
    if (t->resizeTextForBestFit()) box.minPixelSize = static_cast<float>(t->resizeTextMinSize()) * scale;
    box.bold = t->fontStyle() == FontStyle::Bold || t->fontStyle() == FontStyle::BoldAndItalic;
    anchor = static_cast<int>(t->alignment());
  } else if (auto* m = dynamic_cast<TMP_Text*>(&graphic)) {
    text = m->text();
    box.pixelSize = m->fontSize() * scale;
    box.minPixelSize = box.pixelSize / 3.0f;
    const int a = static_cast<int>(m->alignment());
    const int row = a >= 1024 ? 2 : a >= 512 ? 1 : 0;
    const int col = (a & 4) ? 2 : (a & 2) ? 1 : 0;
    anchor = row * 3 + col;
  }
  if (text.empty()) return;
  // Screens often leave a label in the default white over a white image: a
  // label too close to what lies under its middle is drawn in black or white
  // instead, whichever reads better, so that the capture stays legible.
  auto luminance = [](const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
  const float under = luminance(canvas.At(static_cast<int>((x0 + x1) / 2.0f), static_cast<int>((y0 + y1) / 2.0f)));
  if (std::abs(luminance(box.color) - under) < 0.3f) {
    const float a = box.color.a;
    box.color = under > 0.5f ? Color::black() : Color::white();
    box.color.a = a;
  }
  box.h = anchor % 3 == 0 ? tr::HAlign::Left : anchor % 3 == 1 ? tr::HAlign::Centre : tr::HAlign::Right;
  box.v = anchor / 3 == 0 ? tr::VAlign::Top : anchor / 3 == 1 ? tr::VAlign::Middle : tr::VAlign::Bottom;
  tr::Draw(text, box, [&canvas, &box](int x, int y, float coverage) { canvas.Blend(x, y, box.color, coverage); });
}

// The pixels an image shows: its shown sprite's share of the sprite's
// texture, or a raw image's share of its texture. No texture when there are
// no pixels to show (no sprite, no texture, an empty share): the image is then
// drawn as a box of its colour.
struct Picture {
  const Texture2D* texture = nullptr;
  Rect source;
};

Picture PictureOf(const Graphic& graphic) {
  Picture p;
  const Texture2D* texture = nullptr;
  if (auto* image = dynamic_cast<const Image*>(&graphic)) {
    const Ref<Sprite> sprite = image->overrideSprite();
    if (!sprite) return p;
    texture = sprite->texture().get();
    p.source = sprite->rect();
  } else if (auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
    texture = dynamic_cast<const Texture2D*>(raw->texture().get());
    if (texture == nullptr) return p;
    const Rect uv = raw->uvRect();
    p.source = Rect(uv.x * texture->width(), uv.y * texture->height(), uv.width * texture->width(),
                    uv.height * texture->height());
  }
  if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return p;
  if (!(p.source.width > 0.0f) || !(p.source.height > 0.0f)) return p;
  if (texture->GetPixels32().size() != static_cast<std::size_t>(texture->width()) * texture->height()) return p;
  p.texture = texture;
  return p;
}

void DrawInterface(Canvas2D& canvas, const CaptureView& view) {
  std::vector<Ref<Canvas>> roots;
  for (const Ref<Canvas>& c : Object::FindObjectsOfType<Canvas>()) {
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Ref<Canvas>& a, const Ref<Canvas>& b) { return a->sortingOrder() < b->sortingOrder(); });
  for (const Ref<Canvas>& root : roots) {
    const bool overlay = root->renderMode() == RenderMode::ScreenSpaceOverlay;
    detail::VisitTree(root->owner(), false, [&](const GameObject& go) {
      Graphic* g = nullptr;
      Graphic* label = nullptr;
      for (const auto& c : go.components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->enabled()) continue;
        if (!g && (dynamic_cast<Image*>(graphic) || dynamic_cast<RawImage*>(graphic))) g = graphic;
        if (!label && (dynamic_cast<Text*>(graphic) || dynamic_cast<TMP_Text*>(graphic))) label = graphic;
      }
      auto* rect = dynamic_cast<RectTransform*>(go.transformRaw());
      if ((!g && !label) || !rect) return true;
      Vector3 corners[4];
      rect->GetWorldCorners(corners);
      float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      for (int i = 0; i < 4; ++i) {
        Vector3 s = corners[i];
        if (!overlay) {
          if (!view.worldToScreen) return true;
          s = view.worldToScreen(s);
          if (!(s.z > 0.0f)) return true;
        }
        if (i == 0) {
          x0 = x1 = s.x;
          y0 = y1 = s.y;
        } else {
          x0 = std::min(x0, s.x);
          x1 = std::max(x1, s.x);
          y0 = std::min(y0, s.y);
          y1 = std::max(y1, s.y);
        }
      }
      if (g) {
        Color c = g->color();
        c.a = g->EffectiveAlpha();
        float fx1 = x1;
        if (auto* image = dynamic_cast<Image*>(g); image && image->type() == Image::Type::Filled) {
          // Show the filled share along x (radial fills too, as a bar).
          fx1 = x0 + (x1 - x0) * image->fillAmount();
        }
        if (const Picture p = PictureOf(*g); p.texture != nullptr) {
          canvas.Blit(x0, y0, x1, y1, fx1, *p.texture, p.source.x, p.source.y, p.source.width, p.source.height, c);
        } else {
          canvas.Fill(x0, y0, fx1, y1, c);
        }
      }
      if (label) {
        const float localHeight = rect->rect().height;
        const float scale = localHeight > 0.0f ? (y1 - y0) / localHeight : 1.0f;
        DrawLabel(canvas, *label, x0, y0, x1, y1, scale);
      }
      return true;
    });
  }
}

// The immediate-mode GUI's boxes, last (it draws over everything).
void DrawGui(Canvas2D& canvas, const CaptureView& view, float scale) {
  for (const GUIDrawCommand& c : GUI::commands()) {
    if (c.background.a <= 0.0f) continue;
    const float top = static_cast<float>(view.height) - c.rect.y * scale;
    canvas.Fill(c.rect.x * scale, top - c.rect.height * scale, (c.rect.x + c.rect.width) * scale, top, c.background);
  }
}

std::string Resolve(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  return (std::filesystem::path(DataFolder::path()) / p).string();
}

void WriteCapture(const std::string& path, int superSize) {
  try {
    const CaptureView view = ScreenCapture::MainView(superSize);
    const std::string target = Resolve(path);
    WritePng(target, view.width, view.height, ScreenCapture::Render(view));
    State().written.push_back(target);
  } catch (const std::exception& e) {
    classlib::Log::Error("screen capture " + path + " failed: " + e.what());
  }
}

}  // namespace

std::vector<std::uint8_t> ScreenCapture::Render(const CaptureView& view) {
  detail::RunScreenLayout();
  Canvas2D canvas(view.width, view.height, view.background);
  DrawRenderers(canvas, view);
  DrawInterface(canvas, view);
  DrawGui(canvas, view, Screen::width() > 0 ? static_cast<float>(view.width) / static_cast<float>(Screen::width()) : 1.0f);
  return canvas.Take();
}

CaptureView ScreenCapture::MainView(int superSize) {
  superSize = std::clamp(superSize, 1, 4);
  CaptureView view;
  view.width = std::max(1, Screen::width() * superSize);
  view.height = std::max(1, Screen::height() * superSize);
  MainCameraView(view, static_cast<float>(superSize));
  return view;
}

std::vector<std::uint8_t> ScreenCapture::CapturePixels(int& width, int& height) {
  CaptureView view = MainView(1);
  width = view.width;
  height = view.height;
  return Render(view);
}

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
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
