/*
 * Turns SDL events into calls on Input, with positions in the drawable's pixels. The caller opens
 * a frame with BeginFrame, asks MustWait about an event and hands it to Apply once it need not
 * wait. Apply notes presses in pressedThisFrame_ and MustWait looks releases up there, so both
 * must work out the same number for a key, button or finger. The numbers in fingers_ outlive the
 * frame, since a finger may stay down over many.
 */
#include "platform/window/sdl_input.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace platform::window {

namespace {

// Whether SDL's code for the key is also the engine's, so that KeyFromSdl may cast it unchanged.
bool AsciiKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: case SDLK_TAB: case SDLK_RETURN: case SDLK_ESCAPE: case SDLK_DELETE:
      return true;
    default:
      break;
  }
  // The printable keys the engine names: space to '@', '[' to 'z'.
  if (key >= ' ' && key <= '@') {
    // '%' lies in the range but is missing here, so it ends as KeyCode::None. strchr would also
    // match the closing zero, but the range check keeps key 0 away.
    static constexpr char kNamed[] = " !\"#$&'()*+,-./0123456789:;<=>?@";
    return std::strchr(kNamed, static_cast<char>(key)) != nullptr;
  }
  // SDL names letter keys by their small letters, so 'A' to 'Z' are left out.
  return key >= '[' && key <= 'z';
}

// SDL's buttons (left 1, middle 2, right 3, then the side buttons) as the
// engine's (left 0, right 1, middle 2, then 3 and 4).
int MouseButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Button 5 becomes 4; button 8 becomes -1, which Apply drops.
    default: return button <= 7 ? button - 1 : -1;
  }
}

// Slots share one set with the key codes: buttons 0 to 6 take -1 to -7 and fingers start at -1000,
// so none is taken for another.
int ButtonSlot(int button) { return -1 - button; }
int FingerSlot(int finger) { return -1000 - finger; }

// The input fields with the keyboard's focus.
template <class F>
void ForFocusedFields(F&& f) {
  for (const auto& field : Object::FindObjectsOfType<InputField>())
    if (field->isFocused()) f(*field);
}

}  // namespace

KeyCode KeyFromSdl(SDL_Keycode key) {
  if (AsciiKey(key)) return static_cast<KeyCode>(key);
  // SDL's codes for F1 to F12 follow one another, but F13 begins a separate run, hence two ranges.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  if (key >= SDLK_F13 && key <= SDLK_F15) return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (key - SDLK_F13));
  // SDL puts keypad 0 after 9, so it has its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RGUI: return KeyCode::RightCommand;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_CLEAR: return KeyCode::Clear;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a device's back key
    default: return KeyCode::None;
  }
}

Vector2 WindowGeometry::ScreenPoint(float x, float y) const {
  // The 1 keeps a window size of 0 from dividing by zero. With 640 points over 1280 pixels sx is
  // 2, so x 100.5 becomes 201.
  const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, windowWidth));
  const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(1, windowHeight));
  return {x * sx, static_cast<float>(drawableHeight) - y * sy};
}

bool InputTranslator::MustWait(const SDL_Event& e) const {
  switch (e.type) {
    case SDL_KEYUP: {
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      return key != KeyCode::None && pressedThisFrame_.count(static_cast<int>(key)) > 0;
    }
    case SDL_MOUSEBUTTONUP:
      return e.button.which != SDL_TOUCH_MOUSEID && pressedThisFrame_.count(ButtonSlot(MouseButton(e.button.button))) > 0;
    case SDL_FINGERUP: {
      // A finger that is not down has no press to wait for; its release goes on to Apply, which
      // ignores it.
      const auto it = fingers_.find(e.tfinger.fingerId);
      return it != fingers_.end() && pressedThisFrame_.count(FingerSlot(it->second)) > 0;
    }
    default:
      return false;
  }
}

void InputTranslator::BeginFrame() { pressedThisFrame_.clear(); }

// Gives the finger's number, or -1 for a move or release of an id that is not down. Only `begin`
// may add an id; a second down of a known id keeps its number.
int InputTranslator::FingerFor(SDL_FingerID id, bool begin) {
  const auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  if (!begin) return -1;
  // The lowest finger number not in use, as a touch screen numbers fingers.
  int n = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == n; })) ++n;
  fingers_[id] = n;
  return n;
}

bool InputTranslator::Apply(const SDL_Event& e, const WindowGeometry& g) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // A touch screen's fingers come as finger events; SDL's mouse copies of them are left out.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // Half a point is added to aim at the middle of the point, not its corner.
      Input::InjectMousePosition(g.ScreenPoint(static_cast<float>(e.motion.x) + 0.5f, static_cast<float>(e.motion.y) + 0.5f));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      const int button = MouseButton(e.button.button);
      if (button < 0) return false;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Input::InjectMousePosition(g.ScreenPoint(static_cast<float>(e.button.x) + 0.5f, static_cast<float>(e.button.y) + 0.5f));
      Input::InjectMouseButton(button, down);
      if (down) pressedThisFrame_.insert(ButtonSlot(button));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // A flipped wheel reports its values with the sign turned, so they are turned back: 1.5
      // becomes -1.5.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::InjectScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool began = e.type == SDL_FINGERDOWN;
      const int finger = FingerFor(e.tfinger.fingerId, began);
      if (finger < 0) return false;
      // SDL gives fingers as fractions of the window, so they scale by the drawable directly:
      // (0.25, 0.75) on 1280x720 becomes (320, 180).
      const Vector2 at{e.tfinger.x * static_cast<float>(g.drawableWidth),
                       (1.0f - e.tfinger.y) * static_cast<float>(g.drawableHeight)};
      const TouchPhase phase = began ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
      Input::InjectTouch(finger, phase, at);
      if (began) pressedThisFrame_.insert(FingerSlot(finger));
      // The number is freed only after the Ended touch has been sent under it; then another finger
      // may take it.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      // A held key repeats into the focused field; the game sees one press.
      if (down && (key == KeyCode::Backspace || key == KeyCode::Return || key == KeyCode::KeypadEnter)) {
        // Must come before the return for repeats below: Backspace deletes again with each repeat,
        // while a held Return submits once.
        ForFocusedFields([&](InputField& field) {
          if (key == KeyCode::Backspace)
            field.SimulateBackspace();
          else if (!e.key.repeat)
            field.SimulateSubmit();
        });
      }
      if (key == KeyCode::None || e.key.repeat) return false;
      if (down) {
        Input::InjectKeyDown(key);
        pressedThisFrame_.insert(static_cast<int>(key));
      } else {
        Input::InjectKeyUp(key);
      }
      return true;
    }
    case SDL_TEXTINPUT: {
      const std::string text = e.text.text;
      if (text.empty()) return false;
      Input::InjectText(text);
      ForFocusedFields([&](InputField& field) { field.SimulateTyping(text); });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::window
