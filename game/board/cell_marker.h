#pragma once
// The looks of the board's marks: an indicator's fill, the selected worker's
// ring, a cell's tap box and a piece's outline. The component of the marker
// grid's cells (CellMarker) is the controller's (controller/marker_grid.h).
#include <array>
#include <string_view>

#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/controller/marker_grid.h"

namespace game {

// Shows an indicator's fill as a small flat renderer while its slider is
// above 0, so that a captured frame shows the marks a person sees.
class IndicatorLook : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::Renderer> fill;
  void LateUpdate() override;
};

// Shows that a worker piece is the selected one: a bright ring on the
// ground under it and its figure lifted a little, while its Worker is
// selected. The piece's colour is for the figure: the ring keeps its own.
class SelectionLook : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Renderer> ring;
  platform::Ref<platform::Transform> figure;
  platform::Vector3 figureRest{};
  float lift = 0.35f;
  bool shown = false;
  void LateUpdate() override;
};

// Keeps a cell's tap box reaching from the ground up to the cell's object,
// which the controller lifts onto the top of what is built there: a tap on a
// tower's top or on its sides falls on the tower's own cell, not on a cell
// behind it. On the ground the box is the cell's thin slab.
class CellColumn : public platform::MonoBehaviour {
 public:
  float ground = 0.0f;     // the world height of the board's ground
  float slab = 0.2f;       // the box's height on the ground
  void LateUpdate() override;
};

// The outline effect on a piece's model: only its colour matters here.
class MeshOutlineEffect : public platform::MonoBehaviour {
 public:
  platform::Color outlineColor = platform::Color::black();
  void SetOutlineColor(const platform::Color& c) { outlineColor = c; }
};

}  // namespace game
