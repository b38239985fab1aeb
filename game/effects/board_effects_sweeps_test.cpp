// The clean-up sweeps and the spawned effects and markers, seen in the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "game/board/direction_marker.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/testing/effect_scene.h"
#include "game/effects/board_effect_components.h"
#include "game/effects/shake_effect.h"
#include "game/panels/card_info_panel.h"
#include "game/board/camera_controllers.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using testing::EffectScene;

// Makes an object that a sweep can find by its tag. A new particle system loops from the start,
// which the fade tests rely on when they expect the loop to be on.
Ref<GameObject> Tagged(std::string_view tag, Vector3 at = {}, bool particles = true) {
  auto object = GameObject::New(std::string(tag) + "Object");
  object->set_tag(std::string(tag));
  object->transform()->set_position(at);
  if (particles) object->AddComponent<platform::ParticleSystem>();
  return object;
}

// The object must carry a particle system, so this cannot be used on one made with particles set
// to false.
bool Loops(const Ref<GameObject>& object) { return object->GetComponent<platform::ParticleSystem>()->main().loop(); }

// Goes through the transforms because every scene object has one. The name must match in full,
// including the "(Clone)" that spawned prefabs carry.
std::size_t Count(std::string_view name) {
  std::size_t n = 0;
  for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>())
    n += t->gameObject()->name() == name ? 1 : 0;
  return n;
}

// Follows the sweep step by step over three effects, then runs it again with the destroying option
// on the same objects.
TEST(Sweeps, TheFirstFadeCalmsOneEffectAFrameAndDestroysAllAtOnceWhenAsked) {
  EffectScene scene;
  std::vector<Ref<GameObject>> effects;
  for (int i = 0; i < 3; ++i) effects.push_back(Tagged(effects::kFadingTags[0]));
  platform::Coroutine sweep = scene.host->StartCoroutine(BoardEffects::FadeOutStuckWorkerEffects(false));
  // The first step runs inside StartCoroutine, so one effect is calm before any frame has passed.
  EXPECT_FALSE(Loops(effects[0]));
  EXPECT_TRUE(Loops(effects[1]));
  EffectScene::Frame();
  EXPECT_FALSE(Loops(effects[1]));
  EXPECT_TRUE(Loops(effects[2]));
  EffectScene::Frame();
  EXPECT_FALSE(Loops(effects[2]));
  // The last effect is calm, but the coroutine still rests at the yield that follows it and has
  // another one to go.
  EXPECT_TRUE(sweep.running());
  EffectScene::Frame();
  EffectScene::Frame();
  EXPECT_FALSE(sweep.running());  // n + 1 frames
  for (const auto& e : effects) EXPECT_NE(e, nullptr);  // calmed, not removed

  // The calmed effects kept their tag, so this second call finds all three. The frame after it
  // lets the destruction take place, and only then do the references read null.
  scene.host->StartCoroutine(BoardEffects::FadeOutStuckWorkerEffects(true));
  EffectScene::Frame();
  for (const auto& e : effects) EXPECT_EQ(e, nullptr);
}

// In contrast to the first fade, both effects are calm with no frame run in between, and the
// second call removes both in one go.
TEST(Sweeps, TheOtherFadesWorkAtOnce) {
  EffectScene scene;
  auto a = Tagged(effects::kFadingTags[1]);
  auto b = Tagged(effects::kFadingTags[1]);
  scene.host->StartCoroutine(BoardEffects::FadeOutPointEffects(false));
  EXPECT_FALSE(Loops(a));
  EXPECT_FALSE(Loops(b));
  scene.host->StartCoroutine(BoardEffects::FadeOutPointEffects(true));
  EffectScene::Frame();
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

// A direction's prompt arrow shows while its sparks loop; once a sweep calms
// it (its loop off) and its last spark has died, its shape is hidden too
// (before, the calmed arrows stayed on the board turn after turn).
TEST(Sweeps, ACalmedArrowLeavesTheBoardOnceItsSparksHaveDied) {
  // Uses a real arrow from the spawner instead of a bare tagged object, because hiding the shape
  // is the arrow's own behaviour and not the sweep's.
  EffectScene scene;
  scene.host->StartCoroutine(BoardEffects::SpawnStepDirectionArrow(BoardEffects::DirectionName(0, 1), 0, 0.2f, 0));
  EffectScene::Frame();
  const std::vector<Ref<GameObject>> arrows = GameObject::FindGameObjectsWithTag(std::string(effects::kDirectionArrowLoopTag));
  ASSERT_EQ(arrows.size(), 1u);
  const Ref<platform::MeshRenderer> shape = arrows[0]->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(shape, nullptr);
  // The long wait shows that time alone does not hide an arrow; only the loop going off starts
  // that.
  EffectScene::RunFor(6.0f);
  EXPECT_TRUE(shape->enabled()) << "a looping arrow is shown";
  arrows[0]->GetComponent<platform::ParticleSystem>()->main().set_loop(false);  // as the sweep calms it
  // Eight seconds give the sparks already in the air time to die, since the shape stays visible
  // until the last one is gone.
  EffectScene::RunFor(8.0f);
  EXPECT_NE(arrows[0], nullptr) << "calmed, not removed";
  EXPECT_FALSE(shape->enabled());
}

// Three markers are listed at the start, but one is removed before the sweep reaches it, so only
// two bursts may appear.
TEST(Sweeps, ReplacingPutsABurstWhereEachMarkerWasOneFrameApart) {
  EffectScene scene;
  auto first = Tagged(effects::kReplaceableTags[0], {2, 0, 0});
  auto second = Tagged(effects::kReplaceableTags[0], {-2, 0, 4});
  auto gone = Tagged(effects::kReplaceableTags[0], {4, 0, 4});
  scene.host->StartCoroutine(BoardEffects::BurstForcedApproachMarkers(false));
  // The first burst is there as soon as the coroutine starts; the second follows one frame later.
  EXPECT_EQ(Count("CandidateBurst(Clone)"), 1u);
  // Destroyed immediately, so the entry in the sweep's list is already null when its turn comes.
  platform::Object::DestroyImmediate(gone);  // removed by other code before its turn
  EffectScene::Frame();
  EXPECT_EQ(Count("CandidateBurst(Clone)"), 2u);
  // Runs past the turn of the removed marker: it is skipped without a burst and the count stays at
  // two.
  EffectScene::RunFor(0.1f);
  EXPECT_EQ(Count("CandidateBurst(Clone)"), 2u);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
  std::vector<Vector3> at;
  for (const auto& t : platform::Object::FindObjectsOfType<platform::Transform>())
    if (t->gameObject()->name() == "CandidateBurst(Clone)") at.push_back(t->position());
  ASSERT_EQ(at.size(), 2u);
  // The search promises no order, so the two positions are accepted either way round.
  EXPECT_TRUE((at[0] == Vector3{2, 0, 0} && at[1] == Vector3{-2, 0, 4}) ||
              (at[1] == Vector3{2, 0, 0} && at[0] == Vector3{-2, 0, 4}));
}

// First the flag is checked on an empty scene, then the sweeps are told apart by which of three
// tagged objects they leave standing.
TEST(Sweeps, CellIndicatorSweepsClearBothTagsAndSetTheFlagEvenWhenEmpty) {
  EffectScene scene;
  // The flag is shared by all code that uses the class and keeps its value, so it is lowered
  // before each check that depends on it.
  BoardEffects::IndicatorsCleared = false;
  scene.host->StartCoroutine(BoardEffects::DestroyHighlightsAndIndicators());
  EXPECT_TRUE(BoardEffects::IndicatorsCleared);
  auto highlight = Tagged(effects::kHighlightTag);
  auto indicator = Tagged(effects::kIndicatorTag);
  auto candidate = Tagged(effects::kCandidateHighlightTag);
  BoardEffects::IndicatorsCleared = false;
  scene.host->StartCoroutine(BoardEffects::DestroyCandidateHighlightsAndIndicators());
  EffectScene::Frame();
  EXPECT_FALSE(BoardEffects::IndicatorsCleared);  // C sets no flag
  EXPECT_EQ(candidate, nullptr);
  EXPECT_EQ(indicator, nullptr);
  // This sweep took the candidate and the indicator but not the plain highlight, which is left for
  // the next call to remove.
  EXPECT_NE(highlight, nullptr);
  scene.host->StartCoroutine(BoardEffects::DestroyPlacementHighlightsAndIndicators());
  EffectScene::Frame();
  EXPECT_EQ(highlight, nullptr);
  EXPECT_TRUE(BoardEffects::IndicatorsCleared);
}

// Checks the two ways of comparing with objects placed just inside and just outside what each
// accepts.
TEST(Sweeps, PointSweepsCompareExactlyOrApproximatelyAsEachSays) {
  EffectScene scene;
  const float x = 2.0f;
  auto high = Tagged(effects::kCardMarkerTag, {x, 5, 0}, false);
  // The next float above 2 is about 2.00000024, so even the smallest tolerance in the x comparison
  // would delete this object.
  auto off = Tagged(effects::kCardMarkerTag, {std::nextafter(x, 3.0f), 0, 0}, false);
  scene.host->StartCoroutine(BoardEffects::DestroyDroppedObjectAtPoint(x, 0, 0));
  EffectScene::Frame();
  EXPECT_EQ(high, nullptr);  // any height
  EXPECT_NE(off, nullptr);   // the smallest step off in x stays
  // A distance of 0.000005 counts as the same point for the approximate sweep; the 0.001 of the
  // object below does not.
  auto near = Tagged(effects::kPointObjectTag, {x + 5e-6f, 0, 0}, false);
  auto far = Tagged(effects::kPointObjectTag, {x + 1e-3f, 0, 0}, false);
  scene.host->StartCoroutine(BoardEffects::DestroyTaggedAtPoint(x, 0, 0));
  EffectScene::Frame();
  EXPECT_EQ(near, nullptr);
  EXPECT_NE(far, nullptr);
}

// One mark takes its parent and thereby the unmarked sibling as well; the other mark takes only
// the object that carries it.
TEST(Sweeps, TypeSweepsRemoveTheGroupOrTheObject) {
  EffectScene scene;
  auto group = GameObject::New("Group");
  auto sibling = GameObject::New("Sibling");
  auto carrier = GameObject::New("Carrier");
  sibling->transform()->SetParent(group->transform(), false);
  carrier->transform()->SetParent(group->transform(), false);
  carrier->AddComponent<LowStuckEffectMark>();
  auto single = GameObject::New("Single");
  single->AddComponent<HoldNearPairMark>();
  scene.host->StartCoroutine(BoardEffects::DestroyLowStuckWorkerEffects());
  scene.host->StartCoroutine(BoardEffects::DestroyHoldNearPairEffects());
  EffectScene::Frame();
  EXPECT_EQ(group, nullptr);
  EXPECT_EQ(sibling, nullptr);
  EXPECT_EQ(single, nullptr);
}

// The low-stuck effect hangs under a worker's model; the turn's sweep takes
// the effect away and leaves the model.
TEST(Sweeps, TheLowStuckSweepTakesTheEffectAndLeavesTheWorkersModel) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  auto model = BoardEffects::ModelChild(worker);
  // Makes sure that the worker has a separate model, as otherwise the checks below would look at
  // the worker itself.
  ASSERT_NE(model, worker);
  scene.host->StartCoroutine(BoardEffects::AttachLowStuckWorkerEffect(worker));
  EffectScene::Frame();
  // The effect hangs directly under the model. As the sweep destroys the parent of the marked
  // object, the mark has to be on a child of the effect for the model to survive.
  ASSERT_NE(model->transform()->Find("ModelEffectB(Clone)"), nullptr);
  scene.host->StartCoroutine(BoardEffects::DestroyLowStuckWorkerEffects());
  EffectScene::Frame();
  ASSERT_NE(model, nullptr);
  // Compares with the reference taken before the sweep, so a model that had been removed and made
  // anew would not pass.
  EXPECT_EQ(BoardEffects::ModelChild(worker), model);
  EXPECT_EQ(model->transform()->Find("ModelEffectB(Clone)"), nullptr);
}

// The first call only removes. The second finds no indicator any more and still places one plain
// board, which shows that replacing does not depend on having something to remove.
TEST(Sweeps, DirectionIndicatorSwapsRemoveAndOptionallyReplace) {
  EffectScene scene;
  auto indicator = Tagged(effects::kDirectionIndicatorTag, {}, false);
  scene.host->StartCoroutine(BoardEffects::ClearDirectionIndicator(false));
  EffectScene::Frame();
  EXPECT_EQ(indicator, nullptr);
  EXPECT_EQ(Count("PlainBoard(Clone)"), 0u);
  scene.host->StartCoroutine(BoardEffects::ClearDirectionIndicator(true));
  EffectScene::Frame();
  EXPECT_EQ(Count("PlainBoard(Clone)"), 1u);
}

// Starts one follower and one shake on the same worker, then ends each kind with its own sweep.
TEST(Sweeps, FollowersAndShakesAreRemovedThroughTheirOwnOperations) {
  EffectScene scene;
  auto canvas = GameObject::New("Canvas");
  GameObject::New(std::string(effects::kPopupAnchorName))->transform()->SetParent(canvas->transform(), false);
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  scene.host->StartCoroutine(BoardEffects::AttachMovedWorkerFollower(worker));
  scene.host->StartCoroutine(BoardEffects::StartModelShake(worker));
  // The size is asserted before the first element is taken, as indexing an empty list would be
  // undefined.
  ASSERT_EQ(platform::Object::FindObjectsOfType<ScreenFollower>().size(), 1u);
  auto follower = platform::Object::FindObjectsOfType<ScreenFollower>()[0];
  EXPECT_EQ(follower->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(follower->target, worker);
  ASSERT_EQ(platform::Object::FindObjectsOfType<ShakeEffect>().size(), 1u);
  scene.host->StartCoroutine(BoardEffects::DestroyAllScreenFollowers());
  scene.host->StartCoroutine(BoardEffects::StopAllShakeEffects());
  EffectScene::Frame();
  EXPECT_TRUE(platform::Object::FindObjectsOfType<ScreenFollower>().empty());
  EXPECT_TRUE(platform::Object::FindObjectsOfType<ShakeEffect>().empty());
  // The spawned anchor has to go as well, not just the follower component.
  EXPECT_EQ(Count("FollowAnchor(Clone)"), 0u);
}

// ---- spawned effects and markers ----

TEST(Markers, OneShotEffectsLandAtTheirOffsetsAndScales) {
  // All four are placed in the step that starts them, so their positions can be read without
  // running a frame.
  EffectScene scene;
  scene.host->StartCoroutine(BoardEffects::SpawnForcedApproachMarker(true, 2, 1, 2));
  scene.host->StartCoroutine(BoardEffects::SpawnForcedApproachMarker(false, 2, 1, 2));
  scene.host->StartCoroutine(BoardEffects::SpawnEffectAtPointLarge(0, 0, 0));
  scene.host->StartCoroutine(BoardEffects::SpawnEffectBelowPoint(0, 0, 0));
  // The flag picks the prefab: true gives the candidate cell, false the burst. Both are lifted by
  // 0.1, from height 1 to 1.1.
  auto on = GameObject::Find("CandidateCellB(Clone)");
  auto off = GameObject::Find("CandidateBurst(Clone)");
  ASSERT_NE(on, nullptr);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(on->transform()->position(), (Vector3{2, 1.1f, 2}));
  EXPECT_EQ(off->transform()->position(), (Vector3{2, 1.1f, 2}));
  auto large = GameObject::Find("LargePoint(Clone)");
  // The larger effect is set 4 below its point at scale 2.5, the sunken one 3.5 below at scale
  // 1.5.
  EXPECT_EQ(large->transform()->position(), (Vector3{0, -4, 0}));
  EXPECT_EQ(large->transform()->localScale(), (Vector3{2.5f, 2.5f, 2.5f}));
  auto sunken = GameObject::Find("SunkenPoint(Clone)");
  EXPECT_EQ(sunken->transform()->position(), (Vector3{0, -3.5f, 0}));
  EXPECT_EQ(sunken->transform()->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
}

TEST(Markers, CellIndicatorsForTheTwoPlayersOnlyAndTaggedWhenAsked) {
  EffectScene scene;
  // Player number 2 lies outside the two players 0 and 1: nothing is spawned, and the coroutine
  // has ended after a frame.
  platform::Coroutine none = scene.host->StartCoroutine(BoardEffects::SpawnMoveTargetIndicator(2, false, 0, 0, 0));
  EXPECT_EQ(Count("CellIndicatorA0(Clone)") + Count("CellIndicatorA1(Clone)") + Count("TaggedCellIndicatorA(Clone)"), 0u);
  EffectScene::Frame();
  EXPECT_FALSE(none.running());
  // Without the tagging option the player number selects the prefab, here the one ending in 1.
  scene.host->StartCoroutine(BoardEffects::SpawnPlacementIndicator(1, false, {2, 0, 2}));
  EXPECT_EQ(Count("CellIndicatorB1(Clone)"), 1u);
  // With the option on, both players get the same tagged prefab, which is why two copies of it are
  // counted below.
  scene.host->StartCoroutine(BoardEffects::SpawnPlacementIndicator(0, true, {2, 0, 2}));
  scene.host->StartCoroutine(BoardEffects::SpawnPlacementIndicator(1, true, {2, 0, 2}));
  // The tagged ones get the indicator tag, for either player; the players'
  // own indicators carry it from their prefab.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag(effects::kIndicatorTag).size(), 3u);
  // The total of three under the indicator tag is made up of these two and the one spawned for
  // player 1 without the option.
  EXPECT_EQ(Count("TaggedCellIndicatorB(Clone)"), 2u);
  // The indicator sweep clears them.
  scene.host->StartCoroutine(BoardEffects::DestroyCandidateHighlightsAndIndicators());
  EffectScene::Frame();
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag(effects::kIndicatorTag).empty());
}

// The worker has no model child, so the marker is measured from the worker itself: height 1 plus 4
// gives 5.
TEST(Markers, MarkerAboveAWorkerWithoutModelSitsFourAboveIt) {
  EffectScene scene;
  auto bare = GameObject::New("Bare");
  bare->transform()->set_position({2, 1, 0});
  scene.host->StartCoroutine(BoardEffects::SpawnMarkerAboveWorker(bare, true));
  auto marker = GameObject::Find("OverheadMarker(Clone)");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->transform()->position(), (Vector3{2, 5, 0}));
  EXPECT_EQ(marker->tag(), effects::kIndicatorTag);
}

TEST(Markers, AnUntaggedMarkerAboveAWorkerPassesATaggedOneStaysForTheSweep) {
  EffectScene scene;
  auto worker = GameObject::New("Bare");
  scene.host->StartCoroutine(BoardEffects::SpawnMarkerAboveWorker(worker, false));
  scene.host->StartCoroutine(BoardEffects::SpawnMarkerAboveWorker(worker, true));
  EXPECT_EQ(Count("OverheadMarker(Clone)"), 2u);
  EffectScene::RunFor(3.5f);
  // One per turn start would otherwise pile up for the whole match.
  EXPECT_EQ(Count("OverheadMarker(Clone)"), 1u);
  // With one marker left, the search by name can only return that one, and its tag tells which of
  // the two survived.
  EXPECT_EQ(GameObject::Find("OverheadMarker(Clone)")->tag(), effects::kIndicatorTag);
}

// The checks at 0.9 s and about 1.05 s enclose the one-second wait between the two effects. The
// first effect is attached in the starting step.
TEST(Markers, TheSecondModelEffectFollowsTheFirstAfterASecond) {
  EffectScene scene;
  auto worker = scene.Worker("Worker0_0", {0, 0, 0});
  scene.host->StartCoroutine(BoardEffects::AttachHandOverWorkerEffects(worker));
  auto model = BoardEffects::ModelChild(worker)->transform();
  EXPECT_NE(model->Find("ModelEffectE1(Clone)"), nullptr);
  EXPECT_EQ(model->Find("ModelEffectE2(Clone)"), nullptr);
  EffectScene::RunFor(0.9f);
  EXPECT_EQ(model->Find("ModelEffectE2(Clone)"), nullptr);
  EffectScene::RunFor(0.15f);
  EXPECT_NE(model->Find("ModelEffectE2(Clone)"), nullptr);
}

// Covers the marker without a bounce, its replacement by a new direction, and the player's marker
// with a bounce, where the flag is raised while the marker is still in the air.
TEST(Markers, DirectionIndicatorDropsAtOnceOrBouncesAndFlagsBeforeTheBounceEnds) {
  EffectScene scene;
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::DropDirectionActionMarker("left", false));
  EXPECT_TRUE(BoardEffects::EffectFinished);  // in the frame it starts
  auto still = GameObject::FindGameObjectWithTag(effects::kDirectionIndicatorTag);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->transform()->position(), direction_marker::kPlace);  // over the board's corner
  // Angles are read back between 0 and 360, so a turn of -22.5 degrees for "left" appears as
  // 337.5. "Up" is a quarter turn further: -22.5 + 90 = 67.5.
  EXPECT_NEAR(still->transform()->localEulerAngles().y, 360.0f - 22.5f, 1e-2f);
  EXPECT_EQ(Count("IndicatorLanding(Clone)"), 0u);
  // A new direction takes the last one's place: one arrow stands.
  scene.host->StartCoroutine(BoardEffects::DropDirectionActionMarker("up", false));
  // The short run lets the previous arrow's removal take effect before the arrows are counted.
  EffectScene::RunFor(0.05f);
  const auto standing = GameObject::FindGameObjectsWithTag(effects::kDirectionIndicatorTag);
  ASSERT_EQ(standing.size(), 1u);
  EXPECT_NEAR(standing.front()->transform()->localEulerAngles().y, 67.5f, 1e-2f);  // "up"

  // Lowered again because the calls above have left it raised; otherwise the wait below would end
  // at once.
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::DropPlayerDirectionMarker("up", true, true));
  const float t = EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; });
  // Code waiting for the flag goes on after about 0.75 s, which is before the marker has come to
  // rest.
  EXPECT_NEAR(t, 0.75f, 0.05f);
  EXPECT_EQ(Count("IndicatorLanding(Clone)"), 1u);
  auto bouncing = GameObject::Find("DirectionIndicatorP0(Clone)");
  ASSERT_NE(bouncing, nullptr);
  EXPECT_GT(bouncing->transform()->position().y, 0.0f);  // still falling
  // The rest of the bounce ends within this time, leaving the marker at height 0.
  EffectScene::RunFor(1.5f);
  EXPECT_NEAR(bouncing->transform()->position().y, 0.0f, 1e-3f);
  // The bounce has settled: its landing ring is gone with it.
  EXPECT_EQ(Count("IndicatorLanding(Clone)"), 0u);
}

// Both arrows are given "down" yet face 90 and 0 degrees, because each kind adds its own offset to
// the direction's angle.
TEST(Markers, ArrowsFaceTheirDirectionPlusTheirOffset) {
  EffectScene scene;
  BoardEffects::ArrowFinished = false;
  scene.host->StartCoroutine(BoardEffects::SpawnStepDirectionArrow("down", 1, 0, 1));
  scene.host->StartCoroutine(BoardEffects::SpawnDirectionActionArrow("down"));
  EXPECT_NEAR(GameObject::Find("ArrowA(Clone)")->transform()->localEulerAngles().y, 90.0f, 1e-2f);
  EXPECT_NEAR(GameObject::Find("ArrowC(Clone)")->transform()->localEulerAngles().y, 0.0f, 1e-2f);
  // The flag is still down in the frame the arrows are spawned and goes up in the next one.
  EXPECT_FALSE(BoardEffects::ArrowFinished);
  EffectScene::Frame();
  EXPECT_TRUE(BoardEffects::ArrowFinished);
}

// Goes through three ways of placing an object: a drop onto a cell, a drop with a camera shake and
// a rise from below. They differ in when the finished flag is raised.
TEST(Markers, DropsAndRaisesAnimateOrStandAtOnce) {
  EffectScene scene;
  scene.host->StartCoroutine(BoardEffects::DropObjectOntoCell(1, true, 2, 0.95f, 2));
  auto marker = GameObject::FindGameObjectWithTag(effects::kCardMarkerTag);
  ASSERT_NE(marker, nullptr);
  // The name is the tag followed by the number passed first, here 1.
  EXPECT_EQ(marker->name(), std::string(effects::kCardMarkerTag) + "1");
  // The fall begins 15 above the target: 0.95 + 15 = 15.95.
  EXPECT_NEAR(marker->transform()->position().y, 15.95f, 1e-4f);
  // The particles are reached by position, first child and then its fourth child, so the order of
  // children in the prefab matters.
  EXPECT_EQ(marker->transform()->GetChild(0)->GetChild(3)->GetComponent<platform::ParticleSystem>()->playCount(), 1);
  EffectScene::RunFor(1.6f);
  EXPECT_EQ(marker->transform()->position(), (Vector3{2, 0.95f, 2}));

  // The shaken drop waits for its fall and shakes the camera as it starts.
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::DropNamedObjectWithShake(0, "Token1", true, 0, 0, 0));
  // The shake component is on the camera before any frame has run, so the shaking starts with the
  // fall and not with the landing.
  EXPECT_NE(scene.camera->GetComponent<CameraShake>(), nullptr);
  // Here the flag marks the end of the fall, about 1.5 s after the start, unlike the rising token
  // below, which raises it at once.
  EXPECT_NEAR(EffectScene::SecondsUntil([] { return BoardEffects::EffectFinished; }), 1.5f, 0.05f);
  auto token = GameObject::Find("Token1");
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(token->tag(), effects::kDroppedTokenTag);

  // The rising token reports at once, while it still rises.
  BoardEffects::EffectFinished = false;
  scene.host->StartCoroutine(BoardEffects::RaiseNamedObjectFromCell(0, "Risen", true, 0, 0, 0));
  EXPECT_TRUE(BoardEffects::EffectFinished);
  // The rise starts 2 below the cell, so a token for height 0 is first seen at -2.
  EXPECT_FLOAT_EQ(GameObject::Find("Risen")->transform()->position().y, -2.0f);
  // Put back without animation, its hidden part is off.
  scene.host->StartCoroutine(BoardEffects::RaiseNamedObjectFromCell(0, "Still", false, 0, 0, 0));
  EXPECT_FALSE(GameObject::Find("Still")->transform()->Find(effects::kRisingHiddenPart)->gameObject()->activeSelf());
}

// Two swap cells stand at x 0 and x 2 and one call addresses the point of the first, so each cell
// should end up with a different material.
TEST(Markers, SwapCellMaterialFollowsThePoint) {
  EffectScene scene;
  scene.host->StartCoroutine(BoardEffects::SpawnSwapCellEffect(false, 0, 0, 0));
  scene.host->StartCoroutine(BoardEffects::SpawnSwapCellEffect(true, 2, 0, 0));
  auto cells = platform::Object::FindObjectsOfType<MaterialSwap>();
  ASSERT_EQ(cells.size(), 2u);
  // Two separate material objects are made so that comparing references tells which of them a cell
  // was given.
  auto on = platform::Material::New();
  auto off = platform::Material::New();
  for (const auto& c : cells) {
    c->onMaterial = on;
    c->offMaterial = off;
    // The result is read from the renderer, so a cell that has none gets one before the swap runs.
    if (c->GetComponent<platform::Renderer>() == nullptr) c->gameObject()->AddComponent<platform::MeshRenderer>();
  }
  // The swap reaches both cells: the one at the given point takes the on material, the other the
  // off material.
  platform::Coroutine swap = scene.host->StartCoroutine(BoardEffects::SwapMaterialOfTaggedAtPoint(true, true, 0, 0, 0));
  EffectScene::RunFor(0.1f);
  EXPECT_FALSE(swap.running());
  for (const auto& c : cells)
    EXPECT_EQ(c->GetComponent<platform::Renderer>()->material(), c->transform()->position() == Vector3::zero() ? on : off);
}

}  // namespace
}  // namespace game
