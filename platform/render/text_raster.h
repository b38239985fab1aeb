#pragma once
// Interface text drawn into screen captures, so that a person looking at a
// captured frame can read the labels and buttons. Glyphs come from FreeType
// and a TrueType font on the machine (TOWERS_FONT, else the DejaVu Sans of
// Debian's fonts-dejavu-core); without either, text is simply not drawn.
#include <functional>
#include <string>

#include "platform/core/math.h"

namespace platform::text_raster {

// Where a line of text sits in its box.
enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y up
  float pixelSize = 14;                  // the font's height in pixels
  float minPixelSize = 0;                // > 0: shrink to fit down to this size
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Top;
  bool bold = false;
  Color color = Color::black();
};

// Receives a coverage (0 to 1) for pixel (x, y), y up.
using Plot = std::function<void(int x, int y, float coverage)>;

// Whether glyphs can be drawn on this machine.
bool Available();

// The pixel size the text is drawn at in the box (the box's size, shrunk to
// fit down to its smallest size); 0 for no text.
float FittedPixelSize(const std::string& utf8, const TextBox& box);

// Lays the text out in the box (word-wrapped on spaces, '\n' breaks lines,
// lines below the box are cut) and plots its glyphs. Returns the number of
// glyphs drawn.
int Draw(const std::string& utf8, const TextBox& box, const Plot& plot);

}  // namespace platform::text_raster
