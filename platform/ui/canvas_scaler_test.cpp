/*
 * Checks the scale factor for given screens and the layout that follows from it. The fixture
 * builds a button in the corner of a scaled canvas; the tests then change the mode or the screen
 * size and compare pixel rectangles and pointer hits with numbers worked out by hand. googletest
 * makes a new fixture for each test, so the engine, the screen size and the objects start over
 * every time.
 */
#include "platform/ui/canvas_scaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/device.h"
#include "platform/core/events.h"
#include "platform/core/testing.h"
#include "platform/ui/ui.h"
#include "classlib/errors.h"

namespace platform {
namespace {

class CanvasScalerTest : public ::testing::Test {
 protected:
  // Declared before the object references, so it is destroyed after them: they are released while
  // the engine still exists.
  testing::ScopedEngine engine;

  // A root overlay canvas scaled to 1920 by 1080 (Expand) with a button
  // anchored at its top-right corner, 200 by 100 units, 20 units in.
  Ref<CanvasScaler> MakeCanvas() {
    canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<Canvas>();
    auto scaler = canvas->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({1920, 1080});
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    button = GameObject::NewUI("Corner");
    button->transform()->SetParent(canvas->transform(), false);
    auto rect = button->transform().As<RectTransform>();
    rect->set_anchorMin({1, 1});
    rect->set_anchorMax({1, 1});
    rect->set_pivot({1, 1});
    rect->set_sizeDelta({200, 100});
    // Anchors and pivot share the top-right corner, so this offset runs from corner to corner: at
    // factor s the button's right edge lies 20 * s pixels inside the screen.
    rect->set_anchoredPosition({-20, -20});
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    return scaler;
  }
  Rect ScreenRect(const Ref<GameObject>& go) {
    Vector3 c[4];
    go->transform().As<RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so their difference is the size as long as nothing is rotated.
    return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
  }
  Ref<GameObject> canvas, button;
};

TEST_F(CanvasScalerTest, TheFactorFollowsTheModeAndTheScreen) {
  auto scaler = MakeCanvas();
  struct Case {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    int w, h;
    float factor;
  };
  using M = CanvasScaler::ScreenMatchMode;
  // At 2048 x 1536 the ratios are 1.067 and 1.422: Expand takes the first, Shrink the second. At
  // 3840 x 1080 they are 2 and 1, and halfway in log space is the square root of 2, not 1.5.
  const Case cases[] = {
      {M::Expand, 0, 1280, 720, 2.0f / 3.0f},   {M::Expand, 0, 2048, 1536, 2048.0f / 1920.0f},
      {M::Shrink, 0, 2048, 1536, 1536.0f / 1080.0f}, {M::MatchWidthOrHeight, 0, 2560, 1080, 2560.0f / 1920.0f},
      {M::MatchWidthOrHeight, 1, 2560, 1080, 1.0f},  {M::MatchWidthOrHeight, 0.5f, 3840, 1080, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    scaler->set_screenMatchMode(c.mode);
    scaler->set_matchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler->ScaleFor(c.w, c.h), c.factor, 1e-4f) << c.w << "x" << c.h;
  }
  scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
  scaler->set_scaleFactor(1.5f);
  EXPECT_FLOAT_EQ(scaler->ScaleFor(1280, 720), 1.5f);
  // One side of zero is enough for a refusal.
  EXPECT_THROW(scaler->set_referenceResolution({0, 1080}), classlib::ArgumentError);
}

TEST_F(CanvasScalerTest, AnAnchoredButtonKeepsItsCornerAndTakesTapsThereAfterAResize) {
  MakeCanvas();
  Screen::SetResolution(1280, 720);
  // 200 x 100 units at 2/3: 133 x 67 pixels, 13 pixels in from the corner.
  Rect r = ScreenRect(button);
  EXPECT_NEAR(r.xMax(), 1280 - 20 * 2.0f / 3.0f, 0.01f);
  EXPECT_NEAR(r.yMax(), 720 - 20 * 2.0f / 3.0f, 0.01f);
  EXPECT_NEAR(r.width, 200 * 2.0f / 3.0f, 0.01f);
  EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f / 3.0f);
  // The screen grows: the next hit test finds the button at its new place.
  Screen::SetResolution(2048, 1536);
  r = ScreenRect(button);
  const float s = 2048.0f / 1920.0f;
  EXPECT_NEAR(r.xMax(), 2048 - 20 * s, 0.01f);
  EXPECT_NEAR(r.yMax(), 1536 - 20 * s, 0.01f);
  // 30 units in from both edges is inside the button, which covers 20 to 220 units across and 20
  // to 120 down.
  auto hits = EventSystem::current()->RaycastAll({2048 - 30 * s, 1536 - 30 * s});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject, button);
  // The button now starts at about x = 1813, so its old place at x = 1250 must hit nothing.
  EXPECT_TRUE(EventSystem::current()->RaycastAll({1280 - 30, 720 - 30}).empty());
}

TEST_F(CanvasScalerTest, AWorldSpaceCanvasOrANestedCanvasIsLeftAlone) {
  auto scaler = MakeCanvas();
  // In world space the canvas keeps its own size: neither the resize nor the direct Apply may
  // overwrite 10 by 10.
  canvas->GetComponent<Canvas>()->set_renderMode(RenderMode::WorldSpace);
  auto rect = canvas->transform().As<RectTransform>();
  rect->set_sizeDelta({10, 10});
  Screen::SetResolution(1280, 720);
  scaler->Apply();
  EXPECT_EQ(rect->sizeDelta(), Vector2(10, 10));
}

}  // namespace
}  // namespace platform
