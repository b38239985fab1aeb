#pragma once
// Checks a screen as a person meets it: every shown control lies on the
// screen, can be tapped where it is drawn (its middle is not under another
// control or a small graphic), does not overlap another control, a button
// shows a caption (a text or a picture), and every shown text is large enough
// to read and fits its box at its size, measured with the font it is drawn
// with; asked for, also that no text is hidden under a control drawn over it. Covers the root canvases drawn on the screen (overlay and camera
// canvases; world-space canvases belong to the 3D view).
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

class Graphic;

struct LayoutFault {
  enum class Kind { OffScreen, Overlap, Blocked, NoCaption, SmallText, TextOffScreen, TextDoesNotFit, TextCovered };
  Kind kind = Kind::OffScreen;
  std::string object;  // the path of the object, from its root canvas
  std::string other;   // the other object, for Overlap, Blocked and TextCovered
  Rect rect;           // screen pixels, y up
  float value = 0;     // SmallText: the text's pixel size
  // One line a person can read ("Canvas/Play: partly off the screen at ...").
  std::string Describe() const;
};

struct LayoutAuditOptions {
  // The smallest text height in pixels; below 0: 14 pixels on a 1280 by 720
  // screen, in proportion on others (by the smaller of the two ratios, long
  // side to 1280 and short side to 720), so that a screen held upright asks
  // as much as held across: 14 * 750 / 720 at 750 by 1334 as at 1334 by 750.
  float minTextPixels = -1;
  // Pixels a rectangle may stray or two may share before it counts.
  float tolerance = 2;
  // Also a text under a control drawn over it on the same canvas, for more
  // than a quarter of its words or for a letter or more of a line (not under
  // a shade over most of the screen: a dialog).
  bool hiddenText = false;
};

std::vector<LayoutFault> AuditLayout(const LayoutAuditOptions& options = {});

// The screen's faults, one described a line ("" when it passes): what a test
// shows when a screen fails the check.
std::string AuditLayoutText(const LayoutAuditOptions& options = {});

// The pixel height of the font a text is drawn at on the screen (its size
// times the canvas scale, shrunk to fit where best fit is on); 0 for a
// graphic that shows no text.
float ShownTextPixelSize(const Graphic& graphic);

}  // namespace platform
