// The board cameras.
#include "game/board/camera_controllers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/input.h"
#include "game/names/board_config.h"
#include "game/board/interface_taps.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "match/game_match.h"
#include "game/model/seat_state.h"

namespace game {

using platform::Input;
using platform::Quaternion;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

namespace {

Vector2 MousePoint() {
  const Vector3 m = Input::mousePosition();
  return {m.x, m.y};
}

// The pointer: the first touch while there is one, else the mouse.
Vector2 PointerPoint() {
  if (Input::touchCount() > 0) return Input::GetTouch(0).position;
  return MousePoint();
}

// Looks at the first touch only. The count is tested first, so with no finger down the answer is
// false and GetTouch is not reached.
bool TouchPhaseIs(platform::TouchPhase phase) {
  return Input::touchCount() > 0 && Input::GetTouch(0).phase == phase;
}

// Looks through the whole stack of interface hits under the point, so a shield counts even when
// something else lies over it. A negative layer number means the project has no such layer, and
// then nothing is shielded.
bool OverShield(Vector2 at) {
  const int shield = platform::LayerMask::NameToLayer(board_config::kShieldLayerName);
  if (shield < 0) return false;
  for (const platform::RaycastResult& hit : platform::EventSystem::current()->RaycastAll(at)) {
    if (hit.gameObject != nullptr && hit.gameObject->layer() == shield) return true;
  }
  return false;
}

// hitAnything tells a ray that met nothing from one that met an object on another layer; both
// return false. It is reset first, so it is also valid when there is no main camera.
bool RayOnBoard(Vector2 at, bool& hitAnything) {
  hitAnything = false;
  const Ref<platform::Camera> camera = platform::Camera::main();
  if (camera == nullptr) return false;
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.0f}), hit)) return false;
  hitAnything = true;
  return hit.gameObject() != nullptr &&
         hit.gameObject()->layer() == platform::LayerMask::NameToLayer(config::kBoardCellLayerName);
}

}  // namespace

// --- pinch zoom ---

float CameraPinchZoom::FittedFieldOfView(float fieldOfView, float aspect) const {
  // Written as a negated comparison so that a NaN aspect, as well as zero or a negative one,
  // returns the view unchanged and does not reach the division.
  if (!(aspect > 0.0f) || aspect >= narrowestFittedAspect) return fieldOfView;
  // Keeps the width that is visible at narrowestFittedAspect by widening the vertical angle
  // through its half tangent. If the screen is 1.5 times narrower than that aspect, a view of 60
  // degrees becomes 2 * atan(0.577 * 1.5), about 82 degrees.
  const float halfTan = std::tan(fieldOfView * 0.5f * platform::Mathf::Deg2Rad) * narrowestFittedAspect / aspect;
  return std::min(2.0f * std::atan(halfTan) * platform::Mathf::Rad2Deg, 120.0f);
}

void CameraPinchZoom::Start() {
  // The view is fitted before the scene's first frame is drawn.
  const Ref<platform::Camera> camera = GetComponent<platform::Camera>();
  if (camera == nullptr) return;
  // zoomed_ is the view before fitting and applied_ is what was last written to the camera. They
  // must stay apart: Update takes a camera value that differs from applied_ as a new view, and
  // feeding a fitted value back in would widen it again.
  zoomed_ = camera->fieldOfView();
  applied_ = FittedFieldOfView(zoomed_, camera->aspect());
  if (camera->fieldOfView() != applied_) camera->set_fieldOfView(applied_);
}

void CameraPinchZoom::Update() {
  const Ref<platform::Camera> camera = GetComponent<platform::Camera>();
  if (camera == nullptr) return;
  // A view set from outside (the scene's own, at the start) is the wide view.
  if (zoomed_ == 0.0f || camera->fieldOfView() != applied_) zoomed_ = camera->fieldOfView();
  const float pinch = Input::pinchScale();
  // A scale above 1 narrows the view: 60 degrees at 1.2 becomes 50. The limits apply before
  // fitting, so on a narrow screen the camera's own angle may exceed maxFieldOfView. A view set
  // from outside is not clamped until the next pinch.
  if (pinch != 1.0f && pinch > 0.0f) zoomed_ = std::clamp(zoomed_ / pinch, minFieldOfView, maxFieldOfView);
  applied_ = FittedFieldOfView(zoomed_, camera->aspect());
  if (camera->fieldOfView() != applied_) camera->set_fieldOfView(applied_);
}

// --- drag rotation ---

bool CameraTouchController::IsPointerOnBoard() {
  // The pointer, not the mouse alone: a finger's press is tested where the
  // finger is, wherever the mouse was last seen.
  const Vector2 at = PointerPoint();
  // A press the interface takes (a button over the board) stays there: its
  // drag must not turn the camera either.
  if (OverShield(at) || InterfaceTakesTapAt(at)) return false;
  bool any = false;
  return RayOnBoard(at, any);
}

void CameraTouchController::Update() {
  // 1.
  if (auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName)) {
    if (auto gm = object->GetComponent<GameManager>(); gm != nullptr && gm->Seats().isGameOver) return;
  }
  // 2.
  const float h = static_cast<float>(std::max(1, platform::Screen::height()));
  // The threshold and both speeds are recomputed from the screen height on each pass, so values
  // assigned to these fields elsewhere do not last. The height is held at 1 or more to keep the
  // divisions valid.
  dragThreshold = 160.0f / h * 30.0f;
  pitchSpeed = (std::fabs(maxPitch) + std::fabs(minPitch)) * 0.5f * (160.0f / h);
  yawSpeed = 160.0f / h * 60.0f;
  const Vector2 pointer = PointerPoint();
  // 3.
  if (TouchPhaseIs(platform::TouchPhase::Began) || Input::GetMouseButtonDown(0)) {
    // A press off the board leaves dragging false, and the test of dragging further down then
    // keeps the movement that follows from turning the camera.
    if (!IsPointerOnBoard()) return;
    dragging = true;
    lastPointer = pointer;
  }
  // 4.
  if (TouchPhaseIs(platform::TouchPhase::Ended) || Input::GetMouseButtonUp(0)) {
    dragging = false;
    dragStarted = false;
  }
  // 5.
  if (!(TouchPhaseIs(platform::TouchPhase::Moved) || Input::GetMouseButton(0))) return;
  // lastPointer stays at the press until the threshold is passed, so slow movement adds up over
  // several frames. The first turning step then covers the whole distance since the press.
  const Vector2 d{lastPointer.x - pointer.x, lastPointer.y - pointer.y};
  if (!dragStarted) {
    // The two axes are summed: with a threshold of 3, a move of 2 across and 2 up counts as 4 and
    // starts the drag.
    if (std::fabs(d.x) + std::fabs(d.y) > dragThreshold) {
      dragStarted = true;
    } else {
      return;
    }
  }
  if (!dragging || !rotationEnabled) return;
  // 6.
  const Ref<platform::Transform> mount = transform()->parent();
  if (mount == nullptr) return;
  const float dt = platform::Time::deltaTime();
  const float p = dt * pitchSpeed * (lastPointer.y - pointer.y);
  const Vector3 e = mount->localEulerAngles();
  float pitch = e.x + p;
  // Angles read back lie in 0 to 360, so a negative pitch appears near 360 and the forbidden band
  // runs from maxPitch to minPitch + 360. With limits of -20 and 60, 58 + 7 = 65 becomes 60, and
  // 345 - 10 = 335 becomes 340.
  if (e.x + p > maxPitch && e.x + p < minPitch + 360.0f) pitch = e.x > 180.0f ? minPitch + 360.0f : maxPitch;
  const float yaw = e.y + yawSpeed * dt * (pointer.x - lastPointer.x);
  mount->set_localEulerAngles({pitch, yaw, 0.0f});
  // The angle is read back because a step across zero escapes the first test. With the same
  // limits, 0 - 30 = -30 is not in the band, but it reads back as 330 and is set to 340; 355 + 70
  // = 425 reads back as 65 and is set to 60. The value 220 decides which limit is meant.
  const Vector3 after = mount->localEulerAngles();
  if (after.x < minPitch + 360.0f && after.x > 220.0f) {
    mount->set_localEulerAngles({minPitch + 360.0f, after.y, 0.0f});
  } else if (after.x > maxPitch && after.x <= 220.0f) {
    mount->set_localEulerAngles({maxPitch, after.y, 0.0f});
  }
  const float x = mount->localEulerAngles().x;
  const Vector3 local = transform()->localPosition();
  // The camera's distance follows the pitch: 0 gives -37 and 40 gives -39. A pitch below level
  // reads as a large angle such as 340, so it passes the test and gives -37.
  transform()->set_localPosition({local.x, local.y, x > 41.0f ? -37.0f : -37.0f - 0.05f * x});
  lastPointer = pointer;
}

// --- orbit ---

float CameraOrbitZoom::SmoothStep(float a, float b, float t) {
  // The clamp matters because the routines' elapsed time overshoots on the last frame; with it
  // they finish exactly on b. From 0 to 1, a t of 0.25 gives 0.156.
  t = std::clamp(t, 0.0f, 1.0f);
  return a + (b - a) * (3.0f * t * t - 2.0f * t * t * t);
}

void CameraOrbitZoom::Start() {
  platform::Screen::set_autorotateToLandscapeLeft(true);
  platform::Screen::set_autorotateToLandscapeRight(true);
  platform::Screen::set_autorotateToPortrait(false);
  platform::Screen::set_autorotateToPortraitUpsideDown(false);
  // Automatic rotation chooses among the directions allowed above, which leaves the two landscape
  // ones.
  platform::Screen::set_orientation(platform::ScreenOrientation::AutoRotation);
  pivot = platform::GameObject::New(std::string(board_config::kOrbitPivotName));
  // The pivot must be in place before the camera is attached; moving it afterwards would carry the
  // camera along. Both SetParent calls keep world positions, so the picture does not jump.
  if (target != nullptr) pivot->transform()->set_position(target->position());
  const Ref<platform::Transform> formerParent = transform()->parent();
  transform()->SetParent(pivot->transform(), true);
  if (formerParent != nullptr) pivot->transform()->SetParent(formerParent, true);
  if (boardCamera == nullptr) boardCamera = GetComponent<platform::Camera>();
  if (boardCamera != nullptr) boardCamera->set_fieldOfView(fieldOfView);
}

void CameraOrbitZoom::Press(Vector2 at) {
  // A press on a button stays with the button, however far it is dragged.
  if (InterfaceTakesTapAt(at)) return;
  // A panel that is absent, or has no rectangle, excludes nothing.
  if (auto panel = platform::GameObject::Find(board_config::kOrbitExcludedPanelName)) {
    if (auto rect = panel->GetComponent<platform::RectTransform>();
        rect != nullptr && platform::RectTransformUtility::RectangleContainsScreenPoint(rect, at)) {
      return;
    }
  }
  pressX = at.x;
  pressY = at.y;
  // Turning is measured from this rotation for the whole drag, so it is stored once for each
  // press.
  pressRotation = pivot != nullptr ? pivot->transform()->rotation() : Quaternion::identity();
  lastPointer = at;
  dragging = true;
  dragX = dragY = 0.0f;
}

void CameraOrbitZoom::Hold(Vector2 at) {
  if (!dragging) return;
  dragX = at.x - pressX;
  dragY = at.y - pressY;
  const float dt = platform::Time::deltaTime();
  // The velocity covers the last frame alone. Hold also runs for a resting finger, so a swipe that
  // stops before it is lifted ends with zero velocity and does not coast. A zero frame time gives
  // zero, not a division by zero.
  swipeVelocity = dt > 0.0f ? (at.x - lastPointer.x) / dt : 0.0f;
  lastPointer = at;
}

void CameraOrbitZoom::Release() {
  // turning has to be cleared before the coast starts, because SpinRoutine waits while it is set.
  dragging = turning = lifting = false;
  dragX = dragY = 0.0f;
  // With even frame times this is ten times the pixels moved in the last frame: 6 pixels give 60.
  StartCoroutine(SpinRoutine(swipeVelocity * 10.0f * platform::Time::deltaTime()));
}

void CameraOrbitZoom::Update() {
  if (pivot == nullptr) return;
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  // 1. Touches of the first finger.
  for (const platform::Touch& touch : Input::touches()) {
    if (touch.fingerId != 0) continue;
    if (touch.phase == platform::TouchPhase::Began) {
      Press(touch.position);
    } else if (touch.phase == platform::TouchPhase::Moved || touch.phase == platform::TouchPhase::Stationary) {
      Hold(touch.position);
    } else if (touch.phase == platform::TouchPhase::Ended && dragging) {
      Release();
    }
  }
  // 2. The mouse.
  if (Input::touchCount() == 0) {
    if (Input::GetMouseButtonDown(0)) {
      Press(MousePoint());
    } else if (Input::GetMouseButton(0)) {
      Hold(MousePoint());
    } else if (Input::GetMouseButtonUp(0) && dragging) {
      Release();
    }
  }
  // 4. Dead zones.
  const float zoneX = w / deadZoneDivisor;
  const float zoneY = h / deadZoneDivisor;
  // Leaving the dead zone shifts the press point by the zone's width, so the turn starts near
  // zero. With a zone of 20 pixels and a drag of 25, 5 pixels remain, which is 1 degree and not 5.
  // Later Hold calls measure from the shifted point.
  if (std::fabs(dragX) > zoneX && !turning) {
    const float s = dragX > 0.0f ? 1.0f : -1.0f;
    pressX += s * zoneX;
    dragX -= s * zoneX;
    turning = true;
  }
  if (std::fabs(dragY) > zoneY && !lifting) {
    const float s = dragY > 0.0f ? 1.0f : -1.0f;
    pressY += s * zoneY;
    dragY -= s * zoneY;
    lifting = true;
  }
  const Ref<platform::Transform> p = pivot->transform();
  // 5. Turning: five pixels of swipe per degree.
  if (turning && dragging) {
    // The angle is built from the press rotation, not added to the current one, so bringing the
    // finger back brings the view back.
    const Vector3 e = pressRotation.eulerAngles();
    p->set_rotation(Quaternion::Euler(e.x, e.y + dragX / 5.0f, e.z));
  }
  // 6. Lifting.
  if (lifting && dragging) {
    // Lifting works in steps, unlike turning: the press point moves up to the finger, so the next
    // Hold yields only the new movement.
    pressY += dragY;
    // t is the pivot's height over 10 plus a thousandth for each pixel dragged down. At height 4,
    // a drag of -100 gives 0.5: height 5, tilt 17.5, roll -17.5 and a camera size of 11.
    const float t = std::clamp(platform::Mathf::InverseLerp(0.0f, 10.0f, p->position().y) + dragY / -1000.0f, 0.0f, 1.0f);
    p->set_position(Vector3::Lerp({0, 0, 0}, {0, 10, 0}, t));
    // The yaw is read after the turning step, so one diagonal drag can do both. Tilt and roll come
    // from t alone and replace what turning wrote.
    const float yaw = p->eulerAngles().y;
    p->set_rotation(Quaternion::Euler(Vector3::Lerp({0, yaw, 0}, {35, yaw, -35}, t)));
    if (boardCamera != nullptr) boardCamera->set_orthographicSize(4.0f * t + 9.0f);
  }
}

// Sets at once the pose that MoveToPoseRoutine reaches over a second. turning is false afterwards,
// so a swipe in progress has to pass the dead zone test again.
void CameraOrbitZoom::SetPose(const Quaternion& rotation, const Vector3& position) {
  turning = true;
  if (pivot != nullptr) {
    pivot->transform()->set_rotation(rotation);
    pivot->transform()->set_position(position);
  }
  turning = false;
}

platform::IEnumerator CameraOrbitZoom::SpinRoutine(float speed) {
  while (turning) co_yield nullptr;
  if (pivot == nullptr) co_return;
  // The limit bounds the coast: at 90 it turns the board by about 49 degrees.
  const float s = std::clamp(speed, -90.0f, 90.0f);
  const float y0 = pivot->transform()->eulerAngles().y;
  constexpr float kDuration = 0.7f;
  float elapsed = 0.0f;
  while (elapsed < kDuration) {
    elapsed += platform::Time::deltaTime();
    // The pivot may be destroyed between frames, so it is tested again after each wait.
    if (pivot == nullptr) co_return;
    // Tilt and roll are read anew each frame and kept, while the yaw is computed from y0 and
    // overrides other changes to it.
    const Vector3 e = pivot->transform()->eulerAngles();
    // The eased factor runs from 0 to 0.7 over the coast, so the coast turns
    // about 0.55 of s in all.
    pivot->transform()->set_rotation(Quaternion::Euler(e.x, y0 + s * SmoothStep(0.0f, kDuration, elapsed), e.z));
    co_yield nullptr;
  }
  co_yield nullptr;
}

platform::IEnumerator CameraOrbitZoom::RotateByRoutine(float angle) {
  if (pivot == nullptr) co_return;
  // Decided once, before the first frame. A raised pivot stays still and the camera rolls about
  // its own z; otherwise the pivot turns, with its tilt and roll set to zero.
  const bool raised = pivot->transform()->position().y != 0.0f;
  const Vector3 camStart = transform()->eulerAngles();
  const float yaw = pivot->transform()->eulerAngles().y;
  float elapsed = 0.0f;
  while (elapsed < 1.0f) {
    elapsed += platform::Time::deltaTime();
    const float f = SmoothStep(0.0f, 1.0f, elapsed);
    if (raised) {
      transform()->set_rotation(Quaternion::Euler(camStart.x, camStart.y, camStart.z + angle * f));
    } else if (pivot != nullptr) {
      pivot->transform()->set_rotation(Quaternion::Euler(0.0f, yaw + angle * f, 0.0f));
    }
    co_yield nullptr;
  }
  co_yield nullptr;
}

platform::IEnumerator CameraOrbitZoom::ToggleViewRoutine() {
  // Any height other than exactly 20 counts as the high view. The blend starts from the fixed
  // pose, not from where the camera stands, so a camera placed elsewhere jumps there first.
  const bool low = transform()->position().y == 20.0f;
  const Vector3 lowPos{-20, 20, -10}, highPos{-20, 30, -10};
  const Quaternion lowRot = Quaternion::Euler(30, 55, 0), highRot = Quaternion::Euler(50, 55, 0);
  const Vector3 fromPos = low ? lowPos : highPos, toPos = low ? highPos : lowPos;
  const Quaternion fromRot = low ? lowRot : highRot, toRot = low ? highRot : lowRot;
  float elapsed = 0.0f;
  while (elapsed < 1.0f) {
    elapsed += platform::Time::deltaTime();
    const float f = SmoothStep(0.0f, 1.0f, elapsed);
    transform()->set_position(Vector3::Lerp(fromPos, toPos, f));
    transform()->set_rotation(Quaternion::Lerp(fromRot, toRot, f));
    co_yield nullptr;
  }
  co_yield nullptr;
}

// The pose is taken by value because the coroutine outlives the call; references could dangle
// after the first wait. The blend is linear, without SmoothStep.
platform::IEnumerator CameraOrbitZoom::MoveToPoseRoutine(Quaternion rotation, Vector3 position) {
  // While this is set, a SpinRoutine that is starting waits, so the two do not both write the
  // pivot's rotation.
  turning = true;
  if (pivot == nullptr) {
    turning = false;
    co_return;
  }
  const Quaternion fromRot = pivot->transform()->rotation();
  const Vector3 fromPos = pivot->transform()->position();
  float elapsed = 0.0f;
  while (elapsed < 1.0f) {
    elapsed += platform::Time::deltaTime();
    // Leaves the loop instead of the routine, so that turning is still cleared below. Left set, it
    // would hold up a waiting SpinRoutine.
    if (pivot == nullptr) break;
    pivot->transform()->set_rotation(Quaternion::Lerp(fromRot, rotation, elapsed));
    pivot->transform()->set_position(Vector3::Lerp(fromPos, position, elapsed));
    co_yield nullptr;
  }
  turning = false;
  co_yield nullptr;
}

// --- shake, tap logger, fitters ---

void CameraShake::Awake() {
  if (shakeTransform == nullptr) shakeTransform = transform();
}

void CameraShake::Shake(float duration, float magnitudeValue, float decayValue) {
  // Repeated from Awake so that a call arriving before Awake also has a transform to move.
  if (shakeTransform == nullptr) shakeTransform = transform();
  restPosition = shakeTransform->localPosition();
  timeLeft = duration;
  magnitude = magnitudeValue;
  decay = decayValue;
  active = true;
}

void CameraShake::Update() {
  if (!active || shakeTransform == nullptr) return;
  if (timeLeft > 0.0f) {
    shakeTransform->set_localPosition(restPosition + platform::Random::insideUnitSphere() * magnitude);
    // decay speeds up the clock and does not weaken the shake: a duration of 1 with a decay of 2
    // lasts half a second at full magnitude. A decay of 0 would not end.
    timeLeft -= platform::Time::deltaTime() * decay;
  } else {
    timeLeft = 0.0f;
    // The rest position is restored before the component removes itself; otherwise the last random
    // offset would remain. A later shake needs a component added again.
    shakeTransform->set_localPosition(restPosition);
    active = false;
    platform::Object::Destroy(Ref<platform::Object>(this));
  }
}

void TapPicker::Update() {
  if (!Input::GetMouseButtonDown(0)) return;
  const Ref<platform::Camera> camera = platform::Camera::main();
  if (camera == nullptr) return;
  platform::RaycastHit hit;
  const Vector2 at = MousePoint();
  if (!platform::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.0f}), hit)) return;
  // The interface test belongs to the board branch only; a hit on another layer is logged even
  // with the pointer over the interface.
  if (hit.gameObject() == nullptr ||
      hit.gameObject()->layer() != platform::LayerMask::NameToLayer(config::kBoardCellLayerName)) {
    platform::Debug::Log(std::string(board_config::kTapPickerOtherText));
  } else if (!platform::EventSystem::current()->IsPointerOverGameObject()) {
    platform::Debug::Log(std::string(board_config::kTapPickerBoardText));
  }
}

void AspectFitter::Start() {
  const Ref<platform::Camera> camera = platform::Camera::main();
  const Ref<platform::RectTransform> rect = GetComponent<platform::RectTransform>();
  if (camera == nullptr || rect == nullptr) return;
  const float a = camera->aspect();
  Vector2 p = rect->anchoredPosition();
  // The bands are tested from the widest down. 16:9, about 1.778, takes positionAtWide; 1.6 takes
  // about 0.9 of it, which joins the wide band at 1.77; 4:3, about 1.333, keeps the position from
  // the scene.
  if (a > 2.1f) {
    p.y = positionAtUltraWide;
  } else if (a > 1.77f) {
    p.y = positionAtWide;
  } else if (a > 1.34f) {
    p.y = a * positionAtWide / 1.77f;
  } else {
    return;
  }
  rect->set_anchoredPosition(p);
}

void AspectScaler::Start() {
  const Ref<platform::Camera> camera = platform::Camera::main();
  if (camera == nullptr) return;
  aspect = camera->aspect();
  const float a = aspect, c = baseScale;
  // The starting scale, kept unless a range below replaces it; linearNarrow wins over
  // proportional. At 16:9 the proportional form gives c and the linear one 0.75 c; at 4:3 the
  // linear one gives c.
  float e = linearNarrow ? c * (1.75f - 0.5625f * a) : proportional ? 0.5625f * a * c : c;
  Vector3 local = transform()->localPosition();
  if (a > 1.78f) {
    if (wideLogCurve) {
      // The logarithm is used only together with linearNarrow. At an aspect of 2 this gives about
      // 0.72 c, and the other form about 0.89 c.
      e = linearNarrow ? c * (1.2207278f - 0.7219079f * std::log(a)) : c * (1.9066666f - 0.51f * a);
    } else if (!fitMidRange || keepWideCurve) {
      // At an aspect of 2 this gives about 1.13 c. With fitMidRange set and keepWideCurve not, the
      // starting scale stays, but the lift still applies.
      e = c * (0.5598f * a + 0.00748f);
    }
    local.y += liftY;
  } else if (a > 1.33f && a < 1.78f && fitMidRange && !skipMidRange) {
    // Falls from about 1.33 c at 4:3 to c at 16:9, replacing the starting scale whichever flags
    // chose it. An aspect of exactly 1.78 belongs to neither range and gets no lift.
    e = c * (2.3333333f - 0.75f * a);
    local.y += liftY;
  }
  transform()->set_localPosition(local);
  transform()->set_localScale({e, e, 1.0f});
}

}  // namespace game
