#pragma once
// Input: keys, mouse and touches, injected by tests or by the program's input
// source, and read by the game through the per-frame queries below. Injections take effect at
// the input step of the next frame, so GetKeyDown is true for exactly the
// frame in which the key went down.
//
// Touches persist: a finger that began stays (Stationary) until an Ended or
// Canceled touch is injected for it, after which it is gone the frame after.
//
// Main-thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

enum class KeyCode : int {
  None = 0, Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
  Exclaim = 33, DoubleQuote = 34, Hash = 35, Dollar = 36, Ampersand = 38, Quote = 39, LeftParen = 40,
  RightParen = 41, Asterisk = 42, Plus = 43, Comma = 44, Minus = 45, Period = 46, Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Colon = 58, Semicolon = 59, Less = 60, Equals = 61, Greater = 62, Question = 63, At = 64,
  LeftBracket = 91, Backslash = 92, RightBracket = 93, Caret = 94, Underscore = 95, BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266, KeypadDivide = 267, KeypadMultiply = 268, KeypadMinus = 269, KeypadPlus = 270,
  KeypadEnter = 271, KeypadEquals = 272,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276, Insert = 277, Home = 278, End = 279,
  PageUp = 280, PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
  Numlock = 300, CapsLock = 301, ScrollLock = 302, RightShift = 303, LeftShift = 304, RightControl = 305,
  LeftControl = 306, RightAlt = 307, LeftAlt = 308, RightCommand = 309, LeftCommand = 310,
  Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 rawPosition;
  Vector2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
  float pressure = 1;
};

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // By key name ("escape", "space", "up", "a", "1", "[1]",
  // "left shift", "f1"...). An unknown name raises classlib::ArgumentError.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static KeyCode KeyFromName(std::string_view name);  // KeyCode::None when unknown
  static bool anyKey();
  static bool anyKeyDown();
  static std::string inputString();  // text typed this frame

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  // This frame's pinch as a factor: the distance between the first two
  // fingers over their distance in the last frame (above 1: spread apart,
  // zoom in), times kWheelPinch for each notch the wheel turned up (a notch
  // down divides by it), so that the wheel zooms as a pinch does. 1 when
  // nothing pinched.
  static float pinchScale();
  static constexpr float kWheelPinch = 1.1f;
  static bool mousePresent() { return true; }

  static int touchCount();
  // Raises classlib::ArgumentOutOfRangeError for a bad index.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static bool touchSupported();
  static void set_touchSupported(bool value);
  static bool multiTouchEnabled();
  static void set_multiTouchEnabled(bool value);
  // Whether mouse button 0 also shows as the touch of finger 0 (Began when
  // pressed, Moved while held and moved, Ended when released), so that what
  // reads fingers takes a mouse too. The interface and colliders take such a
  // press once, as the mouse's. Off unless set (a window turns it on).
  static bool mouseAsTouch();
  static void set_mouseAsTouch(bool value);

  // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel" or any
  // injected axis; 0 when not set.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static Vector3 acceleration();

  // ---- injection ----
  static void InjectKeyDown(KeyCode key);
  static void InjectKeyUp(KeyCode key);
  // Down in the next frame, up in the one after.
  static void InjectKeyPress(KeyCode key);
  static void InjectMousePosition(Vector2 position);
  static void InjectMouseButton(int button, bool down);
  // Moves the mouse there, presses button 0 in the next frame, releases it in the one after.
  static void InjectClick(Vector2 position);
  static void InjectScroll(Vector2 delta);
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
  static void InjectAxis(std::string name, float value);
  static void InjectText(std::string text);
  static void InjectAcceleration(const Vector3& value);
};

}  // namespace platform
