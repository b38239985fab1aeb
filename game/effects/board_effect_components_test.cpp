// The board effects' small components: follower, arc projectile, material
// switch and spinner.
#include "game/effects/board_effect_components.h"

#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Runs the four components on live scene objects and checks what they leave behind after a set
// stretch of simulated time. The fixture starts an engine for each test and sets up a tagged main
// camera looking at the origin. The tests then let frames pass through RunFor and read positions,
// angles, materials or the removal of objects.
class BoardEffectComponentsTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  Ref<platform::Camera> camera;
  void SetUp() override {
    auto cam = GameObject::New("Main Camera");
    cam->set_tag("MainCamera");
    camera = cam->AddComponent<platform::Camera>();
    cam->transform()->set_position({0, 12, -12});
    cam->transform()->LookAt(Vector3::zero());
  }
  static void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, because the cast alone cuts down: 0.24 s gives
    // 12.5 and so 12 frames, even if the division lands just under 12.
    platform::Engine::RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f);
  }
};

TEST_F(BoardEffectComponentsTest, TheArcFacesItsFlightPeaksOverTheMiddleAndRemovesItself) {
  // The control point is the midpoint of the flight, (0, 0, 2), raised by 5.
  EXPECT_EQ(ArcMoveAndDestroy::ControlPoint({0, 0, 0}, {0, 0, 4}), (Vector3{0, 5, 2}));
  auto east = GameObject::New("East")->AddComponent<ArcMoveAndDestroy>();
  east->Launch({0, 0, 0}, {4, 0, 0});
  EXPECT_NEAR(east->yaw, 90.0f, 1e-4f);
  auto o = GameObject::New("North");
  auto north = o->AddComponent<ArcMoveAndDestroy>();
  north->Launch({0, 0, 0}, {0, 0, 4});
  EXPECT_NEAR(north->yaw, 0.0f, 1e-4f);
  EXPECT_EQ(o->transform()->position(), Vector3::zero());
  RunFor(0.24f);
  // Half way along the raised curve: three quarters of the 5 lift, over z 2.
  EXPECT_NEAR(o->transform()->position().y, 3.75f, 0.25f);
  EXPECT_NEAR(o->transform()->position().z, 2.0f, 0.2f);
  RunFor(0.24f);
  ASSERT_NE(o, nullptr);
  EXPECT_GT(o->transform()->position().z, 3.6f);  // nearly there
  // With these 3 frames 27 have run, or 0.54 s, which is past the 0.5 s flight. A reference to a
  // removed object then compares equal to null.
  RunFor(0.06f);
  EXPECT_EQ(o, nullptr);
}

TEST_F(BoardEffectComponentsTest, TheFollowerStaysOverItsTargetAndLeavesItBehindWhenRemoved) {
  auto worker = GameObject::New("Worker");
  worker->transform()->set_position({1, 0, 2});
  auto linked = GameObject::New("Aura");
  auto o = GameObject::NewUI("Follower");
  auto glance = GameObject::NewUI("Eyes");
  glance->transform()->SetParent(o->transform(), false);
  auto follower = o->AddComponent<ScreenFollower>();
  follower->glanceRect = glance->GetComponent<platform::RectTransform>();
  follower->Begin(worker, linked);
  RunFor(0.2f);
  // The expected spot is 5 units above the worker's own position, projected to the screen.
  const Vector3 screen = camera->WorldToScreenPoint({1, 5, 2});
  EXPECT_NEAR(o->transform()->position().x, screen.x, 1e-3f);
  EXPECT_NEAR(o->transform()->position().y, screen.y, 1e-3f);
  // The first glance: to (25, 0) in 0.1 s.
  EXPECT_NEAR(follower->glanceRect->anchoredPosition().x, 25.0f, 1e-3f);
  follower->DestroyWithTarget();
  platform::Engine::RunFrames(1);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(linked, nullptr);
  EXPECT_NE(worker, nullptr);
}

TEST_F(BoardEffectComponentsTest, TheSwapShowsItsInitialMaterialAndSwitches) {
  auto o = GameObject::New("Cell");
  auto renderer = o->AddComponent<platform::MeshRenderer>();
  auto swap = o->AddComponent<MaterialSwap>();
  swap->onMaterial = platform::Material::New();
  swap->offMaterial = platform::Material::New();
  // The initial material is set in Start, so a frame has to run before it can be seen.
  platform::Engine::RunFrames(1);
  EXPECT_EQ(renderer->sharedMaterial(), swap->onMaterial);
  swap->SetState(false);
  EXPECT_EQ(renderer->sharedMaterial(), swap->offMaterial);
}

TEST_F(BoardEffectComponentsTest, TheSpinnerTurnsInStepsUntilStoppedAndItsObjectStays) {
  auto o = GameObject::New("Spinner");
  o->AddComponent<SpinThenDestroy>();
  // 1.52 s holds four steps of 0.375 s, and 4 times 11.25 degrees is 45.
  RunFor(0.38f * 4);
  const float y = o->transform()->localEulerAngles().y;
  EXPECT_NEAR(y, 45.0f, 2.0f);
  o->GetComponent<SpinThenDestroy>()->StopAndDestroy();
  // One second would hold two more steps, 22.5 degrees, so a spinner that kept turning would miss
  // the tolerance below.
  RunFor(1.0f);
  EXPECT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<SpinThenDestroy>(), nullptr);
  EXPECT_NEAR(o->transform()->localEulerAngles().y, y, 11.3f);  // at most the step under way
}

}  // namespace
}  // namespace game
