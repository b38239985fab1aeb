/*
 * Turns UTF-8 text into lines of glyphs in a box and passes each inked pixel to the caller's plot
 * function. Decode gives the code points, Fit picks the font size and breaks lines through Layout,
 * and Draw renders the result. FittedPixelSize runs the same Fit, so it agrees with Draw. A cached
 * face carries its current size and last loaded glyph, so the lock is held from fetching a face
 * until the work with it ends. Without TOWERS_HAVE_FREETYPE nothing is drawn.
 */
#include "platform/render/text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#if defined(TOWERS_HAVE_FREETYPE)
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace platform::text_raster {

namespace {

#if defined(TOWERS_HAVE_FREETYPE)

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::vector<char32_t> Decode(const std::string& s) {
  std::vector<char32_t> out;
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = c;
    if (c >= 0x80) {
      if ((c >> 5) == 6) {
        extra = 1;
        cp = c & 0x1F;
      } else if ((c >> 4) == 14) {
        extra = 2;
        cp = c & 0x0F;
      } else if ((c >> 3) == 30) {
        extra = 3;
        cp = c & 0x07;
      } else {
        out.push_back(0xFFFD);
        ++i;
        continue;
      }
    }
    // The whole sequence must lie inside the string before its bytes are read. E2 82 AC starts
    // with cp = 2, then becomes 130, then 8364, which is U+20AC.
    bool ok = i + extra < n;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      ok = (next >> 6) == 2;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Only the lead byte is skipped, so the bytes after it are decoded afresh: a string ending in
    // E2 82 gives two U+FFFD.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// TOWERS_FONT serves both styles. A missing bold file falls back to the regular one, and the
// recursion ends there because the check needs bold.
std::string FontPath(bool bold) {
  if (const char* env = std::getenv("TOWERS_FONT"); env != nullptr && *env != '\0') return env;
  const char* path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                          : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::error_code ec;
  if (bold && !std::filesystem::exists(path, ec)) return FontPath(false);
  return path;
}

// One FreeType library and face per style for the process; every use holds
// the lock (captures may be written by several devices' frames).
struct Faces {
  std::mutex mutex;
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  // Set before loading, so a font that failed is not looked for again at each draw.
  bool tried[2] = {false, false};

  FT_Face Get(bool bold) {
    const int k = bold ? 1 : 0;
    if (!tried[k]) {
      tried[k] = true;
      if (library == nullptr && FT_Init_FreeType(&library) != 0) library = nullptr;
      std::error_code ec;
      const std::string path = FontPath(bold);
      if (library != nullptr && std::filesystem::exists(path, ec) &&
          FT_New_Face(library, path.c_str(), 0, &faces[k]) != 0) {
        faces[k] = nullptr;
      }
    }
    return faces[k];
  }
};

Faces& TheFaces() {
  static Faces* faces = new Faces();  // lives to the end of the process
  return *faces;
}

struct Line {
  std::vector<char32_t> chars;
  float width = 0;
};

// Advances come in 1/64 pixel and depend on the size set on the face, so widths must be measured
// again after a size change.
float Advance(FT_Face face, char32_t c) {
  if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return 0.0f;
  return static_cast<float>(face->glyph->advance.x) / 64.0f;
}

// Always returns at least one line. Runs of spaces collapse to one, because an empty word is not
// flushed, while each '\n' adds a line even when that line stays empty. A word wider than maxWidth
// is not split.
std::vector<Line> Layout(FT_Face face, const std::vector<char32_t>& text, float maxWidth) {
  std::vector<Line> lines(1);
  std::vector<char32_t> word;
  float wordWidth = 0;
  const float space = Advance(face, U' ');
  auto flushWord = [&] {
    if (word.empty()) return;
    Line& line = lines.back();
    const float needed = (line.chars.empty() ? 0.0f : space) + wordWidth;
    // With width 50, space 4, word 30 and maxWidth 80, 84 is too wide, so the word starts a new
    // line of width 30. An empty line takes any word, however wide.
    if (!line.chars.empty() && line.width + needed > maxWidth) {
      lines.push_back({});
    }
    // Fetched again because push_back may have moved the lines and left the earlier reference
    // dangling.
    Line& target = lines.back();
    if (!target.chars.empty()) {
      target.chars.push_back(U' ');
      target.width += space;
    }
    target.chars.insert(target.chars.end(), word.begin(), word.end());
    target.width += wordWidth;
    word.clear();
    wordWidth = 0;
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushWord();
      lines.push_back({});
    } else if (c == U' ' || c == U'\t') {
      flushWord();
    } else {
      word.push_back(c);
      wordWidth += Advance(face, c);
    }
  }
  flushWord();
  return lines;
}

// Sets the face to the size the box's text is drawn at (shrunk to fit
// down to the box's smallest size) and lays the lines out; returns the size.
float Fit(FT_Face face, const std::vector<char32_t>& text, const TextBox& box, std::vector<Line>& lines,
          float& lineHeight) {
  const float boxW = std::max(0.0f, box.x1 - box.x0), boxH = std::max(0.0f, box.y1 - box.y0);
  float size = std::clamp(box.pixelSize, 1.0f, 512.0f);
  for (int attempt = 0; attempt < 64; ++attempt) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
    // Layout has to follow the size change, since both the wrapping and the line count depend on
    // it.
    lines = Layout(face, text, boxW);
    lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const bool fits = widest <= boxW + 0.5f && lineHeight * static_cast<float>(lines.size()) <= boxH + 0.5f;
    // A minPixelSize of 0 or less means no shrinking: the first layout stands even if it
    // overflows.
    if (fits || box.minPixelSize <= 0 || size <= box.minPixelSize) break;
    // From 20 with a minimum of 12 the sizes tried are 20, 18, 16.2, 14.58, 13.12 and 12, each
    // rounded for the face.
    size = std::max(box.minPixelSize, size * 0.9f);
  }
  return static_cast<float>(std::lround(size));
}

#endif

}  // namespace

float FittedPixelSize(const std::string& utf8, const TextBox& box) {
#if defined(TOWERS_HAVE_FREETYPE)
  const std::vector<char32_t> text = Decode(utf8);
  if (text.empty()) return 0.0f;
  Faces& f = TheFaces();
  std::lock_guard<std::mutex> lock(f.mutex);
  FT_Face face = f.Get(box.bold);
  // With no font there is nothing to measure, so the requested size is returned without shrinking.
  if (face == nullptr) return static_cast<float>(std::lround(std::clamp(box.pixelSize, 1.0f, 512.0f)));
  std::vector<Line> lines;
  float lineHeight = 0;
  return Fit(face, text, box, lines, lineHeight);
#else
  return utf8.empty() ? 0.0f : static_cast<float>(std::lround(std::clamp(box.pixelSize, 1.0f, 512.0f)));
#endif
}

bool Available() {
#if defined(TOWERS_HAVE_FREETYPE)
  Faces& f = TheFaces();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.Get(false) != nullptr;
#else
  return false;
#endif
}

// The lock is still held while plot runs and std::mutex is not recursive, so plot must not call
// back into this module.
int Draw(const std::string& utf8, const TextBox& box, const Plot& plot) {
#if defined(TOWERS_HAVE_FREETYPE)
  const std::vector<char32_t> text = Decode(utf8);
  if (text.empty() || !plot) return 0;
  Faces& f = TheFaces();
  std::lock_guard<std::mutex> lock(f.mutex);
  FT_Face face = f.Get(box.bold);
  if (face == nullptr) return 0;
  std::vector<Line> lines;
  float lineHeight = 0;
  // Leaves the face at the fitted size, which the metrics and glyph loads below rely on.
  Fit(face, text, box, lines, lineHeight);
  const float ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  const float total = lineHeight * static_cast<float>(lines.size());
  // Upper edge of the text block, y up. In the middle of a box from 0 to 100, a block 40 high has
  // its top at 70 and ends at 30.
  float top = box.v == VAlign::Top ? box.y1 : box.v == VAlign::Bottom ? box.y0 + total : (box.y0 + box.y1 + total) / 2.0f;
  int drawn = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float baseline = top - ascender - lineHeight * static_cast<float>(li);
    if (baseline < box.y0 - lineHeight) break;  // below the box
    float x = box.h == HAlign::Left ? box.x0 : box.h == HAlign::Right ? box.x1 - line.width : (box.x0 + box.x1 - line.width) / 2.0f;
    for (char32_t c : line.chars) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      const int left = static_cast<int>(std::lround(x)) + g->bitmap_left;
      // Bitmap rows run downwards while y runs up: a baseline of 10 and a bitmap_top of 8 put row
      // 0 at y = 17.
      const int topRow = static_cast<int>(std::lround(baseline)) + g->bitmap_top;
      for (unsigned r = 0; r < bm.rows; ++r) {
        for (unsigned col = 0; col < bm.width; ++col) {
          const unsigned char v = bm.buffer[static_cast<std::ptrdiff_t>(r) * bm.pitch + col];
          if (v != 0) plot(left + static_cast<int>(col), topRow - 1 - static_cast<int>(r), v / 255.0f);
        }
      }
      // A space has no bitmap, so it is not counted, but it still moves the pen.
      if (bm.width > 0) ++drawn;
      x += static_cast<float>(g->advance.x) / 64.0f;
    }
  }
  return drawn;
#else
  (void)utf8;
  (void)box;
  (void)plot;
  return 0;
#endif
}

}  // namespace platform::text_raster
