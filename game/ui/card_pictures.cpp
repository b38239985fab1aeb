#include "game/ui/card_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::scenes {

using platform::Color32;
using platform::Ref;
using platform::Texture2D;

namespace {

Color32 Rgb(float r, float g, float b) {
  auto c = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return Color32(c(r), c(g), c(b), 255);
}

// A colour of the given hue (0..1 around the wheel), saturation and value.
Color32 Hsv(float hue, float saturation, float value) {
  const float h = (hue - std::floor(hue)) * 6.0f;
  const int sector = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  const float p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0: return Rgb(value, t, p);
    case 1: return Rgb(q, value, p);
    case 2: return Rgb(p, value, t);
    case 3: return Rgb(p, q, value);
    case 4: return Rgb(t, p, value);
    default: return Rgb(value, p, q);
  }
}

// Pixels with row 0 at the bottom, as textures keep them.
class Drawing {
 public:
  Drawing(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}
  int w() const { return w_; }
  int h() const { return h_; }
  // The box [x0, x1) x [y0, y1), cut to the picture.
  void Box(int x0, int y0, int x1, int y1, Color32 c) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_), y1 = std::min(y1, h_);
    for (int y = y0; y < y1; ++y) std::fill(&px_[Index(x0, y)], &px_[Index(x0, y)] + std::max(0, x1 - x0), c);
  }
  // A box with an outline of the given width inside it.
  void Framed(int x0, int y0, int x1, int y1, int line, Color32 fill, Color32 outline) {
    Box(x0, y0, x1, y1, outline);
    Box(x0 + line, y0 + line, x1 - line, y1 - line, fill);
  }
  // The upper half of a disc around (cx, cy).
  void Dome(float cx, float cy, float r, Color32 c) {
    for (int y = std::max(0, static_cast<int>(cy)); y < std::min(h_, static_cast<int>(std::ceil(cy + r))); ++y) {
      const float dy = static_cast<float>(y) + 0.5f - cy;
      const float half = std::sqrt(std::max(0.0f, r * r - dy * dy));
      Box(static_cast<int>(std::lround(cx - half)), y, static_cast<int>(std::lround(cx + half)), y + 1, c);
    }
  }
  // A vertical run from `bottom` to `top` colour behind everything.
  void Gradient(Color32 bottom, Color32 top) {
    for (int y = 0; y < h_; ++y) {
      const float t = h_ > 1 ? static_cast<float>(y) / static_cast<float>(h_ - 1) : 0.0f;
      auto mix = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
      };
      Box(0, y, w_, y + 1, Color32(mix(bottom.r, top.r), mix(bottom.g, top.g), mix(bottom.b, top.b), 255));
    }
  }
  Ref<Texture2D> Texture() {
    auto texture = Texture2D::New(w_, h_);
    texture->SetPixels32(px_);
    texture->Apply();
    return texture;
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * w_ + x; }
  int w_, h_;
  std::vector<Color32> px_;
};

Ref<Texture2D> Draw(int seed, bool marks, int width, int height) {
  Drawing d(std::max(1, width), std::max(1, height));
  const float W = static_cast<float>(d.w()), H = static_cast<float>(d.h());
  // Hues a golden turn apart, so that neighbouring numbers differ clearly.
  const float hue = 0.08f + 0.618034f * static_cast<float>(seed);
  d.Gradient(Hsv(hue, 0.55f, 0.45f), Hsv(hue, 0.35f, 0.85f));
  const int line = std::max(1, d.w() / 30);
  const Color32 light = Rgb(0.95f, 0.94f, 0.9f), dark = Rgb(0.15f, 0.15f, 0.18f);
  // The frame: a light band with a dark line inside it.
  d.Box(0, 0, d.w(), line * 2, light);
  d.Box(0, d.h() - line * 2, d.w(), d.h(), light);
  d.Box(0, 0, line * 2, d.h(), light);
  d.Box(d.w() - line * 2, 0, d.w(), d.h(), light);
  d.Box(line * 2, line * 2, d.w() - line * 2, line * 3, dark);
  d.Box(line * 2, d.h() - line * 3, d.w() - line * 2, d.h() - line * 2, dark);
  d.Box(line * 2, line * 2, line * 3, d.h() - line * 2, dark);
  d.Box(d.w() - line * 3, line * 2, d.w() - line * 2, d.h() - line * 2, dark);
  // The ground and a tower of one to three blocks on it, with a roof on
  // every other number.
  const int ground = static_cast<int>(H * 0.2f);
  d.Box(line * 3, line * 3, d.w() - line * 3, ground, Hsv(hue + 0.5f, 0.3f, 0.35f));
  const int levels = 1 + seed % 3;
  const float blockHeight = H * 0.13f;
  float bottom = static_cast<float>(ground);
  for (int level = 0; level < levels; ++level) {
    const float half = W * (0.3f - 0.06f * static_cast<float>(level));
    d.Framed(static_cast<int>(W / 2 - half), static_cast<int>(bottom), static_cast<int>(W / 2 + half),
             static_cast<int>(bottom + blockHeight), line, light, dark);
    bottom += blockHeight;
  }
  if ((seed / 3) % 2 == 0) d.Dome(W / 2, bottom, W * 0.14f, Hsv(hue + 0.5f, 0.6f, 0.55f));
  // The number in marks along the top: a full mark for each set bit.
  if (marks) {
    constexpr int kBits = 7;
    const float step = (W - static_cast<float>(line) * 8) / kBits;
    const int size = std::max(1, static_cast<int>(step * 0.6f));
    const int top = d.h() - line * 4;
    for (int bit = 0; bit < kBits; ++bit) {
      const int x = static_cast<int>(static_cast<float>(line) * 4 + step * static_cast<float>(bit) + (step - size) / 2);
      if ((seed >> (kBits - 1 - bit)) & 1) {
        d.Box(x, top - size, x + size, top, light);
      } else {
        d.Box(x + size / 3, top - size / 2 - 1, x + size - size / 3, top - size / 2 + 1, light);
      }
    }
  }
  return d.Texture();
}

}  // namespace

Ref<Texture2D> CardPicture(int number, int width, int height) { return Draw(number, true, width, height); }

Ref<Texture2D> GroupPicture(int group, int width, int height) { return Draw(group * 5 + 1, false, width, height); }

}  // namespace game::scenes
