// The label over a worker: how it pops in, follows the worker on screen and
// goes away, at the ends of its tweens.
#include "game/effects/floating_world_label.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Runs a label through simulated engine time and checks its alpha, scale and screen position where
// its tweens should have ended. The fixture builds a camera, a worker and a label object for each
// test, and RunTo steps the engine while elapsed keeps the test's own clock. A test sets elapsed
// back to zero after a dismissal, so the times that follow count from there.
class FloatingWorldLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto cam = GameObject::New("Main Camera");
    cam->set_tag("MainCamera");
    camera = cam->AddComponent<platform::Camera>();
    cam->transform()->set_position({0, 10, -20});
    worker = GameObject::New("Worker");
    object = GameObject::New("Label");
    group = object->AddComponent<platform::CanvasGroup>();
    label = object->AddComponent<FloatingWorldLabel>();
  }
  // The argument is a time on the elapsed clock, not a duration: RunTo(0.6f) after RunTo(0.5f)
  // adds only ten steps. The half-step margin absorbs rounding in the sum, which could otherwise
  // cost or add a step.
  void RunTo(float seconds) {
    while (elapsed + 0.005f < seconds) {
      Engine::Step(0.01f);
      elapsed += 0.01f;
    }
  }
  // Projects the worker's position at the time of the call, so it has to be asked again after a
  // move.
  Vector3 Expected() const { return camera->WorldToScreenPoint(worker->transform()->position() + Vector3{0, 4.5f, 0}); }

  // Declared first and so destroyed last, after the references below have let go of their objects.
  platform::testing::ScopedEngine engine;
  Ref<platform::Camera> camera;
  Ref<GameObject> worker, object;
  Ref<platform::CanvasGroup> group;
  Ref<FloatingWorldLabel> label;
  float elapsed = 0.0f;
};

TEST_F(FloatingWorldLabelTest, PopsInFollowsTheWorkerAndGoesAwayWhenDismissed) {
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(object->transform()->localScale().x, 0.0f);
  label->Present(worker, 2);
  EXPECT_EQ(label->value, 2);
  RunTo(0.5f);
  EXPECT_NEAR(group->alpha(), 1.0f, 1e-3f);
  EXPECT_NEAR(object->transform()->localScale().x, 0.35f, 1e-3f);
  const Vector3 at = object->transform()->position();
  EXPECT_NEAR(at.x, Expected().x, 1e-2f);
  EXPECT_NEAR(at.y, Expected().y, 1e-2f);
  // The label is already fully in, so a change of position now comes from following and not from
  // the pop-in.
  worker->transform()->set_position({3, 0, 2});
  RunTo(0.6f);
  EXPECT_NEAR(object->transform()->position().x, Expected().x, 1e-2f);
  EXPECT_NEAR(object->transform()->position().y, Expected().y, 1e-2f);
  EXPECT_NE(object->transform()->position().x, at.x);

  // Present brings the label in; Show is the call that sends it away.
  label->Show();
  elapsed = 0.0f;
  RunTo(0.5f);  // shrunk, faded
  EXPECT_NEAR(object->transform()->localScale().x, 0.0f, 1e-3f);
  EXPECT_NEAR(group->alpha(), 0.0f, 1e-3f);
  // The object must outlast its fade; it may go only between 0.5 and 0.8 seconds.
  ASSERT_NE(GameObject::Find("Label"), nullptr);
  RunTo(0.8f);
  EXPECT_EQ(GameObject::Find("Label"), nullptr);
}

TEST_F(FloatingWorldLabelTest, ALabelNeverPresentedStaysHiddenAndATwiceDismissedLabelGoesOnce) {
  // The test never assigns this field: the label has found the group on its own object.
  EXPECT_EQ(label->group, group);
  const Vector3 start = object->transform()->position();
  RunTo(1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(object->transform()->localScale().x, 0.0f);
  EXPECT_EQ(object->transform()->position(), start);
  label->Present(worker, 1);
  RunTo(1.5f);
  label->Show();
  // No engine step lies between the two calls, so the second meets a dismissal that has only just
  // begun.
  label->Show();
  elapsed = 0.0f;
  RunTo(0.8f);
  EXPECT_EQ(GameObject::Find("Label"), nullptr);
  RunTo(1.0f);  // the second dismissal ended with the label
}

}  // namespace
}  // namespace game
