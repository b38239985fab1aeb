// The board's shapes: turned solids (round or polygonal), extruded flat
// outlines, and the pieces made of them.
#include "game/board/board_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace game::board_meshes {

namespace {

using platform::Mesh;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

// Meshes are generated here from a few numbers by two makers: one sweeps a radius-height outline
// around the y axis, the other raises a flat outline into a solid. Both collect corners and
// triangles in a Builder, which corrects each triangle's winding and hands the lists to a new
// mesh. The named pieces only compute an outline in proportion to their sizes and pass it to one
// of the two makers. Turning and moving work on finished meshes and write into a copy. Nothing is
// shared between calls, but outline order matters, because normals are derived from it.
constexpr float kPi = 3.14159265358979f;

// Vertices, normals, UVs and triangles as they are made.
struct Builder {
  // The first three lists stay equally long, one entry per corner; triangles holds indices into
  // them, three per face.
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;

  int Add(Vector3 p, Vector3 n, Vector2 u) {
    vertices.push_back(p);
    // Normalizing here lets callers pass directions of any length, as Extruded does with its
    // edge-long side vectors.
    normals.push_back(n.normalized());
    uv.push_back(u);
    return static_cast<int>(vertices.size()) - 1;
  }
  // A triangle wound so that its face points along `outward`.
  void Triangle(int a, int b, int c, Vector3 outward) {
    const Vector3 pa = vertices[static_cast<std::size_t>(a)];
    const Vector3 face = Vector3::Cross(vertices[static_cast<std::size_t>(b)] - pa,
                                        vertices[static_cast<std::size_t>(c)] - pa);
    // Callers may give the corners in either order; swapping two of them reverses the face.
    // `outward` needs only to lie on the correct side, not to be exact.
    if (Vector3::Dot(face, outward) < 0.0f) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  Ref<Mesh> Make() {
    // The lists are moved out, so a Builder makes one mesh. With nothing added the mesh is empty,
    // which is how both makers answer an outline that is too short.
    Ref<Mesh> mesh = Mesh::New();
    mesh->set_vertices(std::move(vertices));
    mesh->set_triangles(std::move(triangles));
    mesh->set_normals(std::move(normals));
    mesh->set_uv(std::move(uv));
    return mesh;
  }
};

Vector3 Horizontal(float degrees) {
  // 0 degrees is +x and 90 degrees is +z.
  const float a = degrees * kPi / 180.0f;
  return {std::cos(a), 0.0f, std::sin(a)};
}

// The outward normal of an outline segment in the radius-height plane.
Vector2 SegmentNormal(const ProfilePoint& p, const ProfilePoint& q) {
  // The segment direction (dr, dy) turned a quarter gives (dy, -dr). Going up a wall from (1, 0)
  // to (1, 2) yields (1, 0), away from the axis; going inward along a top yields (0, 1), up. An
  // outline run the other way would turn every normal into the solid.
  return Vector2{q.y - p.y, -(q.radius - p.radius)}.normalized();
}

// A point's normal in that plane, around a horizontal direction.
Vector3 Around(Vector2 n, Vector3 direction) { return {n.x * direction.x, n.y, n.x * direction.z}; }

}  // namespace

Ref<Mesh> Turned(const std::vector<ProfilePoint>& profile, int sides, bool flatSides, bool loop, float startAngle) {
  Builder b;
  const std::size_t n = profile.size();
  if (n < 2 || sides < 3) return b.Make();
  // A loop has one more segment, from the last point back to the first.
  const std::size_t segments = loop ? n : n - 1;
  const float step = 360.0f / static_cast<float>(sides);
  // The corners sit further out on a polygon, so that its faces lie at the
  // outline's radius.
  const float cornerScale = flatSides ? 1.0f / std::cos(kPi / static_cast<float>(sides)) : 1.0f;
  // Both indices wrap: k == sides gives exactly the position of k == 0, so the seam closes without
  // a gap, and i == n returns to the first point of a loop. With 4 flat sides the scale is about
  // 1.414, so radius 1 and a 45 degree start put a corner at (1, 1).
  auto corner = [&](std::size_t i, int k) {
    const Vector3 d = Horizontal(startAngle + step * static_cast<float>(k % sides));
    const ProfilePoint& p = profile[i % n];
    return Vector3{d.x * p.radius * cornerScale, p.y, d.z * p.radius * cornerScale};
  };
  std::vector<Vector2> segmentNormals(segments);
  // Running length along the outline, used for v so that texture spreads by distance and not by
  // point count.
  std::vector<float> arc(segments + 1, 0.0f);
  for (std::size_t s = 0; s < segments; ++s) {
    const ProfilePoint& p = profile[s];
    const ProfilePoint& q = profile[(s + 1) % n];
    segmentNormals[s] = SegmentNormal(p, q);
    arc[s + 1] = arc[s] + std::hypot(q.radius - p.radius, q.y - p.y);
  }
  const float total = std::max(arc[segments], 1e-6f);
  // The normal of segment s at its end `end` (0 start, 1 end): blended with
  // the neighbouring segment's where the outline is smooth.
  auto pointNormal = [&](std::size_t s, int end) {
    const std::size_t point = (s + static_cast<std::size_t>(end)) % n;
    if (!profile[point].smooth) return segmentNormals[s];
    // The two ends of an open outline have no neighbour to blend with and keep their own segment's
    // normal.
    const bool hasOther = end == 0 ? (loop || s > 0) : (loop || s + 1 < segments);
    if (!hasOther) return segmentNormals[s];
    const std::size_t other = end == 0 ? (s + segments - 1) % segments : (s + 1) % segments;
    const Vector2 sum{segmentNormals[s].x + segmentNormals[other].x, segmentNormals[s].y + segmentNormals[other].y};
    // Opposite normals cancel to nearly zero and leave no direction to normalize.
    return sum.sqrMagnitude() > 1e-8f ? sum.normalized() : segmentNormals[s];
  };
  for (std::size_t s = 0; s < segments; ++s) {
    const float r0 = profile[s].radius, r1 = profile[(s + 1) % n].radius;
    // A segment lying on the axis sweeps out no surface.
    if (r0 <= 0.0f && r1 <= 0.0f) continue;
    const Vector2 n0 = pointNormal(s, 0), n1 = pointNormal(s, 1);
    const float v0 = arc[s] / total, v1 = arc[s + 1] / total;
    for (int k = 0; k < sides; ++k) {
      const float u0 = static_cast<float>(k) / static_cast<float>(sides);
      const float u1 = static_cast<float>(k + 1) / static_cast<float>(sides);
      const Vector3 mid = Horizontal(startAngle + step * (static_cast<float>(k) + 0.5f));
      // A flat side uses its middle direction at both corners, so it shades as one plane. A round
      // side uses each corner's own direction, which matches the next side's and hides the edge.
      const Vector3 d0 = flatSides ? mid : Horizontal(startAngle + step * static_cast<float>(k));
      const Vector3 d1 = flatSides ? mid : Horizontal(startAngle + step * static_cast<float>(k + 1));
      const Vector3 outward = Around(segmentNormals[s], mid);
      // Four corners are added for every patch, never reused by the next, so that creases and the
      // u seam can hold different normals and UVs at one position.
      const int a0 = b.Add(corner(s, k), Around(n0, d0), {u0, v0});
      const int a1 = b.Add(corner(s, k + 1), Around(n0, d1), {u1, v0});
      const int b0 = b.Add(corner(s + 1, k), Around(n1, d0), {u0, v1});
      const int b1 = b.Add(corner(s + 1, k + 1), Around(n1, d1), {u1, v1});
      // At the axis two corners coincide, so one triangle fills the patch; a second would have no
      // area.
      if (r0 <= 0.0f) {
        b.Triangle(a0, b0, b1, outward);
      } else if (r1 <= 0.0f) {
        b.Triangle(a0, b0, a1, outward);
      } else {
        b.Triangle(a0, b0, a1, outward);
        b.Triangle(a1, b0, b1, outward);
      }
    }
  }
  // Flat caps on the ends off the axis.
  auto cap = [&](std::size_t i, float up) {
    const ProfilePoint& p = profile[i];
    if (loop || p.radius <= 0.0f) return;
    const Vector3 normal{0.0f, up, 0.0f};
    // The span is the full width across the corners, which keeps the cap's UVs within 0..1.
    const float span = 2.0f * p.radius * cornerScale;
    auto uvOf = [&](Vector3 v) { return Vector2{0.5f + v.x / span, 0.5f + v.z / span}; };
    const int centre = b.Add({0.0f, p.y, 0.0f}, normal, {0.5f, 0.5f});
    for (int k = 0; k < sides; ++k) {
      const Vector3 c0 = corner(i, k), c1 = corner(i, k + 1);
      b.Triangle(centre, b.Add(c0, normal, uvOf(c0)), b.Add(c1, normal, uvOf(c1)), normal);
    }
  };
  // The first point is capped downward and the last upward, whatever their heights; the token's
  // sunken face is such a last cap.
  cap(0, -1.0f);
  cap(n - 1, 1.0f);
  return b.Make();
}

Ref<Mesh> Extruded(const std::vector<Vector2>& outline, const std::vector<int>& capTriangles, float thickness) {
  Builder b;
  const std::size_t n = outline.size();
  if (n < 3) return b.Make();
  float area = 0.0f;
  Vector2 lo = outline[0], hi = outline[0];
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 p = outline[i], q = outline[(i + 1) % n];
    // Sums to twice the signed area, positive for a counter-clockwise outline: the square (0,0),
    // (1,0), (1,1), (0,1) gives 2. Only the sign is used, to find the outer side of the walls.
    area += p.x * q.y - q.x * p.y;
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  const Vector2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
  auto uvOf = [&](Vector2 p) { return Vector2{(p.x - lo.x) / span.x, (p.y - lo.y) / span.y}; };
  for (float y : {0.0f, thickness}) {
    // The top is recognised by y > 0, so `thickness` has to be positive.
    const Vector3 normal{0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f};
    std::vector<int> at(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = b.Add({outline[i].x, y, outline[i].y}, normal, uvOf(outline[i]));
    // An incomplete last triple is ignored, and an empty list gives walls without caps.
    for (std::size_t t = 0; t + 2 < capTriangles.size(); t += 3) {
      b.Triangle(at[static_cast<std::size_t>(capTriangles[t])], at[static_cast<std::size_t>(capTriangles[t + 1])],
                 at[static_cast<std::size_t>(capTriangles[t + 2])], normal);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 p = outline[i], q = outline[(i + 1) % n];
    const Vector2 e{q.x - p.x, q.y - p.y};
    // The side away from the inside: right of the edge on a
    // counter-clockwise outline (x right, z up), left on a clockwise one.
    const Vector2 side = area > 0.0f ? Vector2{e.y, -e.x} : Vector2{-e.y, e.x};
    const Vector3 normal{side.x, 0.0f, side.y};
    // Each edge gets an equal share of u regardless of its length: one seventh on the arrow.
    const float u0 = static_cast<float>(i) / static_cast<float>(n), u1 = static_cast<float>(i + 1) / static_cast<float>(n);
    const int p0 = b.Add({p.x, 0.0f, p.y}, normal, {u0, 0.0f});
    const int q0 = b.Add({q.x, 0.0f, q.y}, normal, {u1, 0.0f});
    const int p1 = b.Add({p.x, thickness, p.y}, normal, {u0, 1.0f});
    const int q1 = b.Add({q.x, thickness, q.y}, normal, {u1, 1.0f});
    b.Triangle(p0, p1, q0, normal);
    b.Triangle(q0, p1, q1, normal);
  }
  return b.Make();
}

Ref<Mesh> Tile(float width, float depth, float bevel) {
  const float h = 0.5f * width;
  // Starting at 45 degrees puts the corners on the diagonals and the sides square to x and z.
  // `bevel` has to stay below `depth` and half the width, or the outline folds back on itself.
  return Turned({{h, -depth}, {h, -bevel}, {h - bevel, 0.0f}}, 4, true, false, 45.0f);
}

Ref<Mesh> Slab(float width, float length, float height, float bevel) {
  const float h = 0.5f * width;
  Ref<Mesh> mesh = Turned({{h, 0.0f}, {h, height - bevel}, {h - bevel, height}}, 4, true, false, 45.0f);
  // A zero width also returns here, before the division.
  if (std::fabs(length - width) < 1e-6f || width <= 0.0f) return mesh;
  // Stretched along z; the normals by the inverse stretch.
  const float s = length / width;
  std::vector<Vector3> v = mesh->vertices();
  std::vector<Vector3> nn = mesh->normals();
  for (Vector3& p : v) p.z *= s;
  // Dividing by the stretch keeps sloped normals at right angles to the chamfer; scaling them like
  // the points would tilt them off it. Triangles stay valid because a positive stretch keeps the
  // winding.
  for (Vector3& q : nn) q = Vector3{q.x, q.y, q.z / s}.normalized();
  mesh->set_vertices(std::move(v));
  mesh->set_normals(std::move(nn));
  return mesh;
}

Ref<Mesh> Block(float width, float height, int level) {
  // A level outside 1..3 takes the nearest shape, so 0 builds as 1 and 5 as 3.
  const int n = std::clamp(level, 1, 3);
  const float h = 0.5f * width;
  const float inset = 0.93f * h;
  const float chamfer = std::min(0.06f, 0.1f * height);
  // The body between the plinth (to 0.14 of the height) and the top band
  // (from 0.80) holds `n` recesses with a rib between two of them.
  const float foot = 0.14f * height, top = 0.80f * height;
  const float rib = 0.06f * height;
  // The recesses share what the ribs leave of 0.66 of the height: 0.66 for one, 0.30 each for two,
  // 0.18 each for three. With three they span 0.14-0.32, 0.38-0.56 and 0.62-0.80.
  const float recess = (top - foot - rib * static_cast<float>(n - 1)) / static_cast<float>(n);
  std::vector<ProfilePoint> profile{{h, 0.0f}, {h, foot}};
  float y = foot;
  for (int k = 0; k < n; ++k) {
    // Two points at one height with different radii make a flat ledge; here the outline steps in,
    // and the next point at `h` steps it out again.
    profile.push_back({inset, y});
    y += recess;
    profile.push_back({inset, y});
    if (k + 1 < n) {
      profile.push_back({h, y});
      y += rib;
      profile.push_back({h, y});
    }
  }
  profile.push_back({h, top});
  profile.push_back({h, height - chamfer});
  profile.push_back({h - chamfer, height});
  // Four, eight or twelve flat sides, one of them facing each axis.
  const int sides = 4 * n;
  // Half a step of start angle (45, 22.5 or 15 degrees) turns the corners away from the axes.
  return Turned(profile, sides, true, false, 180.0f / static_cast<float>(sides));
}

Ref<Mesh> Dome(float radius, float height) {
  const float rim = std::min(0.12f * height, 0.5f * height);
  // The shell starts slightly inside the rim, leaving a narrow ledge around its foot.
  const float shell = 0.96f * radius;
  std::vector<ProfilePoint> profile{{radius, 0.0f}, {radius, rim}, {shell, rim}};
  constexpr int kSteps = 12;
  for (int i = 1; i <= kSteps; ++i) {
    const float a = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(kSteps);
    // The cosine of a quarter turn is not exactly 0 in floats. An exact 0 makes Turned close the
    // top to a point and add no cap.
    const float r = i == kSteps ? 0.0f : shell * std::cos(a);
    profile.push_back({r, rim + (height - rim) * std::sin(a), true});
  }
  return Turned(profile, 32, false);
}

Ref<Mesh> WorkerFigure(float height, float width) {
  // The outline at a height of 2.4 and a base radius of 0.75, scaled.
  const float sr = 0.5f * width / 0.75f, sy = height / 2.4f;
  std::vector<ProfilePoint> profile{
      {0.70f, 0.00f},       {0.75f, 0.05f, true}, {0.75f, 0.16f, true}, {0.70f, 0.22f, true},
      {0.56f, 0.26f},       {0.44f, 0.28f},       {0.46f, 0.34f, true}, {0.40f, 0.70f, true},
      {0.33f, 1.10f, true}, {0.31f, 1.30f, true}, {0.38f, 1.42f, true}, {0.40f, 1.50f, true},
      {0.34f, 1.58f, true}, {0.18f, 1.65f}};
  // The head: a ball on the neck, up to the top.
  constexpr float kHeadCentre = 2.02f, kHeadRadius = 0.38f;
  for (int i = 0; i <= 10; ++i) {
    // Eleven points run from -55 to 90 degrees. The first, at radius 0.22 and height 1.71, sits
    // just above the neck's end at 0.18 and 1.65.
    const float a = (-55.0f + 14.5f * static_cast<float>(i)) * kPi / 180.0f;
    const float r = i == 10 ? 0.0f : kHeadRadius * std::cos(a);
    const float y = i == 10 ? 2.4f : kHeadCentre + kHeadRadius * std::sin(a);
    profile.push_back({r, y, true});
  }
  for (ProfilePoint& p : profile) {
    p.radius *= sr;
    p.y *= sy;
  }
  return Turned(profile, 28, false);
}

Ref<Mesh> Ring(float outer, float inner, float thickness) {
  // The order bottom, outer wall, top, then back down the inner wall makes the bore's normals face
  // the axis. `outer` has to exceed `inner`.
  return Turned({{inner, 0.0f}, {outer, 0.0f}, {outer, thickness}, {inner, thickness}}, 48, false, true);
}

Ref<Mesh> Disc(float radius, float thickness) {
  // The second limit keeps the top edge's radius at half of `radius` or more on a thick, small
  // disc.
  const float round = std::min(0.4f * thickness, 0.5f * radius);
  return Turned({{radius, 0.0f}, {radius, thickness - round, true}, {radius - round, thickness}}, 40, false);
}

Ref<Mesh> Arrow(float length, float width, float thickness) {
  const float shaft = 0.38f * width, back = -0.5f * length, headBase = 0.05f * length, tip = 0.5f * length;
  const std::vector<Vector2> outline{{-0.5f * shaft, back},   {0.5f * shaft, back},     {0.5f * shaft, headBase},
                                     {0.5f * width, headBase}, {0.0f, tip},             {-0.5f * width, headBase},
                                     {-0.5f * shaft, headBase}};
  // The head is split into three triangles at points 2 and 6, where the shaft meets it. One large
  // triangle would leave its base edge unmatched by the wall edges there and the solid would not
  // be closed.
  return Extruded(outline, {0, 1, 2, 0, 2, 6, 4, 5, 6, 4, 6, 2, 4, 2, 3}, thickness);
}

Ref<Mesh> Token(float radius, float thickness) {
  // After the rim's top the outline runs down and inward, so that slope faces the axis. For radius
  // 0.25 and thickness 0.1 the sunken face lies at 0.072 with radius 0.185.
  return Turned({{radius, 0.0f},
                 {radius, 0.8f * thickness, true},
                 {0.9f * radius, thickness},
                 {0.78f * radius, thickness},
                 {0.74f * radius, 0.72f * thickness}},
                32, false);
}

Ref<Mesh> Rotated(const Ref<Mesh>& mesh, float yaw) {
  Ref<Mesh> copy = Mesh::New();
  // A null mesh gives an empty copy, not null.
  if (mesh == nullptr) return copy;
  const float a = yaw * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
  // At 90 degrees +z goes to +x and +x to -z. A rotation keeps lengths and winding, so normals
  // take the same turn and the triangles are copied as they are.
  auto turn = [&](Vector3 p) { return Vector3{p.x * c + p.z * s, p.y, -p.x * s + p.z * c}; };
  std::vector<Vector3> v = mesh->vertices();
  std::vector<Vector3> n = mesh->normals();
  for (Vector3& p : v) p = turn(p);
  for (Vector3& q : n) q = turn(q);
  copy->set_vertices(std::move(v));
  copy->set_triangles(mesh->triangles());
  copy->set_normals(std::move(n));
  copy->set_uv(mesh->uv());
  return copy;
}

Ref<Mesh> Shifted(const Ref<Mesh>& mesh, Vector3 offset) {
  Ref<Mesh> copy = Mesh::New();
  if (mesh == nullptr) return copy;
  std::vector<Vector3> v = mesh->vertices();
  for (Vector3& p : v) p += offset;
  copy->set_vertices(std::move(v));
  copy->set_triangles(mesh->triangles());
  // Moving changes no direction, so normals carry over unchanged.
  copy->set_normals(mesh->normals());
  copy->set_uv(mesh->uv());
  return copy;
}

}  // namespace game::board_meshes
