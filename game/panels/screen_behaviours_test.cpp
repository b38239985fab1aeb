// The screen and device behaviours: the start-up screen settings and the
// way back to the title, the safe-area fit, the looping scroller, the path
// mover, the edge overlays, the stored label, the video-close relay.
#include "game/panels/screen_behaviours.h"

#include <gtest/gtest.h>

#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/names/scene_names.h"
#include "game/menu/match_setup/match_setup_screen.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"

namespace game {
namespace {

namespace cfg = screen_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Screen;
using platform::Vector3;

// GoogleTest builds a new fixture for each TEST_F, so every test below starts with its own scoped
// engine.
class ScreenBehavioursTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
};

TEST_F(ScreenBehavioursTest, TheBootstrapFixesLandscapeNeverSleepsAndItsButtonGoesToTheTitle) {
  bool titleLoaded = false;
  platform::SceneManager::RegisterScene(std::string(scenes::kTitleSceneName), [&] { titleLoaded = true; });
  // Portrait is switched on first, so that the false read later has to come from the bootstrap and
  // not from a default.
  Screen::set_autorotateToPortrait(true);
  auto go = GameObject::New("Bootstrap");
  auto boot = go->AddComponent<ScreenBootstrap>();
  // The settings are made in Start, which runs with this first step, so nothing may be checked
  // before it.
  Engine::Step();
  EXPECT_TRUE(Screen::autorotateToLandscapeLeft());
  EXPECT_TRUE(Screen::autorotateToLandscapeRight());
  EXPECT_FALSE(Screen::autorotateToPortrait());
  EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown());
  EXPECT_EQ(Screen::orientation(), platform::ScreenOrientation::AutoRotation);
  EXPECT_EQ(Screen::sleepTimeout(), -1);
  auto button = GameObject::NewUI("Back")->AddComponent<platform::Button>();
  button->onClick().AddListener(boot.get(), &ScreenBootstrap::BackToTitle);
  platform::EventSystem::Click(button->gameObject());
  // The scene change is looked for only after a further step, so the test does not depend on the
  // load happening inside the click.
  Engine::Step();
  EXPECT_TRUE(titleLoaded);
}

TEST_F(ScreenBehavioursTest, TheSafeAreaIsAppliedWhenItChangesAndOneAxisCanSpanTheScreen) {
  Screen::SetResolution(2000, 1000);
  // On a 2000 by 1000 screen this area gives minimum anchors 100/2000 = 0.05 and 50/1000 = 0.05,
  // and maximum anchors (100 + 1800)/2000 = 0.95 and (50 + 900)/1000 = 0.95.
  Screen::set_safeArea({100, 50, 1800, 900});
  classlib::LogCapture log;
  auto go = GameObject::NewUI("Panel");
  // No step follows before the anchors are read: the first fit has to happen in Awake, while the
  // component is being added.
  auto fitter = go->AddComponent<SafeAreaFitter>();
  auto rect = go->GetComponent<platform::RectTransform>();
  EXPECT_EQ(rect->anchorMin(), (platform::Vector2{0.05f, 0.05f}));
  EXPECT_EQ(rect->anchorMax(), (platform::Vector2{0.95f, 0.95f}));
  Engine::RunFrames(3);
  EXPECT_EQ(log.Lines().size(), 1u);  // unchanged: applied once
  fitter->conformY = false;
  // Across, the new area gives 200/2000 = 0.1 and (200 + 1600)/2000 = 0.9. Upwards it still runs
  // from 50 to 950, but with conformY off the anchors must span the full 0 to 1.
  Screen::set_safeArea({200, 50, 1600, 900});
  Engine::Step();
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(rect->anchorMin(), (platform::Vector2{0.1f, 0.0f}));
  EXPECT_EQ(rect->anchorMax(), (platform::Vector2{0.9f, 1.0f}));
}

TEST_F(ScreenBehavioursTest, AFitterWithoutARectTransformRemovesItsObject) {
  auto go = GameObject::New("NotUi");
  go->AddComponent<SafeAreaFitter>();
  // The step gives the removal time to take effect before the object is looked up by name.
  Engine::Step();
  EXPECT_EQ(GameObject::Find("NotUi"), nullptr);
  GameObject::New("Key")->AddComponent<SafeAreaProfileKey>();
  Engine::Step();
  EXPECT_EQ(GameObject::Find("Key"), nullptr);
}

TEST_F(ScreenBehavioursTest, TheScrollerRisesAtItsSpeedToTheTargetHeightAndStartsOver) {
  auto target = GameObject::NewUI("Target");
  target->GetComponent<platform::RectTransform>()->set_sizeDelta({100, 600});
  auto go = GameObject::NewUI("Credits");
  auto rect = go->GetComponent<platform::RectTransform>();
  rect->set_sizeDelta({100, 500});  // 2 s at 250 a second
  rect->set_anchoredPosition({10, -400});
  // The target is assigned after the component is added, which is early enough because Start waits
  // for the first step.
  go->AddComponent<LoopingScroller>()->target = target->transform();
  Engine::Step(0.02f);
  // One step and 49 frames of 0.02 s make 1 s, the middle of the 2 s run, so the position must lie
  // strictly between start and end.
  Engine::RunFrames(49, 0.02f);  // about 1 s
  EXPECT_GT(rect->anchoredPosition().y, -400.0f);
  EXPECT_LT(rect->anchoredPosition().y, 600.0f);
  float highest = -1e9f;
  bool restarted = false;
  // These 60 steps add 1.2 s and so carry the clock from 1 s past the end of the run at 2 s. The
  // loop therefore sees both the highest point and the start of the next run.
  for (int i = 0; i < 60; ++i) {
    Engine::Step(0.02f);
    highest = std::max(highest, rect->anchoredPosition().y);
    // A height below -350 is within 50 units of the start at -400, which at this stage only a new
    // run can reach.
    restarted = restarted || rect->anchoredPosition().y < -350.0f;
  }
  EXPECT_NEAR(highest, 600.0f, 1e-3f);
  EXPECT_TRUE(restarted);
  EXPECT_EQ(rect->anchoredPosition().x, 10.0f);
}

TEST_F(ScreenBehavioursTest, TheMoverRidesTheTwoSegmentPathForEver) {
  auto go = GameObject::New("Path");
  auto mover = go->AddComponent<PathMover>();
  // Waypoints 0, 3 and 6 are the ends of the two segments and the others are control points. The
  // second segment is the first one moved by (4, 0, 4), so both have the same length and the ratio
  // 0.5 falls exactly on their joint, waypoint 3.
  const Vector3 points[7] = {{0, 0, 0}, {4, 0, 0}, {1, 0, 2}, {4, 0, 4}, {8, 0, 4}, {5, 0, 6}, {8, 0, 8}};
  for (const Vector3& p : points) {
    auto w = GameObject::New("Waypoint");
    w->transform()->set_position(p);
    mover->waypoints.push_back(w->transform());
  }
  // The mover is given no reference to the rider, so the rider must carry the configured name and
  // exist before the first step.
  auto rider = GameObject::New(std::string(cfg::kPathMoverName));
  Engine::Step(0.01f);
  // Seven waypoints become eight path points because waypoint 3 is stored twice, as the end of the
  // first segment and the start of the second.
  ASSERT_EQ(mover->path.points.size(), 8u);
  EXPECT_EQ(mover->path.points[1], points[2]);  // waypoints 0, 2, 1, 3, 3, 5, 4, 6
  EXPECT_EQ(mover->path.Point(0.5f), points[3]);
  EXPECT_EQ(mover->path.Point(1.0f), points[6]);
  // A run lasts 6.5 s, so 325 frames of 0.01 s are 3.25 s. The tolerance takes up the small offset
  // left by the first step.
  Engine::RunFrames(325, 0.01f);  // half a run
  EXPECT_NEAR((rider->transform()->position() - points[3]).magnitude(), 0.0f, 0.05f);
  Engine::RunFrames(650, 0.01f);  // one more run: the same point
  EXPECT_NEAR((rider->transform()->position() - points[3]).magnitude(), 0.0f, 0.05f);
}

TEST_F(ScreenBehavioursTest, EachSourceGetsAnEdgeOverlayTwinWithItsWidthAgainstItsScale) {
  auto source = GameObject::New("Plate");
  source->transform()->set_position({1, 2, 3});
  // The doubled x scale is what the width check at the end relies on: 0.05 / 2 = 0.025.
  source->transform()->set_localScale({2, 1, 1});
  auto mesh = platform::Mesh::New();
  mesh->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh->set_triangles({0, 1, 2});
  mesh->set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  source->AddComponent<platform::MeshFilter>()->set_sharedMesh(mesh);
  auto builder = GameObject::New("Edges")->AddComponent<EdgeOverlayBuilder>();
  builder->sources = {source};
  builder->overlayMaterial = platform::Material::New();
  Engine::Step();
  auto overlay = GameObject::Find("Plate" + std::string(cfg::kOverlaySuffix));
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(overlay->transform()->localScale(), (Vector3{2, 1, 1}));
  const auto edgeMesh = overlay->GetComponent<platform::MeshFilter>()->mesh();
  // Without this check an empty mesh would pass the loop below, which would then compare nothing.
  ASSERT_GT(edgeMesh->vertexCount(), 0);
  // Index i pointing at vertex i means that no two triangle corners share a vertex, so each corner
  // can carry data of its own.
  for (int i = 0; i < edgeMesh->vertexCount(); ++i) EXPECT_EQ(edgeMesh->triangles()[static_cast<std::size_t>(i)], i);
  EXPECT_FLOAT_EQ(overlay->GetComponent<platform::MeshRenderer>()->material()->GetFloat(std::string(cfg::kEdgeWidthProperty)),
                  0.025f);
  EXPECT_EQ(builder->overlayMaterial->HasProperty(std::string(cfg::kEdgeWidthProperty)), false);  // its own copy
}

TEST_F(ScreenBehavioursTest, TheStoredLabelShowsTheSettingOrItsDefault) {
  auto first = GameObject::NewUI("A");
  first->AddComponent<StoredTextLabel>()->label = first->AddComponent<platform::Text>();
  Engine::Step();
  EXPECT_EQ(first->GetComponent<platform::Text>()->text(), cfg::kStoredTextDefault);
  app::ProtectedPrefs::SetString(std::string(cfg::kStoredTextKey), "Ada");
  // A second label is needed because the component reads the setting in Start only; the first one
  // would keep its default.
  auto second = GameObject::NewUI("B");
  second->AddComponent<StoredTextLabel>()->label = second->AddComponent<platform::Text>();
  Engine::Step();
  EXPECT_EQ(second->GetComponent<platform::Text>()->text(), "Ada");
}

TEST_F(ScreenBehavioursTest, AClosedVideoRevealsTheSetUpPanelWhileTheRelayIsEnabled) {
  app::MessageHub::RegisterPrefab();
  auto cam = GameObject::New("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<platform::Camera>();
  // The relay is handed no reference to this screen, so it has to find it by itself.
  auto screen = cam->AddComponent<MatchSetupScreen>();
  auto relay = GameObject::New("Relay");
  relay->AddComponent<VideoCloseRelay>();
  // The reveal closes the set-up screen's video.
  screen->videoOpen = true;
  // The result is checked without a step in between, so the event must reach the relay inside
  // Raise.
  app::MessageHub::Raise(std::string(cfg::kVideoClosedEvent));
  EXPECT_FALSE(screen->videoOpen);
  // The flag is set to true again after this, so that it can show the second event passing without
  // effect.
  relay->SetActive(false);
  screen->videoOpen = true;
  app::MessageHub::Raise(std::string(cfg::kVideoClosedEvent));
  EXPECT_TRUE(screen->videoOpen);
}

#ifdef TOWERS_DEVELOPER_BUILD
// With a width of 900 the borders lie at 300 and 600. A border belongs to the scene on its left,
// so 300 gives 1 and 301 gives 2, while the far edge at 900 still gives 3. The function is static,
// so the test needs no engine.
TEST(FreeLookCameraTest, AJumpPicksTheThirdOfTheScreen) {
  EXPECT_EQ(FreeLookCamera::SceneOfX(0.0f, 900), 1);
  EXPECT_EQ(FreeLookCamera::SceneOfX(300.0f, 900), 1);
  EXPECT_EQ(FreeLookCamera::SceneOfX(301.0f, 900), 2);
  EXPECT_EQ(FreeLookCamera::SceneOfX(900.0f, 900), 3);
}
#endif

}  // namespace
}  // namespace game
