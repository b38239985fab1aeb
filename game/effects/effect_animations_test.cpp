/*
 * Runs the effect coroutines on a test scene and checks when they finish and what state they leave
 * behind. A table-driven test holds what the placing effects have in common: final position, yaw,
 * scale, layer and ambient light. The separate tests look at moments inside single effects, such
 * as the start height, the landing or an early end. Timing goes through the static flag
 * `EffectFinished`, so a test that measures time clears it before starting the coroutine and then
 * steps the scene until it turns true. Several checks directly after `StartCoroutine` rely on the
 * first step having run before that call returns.
 */
#include "game/effects/effect_animations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/render/render.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/testing/effect_scene.h"
#include "game/effects/dial_selector.h"
#include "game/panels/card_info_panel.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::RenderSettings;
using platform::Vector3;
using testing::EffectScene;

using PieceEffect = std::function<platform::IEnumerator(Ref<GameObject>, float, float, float, float)>;

// One row of the table below: an effect, the time it should take and the two ways in which its
// set-up or its end state can differ from the others.
struct BuildCase {
  // Becomes part of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores. It is also printed when a check fails.
  const char* name;
  // Called with the piece, the target x, y and z, and the yaw in degrees.
  PieceEffect effect;
  float seconds;        // to the finish step at speed 1
  bool movesModel;      // summons place the model child, not the piece
  // When true, the test builds a canvas with the popup anchor under it before the effect starts.
  bool needsAnchor;
};

class BuildEffects : public ::testing::TestWithParam<BuildCase> {};

// Each build effect brings the piece (or its model) to rest on the target
// at its own scale, in the time its card gives, and sets the flag.
TEST_P(BuildEffects, BringThePieceOntoItsCellAndSetTheFlagOnTime) {
  const BuildCase& c = GetParam();
  EffectScene scene;
  if (c.needsAnchor) {
    auto canvas = GameObject::New("Canvas");
    GameObject::New(std::string(effects::kPopupAnchorName))->transform()->SetParent(canvas->transform(), false);
  }
  // An uncommon value, so that the last check of this test can tell a restored ambient light from
  // one left at some other level.
  RenderSettings::set_ambientIntensity(3.13f);
  auto piece = scene.Piece("Level2_1_0", {0.8f, 0.8f, 0.85f, 1});
  // Read before the effect starts, because an effect may change the scale in its very first step;
  // the sound descent, for one, stretches the piece at once.
  const Vector3 scale = piece->transform()->localScale();
  const Vector3 target{2, 0.95f, 0};
  // The flag is static and starts out true. Without this reset the wait below could end at once
  // and measure about 0 seconds.
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(c.effect(piece, target.x, target.y, target.z, 90.0f));
  const float t = EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; });
  EXPECT_NEAR(t, c.seconds, 0.05f) << c.name;
  EffectScene::RunFor(1.0f);  // tweens that outlast the finish step
  const Ref<GameObject> model = BoardEffects::ModelChild(piece);
  if (c.movesModel) {
    EXPECT_EQ(model->transform()->position(), target) << c.name;
    EXPECT_EQ(model->transform()->localScale(), Vector3::one()) << c.name;
  } else {
    EXPECT_EQ(piece->transform()->position(), target) << c.name;
    EXPECT_EQ(piece->transform()->localScale(), scale) << c.name;
  }
  // The yaw is checked on the piece itself in both cases, even where the effect places the model
  // child.
  EXPECT_NEAR(piece->transform()->localEulerAngles().y, 90.0f, 1e-2f) << c.name;
  EXPECT_EQ(piece->layer(), platform::LayerMask::NameToLayer(effects::kRestingLayerName)) << c.name;
  EXPECT_NEAR(RenderSettings::ambientIntensity(), 3.13f, 1e-3f) << c.name;
}

// Times are for speed 1. The toggle dome summon is listed twice, with and without the popup
// anchor, and must take 1.625 seconds either way.
INSTANTIATE_TEST_SUITE_P(
    Cards, BuildEffects,
    ::testing::Values(BuildCase{"GrowInEffectLinear", EffectAnimations::GrowInEffectLinear, 1.875f, false, false},
                      BuildCase{"GrowInEffectRandom", EffectAnimations::GrowInEffectRandom, 1.25f, false, false},
                      BuildCase{"PopInPieceEffect", EffectAnimations::PopInPieceEffect, 1.125f, false, false},
                      BuildCase{"DescendFromAboveEffectA", EffectAnimations::DescendOntoDropInLandingEffect, 1.0f, false, false},
                      BuildCase{"DescendFromAboveEffectB", EffectAnimations::DescendOntoSoftLandingEffect, 1.0f, false, false},
                      BuildCase{"DescendWithSoundEffect", EffectAnimations::DescendWithSoundEffect, 1.5f, false, false},
                      BuildCase{"DimLightsDropEffect", EffectAnimations::DimLightsDropEffect, 3.0f, false, false},
                      BuildCase{"DarkenAndSummonEffectA", EffectAnimations::DarkenAndSummonToggleDomeEffect, 1.625f, true, true},
                      BuildCase{"DarkenAndSummonEffectB", EffectAnimations::DarkenAndSummonDomeEffect, 1.625f, true, true},
                      BuildCase{"DarkenAndSummonEffectANoAnchor", EffectAnimations::DarkenAndSummonToggleDomeEffect, 1.625f, true,
                                false},
                      BuildCase{"DarkenFlashRevealEffect", EffectAnimations::DarkenFlashRevealEffect, 2.125f, true,
                                false},
                      BuildCase{"BounceInEffectA",
                                [](Ref<GameObject> p, float x, float y, float z, float yaw) {
                                  // This effect takes one more number ahead of the yaw, so it
                                  // doesn't fit `PieceEffect` directly; the lambda passes 1.0 for
                                  // it.
                                  return EffectAnimations::BounceInDomeEffect(p, x, y, z, 1.0f, yaw);
                                },
                                1.3f, false, false}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(BuildEffectTimes, AtSpeedZeroOnlyTheScaledDurationsVanish) {
  EffectScene scene;
  EffectAnimations::AnimationSpeed = 0.0f;
  auto piece = scene.Piece("Dome0_0", {0.2f, 0.3f, 0.9f, 1});
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::DescendOntoDropInLandingEffect(piece, 0, 0, 0, 0));
  // At speed 1 this effect takes 1.0 second. With its durations scaled to zero only a few frames
  // may remain, here at most 4/60, about 0.067 seconds.
  EXPECT_LE(EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; }), 4.0f / 60);
  EffectScene::Frame();
  EXPECT_EQ(piece->transform()->position(), Vector3::zero());
  // The landing and squash waits of the sound descent are fixed.
  auto other = scene.Piece("Dome1_0", {0.2f, 0.3f, 0.9f, 1});
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::DescendWithSoundEffect(other, 2, 0, 0, 0));
  // The same effect takes 1.5 seconds at speed 1, so 0.5 seconds of it scale with the speed and
  // 1.0 second does not.
  EXPECT_NEAR(EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; }), 1.0f, 0.05f);
}

TEST(BuildEffectTimes, APieceOffTheRestingLayerKeepsItsLayer) {
  EffectScene scene;
  auto piece = scene.Piece("Level1_0_0", {0.8f, 0.8f, 0.85f, 1});
  piece->set_layer(0);
  scene.host->StartCoroutine(EffectAnimations::DescendOntoSoftLandingEffect(piece, 0, 0, 0, 0));
  // Checked right after the start and again past the end, so that neither a switch to another
  // layer at the start nor a forced resting layer at the end goes unnoticed.
  EXPECT_EQ(piece->layer(), 0);
  EffectScene::RunFor(1.1f);
  EXPECT_EQ(piece->layer(), 0);
  EXPECT_NE(GameObject::Find("SoftLanding(Clone)"), nullptr);
}

TEST(BuildEffectTimes, ADestroyedPieceEndsTheEffectWithTheFlagSet) {
  EffectScene scene;
  auto piece = scene.Piece("Level1_0_0", {0.8f, 0.8f, 0.85f, 1});
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::DescendOntoDropInLandingEffect(piece, 0, 0, 0, 0));
  EffectScene::RunFor(0.2f);
  platform::Object::Destroy(piece);
  // The piece goes 0.2 seconds into a 1.0 second effect. The bound of 0.5 is shorter than the 0.8
  // seconds left, so the effect has to end early and not just run out its time.
  EXPECT_LE(EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; }), 0.5f);
  EXPECT_TRUE(EffectAnimations::EffectFinished);
}

TEST(BuildEffectTimes, TheDescentBeamFallsWithThePieceAndGoesOnLanding) {
  EffectScene scene;
  auto piece = scene.Piece("Level1_0_0", {0.8f, 0.8f, 0.85f, 1});
  scene.host->StartCoroutine(EffectAnimations::DescendOntoDropInLandingEffect(piece, 0, 0, 0, 0));
  // No frame has run yet: the first step alone lifts the piece 25 units above its target at height
  // 0.
  EXPECT_FLOAT_EQ(piece->transform()->localPosition().y, 25.0f);
  auto beam = BoardEffects::ModelChild(piece)->transform()->Find("DropBeam(Clone)");
  ASSERT_NE(beam, nullptr);
  EXPECT_NEAR(beam->localPosition().y, 38.5f, 1e-4f);
  EffectScene::RunFor(0.55f);
  // A reference to a destroyed object compares equal to null, so this shows that the beam is gone
  // soon after landing.
  EXPECT_EQ(beam, nullptr);
  auto impact = GameObject::Find("DropInLanding(Clone)");
  ASSERT_NE(impact, nullptr);
  // The landing effect hangs under the board and not under the piece, and keeps a scale of one.
  EXPECT_EQ(impact->transform()->parent(), scene.board->transform());
  EXPECT_EQ(impact->transform()->localScale(), Vector3::one());
}

TEST(BuildEffectTimes, TheSoundDescentPlaysItsLandingSoundEvenWithTheSoundOff) {
  EffectScene scene;
  platform::PlayerPrefs::SetString(std::string(effects::kSoundSwitchKey), "False");
  auto piece = scene.Piece("Level1_0_0", {0.8f, 0.8f, 0.85f, 1});
  // Drops calls recorded so far, so the count below covers this descent only.
  platform::RuntimeManager::ClearCalls();
  scene.host->StartCoroutine(EffectAnimations::DescendWithSoundEffect(piece, 0, 0, 0, 0));
  EXPECT_EQ(piece->transform()->localScale(), (Vector3{1, 3, 1}));  // stretched while it falls
  // The fall takes about 0.5 seconds at speed 1, so this stops just after the landing.
  EffectScene::RunFor(0.55f);
  EXPECT_EQ(platform::RuntimeManager::Count("start", std::string(effects::kDescentLandingSound)), 1u);
  EffectScene::RunFor(1.5f);
  EXPECT_EQ(piece->transform()->localScale(), Vector3::one());
  auto model = BoardEffects::ModelChild(piece);
  EXPECT_EQ(model->GetComponent<platform::Renderer>()->material()->GetColor(std::string(effects::kTintProperty)),
            (platform::Color{0, 0, 0, 1}));
}

TEST(BuildEffectTimes, TheDimmedDropFlashesTheLightOnLanding) {
  EffectScene scene;
  RenderSettings::set_ambientIntensity(3.13f);
  auto piece = scene.Piece("Dome0_0", {0.2f, 0.3f, 0.9f, 1});
  scene.host->StartCoroutine(EffectAnimations::DimLightsDropEffect(piece, 0, 0, 0, 0));
  EXPECT_FLOAT_EQ(piece->transform()->localPosition().y, 200.0f);
  EffectScene::RunFor(1.0f);
  // One second in, the light is down from 3.13 to 1.0 while the effect is still running.
  EXPECT_NEAR(RenderSettings::ambientIntensity(), 1.0f, 1e-3f);
  EffectScene::RunFor(1.15f);  // just after the landing flash
  // At 2.15 seconds the flash is brighter than the 3.13 the scene began with. The table test above
  // covers the return to that value by the end.
  EXPECT_GT(RenderSettings::ambientIntensity(), 5.0f);
}

TEST(BuildEffectTimes, PairConvergeHoldsTheWorkerAboveAndSetsItDown) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {2, 0, 2});
  auto piece = scene.Piece("Level1_1_1", {0.8f, 0.8f, 0.85f, 1});
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::PairConvergeEffect(worker, piece, 2, 0.95f, 2, 2, 0, 2, 0));
  EffectScene::RunFor(1.65f);
  // The worker hovers 2 units above the target height: 0.95 + 2 = 2.95.
  EXPECT_NEAR(worker->transform()->position().y, 2.95f, 0.05f);
  // The whole effect takes 3.0 seconds and 1.65 have passed, which leaves 1.35.
  EXPECT_NEAR(EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; }), 3.0f - 1.65f, 0.05f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{2, 0.95f, 2}));
}

TEST(BuildEffectTimes, RiseAndGrowTurnsTheWorkerToTheCellAndBack) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  auto piece = scene.Piece("Level2_2_0", {0.8f, 0.8f, 0.85f, 1});
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::RiseAndGrowEffect(worker, piece, 2, 1.9f, 0, 0));
  EffectScene::RunFor(0.3f);
  // By now the worker has risen from 0 to the target height of the piece, 1.9; it is back at 0
  // when the flag is set.
  EXPECT_NEAR(worker->transform()->position().y, 1.9f, 1e-3f);
  EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; });
  EXPECT_NEAR(worker->transform()->position().y, 0.0f, 1e-3f);
  // Yaw is measured from the +z axis, so facing from (0, 0, 0) towards (2, 1.9, 0) gives 90
  // degrees.
  EXPECT_NEAR(worker->transform()->localEulerAngles().y, 90.0f, 1e-2f);  // the cell is on the +x side
  EXPECT_EQ(worker->layer(), platform::LayerMask::NameToLayer(effects::kMovingLayerName));
  // Gives the piece time past the finish step before its scale is read.
  EffectScene::RunFor(0.5f);
  EXPECT_EQ(piece->transform()->localScale(), Vector3::one());
}

TEST(BuildEffectTimes, DashToPointRisesFromTheWorkersHeightAndRemovesTheObject) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 1.9f, 0});
  auto removed = GameObject::New("Removed");
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::DashToPointEffect(worker, removed, 4, 0, 4));
  // Stops one frame short of 0.25 seconds, near the top of the rise.
  EffectScene::RunFor(0.25f - 1.0f / 60);
  // The rise adds 3 to the worker's own height, 1.9 + 3 = 4.9, and doesn't start from the target
  // height of 0.
  EXPECT_NEAR(worker->transform()->position().y, 4.9f, 0.05f);
  EXPECT_EQ(removed, nullptr);
  // The dash takes 0.75 seconds in all; what has already run, 0.25 less one frame, is taken off.
  EXPECT_NEAR(EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; }), 0.75f - 0.25f + 1.0f / 60,
              0.05f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{4, 0, 4}));
}

TEST(BuildEffectTimes, TheTimedDialFlaresTheLightAndTheSweepAndPointEffectLeaveTheFlag) {
  EffectScene scene;
  auto canvas = GameObject::New("Canvas");
  GameObject::New(std::string(effects::kPopupAnchorName))->transform()->SetParent(canvas->transform(), false);
  EffectAnimations::EffectFinished = false;
  scene.host->StartCoroutine(EffectAnimations::SpawnEffectAtPoint(1, 2, 3));
  // Started after the point effect, so that the particle system spawned there exists when the
  // sweep runs. The check on `loop` below depends on this order.
  scene.host->StartCoroutine(EffectAnimations::StopAllEffectParticleLoops());
  EffectScene::RunFor(0.1f);
  // Neither coroutine may set the flag. It therefore stays false and can time the dial further
  // down without another reset.
  EXPECT_FALSE(EffectAnimations::EffectFinished);
  auto point = GameObject::Find("PointEffect(Clone)");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->transform()->position(), (Vector3{1, 2, 3}));
  EXPECT_FALSE(point->GetComponent<platform::ParticleSystem>()->main().loop());
  scene.host->StartCoroutine(EffectAnimations::TimedBoardEffect(1, 0, 0, 0));
  // The dial is looked up before any frame runs, so the first step must have created it.
  auto dial = GameObject::Find("Dial(Clone)");
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(dial->GetComponent<DialSelector>()->position, 1);
  EXPECT_NEAR(EffectScene::SecondsUntil([] { return EffectAnimations::EffectFinished; }), 3.75f, 0.05f);
}

}  // namespace
}  // namespace game
