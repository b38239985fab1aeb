// The world-anchored popup and label, and the text setter.
#include "game/ui/world_anchored.h"

#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Gives the tests an engine and a camera tagged as the main one, which the code under test looks
// up for its screen points. The camera stands above and behind the origin and looks at it, so
// points near the origin are in view.
class WorldAnchoredTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  Ref<platform::Camera> camera;

  void SetUp() override {
    auto cam = GameObject::New("Main Camera");
    cam->set_tag("MainCamera");
    camera = cam->AddComponent<platform::Camera>();
    cam->transform()->set_position({0, 10, -10});
    cam->transform()->LookAt(Vector3::zero());
  }
  // Turns seconds into frames of 0.02 s. Adding 0.5 rounds to the nearest count, where a plain
  // cast could lose a frame to float error: 0.98 s gives 49 frames, not 48.
  static void RunFor(float seconds) {
    platform::Engine::RunFrames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f);
  }
};

TEST_F(WorldAnchoredTest, ThePopupFollowsItsPointTintsItsBodyAndRemovesItselfAfterTwoSeconds) {
  auto object = GameObject::NewUI("Popup");
  object->AddComponent<platform::CanvasGroup>();
  auto popup = object->AddComponent<WorldAnchoredPopup>();
  auto bodyObject = GameObject::NewUI("Body");
  bodyObject->transform()->SetParent(object->transform(), false);
  popup->body = bodyObject->GetComponent<platform::RectTransform>();
  auto material = platform::Material::New();
  // The test keeps its own reference to the material, because the tint is written there and not to
  // the image's colour.
  bodyObject->AddComponent<platform::Image>()->set_material(material);
  auto fadeObject = GameObject::NewUI("Fade");
  fadeObject->transform()->SetParent(object->transform(), false);
  popup->fadeGroup = fadeObject->AddComponent<platform::CanvasGroup>();
  // This frame runs Start, which hides the inner group; it happens before the show begins.
  platform::Engine::RunFrames(1);
  EXPECT_EQ(popup->fadeGroup->alpha(), 0.0f);

  popup->ShowAt(1, 0, 2);
  // No frame has run since ShowAt, so this holds because the coroutine runs up to its first wait
  // as soon as it is started.
  EXPECT_EQ(popup->body->localScale(), Vector3::zero());
  platform::Engine::RunFrames(1);
  const Vector3 screen = camera->WorldToScreenPoint({1, 0, 2});
  EXPECT_NEAR(popup->body->position().x, screen.x, 1e-3f);
  EXPECT_NEAR(popup->body->position().y, screen.y, 1e-3f);
  // White before the tint tween.
  EXPECT_EQ(material->GetColor(std::string(world_anchored_config::kTintProperty)), platform::Color::white());
  // The popup's own group needs 0.25 s to fade in, so it must be fully visible by now.
  RunFor(0.5f);
  EXPECT_NEAR(object->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f, 1e-4f);
  // Just after the tint tween starts the body is about black; at 1.5 s it
  // is white again, at half scale and the second group fully in.
  RunFor(0.04f);
  EXPECT_LT(material->GetColor(std::string(world_anchored_config::kTintProperty)).r, 0.1f);
  // About 1.54 s into the show: the growth and the tint have just ended and the shrinking has
  // hardly begun, hence the tolerance of 0.02 around half scale.
  RunFor(0.98f);
  EXPECT_NEAR(popup->body->localScale().x, 0.5f, 0.02f);
  EXPECT_NEAR(popup->fadeGroup->alpha(), 1.0f, 0.02f);
  EXPECT_GT(material->GetColor(std::string(world_anchored_config::kTintProperty)).r, 0.95f);
  // About 1.94 s, shortly before the end, so the object must still exist.
  RunFor(0.4f);
  ASSERT_NE(object, nullptr);
  EXPECT_LT(popup->body->localScale().x, 0.45f);  // shrinking away
  // This passes the two-second mark. A reference to a destroyed object then compares equal to
  // null.
  RunFor(0.2f);
  EXPECT_EQ(object, nullptr);
}

TEST_F(WorldAnchoredTest, TheLabelShowsOnceForThreeSecondsAndAnUnshownOneStaysHidden) {
  auto object = GameObject::NewUI("Label");
  auto label = object->AddComponent<WorldAnchoredLabel>();
  // A second label that is never shown. It must be hidden by its start callback and must not be
  // moved to a screen point.
  auto idleObject = GameObject::NewUI("Idle");
  idleObject->transform()->set_position({7, 7, 0});
  idleObject->AddComponent<WorldAnchoredLabel>();
  platform::Engine::RunFrames(1);
  EXPECT_EQ(object->transform()->localScale(), Vector3::zero());

  label->ShowAt(0, 4, 0);
  RunFor(0.1f);
  label->ShowAt(3, 3, 3);  // a second show changes nothing
  EXPECT_EQ(label->worldPoint, (Vector3{0, 4, 0}));
  // About 1.02 s after the show, just past the one-second elastic growth, so the scale has settled
  // at 1.
  RunFor(0.92f);
  EXPECT_NEAR(object->transform()->localScale().x, 1.0f, 1e-3f);
  const Vector3 screen = camera->WorldToScreenPoint({0, 4, 0});
  EXPECT_NEAR(object->transform()->position().y, screen.y, 1e-3f);
  RunFor(1.5f);
  ASSERT_NE(object, nullptr);  // 2.5 s: going out
  // About 3.1 s in all, past the two seconds of standing and the one second of shrinking.
  RunFor(0.6f);
  EXPECT_EQ(object, nullptr);
  // The label never shown: still hidden, still where it was.
  EXPECT_EQ(idleObject->transform()->localScale(), Vector3::zero());
  EXPECT_EQ(idleObject->transform()->position(), (Vector3{7, 7, 0}));
}

TEST_F(WorldAnchoredTest, TheTextSetterFindsItsTextOnFirstUse) {
  auto object = GameObject::NewUI("Time");
  auto text = object->AddComponent<platform::Text>();
  auto setter = object->AddComponent<TextSetter>();
  setter->SetText("12:34");  // before any start callback
  // No frame has run since the component was added, so SetText itself must have done the lookup.
  EXPECT_TRUE(setter->initialised);
  EXPECT_EQ(text->text(), "12:34");
}

}  // namespace
}  // namespace game
