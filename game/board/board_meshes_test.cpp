// The board's shapes as geometry: every solid closed and wound outward, its
// normals outward and of unit length, and the shapes' own proportions.
#include "game/board/board_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/testing.h"

namespace game::board_meshes {
namespace {

using platform::Mesh;
using platform::Ref;
using platform::Vector3;

using Key = std::tuple<long, long, long>;
Key KeyOf(const Vector3& v) {
  return {std::lround(v.x * 1e4f), std::lround(v.y * 1e4f), std::lround(v.z * 1e4f)};
}

// Closed and consistently wound: every edge, by position, is crossed once
// each way. The enclosed volume is positive when the faces point out.
::testing::AssertionResult ClosedAndOutward(const Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  if (t.empty() || t.size() % 3 != 0) return ::testing::AssertionFailure() << "no whole triangles";
  if (mesh.normals().size() != v.size() || mesh.uv().size() != v.size())
    return ::testing::AssertionFailure() << "normals or UVs missing";
  std::map<std::pair<Key, Key>, int> edges;
  double volume = 0.0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const Vector3 a = v[static_cast<std::size_t>(t[i])], b = v[static_cast<std::size_t>(t[i + 1])],
                  c = v[static_cast<std::size_t>(t[i + 2])];
    const Vector3 face = Vector3::Cross(b - a, c - a);
    if (face.magnitude() < 1e-9f) return ::testing::AssertionFailure() << "degenerate triangle " << i / 3;
    volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
    const Key ka = KeyOf(a), kb = KeyOf(b), kc = KeyOf(c);
    ++edges[{ka, kb}];
    ++edges[{kb, kc}];
    ++edges[{kc, ka}];
    // Each corner's normal on the face's side, of unit length.
    for (int k = 0; k < 3; ++k) {
      const Vector3 n = mesh.normals()[static_cast<std::size_t>(t[i + static_cast<std::size_t>(k)])];
      if (std::fabs(n.magnitude() - 1.0f) > 1e-3f) return ::testing::AssertionFailure() << "normal not unit";
      if (Vector3::Dot(n, face.normalized()) <= 0.0f)
        return ::testing::AssertionFailure() << "normal against its face at triangle " << i / 3;
    }
  }
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1)
      return ::testing::AssertionFailure() << "open or doubled edge (" << count << " one way, "
                                           << (back == edges.end() ? 0 : back->second) << " back)";
  }
  if (volume <= 0.0) return ::testing::AssertionFailure() << "faces point inward (volume " << volume << ")";
  return ::testing::AssertionSuccess();
}

TEST(BoardMeshesTest, EverySolidIsClosedWithItsFacesAndNormalsOutward) {
  platform::testing::ScopedEngine engine;
  const std::map<std::string, std::function<Ref<Mesh>()>> makers = {
      {"tile", [] { return Tile(3.7f, 0.3f, 0.12f); }},
      {"slab", [] { return Slab(22.0f, 22.0f, 0.4f, 0.2f); }},
      {"bar", [] { return Slab(0.7f, 3.4f, 0.06f, 0.02f); }},
      {"block", [] { return Block(3.6f, 1.2f); }},
      {"block 2", [] { return Block(3.2f, 1.0f, 2); }},
      {"block 3", [] { return Block(2.8f, 0.8f, 3); }},
      {"dome", [] { return Dome(1.3f, 1.0f); }},
      {"worker", [] { return WorkerFigure(2.4f, 1.5f); }},
      {"ring", [] { return Ring(1.0f, 0.7f, 0.06f); }},
      {"disc", [] { return Disc(1.0f, 0.08f); }},
      {"arrow", [] { return Arrow(1.5f, 0.8f, 0.08f); }},
      {"token", [] { return Token(0.25f, 0.1f); }},
      {"octagon", [] { return Turned({{1.0f, 0.0f}, {0.5f, 1.0f}}, 8, true); }},
  };
  for (const auto& [name, make] : makers) {
    const Ref<Mesh> mesh = make();
    EXPECT_TRUE(ClosedAndOutward(*mesh)) << name;
  }
  // The check itself sees one face turned inward, and a face missing.
  const Ref<Mesh> turned = Block(3.6f, 1.2f);
  std::vector<int> t = turned->triangles();
  std::swap(t[1], t[2]);
  turned->set_triangles(t);
  EXPECT_FALSE(ClosedAndOutward(*turned));
  t.resize(t.size() - 3);
  std::swap(t[1], t[2]);
  turned->set_triangles(t);
  EXPECT_FALSE(ClosedAndOutward(*turned));
}

TEST(BoardMeshesTest, PiecesStandOnTheirOriginAndATileHasItsTopThere) {
  platform::testing::ScopedEngine engine;
  struct Case {
    const char* name;
    Ref<Mesh> mesh;
    float bottom, top, width;
  };
  const Case cases[] = {
      {"block", Block(2.8f, 0.8f), 0.0f, 0.8f, 2.8f},       {"block 3", Block(2.8f, 0.8f, 3), 0.0f, 0.8f, 2.8f},       {"dome", Dome(1.3f, 1.0f), 0.0f, 1.0f, 2.6f},
      {"worker", WorkerFigure(2.4f, 1.5f), 0.0f, 2.4f, 1.5f}, {"tile", Tile(3.7f, 0.3f, 0.1f), -0.3f, 0.0f, 3.7f},
      {"token", Token(0.25f, 0.1f), 0.0f, 0.1f, 0.5f},
  };
  for (const Case& c : cases) {
    const platform::Bounds b = c.mesh->bounds();
    EXPECT_NEAR(b.min().y, c.bottom, 1e-4f) << c.name;
    EXPECT_NEAR(b.max().y, c.top, 1e-4f) << c.name;
    EXPECT_NEAR(b.size().x, c.width, 1e-3f) << c.name;
    EXPECT_NEAR(b.size().z, c.width, 1e-3f) << c.name;
    EXPECT_NEAR(b.center.x, 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(b.center.z, 0.0f, 1e-4f) << c.name;
  }
}

// A stack's levels are told apart by their shape, not by colour alone: the
// level shows as the number of sides seen from above and the number of
// recessed bands round the body seen from the side.
TEST(BoardMeshesTest, EachBlockLevelHasItsOwnSidesAndRecesses) {
  platform::testing::ScopedEngine engine;
  for (int level = 1; level <= 3; ++level) {
    const Ref<Mesh> mesh = Block(3.0f, 1.0f, level);
    // The side faces' outward directions (horizontal normals), and the
    // heights of the faces that step in at a recess's top and bottom.
    std::set<long> sides;
    std::set<long> steps;
    const std::vector<Vector3>& n = mesh->normals();
    const std::vector<Vector3>& v = mesh->vertices();
    for (std::size_t i = 0; i < n.size(); ++i) {
      if (std::fabs(n[i].y) < 1e-3f) sides.insert((std::lround(std::atan2(n[i].z, n[i].x) * 180.0f / 3.14159265f) + 360) % 360);
      // A face at a recess lies flat, inside the block's outer edge.
      if (std::fabs(std::fabs(n[i].y) - 1.0f) < 1e-3f && v[i].y > 1e-3f && v[i].y < 0.85f)
        steps.insert(std::lround(v[i].y * 1e4f));
    }
    EXPECT_EQ(sides.size(), static_cast<std::size_t>(4 * level)) << "level " << level;
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(2 * level)) << "level " << level;
  }
}

TEST(BoardMeshesTest, TheWorkerIsATurnedFigureNarrowerAtItsNeckThanAtItsHeadAndBase) {
  platform::testing::ScopedEngine engine;
  const Ref<Mesh> mesh = WorkerFigure(2.4f, 1.5f);
  // The widest point of the figure within a band of heights.
  auto widthAt = [&](float lo, float hi) {
    float r = 0.0f;
    for (const Vector3& v : mesh->vertices())
      if (v.y >= lo && v.y <= hi) r = std::max(r, std::hypot(v.x, v.z));
    return 2.0f * r;
  };
  const float base = widthAt(0.0f, 0.25f), body = widthAt(0.8f, 1.2f), neck = widthAt(1.64f, 1.67f),
              head = widthAt(1.9f, 2.1f);
  EXPECT_GT(base, body);
  EXPECT_GT(head, neck);
  EXPECT_GT(body, neck);
  EXPECT_GT(2.4f, 1.5f * base);  // clearly taller than wide
  // Round, not boxy: the corners of the bounding square stay empty.
  for (const Vector3& v : mesh->vertices()) EXPECT_LT(std::hypot(v.x, v.z), 0.75f + 1e-4f);
}

TEST(BoardMeshesTest, AnArrowPointsAlongItsAxisAndShiftedOrTurnedCopiesKeepItsShape) {
  platform::testing::ScopedEngine engine;
  const Ref<Mesh> arrow = Arrow(1.5f, 0.8f, 0.08f);
  // The tip is the one point at the front; the back is as wide as the shaft.
  int front = 0;
  for (const Vector3& v : arrow->vertices()) {
    if (v.z > 0.75f - 1e-4f) {
      ++front;
      EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    }
    if (v.z < -0.75f + 1e-4f) {
      EXPECT_LE(std::fabs(v.x), 0.5f * 0.38f * 0.8f + 1e-5f);
    }
  }
  EXPECT_GT(front, 0);
  const Ref<Mesh> moved = Shifted(arrow, {0.0f, 1.0f, 0.0f});
  EXPECT_NEAR(moved->bounds().min().y, 1.0f, 1e-5f);
  EXPECT_EQ(moved->triangles(), arrow->triangles());
  EXPECT_NEAR(arrow->bounds().min().y, 0.0f, 1e-5f);
  // Turned a quarter, it points along +x and stays closed and outward.
  const Ref<Mesh> east = Rotated(arrow, 90.0f);
  EXPECT_NEAR(east->bounds().max().x, 0.75f, 1e-4f);
  EXPECT_NEAR(east->bounds().size().z, 0.8f, 1e-4f);
  EXPECT_TRUE(ClosedAndOutward(*east));
}

}  // namespace
}  // namespace game::board_meshes
