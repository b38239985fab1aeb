// The theme's button states and the oriented layout, on a canvas of the
// engine layer: a button shows out of use, under the mouse and pressed, and
// keeps a colour the screen gives it; a screen turned upright gets its
// upright places and canvas size, and turned back its landscape ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/scenes/menu_screens_common.h"
#include "game/ui/layout.h"
#include "game/ui/theme.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"

namespace game::ui {
namespace {

using platform::Color;
using platform::Ref;
using theme::ButtonState;

// Adds the three colour channels and leaves alpha out, so for channels from 0 to 1 the result runs
// from 0 to 3. Fading alone doesn't change it, which is why the out-of-use state is checked by its
// alpha instead.
float Brightness(const Color& c) { return c.r + c.g + c.b; }

TEST(ThemeFaces, EachStateIsToldApartFromTheNormalFace) {
  const Color face = theme::kPrimaryFace;
  EXPECT_GT(Brightness(theme::FaceIn(face, ButtonState::Hover)), Brightness(face));
  // Pressed has to be clearly darker, not just a shade: a face whose channels add up to 1.5 must
  // drop below 1.2.
  EXPECT_LT(Brightness(theme::FaceIn(face, ButtonState::Pressed)), Brightness(face) * 0.8f);
  const Color off = theme::FaceIn(face, ButtonState::Disabled);
  EXPECT_LT(off.a, face.a);
  // Out of use is grey: its channels lie close together.
  EXPECT_LT(std::max({off.r, off.g, off.b}) - std::min({off.r, off.g, off.b}), 0.1f);
  EXPECT_EQ(theme::FaceIn(face, ButtonState::Normal), face);
}

class ThemeOnCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Screen::SetResolution(1280, 720, false);
    canvas = scenes::AddCanvas("ThemeCanvas");
    button = scenes::UiButton("Tried", canvas, {0, 0}, {400, 120}, "Try");
    // One frame runs before the test body, so the components get an update before a test reads the
    // face or the state.
    platform::Engine::RunFrames(1);
  }
  Ref<theme::ButtonLook> Look() const { return button->GetComponent<theme::ButtonLook>(); }
  Color Face() const { return button->image()->color(); }

  // Declared first, so it is built before the references below and destroyed after them. Moving it
  // down would let the references outlive the engine that holds their objects.
  platform::testing::ScopedEngine engine;
  Ref<platform::GameObject> canvas;
  Ref<platform::Button> button;
};

TEST_F(ThemeOnCanvas, AButtonShowsOutOfUseHoverAndPress) {
  ASSERT_NE(Look(), nullptr);
  EXPECT_NE(button->image()->sprite(), nullptr);  // the rounded face
  // The later states are compared with the colour the button really shows at rest, not with a
  // theme constant.
  const Color normal = Face();
  button->set_interactable(false);
  platform::Engine::RunFrames(1);
  EXPECT_EQ(Look()->state(), ButtonState::Disabled);
  EXPECT_LT(Face().a, normal.a);
  button->set_interactable(true);
  platform::Engine::RunFrames(1);
  EXPECT_EQ(Face(), normal);
  // The mouse moved onto the button's middle (the middle of the screen),
  // then pressed there, then moved away.
  platform::Input::InjectMousePosition({10, 10});
  // This frame is run with the mouse away from the button, so the next position is a real move
  // onto it.
  platform::Engine::RunFrames(1);
  platform::Input::InjectMousePosition({640, 360});
  platform::Engine::RunFrames(1);
  EXPECT_EQ(Look()->state(), ButtonState::Hover);
  EXPECT_GT(Brightness(Face()), Brightness(normal));
  platform::Input::InjectMouseButton(0, true);
  platform::Engine::RunFrames(1);
  EXPECT_EQ(Look()->state(), ButtonState::Pressed);
  EXPECT_LT(Brightness(Face()), Brightness(normal));
  // The release and the move away are injected together, and two frames pass before the resting
  // state is expected.
  platform::Input::InjectMouseButton(0, false);
  platform::Input::InjectMousePosition({10, 10});
  platform::Engine::RunFrames(2);
  EXPECT_EQ(Look()->state(), ButtonState::Normal);
  EXPECT_EQ(Face(), normal);
}

TEST_F(ThemeOnCanvas, AColourTheScreenGivesIsKeptAsTheNormalFace) {
  const Color swatch{0.2f, 0.6f, 0.3f, 1.0f};
  // The colour goes straight to the image, past the theme. After two frames it must still be
  // there, and the out-of-use face must then be worked out from this swatch, not from the theme's
  // own face colour.
  button->image()->set_color(swatch);
  platform::Engine::RunFrames(2);
  EXPECT_EQ(Face(), swatch);
  button->set_interactable(false);
  platform::Engine::RunFrames(1);
  EXPECT_EQ(Face(), theme::FaceIn(swatch, ButtonState::Disabled));
}

TEST_F(ThemeOnCanvas, AnUprightScreenGetsTheUprightPlacesAndBack) {
  const auto layout = OrientedLayoutOf(canvas);
  ASSERT_NE(layout->scaler, nullptr);
  layout->PlaceUpright(button->gameObject(), {{0.5f, 1.0f}, {0, -300}, {600, 150}});
  // The screen is still 1280 by 720 here, so applying the layout must leave the landscape size of
  // 400 by 120 although an upright place is now known.
  layout->Apply();
  const auto rect = button->GetComponent<platform::RectTransform>();
  EXPECT_FALSE(layout->upright());
  EXPECT_EQ(rect->sizeDelta(), platform::Vector2(400, 120));
  // Higher than wide, so upright. The test doesn't call Apply again: one frame must be enough for
  // the layout to notice the new screen size.
  platform::Screen::SetResolution(750, 1334, false);
  platform::Engine::RunFrames(1);
  EXPECT_TRUE(layout->upright());
  EXPECT_EQ(layout->scaler->referenceResolution(), platform::Vector2(kUprightWidth, kUprightHeight));
  EXPECT_EQ(rect->anchorMin(), platform::Vector2(0.5f, 1.0f));
  EXPECT_EQ(rect->anchoredPosition(), platform::Vector2(0, -300));
  EXPECT_EQ(rect->sizeDelta(), platform::Vector2(600, 150));
  platform::Screen::SetResolution(1280, 720, false);
  platform::Engine::RunFrames(1);
  EXPECT_FALSE(layout->upright());
  EXPECT_EQ(layout->scaler->referenceResolution(), platform::Vector2(1920, 1080));
  // Going back must restore the position and the size as well as the canvas size, since the
  // upright place had overwritten both.
  EXPECT_EQ(rect->anchoredPosition(), platform::Vector2(0, 0));
  EXPECT_EQ(rect->sizeDelta(), platform::Vector2(400, 120));
}

TEST(OrientedPlaces, RowsAndColumnsKeepSizesAndGapsAroundTheirCentre) {
  const std::vector<platform::Vector2> sizes = {{200, 100}, {400, 50}};
  // The width is 200 + 20 + 400 = 620, so the row starts at -310. The first centre is -310 + 100 =
  // -210 and the second -310 + 200 + 20 + 200 = 110.
  const auto row = Row(sizes, {0, 10}, 20);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_FLOAT_EQ(row[0].position.x, -210.0f);  // the row is 620 wide
  EXPECT_FLOAT_EQ(row[1].position.x, 110.0f);
  EXPECT_FLOAT_EQ(row[1].position.y, 10.0f);
  // Columns run downwards from the top edge: 100 + 10 + 50 = 160 puts the top at 80, the first
  // centre at 80 - 50 = 30 and the second at 80 - 110 - 25 = -55.
  const auto column = Column(sizes, {5, 0}, 10);
  EXPECT_FLOAT_EQ(column[0].position.y, 30.0f);  // the column is 160 high
  EXPECT_FLOAT_EQ(column[1].position.y, -55.0f);
  EXPECT_FLOAT_EQ(column[1].position.x, 5.0f);
  EXPECT_EQ(column[1].size, sizes[1]);
}

}  // namespace
}  // namespace game::ui
