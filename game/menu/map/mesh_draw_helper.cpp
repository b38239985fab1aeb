/*
 * Builds one upward-facing mesh that draws paths as flat strips with discs at their points, a
 * shadow layer first and a white layer after it. Rebuild fills static buffers through BuildPaths
 * and then hands them to the instance's own mesh. All instances share those buffers, so one
 * rebuild must finish before another begins.
 */
#include "game/menu/map/mesh_draw_helper.h"

#include <cmath>

namespace game {

using platform::Color;
using platform::Vector3;

namespace {

constexpr const char* kMeshName = "PathDrawing";

// Compares squared distance, so points closer than 0.00001 units count as one.
bool Same(const Vector3& a, const Vector3& b) {
  const Vector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

}  // namespace

std::vector<Vector3>& MeshDrawHelper::Vertices() {
  static std::vector<Vector3> v;
  return v;
}
std::vector<Vector3>& MeshDrawHelper::Normals() {
  static std::vector<Vector3> v;
  return v;
}
std::vector<Color>& MeshDrawHelper::Colours() {
  static std::vector<Color> v;
  return v;
}
std::vector<platform::Vector2>& MeshDrawHelper::TexCoords() {
  static std::vector<platform::Vector2> v;
  return v;
}
std::vector<int>& MeshDrawHelper::Indices() {
  static std::vector<int> v;
  return v;
}
std::vector<MeshDrawHelper::PointUse>& MeshDrawHelper::PointUses() {
  static std::vector<PointUse> v;
  return v;
}

void MeshDrawHelper::Rebuild() {
  // The flag, not the pointer, records the lookup, so an object without a filter is not searched
  // again.
  if (!meshFilterFound) {
    meshFilter = GetComponent<platform::MeshFilter>();
    meshFilterFound = true;
  }
  if (mesh == nullptr) {
    mesh = platform::Mesh::New();
    mesh->set_name(kMeshName);
    if (meshFilter != nullptr) meshFilter->set_sharedMesh(mesh);
  }
  Vertices().clear();
  Normals().clear();
  Colours().clear();
  TexCoords().clear();
  Indices().clear();
  PointUses().clear();
  if (paths) BuildPaths();
  // Cleared first, so old triangles never refer to vertices that a shorter new list lacks.
  mesh->Clear();
  mesh->SetVertices(Vertices());
  mesh->SetColors(Colours());
  mesh->SetNormals(Normals());
  mesh->SetUVs(0, TexCoords());
  mesh->SetTriangles(Indices(), 0);
}

// Every shadow is emitted before any white part, so one path's shadow does not come later in the
// index order than another path's line. A path with fewer than two points adds nothing.
void MeshDrawHelper::BuildPaths() {
  for (const Path& path : *paths) {
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      // Both ends of each segment are counted: A-B-C gives A 1, B 2, C 1, so A and C get
      // `endRadius` discs and B a joint of the line's width. An end shared by two paths also
      // becomes a joint.
      CountPoint(path.points[i - 1]);
      CountPoint(path.points[i]);
      AddLine(path.points[i - 1] + shadowOffset, path.points[i] + shadowOffset, shadowColour);
    }
  }
  // A copy: AddDisc does not touch the point uses, but the list is shared.
  const std::vector<PointUse> uses = PointUses();
  for (const PointUse& use : uses)
    AddDisc(Vector3(use.x, use.y, use.z) + shadowOffset, use.count == 1 ? endRadius : lineHalfWidth, shadowColour);
  for (const Path& path : *paths) {
    for (std::size_t i = 1; i < path.points.size(); ++i) AddLine(path.points[i - 1], path.points[i], Color::white());
  }
  for (const PointUse& use : uses)
    AddDisc(Vector3(use.x, use.y, use.z), use.count == 1 ? endRadius : lineHalfWidth, Color::white());
}

void MeshDrawHelper::CountPoint(const Vector3& point) {
  std::vector<PointUse>& uses = PointUses();
  // Searches from the back, since a segment's first point was usually counted just before.
  for (auto it = uses.rbegin(); it != uses.rend(); ++it) {
    if (Same(Vector3(it->x, it->y, it->z), point)) {
      ++it->count;
      return;
    }
  }
  uses.push_back({point.x, point.y, point.z, 1});
}

void MeshDrawHelper::AddLine(const Vector3& a, const Vector3& b, const Color& colour) {
  // Coinciding points give no direction for the side vector.
  if (Same(a, b)) return;
  // Horizontal and at right angles to the line: from (0,0,0) to (1,0,0) it points along -z.
  const Vector3 side = Vector3::Cross(a - b, Vector3::up()).normalized() * lineHalfWidth;
  const int o = static_cast<int>(Vertices().size());
  const Vector3 corners[4] = {a - side, a + side, b + side, b - side};
  const platform::Vector2 uvs[4] = {{0, 0}, {1, 1}, {1, 1}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    Vertices().push_back(corners[k]);
    Colours().push_back(colour);
    Normals().push_back(Vector3::up());
    TexCoords().push_back(uvs[k]);
  }
  // Two triangles, wound the same way as the disc's, so both face the same side.
  for (int i : {o + 2, o + 1, o, o + 3, o + 2, o}) Indices().push_back(i);
}

void MeshDrawHelper::AddDisc(const Vector3& centre, float radius, const Color& colour) {
  const int o = static_cast<int>(Vertices().size());
  // 36 rim points, 10 degrees apart, with no centre vertex.
  for (int k = 0; k < 36; ++k) {
    const float theta = static_cast<float>(k) * 0.17453294f;
    Vertices().push_back(centre + Vector3(std::sin(theta) * radius, 0.0f, std::cos(theta) * radius));
    Colours().push_back(colour);
    Normals().push_back(Vector3::up());
    TexCoords().push_back({0.5f, 0.5f});
  }
  // A fan from the first rim point: 34 triangles, the last using o, o + 34 and o + 35.
  for (int k = 1; k <= 34; ++k) {
    Indices().push_back(o);
    Indices().push_back(o + k);
    Indices().push_back(o + k + 1);
  }
}

}  // namespace game
