#pragma once
// The arrow that shows a direction card's chosen direction on the board: a
// flat orange arrow floating over the board's near-left corner, clear of the
// pieces, drawn alike in a match and on the analysis board. Its object turns
// about its own place, so the arrow turns where it stands.
#include <string_view>

#include "game/names/board_config.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

namespace game::direction_marker {

// Where the arrow stands, in the board's frame.
inline constexpr platform::Vector3 kPlace = board_config::kDirectionMarkerPlace;
// The direction card's arrow: its length and colour.
inline constexpr float kLength = 2.8f;
inline constexpr platform::Color kColour{0.95f, 0.62f, 0.22f, 1};
// The second direction card's arrow on the analysis board: a little smaller
// and a little higher, so that with both cards chosen both show.
inline constexpr float kSecondLength = 2.2f;
inline constexpr float kSecondLift = 0.15f;
inline constexpr platform::Color kSecondColour{0.30f, 0.78f, 0.85f, 1};

// The arrow's turn for an object turned by the direction table's yaws, whose
// step +x is a turn of -22.5 degrees: the arrow then points along the step.
inline constexpr float kTableYaw = 90.0f + 22.5f;

// A new object named `name` drawing the arrow, `length` long, lifted by
// `lift` over its origin, pointing along +z turned by `yaw` degrees while
// the object itself is not turned.
platform::Ref<platform::GameObject> Make(std::string_view name, float length, float lift,
                                         const platform::Color& colour, float yaw);

}  // namespace game::direction_marker
