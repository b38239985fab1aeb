// The effect library's frame, the worker move and placement animations,
// the model shake, and camera, light, theme and ambience.
#include "game/effects/board_effects.h"

#include <cmath>
#include <exception>

#include "match/game_match.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/render/render.h"
#include "platform/tween/lean_tween.h"
#include "game/controller/game_manager.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_components.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_support.h"
#include "game/effects/message_popup.h"
#include "game/effects/board_effect_components.h"
#include "game/board/relay_senders.h"
#include "game/model/seat_state.h"

namespace game {

using platform::Camera;
using platform::GameObject;
using platform::LeanTween;
using platform::Object;
using platform::Random;
using platform::Ref;
using platform::RenderSettings;
using platform::WaitForSeconds;
using namespace effects;

namespace {

// Plays the worker, camera and theme effects as coroutines that start tweens, wait for them by
// time and then go on. The worker effects and the camera focus check their object references again
// after a wait, since a worker can be destroyed while they sleep. Completion flags are set outside
// those checks, so a caller polling them is released even when the worker is missing.
// CameraResetActive links the camera effects: a reset raises it to mute late size and light
// changes, and the next focus lowers it. The controller is looked up by name for each use and may
// be null.
Ref<GameManager> FindController() {
  Ref<GameObject> object = GameObject::Find(match::GameMatch::kControllerObjectName);
  return object != nullptr ? object->GetComponent<GameManager>() : Ref<GameManager>();
}

}  // namespace

// ---- frame ----

void MatchEffects::ResetForMatch() {
  // True means finished or allowed, so a flag left false by an effect cut short cannot hold up the
  // next match.
  detail::boardEffectFlags.fill(true);
  AnimationSpeed = 1.0f;
  BoardEffects::CameraResetActive = false;
  BoardEffects::cameraReady = true;
  EffectAnimations::AnimationSpeed = 1.0f;
  EffectAnimations::EffectFinished = true;
  BoardEffects::ModelsWithComponent().clear();
}

// Goes further than ResetForMatch, which leaves the saved camera pose and the records of started
// effects as they are.
void BoardEffects::ResetSharedFlags() {
  ResetForMatch();
  SavedCameraAngles = {};
  SavedCameraPosition = {};
  startedEffects().clear();
  StartedEffectRoutines().clear();
}

void BoardEffects::MakeMarker(std::string_view tag, std::string name, bool /*animate*/, const Vector3& position) {
  GameObjectRef marker = GameObject::New(std::move(name));
  marker->set_tag(std::string(tag));
  marker->transform()->set_position(position);
}

// A string_view must not be built from a null pointer, so null is answered here with the same yaw
// as an unknown name.
float BoardEffects::DirectionAngle(const char* name) {
  return name == nullptr ? -112.5f : DirectionAngle(std::string_view(name));
}

// The position in kDirectionNames gives the yaw in steps of 45 degrees: index 0 is -112.5 and
// index 3 is 22.5. An unknown name gets the yaw of index 0, so the result does not tell the two
// apart.
float BoardEffects::DirectionAngle(std::string_view name) {
  for (std::size_t k = 0; k < kDirectionNames.size(); ++k) {
    if (kDirectionNames[k] == name) return -112.5f + 45.0f * static_cast<float>(k);
  }
  return -112.5f;
}

// Turns a step to one of the eight neighbours into its name; a zero step or one longer than 1
// gives an empty string. For (1, 0) the yaw is 157.5, so the index is 270 / 45 = 6. For (0, -1) it
// is 247.5, which wraps to -112.5 and index 0. The wrap below allows one degree of slack, because
// a yaw a hair above 202.5 would otherwise turn into about -157.5 and index -1.
std::string MatchEffects::DirectionName(int dx, int dy) {
  if ((dx == 0 && dy == 0) || dx < -1 || dx > 1 || dy < -1 || dy > 1) return {};
  float yaw = 157.5f - std::atan2(static_cast<float>(dy), static_cast<float>(dx)) * platform::Mathf::Rad2Deg;
  // Into the range of the eight yaws, -112.5 to 202.5.
  while (yaw < -112.5f - 1.0f) yaw += 360.0f;
  while (yaw > 202.5f + 1.0f) yaw -= 360.0f;
  const int k = static_cast<int>(std::lround((yaw + 112.5f) / 45.0f));
  return k >= 0 && k < static_cast<int>(kDirectionNames.size()) ? std::string(kDirectionNames[static_cast<std::size_t>(k)])
                                                                : std::string();
}

// While input is blocked nothing happens at all: the popup stays open and no line is logged.
// Otherwise an open popup is closed first, the line is logged, and the undo is either sent or
// carried out.
void BoardEffects::RequestUndoLastTurn(const std::string& logLine) {
  Ref<GameManager> gm = FindController();
  if (gm == nullptr || gm->IsInputBlocked(false)) return;
  if (Ref<GameObject> popup = GameObject::Find(kPopupObjectName); popup != nullptr) {
    if (Ref<MessagePopup> box = popup->GetComponent<MessagePopup>(); box != nullptr) {
      box->closing = false;
      box->OnCloseClicked();
    }
  }
  gm->AddLogLine(logLine);
  // Online, this path only sends the request and returns; UndoLastTurn is called directly in an
  // offline match alone.
  if (gm->Seats().isOnline) {
    // The host relays the undo; it takes it only from the seat that made the
    // last turn (the relay checks the sender).
    relay_senders::Send(relay_senders::senders.undoLastTurn, GameManager::FindLocalRelay());
    return;
  }
  gm->UndoLastTurn();
}

// Looks at direct children that have a renderer and stops at the first one carrying the flag. The
// worker itself is asked only if it has no such child, so a flag on the worker does not count
// beside an unflagged rendered child.
bool MatchEffects::ModelHasComponent(const GameObjectRef& worker) {
  if (worker == nullptr) return false;
  GameObjectRef candidate = worker;
  const Ref<platform::Transform> t = worker->transform();
  for (int i = 0; i < t->childCount(); ++i) {
    GameObjectRef child = t->GetChild(i)->gameObject();
    if (child->GetComponent<platform::Renderer>() == nullptr) continue;
    candidate = child;
    if (candidate->GetComponent<ModelFlag>() != nullptr) break;
  }
  return candidate->GetComponent<ModelFlag>() != nullptr;
}

// Ignored once a camera reset has begun, so that a late caller cannot overwrite the light level
// the reset has set.
void BoardEffects::SetAmbientIntensity(float value) {
  if (!CameraResetActive) RenderSettings::set_ambientIntensity(value);
}

// The focus zoom calls this on every tween update; after a reset those calls fall away and the
// standard size stays.
void BoardEffects::SetCameraSize(float value) {
  if (CameraResetActive) return;
  if (Ref<Camera> camera = Camera::main(); camera != nullptr) camera->set_orthographicSize(value);
}

platform::IEnumerator BoardEffects::WaitOneFrame() { co_yield nullptr; }

platform::IEnumerator BoardEffects::YieldOnce() { co_yield 0; }

BoardEffects::GameObjectRef MatchEffects::ModelChild(const GameObjectRef& object) { return effects::ModelChild(object); }

// ---- worker move and placement ----

platform::IEnumerator MatchEffects::MoveWorkerJump(GameObjectRef worker, float sx, float sy, float sz, float ex,
                                                   float ey, float ez) {
  RecordEffect("MoveWorkerJump", false, -1, {ex, ey, ez}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    GameObjectRef model = effects::ModelChild(worker);
    LiftLayer(worker);
    GameObjectRef trail = SpawnTrail(model);
    // The passed start point places only this marker. The flight itself begins wherever the worker
    // stands now.
    SpawnFreeAt(prefabs::kDepartureMarker, {sx, sy + 2, sz});
    Vector3 p = worker->transform()->position();
    // The jump has two halves of 0.25 s, and the first ends above the midpoint at the mean height
    // plus 10: from 0 to 4 it peaks at 12. Easing out on the way up and in on the way down slows
    // the worker at the top, while x and z run evenly.
    LeanTween::moveY(worker, (ey + p.y) / 2 + 10, 0.25f).setEaseOutQuad();
    LeanTween::moveX(worker, (ex + p.x) / 2, 0.25f);
    LeanTween::moveZ(worker, (ez + p.z) / 2, 0.25f);
    co_yield WaitForSeconds(0.25f);
    if (worker != nullptr) {
      LeanTween::moveY(worker, ey, 0.25f).setEaseInQuad();
      LeanTween::moveX(worker, ex, 0.25f);
      LeanTween::moveZ(worker, ez, 0.25f);
    }
    co_yield WaitForSeconds(0.25f);
    // The model is looked up again after the waits instead of reusing the reference taken at the
    // start.
    if (worker != nullptr) SpawnLanding(prefabs::kLanding, effects::ModelChild(worker), worker);
    DestroyIfAlive(trail);
  }
  // Stands outside the null check, or a caller waiting for a missing worker would poll for ever.
  EffectFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::PlaceWorkerJump(GameObjectRef worker, float x, float y, float z) {
  RecordEffect("PlaceWorkerJump", false, -1, {x, y, z}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    GameObjectRef model = effects::ModelChild(worker);
    LiftLayer(worker);
    const float a = Random::Range(0.0f, 2.0f * platform::Mathf::PI);
    // The worker enters from a random point on a circle of radius 30 about the world origin, 3.5
    // below zero height.
    const Vector3 start{30 * std::cos(a), -3.5f, 30 * std::sin(a)};
    worker->transform()->set_position(start);
    // Yaw is measured from the z axis, hence x before z in atan2: from (30, 0) towards the origin
    // it is -90 degrees.
    const float yaw = std::atan2(x - start.x, z - start.z) * platform::Mathf::Rad2Deg;
    const Vector3 e = worker->transform()->localEulerAngles();
    LeanTween::rotate(worker, {e.x, yaw, e.z}, 0.25f * AnimationSpeed);
    GameObjectRef trail = SpawnTrail(model);
    // Read after the worker was moved to the circle, so the midpoint lies between that point and
    // the cell. For a cell at height 0 the peak is -1.75 + 13.5 = 11.75.
    const Vector3 p = worker->transform()->position();
    LeanTween::moveY(worker, (y + p.y) / 2 + 13.5f, 0.25f).setEaseOutQuad();
    LeanTween::moveX(worker, (x + p.x) / 2, 0.25f);
    LeanTween::moveZ(worker, (z + p.z) / 2, 0.25f);
    co_yield WaitForSeconds(0.25f);
    if (worker != nullptr) {
      LeanTween::moveY(worker, y, 0.25f).setEaseInQuad();
      LeanTween::moveX(worker, x, 0.25f);
      LeanTween::moveZ(worker, z, 0.25f);
    }
    co_yield WaitForSeconds(0.25f);
    if (worker != nullptr) {
      GameObjectRef m = effects::ModelChild(worker);
      SpawnUnder(prefabs::kPlacementLanding, m);
      SpawnLanding(prefabs::kLanding, m, worker);
    }
    DestroyIfAlive(trail);
  }
  EffectFinished = true;
  // The placement flag is part of the input gate, so it too has to be set when there was no worker
  // to place.
  PlacementFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::PopInWorker(GameObjectRef worker, float x, float y, float z) {
  RecordEffect("PopInWorker", false, -1, {x, y, z}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    // The full scale is kept before it is set to zero, as the growth steps to a quarter, a half
    // and the whole are all taken from it.
    const Vector3 s = worker->transform()->localScale();
    worker->transform()->set_localPosition({x, y - 2, z});
    worker->transform()->set_localScale(Vector3::zero());
    GameObjectRef effect = SpawnFreeAt(prefabs::kPopIn, {x, y, z});
    LeanTween::moveLocalY(worker, y, 0.25f * AnimationSpeed).setEaseInOutQuad();
    LeanTween::scale(worker, s * 0.25f, 0.375f).setEaseInOutBack();
    // At speed 1 this is 0.625 s, so the 0.375 s growth is followed by a rest of 0.25 s before the
    // next one.
    co_yield WaitForSeconds(0.375f * AnimationSpeed + 0.25f);
    if (worker != nullptr) LeanTween::scale(worker, s * 0.5f, 0.375f).setEaseInOutBack();
    co_yield WaitForSeconds(0.375f * AnimationSpeed + 0.25f);
    StopLoop(effect);
    // The last growth overlaps the hop: at speed 1 the three waits of 0.125 s add up to its 0.375
    // s, while the worker rises by 3 and comes down again.
    if (worker != nullptr) LeanTween::scale(worker, s, 0.375f).setEaseInOutBack();
    co_yield WaitForSeconds(0.125f * AnimationSpeed);
    if (worker != nullptr) LeanTween::moveLocalY(worker, y + 3, 0.125f * AnimationSpeed).setEaseOutQuad();
    co_yield WaitForSeconds(0.125f * AnimationSpeed);
    if (worker != nullptr) LeanTween::moveLocalY(worker, y, 0.125f * AnimationSpeed).setEaseInQuad();
    co_yield WaitForSeconds(0.125f * AnimationSpeed);
    SpawnFreeAt(prefabs::kPopInFinish, {x, y + 0.1f, z});
  }
  EffectFinished = true;
  PlacementFinished = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::DropInWorker(GameObjectRef worker, float x, float y, float z) {
  RecordEffect("DropInWorker", false, -1, {x, y, z}, BoardEffects::NameOf(worker));
  if (worker != nullptr) {
    GameObjectRef model = effects::ModelChild(worker);
    worker->transform()->set_localPosition({x, y + 5, z});
    LiftLayer(worker);
    GameObjectRef trail = SpawnTrail(model);
    // At speed 1 the fall from 5 above takes 0.5 s, then a small bounce of 0.25 goes up and down
    // in 0.25 s each, one second in all.
    LeanTween::moveLocalY(worker, y, 0.5f * AnimationSpeed).setEaseInQuad();
    co_yield WaitForSeconds(0.5f * AnimationSpeed);
    DestroyIfAlive(trail);
    if (worker != nullptr) {
      RestoreLayer(worker);
      GameObjectRef landing = SpawnLanding(prefabs::kDropInLanding, effects::ModelChild(worker), worker);
      if (landing != nullptr) landing->transform()->set_localScale(Vector3::one());
      LeanTween::moveLocalY(worker, y + 0.25f, 0.25f * AnimationSpeed).setEaseOutQuad();
    }
    co_yield WaitForSeconds(0.25f * AnimationSpeed);
    if (worker != nullptr) LeanTween::moveLocalY(worker, y, 0.25f * AnimationSpeed).setEaseInQuad();
    co_yield WaitForSeconds(0.25f * AnimationSpeed);
  }
  // This coroutine sets the placement flag and not EffectFinished, so a caller has to wait on the
  // former.
  PlacementFinished = true;
  co_yield nullptr;
}

// ---- the model shake ----

platform::IEnumerator MatchEffects::ShakeWorkerModel(GameObjectRef target) {
  RecordEffect("ShakeWorkerModel", false, -1, {}, BoardEffects::NameOf(target));
  if (target != nullptr) {
    target->AddComponent<ShakenOffPieceMark>();
    // The rounds get shorter while the swing grows from 1 to 6 degrees either way, so the shake
    // becomes more violent over its 1.05 s.
    static constexpr float kDurations[6] = {0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f};
    for (int k = 1; k <= 6 && target != nullptr; ++k) {
      const float d = kDurations[k - 1];
      const Vector3 e = target->transform()->localEulerAngles();
      const float amp = static_cast<float>(k);
      LeanTween::rotateX(target, e.x + Random::Range(-amp, amp), d).setEaseShake();
      LeanTween::rotateY(target, e.y + Random::Range(-amp, amp), d).setEaseShake();
      LeanTween::rotateZ(target, e.z + Random::Range(-amp, amp), d).setEaseShake();
      co_yield WaitForSeconds(d);
    }
    if (target != nullptr) {
      // The burst hangs under the grandparent and not under the target, so it is not removed along
      // with the target below. It takes over the target's position while that can still be read.
      GameObjectRef burst = SpawnUnder(prefabs::kGlowBurst, Grandparent(target));
      if (burst != nullptr) {
        burst->transform()->set_position(target->transform()->position());
        burst->transform()->set_localEulerAngles(Vector3::zero());
      }
      Object::Destroy(target);
    }
  }
  ShakeFinished = true;
  co_yield nullptr;
}

// ---- camera, light, theme and ambience ----

platform::IEnumerator MatchEffects::ResetCameraAndLighting() {
  RecordEffect("ResetCameraAndLighting");
  // Raised before anything else so that SetCameraSize and SetAmbientIntensity ignore effects still
  // under way. It stays raised until the next focus or ResetForMatch lowers it.
  BoardEffects::CameraResetActive = true;
  BoardEffects::cameraReady = true;  // a focus effect cut short by the reset ends here too
  try {
    // Tweens go before the view is set, since one still moving the rig or camera would pull it
    // away again in a later frame.
    LeanTween::reset();
  } catch (const std::exception&) {
    // a failing reset leaves the tweens as they are; the view is set below
  }
  for (const Ref<SpinThenDestroy>& spin : Object::FindObjectsOfType<SpinThenDestroy>()) spin->StopAndDestroy();
  Ref<Camera> camera = Camera::main();
  if (camera != nullptr) camera->transform()->set_localEulerAngles({kStandardCameraPitch, 0, 0});
  if (GameObjectRef rig = GameObject::Find(kCameraRigName); rig != nullptr) {
    rig->transform()->set_position(Vector3::zero());
    rig->transform()->set_localEulerAngles({0, kStandardRigYaw, 0});
  }
  // Size and light are written directly here, because the class's own setters do nothing while
  // CameraResetActive is true.
  if (camera != nullptr) camera->set_orthographicSize(9.0f);
  RenderSettings::set_ambientIntensity(3.13f);
  for (const GameObjectRef& tagged : GameObject::FindGameObjectsWithTag(kResetSweepTag)) Object::Destroy(tagged);
  co_yield nullptr;
}

// Waits for input to be free and, if asked, for the focus gate. It then levels the rig for 0.5 s,
// swings the camera to the worker for 1.5 s and attaches the components that follow from there.
platform::IEnumerator MatchEffects::FocusCameraOnWorker(GameObjectRef worker, bool waitForFocusAllowed) {
  RecordEffect("FocusCameraOnWorker", waitForFocusAllowed, -1, {}, BoardEffects::NameOf(worker));
  // The camera is taken from the moment the focus is asked for (the step
  // that asks may still hold input), so that the in-game options button is
  // never pressed between the ask and the swing.
  BoardEffects::cameraReady = false;
  // Bounded only by the match: input is allowed again once the step that
  // blocks it ends, and the focus gate is opened by the turn advance.
  for (Ref<GameManager> gm = FindController(); gm != nullptr && gm->IsInputBlocked(false); gm = FindController())
    co_yield nullptr;
  if (waitForFocusAllowed) {
    while (!BoardEffects::FocusAllowed) co_yield nullptr;
  }
  BoardEffects::cameraReady = false;  // again, should a reset have given it back meanwhile
  // Lowered so that the zoom may change the camera size again. If it is found raised after the
  // swing, a reset came in between.
  BoardEffects::CameraResetActive = false;
  Ref<Camera> camera = Camera::main();
  GameObjectRef rig = GameObject::Find(kCameraRigName);
  if (worker != nullptr) {
    // Taken before the worker starts to rise, so both spawned effects are placed by its resting
    // height.
    const Vector3 at = worker->transform()->position();
    GameObjectRef grand = Grandparent(worker);
    if (GameObjectRef a = SpawnUnder(prefabs::kFocusAtWorker, grand); a != nullptr) a->transform()->set_position(at + Vector3{0, 3, 0});
    LeanTween::moveLocalY(worker, worker->transform()->localPosition().y + 2, 1.5f).setEaseOutQuad();
    AmbientTween(worker, 2.0f, 1.5f);
    if (GameObjectRef b = SpawnUnder(prefabs::kFocusFromAbove, grand); b != nullptr) {
      b->transform()->set_position(at + Vector3{0, 60, 0});
      // The second effect sinks from 60 to 20 above the worker's starting height.
      LeanTween::moveY(b, at.y + 60 - 40, 1.5f).setEaseInOutQuad();
    }
    if (rig != nullptr) {
      LeanTween::moveLocal(rig, Vector3::zero(), 0.5f).setEaseInQuad();
      // Keeps the rig's yaw and takes out any tilt.
      LeanTween::rotateLocal(rig, {0, rig->transform()->localEulerAngles().y, 0}, 0.5f).setEaseInQuad();
    }
  }
  // As long as the rig tweens, so the pose saved next is the levelled one. The worker is still
  // rising at that point, and the camera aims at the height it has reached.
  co_yield WaitForSeconds(0.5f);
  if (worker != nullptr && rig != nullptr && camera != nullptr) {
    const Vector3 w = worker->transform()->position();
    BoardEffects::SavedCameraPosition = rig->transform()->position();
    const Vector3 target{w.x, BoardEffects::SavedCameraPosition.y, w.z};
    // The final view is tried out: the rig is put over the worker at its own height, the camera
    // looks at it, and the resulting angles are read. Both are then put back so that the tweens
    // start from the present pose. There is no yield in between, so the trial pose is never drawn.
    rig->transform()->set_position(target);
    BoardEffects::SavedCameraAngles = camera->transform()->localEulerAngles();
    camera->transform()->LookAt(w, Vector3::up());
    const Vector3 look = camera->transform()->localEulerAngles();
    camera->transform()->set_localEulerAngles(BoardEffects::SavedCameraAngles);
    rig->transform()->set_position(BoardEffects::SavedCameraPosition);
    LeanTween::move(rig, target, 1.5f).setEaseInOutQuad();
    LeanTween::rotateLocal(camera->gameObject(), look, 1.5f).setEaseInOutQuad();
    static const std::function<void(float)> size = [](float v) { BoardEffects::SetCameraSize(v); };
    // The zoom to size 5 takes 4 s and so runs on for 2.5 s after the swing has ended and the
    // flags are set.
    LeanTween::value(worker, size, camera->orthographicSize(), 5.0f, 4.0f).setEaseInOutQuad();
  }
  co_yield WaitForSeconds(1.5f);
  // After a reset during the swing no followers are attached, as they would draw the camera away
  // from the standard view.
  if (!BoardEffects::CameraResetActive) {
    if (worker != nullptr) worker->AddComponent<FocusFollowWorker>();
    if (rig != nullptr) rig->AddComponent<FocusFollowRig>();
  }
  EffectFinished = true;
  BoardEffects::cameraReady = true;
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::ApplyBoardTheme() {
  RecordEffect("ApplyBoardTheme");
  GameObjectRef ground = GameObject::Find(kThemeGroundName);
  std::vector<GameObjectRef> themed;
  // Objects that are not found stay in the list as null, which keeps its indexes in line with
  // kThemedObjectNames; the rim mark below depends on index 2.
  for (std::string_view name : kThemedObjectNames) themed.push_back(GameObject::Find(name));
  GameObjectRef card13 = GameObject::Find(kCard13BoardName);
  auto groundMaterial = platform::Resources::Load<platform::Material>(std::string(prefabs::kThemeGroundMaterial));
  auto themeMaterial = platform::Resources::Load<platform::Material>(std::string(prefabs::kThemeMaterial));
  if (card13 != nullptr) card13->SetActive(false);
  // Skips a missing object, material or renderer, so an incomplete scene is dressed as far as it
  // goes.
  auto dress = [](const GameObjectRef& object, const Ref<platform::Material>& material) {
    if (object == nullptr || material == nullptr) return;
    if (auto r = object->GetComponent<platform::Renderer>(); r != nullptr) r->set_material(material);
  };
  if (ground != nullptr) {
    dress(ground, groundMaterial);
    if (auto filter = ground->GetComponent<platform::MeshFilter>(); filter != nullptr) {
      // The mesh is loaded under the same name as the ground object; if there is none, the ground
      // keeps its present mesh.
      if (auto mesh = platform::Resources::Load<platform::Mesh>(std::string(kThemeGroundName)); mesh != nullptr)
        filter->set_mesh(mesh);
    }
    ground->transform()->set_localScale({10, 1, 10});
    ground->AddComponent<ThemedGroundMark>();
  }
  for (std::size_t i = 0; i < themed.size(); ++i) {
    dress(themed[i], themeMaterial);
    if (i == 2 && themed[i] != nullptr) themed[i]->AddComponent<ThemedRimMark>();
  }
  if (GameObjectRef board = GameObject::Find(kBoardObjectName); board != nullptr)
    SpawnUnder(prefabs::kThemeScenery, board);
  if (Ref<Camera> camera = Camera::main(); camera != nullptr)
    camera->set_backgroundColor({1.0f, 0.9607f, 0.4627f, 1.0f});
  co_yield nullptr;
}

platform::IEnumerator MatchEffects::SpawnAmbientEffect() {
  GameObjectRef effect = SpawnFree(prefabs::kAmbient);
  // The factor turns degrees into radians for the sine and cosine below.
  const float angle = Random::Range(0.0f, 360.0f) * 0.017453292f;
  // The effect lands 10 to 20 units from its prefab's own position, in the random direction, and
  // half a unit lower.
  const float r = 10.0f + Random::Range(0.0f, 10.0f);
  if (effect != nullptr)
    effect->transform()->set_position(effect->transform()->position() +
                                      Vector3{r * std::cos(angle), -0.5f, r * std::sin(angle)});
  co_yield nullptr;
}

// Each round spawns one effect, waits 1 to 6 s and then starts a new loop coroutine on the host in
// place of repeating itself. The chain ends once the host is gone, which is why it is checked
// again after the wait.
platform::IEnumerator BoardEffects::AmbientEffectLoop(platform::Ref<platform::MonoBehaviour> host) {
  if (host == nullptr) co_return;
  host->StartCoroutine(SpawnAmbientEffect());
  co_yield WaitForSeconds(Random::Range(0.0f, 5.0f) + 1.0f);
  if (host != nullptr) host->StartCoroutine(AmbientEffectLoop(host));
}

}  // namespace game
