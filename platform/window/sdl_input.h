#pragma once
// A window's SDL events turned into the engine's input: mouse buttons and
// moves, the wheel, fingers, keys and typed text, in screen pixels (the
// drawable's, y up from the bottom-left). Kept apart from the window so that
// tests can feed it events without a display.
#include <SDL.h>

#include <map>
#include <set>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace platform::window {

// The engine's key for an SDL key; KeyCode::None for keys it has no name for.
KeyCode KeyFromSdl(SDL_Keycode key);

// How window coordinates map to the screen the game sees.
struct WindowGeometry {
  int windowWidth = 1, windowHeight = 1;      // SDL's window size (points)
  int drawableWidth = 1, drawableHeight = 1;  // the frame buffer (pixels)
  // A window point (SDL's, from the top-left) as a screen point.
  Vector2 ScreenPoint(float x, float y) const;
};

class InputTranslator {
 public:
  // Whether the event must wait for the next frame: the release of a button,
  // key or finger pressed since the last BeginFrame (so that every press
  // lasts at least one frame, as the game reads presses frame by frame).
  bool MustWait(const SDL_Event& event) const;
  // Injects what the event means for the game. Keys, buttons and fingers
  // reach Input; typed text also goes to the focused input field (Backspace
  // and Return edit it too). Returns true when it was input.
  bool Apply(const SDL_Event& event, const WindowGeometry& geometry);
  // A new frame's events begin.
  void BeginFrame();
  // Fingers now down (for tests).
  int fingersDown() const { return static_cast<int>(fingers_.size()); }

 private:
  int FingerFor(SDL_FingerID id, bool begin);
  std::set<int> pressedThisFrame_;  // keys (>= 0), mouse buttons (-1 - n), fingers (-1000 - id)
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace platform::window
