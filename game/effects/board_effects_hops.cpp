// The card-specific ways a worker travels: hops, quick hops, a flip leap,
// high flights, arc jumps, a spin, a slide, and the hop along a path.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/math.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"

namespace game {

using platform::GameObject;
using platform::LeanTween;
using platform::Random;
using platform::Ref;
using platform::Vector3;
using platform::WaitForSeconds;
using namespace effects;

namespace {

// The angle in degrees from +z toward +x, ignoring height: from (0,0,0) to (5,0,0) it is 90. Two
// equal points give 0.
float Yaw(const Vector3& from, const Vector3& to) {
  return std::atan2(to.x - from.x, to.z - from.z) * platform::Mathf::Rad2Deg;
}

// Sets the local position to the start and turns to face the end; returns
// the Euler angles turned to.
Vector3 TurnToward(const Ref<GameObject>& worker, const Vector3& start, const Vector3& end, float time) {
  // The move to the start is immediate, while the turn runs as a tween. The returned angles are
  // the final ones, valid as a rest pose before the turn has finished.
  worker->transform()->set_localPosition(start);
  const Vector3 e = worker->transform()->localEulerAngles();
  const Vector3 euler{e.x, Yaw(start, end), e.z};
  LeanTween::rotate(worker, euler, time);
  return euler;
}

// The kind chooses the times, the peak height, the easing and the effects inside Hop. The methods
// below differ mostly in the kind they pass.
enum class HopKind { Hop, Burst, ChainHop, SpareQuickHop, Flip, ClimbHighFly, LongJumpFly };

// Each movement has its own length and a separate wait before the next one. Where the wait is the
// shorter, the two overlap, which turns three straight moves into a curve.
struct HopTimes {
  float turn, lift, liftWait, cross, crossWait, drop, dropWait;
};

// One coroutine behind all these hops: turn, lift, cross, drop, then the landing marks. The
// variant flag selects an effect for the quick kinds only, and player is used only by Burst; for
// the other kinds both are just recorded.
platform::IEnumerator Hop(const char* name, HopKind kind, Ref<GameObject> worker, int player, bool variant,
                          Vector3 start, Vector3 end) {
  RecordEffect(name, variant, player, end, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    const float s = BoardEffects::AnimationSpeed;
    const bool quick = kind == HopKind::ChainHop || kind == HopKind::SpareQuickHop;
    const bool fly = kind == HopKind::ClimbHighFly || kind == HopKind::LongJumpFly;
    // At speed 1 the crossing starts at 0.1666 s, halfway through the lift. The drop starts at
    // 0.3332 s, when the lift ends, and crossing and drop both end at 0.4998 s. Changing one
    // number breaks this fit.
    HopTimes t{0.25f * s, 0.3332f * s, 0.1666f * s, 0.3332f * s, 0.1666f * s, 0.1666f * s, 0.1666f * s};
    if (quick) t = {0.125f * s, 0.1666f * s, 0.0833f * s, 0.1666f * s, 0.0833f * s, 0.0833f * s, 0.0833f * s};
    // In flights only the turn follows AnimationSpeed; the other times are fixed seconds. The lift
    // ends at 0.6664 s, just when the drop starts.
    if (fly) t = {0.25f * s, 0.6664f, 0.1666f, 0.9996f, 0.4998f, 0.6664f, 0.6664f};
    Ref<GameObject> model = effects::ModelChild(worker);
    TurnToward(worker, start, end, t.turn);
    // One unit above the higher end: a hop from height 0 to 2 peaks at 3. The flip and the flights
    // replace this value below.
    float liftTo = std::max(start.y, end.y) + 1;
    if (kind == HopKind::Flip) {
      LiftLayer(worker);
      // The flip waits until the turn is done before it leaves the ground; the other kinds lift
      // off while still turning.
      co_yield WaitForSeconds(0.25f * s);
      // The jump to the end skips the rest of the movement but still sets the flag, so a caller
      // does not wait forever for a worker that is gone.
      if (worker == nullptr) goto finish;
      liftTo = std::max(start.y, end.y) + 5;
    } else {
      SpawnUnder(prefabs::kMoveEffect, model);
      if (quick) {
        const auto& variants = kind == HopKind::ChainHop ? prefabs::kChainHopVariants : prefabs::kSpareQuickHopVariants;
        // A true variant takes entry 0 and a false one takes entry 1.
        SpawnUnder(variants[variant ? 0 : 1], model);
      }
      if (fly) {
        SpawnUnder(prefabs::kFlightEffects[kind == HopKind::ClimbHighFly ? 0 : 1], model);
        // A climb peaks 3 above the end, so 0 to 2 gives 5. A level or downward flight peaks 7.5
        // above the start, so 2 to 2 gives 9.5.
        liftTo = end.y > start.y ? end.y + 3 : start.y + 7.5f;
      }
      LiftLayer(worker);
    }
    {
      platform::LTDescr& lift = LeanTween::moveLocalY(worker, liftTo, t.lift);
      // Flights slow down toward the top and speed up when falling, like a thrown body. The hops
      // use the opposite easing for both halves.
      if (fly) lift.setEaseOutQuad(); else lift.setEaseInQuad();
    }
    if (kind == HopKind::Flip) {
      const Vector3 right = worker->transform()->localRotation() * Vector3::right();
      // A whole turn leaves the piece facing as before. At speed 1 its 0.6664 s equal the waits of
      // 0.1, 0.2332, 0.1666 and 0.1666, so the somersault ends with the landing.
      LeanTween::rotateAroundLocal(worker, right, 360.0f, 0.6664f);
      co_yield WaitForSeconds(0.1f * s);
      SpawnFreeAt(prefabs::kFlipTakeOff, start + Vector3{0, 0.1f, 0});
      co_yield WaitForSeconds(0.2332f * s);
    } else {
      co_yield WaitForSeconds(t.liftWait);
    }
    if (worker == nullptr) goto finish;
    if (kind == HopKind::Hop) SpawnFreeAt(prefabs::kHopTakeOff, start + Vector3{0, 0.1f, 0});
    if (fly) SpawnFreeAt(prefabs::kFlightMarks[kind == HopKind::ClimbHighFly ? 0 : 1], start + Vector3{0, 0.1f, 0});
    LeanTween::moveLocalX(worker, end.x, t.cross).setEaseInOutQuad();
    LeanTween::moveLocalZ(worker, end.z, t.cross).setEaseInOutQuad();
    co_yield WaitForSeconds(t.crossWait);
    if (worker == nullptr) goto finish;
    {
      platform::LTDescr& drop = LeanTween::moveLocalY(worker, end.y, t.drop);
      if (fly) drop.setEaseInQuad(); else drop.setEaseOutQuad();
    }
    co_yield WaitForSeconds(t.dropWait);
    if (worker == nullptr) goto finish;
    if (kind == HopKind::Burst) {
      // Players count from 0 but the marker prefabs from 1, so player 0 loads number 1.
      // HopWorkerBurst must therefore get a real player index and not the -1 used by the other
      // hops.
      const std::string path = std::string(prefabs::kBurstMarkerPrefix) + std::to_string(player + 1) +
                               std::string(prefabs::kBurstMarkerSuffix);
      const float yaw = worker->transform()->localEulerAngles().y;
      for (int k = 0; k < 4; ++k) {
        Ref<GameObject> marker =
            SpawnFreeAt(path, start + (end - start) * (static_cast<float>(k) / 4) + Vector3{0, 1.5f, 0});
        if (marker == nullptr) continue;
        const Vector3 e = marker->transform()->localEulerAngles();
        // Only the yaw comes from the worker; the x and z angles the marker was spawned with are
        // kept.
        marker->transform()->set_localEulerAngles({e.x, yaw, e.z});
      }
    }
    if (kind == HopKind::Flip) SpawnFreeAt(prefabs::kFlipLanding, end + Vector3{0, 0.1f, 0});
    if (fly) SpawnFreeAt(prefabs::kFlightMarks[kind == HopKind::ClimbHighFly ? 0 : 1], end + Vector3{0, 0.1f, 0});
  }
finish:
  BoardEffects::EffectFinished = true;
  co_yield nullptr;
}

}  // namespace

platform::IEnumerator MatchEffects::HopWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                              float ez) {
  return Hop("HopWorker", HopKind::Hop, std::move(worker), -1, false, {sx, sy, sz}, {ex, ey, ez});
}
platform::IEnumerator MatchEffects::HopWorkerBurst(GameObjectRef worker, int player, float sx, float sy, float sz,
                                                   float ex, float ey, float ez) {
  return Hop("HopWorkerBurst", HopKind::Burst, std::move(worker), player, false, {sx, sy, sz}, {ex, ey, ez});
}
// Recorded as QuickHopWorkerA, so a search of the recorded names needs that and not the method's
// name.
platform::IEnumerator MatchEffects::ChainHopWorker(GameObjectRef worker, bool variant, float sx, float sy, float sz,
                                                    float ex, float ey, float ez) {
  return Hop("QuickHopWorkerA", HopKind::ChainHop, std::move(worker), -1, variant, {sx, sy, sz}, {ex, ey, ez});
}
platform::IEnumerator MatchEffects::FlipWorkerLeap(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                   float ey, float ez) {
  return Hop("FlipWorkerLeap", HopKind::Flip, std::move(worker), -1, false, {sx, sy, sz}, {ex, ey, ez});
}
// Recorded as FlyWorkerHighA. It takes the first of the two flight effects and flight marks.
platform::IEnumerator MatchEffects::FlyClimbHighWorker(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                   float ey, float ez) {
  return Hop("FlyWorkerHighA", HopKind::ClimbHighFly, std::move(worker), -1, false, {sx, sy, sz}, {ex, ey, ez});
}
// Recorded as FlyWorkerHighB. It takes the second flight effect and mark, but shares times and
// peak heights with the climbing flight.
platform::IEnumerator MatchEffects::FlyLongJumpWorker(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                   float ey, float ez) {
  return Hop("FlyWorkerHighB", HopKind::LongJumpFly, std::move(worker), -1, false, {sx, sy, sz}, {ex, ey, ez});
}

// This jump reports through ArcJumpFinished and leaves EffectFinished untouched, so a caller has
// to wait on the former. The flag is also set for a null worker.
platform::IEnumerator MatchEffects::JumpWorkerArc(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                  float ey, float ez) {
  RecordEffect("JumpWorkerArc", false, -1, {ex, ey, ez}, BoardEffects::NameOf(worker));
  const Vector3 start{sx, sy, sz}, end{ex, ey, ez};
  if (worker != nullptr) {
    TurnToward(worker, start, end, 0.25f * AnimationSpeed);
    SpawnFreeAt(prefabs::kArcTakeOff, start);
    SpawnFreeAt(prefabs::kDepartureMarker, start + Vector3{0, 2, 0});
    // Read after TurnToward has placed the piece, and as a world position, because the tweens
    // below move it in world space.
    const Vector3 p = worker->transform()->position();
    // The apex is 5 above the middle of the two heights: from 0 to 2 it is 6. The second half,
    // after the wait, falls from there to the end.
    LeanTween::moveY(worker, (end.y + p.y) / 2 + 5, 0.5f).setEaseOutQuad();
    LeanTween::moveX(worker, (end.x + p.x) / 2, 0.5f);
    LeanTween::moveZ(worker, (end.z + p.z) / 2, 0.5f);
    co_yield WaitForSeconds(0.5f);
    if (worker != nullptr) {
      LeanTween::moveY(worker, end.y, 0.5f).setEaseInQuad();
      LeanTween::moveX(worker, end.x, 0.5f);
      LeanTween::moveZ(worker, end.z, 0.5f);
    }
    co_yield WaitForSeconds(0.5f);
    SpawnFreeAt(prefabs::kLanding, end + Vector3{0, 0.1f, 0});
  }
  ArcJumpFinished = true;
  co_yield nullptr;
}

// No start is passed in; the jump begins where the worker stands. It first rises slowly for 2
// seconds, then flies an arc of two half seconds. None of these waits follow AnimationSpeed.
platform::IEnumerator MatchEffects::JumpWorkerToPoint(GameObjectRef worker, float ex, float ey, float ez) {
  RecordEffect("JumpWorkerToPoint", false, -1, {ex, ey, ez}, BoardEffects::NameOf(worker));
  const Vector3 end{ex, ey, ez};
  if (worker != nullptr) {
    GameObjectRef model = effects::ModelChild(worker);
    LiftLayer(worker);
    SpawnFreeAt(prefabs::kJumpTakeOff, model->transform()->position());
    const Vector3 start = worker->transform()->position();
    const Vector3 e = worker->transform()->localEulerAngles();
    LeanTween::rotate(worker, {e.x, Yaw(start, end), e.z}, 0.25f * AnimationSpeed);
    LeanTween::moveY(worker, start.y + 5, 2.0f).setEaseInOutQuad();
    co_yield WaitForSeconds(2.0f);
    GameObjectRef trail;
    if (worker != nullptr) {
      trail = SpawnTrail(effects::ModelChild(worker));
      // The position is read again because the piece now hangs 5 higher. From a start and end at
      // height 0 the middle is 2.5, so the arc's apex is 7.5.
      const Vector3 p = worker->transform()->position();
      LeanTween::moveY(worker, (end.y + p.y) / 2 + 5, 0.5f).setEaseOutQuad();
      LeanTween::moveX(worker, (end.x + p.x) / 2, 0.5f);
      LeanTween::moveZ(worker, (end.z + p.z) / 2, 0.5f);
    }
    co_yield WaitForSeconds(0.5f);
    if (worker != nullptr) {
      LeanTween::moveY(worker, end.y, 0.5f).setEaseInQuad();
      LeanTween::moveX(worker, end.x, 0.5f);
      LeanTween::moveZ(worker, end.z, 0.5f);
    }
    co_yield WaitForSeconds(0.5f);
    // The impact belongs to the point and appears even without the worker, while the landing below
    // needs a living piece to hang on.
    SpawnFreeAt(prefabs::kJumpImpact, end);
    if (worker != nullptr) SpawnLanding(prefabs::kLanding, effects::ModelChild(worker), worker);
    DestroyIfAlive(trail);
  }
  EffectFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::SpinWorker(GameObjectRef worker, float sx, float sy, float sz, float ex, float ey,
                                               float ez) {
  RecordEffect("SpinWorker", false, -1, {ex, ey, ez}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    // The height is saved before the shrink to 0, since it could not be read back afterwards.
    const float h = worker->transform()->localScale().y;
    SpawnFreeAt(prefabs::kSpinDeparture, {sx, sy, sz});
    LeanTween::scaleY(worker, 0, 0.5f).setEaseInQuad();
    // 1800 degrees are five full turns; on arrival the piece spins the other way while it grows
    // back to its saved height.
    LeanTween::rotateY(worker, 1800, 0.5f).setEaseInQuad();
    co_yield WaitForSeconds(0.5f * AnimationSpeed);
    // The arrival effect shows a quarter second before the piece does. The start coordinates serve
    // only the departure effect.
    SpawnFreeAt(prefabs::kSpinArrival, {ex, ey, ez});
    co_yield WaitForSeconds(0.25f);
    if (worker != nullptr) {
      worker->transform()->set_position({ex, ey, ez});
      LeanTween::scaleY(worker, h, 1.0f).setEaseOutQuad();
      LeanTween::rotateY(worker, -1800, 1.0f).setEaseOutQuad();
    }
    co_yield WaitForSeconds(1.0f * AnimationSpeed);
  }
  EffectFinished = true;
  co_yield nullptr;
}

// This only starts the tweens and ends after one frame. It sets no finished flag, so a caller that
// needs the slide to be over must itself wait 1.0 * AnimationSpeed. The start is ignored and the
// piece leaves from where it stands.
platform::IEnumerator BoardEffects::SlideWorkerTo(GameObjectRef worker, float /*sx*/, float /*sy*/, float /*sz*/,
                                                  float ex, float ey, float ez) {
  RecordEffect("SlideWorkerTo", false, -1, {ex, ey, ez}, NameOf(worker));
  if (worker != nullptr) {
    SpawnUnder(prefabs::kSlide, effects::ModelChild(worker));
    LeanTween::moveLocalX(worker, ex, 1.0f * AnimationSpeed).setEaseInOutBack();
    LeanTween::moveLocalZ(worker, ez, 1.0f * AnimationSpeed).setEaseInOutBack();
    LeanTween::moveLocalY(worker, ey, 1.0f * AnimationSpeed).setEaseInOutBack();
  }
  co_yield nullptr;
}

// ---- the path hop ----

namespace {

// The offset is added to the fixed angles e and not to the current pose, so many wobbles in a row
// do not turn the piece away.
void Wobble(const Ref<GameObject>& worker, const Vector3& e, float t) {
  LeanTween::rotate(worker, e + Vector3{Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f), Random::Range(-5.0f, 5.0f)},
                    t);
}

}  // namespace

// With leapFirst the worker first glides to path[0] and hops on from there; otherwise it hops from
// x, y, z to path[0] and onward. The path is taken by value, so it stays valid across the waits.
platform::IEnumerator MatchEffects::HopWorkerAlongPath(GameObjectRef worker, std::vector<Vector3> path, bool leapFirst,
                                                       float x, float y, float z) {
  RecordEffect("HopWorkerAlongPath", leapFirst, -1, {x, y, z}, BoardEffects::NameOf(worker));
  const Vector3 start{x, y, z};
  // An empty path has nowhere to go: one frame, then the flags.
  if (path.empty() || worker == nullptr) {
    co_yield nullptr;
    PathHopFinished = true;
    EffectFinished = true;
    co_yield nullptr;
    co_return;
  }
  const float s = AnimationSpeed;
  GameObjectRef model = effects::ModelChild(worker);
  GameObjectRef trail;
  Vector3 e;
  // If the worker vanishes, this routine does not stop early. The moves are skipped but the waits
  // go on, so the cleanup and both flags still come at the usual time.
  auto alive = [&] { return worker != nullptr; };
  if (leapFirst) {
    e = TurnToward(worker, start, path[0], 0.25f * s);
    GameObjectRef leap = SpawnUnder(prefabs::kMoveEffect, model);
    LiftLayer(worker);
    trail = SpawnTrail(model);
    if (leap != nullptr) {
      leap->transform()->set_localPosition({0, -0.85f, 0});
      GameObjectRef grand = Grandparent(worker);
      // The effect leaves the piece with its world pose kept and so stays at the take-off point
      // during the glide.
      leap->transform()->SetParent(grand != nullptr ? grand->transform() : Ref<platform::Transform>(), true);
    }
    LeanTween::moveLocalY(worker, start.y + 1, 0.1f * s);
    co_yield WaitForSeconds(0.25f * s);
    if (alive()) {
      LeanTween::moveLocalY(worker, start.y, 0.1f * s);
      LeanTween::rotate(worker, e, 0.1f * s);
    }
    co_yield WaitForSeconds(0.1f * s);
    if (alive()) {
      // The glide of 1.0 * s matches the waits that follow: four wobbles of 0.2 and the settling
      // 0.2.
      LeanTween::moveLocalX(worker, path[0].x, 1.0f * s).setEaseInOutBack();
      LeanTween::moveLocalZ(worker, path[0].z, 1.0f * s).setEaseInOutBack();
      LeanTween::moveLocalY(worker, std::max(path[0].y, start.y) + 1, 0.4f * s).setEaseInBack();
      Wobble(worker, e, 0.2f * s);
    }
    co_yield WaitForSeconds(0.2f * s);
    for (int i = 0; i < 2; ++i) {
      if (alive()) Wobble(worker, e, 0.2f * s);
      co_yield WaitForSeconds(0.2f * s);
    }
    if (alive()) {
      LeanTween::moveLocalY(worker, path[0].y, 0.4f * s).setEaseOutBack();
      Wobble(worker, e, 0.2f * s);
    }
    co_yield WaitForSeconds(0.2f * s);
    if (alive()) {
      LeanTween::rotate(worker, e, 0.2f * s);
      SpawnLanding(prefabs::kLanding, effects::ModelChild(worker), worker);
    }
    DestroyIfAlive(trail);
    co_yield WaitForSeconds(0.2f * s);
  }
  GameObjectRef burst;
  if (alive()) {
    PlaySoundOnce(kPathHopSound, true);
    burst = SpawnFree(prefabs::kPathHopBurst);
    // The piece faces the last point of the path, not the next one, and keeps this yaw for every
    // step, so it does not turn at corners.
    const float yaw = Yaw(start, path.back());
    if (burst != nullptr) burst->transform()->set_localEulerAngles({0, yaw, 0});
    // The piece is set exactly on its starting point, which after a leap is the first point of the
    // path.
    worker->transform()->set_localPosition(leapFirst ? path[0] : start);
    const Vector3 cur = worker->transform()->localEulerAngles();
    e = {cur.x, yaw, cur.z};
    LeanTween::rotate(worker, e, 0.25f * s);
    model = effects::ModelChild(worker);
    for (int i = 0; i < 15; ++i) {
      GameObjectRef sparkle = SpawnUnderAt(prefabs::kPathHopSparkle, model, {0, 0.15f, 0},
                                           {Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f),
                                            Random::Range(0.0f, 360.0f)});
      if (sparkle == nullptr) continue;
      if (auto system = sparkle->GetComponent<platform::ParticleSystem>(); system != nullptr)
        system->main().set_startRotationZ(platform::MinMaxCurve(Random::Range(0.0f, 360.0f)));
    }
    LiftLayer(worker);
    trail = SpawnTrail(model);
    LeanTween::moveLocalY(worker, worker->transform()->localPosition().y + 1, 0.1f * s);
  }
  co_yield WaitForSeconds(0.25f * s);
  if (alive()) LeanTween::rotate(worker, e, 0.1f * s);
  co_yield WaitForSeconds(0.1f * s);
  // After a leap point 0 has been reached, so the loop starts at 1. A path with a single point
  // then has no steps left and goes straight to the landing.
  for (std::size_t i = leapFirst ? 1 : 0; i < path.size(); ++i) {
    if (alive()) {
      LeanTween::moveLocalX(worker, path[i].x, 0.5f * s).setEaseLinear();
      LeanTween::moveLocalZ(worker, path[i].z, 0.5f * s).setEaseLinear();
      // The peak is one above the higher of the next point and the current height. The piece was
      // already raised by 1 before the loop, so the first step from height 0 to height 0 peaks at
      // 2.
      LeanTween::moveLocalY(worker, std::max(path[i].y, worker->transform()->localPosition().y) + 1, 0.2f * s)
          .setEaseLinear();
      Wobble(worker, e, 0.1f * s);
    }
    co_yield WaitForSeconds(0.1f * s);
    for (int k = 0; k < 2; ++k) {
      if (alive()) Wobble(worker, e, 0.1f * s);
      co_yield WaitForSeconds(0.1f * s);
    }
    if (alive()) {
      // The descent starts 0.3 * s into the step and takes 0.2 * s, so it ends with the 0.5 * s
      // sideways move, ready for the next point.
      LeanTween::moveLocalY(worker, path[i].y, 0.2f * s).setEaseLinear();
      Wobble(worker, e, 0.1f * s);
    }
    co_yield WaitForSeconds(0.1f * s);
    if (alive()) LeanTween::rotate(worker, e, 0.1f * s);
    co_yield WaitForSeconds(0.1f * s);
  }
  if (alive()) SpawnLanding(prefabs::kLanding, effects::ModelChild(worker), worker);
  if (burst != nullptr) {
    if (auto system = burst->GetComponent<platform::ParticleSystem>(); system != nullptr) system->Stop();
  }
  // The sparkles were not kept in a list, so they are found by tag. This stops every tagged
  // sparkle found, not just the 15 of this hop.
  for (const GameObjectRef& sparkle : GameObject::FindGameObjectsWithTag(kPathHopSparkleTag)) {
    if (auto system = sparkle->GetComponent<platform::ParticleSystem>(); system != nullptr) system->Stop();
  }
  DestroyIfAlive(trail);
  // Both flags are set, here and on the empty-path branch, so a caller may wait on either of them.
  PathHopFinished = true;
  EffectFinished = true;
  co_yield nullptr;
}

}  // namespace game
