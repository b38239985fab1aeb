// The sliding panels: the banner's pass, the menu panel's open and close
// through its buttons, and the drawer's aspect-dependent slide.
#include "game/ui/sliding_panels.h"

#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/services/social.h"
#include "platform/render/screen_capture.h"
#include "platform/core/device.h"

#include <cstdlib>
#include <filesystem>

namespace game {
namespace {

namespace cfg = sliding_config;
using platform::GameObject;
using platform::Ref;

// Turns a time into a whole number of 0.02 s frames. The added 0.5 rounds to the nearest count,
// because a division such as 0.32 / 0.02 may come out a hair under 16 and the cast alone would
// then drop a frame.
void RunFor(float seconds) { platform::Engine::RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }

class SlidingPanelTest : public ::testing::Test {
 protected:
  // Declared first so that it is destroyed last, after the references below have let go of their
  // objects.
  platform::testing::ScopedEngine engine;
  Ref<SlidingPanel> banner;
  Ref<platform::RectTransform> rect;
  void SetUp() override {
    auto o = GameObject::NewUI("Banner");
    banner = o->AddComponent<SlidingPanel>();
    rect = o->GetComponent<platform::RectTransform>();
    // A height other than zero, so that the check for y == 0 shows that a pass sets the height as
    // well.
    rect->set_anchoredPosition({0.0f, 50.0f});
  }
  float X() const { return rect->anchoredPosition().x; }
};

TEST_F(SlidingPanelTest, EachSideEntersFromItsEdgeStaysASecondAndLeavesTheOtherWay) {
  for (int side : {0, 1}) {
    const float edge = side == 0 ? -1400.0f : 1400.0f;
    banner->SlideIn(side);
    // No frame has run since the call, so SlideIn itself must put the banner on its edge.
    EXPECT_EQ(X(), edge);
    EXPECT_EQ(rect->anchoredPosition().y, 0.0f);
    RunFor(0.32f);
    EXPECT_EQ(X(), 0.0f);
    RunFor(0.66f);
    EXPECT_EQ(X(), 0.0f);  // still in the middle
    // Ends at 1.34 s from the start (0.32 + 0.66 + 0.36). Side 0 is then at 1400, which is also
    // where side 1 begins in the next round.
    RunFor(0.36f);
    EXPECT_EQ(X(), -edge);
  }
}

TEST_F(SlidingPanelTest, ARestartBeginsAgainAndOtherSidesOrTheScriptedSequenceMoveNothing) {
  banner->SlideIn(0);
  // At 0.5 s the first pass is resting in the middle. Had it gone on beside the second, it would
  // later have pulled the banner towards 1400 instead of -1400.
  RunFor(0.5f);
  banner->SlideIn(1);  // from the new side's start
  EXPECT_EQ(X(), 1400.0f);
  RunFor(2.0f);
  EXPECT_EQ(X(), -1400.0f);
  banner->SlideIn(2);
  RunFor(1.5f);
  EXPECT_EQ(X(), -1400.0f);
  app::ProtectedPrefs::SetString(std::string(cfg::kScriptSwitchKey), std::string(cfg::kScriptSwitchOn));
  banner->SlideIn(0);
  // Longer than the 1.34 s a full pass is given above, so a pass from side 0 would have carried
  // the banner to 1400 by now.
  RunFor(1.5f);
  EXPECT_EQ(X(), -1400.0f);
}

// Builds a canvas holding the open button and the menu, with the close button and the body under
// the menu. The panel is handed just its four buttons; it has to reach the body, the canvas group
// and the companion through the scene.
class SlideInPanelTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  Ref<SlideInPanel> panel;
  Ref<platform::CanvasGroup> group, companion;
  Ref<platform::RectTransform> body;
  Ref<platform::Button> open, close, achievements, leaderboard;

  void SetUp() override {
    // The Game Center buttons do nothing for a signed-out player, so one is signed in before the
    // panel exists.
    platform::Social::SetSignInAvailable(true);
    platform::Social::SetLocalPlayer("p1", "Player");
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::DeliverPending();
    auto canvas = GameObject::NewUI(std::string(cfg::kCanvasName));
    companion = GameObject::NewUI(std::string(cfg::kCompanionPanelName))->AddComponent<platform::CanvasGroup>();
    open = Button(canvas, "Open");
    auto o = GameObject::NewUI("Menu");
    o->transform()->SetParent(canvas->transform(), false);
    group = o->AddComponent<platform::CanvasGroup>();
    close = Button(o, "Close");
    auto b = GameObject::NewUI("Body");
    b->transform()->SetParent(o->transform(), false);
    body = b->GetComponent<platform::RectTransform>();
    achievements = Button(b, "Achievements");
    leaderboard = Button(b, "Leaderboard");
    panel = o->AddComponent<SlideInPanel>();
    panel->openButton = open;
    panel->closeButton = close;
    panel->achievementsButton = achievements;
    panel->leaderboardButton = leaderboard;
    panel->OnEnable();  // bound after its buttons are set, as in the scene
    // Lets the panel's Start run, so each test begins from the hidden state.
    platform::Engine::RunFrames(1);
    // The flag is static and outlives the panel and the engine. A test may end with its panel
    // open, as the Game Center one does, so it is cleared for the next.
    SlideInPanel::AnyOpen = false;
  }
  static Ref<platform::Button> Button(const Ref<GameObject>& parent, const char* name) {
    auto o = GameObject::NewUI(name);
    o->transform()->SetParent(parent->transform(), false);
    return o->AddComponent<platform::Button>();
  }
};

TEST_F(SlideInPanelTest, OpenAndCloseThroughTheButtonsWithTheirTimings) {
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_EQ(body->localPosition().y, 1080.0f);
  EXPECT_TRUE(achievements->gameObject()->activeSelf());
  EXPECT_FALSE(close->Press() && panel->isOpen);  // not bound yet: nothing
  open->Press();
  // These checks come before any frame runs: the press itself sets both flags and hides the
  // companion, while the fade and the drop take until about 0.52 s.
  EXPECT_TRUE(SlideInPanel::AnyOpen);
  EXPECT_TRUE(panel->isOpen);
  EXPECT_EQ(companion->alpha(), 0.0f);
  RunFor(0.52f);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
  EXPECT_NEAR(body->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_TRUE(group->blocksRaycasts());
  close->Press();
  // The flag clears with the press, though the panel still has its way out to run; isOpen is
  // checked after that.
  EXPECT_FALSE(SlideInPanel::AnyOpen);
  RunFor(0.56f);
  EXPECT_FALSE(panel->isOpen);
  EXPECT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_NEAR(body->anchoredPosition().y, 1080.0f, 1e-3f);
  EXPECT_EQ(companion->alpha(), 1.0f);
}

TEST_F(SlideInPanelTest, GameCenterButtonsOpenTheirScreenOncePerClickAfterReopening) {
  // Three full rounds first: if each opening added its listeners without the old ones being
  // removed, one click after the fourth opening would show the screen four times.
  for (int i = 0; i < 3; ++i) {
    open->Press();
    RunFor(0.52f);
    close->Press();
    RunFor(0.56f);
  }
  open->Press();
  open->Press();  // again while opening: starts nothing
  RunFor(0.52f);
  // Counts are compared with their values before the click, so earlier showings don't matter.
  const int a = platform::Social::AchievementsUIShown();
  const int l = platform::Social::LeaderboardUIShown();
  achievements->Press();
  leaderboard->Press();
  EXPECT_EQ(platform::Social::AchievementsUIShown(), a + 1);
  EXPECT_EQ(platform::Social::LeaderboardUIShown(), l + 1);
  // Signed out: the buttons do nothing.
  platform::Social::Reset();
  achievements->Press();
  // Reset also puts the count back to 0, so the expected value is 0 and not a + 1.
  EXPECT_EQ(platform::Social::AchievementsUIShown(), 0);
}

TEST_F(SlideInPanelTest, DisablingClosesAtOnce) {
  open->Press();
  RunFor(0.52f);
  panel->set_enabled(false);
  // Checked without running a frame, so disabling must set the closed state directly and not
  // through the closing animation.
  EXPECT_FALSE(panel->isOpen);
  EXPECT_EQ(group->alpha(), 0.0f);
  // Holds if the press is refused or if it leaves the panel closed.
  EXPECT_FALSE(open->Press() && panel->isOpen);
}

TEST(AspectLayoutHelperTest, TheDrawerSlidesInByTheAspectAndBackToItsPark) {
  platform::testing::ScopedEngine engine;
  auto cam = GameObject::New("Main Camera");
  cam->set_tag("MainCamera");
  // A fixed aspect keeps the drawer's target independent of the size of the test screen.
  cam->AddComponent<platform::Camera>()->set_aspect(4.0f / 3.0f);
  auto o = GameObject::NewUI("Drawer");
  auto drawer = o->AddComponent<AspectLayoutHelper>();
  auto rect = o->GetComponent<platform::RectTransform>();
  drawer->SlideOut();  // before any slide-in: nothing
  RunFor(0.2f);
  EXPECT_NEAR(rect->anchoredPosition().x, 345.0f, 1e-3f);
  drawer->Refresh();
  drawer->Refresh();  // both within the first 0.1 s: the same target
  RunFor(1.2f);
  // 345 - 350 * 4/3 is about -121.67. Had the second Refresh added its travel to the first, the
  // drawer would have ended near -588.33.
  EXPECT_NEAR(rect->anchoredPosition().x, 345.0f - 350.0f * 4.0f / 3.0f, 0.01f);
  EXPECT_TRUE(drawer->shown);
  drawer->SlideOut();
  RunFor(1.1f);
  EXPECT_NEAR(rect->anchoredPosition().x, 345.0f, 1e-3f);
  EXPECT_FALSE(drawer->shown);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The menu panel half-way down and fully in, captured as a person sees it:
// its body (blue) with the two Game Center buttons (gold) over a grey screen.
TEST(SlideInPanelCapture, TheBodyDropsInToTheMiddle) {
  platform::testing::ScopedEngine engine;
  auto cam = GameObject::New("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<platform::Camera>()->set_backgroundColor({0.3f, 0.3f, 0.3f, 1});
  auto canvas = GameObject::NewUI(std::string(cfg::kCanvasName));
  canvas->AddComponent<platform::Canvas>()->set_renderMode(platform::RenderMode::ScreenSpaceOverlay);
  const float sw = static_cast<float>(platform::Screen::width()), sh = static_cast<float>(platform::Screen::height());
  canvas->GetComponent<platform::RectTransform>()->set_sizeDelta({sw, sh});
  // Centres the canvas on the screen, so a body at anchored position zero lies over the middle
  // pixel.
  canvas->transform()->set_position({sw / 2, sh / 2, 0});
  auto o = GameObject::NewUI("Menu");
  o->transform()->SetParent(canvas->transform(), false);
  o->AddComponent<platform::CanvasGroup>();
  auto close = GameObject::NewUI("Close");
  close->transform()->SetParent(o->transform(), false);
  auto body = GameObject::NewUI("Body");
  body->transform()->SetParent(o->transform(), false);
  body->GetComponent<platform::RectTransform>()->set_sizeDelta({300, 200});
  body->AddComponent<platform::Image>()->set_color({0.2f, 0.4f, 0.9f, 1});
  // The buttons span x from -120 to -20 and from 20 to 120, and y from -65 to -15. The body's
  // centre stays uncovered for the pixel check below.
  for (float x : {-70.0f, 70.0f}) {
    auto b = GameObject::NewUI("GameCenter");
    b->transform()->SetParent(body->transform(), false);
    auto r = b->GetComponent<platform::RectTransform>();
    r->set_sizeDelta({100, 50});
    r->set_anchoredPosition({x, -40});
    b->AddComponent<platform::Image>()->set_color({0.95f, 0.75f, 0.2f, 1});
  }
  auto panel = o->AddComponent<SlideInPanel>();
  platform::Engine::RunFrames(1);
  // Called directly because this scene leaves the panel's button references unset.
  panel->Open();
  RunFor(0.2f);
  platform::ScreenCapture::CaptureScreenshot("slide_in_half.png");
  RunFor(0.4f);
  platform::ScreenCapture::CaptureScreenshot("slide_in_open.png");
  // The second screenshot needs a further frame to be written before the count is checked.
  platform::Engine::RunFrames(1);
  ASSERT_EQ(platform::ScreenCapture::written().size(), 2u);
  int w = 0, h = 0;
  const auto pixels = platform::ScreenCapture::CapturePixels(w, h);
  // Four bytes per pixel, rows of w pixels: at 1280 by 720 this is (360 * 1280 + 640) * 4 =
  // 1845760. Offset 2 is the blue byte, about 230 for the body's 0.9 against about 77 for the grey
  // backdrop, so 200 tells them apart.
  const std::size_t centre = (static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(w) + w / 2) * 4;
  EXPECT_GT(pixels[centre + 2], 200);  // blue body in the middle of the screen
  // Copies the pictures out when the variable names a folder. The folder must already exist, since
  // copy_file creates none and throws on failure; pictures from an earlier run are replaced.
  if (const char* keep = std::getenv("TOWERS_KEEP_CAPTURES")) {
    for (const std::string& path : platform::ScreenCapture::written())
      std::filesystem::copy_file(path, std::string(keep) + "/" + std::filesystem::path(path).filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace game
