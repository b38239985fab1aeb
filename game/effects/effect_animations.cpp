// The card-power build effects.
#include "game/effects/effect_animations.h"

#include <cmath>

#include "platform/core/math.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/dial_selector.h"
#include "game/ui/world_anchored.h"

namespace game {

using platform::GameObject;
using platform::LeanTween;
using platform::Object;
using platform::Random;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;
using namespace effects;

// A piece or worker destroyed while its effect runs ends the effect there;
// the flag is still set, so that the waiting step goes on.
#define EFFECT_GUARD(object)                \
  if ((object) == nullptr) {                \
    EffectAnimations::EffectFinished = true; \
    co_yield nullptr;                       \
    co_return;                              \
  }

namespace {

// Scales the durations that are multiplied by it; 1 is normal and 0 leaves no time at all. It is
// read anew at each use, so a change while an effect runs counts from the next tween or wait on.
float Speed() { return EffectAnimations::AnimationSpeed; }

// The impact prefab under the model child at (0, 1, 0), moved under the
// piece's grandparent with its world place kept, at scale one.
void GroundImpact(std::string_view path, const Ref<GameObject>& model, const Ref<GameObject>& piece) {
  // The scale is set after SpawnLanding has done its placing, so that one is the scale that stays.
  Ref<GameObject> impact = SpawnLanding(path, model, piece, 1.0f);
  if (impact != nullptr) impact->transform()->set_localScale(Vector3::one());
}

// Colours only a renderer on the model object itself. Without a model or a renderer nothing
// happens, so callers need no check of their own.
void SetTint(const Ref<GameObject>& model, const platform::Color& colour) {
  if (model == nullptr) return;
  if (auto renderer = model->GetComponent<platform::Renderer>(); renderer != nullptr)
    renderer->material()->SetColor(std::string(kTintProperty), colour);
}

}  // namespace

// ---- frame ----

platform::IEnumerator MatchBuildEffects::StopAllEffectParticleLoops() {
  RecordEffect("StopAllEffectParticleLoops");
  for (const Ref<EffectLoop>& effect : Object::FindObjectsOfType<EffectLoop>()) StopLoop(effect->gameObject());
  co_yield nullptr;
}

platform::IEnumerator MatchBuildEffects::SpawnEffectAtPoint(float x, float y, float z) {
  RecordEffect("SpawnEffectAtPoint", false, -1, {x, y, z});
  SpawnFreeAt(prefabs::kPointEffect, {x, y, z});
  co_yield nullptr;
}

// Runs beside the dial's own routine, which SetPosition starts. The two keep time only through
// their fixed waits, so a change to the waits in DialSelector::SpinRoutine has to be matched here.
// Without the anchor or the dial the waits still run and the flag is still set.
platform::IEnumerator MatchBuildEffects::TimedBoardEffect(int position, float x, float y, float z) {
  RecordEffect("TimedBoardEffect", false, position, {x, y, z});
  Ref<GameObject> dial;
  if (Ref<GameObject> anchor = GameObject::Find(kPopupAnchorName); anchor != nullptr) {
    // The dial becomes a sibling of the anchor, not its child.
    Ref<platform::Transform> parent = anchor->transform()->parent();
    dial = SpawnUnder(prefabs::kDial, parent != nullptr ? parent->gameObject() : Ref<GameObject>());
    if (dial != nullptr) {
      if (auto selector = dial->GetComponent<DialSelector>(); selector != nullptr) selector->SetPosition(position, x, y, z);
    }
  }
  co_yield WaitForSeconds(0.5f);
  AmbientTween(dial, 15.0f, 1.0f);
  // 0.5 + 3.25 = 3.75 s, the moment the dial has grown to its full 4 (it starts growing at 3 s and
  // takes 0.75 s). The glow therefore appears just before the dial removes itself at 4 s.
  co_yield WaitForSeconds(3.25f);
  Ref<GameObject> glow = SpawnFreeAt(prefabs::kGlowBurst, {x, y, z});
  AmbientTween(glow, 3.13f, 0.25f);
  EffectFinished = true;
  co_yield nullptr;
}

namespace {

// Shared body of the two dome effects, which differ in the recorded name and the burst. The
// parameters live on in the coroutine, but name and burstPath only point at their text, so callers
// must pass text that outlives the effect, such as a literal or a prefab constant.
platform::IEnumerator BounceIn(const char* name, std::string_view burstPath, Ref<GameObject> piece, float x, float y,
                               float z, float delay, float yaw) {
  RecordEffect(name, false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  ModelChild(piece);
  FaceYaw(piece, yaw);
  // The full scale has to be read before the next line sets it to zero, or the piece would have
  // nothing to grow back to.
  const Vector3 s = piece->transform()->localScale();
  piece->transform()->set_localScale(Vector3::zero());
  piece->transform()->set_position({x, y, z});
  co_yield WaitForSeconds(delay);
  if (Ref<GameObject> burst = SpawnFree(burstPath); burst != nullptr) {
    burst->transform()->set_localScale(Vector3::one());
    burst->transform()->set_position({x, y, z});
  }
  // The burst gets a head start of 0.3 s. The piece may be destroyed during either wait, so it is
  // checked again before it is touched.
  co_yield WaitForSeconds(0.3f);
  EFFECT_GUARD(piece);
  LeanTween::scale(piece, s, 0.125f).setEaseOutBounce();
  // Set when the bounce starts, not when it ends: the waiting step goes on while the last 0.125 s
  // still plays.
  EffectAnimations::EffectFinished = true;
  co_yield nullptr;
}

}  // namespace

// Only passes the call on and is no coroutine itself. The effect is recorded as BounceInEffectA,
// not under the method's name, so a lookup in the records needs that string.
platform::IEnumerator MatchBuildEffects::BounceInDomeEffect(GameObjectRef piece, float x, float y, float z, float delay,
                                                        float yaw) {
  return BounceIn("BounceInEffectA", prefabs::kDomeBounceBurst, std::move(piece), x, y, z, delay, yaw);
}

platform::IEnumerator MatchBuildEffects::BounceInDomeListEffect(GameObjectRef piece, float x, float y, float z, float delay,
                                                        float yaw) {
  return BounceIn("BounceInEffectB", prefabs::kDomeListBounceBurst, std::move(piece), x, y, z, delay, yaw);
}

// Lifts the worker by 3, then flies it to the point and lands it there. The times are fixed at
// 0.25 + 0.5 = 0.75 s and do not follow AnimationSpeed.
platform::IEnumerator MatchBuildEffects::DashToPointEffect(GameObjectRef worker, GameObjectRef removed, float x,
                                                          float y, float z) {
  RecordEffect("DashToPointEffect", false, -1, {x, y, z}, BoardEffects::NameOf(worker));
  EFFECT_GUARD(worker);
  Ref<GameObject> model = ModelChild(worker);
  SpawnFreeAt(prefabs::kDashTarget, {x, y, z});
  // The removed object goes at the start, before the worker sets off for the point.
  DestroyIfAlive(removed);
  LeanTween::moveY(worker, worker->transform()->position().y + 3, 0.25f).setEaseOutQuad();
  Ref<GameObject> trail = SpawnTrail(model);
  co_yield WaitForSeconds(0.25f);
  EFFECT_GUARD(worker);
  LeanTween::move(worker, {x, y, z}, 0.5f).setEaseInQuad();
  co_yield WaitForSeconds(0.5f);
  EFFECT_GUARD(worker);
  // The model child is looked up again after the waits instead of using the one found at the
  // start.
  SpawnLanding(prefabs::kLanding, ModelChild(worker), worker);
  DestroyIfAlive(trail);
  EffectFinished = true;
  co_yield nullptr;
}

// ---- grow-in ----

namespace {

// Selects the start place, the easing and the closing effects in GrowIn.
enum class Grow { Linear, Random, PopIn };

// The three kinds share one course: start at scale zero, grow to a half, three quarters and full
// size, hop to y + 1 and settle at y. At speed 1 the flag comes after 1.875 s for Linear, 1.25 s
// for Random and 1.125 s for PopIn.
platform::IEnumerator GrowIn(Grow kind, const char* name, Ref<GameObject> piece, float x, float y, float z, float yaw) {
  RecordEffect(name, false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  ModelChild(piece);
  FaceYaw(piece, yaw);
  // Read before the scale is set to zero below; the growth steps are fractions of it.
  const Vector3 s = piece->transform()->localScale();
  Ref<GameObject> hole;
  // Linear and Random set a world position and PopIn a local one, while the later moves are in
  // local height for all three. Linear starts at the target height, the other two start 2 below
  // it.
  switch (kind) {
    case Grow::Linear:
      piece->transform()->set_position({x, y, z});
      break;
    case Grow::PopIn:
      piece->transform()->set_localPosition({x, y - 2, z});
      break;
    default:
      piece->transform()->set_position({x, y - 2, z});
      break;
  }
  piece->transform()->set_localScale(Vector3::zero());
  switch (kind) {
    case Grow::Linear:
      SpawnFreeAt(prefabs::kGrowth, {x, y, z});
      break;
    case Grow::Random:
      if (Ref<GameObject> ground = SpawnFreeAt(prefabs::kTurningGround, {x, y, z}); ground != nullptr) {
        const Vector3 e = ground->transform()->localEulerAngles();
        // Only the turn about the vertical axis is random; the prefab's other two angles are kept.
        ground->transform()->set_localEulerAngles({e.x, Random::Range(0.0f, 360.0f), e.z});
      }
      // Random alone lets its ground effect show for 0.25 s before the piece begins to grow.
      co_yield WaitForSeconds(0.25f);
      break;
    case Grow::PopIn:
      hole = SpawnFreeAt(prefabs::kEmergenceHole, {x, y, z});
      break;
  }
  const bool back = kind == Grow::PopIn;
  // Taken once, so both growth steps wait equally long even if the speed changes between them.
  const float growthWait = 0.375f * Speed();
  // The step is the distance still left below y. The first pass goes to y - 0.25 at half scale,
  // the second to y - 0.125 at three quarters; with a scale of 2 that is 1 and then 1.5.
  for (float step : {0.25f, 0.125f}) {
    EFFECT_GUARD(piece);
    LeanTween::moveLocalY(piece, y - step, 0.25f * Speed()).setEaseInOutQuad();
    // The step is compared with the very literal it came from, so the equality is exact. The scale
    // tween always takes 0.375 s, so below speed 1 the next step begins before it is done.
    platform::LTDescr& grow = LeanTween::scale(piece, s * (step == 0.25f ? 0.5f : 0.75f), 0.375f);
    if (back) grow.setEaseInOutBack(); else grow.setEaseLinear();
    co_yield WaitForSeconds(growthWait);
  }
  EFFECT_GUARD(piece);
  // The last growth step. Linear waits for its whole scale tween at speed 1, while Random and
  // PopIn go on after 0.125 s and hop while they are still growing.
  switch (kind) {
    case Grow::Linear:
      LeanTween::scale(piece, s, 0.625f).setEaseLinear();
      co_yield WaitForSeconds(0.625f * Speed());
      break;
    case Grow::Random:
      LeanTween::scale(piece, s, 0.375f).setEaseInOutBack();
      // Random starts its hop together with the last growth step, which is why the shared hop
      // below leaves it out.
      LeanTween::moveLocalY(piece, y + 1, 0.125f * Speed()).setEaseOutQuad();
      co_yield WaitForSeconds(0.125f * Speed());
      break;
    case Grow::PopIn:
      // The hole's effect is stopped once the piece is nearly out.
      StopLoop(hole);
      LeanTween::scale(piece, s, 0.375f).setEaseInOutBack();
      co_yield WaitForSeconds(0.125f * Speed());
      break;
  }
  if (kind != Grow::Random) {
    EFFECT_GUARD(piece);
    LeanTween::moveLocalY(piece, y + 1, 0.125f * Speed()).setEaseOutQuad();
    co_yield WaitForSeconds(0.125f * Speed());
  }
  EFFECT_GUARD(piece);
  // The way down is common to the three kinds and brings the piece to its final height y.
  LeanTween::moveLocalY(piece, y, 0.125f * Speed()).setEaseInQuad();
  co_yield WaitForSeconds(0.125f * Speed());
  // Linear ends with a rest that does not follow the speed. The other two end with effects at the
  // landing place, PopIn's raised by 0.1.
  switch (kind) {
    case Grow::Linear:
      co_yield WaitForSeconds(0.25f);
      break;
    case Grow::Random:
      if (Ref<GameObject> finish = SpawnFreeAt(prefabs::kGrowthFinish, {x, y, z}); finish != nullptr)
        finish->transform()->set_localScale(Vector3::one());
      break;
    case Grow::PopIn:
      SpawnFreeAt(prefabs::kEmergenceBurst, {x, y + 0.1f, z});
      SpawnFreeAt(prefabs::kDropInLanding, {x, y + 0.1f, z});
      break;
  }
  // For Random this comes while the last scale tween still has 0.125 s to run at speed 1; for
  // PopIn the two end together.
  EffectAnimations::EffectFinished = true;
  co_yield nullptr;
}

using platform::LTDescr;

}  // namespace

platform::IEnumerator MatchBuildEffects::GrowInEffectLinear(GameObjectRef piece, float x, float y, float z, float yaw) {
  return GrowIn(Grow::Linear, "GrowInEffectLinear", std::move(piece), x, y, z, yaw);
}
platform::IEnumerator MatchBuildEffects::GrowInEffectRandom(GameObjectRef piece, float x, float y, float z, float yaw) {
  return GrowIn(Grow::Random, "GrowInEffectRandom", std::move(piece), x, y, z, yaw);
}
platform::IEnumerator MatchBuildEffects::PopInPieceEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  return GrowIn(Grow::PopIn, "PopInPieceEffect", std::move(piece), x, y, z, yaw);
}

// ---- descending ----

namespace {

// Shared body of the two plain descents: a fall from 25 above, the impact, then a hop of one unit.
// The times follow AnimationSpeed, 0.5 + 0.25 + 0.25 = 1 s at speed 1.
platform::IEnumerator Descend(const char* name, std::string_view impactPath, Ref<GameObject> piece, float x, float y,
                              float z, float yaw) {
  RecordEffect(name, false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  Ref<GameObject> model = ModelChild(piece);
  FaceYaw(piece, yaw);
  piece->transform()->set_localPosition({x, y + 25, z});
  // The piece is on another layer only while it falls. RestoreLayer below has to follow on the
  // normal way out.
  LiftLayer(piece);
  Ref<GameObject> beam = SpawnUnderAt(prefabs::kDropBeam, model, {0, 38.5f, 0}, {90, 0, 0});
  LeanTween::moveLocalY(piece, y, 0.5f * Speed()).setEaseInQuad();
  co_yield WaitForSeconds(0.5f * Speed());
  // Done before the guard, so the beam is removed even when the piece was destroyed during the
  // fall.
  DestroyIfAlive(beam);
  EFFECT_GUARD(piece);
  RestoreLayer(piece);
  GroundImpact(impactPath, ModelChild(piece), piece);
  // The hop starts from y, where the fall ended, and the second tween brings the piece back to
  // that same height.
  LeanTween::moveLocalY(piece, y + 1, 0.25f * Speed()).setEaseOutQuad();
  co_yield WaitForSeconds(0.25f * Speed());
  EFFECT_GUARD(piece);
  LeanTween::moveLocalY(piece, y, 0.25f * Speed()).setEaseInQuad();
  co_yield WaitForSeconds(0.25f * Speed());
  EffectAnimations::EffectFinished = true;
  co_yield nullptr;
}

}  // namespace

// Recorded as DescendFromAboveEffectA; its sibling below uses B and the softer landing prefab.
platform::IEnumerator MatchBuildEffects::DescendOntoDropInLandingEffect(GameObjectRef piece, float x, float y, float z,
                                                                float yaw) {
  return Descend("DescendFromAboveEffectA", prefabs::kDropInLanding, std::move(piece), x, y, z, yaw);
}

platform::IEnumerator MatchBuildEffects::DescendOntoSoftLandingEffect(GameObjectRef piece, float x, float y, float z,
                                                                float yaw) {
  return Descend("DescendFromAboveEffectB", prefabs::kSoftLanding, std::move(piece), x, y, z, yaw);
}

// Falls like Descend, but stretched in height, and then squashes back to its own scale in three
// pulses instead of hopping.
platform::IEnumerator MatchBuildEffects::DescendWithSoundEffect(GameObjectRef piece, float x, float y, float z,
                                                               float yaw) {
  RecordEffect("DescendWithSoundEffect", false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  Ref<GameObject> model = ModelChild(piece);
  FaceYaw(piece, yaw);
  piece->transform()->set_localPosition({x, y + 25, z});
  LiftLayer(piece);
  const Vector3 s = piece->transform()->localScale();
  // The stretch is twice the height, so the piece falls at three times its scale: with s.y = 1, k
  // is 2 and the height 3.
  const float k = 2 * s.y;
  piece->transform()->set_localScale({s.x, s.y + k, s.z});
  SetTint(model, {1, 1, 1, 1});
  Ref<GameObject> aura = SpawnUnder(prefabs::kDescentAura, piece);
  Ref<GameObject> beam = SpawnUnderAt(prefabs::kDropBeam, model, {0, 38.5f, 0}, {90, 0, 0});
  LeanTween::moveLocalY(piece, y, 0.5f * Speed()).setEaseInQuad();
  // The sound and the beam's removal come before the guard, so they happen even if the piece is
  // gone by then.
  co_yield WaitForSeconds(0.5f * Speed());
  // This landing sound plays whatever the sound switch says.
  PlaySoundOnce(kDescentLandingSound, false);
  DestroyIfAlive(beam);
  EFFECT_GUARD(piece);
  RestoreLayer(piece);
  StopLoop(aura);
  GroundImpact(prefabs::kDropInLanding, ModelChild(piece), piece);
  co_yield WaitForSeconds(0.25f);
  static const platform::Color kTints[3] = {{0.5f, 0.25f, 0, 1}, {0.25f, 0.125f, 0.25f, 0.25f}, {0, 0, 0, 1}};
  // Shares of k that remain after a pulse. With s.y = 1 the heights are 2, 1.5 and 1; the last
  // entry has to be 0, or the piece would keep some of its stretch.
  static const float kStretch[3] = {0.5f, 0.25f, 0.0f};
  for (int pulse = 0; pulse < 3; ++pulse) {
    EFFECT_GUARD(piece);
    LeanTween::scaleY(piece, s.y + k * kStretch[pulse], 0.25f).setEaseOutBack();
    SetTint(ModelChild(piece), kTints[pulse]);
    SpawnUnder(prefabs::kSquashPulse, piece);
    // The wait matches the scale tween, so the last pulse has ended when the flag is set.
    co_yield WaitForSeconds(0.25f);
  }
  EffectFinished = true;
  co_yield nullptr;
}

// A long fall from 200 above under dimmed light. The light goes to 1 during the fall, flares to 10
// on impact, drops to 1 again and finally returns to 3.13, the level the board's camera reset also
// uses.
platform::IEnumerator MatchBuildEffects::DimLightsDropEffect(GameObjectRef piece, float x, float y, float z, float yaw) {
  RecordEffect("DimLightsDropEffect", false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  SpawnFree(prefabs::kDimmingBackdrop);
  FaceYaw(piece, yaw);
  Ref<GameObject> model = ModelChild(piece);
  piece->transform()->set_localPosition({x, y + 200, z});
  LiftLayer(piece);
  // The dimming takes 0.5 s whatever the speed, while the fall beside it is scaled.
  AmbientTween(piece, 1.0f, 0.5f);
  Ref<GameObject> beam = SpawnUnderAt(prefabs::kFallingBeam, model, {0, 0, 0}, {90, 0, 0});
  SpawnUnder(prefabs::kFallingAura, model);
  LeanTween::moveLocalY(piece, y, 2.0f * Speed()).setEaseInQuad();
  co_yield WaitForSeconds(2.0f * Speed());
  DestroyIfAlive(beam);
  EFFECT_GUARD(piece);
  RestoreLayer(piece);
  GroundImpact(prefabs::kDropInLanding, ModelChild(piece), piece);
  SpawnUnder(prefabs::kGlowBurst, ModelChild(piece));
  AmbientTween(piece, 10.0f, 0.125f);
  LeanTween::moveLocalY(piece, y + 1, 0.25f * Speed()).setEaseOutQuad();
  co_yield WaitForSeconds(0.25f * Speed());
  EFFECT_GUARD(piece);
  SpawnUnder(prefabs::kAfterglow, ModelChild(piece));
  AmbientTween(piece, 1.0f, 0.25f);
  LeanTween::moveLocalY(piece, y, 0.25f * Speed()).setEaseInQuad();
  // The settling move takes a third of this wait; the rest holds the dimmed scene for a moment
  // before the light returns.
  co_yield WaitForSeconds(0.75f * Speed());
  EFFECT_GUARD(piece);
  AmbientTween(piece, 3.13f, 0.5f);
  // Set as the last light tween starts, so the board is still brightening when the next step
  // begins.
  EffectFinished = true;
  co_yield nullptr;
}

// ---- summon and converge ----

namespace {

// Darkens the board, announces the piece with a popup and then lets it form. Only the model child
// is shrunk; the piece object keeps its own scale.
platform::IEnumerator Summon(const char* name, std::string_view popupPath, std::string_view auraPath,
                             Ref<GameObject> piece, float x, float y, float z, float yaw) {
  RecordEffect(name, false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  Ref<GameObject> model = ModelChild(piece);
  FaceYaw(piece, yaw);
  // The x scale alone is kept and later given to the three axes, so the model is expected to have
  // a uniform scale.
  const float u = model->transform()->localScale().x;
  model->transform()->set_localScale(Vector3::zero());
  model->transform()->set_position({x, y, z});
  AmbientTween(piece, 0.1f, 0.5f);
  Ref<GameObject> anchor = GameObject::Find(kPopupAnchorName);
  if (anchor != nullptr) {
    Ref<platform::Transform> parent = anchor->transform()->parent();
    if (Ref<GameObject> popup = SpawnUnder(popupPath, parent != nullptr ? parent->gameObject() : Ref<GameObject>());
        popup != nullptr) {
      if (auto show = popup->GetComponent<WorldAnchoredPopup>(); show != nullptr) {
        // The point is set before ShowRoutine is started, because a coroutine runs up to its first
        // yield inside the call. It runs on the popup's own component, beside the wait below.
        show->worldPoint = {x, y, z};
        show->StartCoroutine(show->ShowRoutine());
      }
    }
    SpawnUnder(auraPath, model);
    // Both branches wait equally long, so the piece forms at the same moment with or without a
    // popup.
    co_yield WaitForSeconds(1.625f);
  } else {
    // Without the anchor there is nothing to announce: the piece still forms
    // (the light comes back in the next step) so that the board stays right.
    co_yield WaitForSeconds(1.625f);
  }
  EFFECT_GUARD(piece);
  model = ModelChild(piece);
  AmbientTween(piece, 3.13f, 0.25f);
  SpawnUnder(prefabs::kGlowBurst, model);
  LeanTween::scale(model, {u, u, u}, 0.25f);
  // Set while the model is only starting its 0.25 s of growth and the light is still coming back.
  EffectAnimations::EffectFinished = true;
  co_yield nullptr;
}

}  // namespace

// Recorded as DarkenAndSummonEffectA; the plain dome below is recorded as B with its own popup and
// aura.
platform::IEnumerator MatchBuildEffects::DarkenAndSummonToggleDomeEffect(GameObjectRef piece, float x, float y, float z,
                                                               float yaw) {
  return Summon("DarkenAndSummonEffectA", prefabs::kToggleDomeSummonPopup, prefabs::kToggleDomeSummonAura, std::move(piece), x, y, z,
                yaw);
}

platform::IEnumerator MatchBuildEffects::DarkenAndSummonDomeEffect(GameObjectRef piece, float x, float y, float z,
                                                               float yaw) {
  return Summon("DarkenAndSummonEffectB", prefabs::kDomeSummonPopup, prefabs::kDomeSummonAura, std::move(piece), x, y, z,
                yaw);
}

// Like Summon without a popup: the model is hidden for 1.625 s and then appears within 0.125 s.
// The light stays low for 0.5 s after the flash, so the flash shows against a dark board.
platform::IEnumerator MatchBuildEffects::DarkenFlashRevealEffect(GameObjectRef piece, float x, float y, float z,
                                                                float yaw) {
  RecordEffect("DarkenFlashRevealEffect", false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  Ref<GameObject> model = ModelChild(piece);
  FaceYaw(piece, yaw);
  const float u = model->transform()->localScale().x;
  model->transform()->set_localScale(Vector3::zero());
  model->transform()->set_position({x, y, z});
  AmbientTween(piece, 0.1f, 0.5f);
  SpawnUnder(prefabs::kGathering, model);
  co_yield WaitForSeconds(1.625f);
  EFFECT_GUARD(piece);
  model = ModelChild(piece);
  SpawnUnder(prefabs::kRevealFlash, model);
  LeanTween::scale(model, {u, u, u}, 0.125f);
  co_yield WaitForSeconds(0.5f);
  EFFECT_GUARD(piece);
  AmbientTween(piece, 3.13f, 0.25f);
  EffectFinished = true;
  co_yield nullptr;
}

// Lifts the other piece by 2 while the new one is hidden, forms the new one in a flash and lowers
// the other again. The flag comes after 1.625 + 0.125 + 1.25 = 3 s, whatever the speed.
platform::IEnumerator MatchBuildEffects::PairConvergeEffect(GameObjectRef other, GameObjectRef piece, float otherX,
                                                           float otherY, float otherZ, float x, float y, float z,
                                                           float yaw) {
  RecordEffect("PairConvergeEffect", false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(piece);
  Ref<GameObject> model = ModelChild(piece);
  ModelChild(other);
  FaceYaw(piece, yaw);
  const float u = model->transform()->localScale().x;
  model->transform()->set_position({x, y, z});
  model->transform()->set_localScale(Vector3::zero());
  // The other piece is optional and may vanish on the way, so it is tested before each move and
  // never ends the effect.
  if (other != nullptr) LeanTween::move(other, {otherX, otherY + 2, otherZ}, 1.625f).setEaseInOutQuad();
  AmbientTween(piece, 0.1f, 0.5f);
  // The model was moved to the point above, so the beam hangs 15 above that: for y = 2 at 17.
  Ref<GameObject> beam = SpawnFreeAt(prefabs::kOverheadBeam, model->transform()->position() + Vector3{0, 15, 0});
  co_yield WaitForSeconds(1.625f);
  EFFECT_GUARD(piece);
  model = ModelChild(piece);
  SpawnFreeAt(prefabs::kConvergenceFlash, model->transform()->position() + Vector3{0, 1, 0});
  AmbientTween(piece, 7.0f, 0.125f);
  StopLoop(beam);
  LeanTween::scale(model, {u, u, u}, 0.125f);
  co_yield WaitForSeconds(0.125f);
  EFFECT_GUARD(piece);
  if (other != nullptr) LeanTween::move(other, {otherX, otherY, otherZ}, 1.0f).setEaseInOutQuad();
  AmbientTween(piece, 0.1f, 0.25f);
  // The other piece needs 1 s to come down; the wait leaves 0.25 s more before the light returns.
  co_yield WaitForSeconds(1.25f);
  EFFECT_GUARD(piece);
  AmbientTween(piece, 3.13f, 0.5f);
  EffectFinished = true;
  co_yield nullptr;
}

// The worker turns to the target, rises to its height, stays up while the piece starts to grow and
// comes down again. Both objects are needed, so the loss of either one ends the effect at the next
// guard that tests it.
platform::IEnumerator MatchBuildEffects::RiseAndGrowEffect(GameObjectRef worker, GameObjectRef piece, float x, float y,
                                                          float z, float yaw) {
  RecordEffect("RiseAndGrowEffect", false, -1, {x, y, z}, BoardEffects::NameOf(piece));
  EFFECT_GUARD(worker);
  EFFECT_GUARD(piece);
  Ref<GameObject> model = ModelChild(worker);
  LiftLayer(worker);
  FaceYaw(piece, yaw);
  const Vector3 s = piece->transform()->localScale();
  piece->transform()->set_position({x, y, z});
  piece->transform()->set_localScale(Vector3::zero());
  // Kept for the way back: the worker comes down to this height, not to y.
  const Vector3 p0 = worker->transform()->position();
  // The arguments are x first and z second, so 0 degrees looks along +z and 90 along +x. A worker
  // at the origin with its target at (2, 0, 0) gets 90.
  const float facing = std::atan2(x - p0.x, z - p0.z) * 180.0f / platform::Mathf::PI;
  const Vector3 e = worker->transform()->localEulerAngles();
  // Only the turn is scaled by the speed; the rise and the waits keep their fixed times.
  LeanTween::rotate(worker, {e.x, facing, e.z}, 0.25f * Speed());
  Ref<GameObject> trail = SpawnTrail(model);
  LeanTween::moveY(worker, y, 0.25f).setEaseOutQuad();
  co_yield WaitForSeconds(0.25f);
  EFFECT_GUARD(worker);
  model = ModelChild(worker);
  if (Ref<GameObject> burst = SpawnUnder(prefabs::kFacingBurst, model); burst != nullptr) {
    burst->transform()->set_position(model->transform()->position());
    if (auto system = burst->GetComponent<platform::ParticleSystem>(); system != nullptr)
      system->main().set_startRotationZMultiplier(facing);
  }
  co_yield WaitForSeconds(0.25f);
  EFFECT_GUARD(piece);
  Ref<GameObject> arrival = SpawnFree(prefabs::kArrivalBurst);
  // The growth lasts as long as the two waits that follow, 0.25 + 0.25 s, so the piece is full
  // size when the worker lands.
  LeanTween::scale(piece, s, 0.5f).setEaseLinear();
  if (arrival != nullptr) arrival->transform()->set_position({x, y, z});
  co_yield WaitForSeconds(0.25f);
  EFFECT_GUARD(worker);
  LeanTween::moveY(worker, p0.y, 0.25f).setEaseInQuad();
  co_yield WaitForSeconds(0.25f);
  EFFECT_GUARD(worker);
  SpawnLanding(prefabs::kLanding, ModelChild(worker), worker);
  DestroyIfAlive(trail);
  EffectFinished = true;
  co_yield nullptr;
}

}  // namespace game
