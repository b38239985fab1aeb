#pragma once
// Builds the mesh of an edge-highlight effect: every triangle that touches the
// source mesh's open border is copied with texture coordinates holding each
// corner's distance from the line of that border edge. Quadratic in the
// vertex and edge counts; meant for small meshes built once.
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace app {

struct EdgeMeshSource {
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector3> normals;
  std::vector<int> triangles;
};

struct EdgeMeshResult {
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uv;
  std::vector<int> triangles;  // 0, 1, 2, ... n - 1
};

// A pair of vertex indices, lower first.
using MeshEdge = std::pair<int, int>;

class MeshTriangleWalker {
 public:
  static constexpr float kWeldTolerance = 0.05f;

  // Raises classlib::IndexOutOfRangeError for a triangle list whose length is
  // not a multiple of 3 or an index outside the vertex or normal arrays.
  static EdgeMeshResult BuildEdgeMesh(const EdgeMeshSource& source);
  // The edges that belong to exactly one triangle, in the order first seen.
  static std::vector<MeshEdge> FindBoundaryEdges(const EdgeMeshSource& source);
  static void EmitCornerTriangles(const std::vector<MeshEdge>& edges, const std::vector<platform::Vector3>& positions,
                                  int x, int y, int z, std::vector<platform::Vector2>& uv,
                                  std::vector<platform::Vector3>& vertices);
  // The point of the line through p and q nearest to r (not a number when p = q).
  static platform::Vector3 ProjectOnLine(const platform::Vector3& p, const platform::Vector3& q,
                                         const platform::Vector3& r);
  // The lowest earlier index whose position and normal both lie within the
  // tolerance of vertex k's; k itself when there is none.
  static int WeldIndex(int k, const std::vector<platform::Vector3>& positions,
                       const std::vector<platform::Vector3>& normals);
  static void OrderPair(int& a, int& b);
  static void CountEdge(const MeshEdge& edge, std::vector<MeshEdge>& onceSeen, std::vector<MeshEdge>& shared);
};

}  // namespace app
