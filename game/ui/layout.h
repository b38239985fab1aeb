#pragma once
// Layouts that follow the way the screen is held. A screen laid out for a
// 1920 by 1080 landscape gets, held upright, a canvas of 1080 by 1920 units
// and its own places for what it shows: what stands side by side in a row
// stacks in a column.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui.h"

namespace game::ui {

// The upright layout's size in layout units.
inline constexpr float kUprightWidth = 1080.0f;
inline constexpr float kUprightHeight = 1920.0f;

// Where an interface object stands: its anchor point on the parent (0..1 on
// each side), the position of its middle from there and its size.
struct Placement {
  platform::Vector2 anchor{0.5f, 0.5f};
  platform::Vector2 position{0, 0};
  platform::Vector2 size{100, 100};
};

// Puts each object in its landscape or its upright place as the screen is
// held, at once and again whenever the screen turns; on the canvas it also
// sets the canvas scaler's layout size (1920 by 1080 or 1080 by 1920).
class OrientedLayout : public platform::MonoBehaviour {
 public:
  // A rectangle's anchors, position and size as the transform holds them.
  struct Raw {
    platform::Vector2 anchorMin, anchorMax, position, size;
  };
  struct Item {
    platform::Ref<platform::RectTransform> rect;
    Raw wide;
    Raw upright;
    // Only the scale changes (a dialog that slides keeps its own position).
    bool scaleOnly = false;
    // Only the size changes (a panel that slides in keeps its position).
    bool sizeOnly = false;
    float wideScale = 1.0f;
    float uprightScale = 1.0f;
  };
  platform::Ref<platform::CanvasScaler> scaler;
  std::vector<Item> items;

  // Places `object` at `wide` on a landscape screen and at `upright` on an
  // upright one (its pivot is kept).
  void Place(const platform::Ref<platform::GameObject>& object, Placement wide, Placement upright);
  // Places it upright only; landscape keeps the place it has now.
  void PlaceUpright(const platform::Ref<platform::GameObject>& object, Placement upright);
  // Scales it by `factor` upright (a dialog wider than the upright canvas),
  // leaving its place to it.
  void ScaleUpright(const platform::Ref<platform::GameObject>& object, float factor);
  // Gives it `size` upright, leaving its place to it.
  void ResizeUpright(const platform::Ref<platform::GameObject>& object, platform::Vector2 size);
  // Lays the layout out for the screen as it is now.
  void Apply();
  void Update() override;
  bool upright() const { return upright_ == 1; }

 private:
  int upright_ = -1;
};

// The oriented layout of a canvas (made on first use), which then scales
// its layout size with the screen the way it is held.
platform::Ref<OrientedLayout> OrientedLayoutOf(const platform::Ref<platform::GameObject>& canvas);

// Lays `items` out side by side, centred on `centre`, `gap` apart, keeping
// their sizes: the places of a row, in order.
std::vector<Placement> Row(const std::vector<platform::Vector2>& sizes, platform::Vector2 centre, float gap,
                           platform::Vector2 anchor = {0.5f, 0.5f});
// The same stacked top to bottom: the places of a column, in order.
std::vector<Placement> Column(const std::vector<platform::Vector2>& sizes, platform::Vector2 centre, float gap,
                              platform::Vector2 anchor = {0.5f, 0.5f});

}  // namespace game::ui
