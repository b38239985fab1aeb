#pragma once
// Draws a set of polylines as one flat mesh level with the ground: every
// segment a thick line, every point a disc (the large one at a path end),
// all laid down twice: a shadow shifted by an offset, then white on top.
// The mesh is rebuilt from scratch on each run in scratch lists that every
// instance shares (runs must not interleave; main thread only).
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace game {

class MeshDrawHelper : public platform::MonoBehaviour {
 public:
  struct Path {
    std::vector<platform::Vector3> points;
  };
  struct PointUse {
    float x = 0, y = 0, z = 0;
    int count = 0;
  };

  // Missing paths clear the mesh.
  std::optional<std::vector<Path>> paths = std::vector<Path>{};
  float lineHalfWidth = 0.2f;
  float endRadius = 0.5f;
  platform::Color shadowColour = platform::Color::black();
  platform::Vector3 shadowOffset{1.0f, 0.0f, 0.0f};
  platform::Ref<platform::MeshFilter> meshFilter;
  bool meshFilterFound = false;
  platform::Ref<platform::Mesh> mesh;

  // The engine's start runs the rebuild once.
  void Start() override { Rebuild(); }
  void Rebuild();
  void BuildPaths();
  void AddLine(const platform::Vector3& a, const platform::Vector3& b, const platform::Color& colour);
  void AddDisc(const platform::Vector3& centre, float radius, const platform::Color& colour);
  void CountPoint(const platform::Vector3& point);

  // The scratch lists, shared by every instance.
  static std::vector<platform::Vector3>& Vertices();
  static std::vector<platform::Vector3>& Normals();
  static std::vector<platform::Color>& Colours();
  static std::vector<platform::Vector2>& TexCoords();
  static std::vector<int>& Indices();
  static std::vector<PointUse>& PointUses();
};

}  // namespace game
