#pragma once
// Whether a tap on the board lands on the interface instead: the element the
// event system would hand the press to (the topmost interface hit, or the
// nearest ancestor of it with a pointer handler) takes taps while it is
// enabled and, for a button or another selectable, interactable. Labels and
// pictures without a handler take none, so the board under them still hears
// the tap.
//
// Main thread only.
#include "platform/core/math.h"

namespace game {

bool InterfaceTakesTapAt(platform::Vector2 screenPoint);
// At the pointer that pressed: the first touch while there is one, else the
// mouse.
bool InterfaceTakesPointerTap();

}  // namespace game
