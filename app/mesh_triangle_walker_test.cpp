/*
 * Checks the border search, the welding and the emitted distances on meshes of one or two
 * triangles, small enough to work out by hand. Mesh builds the input, and the tests call both
 * BuildEdgeMesh and the helper steps beneath it. The last test covers degenerate lines and
 * rejected triangle lists.
 */
#include "app/mesh_triangle_walker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/errors.h"

namespace app {
namespace {

using platform::Vector3;

// Without given normals all vertices face the same way, so position alone decides the welding.
EdgeMeshSource Mesh(std::vector<Vector3> vertices, std::vector<int> triangles, std::vector<Vector3> normals = {}) {
  if (normals.empty()) normals.assign(vertices.size(), Vector3(0, 0, 1));
  return {std::move(vertices), std::move(normals), std::move(triangles)};
}

// The rotations emit 1, 2 and 2 copies: the first stops at the first edge in the list, the others
// meet one touching edge before their own. Five copies of three corners make 15 vertices.
TEST(MeshTriangleWalkerTest, SingleTriangle) {
  const auto mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  EXPECT_EQ(MeshTriangleWalker::FindBoundaryEdges(mesh), (std::vector<MeshEdge>{{0, 1}, {1, 2}, {0, 2}}));
  const EdgeMeshResult result = MeshTriangleWalker::BuildEdgeMesh(mesh);
  ASSERT_EQ(result.vertices.size(), 15u);
  ASSERT_EQ(result.uv.size(), 15u);
  EXPECT_EQ(result.triangles.back(), 14);
  // Rotation (0, 1, 2) stops at its border edge (0, 1): vertex 2 lies 1 from it.
  EXPECT_FLOAT_EQ(result.uv[0].x, 0.0f);
  EXPECT_FLOAT_EQ(result.uv[1].x, 0.0f);
  EXPECT_FLOAT_EQ(result.uv[2].x, 1.0f);
  // Rotation (1, 2, 0) first copies along edge (0, 1) from corner 1: vertex 2 is 1 away.
  EXPECT_FLOAT_EQ(result.uv[4].x, 1.0f);
  EXPECT_FLOAT_EQ(result.uv[5].x, 0.0f);
}

TEST(MeshTriangleWalkerTest, SharedEdgeIsNoBorder) {
  // Edge (1, 2) belongs to both triangles and drops out; the other four keep the order in which
  // they were first seen.
  const auto mesh = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2});
  const auto edges = MeshTriangleWalker::FindBoundaryEdges(mesh);
  EXPECT_EQ(edges, (std::vector<MeshEdge>{{0, 1}, {0, 2}, {2, 3}, {1, 3}}));
}

TEST(MeshTriangleWalkerTest, WeldingOfSplitVertices) {
  // Vertices 3 and 4 duplicate 1 and 2 (a seam): the quad has four border edges.
  const auto seam = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0.01f, 0}, {0.01f, 1, 0}, {1, 1, 0}},
                         {0, 1, 2, 3, 5, 4});
  // Vertex 3 is 0.01 away from vertex 1, within the tolerance of 0.05.
  EXPECT_EQ(MeshTriangleWalker::WeldIndex(3, seam.vertices, seam.normals), 1);
  EXPECT_EQ(MeshTriangleWalker::WeldIndex(0, seam.vertices, seam.normals), 0);
  EXPECT_EQ(MeshTriangleWalker::FindBoundaryEdges(seam).size(), 4u);

  // Normals that differ by more than the tolerance keep the seam a border.
  auto hard = seam;
  // Against (0, 0, 1) this normal differs by 1 + 1 = 2, so nothing welds and the two triangles
  // keep three border edges each.
  hard.normals[3] = Vector3(0, 1, 0);
  hard.normals[4] = Vector3(0, 1, 0);
  EXPECT_EQ(MeshTriangleWalker::WeldIndex(3, hard.vertices, hard.normals), 3);
  EXPECT_EQ(MeshTriangleWalker::FindBoundaryEdges(hard).size(), 6u);
}

TEST(MeshTriangleWalkerTest, ProjectionAndErrors) {
  const Vector3 p = MeshTriangleWalker::ProjectOnLine({0, 0, 0}, {2, 0, 0}, {1, 5, 0});
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  // With p equal to q the division is 0 / 0, which gives not-a-number.
  EXPECT_TRUE(std::isnan(MeshTriangleWalker::ProjectOnLine({1, 1, 1}, {1, 1, 1}, {0, 0, 0}).x));

  EXPECT_THROW(MeshTriangleWalker::BuildEdgeMesh(Mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1})),
               classlib::IndexOutOfRangeError);
  EXPECT_THROW(MeshTriangleWalker::BuildEdgeMesh(Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 7})),
               classlib::IndexOutOfRangeError);
  int a = 5;
  int b = 2;
  MeshTriangleWalker::OrderPair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
}

}  // namespace
}  // namespace app
