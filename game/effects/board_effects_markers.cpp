// Spawned effects, markers and indicators: one-shot effects at cells and on
// workers, the cell indicators, the model attachments, the direction
// indicators and arrows, and the dropped and raised board objects.
#include <string>

#include "platform/core/camera.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/board_effect_components.h"
#include "game/effects/shake_effect.h"
#include "game/board/camera_controllers.h"

namespace game {

using platform::GameObject;
using platform::LeanTween;
using platform::Object;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;
using namespace effects;

namespace {

// A one-shot effect at a point: the prefab as a free object at the point plus
// the offset, at a uniform scale with zero rotation when scale > 0.
Ref<GameObject> OneShot(std::string_view path, const Vector3& point, const Vector3& offset, float scale,
                        bool keepRotation = false) {
  // A scale of 0 leaves the prefab's own scale and rotation alone, and keepRotation then has no
  // effect. With scale 1.5 the object is resized on all three axes and turned to zero rotation,
  // unless keepRotation is set. The result may be null, so callers that go on to use it test it
  // first.
  Ref<GameObject> made = SpawnFreeAt(path, point + offset);
  if (made != nullptr && scale > 0) {
    made->transform()->set_localScale({scale, scale, scale});
    if (!keepRotation) made->transform()->set_localEulerAngles(Vector3::zero());
  }
  return made;
}

// The coroutine frame copies the vectors but only the pointer and the view of name and path, so
// both must refer to storage that outlives the routine, such as literals and the prefabs
// constants. A view of a temporary string would dangle once the body runs.
platform::IEnumerator OneShotRoutine(const char* name, std::string_view path, Vector3 point, Vector3 offset,
                                     float scale = 0, bool keepRotation = false) {
  RecordEffect(name, false, -1, point);
  OneShot(path, point, offset, scale, keepRotation);
  co_yield nullptr;
}

// Looked up by name at each use rather than cached, so a routine that has waited gets the board as
// it is then, or null when there is none.
Ref<GameObject> Board() { return GameObject::Find(kBoardObjectName); }

}  // namespace

// The effect is recorded under the string passed here, not under the method's name, so renaming
// the method leaves the records unchanged. The 0.1 offset lifts the effect just above the given
// point.
platform::IEnumerator MatchEffects::SpawnPerimeterGuardMarker(float x, float y, float z) {
  return OneShotRoutine("SpawnCardCellEffectA", prefabs::kPerimeterGuardCell, {x, y, z}, {0, 0.1f, 0});
}
// The flag only picks the prefab. The record holds false in both cases, so the two variants can't
// be told apart from it.
platform::IEnumerator MatchEffects::SpawnForcedApproachMarker(bool on, float x, float y, float z) {
  return OneShotRoutine("SpawnCardCellEffectB", on ? prefabs::kForcedApproachCell : prefabs::kCandidateBurst, {x, y, z},
                        {0, 0.1f, 0});
}
platform::IEnumerator MatchEffects::SpawnLinkedTokenMarker(float x, float y, float z) {
  return OneShotRoutine("SpawnCardCellEffectC", prefabs::kLinkedTokenCell, {x, y, z}, {});
}
platform::IEnumerator MatchEffects::SpawnHighestWorkerMarker(float x, float y, float z) {
  return OneShotRoutine("SpawnCardCellEffectD", prefabs::kHighestWorkerCell, {x, y, z}, {});
}
platform::IEnumerator MatchEffects::SpawnActionCellMarker(bool on, float x, float y, float z) {
  return OneShotRoutine("SpawnCardCellEffectF", on ? prefabs::kActionCell : prefabs::kActionBurst, {x, y, z}, {});
}
platform::IEnumerator BoardEffects::SpawnDeniedMoveCellEffect(float x, float y, float z) {
  return OneShotRoutine("SpawnWorkerCellEffectA", prefabs::kDeniedMoveCell, {x, y, z}, {});
}
// Written out instead of going through OneShotRoutine because the flag has to be recorded and
// handed to the prefab's MaterialSwap. A prefab without that component is still placed and scaled.
platform::IEnumerator BoardEffects::SpawnSwapCellEffect(bool on, float x, float y, float z) {
  RecordEffect("SpawnWorkerCellEffectB", on, -1, {x, y, z});
  if (Ref<GameObject> cell = SpawnFree(prefabs::kSwapCell); cell != nullptr) {
    if (auto swap = cell->GetComponent<MaterialSwap>(); swap != nullptr) swap->SetState(on);
    cell->transform()->set_position({x, y, z});
    cell->transform()->set_localScale({1.5f, 1.5f, 1.5f});
    cell->transform()->set_localEulerAngles(Vector3::zero());
  }
  co_yield nullptr;
}
platform::IEnumerator BoardEffects::SpawnNeighbourActionCellEffect(float x, float y, float z) {
  return OneShotRoutine("SpawnWorkerCellEffectC", prefabs::kNeighbourActionCell, {x, y, z}, {}, 1.5f);
}
platform::IEnumerator BoardEffects::SpawnRemovalTargetCellEffect(float x, float y, float z) {
  return OneShotRoutine("SpawnWorkerCellEffectD", prefabs::kRemovalTargetCell, {x, y, z}, {}, 1.5f);
}
// The offset is added to the point before spawning, so a point at height 5 puts the effect at
// height 1. The last argument keeps the prefab's rotation while the scale becomes 2.5.
platform::IEnumerator BoardEffects::SpawnEffectAtPointLarge(float x, float y, float z) {
  return OneShotRoutine("SpawnEffectAtPointLarge", prefabs::kLargePointEffect, {x, y, z}, {0, -4, 0}, 2.5f, true);
}
platform::IEnumerator BoardEffects::SpawnEffectBelowPoint(float x, float y, float z) {
  return OneShotRoutine("SpawnEffectBelowPoint", prefabs::kSunkenPointEffect, {x, y, z}, {0, -3.5f, 0}, 1.5f, true);
}
platform::IEnumerator BoardEffects::SpawnSelectionMarker(std::string name, float x, float y, float z) {
  // The name has to be recorded before it is moved into the marker below; after the move its
  // content is unspecified.
  RecordEffect("SpawnSelectionMarker", false, -1, {x, y, z}, name);
  if (Ref<GameObject> marker = OneShot(prefabs::kSelectionMarker, {x, y, z}, {}, 1.5f); marker != nullptr)
    marker->set_name(std::move(name));
  co_yield nullptr;
}

// The flag recorded is large; whiteStart and the parent don't reach the record. The order of steps
// matters: world position first, then the parent, then scale and rotation, which are therefore set
// relative to the parent when there is one.
platform::IEnumerator MatchEffects::SpawnEffectAtPointScaled(bool whiteStart, int /*unused*/, bool large,
                                                             GameObjectRef parent, float x, float y, float z) {
  RecordEffect("SpawnEffectAtPointScaled", large, -1, {x, y, z});
  if (Ref<GameObject> burst = SpawnFree(prefabs::kPointBurst); burst != nullptr) {
    if (whiteStart) {
      if (auto system = burst->GetComponent<platform::ParticleSystem>(); system != nullptr)
        system->main().set_startColor(platform::MinMaxGradient(platform::Color{1, 1, 1, 1}));
    }
    burst->transform()->set_position({x, y, z});
    if (parent != nullptr) burst->transform()->SetParent(parent->transform(), true);
    if (large) {
      burst->transform()->set_localScale({10, 10, 10});
      // Set again after the parenting, so with a parent a large burst takes x, y, z as coordinates
      // in the parent's space, whereas a small burst keeps the placement made before the
      // parenting.
      burst->transform()->set_localPosition({x, y, z});
    } else {
      burst->transform()->set_localScale({1.5f, 1.5f, 1.5f});
    }
    burst->transform()->set_localEulerAngles(Vector3::zero());
  }
  co_yield nullptr;
}

namespace {

// The path array is taken by reference and read only when the body runs, so it must outlive the
// routine, as the prefabs arrays do. A tagged indicator uses one prefab for both players; an
// untagged one uses the player's own.
platform::IEnumerator CellIndicator(const char* name, std::string_view taggedPath,
                                    const std::array<std::string_view, 2>& playerPaths, int player, bool tagged,
                                    Vector3 point) {
  RecordEffect(name, tagged, player, point);
  // This keeps the index within the two-element array and also applies to the tagged case: a
  // player of -1 or 2 is recorded but spawns nothing.
  if (player == 0 || player == 1) {
    if (tagged) {
      if (Ref<GameObject> made = SpawnFreeAt(taggedPath, point); made != nullptr)
        made->set_tag(std::string(kIndicatorTag));
    } else {
      SpawnFreeAt(playerPaths[static_cast<std::size_t>(player)], point);
    }
  }
  co_yield nullptr;
}

}  // namespace

platform::IEnumerator BoardEffects::SpawnMoveTargetIndicator(int player, bool tagged, float x, float y, float z) {
  return CellIndicator("SpawnCellIndicatorA", prefabs::kTaggedMoveTargetIndicator, prefabs::kMoveTargetIndicators,
                       player, tagged, {x, y, z});
}
platform::IEnumerator BoardEffects::SpawnPlacementIndicator(int player, bool tagged, float x, float y, float z) {
  return CellIndicator("SpawnCellIndicatorB", prefabs::kTaggedPlacementIndicator, prefabs::kPlacementIndicators, player,
                       tagged, {x, y, z});
}

// The marker is placed once, 4 units above the model's position at that moment. It is not parented
// to the worker, so it does not follow later moves.
platform::IEnumerator MatchEffects::SpawnMarkerAboveWorker(GameObjectRef worker, bool tagged) {
  RecordEffect("SpawnMarkerAboveWorker", tagged, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    if (Ref<GameObject> marker = SpawnFree(prefabs::kOverheadMarker); marker != nullptr) {
      marker->transform()->set_localPosition(effects::ModelChild(worker)->transform()->position() + Vector3{0, 4, 0});
      marker->transform()->set_localScale(Vector3::one());
      marker->transform()->set_localEulerAngles(Vector3::zero());
      // A tagged marker stays until the indicator sweep; no sweep finds an
      // untagged one, so it passes like the other passing effects instead of
      // staying over a cell the worker has left (one more each turn start).
      if (tagged) {
        marker->set_tag(std::string(kIndicatorTag));
      } else if (marker->GetComponent<EffectLifetime>() == nullptr) {
        // Added only when the prefab does not already carry one, so the marker never ends up with
        // two lifetimes.
        marker->AddComponent<EffectLifetime>();
      }
    }
  }
  co_yield nullptr;
}

// ---- model attachments ----

namespace {

// The worker is held by value, so the routine's own reference stays valid across the start of the
// coroutine. The effect becomes a child of the model and so moves with it.
platform::IEnumerator AttachToModel(const char* name, std::string_view path, Ref<GameObject> worker) {
  RecordEffect(name, false, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) SpawnUnder(path, effects::ModelChild(worker));
  co_yield nullptr;
}

}  // namespace

platform::IEnumerator BoardEffects::AttachStuckWorkerEffect(GameObjectRef worker) {
  return AttachToModel("AttachEffectToModelA", prefabs::kModelEffects[0], std::move(worker));
}
platform::IEnumerator MatchEffects::AttachLowStuckWorkerEffect(GameObjectRef worker) {
  return AttachToModel("AttachEffectToModelB", prefabs::kModelEffects[1], std::move(worker));
}
platform::IEnumerator MatchEffects::AttachDomeBounceEffect(GameObjectRef worker) {
  return AttachToModel("AttachEffectToModelC", prefabs::kModelEffects[2], std::move(worker));
}

// Links two spawned objects: a follower beside the popup anchor, under the anchor's parent, and a
// follow anchor under the worker's model. ScreenFollower receives the worker and the follow anchor
// as what it is to track. Without a worker or a popup anchor nothing is spawned, though the call
// is still recorded.
platform::IEnumerator MatchEffects::AttachMovedWorkerFollower(GameObjectRef worker) {
  RecordEffect("AttachEffectToModelD", false, -1, {}, BoardEffects::NameOf(worker));
  Ref<GameObject> anchor = GameObject::Find(kPopupAnchorName);
  if (worker != nullptr && anchor != nullptr) {
    GameObjectRef model = effects::ModelChild(worker);
    Ref<platform::Transform> parent = anchor->transform()->parent();
    GameObjectRef follower = SpawnUnder(prefabs::kFollower, parent != nullptr ? parent->gameObject() : GameObjectRef());
    GameObjectRef followAnchor = SpawnUnder(prefabs::kFollowAnchor, model);
    if (follower != nullptr) {
      // Puts the follower ahead of the siblings already under that parent, the popup anchor among
      // them.
      follower->transform()->SetSiblingIndex(0);
      if (auto f = follower->GetComponent<ScreenFollower>(); f != nullptr) f->Begin(worker, followAnchor);
    }
  }
  co_yield nullptr;
}

// Two effects, one second apart, on the same model.
platform::IEnumerator MatchEffects::AttachHandOverWorkerEffects(GameObjectRef worker) {
  RecordEffect("AttachEffectToModelE", false, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) SpawnUnder(prefabs::kModelEffectE1, effects::ModelChild(worker));
  co_yield WaitForSeconds(1.0f);
  // The worker is tested and its model looked up again because a second has passed since the first
  // effect, and neither result from before the wait can be relied on.
  if (worker != nullptr) SpawnUnder(prefabs::kModelEffectE2, effects::ModelChild(worker));
  co_yield nullptr;
}

// The spawned object only carries the ShakeEffect; what shakes is the model passed to Begin. A
// prefab without the component is attached but starts no shake.
platform::IEnumerator MatchEffects::StartModelShake(GameObjectRef worker) {
  RecordEffect("StartModelShake", false, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    GameObjectRef model = effects::ModelChild(worker);
    if (GameObjectRef shake = SpawnUnder(prefabs::kShake, model); shake != nullptr) {
      if (auto s = shake->GetComponent<ShakeEffect>(); s != nullptr) s->Begin(model);
    }
  }
  co_yield nullptr;
}

// Counterpart of SetModelComponentFlag, which does nothing until a ModelFlag is present. The
// worker's name is appended on each call, so a worker handled twice is listed twice.
platform::IEnumerator MatchEffects::AddComponentToModel(GameObjectRef worker) {
  RecordEffect("AddComponentToModel", false, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    effects::ModelChild(worker)->AddComponent<ModelFlag>();
    BoardEffects::ModelsWithComponent().push_back(BoardEffects::NameOf(worker));
  }
  co_yield nullptr;
}

// Looks among the worker's direct children that have a Renderer and stops at the first with a
// ModelFlag. For children plain, rendered, rendered with flag, rendered, it stops at index 2. If
// none has the flag, the candidate is the last rendered child and nothing is set; the worker
// itself is tried only when it has no rendered child.
platform::IEnumerator MatchEffects::SetModelComponentFlag(GameObjectRef worker) {
  RecordEffect("SetModelComponentFlag", false, -1, {}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    GameObjectRef candidate = worker;
    const Ref<platform::Transform> t = worker->transform();
    for (int i = 0; i < t->childCount(); ++i) {
      GameObjectRef child = t->GetChild(i)->gameObject();
      if (child->GetComponent<platform::Renderer>() == nullptr) continue;
      candidate = child;
      if (candidate->GetComponent<ModelFlag>() != nullptr) break;
    }
    if (auto flag = candidate->GetComponent<ModelFlag>(); flag != nullptr) flag->flag = true;
  }
  co_yield nullptr;
}

namespace {

// Each worker is handled on its own, so one null still leaves the other with its effect. Only the
// first worker's name goes into the record.
platform::IEnumerator AttachToPair(const char* name, std::string_view path, Ref<GameObject> first,
                                   Ref<GameObject> second) {
  RecordEffect(name, false, -1, {}, BoardEffects::NameOf(first));
  if (first != nullptr) SpawnUnder(path, effects::ModelChild(first));
  if (second != nullptr) SpawnUnder(path, effects::ModelChild(second));
  co_yield nullptr;
}

}  // namespace

platform::IEnumerator MatchEffects::AttachPairWinEffect(GameObjectRef first, GameObjectRef second) {
  return AttachToPair("AttachEffectToPairA", prefabs::kPairEffects[0], std::move(first), std::move(second));
}
platform::IEnumerator MatchEffects::AttachSwapPairEffect(GameObjectRef first, GameObjectRef second) {
  return AttachToPair("AttachEffectToPairB", prefabs::kPairEffects[1], std::move(first), std::move(second));
}
platform::IEnumerator MatchEffects::AttachSwapMoveEffect(GameObjectRef first, GameObjectRef second) {
  return AttachToPair("AttachEffectToPairC", prefabs::kPairEffects[2], std::move(first), std::move(second));
}
platform::IEnumerator MatchEffects::AttachHoldNearPairEffect(GameObjectRef first, GameObjectRef second) {
  // This method has no co_yield of its own, so the entry is added at the call, before the returned
  // routine runs. It must come before the return, which moves both references away.
  BoardEffects::startedEffects().push_back({BoardEffects::StartedEffect::kHoldNearPair, false, first, second});
  return AttachToPair("AttachEffectToPairD", prefabs::kPairEffects[3], std::move(first), std::move(second));
}

// ---- direction indicators and arrows ----

namespace {

// Spawns the indicator under the board, lifts it and lets it fall back to where the prefab put it.
// Each path out raises EffectFinished for a waiting caller; the routine never clears it, so that
// has to happen before a new wait.
platform::IEnumerator DropDirection(const char* name, std::string_view path, std::string direction, bool animate) {
  RecordEffect(name, animate, -1, {}, direction);
  Ref<GameObject> board = Board();
  Ref<GameObject> indicator = board != nullptr ? SpawnUnder(path, board) : Ref<GameObject>();
  if (indicator == nullptr) {
    // With no board or no indicator there is nothing to wait for, but the flag is still raised so
    // that a caller waiting on it is not held forever.
    BoardEffects::EffectFinished = true;
    co_return;
  }
  // The resting place is read before the lift: p in world space for the unanimated case and the
  // landing ring, localY for the tween, which moves the indicator within the board's space.
  const Vector3 p = indicator->transform()->position();
  const float localY = indicator->transform()->localPosition().y;
  indicator->transform()->set_position(p + Vector3{0, 20, 0});
  indicator->transform()->set_localEulerAngles({0, BoardEffects::DirectionAngle(direction), 0});
  if (!animate) {
    indicator->transform()->set_position(p);
    BoardEffects::EffectFinished = true;
    co_return;
  }
  // The arrow falls and bounces for kBounce seconds; it first reaches its
  // place after kFirstContact, where its landing ring shows until the bounce
  // has settled (the ring would else float under the arrow on its own).
  constexpr float kBounce = 2.0f;
  // LeanTween's bounce curve first reaches its end value after 1/2.75 of its time, here about 0.73
  // of the 2 seconds, so 0.75 falls just after the first contact. Changing kBounce means changing
  // this as well.
  constexpr float kFirstContact = 0.75f;
  LeanTween::moveLocalY(indicator, localY, kBounce).setEaseOutBounce();
  co_yield WaitForSeconds(kFirstContact);
  Ref<GameObject> landing;
  // The board is fetched again because it may have gone during the wait; landing then stays null.
  if (Ref<GameObject> b = Board(); b != nullptr) {
    landing = SpawnUnder(prefabs::kIndicatorLanding, b);
    if (landing != nullptr) landing->transform()->set_position(p);
  }
  co_yield nullptr;
  // Raised shortly after the first contact, so a waiting caller goes on while the indicator still
  // bounces and the ring still shows.
  BoardEffects::EffectFinished = true;
  // The remaining 1.25 seconds bring the total to about kBounce, so the ring goes as the bounce
  // ends.
  co_yield WaitForSeconds(kBounce - kFirstContact);
  DestroyIfAlive(landing);
}

// The offset is added to the direction's angle about the vertical axis: an angle of 90 with offset
// 202.5 gives 292.5. When atPoint is false, point is recorded but not applied, and the arrow stays
// where the prefab sits under the board.
platform::IEnumerator Arrow(const char* name, std::string_view path, std::string direction, bool atPoint, Vector3 point,
                            float offset, bool arrowFlag) {
  RecordEffect(name, false, -1, point, direction);
  if (Ref<GameObject> board = Board(); board != nullptr) {
    if (Ref<GameObject> arrow = SpawnUnder(path, board); arrow != nullptr) {
      if (atPoint) arrow->transform()->set_position(point);
      arrow->transform()->set_localEulerAngles({0, BoardEffects::DirectionAngle(direction) + offset, 0});
    }
  }
  co_yield nullptr;
  // Raised after the yield and outside the board test, so a caller waiting on it is released even
  // if no arrow could be made.
  if (arrowFlag) BoardEffects::ArrowFinished = true;
}

}  // namespace

// Being a plain function that returns a routine, it removes the standing indicators at the call
// itself, not when the routine is first run.
platform::IEnumerator MatchEffects::DropDirectionActionMarker(std::string direction, bool animate) {
  // The card's wind is one arrow: a new direction takes the place of the last.
  for (const Ref<GameObject>& standing : GameObject::FindGameObjectsWithTag(std::string(kDirectionIndicatorTag)))
    DestroyIfAlive(standing);
  // The same constant serves as the tag searched above and as the prefab path here.
  return DropDirection("DropDirectionMarkerA", kDirectionIndicatorTag, std::move(direction), animate);
}
// Removes the loop-tagged arrows made from the step and the direction action prefabs; others with
// that tag stay unless their names begin the same way.
void MatchEffects::RemoveWindNamingArrows() {
  for (std::string_view path : {prefabs::kDirectionArrows[0], prefabs::kDirectionArrows[2]}) {
    // Takes the part after the last slash, so "a/b/Arrow" gives "Arrow". Without a slash, rfind
    // returns npos, and adding 1 wraps to 0, which keeps the whole path. Comparing by prefix lets
    // an instance name carry a suffix.
    const std::string_view made = path.substr(path.rfind('/') + 1);
    for (const Ref<GameObject>& arrow : GameObject::FindGameObjectsWithTag(std::string(kDirectionArrowLoopTag)))
      if (arrow != nullptr && arrow->name().starts_with(made)) DestroyIfAlive(arrow);
  }
}
// Unlike DropDirectionActionMarker, this leaves indicators that already stand in place.
platform::IEnumerator MatchEffects::DropPlayerDirectionMarker(std::string direction, bool animate, bool on) {
  return DropDirection("DropDirectionMarkerB", on ? prefabs::kPlayer0DirectionIndicator : kSecondDirectionIndicatorTag,
                       std::move(direction), animate);
}
// Arrows placed at a point use an offset of 202.5 and leave ArrowFinished alone, so a caller must
// not wait on that flag for them.
platform::IEnumerator BoardEffects::SpawnStepDirectionArrow(std::string direction, float x, float y, float z) {
  return Arrow("SpawnDirectionArrowA", prefabs::kDirectionArrows[0], std::move(direction), true, {x, y, z}, 202.5f,
               false);
}
platform::IEnumerator BoardEffects::SpawnOpeningDirectionArrow(std::string direction, float x, float y, float z) {
  return Arrow("SpawnDirectionArrowB", prefabs::kDirectionArrows[1], std::move(direction), true, {x, y, z}, 202.5f,
               false);
}
// Arrows without a point use 112.5, a quarter turn less than those placed at one, and raise
// ArrowFinished.
platform::IEnumerator MatchEffects::SpawnDirectionActionArrow(std::string direction) {
  return Arrow("SpawnDirectionArrowC", prefabs::kDirectionArrows[2], std::move(direction), false, {}, 112.5f, true);
}
platform::IEnumerator MatchEffects::SpawnPlayerDirectionArrow(std::string direction) {
  return Arrow("SpawnDirectionArrowD", prefabs::kDirectionArrows[3], std::move(direction), false, {}, 112.5f, true);
}

// Turns one object for each of the two tags. For an angle of 90 the indicator goes to 90 in 1
// second and the effect to 202.5 in 8. The routine yields once and ends without waiting for either
// tween.
platform::IEnumerator BoardEffects::TurnTaggedObjectsToDirection(std::string direction) {
  RecordEffect("TurnTaggedObjectsToDirection", false, -1, {}, direction);
  const float a = DirectionAngle(direction);
  if (GameObjectRef indicator = GameObject::FindGameObjectWithTag(kDirectionIndicatorTag); indicator != nullptr)
    LeanTween::rotateY(indicator, a, 1.0f).setEaseOutBack();
  if (GameObjectRef effect = GameObject::FindGameObjectWithTag(kDirectionEffectTag); effect != nullptr)
    LeanTween::rotateY(effect, a + 112.5f, 8.0f).setEaseInOutQuad();
  co_yield nullptr;
}

// ---- dropped and raised board objects ----

namespace {

// The prefab as a free object with its name, and particle variant
// (variant + 2) of its first child played.
Ref<GameObject> BoardObject(std::string_view path, std::string name, int variant) {
  Ref<GameObject> made = SpawnFree(path);
  if (made == nullptr) return nullptr;
  made->set_name(std::move(name));
  const Ref<platform::Transform> t = made->transform();
  if (t->childCount() > 0) {
    const Ref<platform::Transform> parts = t->GetChild(0);
    // Variant 0 plays child 2 and variant 1 plays child 3. An index outside the children plays
    // nothing, and the object is still returned.
    const int index = variant + 2;
    if (index >= 0 && index < parts->childCount()) {
      if (auto system = parts->GetChild(index)->GetComponent<platform::ParticleSystem>(); system != nullptr)
        system->Play();
    }
  }
  return made;
}

}  // namespace

// Does not raise EffectFinished, unlike the two named-object routines below, so a caller can't
// wait on that flag for this drop.
platform::IEnumerator BoardEffects::DropObjectOntoCell(int variant, bool animate, float x, float y, float z) {
  RecordEffect("DropObjectOntoCell", animate, variant, {x, y, z});
  // Named by the tag and the variant (the player), found again by its tag.
  const std::string name = std::string(kCardMarkerTag) + std::to_string(variant);
  if (GameObjectRef marker = BoardObject(prefabs::kCardMarker, name, variant); marker != nullptr) {
    if (animate) {
      marker->transform()->set_position({x, y + 15, z});
      LeanTween::moveY(marker, y, 1.5f).setEaseOutBounce();
    } else {
      const Ref<platform::Transform> t = marker->transform();
      // Child 5 exists only when there are at least six children. Its particles are stopped only
      // for a marker placed without the fall.
      if (t->childCount() > 0 && t->GetChild(0)->childCount() > 5) {
        if (auto system = t->GetChild(0)->GetChild(5)->GetComponent<platform::ParticleSystem>(); system != nullptr)
          system->Stop();
      }
      marker->transform()->set_position({x, y, z});
    }
  }
  co_yield nullptr;
}

// The token is tagged as well as named, so it can be found either way. Animated, it falls 15 units
// while the main camera shakes; without a main camera it falls all the same.
platform::IEnumerator BoardEffects::DropNamedObjectWithShake(int variant, std::string name, bool animate, float x,
                                                             float y, float z) {
  RecordEffect("DropNamedObjectWithShake", animate, variant, {x, y, z}, name);
  GameObjectRef token = BoardObject(prefabs::kDroppedToken, std::move(name), variant);
  if (token != nullptr) {
    token->set_tag(std::string(kDroppedTokenTag));
    if (animate) {
      token->transform()->set_position({x, y + 15, z});
      LeanTween::moveY(token, y, 1.5f).setEaseOutBounce();
      if (Ref<platform::Camera> camera = platform::Camera::main(); camera != nullptr) {
        camera->gameObject()->AddComponent<CameraShake>();
        if (auto shake = camera->GetComponent<CameraShake>(); shake != nullptr) shake->Shake(0.25f, 0.1f, 1.0f);
      }
      // Matches the length of the fall, so EffectFinished is raised only once the token has
      // landed. Change both durations together.
      co_yield WaitForSeconds(1.5f);
    } else {
      token->transform()->set_position({x, y, z});
    }
  }
  // Outside the null test, so a failed spawn still releases a waiting caller.
  EffectFinished = true;
  co_yield nullptr;
}

// Starts 2 units below the cell and rises with an ease that overshoots y before settling on it.
// Without animation the token is put at y directly and its kRisingHiddenPart is switched off.
platform::IEnumerator BoardEffects::RaiseNamedObjectFromCell(int variant, std::string name, bool animate, float x,
                                                             float y, float z) {
  RecordEffect("RaiseNamedObjectFromCell", animate, variant, {x, y, z}, name);
  GameObjectRef token = BoardObject(prefabs::kRisingToken, std::move(name), variant);
  if (token != nullptr) {
    if (animate) {
      token->transform()->set_position({x, y - 2, z});
      LeanTween::moveY(token, y, 1.5f).setEaseOutBack();
    } else {
      token->transform()->set_position({x, y, z});
      if (Ref<platform::Transform> hidden = token->transform()->Find(kRisingHiddenPart); hidden != nullptr)
        hidden->gameObject()->SetActive(false);
    }
  }
  // Set at once: a waiting caller goes on while the token still rises.
  EffectFinished = true;
  co_yield nullptr;
}

// When exclusive, the cell at the point takes the given state and every other tagged cell is set
// to false. Otherwise only the first cell found at the point changes and the search ends there.
// With three cells, on and exclusive, one ends true and two false.
platform::IEnumerator BoardEffects::SwapMaterialOfTaggedAtPoint(bool on, bool exclusive, float x, float y, float z) {
  RecordEffect("SwapMaterialOfTaggedAtPoint", on, -1, {x, y, z});
  const Vector3 point{x, y, z};
  for (const GameObjectRef& cell : GameObject::FindGameObjectsWithTag(kSwapCellTag)) {
    // The list is taken once while the loop yields between cells, so an entry may have gone by the
    // time it is reached.
    if (cell == nullptr) continue;
    auto swap = cell->GetComponent<MaterialSwap>();
    // Cells are matched by position alone, so the coordinates passed in must be those of the cell
    // object itself, height included.
    const bool here = cell->transform()->position() == point;
    if (exclusive && !here) {
      if (swap != nullptr) swap->SetState(false);
      co_yield nullptr;
    } else if (here) {
      if (swap != nullptr) swap->SetState(on);
      co_yield nullptr;
      if (!exclusive) {
        co_yield nullptr;
        co_yield 0;
        co_return;
      }
    }
  }
  co_yield 0;
}

}  // namespace game
