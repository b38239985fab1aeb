#pragma once
// An OpenGL context without a window (EGL on Mesa, surfaceless): one for the
// process, made on first use and destroyed at exit, drawing a draw list into
// a frame buffer object of its size and reading it back.
#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"

namespace platform::render::gl {

// Draws the list off screen into `rgba` (rows top to bottom, opaque).
// False when no context can be made (said once in the log).
bool RenderOffscreen(const DrawList& list, std::vector<std::uint8_t>& rgba);

// Draws the list off screen and waits until it is drawn, reading nothing
// back (what a window's frame costs; for measurements).
bool DrawOffscreen(const DrawList& list);

// Whether an off-screen context can be made on this machine.
bool OffscreenAvailable();

}  // namespace platform::render::gl
