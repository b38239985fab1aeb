/*
 * Drives keyboard, mouse and touch input by injecting events, stepping the engine by hand, and
 * checking what the frame queries report and which callbacks ran. The tests follow one order:
 * build the scene, inject, step, then read, because an injection shows up no earlier than the next
 * step. Small recording components at the receiving end count or list their callbacks, first for
 * interface panels and later for colliders seen through the main camera. Two table-driven tests
 * change the scene from inside a press handler and repeat the hit test in that same frame, so a
 * stale hit result would show as a wrong name.
 */
#include "platform/core/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture object per test, so the engine member is constructed before a
// test body and destroyed after it. Tests that loop over cases share one engine and have to call
// Engine::Reset() themselves.
class InputTest : public ::testing::Test {
 protected:
  testing::ScopedEngine engine;
};

TEST_F(InputTest, KeysGoDownForOneFrame) {
  Input::InjectKeyDown(KeyCode::Escape);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));  // not before the next frame
  Engine::Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey("escape"));
  EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
  // Nothing is injected for this step: the down edge lasts one frame, while the held state stays
  // until a key-up arrives.
  Engine::Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::InjectKeyUp(KeyCode::Escape);
  Engine::Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

  // One call queues both edges a frame apart, so the first step sees the key go down and the
  // second sees it come up.
  Input::InjectKeyPress(KeyCode::RightArrow);
  Engine::Step();
  EXPECT_TRUE(Input::GetKeyDown("right"));
  Engine::Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
  EXPECT_EQ(Input::KeyFromName("[1]"), KeyCode::Keypad1);
  // The name "enter" means the keypad key, 271, and not Return, which is 13.
  EXPECT_EQ(static_cast<int>(Input::KeyFromName("enter")), 271);
  EXPECT_THROW(Input::GetKey("no such key"), classlib::ArgumentError);
}

TEST_F(InputTest, TouchesKeepTheirFingerAndAge) {
  Input::InjectTouch(3, TouchPhase::Began, {100, 200});
  Engine::Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // With no injection for finger 3, the touch is kept and its phase turns from Began to
  // Stationary.
  Engine::Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectTouch(3, TouchPhase::Moved, {110, 200});
  Engine::Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the new position minus the previous one: 110 - 100 = 10 in x and 0 in y.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 0));
  Input::InjectTouch(3, TouchPhase::Ended, {110, 200});
  Engine::Step();
  // An ended finger is still listed for this one frame so that readers can see the release; the
  // step after removes it, and index 0 is then out of range.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Engine::Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), classlib::ArgumentOutOfRangeError);

  Input::InjectMousePosition({5, 6});
  Input::InjectMouseButton(0, true);
  Engine::Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(5, 6, 0));
  // Mouse buttons are also readable as keys, button 0 being KeyCode::Mouse0.
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
}

// Counts presses, releases and clicks separately, so a test can tell a press that never became a
// click from one that was delivered twice.
class Clickable : public MonoBehaviour, public IUiRaycastTarget, public IPointerClickHandler,
                  public IPointerDownHandler, public IPointerUpHandler {
 public:
  int clicks = 0, downs = 0, ups = 0;
  bool IsRaycastTarget() const override { return true; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerUp(PointerEventData&) override { ++ups; }
};

// Takes part in hit tests but handles no events, so it can cover what lies beneath it without
// recording anything.
class Blocker : public MonoBehaviour, public IUiRaycastTarget {
 public:
  bool IsRaycastTarget() const override { return true; }
};

// The pivot at (0, 0) makes the anchored position the corner with the smallest coordinates, so for
// a panel without a parent the Rect reads as screen space: {100, 100, 200, 80} covers x 100 to 300
// and y 100 to 180.
Ref<RectTransform> Panel(const std::string& name, Rect r) {
  auto rt = GameObject::NewUI(name)->GetComponent<RectTransform>();
  rt->set_pivot({0, 0});
  rt->set_sizeDelta(r.size());
  rt->set_anchoredPosition(r.position());
  return rt;
}

TEST_F(InputTest, PointerEventsReachTheTopmostTarget) {
  auto button = Panel("Button", {100, 100, 200, 80});
  auto handler = button->gameObject()->AddComponent<Clickable>();
  auto label = Panel("Label", {0, 0, 50, 20});  // a child without handlers passes events up
  // Passing false keeps the label's own offset, which now counts from the middle of the button:
  // (100 + 200 / 2, 100 + 80 / 2) = (200, 140). The label therefore covers x 200 to 250 and y 140
  // to 160.
  label->SetParent(button, false);
  label->gameObject()->AddComponent<Blocker>();

  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(button, {150, 150}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(button, {50, 150}));

  Input::InjectClick({110, 110});
  // Two frames are needed, one for the press and one for the release; the click is counted once
  // both have happened.
  Engine::RunFrames(2);
  EXPECT_EQ(handler->downs, 1);
  EXPECT_EQ(handler->ups, 1);
  EXPECT_EQ(handler->clicks, 1);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());

  // Something on top (created later) blocks the button.
  Panel("Overlay", {0, 0, 1000, 1000})->gameObject()->AddComponent<Blocker>();
  // This point is inside the button but outside the label, so the overlay alone accounts for the
  // click count staying at 1.
  Input::InjectClick({150, 150});
  Engine::RunFrames(2);
  EXPECT_EQ(handler->clicks, 1);

  // The point (210, 150) lies in all three panels, and the hits come topmost first: Overlay, then
  // Label, then the button.
  auto hits = EventSystem::current()->RaycastAll({210, 150});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject->name(), "Overlay");
  EXPECT_EQ(hits[1].gameObject->name(), "Label");

  // A direct click reaches the button even though the overlay still covers it. Once the handler is
  // disabled, the same call finds no one to take the click and returns false.
  EXPECT_TRUE(EventSystem::Click(button->gameObject()));
  EXPECT_EQ(handler->clicks, 2);
  handler->set_enabled(false);
  EXPECT_FALSE(EventSystem::Click(button->gameObject()));
  // Pointer 5 is a finger that never touched, so it is over nothing, whatever the mouse is over.
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(5));
}

// A pointer-down handler that changes the interface, then asks what is
// under the pointer again in the same frame.
class ChangesOnPointerDown : public MonoBehaviour, public IUiRaycastTarget, public IPointerDownHandler {
 public:
  // Must be set before the press arrives, since calling an empty std::function throws.
  std::function<void(GameObject&)> change;
  std::string after;
  bool IsRaycastTarget() const override { return true; }
  void OnPointerDown(PointerEventData& d) override {
    // The change has to come before the hit test, and the test uses the press position again, so
    // any difference in the answer is due to the change.
    change(*gameObject());
    const auto hits = EventSystem::current()->RaycastAll(d.position);
    after = hits.empty() ? "nothing" : hits.front().gameObject->name();
  }
};

// The press's own hit test is not reused once the handler has changed what
// is on screen.
TEST_F(InputTest, AnInterfaceHitTestAfterAPointerHandlerChangedTheScreenSeesTheChange) {
  // Holds the trace label, the change applied to the pressed panel, and the name expected on top
  // at the press point afterwards.
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
    const char* after;
  };
  const auto holderOf = [](GameObject& g) { return g.transform()->parent(); };
  // Front starts at x 100 to 300, y 100 to 180, and the press is at (150, 150). Resizing leaves it
  // x and y 100 to 110; pivot (1, 1) shifts it to x -100 to 100, y 20 to 100; scaling the holder
  // by 0.1 leaves x 100 to 120, y 100 to 108. All of these miss the point and uncover Back.
  // Sending the holder to first sibling leaves Front in place but puts Back above it.
  const Case cases[] = {
      {"moved", [](GameObject& g) { g.GetComponent<RectTransform>()->set_anchoredPosition({500, 500}); }, "Back"},
      {"resized", [](GameObject& g) { g.GetComponent<RectTransform>()->set_sizeDelta({10, 10}); }, "Back"},
      {"its pivot moved", [](GameObject& g) { g.GetComponent<RectTransform>()->set_pivot({1, 1}); }, "Back"},
      {"its parent moved", [&](GameObject& g) { holderOf(g)->set_localPosition({600, 600, 0}); }, "Back"},
      {"its parent scaled", [&](GameObject& g) { holderOf(g)->set_localScale({0.1f, 0.1f, 1}); }, "Back"},
      {"hidden", [](GameObject& g) { g.SetActive(false); }, "Back"},
      {"its parent hidden", [&](GameObject& g) { holderOf(g)->gameObject()->SetActive(false); }, "Back"},
      {"its target off", [](GameObject& g) { g.GetComponent<ChangesOnPointerDown>()->set_enabled(false); }, "Back"},
      {"sent below", [&](GameObject& g) { holderOf(g)->SetAsFirstSibling(); }, "Back"},
      {"a cover put on top", [](GameObject&) { Panel("Cover", {0, 0, 1000, 1000})->gameObject()->AddComponent<Blocker>(); },
       "Cover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts the case from an empty scene; panels left from the previous case would otherwise
    // still lie under the press point.
    Engine::Reset();
    // Back and Holder share this parent so that sibling order decides which is on top. Its zero
    // size makes its middle and its corner the same point, so child offsets count from (0, 0).
    auto screen = Panel("Screen", {0, 0, 0, 0});
    auto back = Panel("Back", {0, 0, 1000, 1000});
    back->SetParent(screen, false);
    back->gameObject()->AddComponent<Blocker>();
    auto holder = Panel("Holder", {100, 100, 0, 0});  // a point: its child's place is from it
    holder->SetParent(screen, false);
    auto front = Panel("Front", {0, 0, 200, 80});
    front->SetParent(holder, false);
    auto handler = front->gameObject()->AddComponent<ChangesOnPointerDown>();
    handler->change = c.change;
    // Confirms that Front is on top to begin with, and means a hit test for this very point has
    // already been answered before the handler changes anything.
    const auto hits = EventSystem::current()->RaycastAll({150, 150});
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().gameObject, front->gameObject());
    Input::InjectClick({150, 150});
    // One step delivers the press, which is all the handler needs; the release would come a frame
    // later.
    Engine::Step();
    EXPECT_EQ(handler->after, c.after);
  }
}

// A mouse that also shows as finger 0: what reads fingers sees its press,
// moves and release, and a button under it is clicked once, not twice.
TEST_F(InputTest, MouseAsTouchMirrorsButtonZeroOnce) {
  auto button = Panel("Button", {100, 100, 200, 80});
  auto handler = button->gameObject()->AddComponent<Clickable>();
  Input::set_mouseAsTouch(true);
  Input::InjectMousePosition({110, 110});
  Input::InjectMouseButton(0, true);
  Engine::Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 110));
  // The press now exists both as the mouse's and as finger 0's, yet the button must count it once.
  EXPECT_EQ(handler->downs, 1);
  Input::InjectMousePosition({112, 111});
  Input::InjectMousePosition({114, 112});  // two moves in a frame: one Moved
  Engine::Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(114, 112));
  // The button is still held but the mouse did not move, so the mirrored touch becomes Stationary
  // instead of ending.
  Engine::Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::InjectMouseButton(0, false);
  Engine::Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(handler->downs, 1);
  EXPECT_EQ(handler->ups, 1);
  EXPECT_EQ(handler->clicks, 1);
  Engine::Step();
  EXPECT_EQ(Input::touchCount(), 0);
  // Moving without a press makes no touch; a press and release in one frame
  // end the touch in the next.
  Input::InjectMousePosition({120, 120});
  Engine::Step();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::InjectMouseButton(0, true);
  Input::InjectMouseButton(0, false);
  Engine::Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Engine::Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(handler->clicks, 2);
  // A finger of its own (a script's touch) still reaches the interface.
  Engine::Step();
  // The step just before lets the mirrored finger 0 leave, as its Ended touch was still listed.
  // The injected touch can then begin under the same finger id, and it clicks the button even with
  // mirroring on.
  Input::InjectTouch(0, TouchPhase::Began, {150, 150});
  Engine::Step();
  Input::InjectTouch(0, TouchPhase::Ended, {150, 150});
  Engine::Step();
  EXPECT_EQ(handler->clicks, 3);
  // Off (the default after a reset), the mouse makes no touch.
  Engine::Reset();
  EXPECT_FALSE(Input::mouseAsTouch());
  Input::InjectMouseButton(0, true);
  Engine::Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class Dragged : public MonoBehaviour, public IUiRaycastTarget, public IPointerClickHandler,
                public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  int clicks = 0, begins = 0, drags = 0, ends = 0;
  // Overwritten by each drag event, so it holds the latest movement and not a total.
  Vector2 lastDelta;
  bool IsRaycastTarget() const override { return true; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData& d) override {
    ++drags;
    lastDelta = d.delta;
  }
  void OnEndDrag(PointerEventData&) override { ++ends; }
};

TEST_F(InputTest, ADragCancelsTheClick) {
  auto list = Panel("List", {0, 0, 500, 500});
  auto h = list->gameObject()->AddComponent<Dragged>();
  Input::InjectTouch(0, TouchPhase::Began, {100, 100});
  Engine::Step();
  // Moves 4 units from the press point, too little to begin a drag.
  Input::InjectTouch(0, TouchPhase::Moved, {104, 100});  // below the threshold
  Engine::Step();
  EXPECT_EQ(h->begins, 0);
  // Now 30 units from the press point, so the drag begins and its first drag event comes in the
  // same frame. The delta is counted from the last frame's position, not from the press: (100 -
  // 104, 130 - 100) = (-4, 30).
  Input::InjectTouch(0, TouchPhase::Moved, {100, 130});
  Engine::Step();
  EXPECT_EQ(h->begins, 1);
  EXPECT_EQ(h->drags, 1);
  EXPECT_EQ(h->lastDelta, Vector2(-4, 30));
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
  Input::InjectTouch(0, TouchPhase::Ended, {100, 130});
  Engine::Step();
  EXPECT_EQ(h->ends, 1);
  EXPECT_EQ(h->clicks, 0);
  // A tap without moving is a click.
  Input::InjectTouch(1, TouchPhase::Began, {50, 50});
  Input::InjectTouch(2, TouchPhase::Began, {600, 600});  // outside: nothing
  Engine::Step();
  Input::InjectTouch(1, TouchPhase::Ended, {50, 50});
  Engine::Step();
  EXPECT_EQ(h->clicks, 1);
  // Finger 1 is still listed in its Ended frame and finger 2 is still down, while finger 0 ended
  // earlier and is gone.
  EXPECT_EQ(Input::touchCount(), 2);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class Tappable : public MonoBehaviour {
 public:
  // A list instead of counters, because the order of the callbacks is part of what is checked.
  std::vector<std::string> seen;
  void OnMouseDown() override { seen.push_back("down"); }
  void OnMouseDrag() override { seen.push_back("drag"); }
  void OnMouseUp() override { seen.push_back("up"); }
  void OnMouseUpAsButton() override { seen.push_back("button"); }
};

// A press handler that changes the scene, then asks what is under the
// pointer again in the same frame.
class ChangesOnPress : public MonoBehaviour {
 public:
  std::function<void(GameObject&)> change;
  std::string before, after;
  void OnMouseDown() override {
    // Asking before the change makes the handler's own earlier answer, for the same ray, available
    // to be wrongly reused by the second query.
    before = Nearest();
    change(*gameObject());
    after = Nearest();
  }
  // Names the closest collider on the ray from the main camera through the mouse. It needs a
  // camera tagged as main, and reads the hit only when the raycast succeeded.
  static std::string Nearest() {
    RaycastHit hit;
    if (!Physics::Raycast(Camera::main()->ScreenPointToRay(Input::mousePosition()), hit)) return "nothing";
    return hit.gameObject()->name();
  }
};

// The engine's hit test that found the pressed collider, and the handler's
// own before the change, are not reused once the scene has changed.
TEST_F(InputTest, AHitTestAfterAPressHandlerChangedTheSceneSeesTheChange) {
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
    const char* after;
  };
  // The holder sits above the ray, the front box below it on the ray.
  const Case cases[] = {
      {"moved", [](GameObject& g) { g.transform()->set_position({0, 50, 0}); }, "back"},
      {"its parent moved", [](GameObject& g) { g.transform()->parent()->set_localPosition({0, 100, 0}); }, "back"},
      {"its parent turned", [](GameObject& g) { g.transform()->parent()->set_localRotation(Quaternion::Euler(0, 0, 90)); }, "back"},
      {"its parent scaled", [](GameObject& g) { g.transform()->parent()->set_localScale({0.5f, 0.5f, 0.5f}); }, "back"},
      {"taken out of its parent", [](GameObject& g) { g.transform()->SetParent(nullptr, false); }, "back"},
      {"hidden", [](GameObject& g) { g.SetActive(false); }, "back"},
      {"its parent hidden", [](GameObject& g) { g.transform()->parent()->gameObject()->SetActive(false); }, "back"},
      {"its collider off", [](GameObject& g) { g.GetComponent<BoxCollider>()->set_enabled(false); }, "back"},
      {"its collider moved off the ray", [](GameObject& g) { g.GetComponent<BoxCollider>()->set_center({0, 5, 0}); }, "back"},
      {"its collider destroyed", [](GameObject& g) { Object::DestroyImmediate(g.GetComponent<BoxCollider>()); }, "back"},
      {"on the ignored layer", [](GameObject& g) { g.set_layer(2); }, "back"},
      {"a box put in front",
       [](GameObject&) {
         // At z -5 this box stands between the camera at z -10 and the front box at z 0, so it
         // becomes the first thing the ray meets.
         auto nearer = GameObject::New("nearer");
         nearer->AddComponent<BoxCollider>();
         nearer->transform()->set_position({0, 0, -5});
       },
       "nearer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    auto cam = GameObject::New("Main Camera");
    // Camera::main() finds the camera by this tag, and the handler casts its ray through that
    // camera.
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->set_position({0, 0, -10});
    auto holder = GameObject::New("holder");
    holder->transform()->set_position({0, 50, 0});
    auto front = GameObject::New("front");
    front->transform()->SetParent(holder->transform(), false);
    // The offsets cancel, 50 - 50 = 0, which puts the box on the ray although its parent is far
    // from it. Changes to the parent therefore move the box: a half scale puts it at y 50 - 25 =
    // 25, and a quarter turn about z at (50, 50, 0). Detaching it with its local position kept
    // leaves it at y -50.
    front->transform()->set_localPosition({0, -50, 0});
    front->AddComponent<BoxCollider>();
    auto handler = front->AddComponent<ChangesOnPress>();
    handler->change = c.change;
    auto back = GameObject::New("back");
    // Wide and behind the front box, so the ray lands here whenever the front box is out of the
    // way.
    back->AddComponent<BoxCollider>()->set_size({100, 100, 1});
    back->transform()->set_position({0, 0, 5});
    // Projecting the world origin gives the press point in pixels without assuming a screen size.
    const Vector3 centre = cam->GetComponent<Camera>()->WorldToScreenPoint(Vector3::zero());
    Input::InjectClick({centre.x, centre.y});
    Engine::Step();
    // If the front box were not hit first, the comparison after the change would prove nothing.
    EXPECT_EQ(handler->before, "front");
    EXPECT_EQ(handler->after, c.after);
  }
}

TEST_F(InputTest, PressesOnCollidersSeenThroughTheMainCamera) {
  auto cam = GameObject::New("Main Camera");
  cam->set_tag("MainCamera");
  cam->AddComponent<Camera>();
  cam->transform()->set_position({0, 0, -10});
  auto piece = GameObject::New("piece");
  piece->AddComponent<BoxCollider>();
  auto tap = piece->AddComponent<Tappable>();
  const Vector3 centre = cam->GetComponent<Camera>()->WorldToScreenPoint(Vector3::zero());
  Input::InjectClick({centre.x, centre.y});
  Engine::RunFrames(2);
  // The release comes in the frame right after the press, leaving no held frame in between, so no
  // drag is recorded. It happens over the same collider, so the button callback follows the up.
  EXPECT_EQ(tap->seen, (std::vector<std::string>{"down", "up", "button"}));
  tap->seen.clear();
  Input::InjectTouch(0, TouchPhase::Began, {centre.x, centre.y});
  Engine::Step();
  // A second frame with the finger held gives the drag callback, even though the finger did not
  // move.
  Engine::Step();
  Input::InjectTouch(0, TouchPhase::Ended, {10, 10});  // released off the piece
  Engine::Step();
  // The piece that was pressed still gets its up when the finger lifts elsewhere, but not the
  // button callback, which needs the release to be over it.
  EXPECT_EQ(tap->seen, (std::vector<std::string>{"down", "drag", "up"}));
  tap->seen.clear();
  Input::InjectClick({10, 10});  // misses
  Engine::RunFrames(2);
  EXPECT_TRUE(tap->seen.empty());
}

}  // namespace
}  // namespace platform
