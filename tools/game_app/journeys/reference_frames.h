#pragma once
// Reference frames: a captured screen kept in the tree, small, and compared
// with what the game draws now by how a person would see the difference, not
// byte for byte (drivers and font rasterizers differ in their last bits).
//
// A frame is shrunk by a whole factor (its longest side to at most
// kReferenceSide pixels, each pixel the mean of a square of the frame, its
// channels in steps of kLevelStep) and stored so. Two frames are compared pixel by pixel in a weighted colour
// distance; a pixel counts as changed only when it differs from every pixel
// of the other frame within one pixel of it, so anti-aliasing and a shift of
// a pixel do not count, while a control moved, shown or hidden, a panel of
// another colour or a line of text added or gone does. The frames differ when
// more than kChangedShare of the pixels changed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/png.h"

namespace game_app::reference_frames {

inline constexpr int kReferenceSide = 400;
inline constexpr float kChangedDistance = 32.0f;  // of 255, weighted RGB
inline constexpr double kChangedShare = 0.001;
inline constexpr int kLevelStep = 8;

struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

inline bool ReadPng(const std::filesystem::path& path, Frame& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  platform::DecodedImage image;
  if (!platform::TryDecodePng(bytes, image)) return false;
  out.width = image.width;
  out.height = image.height;
  out.rgba = std::move(image.rgba);
  return true;
}

// The mean of a PNG frame's red, green and blue values (0 to 255); 0 for a
// file that is not a PNG. A black frame is one whose mean is near 0.
inline double MeanBrightness(const std::filesystem::path& path) {
  Frame f;
  if (!ReadPng(path, f)) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i + 3 < f.rgba.size(); i += 4) sum += f.rgba[i] + f.rgba[i + 1] + f.rgba[i + 2];
  const std::size_t pixels = f.rgba.size() / 4;
  return pixels == 0 ? 0.0 : sum / (3.0 * static_cast<double>(pixels));
}

// The frame shrunk so that its longest side is at most kReferenceSide.
inline Frame Shrink(const Frame& f) {
  const int factor = std::max(1, (std::max(f.width, f.height) + kReferenceSide - 1) / kReferenceSide);
  Frame out;
  out.width = f.width / factor;
  out.height = f.height / factor;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
  const float n = static_cast<float>(factor * factor);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float sum[3] = {0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        const std::uint8_t* row = &f.rgba[(static_cast<std::size_t>(y * factor + dy) * f.width + x * factor) * 4];
        for (int dx = 0; dx < factor; ++dx)
          for (int c = 0; c < 3; ++c) sum[c] += row[dx * 4 + c];
      }
      std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
      // Each channel to a multiple of kLevelStep: the stored file compresses
      // several times smaller, and the step is far below a change that counts.
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(
            std::min(255L, std::lround(sum[c] / n / kLevelStep) * static_cast<long>(kLevelStep)));
    }
  }
  return out;
}

inline float Distance(const std::uint8_t* a, const std::uint8_t* b) {
  const float dr = static_cast<float>(a[0]) - b[0], dg = static_cast<float>(a[1]) - b[1],
              db = static_cast<float>(a[2]) - b[2];
  return std::sqrt(0.30f * dr * dr + 0.59f * dg * dg + 0.11f * db * db);
}

struct Comparison {
  bool same = true;
  double changedShare = 0;  // of the pixels
  Frame difference;         // `now` dimmed, its changed pixels red
};

// A pixel of one frame changed when no pixel of the other within one pixel
// of it is near it in colour; checked both ways, so a thing gone and a thing
// come both count.
inline Comparison Compare(const Frame& now, const Frame& want) {
  Comparison out;
  out.difference.width = now.width;
  out.difference.height = now.height;
  out.difference.rgba.assign(now.rgba.size(), 255);
  if (now.width != want.width || now.height != want.height) {
    out.same = false;
    out.changedShare = 1.0;
    return out;
  }
  const int w = now.width, h = now.height;
  auto at = [w](const Frame& f, int x, int y) { return &f.rgba[(static_cast<std::size_t>(y) * w + x) * 4]; };
  auto nearAny = [&](const Frame& a, const Frame& b, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int bx = x + dx, by = y + dy;
        if (bx < 0 || by < 0 || bx >= w || by >= h) continue;
        if (Distance(at(a, x, y), at(b, bx, by)) <= kChangedDistance) return true;
      }
    }
    return false;
  };
  std::size_t changed = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool moved = !nearAny(now, want, x, y) || !nearAny(want, now, x, y);
      std::uint8_t* d = &out.difference.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      const std::uint8_t* p = at(now, x, y);
      if (moved) {
        ++changed;
        d[0] = 255, d[1] = 0, d[2] = 0;
      } else {
        const auto grey = static_cast<std::uint8_t>(64 + (0.30f * p[0] + 0.59f * p[1] + 0.11f * p[2]) / 4);
        d[0] = d[1] = d[2] = grey;
      }
    }
  }
  out.changedShare = static_cast<double>(changed) / (static_cast<double>(w) * h);
  out.same = out.changedShare <= kChangedShare;
  return out;
}

// Checks a full-size capture against `reference` (the shrunk frame). With
// `update`, writes the shrunk capture as the reference and passes. On a
// difference, writes <stem>-now.png and <stem>-diff.png into `diffFolder`.
// Returns "" when the frames agree, else what differs and where to look.
inline std::string CheckAgainstReference(const std::filesystem::path& capture, const std::filesystem::path& reference,
                                         bool update, const std::filesystem::path& diffFolder) {
  Frame full;
  if (!ReadPng(capture, full)) return "the capture " + capture.string() + " could not be read";
  const Frame now = Shrink(full);
  if (update) {
    platform::WritePng(reference.string(), now.width, now.height, now.rgba);
    return "";
  }
  Frame want;
  if (!ReadPng(reference, want))
    return "no reference frame " + reference.string() + " (TOWERS_UPDATE_REFERENCES=1 writes it; look at it first)";
  const Comparison c = Compare(now, want);
  if (c.same) return "";
  const std::string stem = reference.stem().string();
  std::ostringstream why;
  why << "the frame differs from its reference " << reference.string() << ": " << c.changedShare * 100
      << "% of its pixels changed (at most " << kChangedShare * 100 << "%)";
  std::error_code ignored;
  std::filesystem::create_directories(diffFolder, ignored);
  try {
    platform::WritePng((diffFolder / (stem + "-now.png")).string(), now.width, now.height, now.rgba);
    platform::WritePng((diffFolder / (stem + "-diff.png")).string(), c.difference.width, c.difference.height,
                       c.difference.rgba);
    why << "; the frame now and the changed pixels (red) are in " << diffFolder.string() << "/" << stem
        << "-now.png and -diff.png";
  } catch (const std::exception& e) {
    why << "; the difference could not be saved: " << e.what();
  }
  return why.str();
}

}  // namespace game_app::reference_frames
