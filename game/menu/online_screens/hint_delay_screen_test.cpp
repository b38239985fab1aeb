// The online role screen: the role buttons store the role and load the
// online scene, the return buttons lead back to the mode menu, the hint
// shows once after 12 s without a press, and in a friend match only the
// client button shows and no hint.
#include <gtest/gtest.h>

#include "app/pref_names.h"

#include "app/protected_prefs.h"
#include "game/menu/menu_config.h"
#include "game/menu/online_screens/hint_delay_screen.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/pre_match_scene.h"
#include "game/scenes/menu_screens_common.h"
#include "game/names/scene_names.h"
#include "game/testing/menu_screens_fixture.h"
#include "game/ui/layout.h"
#include "platform/core/device.h"
#include "platform/core/input.h"

namespace game {
namespace {

namespace cfg = menu_config;
using app::ProtectedPrefs;
using platform::Ref;
using testing::MenuScreensFixture;

std::string S(std::string_view v) { return std::string(v); }

class HintDelayScreenTest : public ::testing::Test {
 protected:
  void Build() {
    screen = scenes::BuildRoleScreen(scenes::AddCanvas("RoleCanvas"));
    fx.Frames(1);
  }
  static platform::Vector2 At(const Ref<platform::Button>& b) {
    return b->transform().As<platform::RectTransform>()->anchoredPosition();
  }
  MenuScreensFixture fx;
  Ref<HintDelayScreen> screen;
};

TEST_F(HintDelayScreenTest, TheHintFadesInOnceAfterTwelveSecondsWithoutAPress) {
  Build();
  EXPECT_FLOAT_EQ(screen->hintGroup->alpha(), 0.0f);
  EXPECT_FALSE(screen->hostButton->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(At(screen->clientButton).x, -400.0f);
  fx.Seconds(11.9f);
  EXPECT_FALSE(screen->hintSuppressed);
  EXPECT_FLOAT_EQ(screen->hintGroup->alpha(), 0.0f);
  fx.Seconds(0.8f);
  EXPECT_TRUE(screen->hintSuppressed);
  EXPECT_FLOAT_EQ(screen->hintGroup->alpha(), 1.0f);
  EXPECT_TRUE(screen->hintGroup->blocksRaycasts());
  // Disabled and enabled again, the count does not start over.
  screen->gameObject()->SetActive(false);
  screen->gameObject()->SetActive(true);
  EXPECT_GT(screen->elapsed, 12.0f);
}

TEST_F(HintDelayScreenTest, InAFriendMatchOnlyTheCentredClientButtonShowsAndNoHint) {
  ProtectedPrefs::SetString(S(cfg::kFriendMatchKey), S(cfg::kFriendMatchOn));
  ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
  platform::GameObject::New(S(cfg::kCarriedObjectSecond));
  Build();
  EXPECT_FLOAT_EQ(At(screen->clientButton).x, 0.0f);
  fx.Seconds(13.0f);
  EXPECT_FALSE(screen->hostButton->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(screen->hintGroup->alpha(), 0.0f);
}

TEST_F(HintDelayScreenTest, TheHostButtonShowsWhileTheFinderIsKeptAndTheRoleIsHost) {
  ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
  Build();
  fx.Frames(2);
  EXPECT_FALSE(screen->hostButton->gameObject()->activeSelf());
  Ref<platform::GameObject> finder = platform::GameObject::New(S(cfg::kCarriedObjectSecond));
  fx.Frames(2);
  EXPECT_TRUE(screen->hostButton->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(At(screen->hostButton).x, 400.0f);
  // The finder is kept across the scene load the role button starts.
  ASSERT_TRUE(screen->hostButton->Press());
  EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kNetworkRoleKey)), cfg::kHostRole);
  EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kGameModeKey)), cfg::kOnlineMode);
  fx.Frames(2);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kOnlineSceneName);
  EXPECT_NE(platform::GameObject::Find(cfg::kCarriedObjectSecond), nullptr);
}

// The finder that the pre-match scene builds is the one the screen looks for.
TEST_F(HintDelayScreenTest, TheHostButtonShowsForTheFinderThePreMatchSceneBuilds) {
  ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
  scenes::BuildPreMatchScene();
  Build();
  fx.Frames(2);
  EXPECT_TRUE(screen->hostButton->gameObject()->activeSelf());
}

TEST_F(HintDelayScreenTest, TheClientButtonLoadsTheOnlineSceneWhateverRoleWasStored) {
  ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
  Build();
  ASSERT_TRUE(screen->clientButton->Press());
  EXPECT_TRUE(screen->hintSuppressed);
  EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kNetworkRoleKey)), cfg::kClientRole);
  fx.Frames(2);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kOnlineSceneName);
}

TEST_F(HintDelayScreenTest, TheFirstReturnLeavesTheSessionWhileThereIsOneElseGoesBackToTheMenu) {
  Ref<platform::GameObject> session = platform::GameObject::New(S(cfg::kCarriedObjectFirst));
  Build();
  ASSERT_TRUE(screen->firstReturnButton->Press());
  EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kLeaveRequestKey)), cfg::kLeaveRequested);
  fx.Frames(2);
  EXPECT_NE(MenuScreensFixture::ActiveScene(), scenes::kMenuSceneName);
  platform::Object::DestroyImmediate(session);
  ASSERT_TRUE(screen->firstReturnButton->Press());
  fx.Frames(2);
  EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMenuSceneName);
}

TEST_F(HintDelayScreenTest, TheSecondReturnKeepsTheSessionAndThePopupClosesAndOpensInHalfASecond) {
  Build();
  screen->StartCoroutine(std::string("OpenPopupRoutine"));
  EXPECT_TRUE(screen->hintSuppressed);
  EXPECT_FALSE(screen->popupCloseButton->interactable());
  fx.Seconds(0.55f);
  EXPECT_FLOAT_EQ(screen->popupGroup->alpha(), 1.0f);
  EXPECT_NEAR(screen->popupGroup->transform()->GetChild(1)->localScale().x, 2.0f, 0.01f);
  ASSERT_TRUE(screen->popupCloseButton->Press());
  fx.Seconds(0.55f);
  EXPECT_FLOAT_EQ(screen->popupGroup->alpha(), 0.0f);
  EXPECT_FALSE(screen->popupGroup->blocksRaycasts());
  EXPECT_TRUE(screen->popupCloseButton->interactable());

  // With a session to keep the keep flag is stored; with none it is not,
  // and the way back still leads to the menu.
  for (const bool session : {true, false}) {
    SCOPED_TRACE(session ? "a session" : "no session");
    ProtectedPrefs::DeleteKey(S(cfg::kKeepFlagKey));
    Ref<platform::GameObject> kept = session ? platform::GameObject::New(S(cfg::kCarriedObjectSecond)) : nullptr;
    Build();
    ASSERT_TRUE(screen->secondReturnButton->Press());
    EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kKeepFlagKey)), session ? S(app::prefs::kTrue) : "");
    fx.Frames(2);
    EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kMenuSceneName);
    if (kept != nullptr) platform::Object::DestroyImmediate(kept);
  }
}

// Opened from the online menu for a new public match, both roles are
// offered; each asks the match finder to search in it.
TEST_F(HintDelayScreenTest, OpenedForANewMatchBothRolesShowAndEachAsksTheFinderToSearchInIt) {
  for (const bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "join");
    ProtectedPrefs::SetString(S(config::matchmaker::kFindRequestKey), S(config::matchmaker::kFindTaken));
    Build();
    EXPECT_FALSE(screen->hostButton->gameObject()->activeSelf());
    screen->offerHosting = true;
    fx.Frames(1);
    ASSERT_TRUE(screen->hostButton->gameObject()->activeSelf());
    ASSERT_TRUE((host ? screen->hostButton : screen->clientButton)->Press());
    const std::string_view role = host ? cfg::kHostRole : cfg::kClientRole;
    EXPECT_EQ(ProtectedPrefs::GetString(S(config::matchmaker::kAskedRoleKey)), role);
    EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kNetworkRoleKey)), role);
    EXPECT_EQ(ProtectedPrefs::GetString(S(config::matchmaker::kFindRequestKey)), config::matchmaker::kFindRequested);
    fx.Frames(2);
    EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kOnlineSceneName);
  }
}

// On a laptop's screen, a phone's wide one, the screen its units are drawn
// for, and a phone and a tablet held upright, the role buttons and both ways back lie whole on the screen,
// and a click where the host button shows takes the host's role.
TEST(RoleScreenLayout, TheButtonsLieOnTheScreenAtEachSizeAndAClickThereChoosesTheRole) {
  const struct {
    int width, height;
  } sizes[] = {{1280, 720}, {2340, 1080}, {1920, 1080}, {750, 1334}, {1536, 2048}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    MenuScreensFixture fx;
    platform::Screen::SetResolution(size.width, size.height);
    ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kHostRole));
    scenes::BuildPreMatchScene();  // the kept finder: the host button shows
    // On a canvas that turns with the screen, as the menu's does (1080 units
    // wide upright).
    const Ref<platform::GameObject> canvas = scenes::AddCanvas("RoleCanvas");
    ui::OrientedLayoutOf(canvas)->Apply();
    const Ref<HintDelayScreen> screen = scenes::BuildRoleScreen(canvas);
    fx.Frames(2);
    ASSERT_TRUE(screen->hostButton->gameObject()->activeSelf());
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    for (const Ref<platform::Button>& button :
         {screen->clientButton, screen->hostButton, screen->firstReturnButton, screen->secondReturnButton}) {
      SCOPED_TRACE(button->gameObject()->name());
      platform::Vector3 c[4];
      button->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
      EXPECT_GE(c[0].x, 0.0f);
      EXPECT_GE(c[0].y, 0.0f);
      EXPECT_LE(c[2].x, w);
      EXPECT_LE(c[2].y, h);
    }
    // The role buttons stand side by side below the middle.
    const platform::Vector3 client = screen->clientButton->transform()->position();
    const platform::Vector3 host = screen->hostButton->transform()->position();
    EXPECT_LT(client.x, w / 2);
    EXPECT_GT(host.x, w / 2);
    EXPECT_LT(host.y, h / 2);
    ProtectedPrefs::SetString(S(cfg::kNetworkRoleKey), S(cfg::kClientRole));
    platform::Input::InjectClick({host.x, host.y});
    fx.Frames(2);
    EXPECT_EQ(ProtectedPrefs::GetString(S(cfg::kNetworkRoleKey)), cfg::kHostRole);
    EXPECT_EQ(MenuScreensFixture::ActiveScene(), scenes::kOnlineSceneName);
  }
}

}  // namespace
}  // namespace game
