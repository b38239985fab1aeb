#pragma once
// What a frame shows, as plain data: for each active camera (by depth) its
// viewport, clearing, matrices, lights and mesh draws, and the world quads
// (sprites, lines, particles, scene text); then each root canvas's interface
// quads in painter's order; then the immediate-mode GUI. Collecting a draw
// list makes no graphics calls: the GL renderer (gl/) draws it, and tests
// read it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {
class Mesh;
class Texture2D;
class Graphic;
}  // namespace platform

namespace platform::render {

// A texture as drawn: the pixels and what identifies their state.
struct TextureRef {
  const Texture2D* texture = nullptr;  // null: plain white
  int id = 0;                           // the texture's instance id
  std::uint64_t revision = 0;
  bool bilinear = true;
  bool repeat = true;
  explicit operator bool() const { return texture != nullptr; }
};

// A glyph bitmap, drawn from the glyph atlas.
struct GlyphKey {
  bool bold = false;
  int pixelSize = 0;
  char32_t code = 0;
};

// Four corners (bottom-left, top-left, top-right, bottom-right) with their
// texture coordinates and colours; a triangle repeats a corner. For a glyph
// the coordinates run 0..1 over the glyph's bitmap.
struct Quad {
  Vector3 p[4];
  Vector2 uv[4];
  Color color[4];
  TextureRef texture;
  bool glyph = false;
  // A round dot that fades towards its rim (a particle), not a square.
  bool soft = false;
  GlyphKey key;
  int clip = -1;  // index into DrawList::clips; -1: not clipped
};

struct LightData {
  bool directional = true;
  Vector3 direction;  // directional: where the light travels (world)
  Vector3 position;   // point
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
};

struct MeshDraw {
  const Mesh* mesh = nullptr;  // null: a unit box (a renderer without a mesh shows its bounds)
  int meshId = 0;
  std::uint64_t meshRevision = 0;
  Matrix4x4 world;
  Color color = Color::white();
  TextureRef texture;
  Vector2 tiling{1, 1};
  Vector2 offset;
  bool transparent = false;
  float depth = 0;  // distance along the camera's view, for sorting
  std::string name;  // the object's, for tests and diagnostics
};

struct CameraPass {
  int viewport[4] = {0, 0, 0, 0};  // x, y (from the bottom), width, height in pixels
  bool clearColor = true;
  bool clearDepth = true;
  Color background = Color::black();
  Matrix4x4 view;        // world to eye, looking down -z (right-handed)
  Matrix4x4 projection;  // eye to clip space
  Vector3 eye;
  float depthOrder = 0;  // the camera's depth
  int cullingMask = -1;
  Color ambient;
  std::vector<LightData> lights;
  bool fog = false;
  Color fogColor;
  float fogDensity = 0;
  // Opaque draws front to back, then transparent ones back to front.
  std::vector<MeshDraw> meshes;
  // Camera-facing and flat world quads, far to near, drawn after the meshes.
  std::vector<Quad> quads;
};

// One root canvas: its quads in painter's order, in world units that the
// matrices carry to the frame (for an overlay canvas, frame pixels).
struct CanvasPass {
  int sortingOrder = 0;
  bool overlay = true;
  Matrix4x4 view;
  Matrix4x4 projection;
  int viewport[4] = {0, 0, 0, 0};
  std::vector<Quad> quads;
  std::string name;
};

struct DrawList {
  int width = 0, height = 0;  // the frame, in pixels
  float scale = 1.0f;         // frame pixels per screen pixel
  Color background = Color::black();  // where no camera clears
  std::vector<CameraPass> cameras;
  std::vector<CanvasPass> canvases;
  std::vector<Quad> gui;       // the immediate-mode GUI, in frame pixels
  std::vector<Rect> clips;     // scissor rectangles in frame pixels (y up)
};

// Collects the current device's frame at a size (the screen's size times
// `scale`, usually).
DrawList CollectDrawList(int width, int height);

// The font size a text graphic is drawn at on the screen (after the canvas
// scale and best fit), in screen pixels; 0 when it shows no text.
float ShownTextPixelHeight(const Graphic& graphic);
// The screen pixels its glyphs cover (y up); zero when none.
Rect ShownTextBounds(const Graphic& graphic);
// Whether a text graphic fits its box at the size it is drawn at (after best
// fit), measured with the font it is drawn with: false when lines are cut
// below the box or its glyphs' ink reaches more than two pixels past the box's
// sides (a word too long for its width, lines taller than the box). True for
// a graphic that shows no text.
bool ShownTextFits(const Graphic& graphic);

}  // namespace platform::render
