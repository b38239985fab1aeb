// The dial over the board, spawned from its prefab: what it shows at the ends
// of its tweens and when it is gone.
#include "game/effects/dial_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;

// Spawns a new dial from its prefab for a test, so the Refs inside the prefab are covered as well.
class DialSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    effects::RegisterEffectPrefabs();
    object = platform::Object::Instantiate(platform::Resources::Load<GameObject>(std::string(effects::prefabs::kDial)));
    ASSERT_NE(object, nullptr);
    selector = object->GetComponent<DialSelector>();
    ASSERT_NE(selector, nullptr);
  }
  // Takes a time on the test's own clock, not a duration: RunTo(1.5f) after RunTo(0.5f) makes 100
  // steps. The half step of slack keeps rounding in the sum from adding a step.
  void RunTo(float seconds) {
    while (elapsed + 0.005f < seconds) {
      Engine::Step(0.01f);
      elapsed += 0.01f;
    }
  }
  float Alpha() const { return object->GetComponent<platform::CanvasGroup>()->alpha(); }
  float Scale() const { return selector->popTarget->localScale().x; }
  float Angle() const { return selector->dial->transform()->localEulerAngles().z; }

  // Declared first, so it is destroyed last, after the Refs below have been released.
  platform::testing::ScopedEngine engine;
  Ref<GameObject> object;
  Ref<DialSelector> selector;
  float elapsed = 0.0f;
};

TEST_F(DialSelectorTest, PositionOneFadesInPopsSpinsOneStepPastThreeTurnsAndGrowsAway) {
  selector->SetPosition(1, 1.0f, 2.0f, 3.0f);
  EXPECT_EQ(selector->position, 1);
  EXPECT_EQ(selector->point, (platform::Vector3{1, 2, 3}));
  EXPECT_NEAR(Angle(), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  RunTo(0.5f);
  EXPECT_NEAR(Alpha(), 1.0f, 1e-3f);
  RunTo(1.5f);  // the pop's end
  EXPECT_NEAR(Scale(), 1.0f, 1e-3f);
  RunTo(1.75f);  // mid-spin: turning
  EXPECT_GT(std::abs(Angle()), 1.0f);
  RunTo(2.5f);  // spin's end: -1152 degrees, one step short of a turn
  // -1152 + 4 * 360 = 288.
  EXPECT_NEAR(Angle(), 288.0f, 0.5f);
  EXPECT_NEAR(selector->innerGroup->alpha(), 1.0f, 1e-3f);
  RunTo(3.0f);
  EXPECT_NEAR(selector->innerGroup->alpha(), 0.0f, 1e-3f);
  RunTo(3.75f);  // grown away
  EXPECT_NEAR(Scale(), 4.0f, 1e-3f);
  RunTo(3.95f);
  EXPECT_NE(GameObject::Find("Dial(Clone)"), nullptr);
  RunTo(4.05f);
  EXPECT_EQ(GameObject::Find("Dial(Clone)"), nullptr);
}

TEST_F(DialSelectorTest, EachPositionStartsAndEndsItsOwnStep) {
  // For n = 2 the start is -72, which is 288, and the end is -144, which is 216. For n = 5 the end
  // is a whole number of turns, so 0.
  const struct { int n; float start, end; } cases[] = {{2, 288, 216}, {3, 216, 144}, {5, 72, 0}};
  for (const auto& c : cases) {
    auto dial = platform::Object::Instantiate(platform::Resources::Load<GameObject>(std::string(effects::prefabs::kDial)));
    auto s = dial->GetComponent<DialSelector>();
    s->SetPosition(c.n, 0, 0, 0);
    const float start = s->dial->transform()->localEulerAngles().z;
    EXPECT_NEAR(std::fmod(start + 360.0f, 360.0f), c.start, 0.5f) << c.n;
    // 2.6 s is past the end of the spin at 2.5 s and before the dial destroys itself at 4 s.
    for (int i = 0; i < 260; ++i) Engine::Step(0.01f);
    const float end = s->dial->transform()->localEulerAngles().z;
    // The half degree added and taken off again keeps an end just below a full turn near 0: 359.99
    // becomes -0.01 and not 359.99.
    EXPECT_NEAR(std::fmod(end + 360.5f, 360.0f) - 0.5f, c.end, 0.5f) << c.n;
  }
}

}  // namespace
}  // namespace game
