/*
 * Turns the live scene into a flat list of draws for one frame: a pass per camera, a pass per root
 * canvas, then the immediate-mode interface. CollectDrawList drives it: the layout runs first,
 * CurrentParts supplies the components by kind from a cache keyed on the world's revision, and the
 * collectors append to the DrawList. World geometry stays in world space with matrices beside it,
 * while clip rectangles are in frame pixels and are named by their index in the list.
 * CanvasCollector walks a canvas's objects in paint order and remembers the pictures it drew, so
 * that a label can be set off from what lies under it. The ShownText functions at the end reuse
 * the same text planning and layout to measure a label in screen pixels without drawing.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/world.h"
#include "platform/core/events.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/render.h"
#include "platform/render/text_layout.h"
#include "platform/ui/imgui.h"
#include "platform/ui/ui.h"

namespace platform::render {

namespace {

// ---- matrices ----------------------------------------------------------------

Matrix4x4 ViewMatrix(const Camera& camera) {
  // The camera looks down its +z; the eye space of the renderer looks down -z.
  auto t = camera.transform();
  // The product applies right to left: the world is first moved so that the camera sits at the
  // origin, then turned by the inverse rotation. The camera's own scale plays no part.
  const Matrix4x4 toCamera = Matrix4x4::Rotate(Quaternion::Inverse(t->rotation())) * Matrix4x4::Translate(-t->position());
  Matrix4x4 flip;
  // A point 5 units ahead has z = 5 in camera space and z = -5 after this, which is what both
  // projections below expect.
  flip.at(2, 2) = -1.0f;
  return flip * toCamera;
}

Matrix4x4 ProjectionMatrix(const Camera& camera) {
  // The near plane is kept above zero and the far plane at least 0.1% beyond it, so the divisions
  // by f - n and n - f cannot hit zero. A near plane of 0 becomes 0.0001.
  const float n = std::max(1e-4f, camera.nearClipPlane());
  const float f = std::max(n * 1.001f, camera.farClipPlane());
  const float a = camera.aspect() > 0 ? camera.aspect() : 1.0f;
  Matrix4x4 p = Matrix4x4::zero();
  if (camera.orthographic()) {
    // The size is half the visible height. With size 5 and aspect 2, y = 5 and x = 10 land on the
    // clip edge at 1; eye depths -n and -f land on -1 and 1.
    const float s = camera.orthographicSize() != 0 ? camera.orthographicSize() : 1.0f;
    p.at(0, 0) = 1.0f / (s * a);
    p.at(1, 1) = 1.0f / s;
    p.at(2, 2) = -2.0f / (f - n);
    p.at(2, 3) = -(f + n) / (f - n);
    p.at(3, 3) = 1.0f;
  } else {
    // The cotangent of half the vertical field of view: 90 degrees gives 1. The clamp keeps the
    // angle away from 0, where the tangent is zero, and from 180, where it has no finite value.
    const float t = 1.0f / std::tan(std::clamp(camera.fieldOfView(), 0.01f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    p.at(0, 0) = t / a;
    p.at(1, 1) = t;
    p.at(2, 2) = (f + n) / (n - f);
    p.at(2, 3) = 2.0f * f * n / (n - f);
    // Puts the distance ahead of the eye into w, so the perspective divide shrinks what is farther
    // away.
    p.at(3, 2) = -1.0f;
  }
  return p;
}

// Frame pixels [0, w] x [0, h] to clip space, every depth at 0.
Matrix4x4 PixelProjection(int w, int h) {
  // Relies on a new matrix being the identity. For w = 800 the x scale is 1/400, so pixel 0 goes
  // to -1 and pixel 800 to 1; a zero size counts as 1 to keep the division finite.
  Matrix4x4 p;
  p.at(0, 0) = 2.0f / static_cast<float>(std::max(1, w));
  p.at(1, 1) = 2.0f / static_cast<float>(std::max(1, h));
  p.at(2, 2) = 0.0f;
  p.at(0, 3) = -1.0f;
  p.at(1, 3) = -1.0f;
  return p;
}

// Rounds the edges and takes the size as their difference, so cameras that share an edge meet
// without a gap or overlap. In a 101 pixel wide frame, halves split at 0.5 both round that edge to
// 51 and get widths 51 and 50. The size can come out as zero, which CollectCameras skips.
void Viewport(const Camera& camera, int w, int h, int out[4]) {
  const Rect r = camera.rect();
  const float x0 = std::clamp(r.xMin(), 0.0f, 1.0f), x1 = std::clamp(r.xMax(), 0.0f, 1.0f);
  const float y0 = std::clamp(r.yMin(), 0.0f, 1.0f), y1 = std::clamp(r.yMax(), 0.0f, 1.0f);
  out[0] = static_cast<int>(std::lround(x0 * static_cast<float>(w)));
  out[1] = static_cast<int>(std::lround(y0 * static_cast<float>(h)));
  out[2] = static_cast<int>(std::lround(x1 * static_cast<float>(w))) - out[0];
  out[3] = static_cast<int>(std::lround(y1 * static_cast<float>(h))) - out[1];
}

// Masking with 31 keeps the shift within the bits of an int whatever the layer holds.
bool InMask(int mask, const GameObject* go) { return (mask & (1 << (go->layer() & 31))) != 0; }

// Gives an empty reference for null, for a texture that is no Texture2D, for a zero size and for a
// pixel array that does not match the size. Callers then draw plain colour, and Remember may index
// the pixels without checking their count again.
TextureRef RefOf(const Texture* texture) {
  TextureRef r;
  auto* t2 = dynamic_cast<const Texture2D*>(texture);
  if (t2 == nullptr || t2->width() <= 0 || t2->height() <= 0) return r;
  if (t2->GetPixels32().size() != static_cast<std::size_t>(t2->width()) * t2->height()) return r;
  r.texture = t2;
  r.id = t2->GetInstanceID();
  r.revision = t2->revision();
  r.bilinear = t2->filterMode() != FilterMode::Point;
  r.repeat = t2->wrapMode() == TextureWrapMode::Repeat;
  return r;
}

// The corner order is a contract: bottom-left, top-left, top-right, bottom-right. CollectLines
// recolours corners 2 and 3 as the far end, and the depth sort in CollectCameras takes corners 0
// and 2 as a diagonal.
Quad MakeQuad(const Vector3& bl, const Vector3& tl, const Vector3& tr, const Vector3& br, const Color& c) {
  Quad q;
  q.p[0] = bl, q.p[1] = tl, q.p[2] = tr, q.p[3] = br;
  q.uv[0] = {0, 0}, q.uv[1] = {0, 1}, q.uv[2] = {1, 1}, q.uv[3] = {1, 0};
  for (Color& k : q.color) k = c;
  return q;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Weighted brightness; the weights sum to 1, so black gives 0 and white gives 1. DrawLabel
// compares label and backdrop on this scale.
float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// ---- what the frame shows, found in one walk over the scene -------------------

// The components a frame draws, in the order a search of the scene by type
// gives them (creation order): one walk finds them all, where a search per
// kind would walk every object once for each.
struct SceneParts {
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<Renderer*> meshRenderers;
  std::vector<SpriteRenderer*> sprites;
  std::vector<LineRenderer*> lines;
  std::vector<ParticleSystem*> particles;
  std::vector<TextMesh*> texts;
  std::vector<Canvas*> canvases;
};

// Separate bits, since one dynamic type may answer to more than one kind.
enum PartKind : unsigned {
  kCameraPart = 1, kLightPart = 2, kMeshPart = 4, kSpritePart = 8, kLinePart = 16, kParticlePart = 32,
  kTextMeshPart = 64, kCanvasPart = 128,
};

// The kinds an object is, answered by casts once per dynamic type.
unsigned KindsOf(const Object& o) {
  // One cache per thread, so no lock is needed. The key is the address of the type's type_info,
  // which lives as long as the program; two addresses for one type would merely cost a second
  // round of casts.
  thread_local std::unordered_map<const std::type_info*, unsigned> known;
  const std::type_info& type = typeid(o);
  if (auto it = known.find(&type); it != known.end()) return it->second;
  const Object* p = &o;
  unsigned kinds = 0;
  if (dynamic_cast<const Camera*>(p)) kinds |= kCameraPart;
  if (dynamic_cast<const Light*>(p)) kinds |= kLightPart;
  // Both mesh renderer classes share a bit because CollectMeshes treats them alike, through
  // Renderer.
  if (dynamic_cast<const MeshRenderer*>(p) || dynamic_cast<const SkinnedMeshRenderer*>(p)) kinds |= kMeshPart;
  if (dynamic_cast<const SpriteRenderer*>(p)) kinds |= kSpritePart;
  if (dynamic_cast<const LineRenderer*>(p)) kinds |= kLinePart;
  if (dynamic_cast<const ParticleSystem*>(p)) kinds |= kParticlePart;
  if (dynamic_cast<const TextMesh*>(p)) kinds |= kTextMeshPart;
  if (dynamic_cast<const Canvas*>(p)) kinds |= kCanvasPart;
  known.emplace(&type, kinds);
  return kinds;
}

SceneParts GatherParts();

// The parts of the last walk, kept while the scene's revision stays: the
// revision grows with every object made or destroyed, component added or
// removed and change of what is active, so a frame of a scene that holds
// still walks no object.
struct KeptParts {
  std::uint64_t revision = 0;  // the world's revision starts at one
  SceneParts parts;
};

// The result refers to state kept with the current device and holds raw pointers. Use it within
// the frame's collection and fetch it again after the scene changes; a later call may replace its
// contents.
const SceneParts& CurrentParts() {
  KeptParts& kept = Device::Current().State<KeptParts>();
  // Read before the walk, so a change made during the walk would leave the stored number behind
  // and cause another walk next time.
  const std::uint64_t revision = detail::World::Get().revision;
  if (kept.revision != revision) {
    kept.parts = GatherParts();
    kept.revision = revision;
  }
  return kept.parts;
}

SceneParts GatherParts() {
  SceneParts s;
  detail::ForEachLiveObject(false, [&s](Object* o) {
    const unsigned kinds = KindsOf(*o);
    if (kinds == 0) return true;
    // The bits are tested one by one rather than as alternatives, so an object of several kinds
    // enters several lists.
    if (kinds & kCameraPart) s.cameras.push_back(dynamic_cast<Camera*>(o));
    if (kinds & kLightPart) s.lights.push_back(dynamic_cast<Light*>(o));
    if (kinds & kMeshPart) s.meshRenderers.push_back(dynamic_cast<Renderer*>(o));
    if (kinds & kSpritePart) s.sprites.push_back(dynamic_cast<SpriteRenderer*>(o));
    if (kinds & kLinePart) s.lines.push_back(dynamic_cast<LineRenderer*>(o));
    if (kinds & kParticlePart) s.particles.push_back(dynamic_cast<ParticleSystem*>(o));
    if (kinds & kTextMeshPart) s.texts.push_back(dynamic_cast<TextMesh*>(o));
    if (kinds & kCanvasPart) s.canvases.push_back(dynamic_cast<Canvas*>(o));
    return true;
  });
  return s;
}

// ---- the cameras' view of the scene ------------------------------------------

std::vector<LightData> CollectLights(const SceneParts& parts, const Camera& camera) {
  std::vector<LightData> lights;
  for (const Light* l : parts.lights) {
    // Switched-off and dark lights are passed over before the count below, so they do not use up
    // one of the eight places.
    if (!l->isActiveAndEnabled() || l->intensity() <= 0.0f) continue;
    LightData d;
    auto t = l->transform();
    d.directional = l->type() == LightType::Directional;
    d.direction = t->forward().normalized();
    d.position = t->position();
    d.color = l->color();
    d.intensity = l->intensity();
    d.range = std::max(1e-3f, l->range());
    lights.push_back(d);
    // The first eight usable lights in creation order win; nearness to the camera is not weighed.
    if (lights.size() == 8) break;  // the lit program's limit
  }
  if (lights.empty()) {
    // A scene without lights is lit from just above and beside the eye, so
    // that what faces the camera shows its own colour and the rest is shaded.
    auto t = camera.transform();
    // Direction and intensity are set here; the other fields keep LightData's defaults.
    LightData d;
    d.direction = (t->forward() - t->up() * 0.35f + t->right() * 0.25f).normalized();
    d.intensity = 1.0f;
    lights.push_back(d);
  }
  return lights;
}

// Fills the pass with opaque meshes first, nearest to farthest, then the transparent ones,
// farthest to nearest. Transparent surfaces blend with what is already in the frame, so they must
// follow what lies behind them.
void CollectMeshes(const SceneParts& parts, CameraPass& pass, const Camera& camera) {
  auto ct = camera.transform();
  const Vector3 eye = ct->position(), forward = ct->forward();
  std::vector<MeshDraw> opaque, transparent;
  for (Renderer* renderer : parts.meshRenderers) {
    GameObject* go = renderer->owner();
    if (!renderer->isVisible() || go->isAsset() || !InMask(pass.cullingMask, go)) continue;
    MeshDraw d;
    const Matrix4x4 l2w = go->transformRaw()->localToWorldMatrix();
    Ref<Mesh> mesh;
    if (auto filter = go->GetComponent<MeshFilter>()) mesh = filter->sharedMesh();
    if (mesh && mesh->vertexCount() > 0 && !mesh->triangles().empty()) {
      d.mesh = mesh.get();
      d.meshId = mesh->GetInstanceID();
      d.meshRevision = mesh->revision();
      d.world = l2w;
    } else {
      // Without a usable mesh, the matrix carries a unit cube around the origin onto the
      // renderer's local bounds. With centre (0, 1, 0) and size (2, 2, 2), the cube corner (0.5,
      // 0.5, 0.5) goes to (1, 2, 1) before the object's own transform.
      const Bounds b = renderer->localBounds();
      d.world = l2w * Matrix4x4::Translate(b.center) * Matrix4x4::Scale(b.size());
    }
    Ref<Material> m = renderer->sharedMaterial();
    if (m) {
      d.color = m->color();
      d.texture = RefOf(m->mainTexture().get());
      d.tiling = m->GetTextureScale("_MainTex");
      d.offset = m->GetTextureOffset("_MainTex");
      // Alpha just under 1 still counts as opaque, which absorbs rounding. A queue of 3000 or more
      // makes the draw transparent even at full alpha.
      d.transparent = d.color.a < 0.999f || m->renderQueue() >= 3000;
    }
    if (d.color.a <= 0.0f) continue;
    // Distance along the view direction, not straight to the eye, measured at the centre of the
    // bounds. It is the key for both sorts below.
    d.depth = Vector3::Dot(renderer->bounds().center - eye, forward);
    d.name = go->name();
    (d.transparent ? transparent : opaque).push_back(std::move(d));
  }
  // Near surfaces first lets the depth test reject hidden ones behind them. The sort is stable, so
  // draws at equal depth keep creation order from frame to frame.
  std::stable_sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  pass.meshes = std::move(opaque);
  for (MeshDraw& d : transparent) pass.meshes.push_back(std::move(d));
}

// A quad facing the camera around a point.
Quad Billboard(const Vector3& centre, const Vector3& right, const Vector3& up, const Color& c) {
  // The two vectors are half extents, not unit directions: the quad is twice as wide as the length
  // of right.
  return MakeQuad(centre - right - up, centre - right + up, centre + right + up, centre + right - up, c);
}

void CollectSprites(const SceneParts& parts, std::vector<Quad>& out, int mask) {
  for (const SpriteRenderer* sr : parts.sprites) {
    GameObject* go = sr->owner();
    if (!sr->isVisible() || go->isAsset() || !InMask(mask, go)) continue;
    Ref<Sprite> sprite = sr->sprite();
    if (!sprite) continue;
    // A sprite without a positive density is taken at 100 pixels per unit, which also keeps the
    // divisions below finite.
    const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
    const Rect rect = sprite->rect();
    const Vector2 pivot = sprite->pivot();
    // The pivot is in pixels from the rectangle's bottom-left and becomes the local origin. A 200
    // x 100 sprite with pivot (100, 50) at 100 pixels per unit spans -1 to 1 across and -0.5 to
    // 0.5 up.
    const float x0 = -pivot.x / ppu, y0 = -pivot.y / ppu;
    const float x1 = x0 + rect.width / ppu, y1 = y0 + rect.height / ppu;
    Transform* t = go->transformRaw();
    Quad q = MakeQuad(t->TransformPoint({x0, y0, 0}), t->TransformPoint({x0, y1, 0}), t->TransformPoint({x1, y1, 0}),
                      t->TransformPoint({x1, y0, 0}), sr->color());
    q.texture = RefOf(sprite->texture().get());
    // A sprite without a usable texture is still drawn, as a rectangle in its plain colour.
    if (q.texture) {
      const float tw = static_cast<float>(q.texture.texture->width()), th = static_cast<float>(q.texture.texture->height());
      // The rectangle is in texture pixels: 64 to 128 of a 256 pixel wide texture gives u from
      // 0.25 to 0.5. Flipping swaps the texture coordinates alone, so the sprite's outline stays
      // where the pivot puts it.
      float u0 = rect.xMin() / tw, u1 = rect.xMax() / tw, v0 = rect.yMin() / th, v1 = rect.yMax() / th;
      if (sr->flipX()) std::swap(u0, u1);
      if (sr->flipY()) std::swap(v0, v1);
      q.uv[0] = {u0, v0}, q.uv[1] = {u0, v1}, q.uv[2] = {u1, v1}, q.uv[3] = {u1, v0};
    }
    out.push_back(q);
  }
}

void CollectLines(const SceneParts& parts, std::vector<Quad>& out, int mask, const Vector3& eye) {
  for (const LineRenderer* lr : parts.lines) {
    GameObject* go = lr->owner();
    // Fewer than two points make no segment, and the check also keeps n - 1 above zero for the
    // division further down.
    if (!lr->isVisible() || go->isAsset() || !InMask(mask, go) || lr->positionCount() < 2) continue;
    Transform* t = go->transformRaw();
    const int n = lr->positionCount();
    std::vector<Vector3> pts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const Vector3 p = lr->GetPosition(i);
      pts[static_cast<std::size_t>(i)] = lr->useWorldSpace() ? p : t->TransformPoint(p);
    }
    Color tint = Color::white();
    if (Ref<Material> m = lr->sharedMaterial()) tint = m->color();
    // Width and colour run by point index, not by length along the line. The width returned is
    // half the full one, since the ribbon extends to both sides: with three points and widths 1 to
    // 3, the middle point gets 1.
    auto at = [&](int i, float& width, Color& colour) {
      const float k = static_cast<float>(i) / static_cast<float>(n - 1);
      width = Mathf::LerpUnclamped(lr->startWidth(), lr->endWidth(), k) * 0.5f;
      colour = Multiply(Color::Lerp(lr->startColor(), lr->endColor(), k), tint);
    };
    for (int i = 0; i + 1 < n; ++i) {
      const Vector3 a = pts[static_cast<std::size_t>(i)], b = pts[static_cast<std::size_t>(i + 1)];
      const Vector3 along = b - a;
      if (along.sqrMagnitude() < 1e-12f) continue;
      // Perpendicular to both the segment and the line from its midpoint to the eye, so the ribbon
      // turns its face to the viewer. A segment that points straight at the eye has no such
      // direction and is skipped, as is one of zero length.
      Vector3 side = Vector3::Cross(along, eye - (a + b) * 0.5f);
      if (side.sqrMagnitude() < 1e-12f) continue;
      side = side.normalized();
      float wa, wb;
      Color ca, cb;
      at(i, wa, ca);
      at(i + 1, wb, cb);
      Quad q = MakeQuad(a - side * wa, a + side * wa, b + side * wb, b - side * wb, ca);
      // MakeQuad painted all four corners with the near colour; corners 2 and 3 lie at the
      // segment's far end.
      q.color[2] = q.color[3] = cb;
      out.push_back(q);
    }
  }
}

// Places particles from their ages alone: no positions are read from the system. Index and count
// fix the direction and age fixes the distance, so the same ages give the same picture.
void CollectParticles(const SceneParts& parts, std::vector<Quad>& out, int mask, const Vector3& right, const Vector3& up) {
  for (const ParticleSystem* ps : parts.particles) {
    GameObject* go = ps->owner();
    if (!ps->isActiveAndEnabled() || go->isAsset() || !InMask(mask, go) || ps->particleCount() == 0) continue;
    const ParticleSystem::Settings& s = ps->settings();
    const std::vector<float> ages = ps->particleAges();
    const Vector3 origin = go->transformRaw()->position();
    // The floor keeps the fade's division finite when the lifetime is zero.
    const float life = std::max(1e-3f, s.startLifetime.constant());
    const float half = std::max(0.0f, s.startSize.constant()) * 0.5f;
    const Color base = s.startColor.color();
    // Each particle leaves along its own direction of an even spread over the
    // sphere (a fixed spiral), at the start speed, fading as it ages.
    const float n = static_cast<float>(ages.size());
    for (std::size_t i = 0; i < ages.size(); ++i) {
      // Heights are spread evenly from top to bottom, because equal slices of height cover equal
      // areas of a sphere. Two particles get k = 0.25 and 0.75, so heights 0.5 and -0.5, each with
      // radius 0.87.
      const float k = (static_cast<float>(i) + 0.5f) / n;
      const float z = 1.0f - 2.0f * k;
      const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
      // Each index turns about 137.5 degrees further round the vertical axis, so neighbours in the
      // sequence do not line up.
      const float phi = static_cast<float>(i) * 2.3999632f;
      const Vector3 dir{r * std::cos(phi), z, r * std::sin(phi)};
      const Vector3 at = origin + dir * (s.startSpeed.constant() * ages[i]);
      Color c = base;
      // Alpha falls in a straight line: a particle at half its lifetime keeps half, and one at or
      // past it is dropped by the next line.
      c.a *= Mathf::Clamp01(1.0f - ages[i] / life);
      if (c.a <= 0.0f) continue;
      Quad q = Billboard(at, right * half, up * half, c);
      q.soft = true;
      out.push_back(q);
    }
  }
}

// Shared by world text, canvas labels and the immediate-mode interface. The place callback maps
// layout pixels, from the box's bottom-left, into whatever space the caller's quads use. The key
// repeats the size the layout really used, so it matches the glyph that was measured. A clip of -1
// stands for no clipping.
void AddTextQuads(std::vector<Quad>& out, const TextLayout& layout, const Color& colour,
                  const std::function<Vector3(float, float)>& place, int clip) {
  for (const PlacedGlyph& g : layout.glyphs) {
    Quad q = MakeQuad(place(g.x0, g.y0), place(g.x0, g.y1), place(g.x1, g.y1), place(g.x1, g.y0), colour);
    q.glyph = true;
    q.key = GlyphKey{layout.bold, layout.pixelSize, g.code};
    q.clip = clip;
    out.push_back(q);
  }
}

// Draws world text facing the camera: the object gives position and size, but its rotation is not
// used. The text is laid out in pixels and then scaled back to world units.
void CollectTextMeshes(const SceneParts& parts, std::vector<Quad>& out, int mask, const Camera& camera) {
  auto ct = camera.transform();
  const Vector3 right = ct->right(), up = ct->up(), forward = ct->forward();
  for (const TextMesh* tm : parts.texts) {
    GameObject* go = tm->owner();
    if (!go->activeInHierarchy() || go->isAsset() || !InMask(mask, go) || tm->shownText().empty()) continue;
    Transform* t = go->transformRaw();
    const float fontSize = tm->fontSize() > 0 ? static_cast<float>(tm->fontSize()) : 13.0f;
    // Character size 1 with font size 20 and no scaling gives 2 world units. The absolute value
    // keeps mirrored objects readable; a zero scale is skipped next.
    const float worldSize = std::abs(tm->characterSize() * fontSize * 0.1f * t->lossyScale().y);
    if (worldSize <= 0.0f) continue;
    const Vector3 at = t->position();
    // Drawn at about its size on the screen, so its glyphs stay sharp.
    float pixels = 32.0f;
    const float distance = Vector3::Dot(at - ct->position(), forward);
    if (!camera.orthographic() && distance > 0.0f) {
      // The world height the view covers at the text's distance. At 90 degrees and distance 5 that
      // is 10 units, so text 1 unit high in a 1000 pixel view is laid out at 100 pixels. Text
      // behind a perspective camera keeps the default of 32.
      const float span = 2.0f * distance * std::tan(camera.fieldOfView() * Mathf::Deg2Rad * 0.5f);
      pixels = worldSize / span * static_cast<float>(camera.pixelHeight());
    } else if (camera.orthographic() && camera.orthographicSize() > 0) {
      pixels = worldSize / (2.0f * camera.orthographicSize()) * static_cast<float>(camera.pixelHeight());
    }
    TextStyle style;
    // Limits the glyph resolution, not the size in the world, because the unit factor below
    // divides by the pixel size again.
    style.pixelSize = std::clamp(pixels, 6.0f, 128.0f);
    style.wrap = false;
    // The text is laid out twice: this pass finds how wide the unwrapped text is, and that width
    // becomes the box within which the second pass aligns shorter lines.
    const TextLayout measure = LayoutText(tm->shownText(), style);
    if (measure.glyphs.empty()) continue;
    style.width = measure.ink.xMax();
    style.h = tm->alignment() == TextMesh::Alignment::Center ? HAlign::Centre
              : tm->alignment() == TextMesh::Alignment::Right ? HAlign::Right
                                                              : HAlign::Left;
    const TextLayout layout = LayoutText(tm->shownText(), style);
    const Rect ink = layout.ink;
    // The anchor counts row by row from the upper left: the remainder by 3 picks left, centre or
    // right, the quotient picks top, middle or bottom. Anchor 4 is the centre both ways, and 6 is
    // the lower left.
    const int anchor = static_cast<int>(tm->anchor());
    const float ox = anchor % 3 == 0 ? ink.xMin() : anchor % 3 == 1 ? ink.center().x : ink.xMax();
    const float oy = anchor / 3 == 0 ? ink.yMax() : anchor / 3 == 1 ? ink.center().y : ink.yMin();
    // World units per layout pixel, taken from the size the layout settled on rather than the one
    // requested.
    const float unit = worldSize / static_cast<float>(std::max(1, layout.pixelSize));
    AddTextQuads(out, layout, tm->color(), [&](float x, float y) {
      return at + right * ((x - ox) * unit) + up * ((y - oy) * unit);
    }, -1);
  }
}

// Builds one pass for each active camera that draws to the frame, lowest depth first, so that
// higher cameras paint over lower ones. Cameras with a target texture are left out.
void CollectCameras(const SceneParts& parts, DrawList& list) {
  std::vector<Ref<Camera>> cameras;
  for (Camera* c : parts.cameras) {
    if (c->enabled() && c->isActiveAndEnabled() && !c->owner()->isAsset() && !c->targetTexture()) cameras.emplace_back(c);
  }
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth() < b->depth(); });
  for (const Ref<Camera>& cam : cameras) {
    const Camera& camera = *cam;
    CameraPass pass;
    Viewport(camera, list.width, list.height, pass.viewport);
    if (pass.viewport[2] <= 0 || pass.viewport[3] <= 0) continue;
    const CameraClearFlags flags = camera.clearFlags();
    // Skybox is cleared to the plain background colour, like SolidColor. With the other modes the
    // colours of earlier cameras stay, and depth is still cleared unless the mode is Nothing.
    pass.clearColor = flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
    pass.clearDepth = flags != CameraClearFlags::Nothing;
    pass.background = camera.backgroundColor();
    pass.background.a = 1.0f;
    pass.view = ViewMatrix(camera);
    pass.projection = ProjectionMatrix(camera);
    pass.eye = camera.transform()->position();
    pass.depthOrder = camera.depth();
    pass.cullingMask = camera.cullingMask();
    const Color amb = RenderSettings::ambientLight();
    const float ai = RenderSettings::ambientIntensity();
    pass.ambient = Color(amb.r * ai, amb.g * ai, amb.b * ai, 1.0f);
    pass.lights = CollectLights(parts, camera);
    pass.fog = RenderSettings::fog();
    pass.fogColor = RenderSettings::fogColor();
    pass.fogDensity = RenderSettings::fogDensity();
    CollectMeshes(parts, pass, camera);
    auto ct = camera.transform();
    CollectSprites(parts, pass.quads, pass.cullingMask);
    CollectLines(parts, pass.quads, pass.cullingMask, pass.eye);
    CollectParticles(parts, pass.quads, pass.cullingMask, ct->right(), ct->up());
    CollectTextMeshes(parts, pass.quads, pass.cullingMask, camera);
    const Vector3 eye = pass.eye, forward = ct->forward();
    // Sprites, lines, particles and text share one list and are sorted together by the depth of
    // their centre, farthest first, so they blend in the right order. The sort is stable: at equal
    // depth the order of the four calls above decides.
    auto depthOf = [&](const Quad& q) {
      return Vector3::Dot((q.p[0] + q.p[2]) * 0.5f - eye, forward);
    };
    std::stable_sort(pass.quads.begin(), pass.quads.end(),
                     [&](const Quad& a, const Quad& b) { return depthOf(a) > depthOf(b); });
    list.cameras.push_back(std::move(pass));
  }
}

// ---- the interface -----------------------------------------------------------

// How a root canvas's world units reach the frame.
struct CanvasSpace {
  const Camera* camera = nullptr;  // null: world units are screen pixels
  float scale = 1.0f;              // frame pixels per screen pixel
  // Frame pixels (y up) of a world point; false behind the camera.
  bool ToFrame(const Vector3& world, Vector2& out) const {
    // For an overlay, a frame 960 pixels wide showing a 1920 pixel screen has scale 0.5, so x =
    // 400 goes to 200.
    if (camera == nullptr) {
      out = {world.x * scale, world.y * scale};
      return true;
    }
    const Vector3 s = camera->WorldToScreenPoint(world);
    // Written as a negated comparison so that a depth that is not a number is rejected too.
    if (!(s.z > 0.0f) || !std::isfinite(s.x) || !std::isfinite(s.y)) return false;
    out = {s.x * scale, s.y * scale};
    return true;
  }
};

// A canvas that wants a camera takes its own first and then the main one. With neither it is
// handled as an overlay, because the rest of the code decides by the camera pointer. That pointer
// is borrowed, so a CanvasSpace should not outlive the collection or measurement it was made for.
CanvasSpace SpaceOf(const Canvas& canvas, float scale) {
  CanvasSpace space;
  space.scale = scale;
  if (canvas.renderMode() != RenderMode::ScreenSpaceOverlay) {
    Ref<Camera> cam = canvas.worldCamera();
    if (!cam) cam = Camera::main();
    if (cam) space.camera = cam.get();
  }
  return space;
}

// Climbs to the top without stopping at the first match, so the outermost enabled canvas wins. The
// object itself counts; null means that no enabled canvas is above it.
const Canvas* RootCanvasOf(const GameObject* go) {
  const Canvas* root = nullptr;
  for (; go != nullptr; go = detail::ParentObject(go)) {
    for (const auto& c : go->components())
      if (auto* canvas = dynamic_cast<const Canvas*>(c.get()); canvas && canvas->enabled()) root = canvas;
  }
  return root;
}

// Where a rectangle's corners are: world corners and the point at (s, t) of
// the rectangle (0..1 each, from the bottom-left).
struct Corners {
  Vector3 c[4];  // bottom-left, top-left, top-right, bottom-right
  // Uses three corners and takes the shape to be a parallelogram, so At(1, 1) gives the fourth
  // corner. Shares outside 0..1 extend past the edges.
  Vector3 At(float s, float t) const { return c[0] + (c[3] - c[0]) * s + (c[1] - c[0]) * t; }
};

Corners CornersOf(const RectTransform& rect) {
  Corners k;
  rect.GetWorldCorners(k.c);
  return k;
}

// The upright box around the four corners in frame pixels; a rotated rectangle gets a box larger
// than itself. One corner behind the camera is enough to fail.
bool FrameBounds(const Corners& k, const CanvasSpace& space, Rect& out) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    Vector2 p;
    if (!space.ToFrame(k.c[i], p)) return false;
    if (i == 0) {
      x0 = x1 = p.x, y0 = y1 = p.y;
    } else {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  out = Rect::MinMaxRect(x0, y0, x1, y1);
  return true;
}

// What a text graphic shows and how it is laid out in frame pixels.
struct TextPlan {
  std::string text;
  TextStyle style;
  Color color;
};

std::string StripTags(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      // Removes a bracketed run with something between the brackets and the closing one less than
      // 40 bytes on: "<b>Hi</b>" becomes "Hi", while "<>" and a lone "<" stay. The tag's name is
      // not checked, so "x<y>z" becomes "xz".
      const std::size_t close = s.find('>', i);
      if (close != std::string::npos && close > i + 1 && close - i < 40) {
        i = close;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// False when the graphic is no text or shows none. `pixelScale`: frame
// pixels per unit of the rectangle.
bool PlanText(const Graphic& graphic, float boxW, float boxH, float pixelScale, TextPlan& plan) {
  int anchor = 0;  // 0..8: upper/middle/lower by left/centre/right
  if (auto* t = dynamic_cast<const Text*>(&graphic)) {
    plan.text = t->displayedText();
    const bool fit = t->resizeTextForBestFit();
    // With best fit on, the layout starts from the largest allowed size and the smallest one below
    // is its floor.
    plan.style.pixelSize = static_cast<float>(fit ? t->resizeTextMaxSize() : t->fontSize()) * pixelScale;
    plan.style.bestFit = fit;
    plan.style.minPixelSize = static_cast<float>(t->resizeTextMinSize()) * pixelScale;
    plan.style.bold = t->fontStyle() == FontStyle::Bold || t->fontStyle() == FontStyle::BoldAndItalic;
    plan.style.lineSpacing = t->lineSpacing();
    anchor = static_cast<int>(t->alignment());
  } else if (auto* m = dynamic_cast<const TMP_Text*>(&graphic)) {
    plan.text = m->richText() ? StripTags(m->shownText()) : m->shownText();
    const float size = m->enableAutoSizing() ? m->fontSizeMax() : m->fontSize();
    plan.style.pixelSize = size * pixelScale;
    plan.style.bestFit = true;  // this text shrinks to its box
    plan.style.minPixelSize = plan.style.pixelSize / 3.0f;
    // The alignment is a set of bits, brought here to the same 0..8 numbering as the other text
    // class. A value of 514 is 512 + 2: middle row, centre column, so anchor 4.
    const int a = static_cast<int>(m->alignment());
    const int row = a >= 1024 ? 2 : a >= 512 ? 1 : 0;
    const int col = (a & 4) ? 2 : (a & 2) ? 1 : 0;
    anchor = row * 3 + col;
  } else {
    return false;
  }
  if (plan.text.empty() || plan.style.pixelSize <= 0.0f) return false;
  plan.style.width = boxW;
  plan.style.height = boxH;
  plan.style.h = anchor % 3 == 0 ? HAlign::Left : anchor % 3 == 1 ? HAlign::Centre : HAlign::Right;
  plan.style.v = anchor / 3 == 0 ? VAlign::Top : anchor / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
  plan.color = graphic.color();
  // The graphic's effective alpha replaces the colour's own instead of being multiplied with it.
  plan.color.a = graphic.EffectiveAlpha();
  return true;
}

// The text box of a rectangle in frame pixels: its width and height along
// its own sides, and frame pixels per rectangle unit.
bool TextBox(const RectTransform& rect, const Corners& k, const CanvasSpace& space, float& w, float& h, float& scale) {
  // Lengths are measured along the sides, not on the upright box, so a rotated label keeps its
  // true size.
  Vector2 bl, tl, br;
  if (!space.ToFrame(k.c[0], bl) || !space.ToFrame(k.c[1], tl) || !space.ToFrame(k.c[3], br)) return false;
  w = (br - bl).magnitude();
  h = (tl - bl).magnitude();
  const float localH = rect.rect().height;
  const float localW = rect.rect().width;
  // Height decides the scale; width stands in when the height is zero, and the canvas scale when
  // both are. A rectangle 50 units high that covers 100 pixels gives 2.
  scale = localH > 0.0f ? h / localH : (localW > 0.0f ? w / localW : space.scale);
  return w > 0.0f || h > 0.0f;
}

// The frame box and middle colour of a picture already drawn, kept for the contrast check in
// DrawLabel.
struct Backdrop {
  Rect frame;
  Color color;
};

// Walks one root canvas depth first, parents before children, and appends quads in paint order:
// what comes later covers what came before. It lives for a single canvas, so a label is compared
// with pictures of its own canvas, and with the colour given as under where there is none.
class CanvasCollector {
 public:
  CanvasCollector(DrawList& list, CanvasPass& pass, const CanvasSpace& space, const Color& under)
      : list_(list), pass_(pass), space_(space), under_(under) {}

  // The clip argument is an index into the list's clips, or -1 for none. A mask narrows the clip
  // for the children, while the object's own graphics keep the clip that came in.
  void Visit(const GameObject& go, int clip) {
    if (!go.activeSelf()) return;
    auto* rect = dynamic_cast<RectTransform*>(go.transformRaw());
    bool hideOwn = false;
    int childClip = clip;
    for (const auto& c : go.components()) {
      Component* comp = c.get();
      // A disabled canvas hides its own object and everything below it, hence the return rather
      // than a skip.
      if (auto* canvas = dynamic_cast<Canvas*>(comp); canvas && !canvas->enabled()) return;
      if (rect == nullptr) continue;
      if (auto* mask = dynamic_cast<Mask*>(comp); mask && mask->enabled()) {
        hideOwn = !mask->showMaskGraphic();
        childClip = Clip(*rect, childClip);
      } else if (auto* rm = dynamic_cast<RectMask2D*>(comp); rm && rm->enabled()) {
        childClip = Clip(*rect, childClip);
      }
    }
    if (rect != nullptr && !hideOwn) {
      const Corners k = CornersOf(*rect);
      // Pictures are drawn at once in component order, but the label waits until after the loop.
      // It then lies on top of them and finds them among the backdrops.
      Graphic* label = nullptr;
      for (const auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g == nullptr || !g->enabled()) continue;
        if (auto* image = dynamic_cast<Image*>(g)) DrawImage(*image, *rect, k, clip);
        else if (auto* raw = dynamic_cast<RawImage*>(g)) DrawRaw(*raw, k, clip);
        else if (!label) label = g;
      }
      if (label) DrawLabel(*label, *rect, k, clip);
    }
    for (Transform* child : go.transformRaw()->childrenRaw()) Visit(*child->owner(), childClip);
  }

 private:
  // Adds a clip rectangle already cut to its parent's and returns its index, so a quad needs one
  // index however deep the masks nest.
  int Clip(const RectTransform& rect, int parent) {
    Rect r;
    if (!FrameBounds(CornersOf(rect), space_, r)) r = Rect();
    if (parent >= 0) {
      // Refers into the vector that the push_back below may move, so it must not be used after
      // that call.
      const Rect& p = list_.clips[static_cast<std::size_t>(parent)];
      const float x0 = std::max(r.xMin(), p.xMin()), y0 = std::max(r.yMin(), p.yMin());
      const float x1 = std::min(r.xMax(), p.xMax()), y1 = std::min(r.yMax(), p.yMax());
      // Without the inner max, rectangles that do not meet would get a negative size. A parent
      // from 0 to 100 and a child from 150 to 200 give 150 to 150, which has no width.
      r = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    list_.clips.push_back(r);
    return static_cast<int>(list_.clips.size()) - 1;
  }

  // A share (s0..s1, t0..t1) of the rectangle showing the texture share
  // (u0..u1, v0..v1).
  void Piece(const Corners& k, float s0, float t0, float s1, float t1, Vector2 uv0, Vector2 uv1, const Color& c,
             const TextureRef& tex, int clip) {
    // Drops empty shares, such as the border strips of a nine-piece image whose border is zero on
    // one side.
    if (s1 <= s0 || t1 <= t0) return;
    Quad q = MakeQuad(k.At(s0, t0), k.At(s0, t1), k.At(s1, t1), k.At(s1, t0), c);
    q.uv[0] = {uv0.x, uv0.y}, q.uv[1] = {uv0.x, uv1.y}, q.uv[2] = {uv1.x, uv1.y}, q.uv[3] = {uv1.x, uv0.y};
    q.texture = tex;
    q.clip = clip;
    pass_.quads.push_back(q);
  }

  // A picture drawn at its own pixel size is sampled texel for texel: at
  // that scale filtering only blurs it.
  void SharpAtNativeSize(const Corners& k, TextureRef& tex, Vector2 uv0, Vector2 uv1) {
    // Changes the caller's reference, so it must run before the quad is made. The texture share
    // counts, not the whole texture: 64 texels shown 64.3 pixels wide fall within the half pixel
    // allowed.
    Rect frame;
    if (!tex || !FrameBounds(k, space_, frame)) return;
    const float tw = std::abs(uv1.x - uv0.x) * static_cast<float>(tex.texture->width());
    const float th = std::abs(uv1.y - uv0.y) * static_cast<float>(tex.texture->height());
    if (std::abs(frame.width - tw) < 0.5f && std::abs(frame.height - th) < 0.5f) tex.bilinear = false;
  }

  // Records a picture for later contrast checks, without regard to clipping.
  void Remember(const Corners& k, const Color& c, const TextureRef& tex, Vector2 uv0, Vector2 uv1) {
    Backdrop b;
    if (!FrameBounds(k, space_, b.frame)) return;
    b.color = c;
    if (tex) {
      // The texel under the middle, tinted.
      const Texture2D& t = *tex.texture;
      // The clamp matters for coordinates outside 0..1, which a raw image's rectangle may hold.
      // RefOf has checked that the pixel array fills the texture's size, so the clamped index lies
      // inside it.
      const int x = std::clamp(static_cast<int>((uv0.x + uv1.x) * 0.5f * static_cast<float>(t.width())), 0, t.width() - 1);
      const int y = std::clamp(static_cast<int>((uv0.y + uv1.y) * 0.5f * static_cast<float>(t.height())), 0, t.height() - 1);
      const Color32 texel = t.GetPixels32()[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) + x];
      b.color = Multiply(c, Color(texel));
    }
    backdrops_.push_back(b);
  }

  // Draws an image by one of three routes: nine pieces for a bordered sliced or tiled image,
  // DrawFilled for a partial one, else a single quad. The corners come by value because keeping
  // the aspect replaces them.
  void DrawImage(const Image& image, const RectTransform& rect, Corners k, int clip) {
    Color c = image.color();
    c.a = image.EffectiveAlpha();
    if (c.a <= 0.0f) return;
    TextureRef tex;
    Vector2 uv0{0, 0}, uv1{1, 1};
    Vector4 border;
    Rect spriteRect;
    if (Ref<Sprite> sprite = image.overrideSprite()) {
      tex = RefOf(sprite->texture().get());
      spriteRect = sprite->rect();
      // Without a usable texture or sprite area the image becomes a plain rectangle, and the
      // aspect step below is skipped, so its division by the sprite's height is not reached with
      // zero.
      if (tex && spriteRect.width > 0 && spriteRect.height > 0) {
        const float tw = static_cast<float>(tex.texture->width()), th = static_cast<float>(tex.texture->height());
        uv0 = {spriteRect.xMin() / tw, spriteRect.yMin() / th};
        uv1 = {spriteRect.xMax() / tw, spriteRect.yMax() / th};
        border = sprite->border();
      } else {
        tex = TextureRef();
      }
    }
    const Rect local = rect.rect();
    if (image.preserveAspect() && tex && local.width > 0 && local.height > 0) {
      // Shrinks the longer side and centres the result. A square sprite in a 200 x 100 rectangle
      // has want 1 and have 2, so share is 0.5 and the picture covers 0.25 to 0.75 of the width.
      const float want = spriteRect.width / spriteRect.height, have = local.width / local.height;
      Corners fitted;
      if (have > want) {
        const float share = want / have, s0 = (1.0f - share) * 0.5f;
        fitted.c[0] = k.At(s0, 0), fitted.c[1] = k.At(s0, 1), fitted.c[2] = k.At(s0 + share, 1), fitted.c[3] = k.At(s0 + share, 0);
      } else {
        const float share = have / want, t0 = (1.0f - share) * 0.5f;
        fitted.c[0] = k.At(0, t0), fitted.c[1] = k.At(0, t0 + share), fitted.c[2] = k.At(1, t0 + share), fitted.c[3] = k.At(1, t0);
      }
      k = fitted;
    }
    // Comes after the aspect fit, so the remembered box matches the fitted picture. For a filled
    // image the whole rectangle counts, whatever the fill amount.
    Remember(k, c, tex, uv0, uv1);
    const bool bordered = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
    if ((image.type() == Image::Type::Sliced || image.type() == Image::Type::Tiled) && tex && bordered &&
        local.width > 0 && local.height > 0) {
      // Nine pieces: the corners keep their size, the edges and the middle stretch.
      float l = border.x, b = border.y, r = border.z, t = border.w;
      // Borders too wide for the rectangle shrink together. Two borders of 20 in a width of 30 get
      // 0.75, so 15 each; the middle column is then empty and Piece drops it.
      const float shrinkX = l + r > local.width ? local.width / (l + r) : 1.0f;
      const float shrinkY = b + t > local.height ? local.height / (b + t) : 1.0f;
      const float ss[4] = {0, l * shrinkX / local.width, 1 - r * shrinkX / local.width, 1};
      const float ts[4] = {0, b * shrinkY / local.height, 1 - t * shrinkY / local.height, 1};
      const float tw = static_cast<float>(tex.texture->width()), th = static_cast<float>(tex.texture->height());
      // The texture side keeps the full border widths, so a shrunken corner still shows its whole
      // picture, squeezed.
      const float us[4] = {uv0.x, uv0.x + l / tw, uv1.x - r / tw, uv1.x};
      const float vs[4] = {uv0.y, uv0.y + b / th, uv1.y - t / th, uv1.y};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          Piece(k, ss[i], ts[j], ss[i + 1], ts[j + 1], {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c, tex, clip);
      return;
    }
    if (image.type() == Image::Type::Filled) {
      DrawFilled(image, k, uv0, uv1, c, tex, clip);
      return;
    }
    SharpAtNativeSize(k, tex, uv0, uv1);
    Piece(k, 0, 0, 1, 1, uv0, uv1, c, tex, clip);
  }

  // Straight fills are one cut-down quad; radial fills become a fan of triangles around a centre.
  // Texture coordinates are cut with the same shares as the shape, so a partial fill uncovers the
  // picture instead of squeezing it.
  void DrawFilled(const Image& image, const Corners& k, Vector2 uv0, Vector2 uv1, const Color& c, const TextureRef& tex,
                  int clip) {
    const float amount = image.fillAmount();
    if (amount <= 0.0f) return;
    auto uvAt = [&](float s, float t) { return Vector2{uv0.x + (uv1.x - uv0.x) * s, uv0.y + (uv1.y - uv0.y) * t}; };
    const int origin = image.fillOrigin();
    switch (image.fillMethod()) {
      case Image::FillMethod::Horizontal:
        // Origin 1 fills from the right: an amount of 0.25 covers 0.75 to 1. Other origins fill
        // from the left.
        if (origin == 1) Piece(k, 1 - amount, 0, 1, 1, uvAt(1 - amount, 0), uv1, c, tex, clip);
        else Piece(k, 0, 0, amount, 1, uv0, uvAt(amount, 1), c, tex, clip);
        return;
      case Image::FillMethod::Vertical:
        if (origin == 1) Piece(k, 0, 1 - amount, 1, 1, uvAt(0, 1 - amount), uv1, c, tex, clip);
        else Piece(k, 0, 0, 1, amount, uv0, uvAt(1, amount), c, tex, clip);
        return;
      default:
        break;
    }
    // Radial: the share of the rectangle inside a wedge swept from the
    // origin's side, in the rectangle's own 0..1 square.
    float cx = 0.5f, cy = 0.5f, base = 0, span = 360;
    // The double remainder brings negative origins into 0..3 as well: -1 becomes 3.
    const int o = ((origin % 4) + 4) % 4;
    if (image.fillMethod() == Image::FillMethod::Radial90) {
      // The table gives the wedge's corner for each origin and the angle at which a clockwise fill
      // starts, in degrees counter-clockwise from the right. Origin 0 sits at the bottom-left and
      // starts at 90, straight up.
      static const float centres[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      static const float bases[4] = {90, 0, -90, 180};
      cx = centres[o][0], cy = centres[o][1], base = bases[o], span = 90;
    } else if (image.fillMethod() == Image::FillMethod::Radial180) {
      static const float centres[4][2] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float bases[4] = {180, 90, 0, -90};
      cx = centres[o][0], cy = centres[o][1], base = bases[o], span = 180;
    } else {
      static const float bases[4] = {-90, 0, 90, 180};
      base = bases[o];
    }
    const float sweep = span * amount;
    // A clockwise fill grows downward from base; the other direction grows upward from the far end
    // of the span. For Radial90 at origin 0 and half full, the wedge is 45 to 90 clockwise and 0
    // to 45 otherwise.
    const float from = image.fillClockwise() ? base - sweep : base - span;
    const float to = image.fillClockwise() ? base : base - span + sweep;
    // Sample the wedge at even steps and at every corner's angle, so that
    // each triangle's outer edge lies on one side of the square.
    std::vector<float> angles;
    // Steps of at most 10 degrees, and at least two: a sweep of 45 gets 5 steps of 9 degrees.
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / 10.0f)));
    for (int i = 0; i <= steps; ++i) angles.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& cr : corners) {
      const float dx = cr[0] - cx, dy = cr[1] - cy;
      // The wedge's own centre may be a corner of the square, and it has no angle from itself.
      if (std::abs(dx) < 1e-6f && std::abs(dy) < 1e-6f) continue;
      // The angle is brought into the turn that starts at from before it is compared, since the
      // wedge may lie outside the -180 to 180 that atan2 returns.
      float a = std::atan2(dy, dx) * Mathf::Rad2Deg;
      while (a < from) a += 360;
      while (a > from + 360) a -= 360;
      if (a > from && a < to) angles.push_back(a);
    }
    // The corner angles were appended after the even steps; the fan below needs neighbours in
    // angular order.
    std::sort(angles.begin(), angles.end());
    // Follows a ray from the centre to the square's border by taking the nearest side it heads
    // for. From (0.5, 0.5) at 0 degrees the right side is 0.5 away, giving (1, 0.5).
    auto edge = [&](float deg) {
      const float dx = std::cos(deg * Mathf::Deg2Rad), dy = std::sin(deg * Mathf::Deg2Rad);
      float t = 1e9f;
      // Near-zero components count as parallel to that side. The cosine of 90 degrees can come out
      // as a tiny negative number, and with the centre on the left edge it would end the ray at
      // once.
      if (dx > 1e-6f) t = std::min(t, (1 - cx) / dx);
      if (dx < -1e-6f) t = std::min(t, -cx / dx);
      if (dy > 1e-6f) t = std::min(t, (1 - cy) / dy);
      if (dy < -1e-6f) t = std::min(t, -cy / dy);
      if (t > 1e8f) t = 0;
      return Vector2{std::clamp(cx + dx * t, 0.0f, 1.0f), std::clamp(cy + dy * t, 0.0f, 1.0f)};
    };
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
      const Vector2 a = edge(angles[i]), b = edge(angles[i + 1]);
      // A triangle in quad form: the last two corners coincide, in position and in texture
      // coordinates.
      Quad q = MakeQuad(k.At(cx, cy), k.At(a.x, a.y), k.At(b.x, b.y), k.At(b.x, b.y), c);
      q.uv[0] = uvAt(cx, cy), q.uv[1] = uvAt(a.x, a.y), q.uv[2] = q.uv[3] = uvAt(b.x, b.y);
      q.texture = tex;
      q.clip = clip;
      pass_.quads.push_back(q);
    }
  }

  void DrawRaw(const RawImage& raw, const Corners& k, int clip) {
    Color c = raw.color();
    c.a = raw.EffectiveAlpha();
    if (c.a <= 0.0f) return;
    TextureRef tex = RefOf(raw.texture().get());
    const Rect uv = raw.uvRect();
    // The rectangle is already in texture shares and may run past 0..1, where the texture's wrap
    // mode takes effect.
    const Vector2 uv0{uv.x, uv.y}, uv1{uv.x + uv.width, uv.y + uv.height};
    Remember(k, c, tex, uv0, uv1);
    SharpAtNativeSize(k, tex, uv0, uv1);
    Piece(k, 0, 0, 1, 1, uv0, uv1, c, tex, clip);
  }

  void DrawLabel(const Graphic& graphic, const RectTransform& rect, const Corners& k, int clip) {
    float w = 0, h = 0, scale = 1;
    if (!TextBox(rect, k, space_, w, h, scale)) return;
    TextPlan plan;
    if (!PlanText(graphic, w, h, scale, plan) || plan.color.a <= 0.0f) return;
    const TextLayout layout = LayoutText(plan.text, plan.style);
    if (layout.glyphs.empty()) return;
    // A label too close in brightness to what lies under its middle is
    // drawn in black or white instead, whichever reads better.
    Color under = under_;
    Vector2 middle;
    if (space_.ToFrame(k.At(0.5f, 0.5f), middle)) {
      // Searched from the newest back, because the picture drawn last is the one on top. Those at
      // half alpha or less are passed over, as they show mostly what is beneath; if none fits, the
      // colour given to the collector stands.
      for (auto it = backdrops_.rbegin(); it != backdrops_.rend(); ++it) {
        if (it->frame.Contains(middle) && it->color.a > 0.5f) {
          under = it->color;
          break;
        }
      }
    }
    // Grey text at 0.6 on a grey of 0.5 differs by 0.1, so it is replaced; 0.5 is not above the
    // limit, so it turns white. The label's alpha is kept, so a fading label still fades.
    if (std::abs(Luminance(plan.color) - Luminance(under)) < 0.3f) {
      const float a = plan.color.a;
      plan.color = Luminance(under) > 0.5f ? Color::black() : Color::white();
      plan.color.a = a;
    }
    // Turns layout pixels into shares of the rectangle, which At carries back to its corners, so a
    // label follows the rectangle's rotation. A side of zero length maps to share 0.
    const float iw = w > 0 ? 1.0f / w : 0.0f, ih = h > 0 ? 1.0f / h : 0.0f;
    AddTextQuads(pass_.quads, layout, plan.color, [&](float x, float y) { return k.At(x * iw, y * ih); }, clip);
  }

  DrawList& list_;
  CanvasPass& pass_;
  CanvasSpace space_;
  Color under_;
  // In drawing order, which the backwards search in DrawLabel depends on.
  std::vector<Backdrop> backdrops_;
};

// Starts a walk at each active root canvas. Canvases nested below a root are drawn within its
// walk, in hierarchy order.
void CollectCanvases(const SceneParts& parts, DrawList& list) {
  std::vector<Ref<Canvas>> roots;
  for (Canvas* c : parts.canvases) {
    if (c->isActiveAndEnabled() && !c->owner()->isAsset() && c->isRootCanvas()) roots.emplace_back(c);
  }
  // Canvases seen through a camera first, then the overlays on top; each
  // group by sorting order.
  std::stable_sort(roots.begin(), roots.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
    const bool ao = a->renderMode() == RenderMode::ScreenSpaceOverlay, bo = b->renderMode() == RenderMode::ScreenSpaceOverlay;
    if (ao != bo) return !ao;
    return a->sortingOrder() < b->sortingOrder();
  });
  for (const Ref<Canvas>& root : roots) {
    const CanvasSpace space = SpaceOf(*root, list.scale);
    CanvasPass pass;
    pass.sortingOrder = root->sortingOrder();
    pass.name = root->owner()->name();
    if (space.camera != nullptr) {
      pass.overlay = false;
      // The quads of such a canvas stay in world space and go through the same matrices and
      // viewport as the camera's own pass.
      pass.view = ViewMatrix(*space.camera);
      pass.projection = ProjectionMatrix(*space.camera);
      Viewport(*space.camera, list.width, list.height, pass.viewport);
    } else {
      pass.overlay = true;
      // Overlay quads are in screen pixels: the view scales them to frame pixels and the
      // projection takes those to clip space.
      pass.view = Matrix4x4::Scale({list.scale, list.scale, 1.0f});
      pass.projection = PixelProjection(list.width, list.height);
      pass.viewport[2] = list.width;
      pass.viewport[3] = list.height;
    }
    CanvasCollector collector(list, pass, space, list.background);
    collector.Visit(*root->owner(), -1);
    // Dropping an empty pass leaves its clips in the list, so the indices held by other canvases
    // stay valid.
    if (!pass.quads.empty()) list.canvases.push_back(std::move(pass));
  }
}

// Turns the recorded interface commands into quads already in frame pixels, unclipped and in
// command order.
void CollectGui(DrawList& list) {
  const float s = list.scale;
  const float frameH = static_cast<float>(list.height);
  for (const GUIDrawCommand& c : GUI::commands()) {
    const float x0 = c.rect.x * s, x1 = (c.rect.x + c.rect.width) * s;
    // Commands count y downward from the top, the frame upward from the bottom. In a frame 600
    // high at scale 1, a rectangle at y = 10 with height 20 runs from 570 to 590.
    const float y1 = frameH - c.rect.y * s, y0 = frameH - (c.rect.y + c.rect.height) * s;
    if (c.background.a > 0.0f) list.gui.push_back(MakeQuad({x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, c.background));
    if (c.text.empty() || c.textColor.a <= 0.0f) continue;
    TextStyle style;
    style.width = x1 - x0;
    style.height = y1 - y0;
    style.pixelSize = 14.0f * s;
    if (c.kind == GUIDrawCommand::Kind::Button) {
      style.h = HAlign::Centre;
      style.v = VAlign::Middle;
    }
    const TextLayout layout = LayoutText(c.text, style);
    AddTextQuads(list.gui, layout, c.textColor, [&](float x, float y) { return Vector3{x0 + x, y0 + y, 0}; }, -1);
  }
}

}  // namespace

DrawList CollectDrawList(int width, int height) {
  // Canvases scaled to the screen take its size before they are read.
  platform::detail::RunScreenLayout();
  DrawList list;
  // At least one pixel each way, so that the viewport and projection arithmetic has a size to work
  // with.
  list.width = std::max(1, width);
  list.height = std::max(1, height);
  // The scale comes from the widths alone and serves both directions.
  list.scale = Screen::width() > 0 ? static_cast<float>(list.width) / static_cast<float>(Screen::width()) : 1.0f;
  if (Ref<Camera> main = Camera::main()) {
    // Beyond its use as a colour, this is what canvas labels are compared with where no picture
    // lies under them.
    list.background = main->backgroundColor();
    list.background.a = 1.0f;
  }
  // Fetched after the layout has run, so a revision raised there is already counted. The reference
  // serves both collectors below.
  const SceneParts& parts = CurrentParts();
  CollectCameras(parts, list);
  CollectCanvases(parts, list);
  CollectGui(list);
  return list;
}

namespace {

// The layout a text graphic gets on the screen (screen pixels), with the
// corners that carry its box to the screen.
bool ShownLayout(const Graphic& graphic, TextLayout& layout, Corners& k, CanvasSpace& space, float& w, float& h) {
  // Repeats the steps of drawing a label, with a scale of 1 so that sizes are in screen pixels. It
  // fails for an inactive object, one without an enabled canvas above it, a box behind the camera
  // or an empty text. A true result can still hold no glyphs, which the three callers check
  // themselves.
  const GameObject* go = graphic.owner();
  if (go == nullptr || !go->activeInHierarchy()) return false;
  auto* rect = dynamic_cast<const RectTransform*>(go->transformRaw());
  const Canvas* root = RootCanvasOf(go);
  if (rect == nullptr || root == nullptr) return false;
  space = SpaceOf(*root, 1.0f);
  k = CornersOf(*rect);
  float scale = 1;
  if (!TextBox(*rect, k, space, w, h, scale)) return false;
  TextPlan plan;
  if (!PlanText(graphic, w, h, scale, plan)) return false;
  layout = LayoutText(plan.text, plan.style);
  return true;
}

}  // namespace

// The size the layout settled on, which for text that shrinks to its box can be below the one
// requested; 0 when nothing is shown.
float ShownTextPixelHeight(const Graphic& graphic) {
  TextLayout layout;
  Corners k;
  CanvasSpace space;
  float w = 0, h = 0;
  if (!ShownLayout(graphic, layout, k, space, w, h) || layout.glyphs.empty()) return 0.0f;
  return static_cast<float>(layout.pixelSize);
}

Rect ShownTextBounds(const Graphic& graphic) {
  TextLayout layout;
  Corners k;
  CanvasSpace space;
  float w = 0, h = 0;
  if (!ShownLayout(graphic, layout, k, space, w, h) || layout.glyphs.empty()) return Rect();
  const float iw = w > 0 ? 1.0f / w : 0.0f, ih = h > 0 ? 1.0f / h : 0.0f;
  // The ink box is carried through the rectangle's corners before its bounds are taken, so for a
  // rotated label the result is the upright box around the turned ink.
  Corners ink;
  const Rect r = layout.ink;
  ink.c[0] = k.At(r.xMin() * iw, r.yMin() * ih);
  ink.c[1] = k.At(r.xMin() * iw, r.yMax() * ih);
  ink.c[2] = k.At(r.xMax() * iw, r.yMax() * ih);
  ink.c[3] = k.At(r.xMax() * iw, r.yMin() * ih);
  Rect out;
  if (!FrameBounds(ink, space, out)) return Rect();
  return out;
}

// Text that is not shown counts as fitting. Lines the layout had to cut fail at once, since the
// ink that remains could lie wholly inside the box.
bool ShownTextFits(const Graphic& graphic) {
  TextLayout layout;
  Corners k;
  CanvasSpace space;
  float w = 0, h = 0;
  if (!ShownLayout(graphic, layout, k, space, w, h) || layout.glyphs.empty()) return true;
  if (layout.cutLines > 0) return false;
  const Rect& ink = layout.ink;
  constexpr float kSlack = 2.0f;  // hinted glyphs may stand a pixel past their advance
  // The ink is in the box's own pixels, from 0 to w and 0 to h, so no mapping to the screen is
  // needed and rotation does not matter.
  return ink.xMin() >= -kSlack && ink.yMin() >= -kSlack && ink.xMax() <= w + kSlack && ink.yMax() <= h + kSlack;
}

}  // namespace platform::render
