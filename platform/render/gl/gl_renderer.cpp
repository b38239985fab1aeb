#include "platform/render/gl/gl_renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "classlib/log.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"
#include "platform/render/text_layout.h"

namespace platform::render::gl {

namespace {

// Byte keys in byte order, as std::less of the vectors orders them; compared
// through string views, which GCC 12's optimiser does not mistake for an
// out-of-bounds compare (-Wstringop-overread in Release builds).
struct ByteKeyLess {
  bool operator()(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) const {
    return std::string_view(reinterpret_cast<const char*>(a.data()), a.size()) <
           std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
  }
};

// Lit per vertex: the lights are summed at the corners and blended across
// each triangle (flat faces light evenly; it keeps the per-pixel work small
// on a software rasteriser).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
#if BATCHED
// Several meshes in one draw: each vertex brings its mesh's placement.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormalMatrix0;
layout(location = 9) in vec3 aNormalMatrix1;
layout(location = 10) in vec3 aNormalMatrix2;
#define uModel mat4(aModel0, aModel1, aModel2, aModel3)
#define uNormalMatrix mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2)
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#endif
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 uST;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightVector[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
out vec3 vLight;
out vec2 vUV;
out vec4 vColor;
out float vEyeDistance;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    vec3 toLight;
    float reach = 1.0;
    if (uLightVector[i].w == 0.0) {
      toLight = -normalize(uLightVector[i].xyz);
    } else {
      vec3 d = uLightVector[i].xyz - world.xyz;
      float distance = length(d);
      toLight = d / max(distance, 1e-5);
      float k = clamp(1.0 - distance / uLightRange[i], 0.0, 1.0);
      reach = k * k;
    }
    light += uLightColor[i] * max(dot(n, toLight), 0.0) * reach;
  }
  vLight = light;
  vUV = aUV * uST.xy + uST.zw;
  vColor = aColor;
  vec4 eye = uView * world;
  vEyeDistance = length(eye.xyz);
  gl_Position = uProj * eye;
}
)";

// One program for each pair of texture and fog, each without branches (see
// the unlit programs below): most meshes have neither, and a software
// rasteriser would sample the white texture and work out the fog on every
// pixel of them.
const char* kLitFragment = R"(
in vec3 vLight;
in vec2 vUV;
in vec4 vColor;
in float vEyeDistance;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 outColor;
void main() {
#if TEXTURED
  vec4 base = uColor * texture(uTexture, vUV) * vColor;
#else
  vec4 base = uColor * vColor;
#endif
  vec3 shaded = base.rgb * vLight;
#if FOG
  float f = uFogDensity * vEyeDistance;
  shaded = mix(uFogColor, shaded, clamp(exp(-f * f), 0.0, 1.0));
#endif
#if OPAQUE
  // Drawn without blending over an opaque frame: alpha one, so that every
  // channel is written and the rasteriser need not read the frame first.
  outColor = vec4(shaded, 1.0);
#else
  outColor = vec4(shaded, base.a);
#endif
}
)";

constexpr int kLitVariants = 8;  // textured (1) | fog (2) | opaque (4)

// Unlit quads: a run takes its colour alone (mode 0), times the image
// texture (1), with the glyph atlas's coverage as alpha (2) or as a soft
// dot (3).
const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

// One program a mode, each without branches: a software rasteriser runs
// every side of a branch on every pixel, so a plain quad would pay for the
// texture reads of the others.
const char* kUnlitFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
#if MODE == 0
  outColor = vColor;
#elif MODE == 1
  outColor = vColor * texture(uTexture, vUV);
#elif MODE == 3
  // A soft round dot (a particle): full in the middle, fading to the rim.
  outColor = vColor * vec4(1.0, 1.0, 1.0, 1.0 - smoothstep(0.35, 1.0, length(vUV * 2.0 - 1.0)));
#else
  outColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUV).r);
#endif
}
)";

constexpr int kUnlitModes = 4;

GLuint Compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader not compiled: ") + log);
  }
  return s;
}

GLuint Link(const std::string& vertex, const std::string& fragment) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex.c_str()), fs = Compile(GL_FRAGMENT_SHADER, fragment.c_str());
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    throw std::runtime_error(std::string("program not linked: ") + log);
  }
  return p;
}

struct LitVertex {
  float pos[3];
  float normal[3];
  float uv[2];
  float color[4];
};

struct UnlitVertex {
  float pos[3];
  float uv[2];
  float color[4];
};

struct TextureEntry {
  GLuint texture = 0;
  std::uint64_t revision = 0;
  int width = 0, height = 0;
  bool opaque = false;  // every texel's alpha full
  std::uint64_t lastUsed = 0;
};

// What a texture shows under parts of it: the one colour of a region of
// texels, or none when they differ. Kept per texture while its pixels stay
// (a sliced image asks for the same nine regions every frame).
struct UniformRegions {
  std::uint64_t revision = 0;
  int width = 0, height = 0;
  std::unordered_map<std::uint64_t, std::pair<bool, Color32>> regions;
  std::uint64_t lastUsed = 0;
};

// The texels a sampler reads for texture coordinates from `lo` to `hi` along
// a side of `size` texels: their first and last index before wrapping.
// Bilinear filtering reads the texel past the nearest one on either side.
void TexelSpan(float lo, float hi, int size, bool bilinear, int& first, int& last) {
  constexpr float kSlack = 1e-3f;  // rounding in the rasteriser's interpolation
  const float n = static_cast<float>(size);
  if (bilinear) {
    first = static_cast<int>(std::floor(lo * n - 0.5f - kSlack));
    last = static_cast<int>(std::floor(hi * n - 0.5f + kSlack)) + 1;
  } else {
    first = static_cast<int>(std::floor(lo * n - kSlack));
    last = static_cast<int>(std::floor(hi * n + kSlack));
  }
}

struct MeshEntry {
  GLuint vao = 0, vbo = 0;
  GLuint ebo = 0;  // the triangles' corners as indices into the buffer; none: drawn in order
  GLenum indexType = GL_UNSIGNED_INT;
  GLsizei count = 0;  // corners drawn
  std::uint64_t revision = 0;
  std::uint64_t lastUsed = 0;
};

// Small opaque meshes that share their look, drawn together in one draw:
// on a software rasteriser each draw costs far more than the few triangles
// of a tile or a piece of the board's base. Kept while its members, their
// meshes and placements stay the same.
struct Batch {
  MeshEntry mesh;
  std::vector<std::uint8_t> members;  // each member's mesh id, revision and placement, in order
  std::uint64_t lastUsed = 0;
};

// A batch's vertex: the mesh's own and its placement's matrices.
struct BatchedVertex {
  LitVertex v;
  float model[16];
  float normalMatrix[9];
};

template <class T>
void AppendBytes(std::vector<std::uint8_t>& out, const T& value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

// What of a texture reference decides the pixels it draws.
void AppendTextureKey(std::vector<std::uint8_t>& out, const TextureRef& t) {
  AppendBytes(out, t.texture != nullptr);
  AppendBytes(out, t.id);
  AppendBytes(out, t.revision);
  AppendBytes(out, t.bilinear);
  AppendBytes(out, t.repeat);
}

// Glyph bitmaps packed in rows on one single-channel texture. Each bitmap
// goes in with a blank border of one texel that is written with it: a glyph
// drawn off whole pixels samples its border (bilinear filtering reads one
// texel past its edge), and what an emptied atlas held there before would
// show as a thin line at the glyph's side.
struct GlyphAtlas {
  static constexpr int kSize = 2048;
  static constexpr int kBorder = 1;
  GLuint texture = 0;
  int x = 0, y = 0, rowHeight = 0;  // the next cell's corner; the row's tallest cell
  struct Slot {
    float u0, v0, u1, v1;
    bool empty;
  };
  std::unordered_map<std::uint64_t, Slot> slots;
  static std::uint64_t KeyOf(const GlyphKey& key) {
    return (static_cast<std::uint64_t>(key.bold ? 1 : 0) << 63) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.pixelSize)) << 32) | key.code;
  }

  void Create() {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Forgets every glyph; the texels stay until new cells overwrite them.
  void Clear() {
    slots.clear();
    x = y = 0;
    rowHeight = 0;
  }
  // False when the atlas is full.
  bool Add(const GlyphKey& key) {
    const std::uint64_t k = KeyOf(key);
    if (slots.count(k)) return true;
    GlyphBitmap bm;
    if (!RasterGlyph(key.bold, key.pixelSize, key.code, bm) || bm.width <= 0 || bm.height <= 0) {
      slots[k] = Slot{0, 0, 0, 0, true};
      return true;
    }
    const int cellW = bm.width + 2 * kBorder, cellH = bm.height + 2 * kBorder;
    if (cellW > kSize || cellH > kSize) {
      slots[k] = Slot{0, 0, 0, 0, true};
      return true;
    }
    if (x + cellW > kSize) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    if (y + cellH > kSize) return false;
    // Bitmap rows run top to bottom; the atlas keeps them bottom-up so that
    // v grows upwards as on the screen.
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(cellW) * cellH, 0);
    for (int r = 0; r < bm.height; ++r)
      std::copy_n(&bm.coverage[static_cast<std::size_t>(r) * bm.width], bm.width,
                  &cell[static_cast<std::size_t>(bm.height - 1 - r + kBorder) * cellW + kBorder]);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, cellW, cellH, GL_RED, GL_UNSIGNED_BYTE, cell.data());
    const float s = 1.0f / kSize;
    const int gx = x + kBorder, gy = y + kBorder;
    slots[k] = Slot{gx * s, gy * s, (gx + bm.width) * s, (gy + bm.height) * s, false};
    x += cellW;
    rowHeight = std::max(rowHeight, cellH);
    return true;
  }
  const Slot* Find(const GlyphKey& key) const {
    auto it = slots.find(KeyOf(key));
    return it == slots.end() ? nullptr : &it->second;
  }
};

void Uniform(GLint at, const Matrix4x4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, m.m); }

}  // namespace

struct Renderer::Impl {
  GLuint lit[kLitVariants] = {};
  GLuint unlit[kUnlitModes] = {};
  GLuint white = 0;
  GLuint samplers[4] = {0, 0, 0, 0};  // nearest/linear x clamped/repeated
  GLuint quadVao = 0, quadVbo = 0;
  GlyphAtlas atlas;
  std::unordered_map<int, TextureEntry> textures;
  std::unordered_map<int, MeshEntry> meshes;
  std::unordered_map<int, UniformRegions> uniform;
  MeshEntry box;
  std::uint64_t frame = 0;
  struct LitUniforms {
    GLint model, view, proj, normalMatrix, st, color, texture, ambient, lightCount, lightVector, lightColor, lightRange,
        fogColor, fogDensity;
  } litAt[kLitVariants]{};
  // The batched programs (see Batch), made the first time a frame has a batch.
  GLuint batchedLit[kLitVariants] = {};
  LitUniforms batchedAt[kLitVariants]{};
  std::map<std::vector<std::uint8_t>, Batch, ByteKeyLess> batches;  // by what their members share
  struct UnlitUniforms {
    GLint matrix, texture;
  } unlitAt[kUnlitModes]{};

  Impl() {
    for (int variant = 0; variant < kLitVariants; ++variant) lit[variant] = LinkLit(variant, false, litAt[variant]);
    for (int mode = 0; mode < kUnlitModes; ++mode) {
      const std::string fragment = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n" + kUnlitFragment;
      unlit[mode] = Link(kUnlitVertex, fragment);
      unlitAt[mode] = {glGetUniformLocation(unlit[mode], "uMatrix"), glGetUniformLocation(unlit[mode], "uTexture")};
    }
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    atlas.Create();
    glGenSamplers(4, samplers);
    for (int i = 0; i < 4; ++i) {
      const GLint filter = (i & 2) ? GL_LINEAR : GL_NEAREST, wrap = (i & 1) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glSamplerParameteri(samplers[i], GL_TEXTURE_MIN_FILTER, filter);
      glSamplerParameteri(samplers[i], GL_TEXTURE_MAG_FILTER, filter);
      glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(samplers[i], GL_TEXTURE_WRAP_T, wrap);
    }
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<void*>(offsetof(UnlitVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<void*>(offsetof(UnlitVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<void*>(offsetof(UnlitVertex, color)));
    glBindVertexArray(0);
    BuildBox();
  }

  static GLuint LinkLit(int variant, bool batched, LitUniforms& at) {
    const std::string vertex = std::string("#version 330 core\n#define BATCHED ") + (batched ? "1" : "0") + kLitVertex;
    const std::string fragment = "#version 330 core\n#define TEXTURED " + std::to_string(variant & 1) +
                                 "\n#define FOG " + std::to_string((variant >> 1) & 1) +
                                 "\n#define OPAQUE " + std::to_string((variant >> 2) & 1) + "\n" + kLitFragment;
    const GLuint p = Link(vertex, fragment);
    auto L = [p](const char* n) { return glGetUniformLocation(p, n); };
    at = {L("uModel"), L("uView"), L("uProj"), L("uNormalMatrix"), L("uST"), L("uColor"), L("uTexture"),
          L("uAmbient"), L("uLightCount"), L("uLightVector"), L("uLightColor"), L("uLightRange"),
          L("uFogColor"), L("uFogDensity")};
    return p;
  }

  GLuint BatchedProgram(int variant) {
    if (!batchedLit[variant]) batchedLit[variant] = LinkLit(variant, true, batchedAt[variant]);
    return batchedLit[variant];
  }

  ~Impl() {
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
    for (auto& [id, m] : meshes) Free(m);
    Free(box);
    glDeleteTextures(1, &white);
    glDeleteSamplers(4, samplers);
    glDeleteTextures(1, &atlas.texture);
    glDeleteBuffers(1, &quadVbo);
    glDeleteVertexArrays(1, &quadVao);
    for (GLuint p : lit) glDeleteProgram(p);
    for (GLuint p : batchedLit)
      if (p) glDeleteProgram(p);
    for (auto& [key, b] : batches) Free(b.mesh);
    for (GLuint p : unlit) glDeleteProgram(p);
    FreeKept();
  }

  static void Free(MeshEntry& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = MeshEntry();
  }

  static void Upload(MeshEntry& e, const std::vector<LitVertex>& v) {
    if (!e.vao) {
      glGenVertexArrays(1, &e.vao);
      glGenBuffers(1, &e.vbo);
      glBindVertexArray(e.vao);
      glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, pos)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(LitVertex), reinterpret_cast<void*>(offsetof(LitVertex, color)));
    } else {
      glBindVertexArray(e.vao);
      glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LitVertex)), v.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    e.count = static_cast<GLsizei>(v.size());
  }

  // The vertices once each and the triangles as indices into them: a corner
  // that several triangles share is shaded once (the software rasteriser
  // keeps the shaded vertices of an indexed draw), not once for each.
  static void Upload(MeshEntry& e, const std::vector<LitVertex>& v, const std::vector<int>& corners) {
    Upload(e, v);
    glBindVertexArray(e.vao);
    if (!e.ebo) glGenBuffers(1, &e.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
    if (v.size() <= 0xffff) {
      const std::vector<std::uint16_t> narrow(corners.begin(), corners.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(std::uint16_t)),
                   narrow.data(), GL_STATIC_DRAW);
      e.indexType = GL_UNSIGNED_SHORT;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(int)), corners.data(),
                   GL_STATIC_DRAW);
      e.indexType = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
    e.count = static_cast<GLsizei>(corners.size());
  }

  // A unit box centred on the origin, each face with its own normal and the
  // whole texture.
  void BuildBox() {
    std::vector<LitVertex> v;
    const float h = 0.5f;
    // Each face: its normal and two axes (right, up as seen from outside),
    // wound clockwise as seen from outside.
    const float faces[6][9] = {
        {0, 0, -1, 1, 0, 0, 0, 1, 0}, {0, 0, 1, -1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
        {-1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1}, {0, -1, 0, 1, 0, 0, 0, 0, -1}};
    for (const auto& f : faces) {
      const Vector3 n{f[0], f[1], f[2]}, r{f[3], f[4], f[5]}, u{f[6], f[7], f[8]};
      auto corner = [&](float sr, float su) {
        LitVertex x{};
        const Vector3 p = (n + r * sr + u * su) * h;
        x.pos[0] = p.x, x.pos[1] = p.y, x.pos[2] = p.z;
        x.normal[0] = n.x, x.normal[1] = n.y, x.normal[2] = n.z;
        x.uv[0] = (sr + 1) * 0.5f, x.uv[1] = (su + 1) * 0.5f;
        x.color[0] = x.color[1] = x.color[2] = x.color[3] = 1.0f;
        return x;
      };
      // bottom-left, top-left, top-right; bottom-left, top-right, bottom-right
      const LitVertex bl = corner(-1, -1), tl = corner(-1, 1), tr = corner(1, 1), br = corner(1, -1);
      for (const LitVertex& x : {bl, tl, tr, bl, tr, br}) v.push_back(x);
    }
    Upload(box, v);
  }

  // A mesh's vertices as drawn. With normals of its own, each vertex once and
  // the triangles as indices (`corners`); without, each triangle's three
  // corners in order, lit flat by the triangle's own normal (`corners` empty).
  static void MeshVertices(const Mesh& m, std::vector<LitVertex>& out, std::vector<int>& corners) {
    const auto& verts = m.vertices();
    const auto& tris = m.triangles();
    const bool normals = m.normals().size() == verts.size();
    const bool uvs = m.uv().size() == verts.size();
    const bool colors = m.colors().size() == verts.size();
    auto vertex = [&](std::size_t k, const Vector3& n) {
      LitVertex x{};
      x.pos[0] = verts[k].x, x.pos[1] = verts[k].y, x.pos[2] = verts[k].z;
      x.normal[0] = n.x, x.normal[1] = n.y, x.normal[2] = n.z;
      if (uvs) x.uv[0] = m.uv()[k].x, x.uv[1] = m.uv()[k].y;
      const Color c = colors ? m.colors()[k] : Color::white();
      x.color[0] = c.r, x.color[1] = c.g, x.color[2] = c.b, x.color[3] = c.a;
      return x;
    };
    out.clear();
    corners.clear();
    if (normals) {
      // Whole triangles only, as below.
      const std::size_t whole = tris.size() - tris.size() % 3;
      out.reserve(verts.size());
      for (std::size_t k = 0; k < verts.size(); ++k) out.push_back(vertex(k, m.normals()[k]));
      corners.assign(tris.begin(), tris.begin() + static_cast<std::ptrdiff_t>(whole));
      return;
    }
    out.reserve(tris.size());
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const std::size_t idx[3] = {static_cast<std::size_t>(tris[i]), static_cast<std::size_t>(tris[i + 1]),
                                  static_cast<std::size_t>(tris[i + 2])};
      Vector3 flat = Vector3::Cross(verts[idx[1]] - verts[idx[0]], verts[idx[2]] - verts[idx[0]]).normalized();
      for (std::size_t k : idx) out.push_back(vertex(k, flat));
    }
  }

  MeshEntry* MeshFor(const MeshDraw& d) {
    if (d.mesh == nullptr) return &box;
    MeshEntry& e = meshes[d.meshId];
    e.lastUsed = frame;
    if (e.vao && e.revision == d.meshRevision) return &e;
    std::vector<LitVertex> out;
    std::vector<int> corners;
    MeshVertices(*d.mesh, out, corners);
    if (!corners.empty()) {
      Upload(e, out, corners);
    } else {
      if (e.ebo) {
        glDeleteBuffers(1, &e.ebo);
        e.ebo = 0;
      }
      Upload(e, out);
    }
    e.revision = d.meshRevision;
    return &e;
  }

  // The normal matrix of a placement: its inverse's transpose, upper 3x3
  // (column-major).
  static void NormalMatrix(const Matrix4x4& world, float nm[9]) {
    const Matrix4x4 inv = world.inverse();
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) nm[c * 3 + r] = inv.at(c, r);
  }

  // The batch of these draws (in their order), built again when a member, its
  // mesh or its placement changed.
  Batch& BatchFor(const std::vector<std::uint8_t>& key, const std::vector<const MeshDraw*>& members) {
    Batch& b = batches[key];
    b.lastUsed = frame;
    std::vector<std::uint8_t> signature;
    signature.reserve(members.size() * (sizeof(int) + sizeof(std::uint64_t) + sizeof(Matrix4x4)));
    for (const MeshDraw* d : members) {
      AppendBytes(signature, d->meshId);
      AppendBytes(signature, d->meshRevision);
      AppendBytes(signature, d->world);
    }
    if (b.mesh.vao && signature == b.members) return b;
    b.members = std::move(signature);
    std::vector<BatchedVertex> all;
    std::vector<std::uint32_t> corners;
    std::vector<LitVertex> own;
    std::vector<int> ownCorners;
    for (const MeshDraw* d : members) {
      MeshVertices(*d->mesh, own, ownCorners);
      const auto first = static_cast<std::uint32_t>(all.size());
      BatchedVertex x{};
      std::copy(std::begin(d->world.m), std::end(d->world.m), x.model);
      NormalMatrix(d->world, x.normalMatrix);
      for (const LitVertex& v : own) {
        x.v = v;
        all.push_back(x);
      }
      if (ownCorners.empty()) {
        for (std::uint32_t k = 0; k < own.size(); ++k) corners.push_back(first + k);
      } else {
        for (int k : ownCorners) corners.push_back(first + static_cast<std::uint32_t>(k));
      }
    }
    MeshEntry& e = b.mesh;
    if (!e.vao) {
      glGenVertexArrays(1, &e.vao);
      glGenBuffers(1, &e.vbo);
      glGenBuffers(1, &e.ebo);
      glBindVertexArray(e.vao);
      glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ebo);
      auto attribute = [](GLuint at, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, sizeof(BatchedVertex), reinterpret_cast<void*>(offset));
      };
      attribute(0, 3, offsetof(BatchedVertex, v) + offsetof(LitVertex, pos));
      attribute(1, 3, offsetof(BatchedVertex, v) + offsetof(LitVertex, normal));
      attribute(2, 2, offsetof(BatchedVertex, v) + offsetof(LitVertex, uv));
      attribute(3, 4, offsetof(BatchedVertex, v) + offsetof(LitVertex, color));
      for (GLuint c = 0; c < 4; ++c) attribute(4 + c, 4, offsetof(BatchedVertex, model) + c * 4 * sizeof(float));
      for (GLuint c = 0; c < 3; ++c) attribute(8 + c, 3, offsetof(BatchedVertex, normalMatrix) + c * 3 * sizeof(float));
    } else {
      glBindVertexArray(e.vao);
      glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(BatchedVertex)), all.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(std::uint32_t)),
                 corners.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    e.indexType = GL_UNSIGNED_INT;
    e.count = static_cast<GLsizei>(corners.size());
    return b;
  }

  // `opaque`, when given, tells whether every texel's alpha is full.
  GLuint TextureFor(const TextureRef& ref, bool* opaque = nullptr) {
    if (opaque != nullptr) *opaque = true;
    if (!ref) return white;
    TextureEntry& e = textures[ref.id];
    e.lastUsed = frame;
    const Texture2D& t = *ref.texture;
    if (e.texture && e.revision == ref.revision && e.width == t.width() && e.height == t.height()) {
      if (opaque != nullptr) *opaque = e.opaque;
      return e.texture;
    }
    if (!e.texture) glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    // Texel rows are kept from the bottom, as GL reads them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.GetPixels32().data());
    e.revision = ref.revision;
    e.width = t.width();
    e.height = t.height();
    const auto& texels = t.GetPixels32();
    e.opaque = std::all_of(texels.begin(), texels.end(), [](const Color32& c) { return c.a == 255; });
    if (opaque != nullptr) *opaque = e.opaque;
    return e.texture;
  }

  // Whether every texel the quad samples has one colour (`texel`): such a
  // quad shows its colour times that texel, and is drawn as a plain colour
  // without reading the texture (a solid backdrop, the middle of a sliced
  // panel).
  // The texels a textured quad samples, before wrapping (see TexelSpan);
  // false for coordinates too far out to follow.
  static bool SampledTexels(const Quad& q, int& x0, int& x1, int& y0, int& y1) {
    const Texture2D& t = *q.texture.texture;
    const int w = t.width(), h = t.height();
    if (w <= 0 || h <= 0 || w > 0xffff || h > 0xffff) return false;
    float u0 = q.uv[0].x, u1 = u0, v0 = q.uv[0].y, v1 = v0;
    for (const Vector2& uv : q.uv) {
      if (!(std::abs(uv.x) < 1e4f) || !(std::abs(uv.y) < 1e4f)) return false;
      u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x), v0 = std::min(v0, uv.y), v1 = std::max(v1, uv.y);
    }
    TexelSpan(u0, u1, w, q.texture.bilinear, x0, x1);
    TexelSpan(v0, v1, h, q.texture.bilinear, y0, y1);
    return true;
  }

  // Whether a quad samples only texels inside its texture: there, a
  // repeated texture reads what a clamped one does, and the clamped sampler
  // is the cheaper one on a software rasteriser.
  static bool SamplesInside(const Quad& q) {
    int x0, x1, y0, y1;
    return SampledTexels(q, x0, x1, y0, y1) && x0 >= 0 && y0 >= 0 && x1 < q.texture.texture->width() &&
           y1 < q.texture.texture->height();
  }

  bool UniformUnder(const Quad& q, Color32& texel) {
    const Texture2D& t = *q.texture.texture;
    const int w = t.width(), h = t.height();
    int x0, x1, y0, y1;
    if (!SampledTexels(q, x0, x1, y0, y1) || x1 - x0 > 4 * w || y1 - y0 > 4 * h) return false;
    // Repeated: the span wraps round (all of the side once it reaches round);
    // clamped: it stops at the edge.
    auto fold = [&](int& first, int& last, int size) {
      if (q.texture.repeat) {
        if (last - first + 1 >= size) {
          first = 0, last = size - 1;
          return;
        }
        const int shift = (first % size + size) % size - first;
        first += shift, last += shift;  // first in 0..size-1, last below 2 * size - 1
      } else {
        first = std::clamp(first, 0, size - 1), last = std::clamp(last, 0, size - 1);
      }
    };
    fold(x0, x1, w);
    fold(y0, y1, h);
    UniformRegions& cache = uniform[q.texture.id];
    cache.lastUsed = frame;
    if (cache.revision != q.texture.revision || cache.width != w || cache.height != h || cache.regions.size() > 256) {
      cache.regions.clear();
      cache.revision = q.texture.revision;
      cache.width = w, cache.height = h;
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(x0) << 48) | (static_cast<std::uint64_t>(x1) << 32) |
                              (static_cast<std::uint64_t>(y0) << 16) | static_cast<std::uint64_t>(y1);
    auto it = cache.regions.find(key);
    if (it == cache.regions.end()) {
      const std::vector<Color32>& px = t.GetPixels32();
      const std::size_t stride = static_cast<std::size_t>(w);
      const Color32 first = px[static_cast<std::size_t>(y0) * stride + static_cast<std::size_t>(x0)];
      bool same = true;
      for (int y = y0; same && y <= y1; ++y) {
        const std::size_t row = static_cast<std::size_t>(y % h) * stride;
        for (int x = x0; x <= x1; ++x) {
          if (!(px[row + static_cast<std::size_t>(x % w)] == first)) {
            same = false;
            break;
          }
        }
      }
      it = cache.regions.emplace(key, std::make_pair(same, first)).first;
    }
    texel = it->second.second;
    return it->second.first;
  }

  // How a texture is sampled is the sampler's, not the texture's: one
  // texture may be drawn filtered in one place and texel for texel in another.
  GLuint SamplerFor(const TextureRef& ref) const {
    if (!ref) return samplers[0];
    return samplers[(ref.bilinear ? 2 : 0) + (ref.repeat ? 1 : 0)];
  }

  // Drops uploads that no frame has used for a while (destroyed textures
  // and meshes leave their ids behind).
  void Evict() {
    constexpr std::uint64_t kKeep = 300;
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > kKeep) {
        glDeleteTextures(1, &it->second.texture);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = batches.begin(); it != batches.end();) {
      if (frame - it->second.lastUsed > kKeep) {
        Free(it->second.mesh);
        it = batches.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = uniform.begin(); it != uniform.end();) {
      if (frame - it->second.lastUsed > kKeep) it = uniform.erase(it);
      else ++it;
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > kKeep) {
        Free(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Every glyph of the frame in the atlas before drawing; a full atlas is
  // emptied once and filled with this frame's glyphs only.
  void PrepareGlyphs(const DrawList& list) {
    auto all = [&](auto&& f) {
      for (const CameraPass& c : list.cameras)
        for (const Quad& q : c.quads) if (q.glyph) f(q.key);
      for (const CanvasPass& c : list.canvases)
        for (const Quad& q : c.quads) if (q.glyph) f(q.key);
      for (const Quad& q : list.gui) if (q.glyph) f(q.key);
    };
    bool full = false;
    all([&](const GlyphKey& k) { full = full || !atlas.Add(k); });
    if (full) {
      atlas.Clear();
      all([&](const GlyphKey& k) { atlas.Add(k); });
    }
  }

  // Whether draws write the frame's alpha. The frame stays opaque: its alpha
  // is cleared to one, opaque draws write one (every channel written, so a
  // software rasteriser need not read the frame under them), blended draws
  // leave it.
  bool alphaWrites = true;
  void WriteAlpha(bool on) {
    if (on == alphaWrites) return;
    alphaWrites = on;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, on ? GL_TRUE : GL_FALSE);
  }

  // Whether a placement mirrors (turning the winding round).
  static bool Mirrors(const Matrix4x4& w) {
    const float det = w.at(0, 0) * (w.at(1, 1) * w.at(2, 2) - w.at(1, 2) * w.at(2, 1)) -
                      w.at(0, 1) * (w.at(1, 0) * w.at(2, 2) - w.at(1, 2) * w.at(2, 0)) +
                      w.at(0, 2) * (w.at(1, 0) * w.at(2, 1) - w.at(1, 1) * w.at(2, 0));
    return det < 0;
  }

  // A mesh this small is drawn in a batch with the others of its look.
  static constexpr int kBatchedVertices = 512;

  void DrawMeshes(const CameraPass& pass, int passIndex) {
    if (pass.meshes.empty()) return;
    const int n = static_cast<int>(std::min<std::size_t>(pass.lights.size(), 8));
    float vec[32] = {}, col[24] = {}, range[8] = {};
    for (int i = 0; i < n; ++i) {
      const LightData& l = pass.lights[static_cast<std::size_t>(i)];
      const Vector3 v = l.directional ? l.direction : l.position;
      vec[i * 4] = v.x, vec[i * 4 + 1] = v.y, vec[i * 4 + 2] = v.z, vec[i * 4 + 3] = l.directional ? 0.0f : 1.0f;
      col[i * 3] = l.color.r * l.intensity, col[i * 3 + 1] = l.color.g * l.intensity, col[i * 3 + 2] = l.color.b * l.intensity;
      range[i] = l.range;
    }
    // Small opaque untextured meshes of one colour and winding go in one
    // batch, drawn where its first member comes in the order (the depth test
    // leaves the picture as it was).
    std::vector<int> groupOf(pass.meshes.size(), -1);
    struct Group {
      std::vector<std::uint8_t> key;
      std::vector<const MeshDraw*> members;
      std::size_t first;
    };
    std::vector<Group> groups;
    {
      std::map<std::vector<std::uint8_t>, int, ByteKeyLess> found;
      for (std::size_t i = 0; i < pass.meshes.size(); ++i) {
        const MeshDraw& d = pass.meshes[i];
        if (d.transparent || d.texture || d.mesh == nullptr || d.mesh->vertexCount() > kBatchedVertices) continue;
        std::vector<std::uint8_t> key;
        AppendBytes(key, passIndex);
        AppendBytes(key, pass.fog);
        AppendBytes(key, Mirrors(d.world));
        AppendBytes(key, d.color);
        auto [it, added] = found.emplace(std::move(key), static_cast<int>(groups.size()));
        if (added) groups.push_back({it->first, {}, i});
        groups[static_cast<std::size_t>(it->second)].members.push_back(&d);
        groupOf[i] = it->second;
      }
    }
    for (std::size_t i = 0; i < pass.meshes.size(); ++i) {
      const int g = groupOf[i];
      if (g >= 0 && groups[static_cast<std::size_t>(g)].members.size() < 2) groupOf[i] = -1;
    }
    // The pass's uniforms go to a program the first time the pass uses it.
    unsigned ready = 0;
    GLuint current = 0;
    auto use = [&](int variant, bool batched) -> const LitUniforms& {
      const GLuint program = batched ? BatchedProgram(variant) : lit[variant];
      const LitUniforms& at = batched ? batchedAt[variant] : litAt[variant];
      if (program == current) return at;
      current = program;
      glUseProgram(program);
      const unsigned bit = 1u << (variant + (batched ? kLitVariants : 0));
      if (ready & bit) return at;
      ready |= bit;
      Uniform(at.view, pass.view);
      Uniform(at.proj, pass.projection);
      glUniform1i(at.texture, 0);
      glUniform3f(at.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
      glUniform1i(at.lightCount, n);
      glUniform4fv(at.lightVector, 8, vec);
      glUniform3fv(at.lightColor, 8, col);
      glUniform1fv(at.lightRange, 8, range);
      glUniform3f(at.fogColor, pass.fogColor.r, pass.fogColor.g, pass.fogColor.b);
      glUniform1f(at.fogDensity, pass.fogDensity);
      return at;
    };
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (std::size_t i = 0; i < pass.meshes.size(); ++i) {
      const MeshDraw& d = pass.meshes[i];
      const int g = groupOf[i];
      if (g >= 0 && groups[static_cast<std::size_t>(g)].first != i) continue;  // drawn with its batch
      MeshEntry* e = g >= 0 ? &BatchFor(groups[static_cast<std::size_t>(g)].key,
                                        groups[static_cast<std::size_t>(g)].members).mesh
                            : MeshFor(d);
      if (e == nullptr || e->count == 0) continue;
      const int variant = (d.texture ? 1 : 0) | (pass.fog ? 2 : 0) | (d.transparent ? 0 : 4);
      const LitUniforms& at = use(variant, g >= 0);
      if (d.transparent) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
      WriteAlpha(!d.transparent);
      glFrontFace(Mirrors(d.world) ? GL_CCW : GL_CW);
      if (g < 0) {
        Uniform(at.model, d.world);
        float nm[9];
        NormalMatrix(d.world, nm);
        glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, nm);
      }
      glUniform4f(at.st, d.tiling.x, d.tiling.y, d.offset.x, d.offset.y);
      glUniform4f(at.color, d.color.r, d.color.g, d.color.b, d.color.a);
      if (d.texture) {
        glBindTexture(GL_TEXTURE_2D, TextureFor(d.texture));
        glBindSampler(0, SamplerFor(d.texture));
      }
      glBindVertexArray(e->vao);
      if (e->ebo) glDrawElements(GL_TRIANGLES, e->count, e->indexType, nullptr);
      else glDrawArrays(GL_TRIANGLES, 0, e->count);
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    WriteAlpha(true);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
  }

  // Quads in runs that share texture and clip.
  void DrawQuads(const std::vector<Quad>& quads, const Matrix4x4& matrix, const DrawList& list, const int viewport[4]) {
    if (quads.empty()) return;
    std::vector<UnlitVertex> v;
    v.reserve(quads.size() * 6);
    // A run shares its mode, texture, sampler and clip, and whether it is
    // opaque: a quad of full alpha is drawn without blending and writes
    // every channel (its alpha is one, as the frame's), which gives the same
    // pixels without reading what lies under it.
    struct Run {
      std::size_t first, count;
      int mode;
      GLuint texture, sampler;
      int clip;
      bool opaque;
    };
    std::vector<Run> runs;
    for (const Quad& q : quads) {
      Vector2 uv[4] = {q.uv[0], q.uv[1], q.uv[2], q.uv[3]};
      Color color[4] = {q.color[0], q.color[1], q.color[2], q.color[3]};
      int mode = 0;
      GLuint tex = white, sampler = samplers[0];
      bool opaque = false;
      Color32 texel;
      if (q.texture && !q.glyph && UniformUnder(q, texel)) {
        const Color k = texel;
        for (Color& c : color) c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        opaque = texel.a == 255;
      } else if (q.glyph) {
        const GlyphAtlas::Slot* s = atlas.Find(q.key);
        if (s == nullptr || s->empty) continue;
        for (Vector2& t : uv) t = {s->u0 + (s->u1 - s->u0) * t.x, s->v0 + (s->v1 - s->v0) * t.y};
        mode = 2;
        tex = atlas.texture;
        sampler = samplers[2];
      } else if (q.texture) {
        tex = TextureFor(q.texture, &opaque);
        TextureRef sampled = q.texture;
        if (sampled.repeat && SamplesInside(q)) sampled.repeat = false;
        sampler = SamplerFor(sampled);
        mode = 1;
      } else if (q.soft) {
        mode = 3;
      } else {
        opaque = true;
      }
      opaque = opaque && std::all_of(std::begin(color), std::end(color), [](const Color& c) { return c.a >= 1.0f; });
      const bool fits = !runs.empty() && runs.back().clip == q.clip && runs.back().mode == mode &&
                        runs.back().opaque == opaque &&
                        (mode == 0 || mode == 3 || (runs.back().texture == tex && runs.back().sampler == sampler));
      if (!fits) runs.push_back({v.size(), 0, mode, tex, sampler, q.clip, opaque});
      static const int order[6] = {0, 1, 2, 0, 2, 3};
      for (int i : order) {
        UnlitVertex x{};
        x.pos[0] = q.p[i].x, x.pos[1] = q.p[i].y, x.pos[2] = q.p[i].z;
        x.uv[0] = uv[i].x, x.uv[1] = uv[i].y;
        x.color[0] = color[i].r, x.color[1] = color[i].g, x.color[2] = color[i].b, x.color[3] = color[i].a;
        v.push_back(x);
      }
      runs.back().count += 6;
    }
    if (v.empty()) return;
    for (int mode = 0; mode < kUnlitModes; ++mode) {
      glUseProgram(unlit[mode]);
      Uniform(unlitAt[mode].matrix, matrix);
      glUniform1i(unlitAt[mode].texture, 0);
    }
    int program = kUnlitModes - 1;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UnlitVertex)), v.data(), GL_STREAM_DRAW);
    bool blending = true;
    glEnable(GL_BLEND);
    WriteAlpha(false);
    for (const Run& r : runs) {
      if (r.opaque == blending) {
        blending = !r.opaque;
        if (blending) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        WriteAlpha(r.opaque);
      }
      if (r.clip >= 0 && static_cast<std::size_t>(r.clip) < list.clips.size()) {
        const Rect& c = list.clips[static_cast<std::size_t>(r.clip)];
        const int x0 = static_cast<int>(std::floor(c.xMin())), y0 = static_cast<int>(std::floor(c.yMin()));
        const int x1 = static_cast<int>(std::ceil(c.xMax())), y1 = static_cast<int>(std::ceil(c.yMax()));
        Scissor(x0, y0, x1 - x0, y1 - y0);
      } else {
        Scissor(viewport[0], viewport[1], viewport[2], viewport[3]);
      }
      glBindTexture(GL_TEXTURE_2D, r.texture);
      glBindSampler(0, r.sampler);
      if (r.mode != program) glUseProgram(unlit[program = r.mode]);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
    }
    glBindVertexArray(0);
    WriteAlpha(true);
  }

  // Whether the interface's first quad is an opaque, unclipped rectangle
  // over every pixel of the frame, drawn without blending: nothing drawn
  // before it shows.
  bool BackdropCoversFrame(const DrawList& list) {
    if (list.canvases.empty() || list.canvases.front().quads.empty()) return false;
    const CanvasPass& pass = list.canvases.front();
    const Quad& q = pass.quads.front();
    if (q.glyph || q.soft || q.clip >= 0) return false;
    if (pass.viewport[0] != 0 || pass.viewport[1] != 0 || pass.viewport[2] != list.width ||
        pass.viewport[3] != list.height)
      return false;
    if (!std::all_of(std::begin(q.color), std::end(q.color), [](const Color& c) { return c.a >= 1.0f; })) return false;
    if (q.texture) {
      Color32 texel;
      bool opaque = false;
      if (UniformUnder(q, texel)) opaque = texel.a == 255;
      else TextureFor(q.texture, &opaque);
      if (!opaque) return false;
    }
    // The corners in the frame's normalised coordinates: an upright
    // rectangle reaching past every pixel's centre.
    const Matrix4x4 m = pass.projection * pass.view;
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
      const Vector3& p = q.p[i];
      const float cx = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
      const float cy = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
      const float cw = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
      if (!(cw > 0.0f)) return false;
      x[i] = cx / cw, y[i] = cy / cw;
    }
    // A quarter of a pixel (normalised coordinates span two per side).
    const float ex = 0.5f / static_cast<float>(list.width), ey = 0.5f / static_cast<float>(list.height);
    const bool upright = std::abs(x[0] - x[1]) < ex * 0.5f && std::abs(x[2] - x[3]) < ex * 0.5f &&
                         std::abs(y[0] - y[3]) < ey * 0.5f && std::abs(y[1] - y[2]) < ey * 0.5f;
    const float x0 = std::max(x[0], x[1]), x1 = std::min(x[2], x[3]);
    const float y0 = std::max(y[0], y[3]), y1 = std::min(y[1], y[2]);
    return upright && std::min(x0, x1) <= -1.0f + ex * 0.5f && std::max(x0, x1) >= 1.0f - ex * 0.5f &&
           std::min(y0, y1) <= -1.0f + ey * 0.5f && std::max(y0, y1) >= 1.0f - ey * 0.5f;
  }

  // The cleared frame with one camera's meshes drawn, colour and depth, kept
  // from an earlier frame: while the camera, its lights and every mesh draw
  // stay the same (a board waiting for a tap), a frame copies it instead of
  // drawing the meshes again. It is drawn once the same meshes came two
  // frames running, so that a scene in motion pays nothing for it.
  struct KeptLayer {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> held;  // what the layer shows
    std::vector<std::uint8_t> last;  // what the last frame's camera drew
    bool valid = false;
  } kept;
  std::vector<std::uint8_t> signature;

  // What decides the pixels of a camera's clear and meshes.
  static void SignatureOf(const DrawList& list, const CameraPass& pass, std::vector<std::uint8_t>& out) {
    out.clear();
    AppendBytes(out, list.width);
    AppendBytes(out, list.height);
    AppendBytes(out, pass.viewport);
    AppendBytes(out, pass.background);
    AppendBytes(out, pass.view);
    AppendBytes(out, pass.projection);
    AppendBytes(out, pass.ambient);
    AppendBytes(out, pass.fog);
    AppendBytes(out, pass.fogColor);
    AppendBytes(out, pass.fogDensity);
    for (const LightData& l : pass.lights) {
      AppendBytes(out, l.directional);
      AppendBytes(out, l.direction);
      AppendBytes(out, l.position);
      AppendBytes(out, l.color);
      AppendBytes(out, l.intensity);
      AppendBytes(out, l.range);
    }
    AppendBytes(out, pass.lights.size());
    for (const MeshDraw& d : pass.meshes) {
      AppendBytes(out, d.mesh != nullptr);
      AppendBytes(out, d.meshId);
      AppendBytes(out, d.meshRevision);
      AppendBytes(out, d.world);
      AppendBytes(out, d.color);
      AppendTextureKey(out, d.texture);
      AppendBytes(out, d.tiling);
      AppendBytes(out, d.offset);
      AppendBytes(out, d.transparent);
    }
  }

  // Whether this frame's camera layer is copied from the kept one (worked
  // out once a frame, before the frame is cleared).
  std::uint64_t layerCheckedFor = 0;
  bool layerHit = false;
  bool LayerKeptFor(const DrawList& list) {
    if (layerCheckedFor == frame) return layerHit;
    layerCheckedFor = frame;
    layerHit = false;
    SignatureOf(list, list.cameras.front(), signature);
    layerHit = kept.valid && kept.width == list.width && kept.height == list.height && signature == kept.held;
    return layerHit;
  }

  // Makes the kept layer's frame buffer at the frame's size, its depth as
  // the frame's; false when the frame's depth is not one it can copy.
  bool EnsureKeptTarget(int w, int h, unsigned framebuffer) {
    if (kept.framebuffer != 0 && kept.width == w && kept.height == h) return true;
    GLint depthBits = 0, stencilBits = 0, colorType = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &colorType);
    if (depthBits != 24 || stencilBits != 8 || colorType != GL_TEXTURE) return false;
    GLint colorTexture = 0, internal = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &colorTexture);
    FreeKept();
    // The colour in the frame's own texel format, so that the copy is a
    // plain one.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(colorTexture));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    glGenTextures(1, &kept.color);
    glBindTexture(GL_TEXTURE_2D, kept.color);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &kept.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, kept.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &kept.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, kept.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (!complete) {
      FreeKept();
      return false;
    }
    kept.width = w, kept.height = h;
    return true;
  }

  void FreeKept() {
    if (kept.framebuffer) glDeleteFramebuffers(1, &kept.framebuffer);
    if (kept.color) glDeleteTextures(1, &kept.color);
    if (kept.depth) glDeleteRenderbuffers(1, &kept.depth);
    kept.framebuffer = kept.color = kept.depth = 0;
    kept.width = kept.height = 0;
    kept.valid = false;
  }

  // The camera's clear and meshes in `framebuffer`, from the kept layer
  // (drawn there first when the same meshes came in the last frame too);
  // false when they are to be drawn as usual.
  bool DrawKeptLayer(const DrawList& list, const CameraPass& pass, unsigned framebuffer) {
    const bool hit = LayerKeptFor(list);
    if (!hit) {
      const bool standing = signature == kept.last;
      kept.last = signature;
      if (!standing || !EnsureKeptTarget(list.width, list.height, framebuffer)) return false;
      glBindFramebuffer(GL_FRAMEBUFFER, kept.framebuffer);
      glDisable(GL_SCISSOR_TEST);
      glViewport(0, 0, list.width, list.height);
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, list.width, list.height);
      DrawMeshes(pass, 0);
      kept.held = signature;
      kept.valid = true;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const int x0 = limit[0], y0 = limit[1], x1 = limit[0] + limit[2], y1 = limit[1] + limit[3];
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
  }

  // A frame buffer that keeps its pixels between frames (one drawn off
  // screen) holds the last frame drawn into it. The next frame is drawn only
  // where it may differ: not at all when every draw is the same (a still
  // menu, a capture taken twice), and inside the box around the quads that
  // changed when only quads did (a button's tint, a label's words over a
  // board that stays): every draw is made again, scissored to that box, and
  // the pixels outside it stay as they were, which they would be anyway.
  struct Section {
    std::vector<Quad> quads;
    Matrix4x4 matrix;
    int viewport[4] = {0, 0, 0, 0};
  };
  struct Held {
    unsigned framebuffer = 0;  // 0: no frame held
    int width = 0, height = 0;
    Color background;
    std::vector<std::uint8_t> cameras;  // what decides each camera's clears and meshes
    std::vector<Section> sections;      // the cameras' world quads, then the canvases', then the GUI's
    std::vector<Rect> clips;
  } held, next;
  // Where this frame draws (x, y from the bottom, width, height): the whole
  // frame, or the box of a frame drawn again only in part.
  int limit[4] = {0, 0, 0, 0};

  void Scissor(int x, int y, int w, int h) {
    const int x0 = std::max(x, limit[0]), y0 = std::max(y, limit[1]);
    const int x1 = std::min(x + std::max(0, w), limit[0] + limit[2]);
    const int y1 = std::min(y + std::max(0, h), limit[1] + limit[3]);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  }

  static Matrix4x4 PixelMatrix(const DrawList& list) {
    Matrix4x4 pixels;
    pixels.at(0, 0) = 2.0f / static_cast<float>(list.width);
    pixels.at(1, 1) = 2.0f / static_cast<float>(list.height);
    pixels.at(2, 2) = 0.0f;
    pixels.at(0, 3) = -1.0f;
    pixels.at(1, 3) = -1.0f;
    return pixels;
  }

  static void Hold(const DrawList& list, unsigned framebuffer, Held& out) {
    out.framebuffer = framebuffer;
    out.width = list.width, out.height = list.height;
    out.background = list.background;
    out.cameras.clear();
    std::vector<std::uint8_t> pass;
    for (const CameraPass& c : list.cameras) {
      SignatureOf(list, c, pass);
      out.cameras.insert(out.cameras.end(), pass.begin(), pass.end());
      AppendBytes(out.cameras, c.clearColor);
      AppendBytes(out.cameras, c.clearDepth);
    }
    const std::size_t count = list.cameras.size() + list.canvases.size() + 1;
    out.sections.resize(count);
    auto section = [&](std::size_t i, const std::vector<Quad>& quads, const Matrix4x4& m, const int* vp) {
      Section& s = out.sections[i];
      s.quads.assign(quads.begin(), quads.end());
      s.matrix = m;
      std::copy(vp, vp + 4, s.viewport);
    };
    std::size_t i = 0;
    for (const CameraPass& c : list.cameras) section(i++, c.quads, c.projection * c.view, c.viewport);
    for (const CanvasPass& c : list.canvases) section(i++, c.quads, c.projection * c.view, c.viewport);
    const int full[4] = {0, 0, list.width, list.height};
    section(i, list.gui, PixelMatrix(list), full);
    out.clips.assign(list.clips.begin(), list.clips.end());
  }

  static const Rect* ClipOf(const Quad& q, const std::vector<Rect>& clips) {
    return q.clip >= 0 && static_cast<std::size_t>(q.clip) < clips.size() ? &clips[static_cast<std::size_t>(q.clip)]
                                                                          : nullptr;
  }

  template <class T>
  static bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }

  static bool SameQuad(const Quad& a, const std::vector<Rect>& aClips, const Quad& b, const std::vector<Rect>& bClips) {
    const TextureRef &s = a.texture, &t = b.texture;
    if (!SameBytes(a.p, b.p) || !SameBytes(a.uv, b.uv) || !SameBytes(a.color, b.color) || (s.texture != nullptr) != (t.texture != nullptr) ||
        s.id != t.id || s.revision != t.revision || s.bilinear != t.bilinear || s.repeat != t.repeat ||
        a.glyph != b.glyph || a.soft != b.soft || a.key.bold != b.key.bold || a.key.pixelSize != b.key.pixelSize ||
        a.key.code != b.key.code)
      return false;
    const Rect *c = ClipOf(a, aClips), *d = ClipOf(b, bClips);
    return (c == nullptr) == (d == nullptr) && (c == nullptr || SameBytes(*c, *d));
  }

  // Widens `box` (x0, y0, x1, y1, ends past) by the pixels a quad may touch;
  // false when that is not known (a corner behind the eye).
  static bool AddQuad(const Quad& q, const Section& s, const std::vector<Rect>& clips, int box[4]) {
    float lo[2] = {0, 0}, hi[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
      const Vector3& p = q.p[i];
      const Matrix4x4& m = s.matrix;
      const float cx = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
      const float cy = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
      const float cw = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
      if (!(cw > 1e-6f)) return false;
      const float at[2] = {static_cast<float>(s.viewport[0]) + (cx / cw + 1.0f) * 0.5f * static_cast<float>(s.viewport[2]),
                           static_cast<float>(s.viewport[1]) + (cy / cw + 1.0f) * 0.5f * static_cast<float>(s.viewport[3])};
      for (int k = 0; k < 2; ++k) {
        if (!(std::abs(at[k]) < 1e6f)) return false;
        lo[k] = i == 0 ? at[k] : std::min(lo[k], at[k]);
        hi[k] = i == 0 ? at[k] : std::max(hi[k], at[k]);
      }
    }
    // A pixel of margin round the corners for the rasteriser's rounding.
    int x0 = static_cast<int>(std::floor(lo[0])) - 1, y0 = static_cast<int>(std::floor(lo[1])) - 1;
    int x1 = static_cast<int>(std::ceil(hi[0])) + 1, y1 = static_cast<int>(std::ceil(hi[1])) + 1;
    x0 = std::max(x0, s.viewport[0]), y0 = std::max(y0, s.viewport[1]);
    x1 = std::min(x1, s.viewport[0] + s.viewport[2]), y1 = std::min(y1, s.viewport[1] + s.viewport[3]);
    if (const Rect* c = ClipOf(q, clips)) {
      // Scissored to its clip (see DrawQuads).
      if (!(std::abs(c->xMin()) < 1e6f && std::abs(c->yMin()) < 1e6f && std::abs(c->xMax()) < 1e6f &&
            std::abs(c->yMax()) < 1e6f))
        return false;
      x0 = std::max(x0, static_cast<int>(std::floor(c->xMin()))), y0 = std::max(y0, static_cast<int>(std::floor(c->yMin())));
      x1 = std::min(x1, static_cast<int>(std::ceil(c->xMax()))), y1 = std::min(y1, static_cast<int>(std::ceil(c->yMax())));
    }
    if (x0 >= x1 || y0 >= y1) return true;
    box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1), box[3] = std::max(box[3], y1);
    return true;
  }

  // Whether `next` differs from the frame held only in quads; `box` (x0,
  // y0, x1, y1) then holds every pixel they may change, empty when none.
  bool OnlyQuadsChanged(int box[4]) const {
    box[0] = box[1] = std::numeric_limits<int>::max();
    box[2] = box[3] = std::numeric_limits<int>::min();
    if (held.framebuffer == 0 || held.framebuffer != next.framebuffer || held.width != next.width ||
        held.height != next.height || !SameBytes(held.background, next.background) || held.cameras != next.cameras ||
        held.sections.size() != next.sections.size())
      return false;
    for (std::size_t k = 0; k < next.sections.size(); ++k) {
      const Section &a = held.sections[k], &b = next.sections[k];
      if (!SameBytes(a.matrix, b.matrix) || !SameBytes(a.viewport, b.viewport)) return false;
      // The same quads at the start and at the end; what lies between
      // changed (in the old frame and in the new).
      const std::size_t na = a.quads.size(), nb = b.quads.size();
      std::size_t first = 0, last = 0;
      while (first < na && first < nb && SameQuad(a.quads[first], held.clips, b.quads[first], next.clips)) ++first;
      while (last < na - first && last < nb - first &&
             SameQuad(a.quads[na - 1 - last], held.clips, b.quads[nb - 1 - last], next.clips))
        ++last;
      for (std::size_t i = first; i < na - last; ++i)
        if (!AddQuad(a.quads[i], a, held.clips, box)) return false;
      for (std::size_t i = first; i < nb - last; ++i)
        if (!AddQuad(b.quads[i], b, next.clips, box)) return false;
    }
    return true;
  }

  bool Draw(const DrawList& list, unsigned framebuffer, unsigned flat) {
    limit[0] = limit[1] = 0, limit[2] = list.width, limit[3] = list.height;
    bool partial = false;
    if (flat != 0) {
      Hold(list, framebuffer, next);
      int box[4];
      const bool onlyQuads = OnlyQuadsChanged(box);
      std::swap(held, next);
      if (onlyQuads && box[0] >= box[2]) return false;
      if (onlyQuads) {
        box[0] = std::max(box[0], 0), box[1] = std::max(box[1], 0);
        box[2] = std::min(box[2], list.width), box[3] = std::min(box[3], list.height);
        if (box[0] >= box[2] || box[1] >= box[3]) return false;
        partial = box[0] > 0 || box[1] > 0 || box[2] < list.width || box[3] < list.height;
        if (partial) limit[0] = box[0], limit[1] = box[1], limit[2] = box[2] - box[0], limit[3] = box[3] - box[1];
      }
    } else {
      held.framebuffer = 0;
    }
    ++frame;
    PrepareGlyphs(list);
    // A frame drawn again in part is scissored to its box from the clear on.
    if (partial) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(limit[0], limit[1], limit[2], limit[3]);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glViewport(0, 0, list.width, list.height);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    alphaWrites = true;
    // The whole frame starts in the background colour, unless the first
    // camera clears all of it anyway. Depth matters only where a camera
    // draws something; the colour not at all when no camera draws and the
    // interface opens with an opaque backdrop over the whole frame (a menu).
    const CameraPass* first = list.cameras.empty() ? nullptr : &list.cameras.front();
    const bool covered = first != nullptr && first->clearColor && first->clearDepth && first->viewport[0] == 0 &&
                         first->viewport[1] == 0 && first->viewport[2] == list.width && first->viewport[3] == list.height;
    const bool depthUsed = std::any_of(list.cameras.begin(), list.cameras.end(),
                                       [](const CameraPass& c) { return !c.meshes.empty() || !c.quads.empty(); });
    // Without a camera that draws, the whole frame goes to the frame buffer
    // without depth; with one, only what follows the cameras does.
    glBindFramebuffer(GL_FRAMEBUFFER, flat != 0 && !depthUsed ? flat : framebuffer);
    const bool colourHidden = !depthUsed && BackdropCoversFrame(list);
    const Color bg = covered ? first->background : list.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    const GLbitfield frameClear = (colourHidden ? 0 : GL_COLOR_BUFFER_BIT) | (depthUsed ? GL_DEPTH_BUFFER_BIT : 0);
    // One camera over the whole frame: its cleared and drawn meshes come
    // from the kept layer when they are what it holds.
    const bool mayKeep = flat != 0 && covered && list.cameras.size() == 1 && !first->meshes.empty();
    if (!mayKeep) kept.last.clear();
    if (frameClear && !(mayKeep && LayerKeptFor(list))) glClear(frameClear);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const bool keptLayer = mayKeep && DrawKeptLayer(list, *first, framebuffer);
    glEnable(GL_SCISSOR_TEST);
    for (const CameraPass& pass : list.cameras) {
      const int* vp = pass.viewport;
      glViewport(vp[0], vp[1], vp[2], vp[3]);
      Scissor(vp[0], vp[1], vp[2], vp[3]);
      if (keptLayer) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        DrawQuads(pass.quads, pass.projection * pass.view, list, vp);
        glDepthMask(GL_TRUE);
        continue;
      }
      GLbitfield clear = 0;
      if (&pass == first && covered) {
        // Cleared with the frame.
      } else if (pass.clearColor && !colourHidden) {
        glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
      }
      if (pass.clearDepth && depthUsed && !(&pass == first && covered)) clear |= GL_DEPTH_BUFFER_BIT;
      if (clear) glClear(clear);
      DrawMeshes(pass, static_cast<int>(&pass - list.cameras.data()));
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      DrawQuads(pass.quads, pass.projection * pass.view, list, vp);
      glDepthMask(GL_TRUE);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (flat != 0 && depthUsed && (!list.canvases.empty() || !list.gui.empty())) glBindFramebuffer(GL_FRAMEBUFFER, flat);
    for (const CanvasPass& pass : list.canvases) {
      const int* vp = pass.viewport;
      glViewport(vp[0], vp[1], vp[2], vp[3]);
      DrawQuads(pass.quads, pass.projection * pass.view, list, vp);
    }
    const int full[4] = {0, 0, list.width, list.height};
    glViewport(0, 0, list.width, list.height);
    DrawQuads(list.gui, PixelMatrix(list), list, full);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindSampler(0, 0);
    glUseProgram(0);
    if (frame % 60 == 0) Evict();
    return true;
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;
bool Renderer::Draw(const DrawList& list, unsigned framebuffer, unsigned flat) {
  return impl_->Draw(list, framebuffer, flat);
}
void Renderer::DrawnBox(int box[4]) const { std::copy(impl_->limit, impl_->limit + 4, box); }
int Renderer::cachedTextures() const { return static_cast<int>(impl_->textures.size()); }
int Renderer::cachedMeshes() const { return static_cast<int>(impl_->meshes.size()); }

void DrawCurrentFrame(Renderer& renderer, int width, int height, unsigned framebuffer) {
  renderer.Draw(CollectDrawList(width, height), framebuffer);
}

bool FrameTarget::Ensure(int w, int h) {
  if (framebuffer_ != 0 && w == width_ && h == height_) return false;
  Free();
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &flat_);
  glBindFramebuffer(GL_FRAMEBUFFER, flat_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  width_ = w;
  height_ = h;
  return true;
}

void FrameTarget::Free() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (flat_) glDeleteFramebuffers(1, &flat_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = flat_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool DrawCurrentFrameInto(Renderer& renderer, FrameTarget& target, int width, int height, bool kept, int box[4]) {
  // A target made anew holds nothing the renderer drew before.
  if (target.Ensure(width, height)) kept = false;
  const bool drawn = renderer.Draw(CollectDrawList(width, height), target.framebuffer(), target.flat());
  box[0] = box[1] = 0, box[2] = width, box[3] = height;
  if (kept && !drawn) return false;
  if (kept) renderer.DrawnBox(box);
  return true;
}

bool PresentCurrentFrame(Renderer& renderer, FrameTarget& target, int width, int height, bool kept) {
  int box[4];
  if (!DrawCurrentFrameInto(renderer, target, width, height, kept, box)) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.flat());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const int x1 = box[0] + box[2], y1 = box[1] + box[3];
  glBlitFramebuffer(box[0], box[1], x1, y1, box[0], box[1], x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void ReadFrame(const FrameTarget& target, const int box[4], unsigned char* rows) {
  // GL's rows run from the bottom: read into the rows, then turned round.
  const std::size_t stride = static_cast<std::size_t>(box[2]) * 4;
  glBindFramebuffer(GL_FRAMEBUFFER, target.flat());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(box[0], box[1], box[2], box[3], GL_BGRA, GL_UNSIGNED_BYTE, rows);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<unsigned char> row(stride);
  for (int top = 0, bottom = box[3] - 1; top < bottom; ++top, --bottom) {
    unsigned char* a = rows + static_cast<std::size_t>(top) * stride;
    unsigned char* b = rows + static_cast<std::size_t>(bottom) * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

bool DrawsInSoftware() {
  const GLubyte* name = glGetString(GL_RENDERER);
  if (name == nullptr) return false;
  const std::string renderer(reinterpret_cast<const char*>(name));
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

}  // namespace platform::render::gl
