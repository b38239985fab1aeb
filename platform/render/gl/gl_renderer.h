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
  bool Draw(const DrawList& list, unsigned framebuffer = 0, unsigned flat = 0);

  // What is kept uploaded (for tests).
  int cachedTextures() const;
  int cachedMeshes() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The current device's frame at width x height, collected and drawn into
// frame buffer `framebuffer` of the current context (a window's entry point).
void DrawCurrentFrame(Renderer& renderer, int width, int height, unsigned framebuffer = 0);

}  // namespace platform::render::gl
