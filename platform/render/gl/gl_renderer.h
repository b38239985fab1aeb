#pragma once
// Draws a draw list with OpenGL 3.3 core into a frame buffer of the current
// context: lit meshes (lights, ambient, fog, material colour times texture,
// vertex colours) with depth test and back faces culled, then the world
// quads, the canvases and the immediate-mode GUI through an unlit program
// with alpha blending and scissor clipping. Keeps what it uploads (textures,
// mesh buffers, a glyph atlas) between frames, refreshed when a texture's or
// mesh's revision moves. One renderer belongs to one context: make, use and
// destroy it with that context current.
#include <memory>

#include "platform/render/draw_list.h"

namespace platform::render::gl {

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the list into frame buffer `framebuffer` (0: the context's own),
  // whose size is the list's width and height. `flat`, when given, is a
  // frame buffer of the same colour without depth: what needs no depth test
  // (the canvases, the GUI, a frame without meshes) is drawn there, which a
  // software rasteriser draws on a quicker path.
  // Given `flat`, a list just like the last one drawn into the same frame
  // buffers is not drawn again (the frame buffer still holds it): false then.
  // Given `flat`, a list that differs from the last only in quads is drawn
  // again only in the box round those (the rest of the frame stays).
  bool Draw(const DrawList& list, unsigned framebuffer = 0, unsigned flat = 0);

  // The part of the frame the last drawn list drew: x, y from the bottom,
  // width and height (the whole frame unless it was drawn in part).
  void DrawnBox(int box[4]) const;

  // What is kept uploaded (for tests).
  int cachedTextures() const;
  int cachedMeshes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A frame's colour as a texture kept blue first (asked for with blue-first
// texels: the software rasteriser's plain 2D path draws only into that
// order), in two frame buffers: one with depth for the cameras' meshes, one
// of the colour alone for what is drawn without a depth test (the renderer's
// `flat`). With no depth buffer bound, the rasteriser draws an interface's
// rectangles, images and text on its quicker 2D path. Make, use and destroy
// it with its context current.
class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget() { Free(); }
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Makes the frame buffers at width x height unless they have that size;
  // true when they were made anew (they hold no picture yet).
  bool Ensure(int width, int height);
  void Free();
  unsigned framebuffer() const { return framebuffer_; }
  unsigned flat() const { return flat_; }

 private:
  unsigned framebuffer_ = 0, flat_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

// The current device's frame at width x height, collected and drawn into
// frame buffer `framebuffer` of the current context.
void DrawCurrentFrame(Renderer& renderer, int width, int height, unsigned framebuffer = 0);

// The current device's frame at width x height drawn into `target` (a frame
// just like the last is not drawn again), then copied into the context's
// own frame buffer: a window's entry point. `kept`: that frame buffer still
// holds the frame this copied into it last, at this size (a window whose
// swap keeps its back buffer); then only the part drawn again is copied,
// and for a frame just like the last nothing. False when nothing was
// copied (the frame buffer already holds this frame).
bool PresentCurrentFrame(Renderer& renderer, FrameTarget& target, int width, int height, bool kept = false);

// The drawing half of PresentCurrentFrame: the frame drawn into `target`,
// and in `box` the part to show (x, y from the bottom, width, height): the
// part drawn again where `kept`, else the whole frame. False when nothing
// is to be shown (kept, and just like the last).
bool DrawCurrentFrameInto(Renderer& renderer, FrameTarget& target, int width, int height, bool kept, int box[4]);

// Reads `box` of the target's frame, blue first (B, G, R, A bytes), into
// `rows`, top row first, each box[2] * 4 bytes.
void ReadFrame(const FrameTarget& target, const int box[4], unsigned char* rows);

// Whether the current context draws in software (Mesa's llvmpipe or
// softpipe): there the window's swap is a copy of the whole frame too.
bool DrawsInSoftware();

}  // namespace platform::render::gl
