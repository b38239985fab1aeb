/*
 * Feeds hand-made SDL events to an InputTranslator and checks what the game then reads from Input,
 * with no window open. Frame applies one frame's events and steps the engine; where a wait itself
 * is tested, the test calls BeginFrame, MustWait and Engine::Step on its own. Translator and
 * engine keep their state between the frames of a test, so the frames build on one another.
 */
#include "platform/window/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"

namespace platform::window {
namespace {

// gtest builds a new fixture for each test, so each starts with no finger down and no press noted.
class SdlInputTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  InputTranslator input;
  // A high-DPI window: 640x360 points drawn at 1280x720 pixels.
  WindowGeometry geometry{640, 360, 1280, 720};

  void SetUp() override { Input::set_mouseAsTouch(true); }

  static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    // Zeroing leaves `which` at 0, so the event counts as a real mouse and not as SDL's copy of a
    // touch.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  // x and y are fractions of the window from its top-left, not points.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Applies the events of one frame as the window does, then runs the frame.
  void Frame(std::initializer_list<SDL_Event> events) {
    input.BeginFrame();
    for (const SDL_Event& e : events) {
      // A failure leaves only this function, before the engine steps; the test itself goes on. A
      // press and its release therefore cannot share one call.
      ASSERT_FALSE(input.MustWait(e));
      input.Apply(e, geometry);
    }
    Engine::Step();
  }
};

TEST_F(SdlInputTest, KeysMapToTheEnginesCodes) {
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
      {SDLK_1, KeyCode::Alpha1},      {SDLK_SPACE, KeyCode::Space},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_BACKSPACE, KeyCode::Backspace},
      {SDLK_MINUS, KeyCode::Minus},   {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
      {SDLK_KP_0, KeyCode::Keypad0},  {SDLK_KP_9, KeyCode::Keypad9},
      {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_UP, KeyCode::UpArrow},
      {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},       {SDLK_F15, KeyCode::F15},
      {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RCTRL, KeyCode::RightControl},
      {SDLK_PAGEDOWN, KeyCode::PageDown}, {SDLK_DELETE, KeyCode::Delete},
      {SDLK_PERCENT, KeyCode::None},  {SDLK_MENU, KeyCode::None},
  };
  for (const auto& [sdl, key] : cases) EXPECT_EQ(KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);

  // A press lasts a frame at least: its release waits; repeats are no presses.
  input.BeginFrame();
  // Applied by hand, as Frame would step the engine before the wait could be checked.
  input.Apply(Key(SDL_KEYDOWN, SDLK_ESCAPE), geometry);
  EXPECT_TRUE(input.MustWait(Key(SDL_KEYUP, SDLK_ESCAPE)));
  EXPECT_FALSE(input.MustWait(Key(SDL_KEYUP, SDLK_a)));
  Engine::Step();
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  // Frame's BeginFrame forgets the press, so the release may now pass. The repeat before it must
  // not be noted as a new press, or Frame's check would fail.
  Frame({Key(SDL_KEYDOWN, SDLK_ESCAPE, true), Key(SDL_KEYUP, SDLK_ESCAPE)});
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// The mouse in window points reaches the game in drawable pixels, y up, as
// the mouse and as finger 0; a click's release waits for the next frame.
TEST_F(SdlInputTest, TheMouseIsScaledFlippedAndShownAsFingerZero) {
  EXPECT_EQ(geometry.ScreenPoint(0, 0), Vector2(0, 720));
  EXPECT_EQ(geometry.ScreenPoint(640, 360), Vector2(1280, 0));
  Frame({Button(SDL_MOUSEBUTTONDOWN, 100, 50)});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // (100 + 0.5) * 2 = 201 across and 720 - (50 + 0.5) * 2 = 619 up.
  EXPECT_EQ(Input::mousePosition(), Vector3(201, 619, 0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(201, 619));
  input.BeginFrame();
  EXPECT_FALSE(input.MustWait(Button(SDL_MOUSEBUTTONUP, 100, 50)));
  Frame({Button(SDL_MOUSEBUTTONUP, 100, 50)});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  input.BeginFrame();
  input.Apply(Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), geometry);
  EXPECT_TRUE(input.MustWait(Button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT)));
  // The left button's press belongs to an earlier frame, so only the right one's release waits.
  EXPECT_FALSE(input.MustWait(Button(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT)));
  Engine::Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::touchCount(), 0);  // only button 0 is a finger

  // SDL's mouse copies of a touch screen's fingers are left out.
  SDL_Event copy = Button(SDL_MOUSEBUTTONDOWN, 5, 5);
  copy.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_FALSE(input.Apply(copy, geometry));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Frame({wheel});
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -1.5f));
  EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), -1.5f);
}

TEST_F(SdlInputTest, TheWheelReachesTheGameAsAPinch) {
  auto wheel = [](float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = y;
    e.wheel.y = static_cast<Sint32>(y);
    return e;
  };
  Frame({wheel(1.0f)});
  EXPECT_NEAR(Input::pinchScale(), Input::kWheelPinch, 1e-5f);
  Frame({wheel(-2.0f)});
  // One notch forward scales by kWheelPinch; two back divide by its square.
  EXPECT_NEAR(Input::pinchScale(), 1.0f / (Input::kWheelPinch * Input::kWheelPinch), 1e-5f);
  Frame({});
  // The wheel's scale holds for one frame: without new events it is 1 again.
  EXPECT_EQ(Input::pinchScale(), 1.0f);
  // Two fingers on a touch screen spread apart: the same reading.
  Frame({Finger(SDL_FINGERDOWN, 7, 0.4f, 0.5f), Finger(SDL_FINGERDOWN, 8, 0.6f, 0.5f)});
  // The fingers' distance grows from 0.2 to 0.4 of the width, 256 to 512 pixels, which is a scale
  // of 2.
  Frame({Finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f), Finger(SDL_FINGERMOTION, 8, 0.7f, 0.5f)});
  EXPECT_NEAR(Input::pinchScale(), 2.0f, 1e-4f);
}

TEST_F(SdlInputTest, FingersTakeTheLowestFreeNumbers) {
  Frame({Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f), Finger(SDL_FINGERDOWN, 78, 0.5f, 0.5f)});
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(320, 180));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  input.BeginFrame();
  EXPECT_FALSE(input.MustWait(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f)));
  Frame({Finger(SDL_FINGERUP, 77, 0.25f, 0.75f), Finger(SDL_FINGERMOTION, 78, 0.5f, 0.25f)});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(640, 540));
  // Id 78 still holds number 1, so the new finger gets the 0 that id 77 gave up.
  Frame({Finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f)});
  EXPECT_EQ(input.fingersDown(), 2);
  EXPECT_EQ(Input::GetTouch(Input::touchCount() - 1).fingerId, 0);  // the freed number
  EXPECT_FALSE(input.Apply(Finger(SDL_FINGERUP, 1234, 0, 0), geometry));  // never went down
}

TEST_F(SdlInputTest, TypedTextAndEditingKeysReachTheFocusedField) {
  auto field = GameObject::NewUI("Name")->AddComponent<InputField>();
  std::string submitted;
  field->onSubmit().AddListener([&](std::string s) { submitted = s; });
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "Ann");
  Frame({text});
  EXPECT_EQ(field->text(), "");  // not focused
  EXPECT_EQ(Input::inputString(), "Ann");
  field->ActivateInputField();
  std::strcpy(text.text.text, "Bö");
  // The key press beside the text must not type a second b: the field would then hold more than
  // the two characters deleted below.
  Frame({text, Key(SDL_KEYDOWN, SDLK_b)});
  // One press and one repeat empty the field, so Backspace takes 'ö' as one character though it is
  // two bytes in UTF-8.
  Frame({Key(SDL_KEYUP, SDLK_b), Key(SDL_KEYDOWN, SDLK_BACKSPACE), Key(SDL_KEYDOWN, SDLK_BACKSPACE, true)});
  EXPECT_EQ(field->text(), "");
  std::strcpy(text.text.text, "Cy");
  // Events apply in order, so the text is in the field before Return submits it.
  Frame({text, Key(SDL_KEYDOWN, SDLK_RETURN)});
  EXPECT_EQ(submitted, "Cy");
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
}

}  // namespace
}  // namespace platform::window
