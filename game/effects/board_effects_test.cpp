/*
 * Runs the board effect coroutines on a stepped engine and checks what they leave behind:
 * positions, layers, light, spawned clones and the finish flags. A test typically builds an
 * EffectScene or a ControllerFixture, clears the flag it will wait for, starts the coroutine and
 * steps frames until the flag comes up. The flags and speeds are statics of BoardEffects and
 * EffectAnimations, so a flag that was not cleared first would end the wait at once.
 * StartCoroutine runs a body up to its first yield inside the call, which is why many checks
 * follow it with no frame between. A Ref compares equal to nullptr once its object is destroyed,
 * and the tests use that to see that something is gone.
 */
#include "game/effects/board_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/effect_scene.h"
#include "game/effects/board_effect_components.h"
#include "game/effects/message_popup.h"
#include "game/panels/card_info_panel.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::RenderSettings;
using platform::Vector3;
using testing::EffectScene;

// Distance from the vertical axis through the world origin. Height is left out, so the ring checks
// can test y on its own.
float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// ---- frame ----

TEST(BoardEffectsFrame, DirectionAngleGivesTheEightYawsAndFallsBackForAnythingElse) {
  // The yaws climb in steps of 45 degrees from -112.5, so entry k is -112.5 + 45 * k, and entry 7
  // is 202.5. The order of effects::kDirectionNames has to match this table.
  const float expected[8] = {-112.5f, -67.5f, -22.5f, 22.5f, 67.5f, 112.5f, 157.5f, 202.5f};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle(effects::kDirectionNames[k]), expected[k]);
  // The cast hands over a null of type const char*. Null, the empty string and an unknown name
  // share one fallback, the yaw of entry 0.
  EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle(static_cast<const char*>(nullptr)), -112.5f);
  EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle(""), -112.5f);
  EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle("Left"), -112.5f);  // letter case counts
}

// Walks the nine combinations of -1, 0 and 1 and compares the named yaw with one worked out from
// the step itself, so the name table and the yaw table are checked against each other.
TEST(BoardEffectsFrame, AStepHasTheDirectionWhoseYawPointsAlongIt) {
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      const std::string name = BoardEffects::DirectionName(dx, dy);
      if (dx == 0 && dy == 0) {
        EXPECT_TRUE(name.empty());
        continue;
      }
      // Step (1, 0) has atan2 0 and gives 157.5; step (-1, 0) has 180 and gives -22.5. Step (0,
      // -1) has -90 and gives 247.5, which the next line wraps to -112.5.
      float expected = 157.5f - std::atan2(static_cast<float>(dy), static_cast<float>(dx)) * platform::Mathf::Rad2Deg;
      // The extra degree keeps step (1, -1), which lands on 202.5 itself, from being wrapped by a
      // rounding error.
      if (expected > 202.5f + 1) expected -= 360.0f;
      EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle(name), expected) << dx << ", " << dy;
    }
  }
  EXPECT_EQ(BoardEffects::DirectionName(1, 0), "right");
  EXPECT_EQ(BoardEffects::DirectionName(-1, 1), "upleft");
  EXPECT_EQ(BoardEffects::DirectionName(2, 0), "");  // not a step to a neighbour
}

// The model child is the first child that has a renderer, or the object itself when there is none.
// The component lookup goes further and also finds the component on a later renderer child.
TEST(BoardEffectsFrame, ModelChildAndModelComponentFollowTheRendererChildren) {
  EffectScene scene;
  auto bare = GameObject::New("Bare");
  // This child has no renderer, so it must not be taken for the model.
  GameObject::New("Child")->transform()->SetParent(bare->transform(), false);
  EXPECT_EQ(BoardEffects::ModelChild(bare), bare);
  EXPECT_FALSE(BoardEffects::ModelHasComponent(bare));
  bare->AddComponent<ModelFlag>();
  EXPECT_TRUE(BoardEffects::ModelHasComponent(bare));  // no renderer child: the object itself

  auto worker = GameObject::New("Two");
  auto first = EffectScene::Figure("First", Vector3::one(), platform::Color::white());
  auto second = EffectScene::Figure("Second", Vector3::one(), platform::Color::white());
  first->transform()->SetParent(worker->transform(), false);
  second->transform()->SetParent(worker->transform(), false);
  // The first figure stays the model child even though the component is put on the second one
  // below. The two lookups may therefore answer with different children.
  EXPECT_EQ(BoardEffects::ModelChild(worker), first);
  second->AddComponent<ModelFlag>();
  EXPECT_TRUE(BoardEffects::ModelHasComponent(worker));  // a later renderer child has it

  // The flag setter walks the same way and sets the flag it finds.
  scene.host->StartCoroutine(BoardEffects::SetModelComponentFlag(worker));
  // Read with no frame between: the setter does its work before its first yield.
  EXPECT_TRUE(second->GetComponent<ModelFlag>()->flag);
  // Adding goes to the model child, once.
  auto fresh = scene.Worker("Fresh", {0, 0, 0});
  scene.host->StartCoroutine(BoardEffects::AddComponentToModel(fresh));
  EXPECT_NE(BoardEffects::ModelChild(fresh)->GetComponent<ModelFlag>(), nullptr);
  EXPECT_TRUE(BoardEffects::ModelHasComponent(fresh));
}

// While CameraResetActive is set, the light and size setters leave the values alone. A tween that
// is still calling a setter then cannot undo a camera reset.
TEST(BoardEffectsFrame, SettersDoNothingWhileTheCameraResetIsActive) {
  EffectScene scene;
  BoardEffects::SetAmbientIntensity(2.0f);
  BoardEffects::SetCameraSize(6.0f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 2.0f);
  EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 6.0f);
  BoardEffects::CameraResetActive = true;
  // A value tween through the setter changes nothing either.
  platform::LeanTween::value(scene.host->gameObject(), [](float v) { BoardEffects::SetAmbientIntensity(v); }, 2.0f,
                             8.0f, 0.2f);
  // The run of 0.3 s outlasts the 0.2 s tween, so its end value of 8 would show here if the setter
  // had let it through.
  EffectScene::RunFor(0.3f);
  BoardEffects::SetCameraSize(4.0f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 2.0f);
  EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 6.0f);
}

// Dirties the statics of both effect classes first, because either class can carry a stopped speed
// or an unset flag from one match into the next.
TEST(BoardEffectsFrame, ResetForMatchRestoresFlagsAndSpeedsThatAnEarlierMatchLeft) {
  BoardEffects::EffectFinished = false;
  BoardEffects::PlacementFinished = false;
  BoardEffects::AnimationSpeed = 0.0f;
  EffectAnimations::AnimationSpeed = 0.0f;
  EffectAnimations::EffectFinished = false;
  BoardEffects::CameraResetActive = true;
  EXPECT_FALSE(BoardEffects::sharedFlags()[0]);  // the named flags are the shared ones
  EXPECT_FALSE(BoardEffects::effectsReady());
  BoardEffects::ResetForMatch();
  for (bool flag : BoardEffects::sharedFlags()) EXPECT_TRUE(flag);
  EXPECT_FLOAT_EQ(BoardEffects::AnimationSpeed, 1.0f);
  EXPECT_FLOAT_EQ(EffectAnimations::AnimationSpeed, 1.0f);
  EXPECT_TRUE(EffectAnimations::EffectFinished);
  EXPECT_FALSE(BoardEffects::CameraResetActive);
}

// The same reset seen from the controller: BeginMatch has to bring the statics back by itself.
// They are spoiled after StartMatch, so that only the BeginMatch call below can have restored
// them.
TEST(BoardEffectsFrame, AMatchBeginsWithTheFlagsSetAndTheSpeedsAtOne) {
  testing::ControllerFixture fx;
  fx.StartMatch();
  BoardEffects::EffectFinished = false;  // an effect of the last scene never finished
  BoardEffects::AnimationSpeed = 0.0f;   // a fast-forward was left mid-way
  EffectAnimations::AnimationSpeed = 0.0f;
  fx.gm().BeginMatch(false);
  EXPECT_TRUE(BoardEffects::EffectFinished);
  EXPECT_FLOAT_EQ(BoardEffects::AnimationSpeed, 1.0f);
  EXPECT_FLOAT_EQ(EffectAnimations::AnimationSpeed, 1.0f);
}

// Sets up a running match with an open log and a popup under the name effects::kPopupObjectName.
// Since closing already starts out true, the two cases differ in whether the popup outlives the
// frames that follow and whether the log has a line.
class UndoRequest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<MessagePopup> popup;
  void SetUp() override {
    fx.StartMatch();
    fx.OpenLog();
    popup = GameObject::New(std::string(effects::kPopupObjectName))->AddComponent<MessagePopup>();
    popup->closing = true;
    // The seats are set to offline play for both tests.
    ControllerFields::Seats(fx.gm()).isOnline = false;
  }
};

TEST_F(UndoRequest, WhileInputIsBlockedNothingHappens) {
  // Clearing this flag is enough to make IsInputBlocked true, which the assert confirms before the
  // request is made.
  BoardEffects::PlacementFinished = false;  // an animation holds the input
  ASSERT_TRUE(fx.gm().IsInputBlocked(false));
  BoardEffects::RequestUndoLastTurn("undo asked");
  EXPECT_TRUE(popup->closing);
  EXPECT_TRUE(fx.LogLines().empty());
  // 60 frames of 0.02 s are 1.2 s. The same span is enough for the popup to go in the next test,
  // so a popup that is still here was not closed.
  platform::Engine::RunFrames(60, 0.02f);
  EXPECT_NE(popup, nullptr);  // not closed
}

// The counterpart with input free: the popup is destroyed within 1.2 s and the text passed in
// appears in the first log line.
TEST_F(UndoRequest, ClosesThePopupLogsAndTakesBackTheTurn) {
  ASSERT_FALSE(fx.gm().IsInputBlocked(false));
  BoardEffects::RequestUndoLastTurn("undo asked");
  EXPECT_TRUE(popup->closing);  // its own close ran: the popup goes
  platform::Engine::RunFrames(60, 0.02f);
  EXPECT_EQ(popup, nullptr);
  const auto lines = fx.LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("undo asked"), std::string::npos);
}

// ---- worker move and placement ----

TEST(WorkerMoves, MoveWorkerJumpHopsToTheEndInHalfASecondWhateverTheSpeed) {
  // Speed 0 would make a scaled wait take no time. Running both speeds through the same timing
  // checks shows that this hop does not use AnimationSpeed.
  for (float speed : {1.0f, 0.0f}) {
    EffectScene scene;
    BoardEffects::AnimationSpeed = speed;
    const Vector3 start{0, 0, 0}, end{2, 0.95f, 2};
    auto worker = scene.Worker("W", start);
    BoardEffects::EffectFinished = false;
    scene.host->StartCoroutine(BoardEffects::MoveWorkerJump(worker, start.x, start.y, start.z, end.x, end.y, end.z));
    // The worker is on the moving layer as soon as the call returns, before a frame has passed.
    EXPECT_EQ(worker->layer(), platform::LayerMask::NameToLayer(effects::kMovingLayerName));
    auto trail = BoardEffects::ModelChild(worker)->transform()->Find("WorkerTrail(Clone)");
    ASSERT_NE(trail, nullptr);
    auto departure = GameObject::Find("DepartureMarker(Clone)");
    ASSERT_NE(departure, nullptr);
    EXPECT_EQ(departure->transform()->position(), (start + Vector3{0, 2, 0}));
    EffectScene::RunFor(0.25f - 1.0f / 60);  // the frame before the top of the hop
    const Vector3 top = worker->transform()->position();
    // The top lies 10 above the mean of the two heights: (0.95 + 0) / 2 + 10 = 10.475. The
    // tolerance covers the one frame that is still missing.
    EXPECT_NEAR(top.y, (end.y + start.y) / 2 + 10, 0.2f);
    // Halfway along x, from 0 to 2.
    EXPECT_NEAR(top.x, 1.0f, 0.1f);
    EXPECT_FALSE(BoardEffects::EffectFinished);
    const float rest = EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
    // SecondsUntil counts from the sample near the top, so the time already run is added back
    // before comparing with half a second.
    EXPECT_NEAR(0.25f - 1.0f / 60 + rest, 0.5f, 0.05f);
    EXPECT_EQ(worker->transform()->position(), end);
    // The trail was a child of the model, and the move has to remove it by the time it sets its
    // flag.
    EXPECT_EQ(trail, nullptr);
    // The landing stays on the board under the worker's grandparent.
    auto landing = GameObject::Find("Landing(Clone)");
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(landing->transform()->parent(), scene.board->transform());
  }
}

TEST(WorkerMoves, ThePassingEffectsOfManyMovesDoNotPileUp) {
  EffectScene scene;
  auto worker = scene.Worker("W", {0, 0, 0});
  EffectScene::Frame();
  // The baseline is taken with the worker already in place, so the count at the end must come back
  // to exactly this number.
  const int before = platform::Engine::objectCount();
  for (int i = 0; i < 20; ++i) {
    // Even rounds go from 0 to 2 and odd rounds from 2 to 0, so a hop starts where the one before
    // it ended.
    const float from = (i % 2 == 0) ? 0.0f : 2.0f;
    BoardEffects::EffectFinished = false;
    scene.host->StartCoroutine(BoardEffects::MoveWorkerJump(worker, from, 0, 0, 2 - from, 0, 0));
    EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
  }
  EXPECT_GT(platform::Engine::objectCount(), before);  // landings and marks of the last moves
  // 3.5 s is long enough for the landings and marks of the last hops to expire.
  EffectScene::RunFor(3.5f);
  EXPECT_EQ(platform::Engine::objectCount(), before);
}

TEST(WorkerMoves, AWorkerOffTheRestingLayerKeepsItsLayer) {
  EffectScene scene;
  auto worker = scene.Worker("W", {0, 0, 0});
  // Layer 0 stands for a layer other than the resting one. A move lifts only a worker that rests,
  // so one that was put elsewhere keeps its layer.
  worker->set_layer(0);
  scene.host->StartCoroutine(BoardEffects::MoveWorkerJump(worker, 0, 0, 0, 2, 0, 0));
  EXPECT_EQ(worker->layer(), 0);
}

TEST(WorkerMoves, PlaceWorkerJumpComesInFromTheRingOutsideTheBoard) {
  EffectScene scene;
  auto worker = scene.Worker("W", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  BoardEffects::PlacementFinished = false;
  scene.host->StartCoroutine(BoardEffects::PlaceWorkerJump(worker, 2, 0, -2));
  // The start place is set before the first yield, so it can be read here. It lies on a circle of
  // radius 30 around the origin, and the angle on that circle is left open.
  const Vector3 start = worker->transform()->position();
  EXPECT_NEAR(Horizontal(start), 30.0f, 1e-3f);
  EXPECT_FLOAT_EQ(start.y, -3.5f);
  EffectScene::SecondsUntil([] { return BoardEffects::PlacementFinished; });
  // Placement by jump sets both flags, unlike the drop-in tested next, which leaves EffectFinished
  // alone.
  EXPECT_TRUE(BoardEffects::EffectFinished);
  EXPECT_EQ(worker->transform()->position(), (Vector3{2, 0, -2}));
  EXPECT_NE(GameObject::Find("PlacementLanding(Clone)"), nullptr);
}

TEST(WorkerMoves, DropInWorkerSetsOnlyThePlacementFlagAndPutsTheWorkerBackOnItsLayer) {
  EffectScene scene;
  auto worker = scene.Worker("W", {0, 0, 0});
  BoardEffects::EffectFinished = false;
  BoardEffects::PlacementFinished = false;
  scene.host->StartCoroutine(BoardEffects::DropInWorker(worker, 0, 1.9f, 2));
  // The drop starts 5 above the target height: 1.9 + 5 = 6.9.
  EXPECT_EQ(worker->transform()->localPosition(), (Vector3{0, 6.9f, 2}));
  const float t = EffectScene::SecondsUntil([] { return BoardEffects::PlacementFinished; });
  EXPECT_NEAR(t, 1.0f, 0.05f);
  EXPECT_FALSE(BoardEffects::EffectFinished);
  EXPECT_EQ(worker->layer(), platform::LayerMask::NameToLayer(effects::kRestingLayerName));
  EXPECT_NEAR(worker->transform()->localPosition().y, 1.9f, 1e-3f);
}

TEST(WorkerMoves, PopInWorkerGrowsToItsFullScaleOnTheCell) {
  EffectScene scene;
  auto worker = scene.Worker("W", {0, 0, 0});
  // A scale other than one shows that the effect returns to the scale the worker had, not to a
  // fixed one.
  worker->transform()->set_localScale({2, 2, 2});
  BoardEffects::PlacementFinished = false;
  scene.host->StartCoroutine(BoardEffects::PopInWorker(worker, -2, 0, 0));
  EXPECT_EQ(worker->transform()->localScale(), Vector3::zero());
  EffectScene::SecondsUntil([] { return BoardEffects::PlacementFinished; });
  EffectScene::RunFor(0.4f);  // the last scale tween runs on
  EXPECT_EQ(worker->transform()->localScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(worker->transform()->localPosition(), (Vector3{-2, 0, 0}));
  EXPECT_NE(GameObject::Find("PopInFinish(Clone)"), nullptr);
}

// A null worker must not leave a waiting step hanging, so both flags are set inside the call, with
// no frame run.
TEST(WorkerMoves, AMissingWorkerStillSetsTheFlags) {
  EffectScene scene;
  BoardEffects::EffectFinished = false;
  BoardEffects::PlacementFinished = false;
  scene.host->StartCoroutine(BoardEffects::PlaceWorkerJump(nullptr, 0, 0, 0));
  EXPECT_TRUE(BoardEffects::EffectFinished);
  EXPECT_TRUE(BoardEffects::PlacementFinished);
}

// Uses a flag of its own, ShakeFinished. The worker is destroyed by this effect, so callers must
// not count on it afterwards.
TEST(WorkerMoves, ShakeWorkerModelTremblesThenBurstsAndSetsTheShakeFlag) {
  EffectScene scene;
  auto worker = scene.Worker("W", {0, 0, 0});
  BoardEffects::ShakeFinished = false;
  scene.host->StartCoroutine(BoardEffects::ShakeWorkerModel(worker));
  const float t = EffectScene::SecondsUntil([] { return BoardEffects::ShakeFinished; });
  EXPECT_NEAR(t, 1.05f, 0.1f);
  // One more frame lets the destruction take effect before the Ref is compared.
  EffectScene::Frame();
  EXPECT_EQ(worker, nullptr);
  EXPECT_NE(GameObject::Find("GlowBurst(Clone)"), nullptr);
}

// ---- camera, light, theme, ambience ----

TEST(CameraAndLight, ResetPutsTheStandardViewBack) {
  EffectScene scene;
  scene.rig->transform()->set_position({3, 0, 3});
  scene.camera->set_orthographicSize(5);
  RenderSettings::set_ambientIntensity(0.1f);
  auto swept = GameObject::New("Old");
  swept->set_tag(std::string(effects::kResetSweepTag));
  auto spinner = GameObject::New("Spin");
  spinner->AddComponent<SpinThenDestroy>();
  scene.host->StartCoroutine(BoardEffects::ResetCameraAndLighting());
  EXPECT_TRUE(BoardEffects::CameraResetActive);
  EXPECT_EQ(scene.rig->transform()->position(), Vector3::zero());
  // The yaw of 285 is the same turn as -75; the angles read back in the range from 0 to 360.
  EXPECT_NEAR(scene.rig->transform()->localEulerAngles().y, 285.0f, 1e-2f);
  EXPECT_NEAR(scene.camera->transform()->localEulerAngles().x, 46.83f, 1e-2f);
  EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 9.0f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 3.13f);
  // The tagged object and the spinner component go only when a frame has run.
  EffectScene::Frame();
  EXPECT_EQ(swept, nullptr);
  // The spinner stops and removes itself; its object stays.
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->GetComponent<SpinThenDestroy>(), nullptr);
}

TEST(CameraAndLight, FocusSwingsToTheWorkerAndZoomsIn) {
  EffectScene scene;
  auto worker = scene.Worker("W", {4, 0, 2});
  BoardEffects::EffectFinished = false;
  // Left set on purpose: the focus has to clear it, or the light and size setters would ignore its
  // tweens.
  BoardEffects::CameraResetActive = true;
  scene.host->StartCoroutine(BoardEffects::FocusCameraOnWorker(worker, false));
  EXPECT_FALSE(BoardEffects::CameraResetActive);
  const float t = EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
  // The flag comes up after 2 s, while the zoom is still under way; the size is checked only after
  // a further 2.6 s.
  EXPECT_NEAR(t, 2.0f, 0.05f);
  EXPECT_NEAR(scene.rig->transform()->position().x, 4.0f, 1e-3f);
  EXPECT_NEAR(scene.rig->transform()->position().z, 2.0f, 1e-3f);
  EXPECT_NEAR(worker->transform()->localPosition().y, 2.0f, 1e-3f);
  EXPECT_NEAR(RenderSettings::ambientIntensity(), 2.0f, 1e-3f);
  EXPECT_NE(worker->GetComponent<FocusFollowWorker>(), nullptr);
  EXPECT_NE(scene.rig->GetComponent<FocusFollowRig>(), nullptr);
  EffectScene::RunFor(2.6f);
  EXPECT_NEAR(scene.camera->orthographicSize(), 5.0f, 1e-3f);
  // The camera looks at the worker: its forward ray passes the worker.
  const Vector3 eye = scene.camera->transform()->position();
  const Vector3 forward = scene.camera->transform()->forward();
  const Vector3 toWorker = worker->transform()->position() - eye;
  // Takes away the part of toWorker that lies along the view direction. What is left is the
  // distance of the worker from the line of sight.
  const Vector3 across = toWorker - forward * Vector3::Dot(toWorker, forward);
  EXPECT_LT(across.magnitude(), 2.1f);  // the worker rose 2 after the look was taken
}

// Focusing twice without a reset between: SavedCameraAngles must hold the pose the camera had when
// the second focus began, not the standard one.
TEST(CameraAndLight, ASecondFocusSavesThePoseTheFirstLeft) {
  EffectScene scene;
  auto first = scene.Worker("W0", {4, 0, 2});
  auto second = scene.Worker("W1", {-4, 0, -2});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::FocusCameraOnWorker(first, false));
  EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
  const Vector3 left = scene.camera->transform()->localEulerAngles();
  // Makes sure that the first focus really changed the pose, since otherwise the saved angles
  // could not tell the two apart.
  ASSERT_GT((left - Vector3{46.83f, 0, 0}).magnitude(), 1.0f);  // the first focus turned the camera
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::FocusCameraOnWorker(second, false));
  EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
  EXPECT_LT((BoardEffects::SavedCameraAngles - left).magnitude(), 1e-2f);
  EXPECT_NEAR(scene.rig->transform()->position().x, -4.0f, 1e-3f);
}

// With true as the second argument the focus waits for two things, free input and FocusAllowed.
// They are released one at a time, and the FocusA clone shows when the focus has really begun.
TEST(CameraAndLight, FocusWaitsForInputAndTheGate) {
  testing::ControllerFixture fx;
  auto worker = GameObject::New("W");
  BoardEffects::PlacementFinished = false;  // input blocked
  BoardEffects::FocusAllowed = false;
  BoardEffects::EffectFinished = false;
  fx.gm().StartCoroutine(BoardEffects::FocusCameraOnWorker(worker, true));
  platform::Engine::RunFrames(10);
  EXPECT_EQ(GameObject::Find("FocusA(Clone)"), nullptr);
  // The camera is already taken: the options button waits from the ask on.
  EXPECT_FALSE(BoardEffects::cameraReady);
  BoardEffects::PlacementFinished = true;
  platform::Engine::RunFrames(10);
  EXPECT_EQ(GameObject::Find("FocusA(Clone)"), nullptr);  // still waiting for the gate
  BoardEffects::FocusAllowed = true;
  platform::Engine::RunFrames(2);
  EXPECT_NE(GameObject::Find("FocusA(Clone)"), nullptr);
}

// Starts the reset halfway through the 2 s focus. The reset keeps the camera, yet the focus must
// still set EffectFinished for whoever waits on it.
TEST(CameraAndLight, AResetDuringTheFocusWinsAndTheFocusStillFinishes) {
  EffectScene scene;
  auto worker = scene.Worker("W", {4, 0, 2});
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::FocusCameraOnWorker(worker, false));
  EffectScene::RunFor(1.0f);  // in the final wait
  scene.host->StartCoroutine(BoardEffects::ResetCameraAndLighting());
  EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
  // Another 3 s gives a leftover tween the time to disturb the standard values, if one were still
  // at work.
  EffectScene::RunFor(3.0f);
  EXPECT_EQ(scene.rig->transform()->position(), Vector3::zero());
  EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 9.0f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 3.13f);
  EXPECT_EQ(worker->GetComponent<FocusFollowWorker>(), nullptr);
  EXPECT_EQ(scene.rig->GetComponent<FocusFollowRig>(), nullptr);
}

TEST(CameraAndLight, AmbientEffectsLandOnARingAroundTheirPlace) {
  EffectScene scene;
  // Twenty spawns sample the ring at several places, and the count at the end shows that none of
  // them went missing.
  for (int i = 0; i < 20; ++i) scene.host->StartCoroutine(BoardEffects::SpawnAmbientEffect());
  int seen = 0;
  for (const auto& effect : platform::Object::FindObjectsOfType<platform::ParticleSystem>()) {
    // Passes over particle systems that do not come from the ambient prefab.
    if (effect->gameObject()->name() != "Ambient(Clone)") continue;
    const Vector3 p = effect->transform()->position();
    // The radius lies between 10 and 20, with a small margin for rounding.
    EXPECT_GE(Horizontal(p), 10.0f - 1e-3f);
    EXPECT_LE(Horizontal(p), 20.0f + 1e-3f);
    EXPECT_FLOAT_EQ(p.y, -0.5f);
    ++seen;
  }
  EXPECT_EQ(seen, 20);
}

TEST(CameraAndLight, ThemeDressesTheBoardAndHidesTheCardBoard) {
  EffectScene scene;
  // Registers a blank material under the theme's path, so that the theme has something to load in
  // this scene.
  platform::Resources::RegisterAsset(std::string(effects::prefabs::kThemeMaterial),
                                     [] { return platform::Material::New().As<platform::Object>(); });
  auto ground = EffectScene::Figure(std::string(effects::kThemeGroundName), Vector3::one(), platform::Color::white());
  auto frame = EffectScene::Figure(std::string(effects::kThemedObjectNames[2]), Vector3::one(), platform::Color::white());
  auto card13 = GameObject::New(std::string(effects::kCard13BoardName));
  scene.host->StartCoroutine(BoardEffects::ApplyBoardTheme());
  EXPECT_FALSE(card13->activeSelf());
  // The ground was made with scale one, so the 10 in x and z comes from the theme, which leaves
  // the height at 1.
  EXPECT_EQ(ground->transform()->localScale(), (Vector3{10, 1, 10}));
  EXPECT_NE(ground->GetComponent<ThemedGroundMark>(), nullptr);
  EXPECT_NE(frame->GetComponent<ThemedRimMark>(), nullptr);
  EXPECT_EQ(scene.camera->backgroundColor(), (platform::Color{1.0f, 0.9607f, 0.4627f, 1.0f}));
  ASSERT_NE(GameObject::Find("ThemeScenery(Clone)"), nullptr);
  EXPECT_EQ(GameObject::Find("ThemeScenery(Clone)")->transform()->parent(), scene.board->transform());
}

}  // namespace
}  // namespace game
