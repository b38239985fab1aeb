// The popping interface text: its size at the ends of its tweens, and that it
// removes itself.
#include "game/effects/pop_scale.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;

TEST(PopScaleTest, GrowsToTwiceItsSizeHoldsShrinksAndIsGone) {
  platform::testing::ScopedEngine engine;
  auto object = GameObject::New("Pop");
  object->transform()->set_localScale({1, 1, 1});
  auto pop = object->AddComponent<PopScale>();
  Engine::Step(0.01f);  // start: hidden
  EXPECT_FLOAT_EQ(object->transform()->localScale().x, 0.0f);
  pop->Play();
  float elapsed = 0.0f;
  const auto runTo = [&](float t) {
    while (elapsed + 0.005f < t) {
      Engine::Step(0.01f);
      elapsed += 0.01f;
    }
  };
  runTo(1.0f);  // grown
  EXPECT_NEAR(object->transform()->localScale().x, 2.0f, 1e-3f);
  runTo(1.45f);
  EXPECT_NEAR(object->transform()->localScale().y, 2.0f, 1e-3f);
  runTo(1.72f);  // all but shrunk away; the shrink's end removes it
  EXPECT_LT(object->transform()->localScale().x, 0.05f);
  runTo(1.8f);
  EXPECT_EQ(GameObject::Find("Pop"), nullptr);
}

}  // namespace
}  // namespace game
