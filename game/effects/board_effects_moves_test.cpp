// Hops, flights, the path hop, the card-power worker effects and the piece
// interactions, played frame by frame: where the workers are over time and
// when the flags come.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/testing/effect_scene.h"
#include "game/panels/card_info_panel.h"
#include "game/board/camera_controllers.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using testing::EffectScene;

// The highest y the worker reaches while the effect runs, and the seconds
// until the flag.
struct Trace {
  // Starts far below the heights used here, so the first sampled frame replaces it. With a null
  // worker nothing is sampled and it stays at -1e9.
  float peak = -1e9f;
  float seconds = 0;
};

// Steps the engine until done() holds or the limit is used up, and reports how long that took. A
// timeout is not an error here: the run simply comes back with seconds equal to the limit, 8 by
// default, and the caller's check on the time fails. done() is asked before the first step, so a
// flag left true from earlier gives 0 seconds. This is why the flag has to be cleared before the
// coroutine starts.
template <class Flag>
Trace Follow(const Ref<GameObject>& worker, Flag done, float limit = 8.0f) {
  Trace run;
  int frames = 0;
  while (!done() && frames < static_cast<int>(limit * 60)) {
    platform::Engine::Step();
    ++frames;
    // Asked anew each frame because an effect may destroy the worker being followed, and a Ref to
    // a destroyed object compares equal to nullptr. The height is read after the step, so the peak
    // is made of frame samples and can lie a little under the true top of a curve.
    if (worker != nullptr) run.peak = std::max(run.peak, worker->transform()->position().y);
  }
  // Time is counted in frames of a sixtieth of a second, not read from a clock: 75 steps give 1.25
  // s however long the machine took.
  run.seconds = static_cast<float>(frames) / 60.0f;
  return run;
}

// Handed to Follow as a function, so the static flag is read again before each step instead of
// once at the call.
bool Effect() { return BoardEffects::EffectFinished; }

// One row of the table below. The name is more than a label: the test body picks the coroutine to
// start by it. Only the heights vary, while x and z run from 0 to 2 in each case.
struct HopCase {
  const char* name;
  float startY, endY;
  float peak;     // the highest point
  float seconds;  // to the flag, at speed 1
};

class Hops : public ::testing::TestWithParam<HopCase> {};

// The effect is expected to end on the exact target, so the final position is compared without
// tolerance, while time and peak, which depend on frame sampling, get some slack.
TEST_P(Hops, LiftToTheirHeightAndLandOnTheEnd) {
  const HopCase& c = GetParam();
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, c.startY, 0});
  const Vector3 s{0, c.startY, 0}, e{2, c.endY, 2};
  BoardEffects::EffectFinished = false;
  // Held as a std::string so that == compares the characters and not the pointers. A name that
  // matches none of the branches starts nothing; Follow then runs into its 8 second limit and the
  // time check fails.
  const std::string name = c.name;
  if (name == "HopWorker") scene.host->StartCoroutine(BoardEffects::HopWorker(worker, s.x, s.y, s.z, e.x, e.y, e.z));
  if (name == "HopWorkerBurst")
    scene.host->StartCoroutine(BoardEffects::HopWorkerBurst(worker, 1, s.x, s.y, s.z, e.x, e.y, e.z));
  if (name == "QuickHopWorkerA")
    scene.host->StartCoroutine(BoardEffects::ChainHopWorker(worker, true, s.x, s.y, s.z, e.x, e.y, e.z));
  if (name == "FlipWorkerLeap")
    scene.host->StartCoroutine(BoardEffects::FlipWorkerLeap(worker, s.x, s.y, s.z, e.x, e.y, e.z));
  // Matches by prefix, since rfind with position 0 can match only at the start. The Up and Level
  // cases thus share one coroutine and still keep the distinct names that gtest demands of
  // parameterized tests.
  if (name.rfind("FlyWorkerHighA", 0) == 0)
    scene.host->StartCoroutine(BoardEffects::FlyClimbHighWorker(worker, s.x, s.y, s.z, e.x, e.y, e.z));
  const Trace run = Follow(worker, Effect);
  EXPECT_NEAR(run.seconds, c.seconds, 0.05f);
  // The next tween starts before the last is over (a curved path), so the
  // quick hops fall short of their lift target by a little.
  EXPECT_NEAR(run.peak, c.peak, 0.3f);
  // The flag may come up while the last tween is still settling, so the exact comparisons wait one
  // more second.
  EffectScene::RunFor(1.0f);
  EXPECT_EQ(worker->transform()->position(), e);
  // The end lies 2 along x and 2 along z from the start, and atan2(2, 2) is 45 degrees.
  EXPECT_NEAR(worker->transform()->localEulerAngles().y, 45.0f, 0.5f);  // faces the end
}

// The peaks count from the higher end of the path: HopWorker goes from 0.95 to 0 and tops out at
// 0.95 + 1 = 1.95, the burst hop at 1.9 + 1 = 2.9. The high flight clears a higher target by 3
// (1.9 + 3 = 4.9) but a level one by 7.5 (0.95 + 7.5 = 8.45).
INSTANTIATE_TEST_SUITE_P(
    Members, Hops,
    ::testing::Values(HopCase{"HopWorker", 0.95f, 0, 1.95f, 0.5f}, HopCase{"HopWorkerBurst", 0, 1.9f, 2.9f, 0.5f},
                      HopCase{"QuickHopWorkerA", 0, 0, 1.0f, 0.25f}, HopCase{"FlipWorkerLeap", 0, 0, 5.0f, 0.9164f},
                      HopCase{"FlyWorkerHighAUp", 0, 1.9f, 4.9f, 1.333f},
                      HopCase{"FlyWorkerHighALevel", 0.95f, 0.95f, 8.45f, 1.333f}),
    [](const ::testing::TestParamInfo<HopCase>& info) { return std::string(info.param.name); });

// The hop covers x from 0 to 4 and the markers are expected at 0, 1, 2 and 3: one at the start and
// then at each quarter, none on the landing cell. Player 0 leaves the markers numbered 1.
TEST(HopsAndFlights, TheBurstHopLeavesFourMarkersOfItsPlayerAlongTheWay) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::HopWorkerBurst(worker, 0, 0, 0, 0, 4, 0, 0));
  Follow(worker, Effect);
  std::vector<float> xs;
  // Find would return a single object for a name the four clones share, so all transforms are
  // searched.
  for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>())
    if (t->gameObject()->name() == "BurstMarker1(Clone)") xs.push_back(t->position().x);
  // The search promises no order, so the positions are sorted before they are compared by index.
  std::sort(xs.begin(), xs.end());
  // An ASSERT, because the loop below indexes four entries and would read past the end of a
  // shorter list.
  ASSERT_EQ(xs.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(xs[static_cast<std::size_t>(k)], static_cast<float>(k), 1e-4f);
}

// Speed 0 takes the tween time out of the hop, which must then end within five frames, whereas the
// long jump still needs its 1.333 s. The second move starts at x = 2, where the first one put the
// worker.
TEST(HopsAndFlights, AtSpeedZeroTheHopFamilyRunsAtOnceAndTheFlightsKeepTheirTimes) {
  EffectScene scene;
  BoardEffects::AnimationSpeed = 0;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::HopWorker(worker, 0, 0, 0, 2, 0, 0));
  EXPECT_LE(Follow(worker, Effect).seconds, 5.0f / 60);
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::FlyLongJumpWorker(worker, 2, 0, 0, 0, 0, 0));
  EXPECT_NEAR(Follow(worker, Effect).seconds, 1.333f, 0.05f);
}

TEST(HopsAndFlights, TheArcJumpSetsItsOwnFlag) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::ArcJumpFinished = false;
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::JumpWorkerArc(worker, 0, 0, 0, 2, 0.95f, 0));
  const Trace jump = Follow(worker, [] { return BoardEffects::ArcJumpFinished; });
  EXPECT_NEAR(jump.seconds, 1.0f, 0.05f);
  // The arc rises 5 above the mean of its two ends: (0 + 0.95) / 2 + 5 = 5.475.
  EXPECT_NEAR(jump.peak, 0.475f + 5, 0.1f);
  // Code that waits on the common flag would not notice this jump ending; it has to watch
  // ArcJumpFinished.
  EXPECT_FALSE(BoardEffects::EffectFinished);
  EXPECT_EQ(worker->transform()->position(), (Vector3{2, 0.95f, 0}));
}

TEST(HopsAndFlights, JumpToPointRisesSlowlyThenArcs) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::JumpWorkerToPoint(worker, 4, 0, 0));
  // Stops one frame short of two seconds, when the slow rise should be at its top and the arc has
  // not begun to come down.
  EffectScene::RunFor(2.0f - 1.0f / 60);
  EXPECT_NEAR(worker->transform()->position().y, 5.0f, 0.05f);
  // Follow counts from this moment, so the 1.0 is the arc alone and the whole move takes about 3
  // s.
  EXPECT_NEAR(Follow(worker, Effect).seconds, 1.0f, 0.05f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{4, 0, 0}));
}

TEST(HopsAndFlights, TheSpinGivesBackTheHeightScaleItHadAndLeavesTheOthers) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  // Three different factors, none of them 1, so that a spin that reset the scale to one, or mixed
  // up the axes, would be caught.
  worker->transform()->set_localScale({1.2f, 0.7f, 1.3f});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::SpinWorker(worker, 0, 0, 0, 4, 0, 4));
  EffectScene::RunFor(0.6f);
  EXPECT_NEAR(worker->transform()->localScale().y, 0.0f, 1e-3f);
  // The whole spin lasts 1.75 s, of which 0.6 s have already been played.
  EXPECT_NEAR(Follow(worker, Effect).seconds, 1.75f - 0.6f, 0.05f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{4, 0, 4}));
  EXPECT_EQ(worker->transform()->localScale(), (Vector3{1.2f, 0.7f, 1.3f}));
}

// ---- the path hop ----

TEST(PathHop, HopsFromCellToCellAndSetsBothFlags) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  BoardEffects::PathHopFinished = false;
  // The path holds the cells to land on, not the start, which goes in separately as the last three
  // arguments. The middle cell is raised, so the hops have to follow the heights as well.
  const std::vector<Vector3> path = {{2, 0, 0}, {4, 0.95f, 0}, {4, 0, 2}};
  scene.host->StartCoroutine(BoardEffects::HopWorkerAlongPath(worker, path, false, 0, 0, 0));
  const Trace run = Follow(worker, [] { return BoardEffects::PathHopFinished && BoardEffects::EffectFinished; });
  // A lead of 0.35 s and then 0.5 s for each of the three cells make 1.85 s.
  EXPECT_NEAR(run.seconds, 0.35f + 3 * 0.5f, 0.06f);
  EXPECT_EQ(worker->transform()->position(), path.back());
  EffectScene::RunFor(0.2f);
  // It faces from the start to the last point all the way.
  EXPECT_NEAR(worker->transform()->localEulerAngles().y, std::atan2(4.0f, 2.0f) * platform::Mathf::Rad2Deg, 0.5f);
  // The sparkle objects are still there after the hop, but they must have stopped emitting. The
  // test therefore counts them and also looks at their state.
  auto sparkles = GameObject::FindGameObjectsWithTag(effects::kPathHopSparkleTag);
  EXPECT_EQ(sparkles.size(), 15u);
  for (const auto& s : sparkles) EXPECT_FALSE(s->GetComponent<platform::ParticleSystem>()->isEmitting());
}

TEST(PathHop, TheLeapTakesTheFirstCellAndTheHopsTheRest) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::PathHopFinished = false;
  const std::vector<Vector3> path = {{2, 0, 0}, {4, 0, 0}};
  scene.host->StartCoroutine(BoardEffects::HopWorkerAlongPath(worker, path, true, 0, 0, 0));
  const Trace run = Follow(worker, [] { return BoardEffects::PathHopFinished; });
  // The leap to the first cell takes 1.35 s. The remaining cell then costs the usual 0.35 s lead
  // and one 0.5 s hop, 2.2 s in total.
  EXPECT_NEAR(run.seconds, 1.35f + 0.35f + 0.5f, 0.08f);
  EXPECT_EQ(worker->transform()->position(), path.back());
}

// A caller that waits for the flags would hang if an empty path returned without setting them. Two
// frames are allowed, so no lead time may be spent either.
TEST(PathHop, AnEmptyPathStillEndsWithBothFlags) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  BoardEffects::PathHopFinished = false;
  scene.host->StartCoroutine(BoardEffects::HopWorkerAlongPath(worker, {}, false, 0, 0, 0));
  EXPECT_LE(Follow(worker, [] { return BoardEffects::PathHopFinished && BoardEffects::EffectFinished; }).seconds,
            2.0f / 60);
}

// ---- card-power worker effects ----

TEST(CardPowerMoves, GlidesSetTheFlagOnlyWhenAsked) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  // With the flag switched off nothing announces the end, so the coroutine handle is kept and
  // asked whether it is still running.
  platform::Coroutine quiet =
      scene.host->StartCoroutine(BoardEffects::SlideWorkerWobbleSoftLanding(worker, false, 0, 0, 0, 2, 0, 0));
  EffectScene::RunFor(1.6f);
  EXPECT_FALSE(quiet.running());
  EXPECT_FALSE(BoardEffects::EffectFinished);
  EXPECT_EQ(worker->transform()->position(), (Vector3{2, 0, 0}));
  // Starts where the first glide ended. The flag needs no reset here because it was just found
  // false.
  scene.host->StartCoroutine(BoardEffects::SlideWorkerWobbleLanding(worker, true, 2, 0, 0, 2, 0.95f, 2));
  EXPECT_NEAR(Follow(worker, Effect).seconds, 1.35f, 0.06f);
  EffectScene::RunFor(0.3f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{2, 0.95f, 2}));
}

TEST(CardPowerMoves, SpinWithoutSlideGoesStraightToTheArrival) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  // Set to a known value so that the check at the end can tell that the worker is on that layer
  // after the spin.
  worker->set_layer(0);
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::SpinSlideWorker(worker, false, 0, 0, 0, 2, 0, 0, -4, 0, 4));
  EXPECT_EQ(BoardEffects::ModelChild(worker)->transform()->Find("WorkerTrail(Clone)"), nullptr);
  EXPECT_NEAR(Follow(worker, Effect).seconds, 2.0f, 0.05f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{-4, 0, 4}));
  EXPECT_EQ(worker->layer(), 0);
  EXPECT_NEAR(worker->transform()->localScale().y, 1.0f, 1e-3f);
}

TEST(CardPowerMoves, TheSlamShakesTheCamera) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::SlamWorkerDown(worker, true, 0, 0, 0, 2, 0.95f, 0));
  const Trace run = Follow(worker, Effect);
  EXPECT_NEAR(run.seconds, 1.0f, 0.05f);
  // The worker is lifted 8 above its target height before it comes down: 0.95 + 8 = 8.95.
  EXPECT_NEAR(run.peak, 8.95f, 0.1f);
  EXPECT_NE(scene.camera->GetComponent<CameraShake>(), nullptr);
}

// A raised target is cleared by 1, so 1.9 gives a peak of 2.9, while a target level with the start
// sends the worker up to 20. The time is the same 1.8 s in both cases. Each round builds a new
// scene, so nothing carries over from the first.
TEST(CardPowerMoves, TheLaunchPeaksOverAHigherTargetOrHighAboveTheStart) {
  for (float ty : {1.9f, 0.0f}) {
    EffectScene scene;
    auto worker = scene.Worker("Worker0_0", {0, 0, 0});
    BoardEffects::EffectFinished = false;
    scene.host->StartCoroutine(BoardEffects::LaunchWorkerSky(worker, 0, 0, 0, 2, ty, 0));
    const Trace run = Follow(worker, Effect);
    EXPECT_NEAR(run.peak, ty > 0 ? ty + 1 : 20.0f, 0.2f);
    EXPECT_NEAR(run.seconds, 0.25f + 0.1f + 0.25f + 0.5f + 0.5f + 0.2f, 0.06f);
    EXPECT_EQ(worker->transform()->position(), (Vector3{2, ty, 0}));
  }
}

TEST(CardPowerMoves, TheLobFlagsAQuarterSecondBeforeTheLanding) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::LobProjectileToPoint(worker, 4, 0, 0));
  EXPECT_NEAR(Follow(worker, Effect).seconds, 0.75f, 0.05f);
  // Proves that the flag came early: the worker must still be in the air when it is seen.
  EXPECT_GT(worker->transform()->position().y, 0.5f);  // still coming down
  // Covers the remaining quarter second with a few frames to spare.
  EffectScene::RunFor(0.3f);
  EXPECT_EQ(worker->transform()->position(), (Vector3{4, 0, 0}));
  EXPECT_NE(GameObject::Find("LobImpact(Clone)"), nullptr);
}

// ---- piece interactions ----

TEST(PieceInteractions, ThePushKnocksTheOtherWorkerOntoItsCell) {
  EffectScene scene;
  auto pusher = scene.Worker("Worker0_0", {0, 0, 0});
  auto pushed = scene.Worker("Worker1_0", {2, 0, 0});
  BoardEffects::EffectFinished = false;
  // The coordinates come in four groups: the pusher's start and end, then the pushed worker's
  // start and end. The pusher ends on the cell that the other one leaves.
  scene.host->StartCoroutine(BoardEffects::PushWorkerBack(pusher, pushed, 0, 0, 0, 2, 0, 0, 2, 0, 0, 4, 0.95f, 0));
  const Trace run = Follow(pushed, Effect);
  EXPECT_NEAR(run.seconds, 1.25f, 0.06f);
  // The pushed worker flies 4 above its landing height: 0.95 + 4 = 4.95.
  EXPECT_NEAR(run.peak, 4.95f, 0.3f);
  EffectScene::RunFor(0.3f);
  EXPECT_EQ(pushed->transform()->position(), (Vector3{4, 0.95f, 0}));
  EXPECT_EQ(pusher->transform()->position(), (Vector3{2, 0, 0}));
  EXPECT_GT(pusher->transform()->forward().x, 0.99f);  // upright after its tilts, facing the push
}

TEST(PieceInteractions, TheKnockOffThrowsTheVictimBelowTheBoardAndOpensTheFocus) {
  EffectScene scene;
  auto first = scene.Worker("Worker0_0", {-2, 0, 0});
  auto second = scene.Worker("Worker0_1", {2, 0, 0});
  auto victim = scene.Worker("Worker1_0", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  // Cleared first, so that the check below shows the effect itself opened it.
  BoardEffects::FocusAllowed = false;
  scene.host->StartCoroutine(BoardEffects::PairKnockOffWorker(first, second, victim));
  EXPECT_NEAR(Follow(victim, Effect).seconds, 1.75f, 0.06f);
  EXPECT_TRUE(BoardEffects::FocusAllowed);
  const Vector3 at = victim->transform()->position();
  // Just the distance from the middle in the board plane is checked, so the victim may be thrown
  // in whichever direction the effect picks.
  EXPECT_NEAR(std::sqrt(at.x * at.x + at.z * at.z), 15.0f, 1e-3f);
  EXPECT_FLOAT_EQ(at.y, -3.5f);
  EXPECT_EQ(first->transform()->position(), (Vector3{-2, 0, 0}));
  EXPECT_EQ(second->transform()->position(), (Vector3{2, 0, 0}));
}

TEST(PieceInteractions, ShatterAndReplaceBurstsOneAndDropsTheOther) {
  EffectScene scene;
  auto actor = scene.Worker("Worker0_0", {0, 0, 0});
  auto shattered = scene.Worker("Worker1_0", {2, 0, 0});
  // Waits far below the board until the effect drops it in.
  auto replacement = scene.Worker("Worker0_1", {0, -20, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::ShatterAndReplaceWorker(actor, shattered, replacement, 2, 0, 0));
  EXPECT_NEAR(Follow(replacement, Effect).seconds, 0.25f + 1.0f + 1.05f + 1.0f, 0.08f);
  // The Ref reads as null because the object behind it was destroyed; the variable itself was
  // never reassigned.
  EXPECT_EQ(shattered, nullptr);
  EXPECT_EQ(replacement->transform()->position(), (Vector3{2, 0, 0}));
  EXPECT_EQ(replacement->layer(), platform::LayerMask::NameToLayer(effects::kRestingLayerName));
}

TEST(PieceInteractions, StrikeAndLeanRemoveTheirTargets) {
  EffectScene scene;
  auto actor = scene.Worker("Worker0_0", {0, 0, 0});
  auto target = scene.Worker("Worker1_0", {2, 0, 0});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::LeanAndStrikeTarget(actor, target));
  EXPECT_NEAR(Follow(actor, Effect).seconds, 1.0f, 0.05f);
  // One more frame, so that a removal asked for in the flag's own frame has taken effect before
  // the Ref is compared.
  EffectScene::Frame();
  EXPECT_EQ(target, nullptr);
  EffectScene::RunFor(0.1f);
  EXPECT_GT(actor->transform()->forward().x, 0.99f);
  auto piece = scene.Piece("Level1_1_0", {0.8f, 0.8f, 0.85f, 1});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::LeanTowardEffect(actor, piece, 2, 4, 0));
  // The stages add up to 3.4 s. The actor from the strike is used again, so the flag had to be
  // cleared in between.
  EXPECT_NEAR(Follow(actor, Effect).seconds, 0.25f + 0.5f + 0.25f + 0.5f + 0.5f + 1.4f, 0.08f);
  EffectScene::Frame();
  EXPECT_EQ(piece, nullptr);
  EXPECT_GT(actor->transform()->forward().x, 0.99f);  // upright again, facing the point
}

TEST(PieceInteractions, TheSwapSpinTradesPlacesAndPausesTheCameraControl) {
  EffectScene scene;
  auto control = scene.camera->gameObject()->AddComponent<CameraOrbitControl>();
  auto a = scene.Worker("Worker0_0", {0, 0, 0});
  auto b = scene.Worker("Worker1_0", {2, 0.95f, 2});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::SwapWorkerListsWithSpin({a}, {b}));
  // Checked without a single step in between: StartCoroutine runs the effect up to its first wait,
  // so the control must be off at once.
  EXPECT_FALSE(control->enabled());
  EXPECT_NEAR(Follow(a, Effect).seconds, 2.0f, 0.05f);
  // The control has to be back by the time the flag is seen, since whoever waits on the flag may
  // go on immediately.
  EXPECT_TRUE(control->enabled());
  EXPECT_EQ(a->transform()->position(), (Vector3{2, 0.95f, 2}));
  EXPECT_EQ(b->transform()->position(), Vector3::zero());
}

}  // namespace
}  // namespace game
