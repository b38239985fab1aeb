#pragma once
// The components on every object of the controller's 7 by 7 marker grid that
// the controller reads and clears itself: the cell's marks (the eight
// direction marks, in the direction-index order, the particle glow of a build
// target with its three coloured children, and the three sliders the
// interactions hold on the cell) and the part of the cell's tap input it
// sets up and stops. The board's tap input (BoardCellInput) derives from
// CellTapInput.
#include <array>
#include <string_view>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

class CellMarker : public platform::MonoBehaviour {
 public:
  std::array<platform::Ref<platform::Slider>, 8> directionMarks;
  platform::Ref<platform::ParticleSystem> glow;
  // The sweep a worker's interaction plays on the target's marker: a choice
  // of cell or worker, a removal, a step beyond the neighbouring cells.
  platform::Ref<platform::Slider> choiceSlider;
  platform::Ref<platform::Slider> removalSlider;
  platform::Ref<platform::Slider> farStepSlider;

  // The glow's child particle system of that name, or null.
  platform::Ref<platform::ParticleSystem> GlowChild(std::string_view name) const {
    if (glow == nullptr) return nullptr;
    for (const auto& child : glow->gameObject()->GetComponentsInChildren<platform::ParticleSystem>(true)) {
      if (child->gameObject()->name() == name) return child;
    }
    return nullptr;
  }
};

class CellTapInput : public platform::MonoBehaviour {
 public:
  float cellSize = 1.0f;
  // Set by the controller when it makes the cell object (not read here).
  platform::Ref<platform::Object> target;
  bool particlesPlaying = false;

  void DestroySelf() { platform::Object::Destroy(gameObject()); }
  // The controller stops a cell's effects.
  void StopParticles() { particlesPlaying = false; }
};

}  // namespace game
