// Card-power worker effects (glides with a wobble, spin away, slam, launch,
// lob) and the interactions between pieces (push, knock-off, shatter and
// replace, strike, lean, the swap spin). The shake is in board_effects.cpp.
#include <algorithm>
#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/math.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/board_effect_components.h"
#include "game/board/camera_controllers.h"

namespace game {

using platform::GameObject;
using platform::LeanTween;
using platform::Object;
using platform::Random;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;
using namespace effects;

namespace {

// Passing x before z to atan2 gives a yaw in degrees, measured from +z toward +x. Height plays no
// part. A move from (0,0,0) to (3,0,3) gives 45 and a move along -x gives -90. Two equal points
// give 0, so a piece that does not move sideways turns to yaw 0.
float Heading(const Vector3& a, const Vector3& b) {
  return std::atan2(b.x - a.x, b.z - a.z) * 180.0f / 3.1415927f;
}

// The turned rotation R toward the heading, and the facing turn to it.
Vector3 FacingTurn(const Ref<GameObject>& piece, float heading) {
  // Only the yaw is replaced; the piece's current x and z angles go into the target unchanged. The
  // turn has only just started when the target is returned, so callers can use it as the rest pose
  // for later wobbles.
  const Vector3 e = piece->transform()->localEulerAngles();
  const Vector3 r{e.x, heading, e.z};
  LeanTween::rotate(piece, r, 0.25f * BoardEffects::AnimationSpeed);
  return r;
}

// The random offset of up to 5 degrees per axis is added to the fixed rotation r, not to the
// current pose, so repeated wobbles cannot drift. With r.y at 90 the yaw stays between 85 and 95.
// Callers finish with a plain rotate to r to take out the last offset.
void WobbleAround(const Ref<GameObject>& worker, const Vector3& r, float t) {
  LeanTween::rotate(worker,
                    r + Vector3{Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)}, t);
}

// A tilt about the piece's own sideways axis to x degrees, keeping its
// heading. The tilt tweens the whole local rotation, which takes the short
// way: a tilt from -25 to 12 degrees must not turn the piece over the long
// way round (a single-axis turn from 335 to 12 would).
void Tilt(const Ref<GameObject>& piece, float x, float heading, float t, bool easeInBack = true) {
  // The z angle of the target is 0, so any sideways roll is taken out as well. The time is used as
  // given; callers that want it to follow AnimationSpeed must multiply it themselves.
  platform::LTDescr& tilt = LeanTween::rotateLocal(piece, {x, heading, 0}, t);
  if (easeInBack) tilt.setEaseInBack();
}

// The landing prefab under the model child, left on the board; the trail goes.
void Land(std::string_view landing, const Ref<GameObject>& piece, const Ref<GameObject>& trail) {
  // The landing needs a living piece, but the trail is destroyed either way, so a piece that
  // vanished in flight does not leave its trail behind.
  if (piece != nullptr) SpawnLanding(landing, effects::ModelChild(piece), piece);
  DestroyIfAlive(trail);
}

// The burst of an object: the shatter burst where it stood, and it goes.
void Burst(const Ref<GameObject>& object) {
  // Callers come here after a wait, when the object may be gone, so null is an ordinary case: no
  // burst and nothing to destroy.
  if (object == nullptr) return;
  // The burst hangs under the grandparent and not under the object, because the object is
  // destroyed below and would take its children with it.
  Ref<GameObject> burst = SpawnUnder(prefabs::kShatterBurst, Grandparent(object));
  if (burst != nullptr) {
    // The world position is set after the parenting, so the burst stands where the object stood
    // whatever offset the parent has.
    burst->transform()->set_position(object->transform()->position());
    burst->transform()->set_localEulerAngles(Vector3::zero());
  }
  Object::Destroy(object);
}

// A carries travel particles and ends in the soft landing, B ends in the ordinary landing. Spin
// has no landing and keeps its move effect under the model, since the spin follows in
// SpinSlideWorker.
enum class Slide { A, B, Spin };

// Lift-off, hop, wobble glide and settle; the landing by kind. Returns
// through `trail` the trail to destroy (the spin's slide destroys it only).
platform::IEnumerator SlideSteps(Slide kind, Ref<GameObject> worker, Vector3 from, Vector3 to, float headingOffset) {
  // AnimationSpeed multiplies durations, so a larger value means slower play. It is read once,
  // which keeps the tweens and waits of one glide in proportion even if the setting changes
  // midway.
  const float s = BoardEffects::AnimationSpeed;
  Ref<GameObject> model = effects::ModelChild(worker);
  // The piece is put at the start before any tween begins, because the tweens run from wherever it
  // stands at that moment.
  worker->transform()->set_localPosition(from);
  const Vector3 r = FacingTurn(worker, Heading(from, to) + headingOffset);
  Ref<GameObject> move = SpawnUnder(prefabs::kMoveEffect, model);
  LiftLayer(worker);
  Ref<GameObject> travel = kind == Slide::A ? SpawnUnder(prefabs::kTravelParticles, model) : Ref<GameObject>();
  Ref<GameObject> trail = SpawnTrail(model);
  // For A and B the move effect is taken out of the piece with its world pose kept, so it stays at
  // the departure point while the piece glides off. Without a grandparent it gets an empty parent.
  if (kind != Slide::Spin && move != nullptr) {
    move->transform()->set_localPosition({0, -0.85f, 0});
    Ref<GameObject> grand = Grandparent(worker);
    move->transform()->SetParent(grand != nullptr ? grand->transform() : Ref<platform::Transform>(), true);
  }
  // The hop goes up in 0.1 * s, but the wait is 0.25 * s, the length of the turn in FacingTurn, so
  // the piece faces its way before it comes down.
  LeanTween::moveLocalY(worker, from.y + 1, 0.1f * s);
  co_yield WaitForSeconds(0.25f * s);
  // The worker can be destroyed during any wait, so it is tested again before each use. The
  // co_return ends these steps only; the coroutine that yielded them still goes on to its finished
  // flag.
  if (worker == nullptr) co_return;
  LeanTween::moveLocalY(worker, from.y, 0.1f * s);
  LeanTween::rotate(worker, r, 0.1f * s);
  co_yield WaitForSeconds(0.1f * s);
  if (worker == nullptr) co_return;
  // The sideways glide lasts 1.0 * s, the sum of the waits after it: three wobbles of 0.2, a
  // fourth of 0.2 and the settling 0.2. Change one of them and the routine ends before or after
  // the glide does.
  LeanTween::moveLocalX(worker, to.x, 1.0f * s).setEaseInOutBack();
  LeanTween::moveLocalZ(worker, to.z, 1.0f * s).setEaseInOutBack();
  // The peak is one unit above the higher end, so a glide from height 0 to height 2 rises to 3 and
  // clears both. The rise takes 0.4 * s and is over before the descent starts at 0.6 * s.
  LeanTween::moveLocalY(worker, std::max(from.y, to.y) + 1, 0.4f * s).setEaseInBack();
  for (int i = 0; i < 3; ++i) {
    if (worker == nullptr) co_return;
    WobbleAround(worker, r, 0.2f * s);
    co_yield WaitForSeconds(0.2f * s);
  }
  if (worker == nullptr) co_return;
  // The descent starts 0.6 * s into the glide and takes 0.4 * s, so height and sideways movement
  // end together.
  LeanTween::moveLocalY(worker, to.y, 0.4f * s).setEaseOutBack();
  WobbleAround(worker, r, 0.2f * s);
  co_yield WaitForSeconds(0.2f * s);
  if (worker == nullptr) co_return;
  // This brings the piece back to the exact rotation r; without it the piece would rest with the
  // last random wobble.
  LeanTween::rotate(worker, r, 0.2f * s);
  if (kind == Slide::A) {
    Land(prefabs::kSoftLanding, worker, trail);
    StopLoop(travel);
  } else if (kind == Slide::B) {
    Land(prefabs::kLanding, worker, trail);
  } else {
    DestroyIfAlive(trail);
  }
  co_yield WaitForSeconds(0.2f * s);
}

// Wraps the slide steps with the record and the flag. The call is recorded even for a null worker.
// With signal false this routine leaves EffectFinished alone, so a caller must not wait on the
// flag for that slide.
platform::IEnumerator SlideWobble(const char* name, Slide kind, Ref<GameObject> worker, bool signal, Vector3 from,
                                  Vector3 to) {
  RecordEffect(name, signal, -1, to, BoardEffects::NameOf(worker));
  if (worker != nullptr) co_yield SlideSteps(kind, worker, from, to, 0.0f);
  if (signal) BoardEffects::EffectFinished = true;
  co_yield nullptr;
}

}  // namespace

// The effect is recorded as SlideWorkerWobbleA, so code that matches recorded names must look for
// that and not for the method's name.
platform::IEnumerator MatchEffects::SlideWorkerWobbleSoftLanding(GameObjectRef worker, bool signal, float fx, float fy, float fz,
                                                       float tx, float ty, float tz) {
  return SlideWobble("SlideWorkerWobbleA", Slide::A, std::move(worker), signal, {fx, fy, fz}, {tx, ty, tz});
}

// Shares its steps with the soft landing version but shows no travel particles. It is recorded as
// SlideWorkerWobbleB.
platform::IEnumerator MatchEffects::SlideWorkerWobbleLanding(GameObjectRef worker, bool signal, float fx, float fy, float fz,
                                                       float tx, float ty, float tz) {
  return SlideWobble("SlideWorkerWobbleB", Slide::B, std::move(worker), signal, {fx, fy, fz}, {tx, ty, tz});
}

// An optional slide from f to t comes first, then the piece spins flat, jumps to a and spins up
// again. Without the slide, f and t are not used and the spin starts where the piece stands.
// EffectFinished is set on every path, also for a null worker, so a waiting caller is released.
platform::IEnumerator MatchEffects::SpinSlideWorker(GameObjectRef worker, bool slideFirst, float fx, float fy,
                                                    float fz, float tx, float ty, float tz, float ax, float ay,
                                                    float az) {
  RecordEffect("SpinSlideWorker", slideFirst, -1, {ax, ay, az}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    // The height scale must be read before the shrink. Read afterwards it would be 0, and the
    // piece would stay flat.
    const float h = worker->transform()->localScale().y;
    if (slideFirst) co_yield SlideSteps(Slide::Spin, worker, {fx, fy, fz}, {tx, ty, tz}, 0.0f);
    if (worker != nullptr) {
      LeanTween::scaleY(worker, 0, 1.0f).setEaseInQuad();
      // 3600 degrees are ten full turns, and the ease-in makes them gather speed while the piece
      // shrinks.
      LeanTween::rotateY(worker, 3600, 1.0f).setEaseInQuad();
      co_yield WaitForSeconds(1.0f * AnimationSpeed);
    }
    if (worker != nullptr) {
      // The jump sits between the shrink and the growth. It sets a world position, while the
      // slide's start and end are local positions.
      worker->transform()->set_position({ax, ay, az});
      LeanTween::scaleY(worker, h, 1.0f).setEaseOutQuad();
      LeanTween::rotateY(worker, -3600, 1.0f).setEaseOutQuad();
      co_yield WaitForSeconds(1.0f * AnimationSpeed);
    }
  }
  EffectFinished = true;
  co_yield nullptr;
}

// The piece is not put at a start point first; it leaves from where it stands. Of the start
// coordinates only fy matters, for the height of the arc.
platform::IEnumerator MatchEffects::SlamWorkerDown(GameObjectRef worker, bool signal, float fx, float fy, float fz,
                                                   float tx, float ty, float tz) {
  RecordEffect("SlamWorkerDown", signal, -1, {tx, ty, tz}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    const float s = AnimationSpeed;
    LeanTween::moveLocalX(worker, tx, 1.0f * s).setEaseInOutBack();
    LeanTween::moveLocalZ(worker, tz, 1.0f * s).setEaseInOutBack();
    // The peak is 8 above the higher end, so from height 0 to height 2 it is 10. The rise uses the
    // first half of the sideways glide and the fall the second, slowing at the top and speeding up
    // toward the ground.
    LeanTween::moveLocalY(worker, std::max(fy, ty) + 8, 0.5f * s).setEaseOutQuad();
    (void)fx;
    (void)fz;
    co_yield WaitForSeconds(0.5f * s);
    if (worker != nullptr) LeanTween::moveLocalY(worker, ty, 0.5f * AnimationSpeed).setEaseInQuad();
    co_yield WaitForSeconds(0.5f * s);
    if (worker != nullptr) {
      // The landing is spawned under the model to get its place, then hung on the worker with its
      // world pose kept.
      if (GameObjectRef landing = SpawnUnderAt(prefabs::kLanding, effects::ModelChild(worker), {0, 0.1f, 0});
          landing != nullptr)
        landing->transform()->SetParent(worker->transform(), true);
      // The shake is extra: without a main camera the slam still completes and the flag is still
      // handled below.
      if (Ref<platform::Camera> camera = platform::Camera::main(); camera != nullptr) {
        camera->gameObject()->AddComponent<CameraShake>();
        if (auto shake = camera->GetComponent<CameraShake>(); shake != nullptr) shake->Shake(0.25f, 0.1f, 1.0f);
      }
    }
  }
  if (signal) EffectFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::LaunchWorkerSky(GameObjectRef worker, float fx, float fy, float fz, float tx,
                                                    float ty, float tz) {
  RecordEffect("LaunchWorkerSky", false, -1, {tx, ty, tz}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    const float s = AnimationSpeed;
    const Vector3 from{fx, fy, fz}, to{tx, ty, tz};
    GameObjectRef model = effects::ModelChild(worker);
    worker->transform()->set_localPosition(from);
    // The extra 180 degrees make the piece leave away from its goal and come back in from the far
    // side. From (0,0,0) to (0,0,10) it flies out to z = -15, reappears at z = 22.5 and moves back
    // to 10.
    const float h = Heading(from, to) + 180.0f;
    const Vector3 r = FacingTurn(worker, h);
    GameObjectRef move = SpawnUnder(prefabs::kMoveEffect, model);
    LiftLayer(worker);
    GameObjectRef trail = SpawnTrail(model);
    if (move != nullptr) {
      move->transform()->set_localPosition({0, -0.85f, 0});
      GameObjectRef grand = Grandparent(worker);
      move->transform()->SetParent(grand != nullptr ? grand->transform() : Ref<platform::Transform>(), true);
    }
    LeanTween::moveLocalY(worker, from.y + 1, 0.1f * s);
    co_yield WaitForSeconds(0.25f * s);
    if (worker != nullptr) {
      LeanTween::moveLocalY(worker, from.y, 0.1f * s);
      LeanTween::rotate(worker, r, 0.1f * s);
    }
    co_yield WaitForSeconds(0.1f * s);
    // A climb peaks one unit above the end; a level or downward move peaks 20 above the start.
    // From height 2 to height 2 the peak is therefore 22.
    const float peak = to.y > from.y ? to.y + 1 : from.y + 20;
    // The rise takes 0.75 * s, the sum of this wait and the next one, so it ends together with the
    // sideways flight.
    if (worker != nullptr) LeanTween::moveLocalY(worker, peak, 0.75f * s).setEaseInQuint();
    co_yield WaitForSeconds(0.25f * s);
    const float hr = h * platform::Mathf::Deg2Rad;
    if (worker != nullptr) {
      LeanTween::moveLocalX(worker, from.x + std::sin(hr) * 15, 0.5f * s).setEaseInQuad();
      LeanTween::moveLocalZ(worker, from.z + std::cos(hr) * 15, 0.5f * s).setEaseInQuad();
    }
    co_yield WaitForSeconds(0.5f * s);
    if (worker != nullptr) {
      // Taking PI off turns the outward direction round again, back to the plain heading from
      // start to end. The re-entry point therefore lies beyond the goal.
      const float back = hr - platform::Mathf::PI;
      // Only x and z jump; the height is the one the climb has reached, so the descent starts from
      // there.
      worker->transform()->set_position(
          {to.x + std::sin(back) * 15, worker->transform()->position().y, to.z + std::cos(back) * 12.5f});
      LeanTween::moveLocalX(worker, to.x, 0.5f * s).setEaseOutQuad();
      LeanTween::moveLocalY(worker, to.y, 0.5f * s).setEaseOutQuint();
      LeanTween::moveLocalZ(worker, to.z, 0.5f * s).setEaseOutQuad();
    }
    co_yield WaitForSeconds(0.5f * s);
    Land(prefabs::kLanding, worker, trail);
    co_yield WaitForSeconds(0.2f * s);
  }
  EffectFinished = true;
  co_yield nullptr;
}

// The object flies in two halves of half a second: up to a midpoint, then down to the point. The
// times are fixed and do not follow AnimationSpeed.
platform::IEnumerator MatchEffects::LobProjectileToPoint(GameObjectRef lobbed, float x, float y, float z) {
  RecordEffect("LobProjectileToPoint", false, -1, {x, y, z}, BoardEffects::NameOf(lobbed));
  const Vector3 point{x, y, z};
  if (lobbed != nullptr) {
    GameObjectRef model = effects::ModelChild(lobbed);
    GameObjectRef launch = SpawnFreeAt(prefabs::kLobLaunch, model->transform()->position() + Vector3{0, -2, 0});
    // This is the arc's starting reference when the launch prefab could not be spawned; otherwise
    // the prefab's own position replaces it below.
    Vector3 l = model->transform()->position() + Vector3{0, -2, 0};
    if (launch != nullptr) {
      launch->transform()->LookAt(point, Vector3::up());
      // LookAt serves only to find the yaw toward the point. The x and z angles are then fixed,
      // and the yaw is turned by 180 degrees.
      launch->transform()->set_localEulerAngles({-90, launch->transform()->localEulerAngles().y + 180, 0});
      l = launch->transform()->position();
    }
    // The apex is 5 above the middle of the two heights: from 0 to 4 it is 7. Height eases out
    // here and in on the way down while x and z run evenly, which gives the curve of a throw.
    LeanTween::moveY(lobbed, (point.y + l.y) / 2 + 5, 0.5f).setEaseOutQuad();
    LeanTween::moveX(lobbed, (point.x + l.x) / 2, 0.5f);
    LeanTween::moveZ(lobbed, (point.z + l.z) / 2, 0.5f);
    co_yield WaitForSeconds(0.5f);
    if (lobbed != nullptr) {
      LeanTween::moveY(lobbed, point.y, 0.5f).setEaseInQuad();
      LeanTween::moveX(lobbed, point.x, 0.5f);
      LeanTween::moveZ(lobbed, point.z, 0.5f);
    }
    StopLoop(launch);
    // Set early on purpose: the caller goes on for the last quarter second.
    co_yield WaitForSeconds(0.25f);
    SpawnFreeAt(prefabs::kLobImpact, point);
  }
  EffectFinished = true;
  co_yield nullptr;
}

// ---- piece interactions ----

platform::IEnumerator MatchEffects::PushWorkerBack(GameObjectRef pusher, GameObjectRef pushed, float pfx, float pfy,
                                                   float pfz, float ptx, float pty, float ptz, float qfx, float qfy,
                                                   float qfz, float qtx, float qty, float qtz) {
  RecordEffect("PushWorkerBack", false, -1, {qtx, qty, qtz}, BoardEffects::NameOf(pushed));
  // The p values belong to the pusher and the q values to the pushed piece, all as local
  // positions. Only the pusher is put at its start; pushedFrom just serves to find the middle of
  // the flight.
  const Vector3 pusherFrom{pfx, pfy, pfz}, pusherTo{ptx, pty, ptz}, pushedFrom{qfx, qfy, qfz}, pushedTo{qtx, qty, qtz};
  // Both pieces must exist at the start. After that each one is tested alone, so if one vanishes
  // the other still finishes its movement.
  if (pusher != nullptr && pushed != nullptr) {
    const float s = AnimationSpeed;
    const float heading = Heading(pusherFrom, pusherTo);
    pusher->transform()->set_localPosition(pusherFrom);
    FacingTurn(pusher, heading);
    // The move effect gets its place from the pusher's model and is then hung higher up with its
    // world pose kept, so it stays behind when the pusher lunges.
    if (GameObjectRef move = SpawnUnderAt(prefabs::kMoveEffect, effects::ModelChild(pusher), {0, -0.85f, 0});
        move != nullptr) {
      GameObjectRef grand = Grandparent(pusher);
      move->transform()->SetParent(grand != nullptr ? grand->transform() : Ref<platform::Transform>(), true);
    }
    LiftLayer(pushed);
    LeanTween::moveLocalY(pusher, pusherTo.y + 1.5f, 0.5f * s);
    Tilt(pusher, 45, heading, 0.5f);
    co_yield WaitForSeconds(0.5f * s);
    if (pusher != nullptr) {
      // The tilt swings from 45 to -45 as the lunge starts, all with the heading worked out once
      // above, so the pusher keeps facing along its path.
      Tilt(pusher, -45, heading, 0.25f);
      LeanTween::moveLocalX(pusher, pusherTo.x, 0.25f * s).setEaseInOutBack();
      LeanTween::moveLocalZ(pusher, pusherTo.z, 0.25f * s).setEaseInOutBack();
    }
    if (pushed != nullptr) SpawnLanding(prefabs::kPushHit, effects::ModelChild(pushed), pushed, 0.0f);
    co_yield WaitForSeconds(0.1f * s);
    GameObjectRef trail;
    if (pushed != nullptr) {
      trail = SpawnTrail(effects::ModelChild(pushed));
      // First half of the pushed piece's arc: to the middle in x and z, and to 4 above its final
      // height. From x = 0 to x = 6 it passes x = 3. The second half starts 0.25 * s later, after
      // the two waits of 0.15 and 0.1.
      LeanTween::moveLocalX(pushed, (pushedFrom.x + pushedTo.x) / 2, 0.25f * s).setEaseInQuad();
      LeanTween::moveLocalY(pushed, pushedTo.y + 4, 0.25f * s).setEaseInQuad();
      LeanTween::moveLocalZ(pushed, (pushedFrom.z + pushedTo.z) / 2, 0.25f * s).setEaseInQuad();
    }
    co_yield WaitForSeconds(0.15f * s);
    if (pusher != nullptr) Tilt(pusher, 0, heading, 0.5f);
    co_yield WaitForSeconds(0.1f * s);
    if (pushed != nullptr) {
      LeanTween::moveLocalX(pushed, pushedTo.x, 0.25f * s).setEaseOutQuad();
      LeanTween::moveLocalY(pushed, pushedTo.y, 0.25f * s).setEaseOutQuad();
      LeanTween::moveLocalZ(pushed, pushedTo.z, 0.25f * s).setEaseOutQuad();
    }
    co_yield WaitForSeconds(0.15f * s);
    // The pusher has hung 1.5 above its goal since the wind-up and only now comes down. The waits
    // of 0.1 and 0.15 that follow add up to the 0.25 * s this takes.
    if (pusher != nullptr) LeanTween::moveLocalY(pusher, pusherTo.y, 0.25f * s);
    co_yield WaitForSeconds(0.1f * s);
    Land(prefabs::kLanding, pushed, trail);
    co_yield WaitForSeconds(0.15f * s);
  }
  EffectFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::PairKnockOffWorker(GameObjectRef first, GameObjectRef second, GameObjectRef victim) {
  RecordEffect("PairKnockOffWorker", false, -1, {}, BoardEffects::NameOf(victim));
  if (first != nullptr && second != nullptr && victim != nullptr) {
    LiftLayer(victim);
    // A random direction on the full circle picks where the victim falls: 15 units from the world
    // origin and 3.5 below height zero. An angle of 0 gives (15, -3.5, 0). The victim's own place
    // has no influence on it.
    const float r = Random::Range(0.0f, 6.2831855f);
    const Vector3 t{std::cos(r) * 15, -3.5f, std::sin(r) * 15};
    // The starting places of the two attackers are kept, because they fly back to exactly these
    // after the blow.
    const Vector3 p1 = first->transform()->position();
    const Vector3 p2 = second->transform()->position();
    const Vector3 v = victim->transform()->position();
    FacingTurn(first, Heading(p1, v));
    FacingTurn(second, Heading(p2, v));
    co_yield WaitForSeconds(0.25f);
    // The captures are by reference, so each call tests the pieces as they are at that moment.
    // Steps that involve all three are skipped as soon as one is gone, while the waits still run.
    auto alive = [&] { return first != nullptr && second != nullptr && victim != nullptr; };
    if (alive()) {
      const Vector3 at = victim->transform()->position();
      // Each attacker stops halfway between its own place and the victim: from x = 0 toward a
      // victim at x = 4 it goes to 2.
      LeanTween::move(first, (at + p1) * 0.5f, 0.25f).setEaseInOutQuad();
      LeanTween::move(second, (at + p2) * 0.5f, 0.25f).setEaseInOutQuad();
    }
    co_yield WaitForSeconds(0.25f);
    GameObjectRef trail;
    if (alive()) {
      LeanTween::moveY(first, p1.y + 3, 0.25f).setEaseOutQuad();
      LeanTween::moveY(second, p2.y + 3, 0.25f).setEaseOutQuad();
      LeanTween::moveY(victim, victim->transform()->position().y + 3, 0.25f).setEaseOutQuad();
      trail = SpawnTrail(effects::ModelChild(victim));
    }
    co_yield WaitForSeconds(0.25f);
    if (alive()) {
      const Vector3 at = victim->transform()->position();
      SpawnFreeAt(prefabs::kDepartureMarker, at + Vector3{0, 2, 0});
      LeanTween::move(first, p1, 0.25f).setEaseInQuad();
      LeanTween::move(second, p2, 0.25f).setEaseInQuad();
      // The victim's apex is 13.5 above the middle of its height and the fall height. From height
      // 3.5 the middle is 0, so the apex is 13.5.
      LeanTween::moveY(victim, (t.y + at.y) / 2 + 13.5f, 0.5f).setEaseOutQuad();
      LeanTween::moveX(victim, (t.x + at.x) / 2, 0.5f);
      LeanTween::moveZ(victim, (t.z + at.z) / 2, 0.5f);
    }
    co_yield WaitForSeconds(0.5f);
    // From here only the victim matters. It ends at the fall point and is not destroyed by this
    // routine; only its trail is.
    if (victim != nullptr) {
      LeanTween::moveY(victim, t.y, 0.5f).setEaseInQuad();
      LeanTween::moveX(victim, t.x, 0.5f);
      LeanTween::moveZ(victim, t.z, 0.5f);
    }
    co_yield WaitForSeconds(0.5f);
    DestroyIfAlive(trail);
  }
  EffectFinished = true;
  // Focus is switched on at the end whether or not the effect played, so a null piece cannot leave
  // it off.
  BoardEffects::FocusAllowed = true;
  co_yield nullptr;
}

// The actor and the shattered piece are required. The replacement is optional and is tested after
// the burst; without one the effect ends there.
platform::IEnumerator MatchEffects::ShatterAndReplaceWorker(GameObjectRef actor, GameObjectRef shattered,
                                                            GameObjectRef replacement, float x, float y, float z) {
  RecordEffect("ShatterAndReplaceWorker", false, -1, {x, y, z}, BoardEffects::NameOf(shattered));
  if (actor != nullptr && shattered != nullptr) {
    FacingTurn(actor, Heading(actor->transform()->position(), shattered->transform()->position()));
    co_yield WaitForSeconds(0.25f);
    if (actor != nullptr) SpawnUnder(prefabs::kChargeUp, effects::ModelChild(actor));
    co_yield WaitForSeconds(1.0f);
    if (shattered != nullptr) {
      shattered->AddComponent<ShakenOffPieceMark>();
      // Six shakes grow shorter and stronger: the first takes 0.3 s with up to 1 degree per axis,
      // the sixth 0.05 s with up to 6. Together they last 1.05 s. The loop runs k from 1 to 6, so
      // the table needs exactly six entries.
      static constexpr float kDurations[6] = {0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f};
      for (int k = 1; k <= 6 && shattered != nullptr; ++k) {
        const float d = kDurations[k - 1];
        const Vector3 e = shattered->transform()->localEulerAngles();
        const float a = static_cast<float>(k);
        LeanTween::rotateX(shattered, e.x + Random::Range(-a, a), d).setEaseShake();
        LeanTween::rotateY(shattered, e.y + Random::Range(-a, a), d).setEaseShake();
        LeanTween::rotateZ(shattered, e.z + Random::Range(-a, a), d).setEaseShake();
        co_yield WaitForSeconds(d);
      }
    }
    Burst(shattered);
    if (replacement != nullptr) {
      const float s = AnimationSpeed;
      GameObjectRef model = effects::ModelChild(replacement);
      // The replacement starts 25 units above its place and falls in 0.5 * s, speeding up on the
      // way.
      replacement->transform()->set_localPosition({x, y + 25, z});
      LiftLayer(replacement);
      GameObjectRef beam = SpawnUnderAt(prefabs::kDropBeam, model, {0, 38.5f, 0}, {90, 0, 0});
      // The model is turned by a whole number of quarter turns, so a drawn 2 gives 180 degrees.
      // Only the model child turns, not the piece itself.
      model->transform()->set_localEulerAngles({0, 90.0f * static_cast<float>(Random::Range(0, 4)), 0});
      LeanTween::moveLocalY(replacement, y, 0.5f * s).setEaseInQuad();
      co_yield WaitForSeconds(0.5f * s);
      DestroyIfAlive(beam);
      if (replacement != nullptr) {
        RestoreLayer(replacement);
        GameObjectRef landing = SpawnLanding(prefabs::kDropInLanding, effects::ModelChild(replacement), replacement, 1.0f);
        if (landing != nullptr) landing->transform()->set_localScale(Vector3::one());
        // After the impact the piece bounces one unit up and back down, 0.25 * s each way.
        LeanTween::moveLocalY(replacement, y + 1, 0.25f * s).setEaseOutQuad();
      }
      co_yield WaitForSeconds(0.25f * s);
      if (replacement != nullptr) LeanTween::moveLocalY(replacement, y, 0.25f * s).setEaseInQuad();
      co_yield WaitForSeconds(0.25f * s);
    }
  }
  EffectFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::LeanAndStrikeTarget(GameObjectRef actor, GameObjectRef target) {
  RecordEffect("LeanAndStrikeTarget", false, -1, {}, BoardEffects::NameOf(target));
  if (actor != nullptr && target != nullptr) {
    // The heading is worked out once, before the waits. Later tilts set the whole rotation and
    // need it to keep the actor facing the target.
    const float heading = Heading(actor->transform()->position(), target->transform()->position());
    FacingTurn(actor, heading);
    co_yield WaitForSeconds(0.25f * AnimationSpeed);
    if (actor != nullptr) Tilt(actor, 45, heading, 0.25f);
    co_yield WaitForSeconds(0.25f * AnimationSpeed);
    if (actor != nullptr && target != nullptr) {
      Tilt(actor, 0, heading, 0.5f);
      // Both ends of the shot are raised by 2, so it flies above the pieces' base positions. The
      // arc component does the moving; a prefab without it is not launched.
      const Vector3 from = actor->transform()->position() + Vector3{0, 2, 0};
      if (GameObjectRef projectile = SpawnFreeAt(prefabs::kStrikeProjectile, from); projectile != nullptr) {
        if (auto arc = projectile->GetComponent<ArcMoveAndDestroy>(); arc != nullptr)
          arc->Launch(from, target->transform()->position() + Vector3{0, 2, 0});
      }
    }
    co_yield WaitForSeconds(0.5f);
    // The target bursts after the fixed half second, not on a signal from the projectile. This
    // also happens if the actor has vanished, and Burst accepts a target that is already gone.
    Burst(target);
  }
  EffectFinished = true;
  co_yield nullptr;
}

// The actor leans back to -25 degrees, forward to 12 and then upright, with the effects placed in
// between. At speed 1 the waits add up to 3.4 s.
platform::IEnumerator MatchEffects::LeanTowardEffect(GameObjectRef actor, GameObjectRef removed, float x, float y,
                                                     float z) {
  RecordEffect("LeanTowardEffect", false, -1, {x, y, z}, BoardEffects::NameOf(removed));
  if (actor != nullptr) {
    const float heading = Heading(actor->transform()->position(), {x, y, z});
    FacingTurn(actor, heading);
    co_yield WaitForSeconds(0.25f);
    if (actor != nullptr) Tilt(actor, -25, heading, 0.5f);
    co_yield WaitForSeconds(0.5f * AnimationSpeed);
    if (actor != nullptr) Tilt(actor, 12, heading, 0.25f);
    co_yield WaitForSeconds(0.25f * AnimationSpeed);
    if (actor != nullptr) {
      if (GameObjectRef lean = SpawnFreeAt(prefabs::kLeanEffect, actor->transform()->position() + Vector3{0, 3, 0});
          lean != nullptr)
        lean->transform()->set_localEulerAngles({0, heading, 0});
    }
    co_yield WaitForSeconds(0.5f * AnimationSpeed);
    if (actor != nullptr) Tilt(actor, 0, heading, 0.25f);
    co_yield WaitForSeconds(0.5f);
    // The target effect depends only on the given point, so it appears even if the actor vanished
    // during the lean.
    if (GameObjectRef target = SpawnFreeAt(prefabs::kLeanTarget, {x, y, z}); target != nullptr)
      target->transform()->set_localScale(Vector3::one());
    co_yield WaitForSeconds(1.4f);
  }
  // This stands outside the actor test, so the removed piece goes even when there was no actor to
  // play the lean.
  DestroyIfAlive(removed);
  EffectFinished = true;
  co_yield nullptr;
}

// The lists are taken by value, so the coroutine keeps its own copies across the waits and the
// caller may change its lists meanwhile.
platform::IEnumerator MatchEffects::SwapWorkerListsWithSpin(std::vector<GameObjectRef> first,
                                                            std::vector<GameObjectRef> second) {
  RecordEffect("SwapWorkerListsWithSpin");
  Ref<platform::Camera> camera = platform::Camera::main();
  Ref<CameraOrbitControl> control = camera != nullptr ? camera->GetComponent<CameraOrbitControl>() : nullptr;
  // The orbit control is off while the camera's parent is spun by a tween, and on again at the
  // end. Leave out the second call and it would stay off.
  if (control != nullptr) control->set_enabled(false);
  SpawnFree(prefabs::kSwapSpin);
  if (camera != nullptr) {
    if (Ref<platform::Transform> parent = camera->transform()->parent(); parent != nullptr)
      LeanTween::rotateY(parent->gameObject(), parent->localEulerAngles().y + 3600, 2.0f).setEaseInOutQuad();
  }
  co_yield WaitForSeconds(1.75f);
  // Only as many pairs are swapped as the shorter list has; with lists of 3 and 2 the third piece
  // stays where it is. A pair with a null on either side is skipped whole.
  const std::size_t pairs = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    if (first[i] == nullptr || second[i] == nullptr) continue;
    // The first position must be saved, because the next line overwrites it before the second
    // piece can take it.
    const Vector3 a = first[i]->transform()->position();
    first[i]->transform()->set_position(second[i]->transform()->position());
    second[i]->transform()->set_position(a);
    SpawnUnder(prefabs::kSwapMarker, effects::ModelChild(first[i]));
    SpawnUnder(prefabs::kSwapMarker, effects::ModelChild(second[i]));
  }
  co_yield WaitForSeconds(0.25f);
  if (control != nullptr) control->set_enabled(true);
  EffectFinished = true;
  co_yield nullptr;
}

}  // namespace game
