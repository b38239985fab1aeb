#pragma once
// Text laid out in a box with FreeType: glyph places for the renderer and
// for layout checks, without any drawing. Glyphs come from a TrueType font
// on the machine (TOWERS_FONT, else the DejaVu Sans of Debian's
// fonts-dejavu-core); without one, layouts are empty.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform::render {

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float width = 0, height = 0;  // the box, in pixels
  float pixelSize = 14;         // the font's size in pixels
  // Best fit: the largest whole size from pixelSize down to minPixelSize at
  // which the text fits the box (minPixelSize when none does).
  bool bestFit = false;
  float minPixelSize = 1;
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Top;
  bool bold = false;
  bool wrap = true;         // break lines on spaces to stay in the width
  float lineSpacing = 1.0f;  // times the font's line height
};

// One glyph: its code point and the box its bitmap covers, in pixels
// relative to the text box's bottom-left corner, y up.
struct PlacedGlyph {
  char32_t code = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TextLayout {
  int pixelSize = 0;  // the size the glyphs are drawn at (after best fit)
  bool bold = false;
  int lines = 0;
  int cutLines = 0;  // lines left out because their baseline fell below the box
  bool fits = true;  // every line within the box
  std::vector<PlacedGlyph> glyphs;  // glyphs with ink only; lines cut below the box are left out
  Rect ink;                         // the box around every glyph (zero when none)
};

// Whether a font can be loaded on this machine.
bool FontAvailable();

// Lays the text out: '\n' breaks a line, words wrap on spaces within the
// width, each line is aligned in the box, and lines whose baseline falls
// below the box are cut (the first line always stays).
TextLayout LayoutText(const std::string& utf8, const TextStyle& style);

// A glyph's coverage bitmap at a size: rows top to bottom, one byte a pixel;
// (left, top) is the bitmap's top-left corner from the pen on the baseline.
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<std::uint8_t> coverage;
};
bool RasterGlyph(bool bold, int pixelSize, char32_t code, GlyphBitmap& out);

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);

}  // namespace platform::render
