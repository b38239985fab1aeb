/*
 * Starts tweens on scene objects, advances the engine by hand, and checks transforms, callback
 * counts and running tweens against values worked out from the elapsed time. Time passes only
 * through Engine::Step and Engine::RunFrames, so the sum of the steps in a test decides how far
 * its tweens have come. Settings chained onto a tween are in place before the first step that
 * follows. Many callbacks capture test locals by reference, so those locals have to outlive the
 * steps that can fire them.
 */
#include "platform/tween/lean_tween.h"

#include <gtest/gtest.h>

#include "classlib/log.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

constexpr float kFrame = 0.1f;  // exact in the sums below

// GoogleTest builds a new fixture for each test, so tests do not share the object. Members are
// constructed in declaration order and destroyed in reverse: engine has to stay above go, so that
// it exists when go is created and outlives this reference.
class LeanTweenTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
  Ref<GameObject> go = GameObject::New("mover");
};

TEST_F(LeanTweenTest, MovesAlongTheEaseOverFrameTime) {
  // Half of the duration gives a quadratic ease of 0.5 * 0.5 = 0.25, hence 2.5 out of 10; a linear
  // tween would be at 5.
  LeanTween::moveX(go, 10.0f, 1.0f).setEase(LeanTweenType::easeInQuad);
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 2.5f, 1e-4f);
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 10.0f, 1e-4f);
  EXPECT_FALSE(LeanTween::isTweening(go));
}

TEST_F(LeanTweenTest, ZeroLengthTweenAppliesAtTheNextUpdateNotBefore) {
  bool done = false;
  LeanTween::scale(go, Vector3{2, 2, 2}, 0.0f).setOnComplete([&] { done = true; });
  // Neither the value nor the callback may take effect inside the call that creates the tween,
  // even with a duration of zero.
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
  EXPECT_FALSE(done);
  Engine::Step(kFrame);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
  EXPECT_TRUE(done);
}

TEST_F(LeanTweenTest, TimeScaleZeroHoldsScaledTweensOnly) {
  Ref<GameObject> other = GameObject::New("unscaled");
  LeanTween::moveY(go, 1.0f, 1.0f);
  LeanTween::moveY(other, 1.0f, 1.0f).setIgnoreTimeScale(true);
  // The five frames below add up to 0.5 s, well past this 0.2 s delay, so the callback would run
  // if it counted unscaled time.
  LeanTween::delayedCall(0.2f, [] { ADD_FAILURE() << "a scaled delay ran at time scale 0"; });
  Time::set_timeScale(0.0f);
  for (int i = 0; i < 5; ++i) Engine::Step(kFrame);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 0.0f);
  EXPECT_NEAR(other->transform()->position().y, 0.5f, 1e-4f);
  LeanTween::cancelAll();
}

TEST_F(LeanTweenTest, DelayComesFirstAndTheStartValueIsReadAfterIt) {
  LeanTween::moveX(go, 10.0f, 1.0f).setDelay(0.5f);
  Engine::Step(0.25f);
  go->transform()->set_position({4, 0, 0});  // moved during the delay
  Engine::Step(0.25f);
  EXPECT_NEAR(go->transform()->position().x, 4.0f, 1e-4f);
  // The start was read as 4 when the delay ended, so half of the tween gives 4 + (10 - 4) * 0.5 =
  // 7. A start captured at creation would give 5.
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 7.0f, 1e-4f);
}

TEST_F(LeanTweenTest, PingPongRoundTripsAndLoopCounts) {
  int completions = 0;
  // A count of 1 means one trip out and back, so the 1 s duration applies to each direction and
  // completion comes after 2 s.
  LeanTween::moveX(go, 1.0f, 1.0f).setLoopPingPong(1).setOnComplete([&] { ++completions; });
  Engine::Step(1.0f);
  EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-4f);
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 0.5f, 1e-4f);  // on the way back
  EXPECT_EQ(completions, 0);
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().x, 0.0f, 1e-4f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(LeanTween::isTweening(go));

  Ref<GameObject> looper = GameObject::New("looper");
  // The counter is shared with the tween above and already stands at 1, so the completion of all
  // three passes must bring it to 2.
  LeanTween::moveX(looper, 1.0f, 1.0f).setLoopCount(3).setOnComplete([&] { ++completions; });
  Engine::Step(1.5f);  // half-way through the second pass, which restarted from the start
  EXPECT_NEAR(looper->transform()->position().x, 0.5f, 1e-4f);
  // This lands exactly on the end of the second pass, where the object shows the end value and not
  // the start of the next pass.
  Engine::Step(0.5f);
  EXPECT_NEAR(looper->transform()->position().x, 1.0f, 1e-4f);
  EXPECT_EQ(completions, 1);
  Engine::Step(1.0f);
  EXPECT_EQ(completions, 2);
  EXPECT_NEAR(looper->transform()->position().x, 1.0f, 1e-4f);

  Ref<GameObject> endless = GameObject::New("endless");
  // The ping-pong call without a count must leave the endless count of -1 alone. The 100 frames
  // last 10 s, which is 20 passes of 0.5 s.
  const int id = LeanTween::moveZ(endless, 1.0f, 0.5f).setLoopCount(-1).setLoopPingPong().uniqueId();
  for (int i = 0; i < 100; ++i) Engine::Step(kFrame);
  EXPECT_TRUE(LeanTween::isTweening(id));
  LeanTween::cancel(id);
  EXPECT_FALSE(LeanTween::isTweening(endless));
}

TEST_F(LeanTweenTest, TweensOfDestroyedObjectsEndSilently) {
  bool completed = false;
  LeanTween::moveX(go, 5.0f, 1.0f).setOnComplete([&] { completed = true; });
  Engine::Step(kFrame);
  Object::Destroy(go);
  Engine::Step(kFrame);
  // Two more seconds exceed the 1 s duration, so a tween that had survived its object would have
  // completed by now.
  for (int i = 0; i < 20; ++i) Engine::Step(kFrame);
  EXPECT_FALSE(completed);
  EXPECT_EQ(LeanTween::tweensRunning(), 0);
}

TEST_F(LeanTweenTest, CancelIsSilentUnlessAskedAndStaleIdsDoNothing) {
  int completions = 0;
  const int first = LeanTween::moveX(go, 5.0f, 1.0f).setOnComplete([&] { ++completions; }).uniqueId();
  // Cancelling by object without the second argument ends the tween but does not run its
  // completion callback.
  LeanTween::cancel(go);
  EXPECT_EQ(completions, 0);
  // The descriptor is reused; the old id must not reach the new tween.
  const int second = LeanTween::moveX(go, 5.0f, 1.0f).setOnComplete([&] { ++completions; }).uniqueId();
  EXPECT_NE(first, second);
  LeanTween::cancel(first);
  EXPECT_TRUE(LeanTween::isTweening(second));
  // Passing true runs the completion callback of the tween being cancelled. The count of 1 also
  // shows that the first tween's callback stayed silent.
  LeanTween::cancel(go, true);
  EXPECT_EQ(completions, 1);
}

TEST_F(LeanTweenTest, ValueTweensReportValuesAndRatios) {
  std::vector<std::pair<float, float>> seen;
  Vector3 lastVector;
  Color lastColor;
  // This callback takes the value and the ratio. After half of the time they are 10 + (20 - 10) *
  // 0.5 = 15 and 0.5.
  LeanTween::value(go, 10.0f, 20.0f, 1.0f).setOnUpdate([&](float v, float r) { seen.emplace_back(v, r); });
  LeanTween::value(go, [&](Vector3 v) { lastVector = v; }, Vector3{0, 0, 0}, Vector3{2, 4, 6}, 1.0f);
  LeanTween::value(go, [&](Color c) { lastColor = c; }, Color::black(), Color::white(), 1.0f);
  Engine::Step(0.5f);
  Engine::Step(0.5f);
  // ASSERT leaves the test at once on a mismatch, which keeps the indexing below within bounds.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(seen[0].first, 15.0f);
  EXPECT_FLOAT_EQ(seen[0].second, 0.5f);
  EXPECT_FLOAT_EQ(seen[1].first, 20.0f);
  EXPECT_EQ(lastVector, (Vector3{2, 4, 6}));
  EXPECT_EQ(lastColor, Color::white());
}

TEST_F(LeanTweenTest, DelayedCallRunsOnceOrEveryPass) {
  int once = 0, repeated = 0;
  LeanTween::delayedCall(0.3f, [&] { ++once; });
  // Three passes of 0.2 s are over after 0.6 s. The loop runs for 1 s, leaving time for a surplus
  // call of either kind to show up.
  LeanTween::delayedCall(go, 0.2f, [&] { ++repeated; }).setLoopCount(3);
  for (int i = 0; i < 10; ++i) Engine::Step(kFrame);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 3);
}

TEST_F(LeanTweenTest, RotationsAndScales) {
  LeanTween::rotateY(go, 720.0f, 1.0f);  // spins: the literal difference
  int turns = 0;
  float last = 0.0f;
  for (int i = 0; i < 10; ++i) {
    Engine::Step(kFrame);
    const float y = go->transform()->localEulerAngles().y;
    // The angle grows by 72 degrees a frame and is read back wrapped to one turn, so a drop marks
    // a completed turn. The margin of 1 keeps rounding noise from counting as one.
    if (y < last - 1.0f) ++turns;
    last = y;
  }
  EXPECT_GE(turns, 1);
  // DeltaAngle treats readings just below 360 and just above 0 as neighbours; a plain comparison
  // could fail after two exact turns.
  EXPECT_NEAR(Mathf::DeltaAngle(go->transform()->localEulerAngles().y, 0.0f), 0.0f, 1e-2f);

  Ref<GameObject> r = GameObject::New("r");
  r->transform()->set_eulerAngles({0, 350, 0});
  // From 350 to 10 the short way is 20 degrees, so the middle is 0. Interpolating the plain
  // numbers would pass through 180.
  LeanTween::rotate(r, Vector3{0, 10, 0}, 1.0f);  // the short way, through 0
  Engine::Step(0.5f);
  EXPECT_NEAR(Mathf::DeltaAngle(r->transform()->eulerAngles().y, 0.0f), 0.0f, 1e-2f);

  Ref<GameObject> a = GameObject::New("a");
  LeanTween::rotateAroundLocal(a, Vector3::forward(), 90.0f, 1.0f);
  Engine::Step(0.5f);
  Engine::Step(0.5f);
  EXPECT_NEAR(a->transform()->localEulerAngles().z, 90.0f, 1e-2f);

  LeanTween::scaleY(a, 3.0f, 1.0f);
  Engine::Step(1.0f);
  // Only y may change; x and z keep the scale of 1 they had before.
  EXPECT_EQ(a->transform()->localScale(), (Vector3{1, 3, 1}));
}

TEST_F(LeanTweenTest, InterfaceTweensMoveAnchorsAndFadeGroups) {
  Ref<GameObject> panel = GameObject::NewUI("panel");
  auto rect = panel->GetComponent<RectTransform>();
  auto group = panel->AddComponent<CanvasGroup>();
  auto image = panel->AddComponent<Image>();
  group->set_alpha(0.0f);
  // The ease is passed as a plain number here, and the check for a negative position at half time
  // depends on the curve that number selects.
  LeanTween::moveY(rect, 1250.0f, 1.0f).setEase(26);
  LeanTween::alphaCanvas(group, 1.0f, 0.5f);
  // Both fades last 0.5 s, so they are finished at the first check while the move is only half
  // done. This one is aimed at the rect but shows in the colour of the Image on the same object.
  LeanTween::alpha(rect, 0.5f, 0.5f);
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(image->color().a, 0.5f);
  EXPECT_LT(rect->anchoredPosition().y, 0.0f);  // ease-in-back dips first
  Engine::Step(0.5f);
  EXPECT_NEAR(rect->anchoredPosition().y, 1250.0f, 1e-2f);
}

TEST_F(LeanTweenTest, ColourTweensReachChildRenderers) {
  Ref<GameObject> child = GameObject::New("child");
  // The tween targets go, which is given no renderer in this test, so the colour can only arrive
  // through this parent link.
  child->transform()->SetParent(go->transform());
  auto renderer = child->AddComponent<MeshRenderer>();
  renderer->set_sharedMaterial(Material::New());
  LeanTween::color(go, Color::red(), 1.0f);
  Engine::Step(1.0f);
  EXPECT_EQ(renderer->sharedMaterial()->color(), Color::red());
}

TEST_F(LeanTweenTest, SplineFlightEndsAtTheLastPathPoint) {
  // The end points are doubled because the outermost ones only shape the curve. Five points make
  // two sections, running from the second point to the fourth.
  LTSpline path({{0, 0, 0}, {0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {10, 0, 0}});
  LeanTween::moveSpline(go, path, 1.25f);
  // Thirteen frames last 1.3 s and overshoot the 1.25 s duration, so the final frame must stop at
  // the end of the path.
  for (int i = 0; i < 13; ++i) Engine::Step(kFrame);
  EXPECT_NEAR(go->transform()->position().x, 10.0f, 1e-3f);
  EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-3f);
}

TEST_F(LeanTweenTest, CustomCurveStartCallbackPauseAndDestroyOnComplete) {
  // A curve that overshoots to 2 at the middle and comes back to 1.
  AnimationCurve curve({Keyframe(0, 0), Keyframe(0.5f, 2), Keyframe(1, 1)});
  int starts = 0;
  LTDescr& d = LeanTween::moveY(go, 10.0f, 1.0f).setEase(curve).setDelay(0.2f).setOnStart([&] { ++starts; });
  // The id is kept because descriptors are reused; the later lookup goes through it and not
  // through the reference d.
  const int id = d.uniqueId();
  Engine::Step(0.1f);
  EXPECT_EQ(starts, 0);
  // In total 0.7 s have passed, 0.2 s of them delay. The curve gives 2 at 0.5, so y is 10 * 2 =
  // 20, beyond the target.
  Engine::Step(0.6f);  // 0.5 s into the tween
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(go->transform()->position().y, 20.0f, 1e-3f);
  LeanTween::descr(id)->pause();
  // A full second would finish the tween if it were not paused. The 0.5 s after resuming then
  // plays just the second half.
  Engine::Step(1.0f);
  EXPECT_NEAR(go->transform()->position().y, 20.0f, 1e-3f);
  LeanTween::resume(go);
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().y, 10.0f, 1e-3f);
  EXPECT_EQ(starts, 1);

  Ref<GameObject> spark = GameObject::New("spark");
  LeanTween::scale(spark, Vector3::zero(), 0.2f).setDestroyOnComplete(true);
  Engine::RunFrames(3, kFrame);
  // The reference still exists, but it compares equal to nullptr once its object has been
  // destroyed.
  EXPECT_EQ(spark, nullptr);
}

TEST_F(LeanTweenTest, ACallbackThatFailsEndsOnlyItsTween) {
  classlib::LogCapture log;
  // The exception is thrown inside Engine::Step, which has to log it and carry on with the move
  // started after this tween.
  LeanTween::value(go, 0.0f, 1.0f, 1.0f).setOnUpdate([](float) { throw std::runtime_error("boom"); });
  LeanTween::moveX(go, 1.0f, 1.0f);
  Engine::Step(1.0f);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "failed: runtime_error: boom"));
  EXPECT_FLOAT_EQ(go->transform()->position().x, 1.0f);
}

TEST_F(LeanTweenTest, AnyExceptionFromACallbackEndsOnlyItsTween) {
  classlib::LogCapture log;
  LeanTween::moveY(go, 1.0f, 0.5f).setOnComplete([] { throw 3; });  // not a std::exception
  LeanTween::moveX(go, 1.0f, 1.0f);
  // The 0.5 s move completes here and its callback throws, while the 1 s move is half done. That
  // leaves exactly one running tween.
  Engine::Step(0.5f);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "failed: unknown exception"));
  EXPECT_EQ(LeanTween::tweensRunning(), 1);
  EXPECT_NEAR(go->transform()->position().x, 0.5f, 1e-4f);  // the later tween still ran this frame
  Engine::Step(0.5f);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 1.0f);
  EXPECT_EQ(LeanTween::tweensRunning(), 0);
  // The engine goes on taking and finishing new tweens.
  bool done = false;
  LeanTween::moveZ(go, 2.0f, 0.2f).setOnComplete([&] { done = true; });
  Engine::Step(0.2f);
  EXPECT_TRUE(done);
  EXPECT_EQ(LeanTween::tweensRunning(), 0);
}

TEST_F(LeanTweenTest, ScaledTweensResumeWhereTheyStoppedAndUnscaledOnesFinishOnTime) {
  Ref<GameObject> other = GameObject::New("unscaled");
  bool unscaledDone = false, unscaledCall = false, scaledCall = false;
  LeanTween::moveY(go, 1.0f, 1.0f);
  LeanTween::moveY(other, 1.0f, 1.0f).setIgnoreTimeScale(true).setOnComplete([&] { unscaledDone = true; });
  LeanTween::delayedCall(0.3f, [&] { unscaledCall = true; }).setIgnoreTimeScale(true);
  LeanTween::delayedCall(0.3f, [&] { scaledCall = true; });
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 1e-4f);
  Time::set_timeScale(0.0f);
  // The unscaled move has 0.5 s behind it and gains 5 * 0.1 s here, reaching its full second
  // although game time stands still.
  Engine::RunFrames(5, kFrame);
  EXPECT_NEAR(go->transform()->position().y, 0.5f, 1e-4f);  // held
  EXPECT_TRUE(unscaledDone);
  EXPECT_FLOAT_EQ(other->transform()->position().y, 1.0f);
  EXPECT_TRUE(unscaledCall);
  EXPECT_TRUE(scaledCall);  // due at 0.3 s of game time, before the pause

  // Half speed: the scaled tween needs another second of frame time.
  Time::set_timeScale(0.5f);
  // Half a second at half speed is 0.25 s of game time, which takes y from 0.5 to 0.75.
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().y, 0.75f, 1e-4f);
  Engine::Step(0.5f);
  EXPECT_NEAR(go->transform()->position().y, 1.0f, 1e-4f);
  EXPECT_FALSE(LeanTween::isTweening(go));
}

TEST_F(LeanTweenTest, ResetEndsEveryTweenSilently) {
  int completions = 0;
  LeanTween::moveX(go, 1.0f, 1.0f).setOnComplete([&] { ++completions; });
  LeanTween::delayedCall(0.1f, [&] { ++completions; });
  // A step of 0.05 s is shorter than the 0.1 s delay, so both tweens are still running when reset
  // is called.
  Engine::Step(kFrame / 2);
  EXPECT_EQ(LeanTween::tweensRunning(), 2);
  LeanTween::reset();
  EXPECT_EQ(LeanTween::tweensRunning(), 0);
  // Reset leaves the object where the tween had brought it, so the later check compares with this
  // position and not with 0.
  const float x = go->transform()->position().x;
  Engine::RunFrames(20, kFrame);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(go->transform()->position().x, x);
  // The engine works on after a reset.
  LeanTween::moveX(go, 2.0f, 0.5f).setOnComplete([&] { ++completions; });
  Engine::RunFrames(5, kFrame);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(go->transform()->position().x, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace platform
