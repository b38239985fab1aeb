/*
 * Finds a mesh's open border and copies out the triangles that touch it, measuring each corner
 * against the border lines. BuildEdgeMesh first gets the border from FindBoundaryEdges, which
 * checks the indices, welds split vertices and drops edges seen more than once. It then passes
 * each triangle to EmitCornerTriangles three times, once per corner. Output vertices are never
 * shared, so the index list just counts up. No state is kept between calls.
 */
#include "app/mesh_triangle_walker.h"

#include <algorithm>
#include <cmath>

#include "classlib/errors.h"

namespace app {

using platform::Vector2;
using platform::Vector3;

namespace {

// Sum of the axis differences, which is stricter than straight distance: offsets of 0.02 on all
// three axes give 0.06 and miss the 0.05 tolerance, though the points are only about 0.035 apart.
float L1(const Vector3& a, const Vector3& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

float Distance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CheckIndex(int index, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) >= size) {
    throw classlib::IndexOutOfRangeError("mesh index " + std::to_string(index) + " outside the vertex arrays");
  }
}

// Must run before any welding, because WeldIndex reads positions and normals at the same index
// without checks of its own.
void CheckTriangles(const EdgeMeshSource& source) {
  if (source.triangles.size() % 3 != 0) {
    throw classlib::IndexOutOfRangeError("the triangle list length is not a multiple of 3");
  }
  for (int index : source.triangles) {
    CheckIndex(index, source.vertices.size());
    CheckIndex(index, source.normals.size());
  }
}

}  // namespace

void MeshTriangleWalker::OrderPair(int& a, int& b) {
  if (b < a) std::swap(a, b);
}

// A second sighting moves the edge from onceSeen to shared; later ones return at once, so an edge
// of three triangles does not become border again. Pairs must come lower index first, or (2, 1)
// and (1, 2) would count as two edges.
void MeshTriangleWalker::CountEdge(const MeshEdge& edge, std::vector<MeshEdge>& onceSeen,
                                   std::vector<MeshEdge>& shared) {
  if (std::find(shared.begin(), shared.end(), edge) != shared.end()) return;
  const auto it = std::find(onceSeen.begin(), onceSeen.end(), edge);
  if (it != onceSeen.end()) {
    onceSeen.erase(it);
    shared.push_back(edge);
  } else {
    onceSeen.push_back(edge);
  }
}

int MeshTriangleWalker::WeldIndex(int k, const std::vector<Vector3>& positions, const std::vector<Vector3>& normals) {
  if (k <= 0) return k;
  for (int i = 0; i < k; ++i) {
    if (L1(positions[i], positions[k]) < kWeldTolerance && L1(normals[i], normals[k]) < kWeldTolerance) return i;
  }
  return k;
}

std::vector<MeshEdge> MeshTriangleWalker::FindBoundaryEdges(const EdgeMeshSource& source) {
  CheckTriangles(source);
  std::vector<MeshEdge> onceSeen;
  std::vector<MeshEdge> shared;
  for (std::size_t t = 0; t + 2 < source.triangles.size(); t += 3) {
    int v[3];
    for (int k = 0; k < 3; ++k) v[k] = WeldIndex(source.triangles[t + k], source.vertices, source.normals);
    // Sorting makes all three pairs below lower-first, whatever the triangle's winding.
    std::sort(v, v + 3);
    CountEdge({v[0], v[1]}, onceSeen, shared);
    CountEdge({v[1], v[2]}, onceSeen, shared);
    CountEdge({v[0], v[2]}, onceSeen, shared);
  }
  return onceSeen;
}

// The factor t is not clamped, so the point may lie beyond p or q. For p (0, 0, 0), q (2, 0, 0)
// and r (1, 5, 0), t is 2 / 4 = 0.5 and the point is (1, 0, 0).
Vector3 MeshTriangleWalker::ProjectOnLine(const Vector3& p, const Vector3& q, const Vector3& r) {
  const Vector3 d(q.x - p.x, q.y - p.y, q.z - p.z);
  const float t = ((r.x - p.x) * d.x + (r.y - p.y) * d.y + (r.z - p.z) * d.z) / (d.x * d.x + d.y * d.y + d.z * d.z);
  return Vector3(p.x + d.x * t, p.y + d.y * t, p.z + d.z * t);
}

// Handles the triangle from corner x. A border edge x-y emits one copy and ends the call; until
// then, each other border edge that touches x emits a copy of its own. The result thus depends on
// the order of the edges.
void MeshTriangleWalker::EmitCornerTriangles(const std::vector<MeshEdge>& edges, const std::vector<Vector3>& positions,
                                             int x, int y, int z, std::vector<Vector2>& uv,
                                             std::vector<Vector3>& vertices) {
  const Vector3& p0 = positions[static_cast<std::size_t>(x)];
  const Vector3& p1 = positions[static_cast<std::size_t>(y)];
  const Vector3& p2 = positions[static_cast<std::size_t>(z)];
  auto emit = [&](float d1, float d2) {
    vertices.push_back(p0);
    uv.emplace_back(0.0f, 0.0f);
    vertices.push_back(p1);
    uv.emplace_back(d1, d1);
    vertices.push_back(p2);
    uv.emplace_back(d2, d2);
  };
  for (const auto& [lo, hi] : edges) {
    const bool edgeToSecond = (lo == x && hi == y) || (lo == y && hi == x) || (x == y && y == hi && lo == x);
    if (edgeToSecond) {
      // Corners x and y lie on the line itself, so only z has a distance.
      emit(0.0f, Distance(p2, ProjectOnLine(p0, p1, p2)));
      return;
    }
    if (x != lo && x != hi) continue;
    if (lo == z && hi == z) continue;
    // Edges from FindBoundaryEdges are already in range; this covers callers that pass their own
    // list.
    CheckIndex(lo == x ? hi : lo, positions.size());
    const Vector3& q = positions[static_cast<std::size_t>(lo == x ? hi : lo)];
    emit(Distance(p1, ProjectOnLine(p0, q, p1)), Distance(p2, ProjectOnLine(p0, q, p2)));
  }
}

EdgeMeshResult MeshTriangleWalker::BuildEdgeMesh(const EdgeMeshSource& source) {
  const std::vector<MeshEdge> edges = FindBoundaryEdges(source);
  EdgeMeshResult result;
  for (std::size_t t = 0; t + 2 < source.triangles.size(); t += 3) {
    const int i0 = source.triangles[t];
    const int i1 = source.triangles[t + 1];
    const int i2 = source.triangles[t + 2];
    // The corners are rotated, not swapped, so every copy keeps the source winding.
    EmitCornerTriangles(edges, source.vertices, i0, i1, i2, result.uv, result.vertices);
    EmitCornerTriangles(edges, source.vertices, i1, i2, i0, result.uv, result.vertices);
    EmitCornerTriangles(edges, source.vertices, i2, i0, i1, result.uv, result.vertices);
  }
  result.triangles.resize(result.vertices.size());
  for (std::size_t i = 0; i < result.triangles.size(); ++i) result.triangles[i] = static_cast<int>(i);
  return result;
}

}  // namespace app
