// The worker model's hop: its height and tilt at the ends of its tweens, and
// how stopping puts the model back.
#include "game/effects/shake_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/tween/lean_tween.h"

namespace game {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::Ref;

class ShakeEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pose must be set before Begin, which saves it as the one to return to.
    model = GameObject::New("Model");
    model->transform()->set_localPosition({1.0f, 2.0f, 3.0f});
    // A model tilted before the shake: the tilt is not kept.
    model->transform()->set_localEulerAngles({10.0f, 40.0f, 5.0f});
    effect = GameObject::New("Shake");
    effect->transform()->SetParent(model->transform(), false);
    shake = effect->AddComponent<ShakeEffect>();
    shake->Begin(model);
  }
  // Runs frames of 0.01 s up to `seconds` after Begin.
  void RunTo(float seconds) {
    // Half a frame of slack absorbs the rounding error of adding 0.01 over and over, so the run
    // stops on the frame nearest the wanted time.
    while (elapsed + 0.005f < seconds) {
      Engine::Step(0.01f);
      elapsed += 0.01f;
    }
  }
  float Tilt() const {
    float z = model->transform()->localEulerAngles().z;
    // Angles past 180 are read as negative: a start of 5 tilted by 15 about the back axis gives
    // -10, which may be reported as 350.
    return z > 180.0f ? z - 360.0f : z;
  }

  // Built before SetUp runs, and declared ahead of the references so that it is destroyed after
  // them.
  platform::testing::ScopedEngine engine;
  Ref<GameObject> model, effect;
  Ref<ShakeEffect> shake;
  float elapsed = 0.0f;
};

TEST_F(ShakeEffectTest, TheModelRestsThenLiftsAndTiltsThenLandsEveryTwoSeconds) {
  // Still inside the 1.5 s rest, so nothing has moved.
  RunTo(1.45f);
  EXPECT_FLOAT_EQ(model->transform()->localPosition().y, 2.0f);
  // Over the hop the model rises by at most 0.1 and tilts by at most 15 degrees.
  float highest = 0.0f, steepest = 0.0f;
  // Goes one frame at a time to catch the peak near 1.7 s, where the lift turns into the landing.
  while (elapsed < 2.0f) {
    RunTo(elapsed + 0.01f);
    highest = std::max(highest, model->transform()->localPosition().y);
    steepest = std::max(steepest, std::abs(Tilt() - 5.0f));
  }
  EXPECT_NEAR(highest, 2.1f, 0.01f);
  EXPECT_LE(highest, 2.1f + 1e-4f);
  EXPECT_NEAR(steepest, 15.0f, 1.5f);
  // The landing tweens run from about 1.7 s to 1.9 s, so they have ended here.
  RunTo(2.05f);  // landed, tilt undone
  EXPECT_NEAR(model->transform()->localPosition().y, 2.0f, 1e-3f);
  EXPECT_NEAR(Tilt(), 5.0f, 0.5f);
  // The next cycle lifts again from 3.5 s.
  RunTo(3.45f);
  EXPECT_NEAR(model->transform()->localPosition().y, 2.0f, 1e-3f);
  // About 0.15 s into the 0.2 s lift. The quadratic ease gives 0.75 squared times 0.1, about
  // 0.056, just over the 0.05 asked for.
  RunTo(3.65f);
  EXPECT_GT(model->transform()->localPosition().y, 2.05f);
}

TEST_F(ShakeEffectTest, StoppingMidHopPutsTheModelBackUprightAndRemovesTheEffect) {
  // Halfway through the lift, where the ease has raised the model by only about 0.025.
  RunTo(1.6f);
  ASSERT_GT(model->transform()->localPosition().y, 2.0f);
  shake->Stop();
  // Used twice: right after Stop, to show that the pose returns without waiting for a frame, and
  // again at 6 s.
  const auto back = [&] {
    const platform::Vector3 p = model->transform()->localPosition();
    const platform::Vector3 e = model->transform()->localEulerAngles();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    // The starting tilts of 10 and 5 are gone, while the turn of 40 about y stays.
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 40.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  };
  back();
  // Gives the destruction a frame to take effect before the search.
  Engine::Step(0.01f);
  EXPECT_TRUE(platform::Object::FindObjectsOfType<ShakeEffect>().empty());
  // No tween or new cycle follows.
  RunTo(6.0f);
  back();
}

TEST_F(ShakeEffectTest, RestoringKeepsTheEffectObject) {
  RunTo(1.6f);
  shake->Restore();
  RunTo(4.0f);
  EXPECT_FLOAT_EQ(model->transform()->localPosition().y, 2.0f);
  // Unlike Stop, Restore leaves the component in the scene, so one is still found.
  EXPECT_EQ(platform::Object::FindObjectsOfType<ShakeEffect>().size(), 1u);
}

TEST(ScatterPopElementTest, PopsWithinItsRangesFadesAndGoesAfterHalfASecond) {
  platform::testing::ScopedEngine engine;
  // The values are random, so the ranges are tried on twenty elements.
  for (int k = 0; k < 20; ++k) {
    auto element = GameObject::NewUI("Pop");
    element->AddComponent<platform::CanvasGroup>();
    element->transform()->set_localPosition({10.0f, 20.0f, 0.0f});
    auto pop = element->AddComponent<ScatterPopElement>();
    Engine::Step(0.01f);  // starts
    Engine::Step(0.01f);  // the zero-length move lands
    EXPECT_GE(pop->offsetX, -75.0f);
    EXPECT_LE(pop->offsetX, 75.0f);
    EXPECT_GE(pop->offsetY, -130.0f);
    EXPECT_LE(pop->offsetY, 130.0f);
    EXPECT_GE(pop->targetScale, 0.025f);
    EXPECT_LE(pop->targetScale, 0.065f);
    const platform::Vector3 at = element->transform()->localPosition();
    // The offset adds to the starting place and the fixed shift: a drawn offsetX of 0 would give
    // 10 + 65 = 75.
    EXPECT_NEAR(at.x, 10.0f + pop->offsetX + 65.0f, 1e-3f);
    EXPECT_NEAR(at.y, 20.0f + pop->offsetY - 30.0f, 1e-3f);
    // With the two steps above this makes 26 frames, close to the 0.25 s turn from growing to
    // shrinking, hence the loose bounds on size and alpha.
    for (int f = 0; f < 24; ++f) Engine::Step(0.01f);
    EXPECT_NEAR(element->transform()->localScale().x, pop->targetScale, pop->targetScale * 0.1f);  // near the end of its growth
    EXPECT_NEAR(element->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f, 0.05f);
    // 56 frames in all, past the half second after which the element destroys itself.
    for (int f = 0; f < 30; ++f) Engine::Step(0.01f);
    EXPECT_FALSE(element) << "the element removes itself after half a second";
  }
}

TEST(TextureSpinnerTest, TurnsTheTextureMatrixByTheRunningTime) {
  platform::testing::ScopedEngine engine;
  auto object = GameObject::NewUI("Spinner");
  auto image = object->AddComponent<platform::Image>();
  // Must come before the spinner is added, because Awake keeps the material it finds on the
  // graphic.
  image->set_material(platform::Material::New());
  auto spinner = object->AddComponent<TextureSpinner>();
  spinner->spinZ = 90.0f;
  // About 1 s at 90 degrees per second, so the x axis ends up close to (0, 1, 0). The exact angle
  // is taken from the clock below.
  for (int f = 0; f < 100; ++f) Engine::Step(0.01f);
  const float t = platform::Time::time();
  const platform::Matrix4x4 m = spinner->material->GetMatrix(std::string(TextureSpinner::kMatrixProperty));
  const platform::Vector3 x = m.MultiplyVector({1, 0, 0});
  EXPECT_NEAR(x.x, std::cos(t * 90.0f * 3.14159265f / 180.0f), 0.02f);
  EXPECT_NEAR(x.y, std::sin(t * 90.0f * 3.14159265f / 180.0f), 0.02f);
  // All speeds 0: the identity every frame.
  spinner->spinZ = 0.0f;
  // The matrix is rewritten only when the routine runs, so the new speed needs a frame to show.
  Engine::Step(0.01f);
  const platform::Vector3 still = spinner->material->GetMatrix(std::string(TextureSpinner::kMatrixProperty)).MultiplyVector({1, 0, 0});
  EXPECT_NEAR(still.x, 1.0f, 1e-5f);
  EXPECT_NEAR(still.y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace game
