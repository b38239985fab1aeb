#pragma once
// Interface pointer events: the event system that serves the
// game's buttons and panels, headless.
//
// - Hit testing ("interface raycast") considers every active object whose
//   components include an IUiRaycastTarget that says yes (the interface
//   library's graphics implement it: raycastTarget, enabled, canvas groups),
//   and whose RectTransform contains the screen point (screen pixels are the
//   interface's world units, as for an overlay canvas). The topmost hit is
//   the one with the highest sort order, then the latest in hierarchy order
//   (later siblings and children draw on top). The answer at a point is
//   kept for the rest of the frame until the world changes (see
//   detail::NoteSceneChange): a target whose IsRaycastTarget or
//   RaycastSortOrder changes for any other reason than the engine's own
//   state (enabling, activity, hierarchy, placement, the interface
//   library's settings) reports it with NoteSceneChange.
// - Each frame's input step turns mouse button 0 and touches into pointer
//   down / up / click and drag events on what is under the pointer, sent to
//   the nearest object up the hierarchy that has an enabled handler, the way
//   a pointer event bubbles. A drag (10 px from the press) cancels the
//   click.
// - Tests can also send the events to an object directly (Click, PointerDown,
//   PointerUp).
//
// Main-thread only.
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/object.h"

namespace platform {

struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  int pointerId = -1;  // -1 the mouse, else the finger id
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;
  InputButton button = InputButton::Left;
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;
  Ref<GameObject> pointerEnter;      // what the pointer is over
  Ref<GameObject> pointerPress;      // the object that took the press
  Ref<GameObject> rawPointerPress;   // what was hit when pressed
  Ref<GameObject> pointerDrag;
  void Use() { used = true; }
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Implemented by interface components that can be hit by the pointer.
class IUiRaycastTarget {
 public:
  virtual ~IUiRaycastTarget() = default;
  virtual bool IsRaycastTarget() const = 0;
  // Higher draws on top (a canvas's sorting order, say).
  virtual int RaycastSortOrder() const { return 0; }
};

struct RaycastResult {
  Ref<GameObject> gameObject;
  int sortOrder = 0;
  int index = 0;  // hierarchy order
  Vector2 screenPosition;
};

class EventSystem {
 public:
  // The one event system; always there.
  static EventSystem* current();

  bool enabled() const { return enabled_; }
  void set_enabled(bool value) { enabled_ = value; }
  // Whether the mouse (-1) or that finger is over an interface target.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Hits at a screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
  Ref<GameObject> currentSelectedGameObject() const { return selected_; }
  void SetSelectedGameObject(const Ref<GameObject>& go) { selected_ = go; }

  // Sends the events straight to an object (or its nearest ancestor with a
  // handler); returns whether a handler took them.
  static bool PointerDown(const Ref<GameObject>& target, Vector2 position = {});
  static bool PointerUp(const Ref<GameObject>& target, Vector2 position = {});
  // Down, up and click on the target.
  static bool Click(const Ref<GameObject>& target, Vector2 position = {});

  // The object that would take an event of handler type H for `target`.
  template <class H>
  static Ref<GameObject> GetEventHandler(const Ref<GameObject>& target);

 private:
  bool enabled_ = true;
  Ref<GameObject> selected_;
};

namespace detail {
GameObject* FindHandlerObject(GameObject* start, bool (*has)(Component*));
// Lays out what follows the screen size (canvases scaled to it) before a hit
// test or a drawing reads rectangles; the interface library sets the hook.
void SetScreenLayoutHook(void (*hook)());
void RunScreenLayout();
}

template <class H>
Ref<GameObject> EventSystem::GetEventHandler(const Ref<GameObject>& target) {
  return Ref<GameObject>(detail::FindHandlerObject(
      target.get(), [](Component* c) { return dynamic_cast<H*>(c) != nullptr; }));
}

class RectTransformUtility {
 public:
  // With no camera, screen pixels are taken as the rectangle's world units
  // (an overlay canvas); with one, the screen ray meets the rectangle's plane.
  static bool RectangleContainsScreenPoint(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                           const Ref<Camera>& camera = nullptr);
  static bool ScreenPointToLocalPointInRectangle(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                 const Ref<Camera>& camera, Vector2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                 const Ref<Camera>& camera, Vector3& worldPoint);
  static Vector2 WorldToScreenPoint(const Ref<Camera>& camera, const Vector3& world);
};

}  // namespace platform
