#include "game/board/direction_marker.h"

#include <string>

#include "game/board/board_meshes.h"
#include "platform/render/render.h"

namespace game::direction_marker {

namespace {
// The arrow's head is this share of its length wide; the arrow stands this
// thick, enough to show its edge from a low camera.
constexpr float kWidthShare = 0.6f;
constexpr float kThickness = 0.12f;
}  // namespace

platform::Ref<platform::GameObject> Make(std::string_view name, float length, float lift,
                                         const platform::Color& colour, float yaw) {
  namespace bm = board_meshes;
  auto marker = platform::GameObject::New(std::string(name));
  // The shape is on the marker itself: its object is the one that is named,
  // tagged and turned.
  marker->AddComponent<platform::MeshFilter>()->set_sharedMesh(
      bm::Shifted(bm::Rotated(bm::Arrow(length, kWidthShare * length, kThickness), yaw), {0.0f, lift, 0.0f}));
  auto material = platform::Material::New();
  material->set_color(colour);
  marker->AddComponent<platform::MeshRenderer>()->set_sharedMaterial(material);
  return marker;
}

}  // namespace game::direction_marker
