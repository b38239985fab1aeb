/*
 * Turns UTF-8 text and a style into positioned glyphs inside a box, and renders single glyphs to
 * coverage bitmaps with FreeType. A layout request is first looked up among stored results; on a
 * miss the text is decoded, broken into lines, measured, shrunk if best fit asks for it, and
 * placed. Faces, glyphs, metrics and layouts sit in one process-wide object whose mutex the public
 * functions take, while the helpers below them expect it to be held already. Built without
 * TOWERS_HAVE_FREETYPE, no glyphs are produced and the font is reported as unavailable.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#if defined(TOWERS_HAVE_FREETYPE)
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace platform::render {

// Malformed input never stops the decoding: a bad lead byte, a bad continuation or a cut-off
// sequence yields U+FFFD and skips one byte, so reading resumes at the very next byte. A string
// ending in E2 82 therefore gives two U+FFFD, one for each byte.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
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
    // Checked before the loop so that it does not read continuation bytes past the end of the
    // string.
    bool ok = i + extra < n;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      ok = (next >> 6) == 2;
      // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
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

namespace {

constexpr int kMaxPixelSize = 512;

#if defined(TOWERS_HAVE_FREETYPE)

std::string FontPath(bool bold) {
  // A font set through the environment serves both weights, so bold and regular then load the same
  // file.
  if (const char* env = std::getenv("TOWERS_FONT"); env != nullptr && *env != '\0') return env;
  const char* path = bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                          : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::error_code ec;
  // Without the bold file, bold text is drawn with the regular face; the recursion ends there
  // because the test needs bold to be true.
  if (bold && !std::filesystem::exists(path, ec)) return FontPath(false);
  return path;
}

struct GlyphEntry {
  float advance = 0;
  GlyphBitmap bitmap;
};

// A text and the style it is laid out in: what a layout depends on.
struct LayoutKey {
  // Equality must cover each style field that affects the layout. A field left out would let two
  // different styles share one stored result.
  std::string text;
  TextStyle style;
  bool operator==(const LayoutKey& o) const {
    const TextStyle& a = style;
    const TextStyle& b = o.style;
    return text == o.text && a.width == b.width && a.height == b.height && a.pixelSize == b.pixelSize &&
           a.bestFit == b.bestFit && a.minPixelSize == b.minPixelSize && a.h == b.h && a.v == b.v && a.bold == b.bold &&
           a.wrap == b.wrap && a.lineSpacing == b.lineSpacing;
  }
};

struct LayoutKeyHash {
  std::size_t operator()(const LayoutKey& k) const {
    std::size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const TextStyle& s = k.style;
    for (float f : {s.width, s.height, s.pixelSize, s.minPixelSize, s.lineSpacing}) mix(std::hash<float>()(f));
    // The small fields are packed into separate bits, two each for the alignments and one for each
    // flag. A collision only costs a comparison, since equality decides the match.
    mix(static_cast<std::size_t>(s.h) | static_cast<std::size_t>(s.v) << 2 | static_cast<std::size_t>(s.bestFit) << 4 |
        static_cast<std::size_t>(s.bold) << 5 | static_cast<std::size_t>(s.wrap) << 6);
    return h;
  }
};

struct SizeMetrics {
  float ascender = 0, descender = 0, lineHeight = 0;
};

// One FreeType library, a face per style and the glyphs rendered so far, for
// the process; every use holds the lock (several devices may draw).
struct Faces {
  std::mutex mutex;
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  bool tried[2] = {false, false};
  int currentSize[2] = {0, 0};
  std::unordered_map<std::uint64_t, GlyphEntry> glyphs;
  std::map<std::pair<int, int>, SizeMetrics> metrics;
  // Layouts made so far: a text is laid out again each frame it is drawn,
  // and most are the same from frame to frame. Emptied when it grows past
  // its bound (texts that change every frame, a clock).
  static constexpr std::size_t kMaxLayouts = 4096;
  std::unordered_map<LayoutKey, TextLayout, LayoutKeyHash> layouts;

  // Loads a face on first use. The attempt is recorded before it is made, so a missing or
  // unreadable font gives null from then on without touching the disk again.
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
  // A face has one current size, shared by its users, so it must be set here before metrics are
  // read or a glyph is loaded. Remembering the last size skips repeated calls.
  FT_Face Sized(bool bold, int size) {
    FT_Face face = Get(bold);
    if (face == nullptr) return nullptr;
    const int k = bold ? 1 : 0;
    if (currentSize[k] != size) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
      currentSize[k] = size;
    }
    return face;
  }
  const SizeMetrics* Metrics(bool bold, int size) {
    const auto key = std::make_pair(bold ? 1 : 0, size);
    if (auto it = metrics.find(key); it != metrics.end()) return &it->second;
    FT_Face face = Sized(bold, size);
    if (face == nullptr) return nullptr;
    SizeMetrics m;
    // FreeType reports these in 1/64 pixel, so 1216 becomes 19. The descender is normally
    // negative, which is why heights are computed as ascender minus descender.
    m.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    m.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
    m.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    return &(metrics[key] = m);
  }
  // The returned pointer holds until a later call empties the store, so callers finish with one
  // glyph before asking for the next. Null means there is no face; a glyph that fails to load is
  // stored as an empty entry with zero advance and is not tried again.
  const GlyphEntry* Glyph(bool bold, int size, char32_t code) {
    // Weight goes in bit 63, size from bit 32 up and the character in the low 32 bits. Sizes stay
    // at or below kMaxPixelSize, so they cannot reach the weight bit.
    const std::uint64_t key = (static_cast<std::uint64_t>(bold ? 1 : 0) << 63) |
                              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32) | code;
    if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
    FT_Face face = Sized(bold, size);
    if (face == nullptr) return nullptr;
    if (glyphs.size() > 40000) glyphs.clear();  // bounded: many sizes of many texts
    GlyphEntry e;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot g = face->glyph;
      e.advance = static_cast<float>(g->advance.x) / 64.0f;
      const FT_Bitmap& bm = g->bitmap;
      e.bitmap.width = static_cast<int>(bm.width);
      e.bitmap.height = static_cast<int>(bm.rows);
      e.bitmap.left = g->bitmap_left;
      e.bitmap.top = g->bitmap_top;
      e.bitmap.coverage.resize(static_cast<std::size_t>(bm.width) * bm.rows);
      // Rows in FreeType's buffer are pitch bytes apart, which can be more than the width; the
      // copy packs them with no gaps.
      for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c)
          e.bitmap.coverage[static_cast<std::size_t>(r) * bm.width + c] =
              bm.buffer[static_cast<std::ptrdiff_t>(r) * bm.pitch + c];
    }
    return &(glyphs[key] = std::move(e));
  }
};

Faces& TheFaces() {
  static Faces* faces = new Faces();  // lives to the end of the process
  return *faces;
}

struct Line {
  std::u32string chars;
  float width = 0;
};

// Splits at newlines and, when wrapping, between words. Runs of blanks collapse to one space and
// blanks at line ends vanish, because a space is added only when another word joins the line. The
// result has at least one line, and "a\n\nb" gives three, the middle one empty.
std::vector<Line> BreakLines(Faces& f, bool bold, int size, const std::u32string& text, float maxWidth, bool wrap) {
  auto advance = [&](char32_t c) {
    const GlyphEntry* g = f.Glyph(bold, size, c);
    // Advances are rounded here just as when glyphs are placed, so the measured width matches the
    // distance the pen travels.
    return g ? std::round(g->advance) : 0.0f;
  };
  std::vector<Line> lines(1);
  std::u32string word;
  float wordWidth = 0;
  const float space = advance(U' ');
  auto flushWord = [&] {
    if (word.empty()) return;
    Line& line = lines.back();
    const float needed = (line.chars.empty() ? 0.0f : space) + wordWidth;
    // A word wider than the box is not split: it gets a line of its own and overflows. The half
    // pixel of slack matches the one in Fits.
    if (wrap && !line.chars.empty() && line.width + needed > maxWidth + 0.5f) lines.push_back({});
    // Fetched again because push_back may have moved the lines and left the earlier reference
    // dangling.
    Line& target = lines.back();
    if (!target.chars.empty()) {
      target.chars.push_back(U' ');
      target.width += space;
    }
    target.chars += word;
    target.width += wordWidth;
    word.clear();
    wordWidth = 0;
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushWord();
      lines.push_back({});
    } else if (c == U' ' || c == U'\t' || c == U'\r') {
      flushWord();
    } else {
      word.push_back(c);
      wordWidth += advance(c);
    }
  }
  flushWord();
  return lines;
}

bool Fits(const std::vector<Line>& lines, const SizeMetrics& m, float lineSpacing, const TextStyle& style) {
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  // The line step counts only between baselines: three lines with a step of 20, ascender 15 and
  // descender -5 need 2 * 20 + 20 = 60.
  const float height = m.lineHeight * lineSpacing * static_cast<float>(lines.size() - 1) + (m.ascender - m.descender);
  return widest <= style.width + 0.5f && height <= style.height + 0.5f;
}

#endif

}  // namespace

bool FontAvailable() {
#if defined(TOWERS_HAVE_FREETYPE)
  Faces& f = TheFaces();
  std::lock_guard<std::mutex> lock(f.mutex);
  return f.Get(false) != nullptr;
#else
  return false;
#endif
}

// Returns false and leaves the output alone when there is no face. A character without pixels,
// such as a space, still returns true with an empty bitmap.
bool RasterGlyph(bool bold, int pixelSize, char32_t code, GlyphBitmap& out) {
#if defined(TOWERS_HAVE_FREETYPE)
  Faces& f = TheFaces();
  std::lock_guard<std::mutex> lock(f.mutex);
  const GlyphEntry* g = f.Glyph(bold, std::clamp(pixelSize, 1, kMaxPixelSize), code);
  if (g == nullptr) return false;
  out = g->bitmap;
  return true;
#else
  (void)bold;
  (void)pixelSize;
  (void)code;
  (void)out;
  return false;
#endif
}

#if defined(TOWERS_HAVE_FREETYPE)
namespace {

// Lays the text out with the faces' lock held.
TextLayout LayoutTextLocked(Faces& f, const std::string& utf8, const TextStyle& style) {
  TextLayout out;
  out.bold = style.bold;
  const std::u32string text = DecodeUtf8(utf8);
  if (text.empty()) return out;
  // With no text or no face, the result carries just the bold flag and no lines.
  if (f.Get(style.bold) == nullptr) return out;
  const float boxW = std::max(0.0f, style.width), boxH = std::max(0.0f, style.height);
  const float spacing = style.lineSpacing > 0 ? style.lineSpacing : 1.0f;
  int size = std::clamp(static_cast<int>(std::lround(style.pixelSize)), 1, kMaxPixelSize);
  std::vector<Line> lines = BreakLines(f, style.bold, size, text, boxW, style.wrap);
  const SizeMetrics* m = f.Metrics(style.bold, size);
  if (m == nullptr) return out;
  bool fits = Fits(lines, *m, spacing, style);
  if (style.bestFit && !fits) {
    // The largest size that fits, between the smallest allowed and the one
    // that did not.
    int lo = std::clamp(static_cast<int>(std::lround(style.minPixelSize)), 1, size);
    // Binary search, relying on smaller sizes fitting whenever a larger one does. With 40 failing
    // and a minimum of 10, it tries 24 first, then 32 if 24 fits or 16 if not. If nothing fits,
    // the minimum is used and fits stays false.
    int hi = size - 1;
    int best = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const auto midLines = BreakLines(f, style.bold, mid, text, boxW, style.wrap);
      const SizeMetrics* mm = f.Metrics(style.bold, mid);
      if (mm != nullptr && Fits(midLines, *mm, spacing, style)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
    // The lines are broken again because wrapping depends on the size, and the last size tried
    // need not be the best one.
    lines = BreakLines(f, style.bold, size, text, boxW, style.wrap);
    m = f.Metrics(style.bold, size);
    fits = Fits(lines, *m, spacing, style);
  }
  out.pixelSize = size;
  out.fits = fits;
  const float lineStep = m->lineHeight * spacing;
  const float total = lineStep * static_cast<float>(lines.size() - 1) + (m->ascender - m->descender);
  // Coordinates rise from the bottom of the box. For a box 100 high and text 40 high, the text's
  // top is at 100, 40 or 70 for top, bottom and middle.
  const float top = style.v == VAlign::Top ? boxH : style.v == VAlign::Bottom ? total : (boxH + total) / 2.0f;
  bool any = false;
  float ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    const float baseline = std::round(top - m->ascender - lineStep * static_cast<float>(li));
    // The first line is exempt, so even a box too low for the text shows something. With five
    // lines and the fourth falling below, three are placed and cutLines is 2.
    if (li > 0 && baseline < 0.0f) {  // below the box
      out.cutLines = static_cast<int>(lines.size() - li);
      break;
    }
    ++out.lines;
    float x = style.h == HAlign::Left ? 0.0f : style.h == HAlign::Right ? boxW - line.width : (boxW - line.width) / 2.0f;
    x = std::round(x);
    for (char32_t c : line.chars) {
      const GlyphEntry* g = f.Glyph(style.bold, size, c);
      if (g == nullptr) continue;
      // Glyphs without pixels only move the pen, so they do not widen the ink rectangle.
      if (g->bitmap.width > 0 && g->bitmap.height > 0) {
        PlacedGlyph p;
        p.code = c;
        p.x0 = x + static_cast<float>(g->bitmap.left);
        p.x1 = p.x0 + static_cast<float>(g->bitmap.width);
        // The bitmap's top is measured upward from the baseline: baseline 20, top 15 and height 18
        // span 17 to 35, reaching below the baseline.
        p.y1 = baseline + static_cast<float>(g->bitmap.top);
        p.y0 = p.y1 - static_cast<float>(g->bitmap.height);
        if (!any) {
          ix0 = p.x0, iy0 = p.y0, ix1 = p.x1, iy1 = p.y1;
          any = true;
        } else {
          ix0 = std::min(ix0, p.x0), iy0 = std::min(iy0, p.y0), ix1 = std::max(ix1, p.x1), iy1 = std::max(iy1, p.y1);
        }
        out.glyphs.push_back(p);
      }
      x += std::round(g->advance);
    }
  }
  if (any) out.ink = Rect::MinMaxRect(ix0, iy0, ix1, iy1);
  return out;
}

}  // namespace
#endif

TextLayout LayoutText(const std::string& utf8, const TextStyle& style) {
#if defined(TOWERS_HAVE_FREETYPE)
  Faces& f = TheFaces();
  std::lock_guard<std::mutex> lock(f.mutex);
  LayoutKey key{utf8, style};
  if (auto it = f.layouts.find(key); it != f.layouts.end()) return it->second;
  TextLayout out = LayoutTextLocked(f, utf8, style);
  // The store is emptied before inserting, so it never holds more than kMaxLayouts entries.
  // Callers receive copies, which clearing does not affect.
  if (f.layouts.size() >= Faces::kMaxLayouts) f.layouts.clear();
  f.layouts.emplace(std::move(key), out);
  return out;
#else
  (void)utf8;
  TextLayout out;
  out.bold = style.bold;
  return out;
#endif
}

}  // namespace platform::render
