#pragma once
// The board cameras: the drag rotation of the camera's mount with the
// pointer test every board tap goes through, the orbit camera with its swipes
// and view moves, the one-shot shake, the tap logger and the two aspect
// fitters.
//
// Main thread only.
#include "platform/core/camera.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game {

// A drag that starts on the board turns the camera's mount (its parent):
// sideways about the vertical axis, up and down between two pitch limits; the
// camera's distance follows the pitch. Nothing moves once the match is over.
class CameraTouchController : public platform::MonoBehaviour {
 public:
  float dragThreshold = 0.0f;
  float pitchSpeed = 0.0f;
  float yawSpeed = 0.0f;
  platform::Vector2 lastPointer{0.0f, 0.0f};
  bool rotationEnabled = true;
  bool dragging = false;
  bool dragStarted = false;
  float maxPitch = 40.0f;
  float minPitch = -25.0f;

  // The pointer (the first touch while there is one, else the mouse) is on
  // the board (a collider of the board layer under the main camera's ray),
  // not over the interface's shield layer, and not on an interface element
  // that takes the press (interface_taps.h).
  static bool IsPointerOnBoard();
  void Update() override;
};

// A pinch zooms the camera it is on: its field of view narrows as the
// fingers spread and widens as they close, between two limits. The mouse
// wheel reaches it as a pinch (Input::pinchScale).
class CameraPinchZoom : public platform::MonoBehaviour {
 public:
  float minFieldOfView = 15.0f;
  float maxFieldOfView = 45.0f;
  // On a screen narrower than this (width over height) the view widens, so
  // the board is as wide on the screen as it is at this shape (a tall window
  // or a phone held upright) instead of being cut off at the sides.
  float narrowestFittedAspect = 1.3f;
  void Start() override;
  void Update() override;
  // The vertical view that shows, at `aspect`, what `fieldOfView` shows at
  // the narrowest fitted shape or wider.
  float FittedFieldOfView(float fieldOfView, float aspect) const;
  // The view as a wide screen would show it, the pinch's zoom included.
  float zoomedFieldOfView() const { return zoomed_; }

 private:
  float zoomed_ = 0.0f;
  float applied_ = 0.0f;
};

// The orbit camera: a horizontal swipe turns the pivot and lets it coast, a
// vertical one lifts and tilts it and changes the orthographic size. A swipe
// that starts on an interface element that takes the press moves nothing.
class CameraOrbitZoom : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Transform> target;
  platform::Ref<platform::Camera> boardCamera;
  platform::Ref<platform::GameObject> pivot;
  float fieldOfView = 50.0f;
  bool dragging = false;
  bool turning = false;
  bool lifting = false;
  float pressX = 0.0f, pressY = 0.0f;
  platform::Quaternion pressRotation = platform::Quaternion::identity();
  float dragX = 0.0f, dragY = 0.0f;
  float deadZoneDivisor = 40.0f;
  platform::Vector2 lastPointer{0.0f, 0.0f};
  float swipeVelocity = 0.0f;

  void Start() override;
  void Update() override;
  void RotateLeft() { StartCoroutine(RotateByRoutine(-45.0f)); }
  void RotateRight() { StartCoroutine(RotateByRoutine(45.0f)); }
  void SetPose(const platform::Quaternion& rotation, const platform::Vector3& position);
  platform::IEnumerator RotateByRoutine(float angle);
  platform::IEnumerator SpinRoutine(float speed);
  platform::IEnumerator ToggleViewRoutine();
  platform::IEnumerator MoveToPoseRoutine(platform::Quaternion rotation, platform::Vector3 position);

  // a + (b - a)(3t^2 - 2t^3) with t clamped to 0..1.
  static float SmoothStep(float a, float b, float t);

 private:
  void Press(platform::Vector2 at);
  void Hold(platform::Vector2 at);
  void Release();
};

// Shakes the object once, then removes itself.
class CameraShake : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Transform> shakeTransform;
  float timeLeft = 0.0f;
  float magnitude = 0.7f;
  float decay = 1.0f;
  bool active = false;
  platform::Vector3 restPosition;

  void Awake() override;
  void Shake(float duration, float magnitudeValue, float decayValue);
  void Update() override;
};

// Logs presses on the board (a debug aid).
class TapPicker : public platform::MonoBehaviour {
 public:
  void Update() override;
};

// Moves an interface element by the camera's aspect ratio, once.
class AspectFitter : public platform::MonoBehaviour {
 public:
  float positionAtWide = 0.0f;
  float positionAtUltraWide = 0.0f;
  void Start() override;
};

// Scales and lifts an object by the camera's aspect ratio, once.
class AspectScaler : public platform::MonoBehaviour {
 public:
  float aspect = 1.3333334f;
  float baseScale = 1.0f;
  float liftY = 0.0f;
  bool linearNarrow = true;
  bool wideLogCurve = false;
  bool fitMidRange = false;
  bool keepWideCurve = false;
  bool skipMidRange = false;
  bool proportional = false;
  void Start() override;
};

}  // namespace game
