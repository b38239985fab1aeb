/*
 * Turns queued input changes into per-frame key, mouse, touch and axis state, then sends pointer
 * events to interface objects and mouse callbacks to colliders. The Inject calls append to a
 * queue; InputBeginFrame clears the last frame's changes, ages the touches, applies the queue and
 * sends the events, and that order matters. The getters read the resulting state, so an injected
 * change shows from the next InputBeginFrame on. State lives in the current Device, as do the
 * cached interface hits that the event dispatch shares with RaycastAll and
 * IsPointerOverGameObject.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

#include "classlib/errors.h"
#include "platform/core/events.h"
#include "platform/core/world.h"

namespace platform {

namespace {

// One queued change, whose kind decides which fields count: code is a key, button or finger id, v
// a position or scroll amount, and text an axis name or typed characters.
struct Pending {
  enum class Kind { Key, Mouse, MouseMove, Scroll, Touch, Axis, Text, Accel } kind = Kind::Key;
  int code = 0;
  bool down = false;
  Vector2 v;
  Vector3 v3;
  TouchPhase phase = TouchPhase::Began;
  std::string text;
  float value = 0;
  int delay = 0;  // frames to wait before it applies
  bool fromMouse = false;  // a touch that mirrors mouse button 0
};

// Follows one pointer from press to release. Press starts a fresh record and Release erases it
// before calling handlers, so nothing of one press leaks into the next.
struct PointerState {
  Ref<GameObject> pressHit;     // raw hit at press
  Ref<GameObject> press;        // object that took pointer down (or click)
  Ref<GameObject> drag;
  Vector2 pressPosition;
  // The base of PointerEventData::delta; Move updates it after its handlers have run.
  Vector2 lastPosition;
  bool pressed = false;
  bool dragging = false;
  // True from the press until a drag begins.
  bool eligibleForClick = false;
};

struct InputState {
  // held lasts across frames, while down and up hold one frame's changes. A key pressed and
  // released within the same frame ends up in both down and up, but not in held.
  std::set<int> held, down, up;
  std::set<int> mouseHeld, mouseDown, mouseUp;
  Vector2 mouse, mouseDelta, scroll;
  std::vector<Touch> touches;
  // The transparent comparison lets GetAxis search with a string_view without building a string.
  std::map<std::string, float, std::less<>> axes;
  std::string text;
  Vector3 accel{0, 0, -1};
  bool touchSupported = true;
  bool multiTouch = true;
  bool mouseAsTouch = false;
  // This frame's pinch, and the distance of the first two fingers in the
  // last frame (0 while fewer than two are down).
  float pinch = 1.0f;
  float pinchDistance = 0.0f;
  // Fingers whose touch now mirrors the mouse (the pointer events take the
  // mouse's press instead).
  std::set<int> mouseFingers;
  std::vector<Pending> pending;
  std::map<int, PointerState> pointers;  // -1 mouse, else finger
};
InputState& IS() { return Device::Current().State<InputState>(); }

// Built once, at the first lookup. Names are matched exactly, in lower case.
const std::unordered_map<std::string, KeyCode>& KeyNames() {
  static const std::unordered_map<std::string, KeyCode> names = [] {
    std::unordered_map<std::string, KeyCode> n = {
        {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab}, {"clear", KeyCode::Clear},
        {"return", KeyCode::Return}, {"pause", KeyCode::Pause}, {"escape", KeyCode::Escape},
        {"space", KeyCode::Space}, {"delete", KeyCode::Delete}, {"enter", KeyCode::KeypadEnter},
        {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow}, {"right", KeyCode::RightArrow},
        {"left", KeyCode::LeftArrow}, {"insert", KeyCode::Insert}, {"home", KeyCode::Home},
        {"end", KeyCode::End}, {"page up", KeyCode::PageUp}, {"page down", KeyCode::PageDown},
        {"numlock", KeyCode::Numlock}, {"caps lock", KeyCode::CapsLock}, {"scroll lock", KeyCode::ScrollLock},
        {"right shift", KeyCode::RightShift}, {"left shift", KeyCode::LeftShift},
        {"right ctrl", KeyCode::RightControl}, {"left ctrl", KeyCode::LeftControl},
        {"right alt", KeyCode::RightAlt}, {"left alt", KeyCode::LeftAlt},
        {"right cmd", KeyCode::RightCommand}, {"left cmd", KeyCode::LeftCommand},
        {"[.]", KeyCode::KeypadPeriod}, {"[/]", KeyCode::KeypadDivide}, {"[*]", KeyCode::KeypadMultiply},
        {"[-]", KeyCode::KeypadMinus}, {"[+]", KeyCode::KeypadPlus}, {"equals", KeyCode::KeypadEquals},
        {"-", KeyCode::Minus}, {"=", KeyCode::Equals}, {",", KeyCode::Comma}, {".", KeyCode::Period},
        {"/", KeyCode::Slash}, {";", KeyCode::Semicolon}, {"'", KeyCode::Quote}, {"[", KeyCode::LeftBracket},
        {"]", KeyCode::RightBracket}, {"\\", KeyCode::Backslash}, {"`", KeyCode::BackQuote},
    };
    // Relies on the letter codes following each other: i = 2 maps "c" to KeyCode::A + 2.
    for (int i = 0; i < 26; ++i)
      n[std::string(1, static_cast<char>('a' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
    // One digit fills three ranges: 3 gives "3" as Alpha0 + 3, "[3]" as Keypad0 + 3 and "mouse 3"
    // as Mouse0 + 3.
    for (int i = 0; i < 10; ++i) {
      n[std::string(1, static_cast<char>('0' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
      n[std::string("[") + std::to_string(i) + "]"] = static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i);
      n[std::string("mouse ") + std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + i);
    }
    // Names count from 1 but the codes from F1 itself, hence the - 1: "f1" is F1 + 0.
    for (int i = 1; i <= 15; ++i) n[std::string("f") + std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i - 1);
    return n;
  }();
  return names;
}

// Turns the None of KeyFromName into an exception, so a misspelt name fails loudly instead of
// reading as a key that is not pressed.
KeyCode RequireKey(std::string_view name) {
  const KeyCode k = Input::KeyFromName(name);
  if (k == KeyCode::None) throw classlib::ArgumentError("Input Key named: " + std::string(name) + " is unknown");
  return k;
}

Pending Make(Pending::Kind kind, int code = 0, bool down = false) {
  Pending p;
  p.kind = kind;
  p.code = code;
  p.down = down;
  return p;
}

// The queue keeps its order, which matters where one change builds on another, such as a button
// press at a position queued before it.
void Queue(Pending p) { IS().pending.push_back(std::move(p)); }

// Mouse buttons also show as keys Mouse0..Mouse6.
int MouseKey(int button) { return static_cast<int>(KeyCode::Mouse0) + button; }

// The finger whose touch mirrors mouse button 0.
constexpr int kMouseFinger = 0;

// The fromMouse mark makes applyTouch enter the finger in mouseFingers, so the pointer code skips
// the touch and one press is not sent twice.
Pending MouseTouch(TouchPhase phase, Vector2 at) {
  Pending p = Make(Pending::Kind::Touch, kMouseFinger);
  p.phase = phase;
  p.v = at;
  p.fromMouse = true;
  return p;
}

// Applies the queue in order and keeps in `later` what must wait. The sets of the last frame must
// be cleared beforehand, since this adds to them. Handlers run after it, so input they inject
// waits for the next frame.
void ApplyPending() {
  auto& s = IS();
  std::vector<Pending> later;
  std::set<int> touchedThisFrame;
  bool mouseTouchMoved = false;
  const auto applyTouch = [&](Pending& p) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == p.code; });
    // Began, Moved and Ended queued together for one finger therefore take three frames, and code
    // that polls once a frame sees each phase.
    if (touchedThisFrame.count(p.code)) {
      // A second change for the same finger waits for the next frame.
      later.push_back(std::move(p));
      return;
    }
    // The mouse's touch moves or ends only while it is the mouse's.
    if (p.fromMouse && p.phase != TouchPhase::Began && (it == s.touches.end() || !s.mouseFingers.count(p.code)))
      return;
    // Set after the check above, so an ignored mouse change does not use up the finger's one
    // change for this frame.
    touchedThisFrame.insert(p.code);
    // The latest change decides whose finger it is: a real touch with the same id takes it over
    // from the mouse, and pointer events then come from the touch.
    if (p.fromMouse)
      s.mouseFingers.insert(p.code);
    else
      s.mouseFingers.erase(p.code);
    // A finger not in the list is added with whatever phase came. rawPosition is set here and not
    // by later changes, so it keeps the point where the touch was added.
    if (it == s.touches.end()) {
      Touch t;
      t.fingerId = p.code;
      t.position = t.rawPosition = p.v;
      t.phase = p.phase;
      s.touches.push_back(t);
    } else {
      // Must come before the position is overwritten: going from (10, 5) to (13, 9) gives (3, 4).
      it->deltaPosition = p.v - it->position;
      it->position = p.v;
      it->phase = p.phase;
    }
  };
  for (auto& p : s.pending) {
    // A delay of 1 drops to 0 here and the change goes back to the queue, so it applies one frame
    // later.
    if (p.delay > 0) {
      --p.delay;
      later.push_back(std::move(p));
      continue;
    }
    switch (p.kind) {
      case Pending::Kind::Key:
        if (p.down) {
          // insert reports whether the key was new, so a repeated key down without a release
          // between does not count as a second press. The erase below does the same for releases.
          if (s.held.insert(p.code).second) s.down.insert(p.code);
        } else if (s.held.erase(p.code)) {
          s.up.insert(p.code);
        }
        break;
      case Pending::Kind::Mouse:
        if (p.down) {
          if (s.mouseHeld.insert(p.code).second) s.mouseDown.insert(p.code);
          // The key sets are checked separately, because Mouse0 and the others can also be
          // injected as plain keys.
          if (s.held.insert(MouseKey(p.code)).second) s.down.insert(MouseKey(p.code));
        } else {
          if (s.mouseHeld.erase(p.code)) s.mouseUp.insert(p.code);
          if (s.held.erase(MouseKey(p.code))) s.up.insert(MouseKey(p.code));
        }
        if (s.mouseAsTouch && p.code == 0) {
          // Uses the mouse position known so far, so a move meant for this press must be queued
          // before it. When the finger has already changed this frame, applyTouch puts the copy
          // off as an ordinary Touch entry that still carries fromMouse.
          Pending t = MouseTouch(p.down ? TouchPhase::Began : TouchPhase::Ended, s.mouse);
          applyTouch(t);
        }
        break;
      case Pending::Kind::MouseMove: {
        // Several moves in one frame add up: x from 0 to 3 and then to 5 gives a delta of 3 + 2 =
        // 5.
        s.mouseDelta += p.v - s.mouse;
        s.mouse = p.v;
        // Without a finger mirroring the mouse there is no touch to move: a mouse with its button
        // up is no touch.
        if (!s.mouseAsTouch || !s.mouseFingers.count(kMouseFinger)) break;
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [](const Touch& t) { return t.fingerId == kMouseFinger; });
        if (it == s.touches.end() || it->phase == TouchPhase::Ended) break;
        // The move shows on the touch at once; a press or release in the same
        // frame keeps its phase (a finger changes phase once a frame).
        if (it->position == p.v) break;
        // The first move of the frame marks the touch Moved; later ones skip this and keep adding,
        // so steps of 3 and 4 px to the right report 7.
        if (!touchedThisFrame.count(kMouseFinger) && !mouseTouchMoved) {
          it->deltaPosition = {};
          it->phase = TouchPhase::Moved;
          mouseTouchMoved = true;
        }
        it->deltaPosition += p.v - it->position;
        it->position = p.v;
        break;
      }
      case Pending::Kind::Scroll:
        s.scroll += p.v;
        break;
      case Pending::Kind::Touch:
        applyTouch(p);
        break;
      case Pending::Kind::Axis:
        // An axis keeps its value until it is injected again or input is reset, unlike scroll and
        // text, which last one frame.
        s.axes[p.text] = p.value;
        break;
      case Pending::Kind::Text:
        s.text += p.text;
        break;
      case Pending::Kind::Accel:
        s.accel = p.v3;
        break;
    }
  }
  // Delayed and put-off changes become the new queue, ahead of whatever is injected from now on.
  s.pending = std::move(later);
  // The pinch: the first two fingers' distance against the last frame's,
  // and the wheel's notches as the same factor.
  s.pinch = 1.0f;
  // Ended and canceled touches stay listed for one more frame, so the list's size alone does not
  // tell how many fingers are down.
  auto down = [](const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; };
  if (s.touches.size() >= 2 && down(s.touches[0]) && down(s.touches[1])) {
    const Vector2 d = s.touches[0].position - s.touches[1].position;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Fingers 100 px apart in the last frame and 150 px now give 1.5. In the first frame with two
    // fingers pinchDistance is still 0 and the factor stays 1; the check on distance keeps the
    // factor from becoming 0.
    if (s.pinchDistance > 0.0f && distance > 0.0f) s.pinch = distance / s.pinchDistance;
    s.pinchDistance = distance;
  } else {
    // Forgetting the distance makes the next pair of fingers start at a factor of 1 instead of
    // jumping from the old spread.
    s.pinchDistance = 0.0f;
  }
  // Multiplied in, so wheel and fingers combine: two notches give kWheelPinch squared, and minus
  // one gives its inverse.
  if (s.scroll.y != 0.0f) s.pinch *= std::pow(Input::kWheelPinch, s.scroll.y);
}

// ---- pointer events ----

bool HandlerEnabled(Component* c) {
  // A component that is no Behaviour has no enabled switch and counts as enabled.
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->enabled();
  return true;
}

// Finds the nearest object from start upwards with an enabled handler of type H and calls all
// enabled H handlers on that one object. Returns the object, or null when nobody takes the event.
template <class H, class F>
GameObject* Execute(GameObject* start, F&& call) {
  GameObject* target = detail::FindHandlerObject(start, [](Component* c) { return dynamic_cast<H*>(c) != nullptr; });
  if (!target) return nullptr;
  // The components are copied as Refs first, because a handler may add or destroy components while
  // the loop runs.
  std::vector<Ref<Component>> comps;
  for (const auto& c : target->components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    // Checked just before the call, so a component that an earlier handler destroyed or disabled
    // is skipped.
    if (!c || !HandlerEnabled(c)) continue;
    if (auto* h = dynamic_cast<H*>(c)) detail::Guarded("A pointer handler", c, [&] { call(*h); });
  }
  return target;
}

// ---- interface hit tests ----

// The interface hits at a point, kept for the rest of the frame while the
// world has not changed: a tap's point is tested by the press, the release
// and the board's and the camera's own checks, all in one frame.
struct UiHits {
  Vector2 point;
  std::uint64_t revision = 0;  // 0: empty (the world's count starts at 1)
  int frame = 0;
  std::vector<RaycastResult> hits;
};
// The hit cache and scratch lists of one device. The cache holds answers for four points, and a
// fifth different point overwrites the oldest.
struct UiHitState {
  // One for each pointer a frame usually has; the oldest gives way.
  std::array<UiHits, 4> cache;
  int next = 0;
  // A hit test's working lists, kept so that it allocates nothing once warm.
  struct Candidate {
    // A raw pointer is enough, since the list is rebuilt and read within one InterfaceHits call.
    GameObject* go;
    int sortOrder;
    size_t pathBegin, pathEnd;  // its place in the hierarchy, in `paths`
  };
  std::vector<Candidate> candidates;
  // The paths of all candidates end to end: with paths of lengths 2 and 3, the first candidate
  // owns 0 to 2 and the second 2 to 5.
  std::vector<int> paths;
};
UiHitState& UiHitsOfDevice() { return Device::Current().State<UiHitState>(); }

// Comparing bits lets a NaN point match itself, which == would not. 0.0 and -0.0 count as
// different, which costs just a repeated test.
bool SameBits(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof(Vector2)) == 0; }

// Screen pixels as the rectangle's world units (an overlay canvas).
bool ContainsScreenPoint(const RectTransform& rect, Vector2 point) {
  // The point takes the rectangle's own z, and the inverse transform brings it into the
  // rectangle's axes, so rotation and scale are accounted for.
  const Vector3 local = rect.InverseTransformPoint({point.x, point.y, rect.position().z});
  const Rect r = rect.rect();
  // Edges count as inside, so a point on the shared edge of two neighbours hits both.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// Topmost first: the highest sort order, then the latest in hierarchy order.
const std::vector<RaycastResult>& InterfaceHits(Vector2 point) {
  // Must run before the cache is searched and any rectangle is read, since the layout may move
  // rectangles.
  detail::RunScreenLayout();
  UiHitState& state = UiHitsOfDevice();
  const detail::World& w = detail::World::Get();
  for (const UiHits& e : state.cache)
    if (e.revision == w.revision && e.frame == w.frameCount && SameBits(e.point, point)) return e.hits;
  // The returned reference points into this slot, which later tests of other points reuse. Callers
  // copy what they need out of it before testing again.
  UiHits& entry = state.cache[static_cast<size_t>(state.next)];
  state.next = (state.next + 1) % static_cast<int>(state.cache.size());
  entry.hits.clear();
  auto& candidates = state.candidates;
  auto& paths = state.paths;
  candidates.clear();
  paths.clear();
  // An object is hit when one of its targets says yes and its rectangle holds
  // the point; its sort order is the highest of those targets' (at least 0).
  for (const detail::World::UiTarget& t : w.uiTargets) {
    GameObject* go = t.component->owner();
    // The isRect check is also what makes the cast to RectTransform below valid.
    if (go == nullptr || go->isAsset() || !go->activeInHierarchy() || !go->transformRaw()->isRect()) continue;
    if (t.behaviour != nullptr && !t.behaviour->enabled()) continue;
    // An object with several targets is listed once. Once known, its rectangle has already passed,
    // and a further target can just raise the sort order.
    auto known = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) { return c.go == go; });
    if (known == candidates.end() && !ContainsScreenPoint(*static_cast<RectTransform*>(go->transformRaw()), point))
      continue;
    if (!t.target->IsRaycastTarget()) continue;
    // Negative orders count as 0, so a target at -5 ties with one at 0 and hierarchy order
    // decides.
    const int sortOrder = std::max(0, t.target->RaycastSortOrder());
    if (known != candidates.end()) {
      known->sortOrder = std::max(known->sortOrder, sortOrder);
      continue;
    }
    // Stored as offsets and not iterators, because paths may reallocate as it grows.
    const size_t begin = paths.size();
    detail::World::AppendHierarchyPath(go, paths);
    candidates.push_back({go, sortOrder, begin, paths.size()});
  }
  // Hierarchy order is the order of a depth-first walk from the roots in
  // creation order: the order of the paths, a parent before its children.
  const auto pathLess = [&](const UiHitState::Candidate& a, const UiHitState::Candidate& b) {
    // A path that is a prefix of another sorts first, which puts parents before children: {1},
    // then {1, 0}, then {2}.
    return std::lexicographical_compare(paths.begin() + static_cast<std::ptrdiff_t>(a.pathBegin),
                                        paths.begin() + static_cast<std::ptrdiff_t>(a.pathEnd),
                                        paths.begin() + static_cast<std::ptrdiff_t>(b.pathBegin),
                                        paths.begin() + static_cast<std::ptrdiff_t>(b.pathEnd));
  };
  std::sort(candidates.begin(), candidates.end(), pathLess);
  // The index is the position among this point's hits, counted from 1, not among all objects.
  for (size_t i = 0; i < candidates.size(); ++i)
    entry.hits.push_back({Ref<GameObject>(candidates[i].go), candidates[i].sortOrder, static_cast<int>(i) + 1, point});
  // With (order, index) pairs of (0, 1), (5, 2) and (0, 3), the result is (5, 2), (0, 3), (0, 1).
  std::sort(entry.hits.begin(), entry.hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.sortOrder != b.sortOrder ? a.sortOrder > b.sortOrder : a.index > b.index;
  });
  entry.point = point;
  entry.revision = w.revision;
  entry.frame = w.frameCount;
  return entry.hits;
}

// Returns its own Ref and not a reference into the cache, so the answer outlives later hit tests.
Ref<GameObject> TopHit(Vector2 position) {
  const std::vector<RaycastResult>& hits = InterfaceHits(position);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

// Takes a snapshot of the pointer's state, so callers set the flags in st first. pointerEnter
// stays empty here; Press fills it in.
PointerEventData MakeData(int pointerId, Vector2 position, const PointerState& st) {
  PointerEventData d;
  d.pointerId = pointerId;
  d.position = position;
  d.pressPosition = st.pressPosition;
  d.delta = position - st.lastPosition;
  d.pointerPress = st.press;
  d.rawPointerPress = st.pressHit;
  d.pointerDrag = st.drag;
  d.dragging = st.dragging;
  d.eligibleForClick = st.eligibleForClick;
  d.clickCount = 1;
  return d;
}

void Press(int pointerId, Vector2 position) {
  auto& st = IS().pointers[pointerId];
  // Drops what an earlier press of this pointer may have left, such as one that saw no release.
  st = PointerState{};
  st.pressed = true;
  st.pressPosition = st.lastPosition = position;
  st.eligibleForClick = true;
  Ref<GameObject> hit = TopHit(position);
  st.pressHit = hit;
  // The pointer stays pressed, but with no press or drag object, so the later Move and Release
  // send nothing, even when they end over a button.
  if (!hit) return;
  PointerEventData d = MakeData(pointerId, position, st);
  d.pointerEnter = hit;
  GameObject* took = Execute<IPointerDownHandler>(hit.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // An object that handles clicks but not pointer down still has to be remembered as pressed, or
  // Release would find nothing to match its click against.
  if (!took) took = detail::FindHandlerObject(hit.get(), [](Component* c) { return dynamic_cast<IPointerClickHandler*>(c) != nullptr; });
  st.press = Ref<GameObject>(took);
  // Looked up separately from the press: on a button inside a draggable panel, the button can take
  // the press while the panel takes the drag.
  st.drag = Ref<GameObject>(
      detail::FindHandlerObject(hit.get(), [](Component* c) { return dynamic_cast<IDragHandler*>(c) != nullptr; }));
}

void Move(int pointerId, Vector2 position) {
  auto& s = IS();
  auto it = s.pointers.find(pointerId);
  if (it == s.pointers.end() || !it->second.pressed) return;
  PointerState& st = it->second;
  // A pointer that rests sends no drag events.
  if (position == st.lastPosition) return;
  // Measured from the press and not from the last move, so 6 px and then 5 px the same way start a
  // drag at 11. With no drag handler under the press, moving does not cancel the click.
  if (!st.dragging && st.drag && (position - st.pressPosition).magnitude() >= 10.0f) {
    st.dragging = true;
    st.eligibleForClick = false;
    // Built after the flags change, so the handler sees dragging as true and eligibleForClick as
    // false.
    PointerEventData d = MakeData(pointerId, position, st);
    Execute<IBeginDragHandler>(st.drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  // Also runs in the frame that began the drag, so OnBeginDrag is followed at once by OnDrag. The
  // object is checked again because the first handler may have destroyed it.
  if (st.dragging && st.drag) {
    PointerEventData d = MakeData(pointerId, position, st);
    Execute<IDragHandler>(st.drag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
  }
  st.lastPosition = position;
}

void Release(int pointerId, Vector2 position) {
  auto& s = IS();
  auto it = s.pointers.find(pointerId);
  if (it == s.pointers.end() || !it->second.pressed) return;
  // Copied and erased before any handler runs, so handlers find the pointer already up and the
  // rest of this function does not depend on the map.
  PointerState st = it->second;
  s.pointers.erase(it);
  PointerEventData d = MakeData(pointerId, position, st);
  if (st.press) Execute<IPointerUpHandler>(st.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // Tested after OnPointerUp, so a handler that hides or moves something affects where the click
  // lands.
  Ref<GameObject> now = TopHit(position);
  GameObject* clickTarget =
      now ? detail::FindHandlerObject(now.get(), [](Component* c) { return dynamic_cast<IPointerClickHandler*>(c) != nullptr; })
          : nullptr;
  // A click needs the release to resolve to the very object that took the press; a release on
  // another child of that object still counts if it leads up to it. Click and end of drag exclude
  // each other, since starting a drag clears eligibleForClick.
  if (st.eligibleForClick && st.press && clickTarget == st.press.get())
    Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (st.dragging && st.drag) Execute<IEndDragHandler>(st.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

// ---- pointer on colliders (OnMouseDown and friends) ----

struct ColliderPress {
  // Empty when the press met no collider.
  Ref<GameObject> pressed;
};
// Wraps the map in a type of its own, as the device's state is looked up by type.
struct ColliderPressState {
  std::map<int, ColliderPress> presses;
};
std::map<int, ColliderPress>& ColliderPresses() { return Device::Current().State<ColliderPressState>().presses; }

// Casts from the main camera up to its far plane. The layers are cut down to those the camera
// draws, so a collider it does not show cannot be pressed. Without a main camera nothing is hit.
Ref<GameObject> ColliderUnder(Vector2 position) {
  auto cam = Camera::main();
  if (!cam) return nullptr;
  RaycastHit hit;
  const Ray ray = cam->ScreenPointToRay(Vector3(position.x, position.y, 0));
  if (!Physics::Raycast(ray, hit, cam->farClipPlane(), Physics::DefaultRaycastLayers & cam->cullingMask()))
    return nullptr;
  return hit.gameObject();
}

// Calls the active behaviours of this one object, without climbing to its parents as Execute does.
// The list holds Refs and is checked at each step, since a callback may destroy or disable the
// next one.
template <class F>
void SendToBehaviours(const Ref<GameObject>& target, const char* what, F&& f) {
  if (!target) return;
  std::vector<Ref<MonoBehaviour>> list = target->GetComponents<MonoBehaviour>();
  for (auto& r : list) {
    MonoBehaviour* mb = r.get();
    if (mb && mb->isActiveAndEnabled()) detail::Guarded(what, mb, [&] { f(*mb); });
  }
}

// Handles one pointer for one frame. The release is tested apart from the press, so a press and
// release in the same frame send both, while OnMouseDrag starts with the frame after the press.
void ColliderPointer(int pointerId, bool pressedNow, bool held, bool releasedNow, Vector2 position) {
  auto& presses = ColliderPresses();
  if (pressedNow) {
    Ref<GameObject> hit = ColliderUnder(position);
    // A miss is stored too, so it replaces what this pointer pressed before.
    presses[pointerId].pressed = hit;
    SendToBehaviours(hit, "OnMouseDown", [](MonoBehaviour& mb) { mb.OnMouseDown(); });
  } else if (held) {
    // Drags go to the object that was pressed, wherever the pointer is by now.
    auto it = presses.find(pointerId);
    if (it != presses.end())
      SendToBehaviours(it->second.pressed, "OnMouseDrag", [](MonoBehaviour& mb) { mb.OnMouseDrag(); });
  }
  if (releasedNow) {
    auto it = presses.find(pointerId);
    if (it == presses.end()) return;
    Ref<GameObject> pressed = it->second.pressed;
    // Removed before the callbacks run, with the object kept in a local Ref.
    presses.erase(it);
    SendToBehaviours(pressed, "OnMouseUp", [](MonoBehaviour& mb) { mb.OnMouseUp(); });
    // The Ref is checked again because OnMouseUp may have destroyed the object. The second ray
    // makes sure the pointer is still over it.
    if (pressed && ColliderUnder(position) == pressed)
      SendToBehaviours(pressed, "OnMouseUpAsButton", [](MonoBehaviour& mb) { mb.OnMouseUpAsButton(); });
  }
}

void ProcessColliderPointers() {
  auto& s = IS();
  ColliderPointer(-1, s.mouseDown.count(0) > 0, s.mouseHeld.count(0) > 0, s.mouseUp.count(0) > 0, s.mouse);
  // A copy, so that the loop does not depend on what callbacks do to the touch list.
  const auto touches = s.touches;
  for (const Touch& t : touches) {
    if (s.mouseFingers.count(t.fingerId)) continue;  // taken as the mouse's
    const bool began = t.phase == TouchPhase::Began;
    // Colliders get a canceled touch as a release, unlike interface objects, whose press is simply
    // forgotten.
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ColliderPointer(t.fingerId, began, !began && !ended, ended, t.position);
  }
}

void ProcessPointers() {
  // Runs before the enabled check, so switching the event system off stops interface events but
  // not the collider callbacks.
  ProcessColliderPointers();
  auto& s = IS();
  if (!EventSystem::current()->enabled()) return;
  // Press, move and release in this order let a click that starts and ends within one frame work.
  // Move does nothing while the pointer is not pressed.
  if (s.mouseDown.count(0)) Press(-1, s.mouse);
  Move(-1, s.mouse);
  if (s.mouseUp.count(0)) Release(-1, s.mouse);
  const auto touches = s.touches;
  for (const Touch& t : touches) {
    if (s.mouseFingers.count(t.fingerId)) continue;  // taken as the mouse's
    if (t.phase == TouchPhase::Began) Press(t.fingerId, t.position);
    else if (t.phase == TouchPhase::Moved) Move(t.fingerId, t.position);
    else if (t.phase == TouchPhase::Ended) {
      // Moves to the final position first, so travel in the last frame can still start a drag and
      // so cancel the click.
      Move(t.fingerId, t.position);
      Release(t.fingerId, t.position);
    } else if (t.phase == TouchPhase::Canceled) {
      // Forgets the press without sending pointer up, click or end of drag.
      s.pointers.erase(t.fingerId);
    }
  }
}

}  // namespace

namespace detail {

GameObject* FindHandlerObject(GameObject* start, bool (*has)(Component*)) {
  for (GameObject* g = start; g; g = const_cast<GameObject*>(ParentObject(g))) {
    // A destroyed or inactive object ends the search with null; the event does not pass on to its
    // parents.
    if (!g->life()->object || !g->activeInHierarchy()) return nullptr;
    // An object whose handlers are all disabled is passed over, and the search goes on with its
    // parent.
    for (const auto& c : g->components())
      if (has(c.get()) && HandlerEnabled(c.get())) return g;
  }
  return nullptr;
}

// Prepares the input of one frame and sends its events. Getters give this frame's answers until
// the next call clears the per-frame parts.
void InputBeginFrame() {
  auto& s = IS();
  s.down.clear();
  s.up.clear();
  s.mouseDown.clear();
  s.mouseUp.clear();
  s.mouseDelta = {};
  s.scroll = {};
  s.text.clear();
  // Touches age: ended ones go, the rest hold still unless moved again.
  std::erase_if(s.touches, [&](const Touch& t) {
    const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // The mouse gives up the finger together with the touch and not at the release, so in the
    // frame of the release the pointer code still skips that touch.
    if (gone) s.mouseFingers.erase(t.fingerId);
    return gone;
  });
  // Must come before ApplyPending, which would otherwise have its new phases and deltas wiped.
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  ApplyPending();
  // Unscaled time, so touch timing does not follow the game's time scale.
  const float dt = World::Get().unscaledDeltaTime;
  for (Touch& t : s.touches) t.deltaTime = dt;
  ProcessPointers();
}

// Puts the current device back to its defaults: queued changes are dropped, and settings such as
// mouseAsTouch are reset too.
void ResetInput() {
  IS() = InputState{};
  ColliderPresses().clear();
  EventSystem::current()->set_enabled(true);
  EventSystem::current()->SetSelectedGameObject(nullptr);
}

}  // namespace detail

// ---- Input ----

bool Input::GetKey(KeyCode key) { return IS().held.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return IS().down.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return IS().up.count(static_cast<int>(key)) > 0; }
bool Input::GetKey(std::string_view name) { return GetKey(RequireKey(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(RequireKey(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(RequireKey(name)); }
// Returns None for an unknown name, so callers can test a name without an exception.
KeyCode Input::KeyFromName(std::string_view name) {
  auto it = KeyNames().find(std::string(name));
  return it == KeyNames().end() ? KeyCode::None : it->second;
}
// Mouse buttons count through their key codes. A touch counts here, but a new touch alone does not
// set anyKeyDown.
bool Input::anyKey() { return !IS().held.empty() || !IS().touches.empty(); }
bool Input::anyKeyDown() { return !IS().down.empty(); }
std::string Input::inputString() { return IS().text; }

bool Input::GetMouseButton(int button) { return IS().mouseHeld.count(button) > 0; }
bool Input::GetMouseButtonDown(int button) { return IS().mouseDown.count(button) > 0; }
bool Input::GetMouseButtonUp(int button) { return IS().mouseUp.count(button) > 0; }
Vector3 Input::mousePosition() { return {IS().mouse.x, IS().mouse.y, 0}; }
Vector2 Input::mouseScrollDelta() { return IS().scroll; }
float Input::pinchScale() { return IS().pinch; }

int Input::touchCount() { return static_cast<int>(IS().touches.size()); }
Touch Input::GetTouch(int index) {
  // Checked against the current list, so an index kept from an earlier frame can throw once a
  // touch has gone.
  if (index < 0 || index >= touchCount()) throw classlib::ArgumentOutOfRangeError("Index out of bounds: no touch " + std::to_string(index));
  return IS().touches[static_cast<size_t>(index)];
}
std::vector<Touch> Input::touches() { return IS().touches; }
bool Input::touchSupported() { return IS().touchSupported; }
void Input::set_touchSupported(bool value) { IS().touchSupported = value; }
bool Input::multiTouchEnabled() { return IS().multiTouch; }
void Input::set_multiTouchEnabled(bool value) { IS().multiTouch = value; }
bool Input::mouseAsTouch() { return IS().mouseAsTouch; }
void Input::set_mouseAsTouch(bool value) { IS().mouseAsTouch = value; }

// The three mouse names are answered first and hide injected axes of the same name. An unknown
// axis reads as 0, where an unknown key name throws.
float Input::GetAxis(std::string_view name) {
  auto& s = IS();
  if (name == "Mouse X") return s.mouseDelta.x;
  if (name == "Mouse Y") return s.mouseDelta.y;
  if (name == "Mouse ScrollWheel") return s.scroll.y;
  auto it = s.axes.find(name);
  return it == s.axes.end() ? 0.0f : it->second;
}
Vector3 Input::acceleration() { return IS().accel; }

void Input::InjectKeyDown(KeyCode key) { Queue(Make(Pending::Kind::Key, static_cast<int>(key), true)); }
void Input::InjectKeyUp(KeyCode key) { Queue(Make(Pending::Kind::Key, static_cast<int>(key), false)); }
void Input::InjectKeyPress(KeyCode key) {
  Queue(Make(Pending::Kind::Key, static_cast<int>(key), true));
  Pending up = Make(Pending::Kind::Key, static_cast<int>(key), false);
  // Releasing one frame later keeps the key held for a whole frame, so GetKey sees it as well as
  // GetKeyDown and GetKeyUp.
  up.delay = 1;
  Queue(up);
}
void Input::InjectMousePosition(Vector2 position) {
  Pending p = Make(Pending::Kind::MouseMove);
  p.v = position;
  Queue(p);
}
void Input::InjectMouseButton(int button, bool down) { Queue(Make(Pending::Kind::Mouse, button, down)); }
// The move is queued first because the press is sent at the mouse position known by then. The
// release follows a frame later at wherever the mouse is at that time.
void Input::InjectClick(Vector2 position) {
  InjectMousePosition(position);
  Queue(Make(Pending::Kind::Mouse, 0, true));
  Pending up = Make(Pending::Kind::Mouse, 0, false);
  up.delay = 1;
  Queue(up);
}
void Input::InjectScroll(Vector2 delta) {
  Pending p = Make(Pending::Kind::Scroll);
  p.v = delta;
  Queue(p);
}
void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
  Pending p = Make(Pending::Kind::Touch, fingerId);
  p.phase = phase;
  p.v = position;
  Queue(p);
}
void Input::InjectAxis(std::string name, float value) {
  Pending p = Make(Pending::Kind::Axis);
  p.text = std::move(name);
  p.value = value;
  Queue(p);
}
void Input::InjectText(std::string text) {
  Pending p = Make(Pending::Kind::Text);
  p.text = std::move(text);
  Queue(p);
}
void Input::InjectAcceleration(const Vector3& value) {
  Pending p = Make(Pending::Kind::Accel);
  p.v3 = value;
  Queue(p);
}

// ---- EventSystem ----

EventSystem* EventSystem::current() { return &Device::Current().State<EventSystem>(); }

namespace detail {
namespace {
// Shared by all devices, unlike the input state, and null until a hook is set, in which case
// layout is skipped.
void (*screenLayoutHook)() = nullptr;
}
void SetScreenLayoutHook(void (*hook)()) { screenLayoutHook = hook; }
void RunScreenLayout() {
  if (screenLayoutHook != nullptr) screenLayoutHook();
}
}  // namespace detail

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const { return InterfaceHits(screenPosition); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // Any negative id means the mouse.
  if (pointerId < 0) return !InterfaceHits({IS().mouse.x, IS().mouse.y}).empty();
  // A finger that is not in the touch list is over nothing; one that ended this frame is still
  // listed and still tested.
  for (const Touch& t : IS().touches)
    if (t.fingerId == pointerId) return !InterfaceHits(t.position).empty();
  return false;
}

// Skips the hit test and records no pointer state, so it neither needs a visible target nor
// affects a real press in progress.
bool EventSystem::PointerDown(const Ref<GameObject>& target, Vector2 position) {
  if (!target) return false;
  PointerEventData d;
  d.position = d.pressPosition = position;
  d.pointerEnter = d.rawPointerPress = target;
  d.eligibleForClick = true;
  return Execute<IPointerDownHandler>(target.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); }) != nullptr;
}

bool EventSystem::PointerUp(const Ref<GameObject>& target, Vector2 position) {
  if (!target) return false;
  PointerEventData d;
  d.position = d.pressPosition = position;
  d.pointerEnter = d.rawPointerPress = target;
  return Execute<IPointerUpHandler>(target.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); }) != nullptr;
}

bool EventSystem::Click(const Ref<GameObject>& target, Vector2 position) {
  if (!target) return false;
  bool any = PointerDown(target, position);
  // The call stands before the || so that it runs even when the down event was already taken.
  any = PointerUp(target, position) || any;
  // The handlers just called may have destroyed the target; the answer then covers what was sent
  // so far.
  if (!target) return any;
  PointerEventData d;
  d.position = d.pressPosition = position;
  d.pointerEnter = d.rawPointerPress = target;
  d.eligibleForClick = true;
  d.clickCount = 1;
  // Unlike a real release, this does not ask whether the click handler's object also took the
  // press.
  return Execute<IPointerClickHandler>(target.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); }) != nullptr || any;
}

// ---- RectTransformUtility ----

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                              const Ref<Camera>& camera, Vector3& worldPoint) {
  if (!rect) return false;
  if (!camera) {
    worldPoint = {screenPoint.x, screenPoint.y, rect->position().z};
    return true;
  }
  const Ray ray = camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
  // The normal's sign does not matter, since it cancels out in the division for t, so the
  // rectangle can be met from either side.
  const Vector3 normal = rect->rotation() * Vector3::back();
  const float denom = Vector3::Dot(normal, ray.direction);
  // A ray almost parallel to the plane has no usable meeting point, and the division would blow
  // up.
  if (std::fabs(denom) < 1e-7f) return false;
  // Distance to the plane along the ray, in lengths of its direction: a unit ray pointing straight
  // at a plane 10 units away gives 10. A negative t lies behind the origin and is refused.
  const float t = Vector3::Dot(rect->position() - ray.origin, normal) / denom;
  if (t < 0) return false;
  worldPoint = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                              const Ref<Camera>& camera, Vector2& localPoint) {
  Vector3 world;
  // On failure localPoint is left as the caller had it.
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vector3 local = rect->InverseTransformPoint(world);
  // The point lies in the rectangle's plane, so dropping the local z loses nothing but rounding.
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const Ref<RectTransform>& rect, Vector2 screenPoint,
                                                        const Ref<Camera>& camera) {
  // A null rect takes the path below, which returns false for it.
  if (rect && !camera) return ContainsScreenPoint(*rect, screenPoint);
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  const Rect r = rect->rect();
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Ref<Camera>& camera, const Vector3& world) {
  // Without a camera world units are already pixels, matching the overlay case of the other
  // methods.
  if (!camera) return {world.x, world.y};
  const Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace platform
