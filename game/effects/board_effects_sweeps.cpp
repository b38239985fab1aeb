// The clean-up sweeps: by tag, by component type, at a point, and the swap
// of a direction indicator back to a plain board piece. Each takes its list
// once, in its first step.
#include <string>
#include <vector>

#include "platform/render/render.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/board_effect_components.h"
#include "game/effects/shake_effect.h"

namespace game {

using platform::GameObject;
using platform::Object;
using platform::Ref;
using platform::Vector3;
using namespace effects;

namespace {

// The list is a snapshot. A coroutine that holds it across a yield can find entries that have
// become null in the meantime.
std::vector<Ref<GameObject>> Tagged(std::string_view tag) { return GameObject::FindGameObjectsWithTag(tag); }

void DestroyAll(const std::vector<Ref<GameObject>>& objects) {
  for (const Ref<GameObject>& object : objects) DestroyIfAlive(object);
}

// Does not remove the object: with its loop off, the system stops repeating and its last particles
// die out. Null and objects without a particle system are passed over, so callers need not check.
void LoopOff(const Ref<GameObject>& object) {
  if (object == nullptr) return;
  if (auto system = object->GetComponent<platform::ParticleSystem>(); system != nullptr) system->main().set_loop(false);
}

// All the work is done in the first step, and the yield only keeps the coroutine alive until the
// next one. The coroutine stores the pointer and the view, not the text behind them, so callers
// must pass literals or constants that outlive it.
platform::IEnumerator DestroyTagged(const char* name, std::string_view tag) {
  RecordEffect(name);
  DestroyAll(Tagged(tag));
  co_yield nullptr;
}

// The indicator tag is swept in each case; the callers choose the other tag and whether the flag
// is raised.
platform::IEnumerator CellIndicators(const char* name, std::string_view firstTag, bool setFlag) {
  RecordEffect(name);
  DestroyAll(Tagged(firstTag));
  DestroyAll(Tagged(kIndicatorTag));
  // Raised before the yield and whether or not anything was found, so code waiting for the flag is
  // not held up by an empty board.
  if (setFlag) BoardEffects::IndicatorsCleared = true;
  co_yield nullptr;
}

// All at once: destroyed, or their loops switched off.
platform::IEnumerator FadeAll(const char* name, std::string_view tag, bool destroyNow) {
  RecordEffect(name, destroyNow);
  const std::vector<Ref<GameObject>> objects = Tagged(tag);
  for (const Ref<GameObject>& object : objects) {
    if (destroyNow) {
      DestroyIfAlive(object);
    } else {
      // The calmed object keeps its tag, so a later call with destroyNow still finds and removes
      // it.
      LoopOff(object);
    }
  }
  co_yield nullptr;
}

// With destroyNow the objects go together and no replacement appears. Otherwise one object is
// handled per step: three markers are replaced in steps one, two and three, and a final yield
// follows.
platform::IEnumerator ReplaceTagged(const char* name, std::string_view tag, std::string_view replacement,
                                    bool destroyNow) {
  RecordEffect(name, destroyNow);
  const std::vector<Ref<GameObject>> objects = Tagged(tag);
  if (destroyNow) {
    DestroyAll(objects);
    co_yield nullptr;
    co_return;
  }
  for (const Ref<GameObject>& object : objects) {
    // Other code may have destroyed an object since the list was taken, and then there is no
    // position left to read. The yield stands outside this check, so such an entry still uses up
    // its frame.
    if (object != nullptr) {
      SpawnFreeAt(replacement, object->transform()->position());
      Object::Destroy(object);
    }
    co_yield nullptr;
  }
  co_yield nullptr;
}

// Finds objects by a component they carry, not by tag. With parent set, the object above the
// carrier is destroyed together with everything under it; a carrier without a parent is destroyed
// itself.
template <class T>
platform::IEnumerator DestroyOfType(const char* name, bool parent) {
  RecordEffect(name);
  for (const Ref<T>& component : Object::FindObjectsOfType<T>()) {
    if (component == nullptr) continue;
    if (parent) {
      Ref<platform::Transform> up = component->transform()->parent();
      DestroyIfAlive(up != nullptr ? up->gameObject() : component->gameObject());
    } else {
      DestroyIfAlive(component->gameObject());
    }
  }
  co_yield nullptr;
}

// The exact comparison looks at x and z only, so height does not count: for the point (2, 0, 0) an
// object at (2, 5, 0) matches. The approximate one uses the vector's own equality on all three
// axes, which lets tiny differences pass: 2.000005 matches 2, 2.001 does not.
platform::IEnumerator AtPoint(const char* name, std::string_view tag, Vector3 point, bool approximate) {
  RecordEffect(name, false, -1, point);
  for (const Ref<GameObject>& object : Tagged(tag)) {
    const Vector3 p = object->transform()->position();
    const bool match = approximate ? p == point : (p.x == point.x && p.z == point.z);
    if (match) Object::Destroy(object);
  }
  co_yield nullptr;
}

// Handles a single indicator, the first one found under the tag. With replace set, the plain board
// is put in place even if no indicator was there.
platform::IEnumerator SwapBoardObject(const char* name, std::string_view tag, bool replace) {
  RecordEffect(name, replace);
  // Looked up before the spawn, so what is destroyed below was already there before the new piece.
  Ref<GameObject> indicator = GameObject::FindGameObjectWithTag(tag);
  if (replace) {
    // Without a board object to hang it under, no plain piece is made, but the indicator is still
    // removed.
    if (Ref<GameObject> board = GameObject::Find(kBoardObjectName); board != nullptr)
      SpawnUnder(prefabs::kPlainBoard, board);
  }
  DestroyIfAlive(indicator);
  co_yield nullptr;
}

}  // namespace

// These wrappers are plain functions that hand back the helper's coroutine. Each ties a record
// name to one position in kCleanUpTags, so reordering that array would send the sweeps to other
// tags.
platform::IEnumerator MatchEffects::DestroyLargeAndSunkenPointEffects() { return DestroyTagged("DestroyTaggedA", kCleanUpTags[0]); }
platform::IEnumerator MatchEffects::DestroyHopBurstAndHandOverEffects() { return DestroyTagged("DestroyTaggedB", kCleanUpTags[1]); }
platform::IEnumerator MatchEffects::DestroyDeniedMoveCellEffects() { return DestroyTagged("DestroyTaggedC", kCleanUpTags[2]); }
platform::IEnumerator MatchEffects::DestroyUnusedCleanUpTag() { return DestroyTagged("DestroyTaggedD", kCleanUpTags[3]); }
platform::IEnumerator MatchEffects::DestroyPairEffects() { return DestroyTagged("DestroyTaggedE", kCleanUpTags[4]); }
platform::IEnumerator MatchEffects::DestroyNeighbourAndRemovalCellEffects() { return DestroyTagged("DestroyTaggedF", kCleanUpTags[5]); }
platform::IEnumerator MatchEffects::DestroySelectionMarkers() { return DestroyTagged("DestroyTaggedG", kCleanUpTags[6]); }
platform::IEnumerator MatchEffects::DestroySwapCellEffects() { return DestroyTagged("DestroyTaggedH", kCleanUpTags[7]); }

platform::IEnumerator MatchEffects::DestroyHighlightsAndIndicators() {
  return CellIndicators("DestroyCellIndicatorsA", kHighlightTag, true);
}
// Sweeps the same tags and raises the same flag as the method above; only the recorded name
// differs.
platform::IEnumerator MatchEffects::DestroyPlacementHighlightsAndIndicators() {
  return CellIndicators("DestroyCellIndicatorsB", kHighlightTag, true);
}
// Clears the candidate tag instead of the highlight tag and leaves IndicatorsCleared as it is.
platform::IEnumerator MatchEffects::DestroyCandidateHighlightsAndIndicators() {
  return CellIndicators("DestroyCellIndicatorsC", kCandidateHighlightTag, false);
}

// Written out here because, unlike FadeAll, it calms one effect per step. With three effects the
// loops go off in steps one to three and one more yield follows.
platform::IEnumerator MatchEffects::FadeOutStuckWorkerEffects(bool destroyNow) {
  RecordEffect("FadeOutTaggedParticlesA", destroyNow);
  const std::vector<Ref<GameObject>> objects = Tagged(kFadingTags[0]);
  if (destroyNow) {
    DestroyAll(objects);
    co_yield nullptr;
    co_return;
  }
  // One object a frame.
  for (const Ref<GameObject>& object : objects) {
    // Effects destroyed by other code between two steps come up as null here, which LoopOff
    // accepts.
    LoopOff(object);
    co_yield nullptr;
  }
  co_yield nullptr;
}
platform::IEnumerator MatchEffects::FadeOutPointEffects(bool destroyNow) {
  return FadeAll("FadeOutTaggedParticlesB", kFadingTags[1], destroyNow);
}
platform::IEnumerator MatchEffects::FadeOutHighestWorkerMarkers(bool destroyNow) {
  return FadeAll("FadeOutTaggedParticlesC", kFadingTags[2], destroyNow);
}
platform::IEnumerator MatchEffects::FadeOutDomeBounceEffects(bool destroyNow) {
  return FadeAll("FadeOutTaggedParticlesD", kFadingTags[3], destroyNow);
}
platform::IEnumerator MatchEffects::FadeOutSwapPairEffects(bool destroyNow) {
  return FadeAll("FadeOutTaggedParticlesE", kFadingTags[4], destroyNow);
}
platform::IEnumerator MatchEffects::FadeOutHoldNearPairEffects(bool destroyNow) {
  // This is not itself a coroutine, so the entry is added as soon as the method is called, before
  // the returned coroutine takes its first step.
  BoardEffects::startedEffects().push_back({BoardEffects::StartedEffect::kHoldNearFade, destroyNow, nullptr, nullptr});
  return FadeAll("FadeOutTaggedParticlesF", kFadingTags[5], destroyNow);
}

// Bursts appear only when destroyNow is false; otherwise the markers just vanish.
platform::IEnumerator MatchEffects::BurstForcedApproachMarkers(bool destroyNow) {
  return ReplaceTagged("ReplaceTaggedWithEffectA", kReplaceableTags[0], prefabs::kCandidateBurst, destroyNow);
}
platform::IEnumerator MatchEffects::BurstActionCellMarkers(bool destroyNow) {
  return ReplaceTagged("ReplaceTaggedWithEffectB", kReplaceableTags[1], prefabs::kActionBurst, destroyNow);
}

// Passing false means that the effects are only calmed and stay in the scene.
platform::IEnumerator MatchEffects::StopDirectionEffectLoops() {
  return FadeAll("StopTaggedParticleLoopsA", kDirectionEffectTag, false);
}
platform::IEnumerator MatchEffects::StopDirectionArrowLoops() {
  return FadeAll("StopTaggedParticleLoopsB", kDirectionArrowLoopTag, false);
}

// Only this type sweep removes the parent. The mark must therefore sit one level below the root of
// the effect: on the root itself it would take away whatever the effect hangs under, such as a
// worker's model.
platform::IEnumerator MatchEffects::DestroyLowStuckWorkerEffects() { return DestroyOfType<LowStuckEffectMark>("DestroyAllOfTypeA", true); }
platform::IEnumerator MatchEffects::DestroyHoldNearPairEffects() { return DestroyOfType<HoldNearPairMark>("DestroyAllOfTypeB", false); }
platform::IEnumerator MatchEffects::DestroyShakenOffPieces() { return DestroyOfType<ShakenOffPieceMark>("DestroyAllOfTypeC", false); }

// The followers are removed through their own method and not by a destroy from here, so their
// clean-up stays in one place.
platform::IEnumerator MatchEffects::DestroyAllScreenFollowers() {
  RecordEffect("DestroyAllScreenFollowers");
  for (const Ref<ScreenFollower>& follower : Object::FindObjectsOfType<ScreenFollower>()) follower->DestroyWithTarget();
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::StopAllShakeEffects() {
  RecordEffect("StopAllShakeEffects");
  for (const Ref<ShakeEffect>& shake : Object::FindObjectsOfType<ShakeEffect>()) shake->Stop();
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::ClearDirectionIndicator(bool replace) {
  return SwapBoardObject("SwapTaggedBoardObjectA", kDirectionIndicatorTag, replace);
}
// Has no choice of replacing: the plain board is put back on each call.
platform::IEnumerator BoardEffects::ClearPlayerDirectionIndicator() {
  return SwapBoardObject("SwapTaggedBoardObjectB", kSecondDirectionIndicatorTag, true);
}

// The y value is only recorded; x and z must equal the object's coordinates exactly, so pass on
// the values it was placed with.
platform::IEnumerator MatchEffects::DestroyDroppedObjectAtPoint(float x, float y, float z) {
  return AtPoint("DestroyDroppedObjectAtPoint", kCardMarkerTag, {x, y, z}, false);
}
platform::IEnumerator BoardEffects::DestroyShakeDroppedObjectAtPoint(float x, float y, float z) {
  return AtPoint("DestroyShakeDroppedObjectAtPoint", kDroppedTokenTag, {x, y, z}, false);
}
// Unlike the two point sweeps above, this one compares the height as well.
platform::IEnumerator BoardEffects::DestroyTaggedAtPoint(float x, float y, float z) {
  return AtPoint("DestroyTaggedAtPoint", kPointObjectTag, {x, y, z}, true);
}

}  // namespace game
