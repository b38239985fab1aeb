/*
 * Checks the object model from the outside: each test builds objects, drives frames through the
 * engine and compares what handles, lookups and transforms report. The callback tests share one
 * string log; small probe behaviours append to it as the engine calls them, and the test compares
 * the whole list, so order matters as much as content. Because that log is static, a test clears
 * it after its set-up steps to leave the calls of the phase under test. Other probes keep their
 * result in their own fields, read through the handle that AddComponent returned. Time moves when
 * a test steps the engine, so changes that wait for a frame show up after a step.
 */
#include "platform/core/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

// One log for the whole process, created on first use and handed out by reference, so that probes
// can append without holding a pointer to the test. It outlives each test, which is why the
// fixture has to empty it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Logs each callback as id, dot, callback name. The id is read when the callback runs, so a change
// of id affects later entries and not those already written.
class Recorder : public MonoBehaviour {
 public:
  std::string id = "r";
  void Awake() override { Calls().push_back(id + ".Awake"); }
  void OnEnable() override { Calls().push_back(id + ".OnEnable"); }
  void Start() override { Calls().push_back(id + ".Start"); }
  void Update() override { Calls().push_back(id + ".Update"); }
  void LateUpdate() override { Calls().push_back(id + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(id + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(id + ".OnDestroy"); }
};

// AddComponent runs Awake and OnEnable before it returns, while the id is still the default. For
// id "a" the log therefore reads r.Awake, r.OnEnable, and then a.Start, a.Update. Tests that
// compare the full log clear it after calling this.
Ref<Recorder> MakeRecorder(const std::string& name, const std::string& id) {
  auto go = GameObject::New(name);
  auto r = go->AddComponent<Recorder>();
  r->id = id;
  return r;
}

// GoogleTest makes a new fixture for each test, so each one gets its own engine scope. The member
// is constructed before SetUp runs, so the log is emptied after the engine scope has begun.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  testing::ScopedEngine engine;
};

TEST_F(ObjectTest, LifeCycleRunsInEngineOrder) {
  auto go = GameObject::New("a");
  auto r = go->AddComponent<Recorder>();  // Awake and OnEnable run at once
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Calls().clear();
  // Start belongs to the frame and not to AddComponent: the first step delivers it just before the
  // first Update.
  Engine::Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
  Calls().clear();
  // OnDisable and OnEnable come straight from the setter. The step in between adds nothing to the
  // log because the behaviour is disabled, and enabling again repeats neither Awake nor Start.
  r->set_enabled(false);
  Engine::Step();
  r->set_enabled(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
  Calls().clear();
  // Destroy queues the object. The handle stays usable until the frame ends, so the coming step
  // still delivers Update and LateUpdate before OnDisable and OnDestroy.
  Object::Destroy(go);
  EXPECT_TRUE(go != nullptr);
  Engine::Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  EXPECT_TRUE(go == nullptr);
  EXPECT_TRUE(r == nullptr);
  // Access through a handle to a destroyed object throws instead of touching freed memory.
  EXPECT_THROW(r->enabled(), classlib::NullReferenceError);
}

TEST_F(ObjectTest, UpdatesFollowCreationOrderAndSkipInactiveOrDisabled) {
  auto a = MakeRecorder("a", "a");
  auto b = MakeRecorder("b", "b");
  auto c = MakeRecorder("c", "c");
  // This frame uses up the three Start calls, so that the frame checked below holds plain updates.
  Engine::Step();
  Calls().clear();
  b->set_enabled(false);
  c->gameObject()->SetActive(false);
  // Drops the OnDisable entries which disabling b and deactivating c have just written.
  Calls().clear();
  Engine::Step();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// Queues its victim from inside a frame and notes whether the handle still reads as set straight
// after. In later frames the handle reads as null, so the guard keeps it from asking again and
// from overwriting the flag.
class Destroyer : public MonoBehaviour {
 public:
  Ref<GameObject> victim;
  bool sawVictimAfterDestroy = false;
  void Update() override {
    if (victim) {
      Destroy(victim);
      sawVictimAfterDestroy = victim != nullptr;  // still there until the frame ends
    }
  }
};

// Looks at the same victim in LateUpdate, which comes after the Update that queued the
// destruction, to show that the object lasts beyond the phase that asked for it.
class Watcher : public MonoBehaviour {
 public:
  Ref<GameObject> victim;
  bool sawVictimLaterInFrame = false;
  void LateUpdate() override { sawVictimLaterInFrame = victim != nullptr; }
};

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  auto victim = GameObject::New("victim");
  auto d = GameObject::New("d")->AddComponent<Destroyer>();
  auto w = GameObject::New("w")->AddComponent<Watcher>();
  d->victim = victim;
  w->victim = victim;
  Engine::Step();
  EXPECT_TRUE(d->sawVictimAfterDestroy);
  EXPECT_TRUE(w->sawVictimLaterInFrame);
  EXPECT_TRUE(victim == nullptr);
  EXPECT_TRUE(GameObject::Find("victim") == nullptr);

  auto later = GameObject::New("later");
  Object::Destroy(later, 0.5f);
  // 29 frames of 1/60 s make about 0.483 s, short of the 0.5 s delay; the two frames after that
  // bring it to about 0.517 s. Stopping one frame either side of 30 keeps the test from resting on
  // how the sum rounds at exactly 0.5.
  Engine::RunFrames(29, 1.0f / 60);
  EXPECT_TRUE(later != nullptr);
  Engine::RunFrames(2, 1.0f / 60);
  EXPECT_TRUE(later == nullptr);

  auto now = GameObject::New("now");
  auto child = GameObject::New("child");
  child->transform()->SetParent(now->transform());
  // No step follows: the immediate form clears both handles before it returns.
  Object::DestroyImmediate(now);
  EXPECT_TRUE(now == nullptr);
  EXPECT_TRUE(child == nullptr);  // children go with their parent
}

TEST_F(ObjectTest, FindSkipsInactiveObjectsButTransformFindDoesNot) {
  auto root = GameObject::New("Root");
  auto panel = GameObject::New("Panel");
  auto label = GameObject::New("Label");
  panel->transform()->SetParent(root->transform(), false);
  label->transform()->SetParent(panel->transform(), false);
  EXPECT_TRUE(GameObject::Find("Label") == label);
  EXPECT_TRUE(GameObject::Find("Root/Panel/Label") == label);
  EXPECT_TRUE(GameObject::Find("/Panel") == nullptr);  // not a root
  // Deactivating the parent leaves the label's own flag set and changes its state in the
  // hierarchy, and the latter is what the scene-wide Find goes by.
  panel->SetActive(false);
  EXPECT_FALSE(label->activeInHierarchy());
  EXPECT_TRUE(label->activeSelf());
  EXPECT_TRUE(GameObject::Find("Label") == nullptr);
  EXPECT_TRUE(GameObject::Find("Panel") == nullptr);
  // The search through a Transform walks child names from that Transform and accepts inactive
  // objects, so it is the way to reach a hidden panel's contents.
  EXPECT_TRUE(root->transform()->Find("Panel/Label")->gameObject() == label);
  EXPECT_TRUE(root->transform()->Find("Label") == nullptr);  // direct children only
  EXPECT_TRUE(root->transform()->Find("Panel/Missing") == nullptr);
}

TEST_F(ObjectTest, FindByNameFollowsRenamesDestroysActivationAndCreationOrder) {
  auto first = GameObject::New("Same");
  auto second = GameObject::New("Same");
  EXPECT_TRUE(GameObject::Find("Same") == first);  // the first made
  // Both objects stay in the scene under one name; activity decides which of them the search may
  // return.
  first->SetActive(false);
  EXPECT_TRUE(GameObject::Find("Same") == second);
  first->SetActive(true);
  EXPECT_TRUE(GameObject::Find("Same") == first);
  first->set_name("Other");
  EXPECT_TRUE(GameObject::Find("Same") == second);
  EXPECT_TRUE(GameObject::Find("Other") == first);
  // Renamed back, it is found first again: creation order, not rename order.
  first->set_name("Same");
  EXPECT_TRUE(GameObject::Find("Same") == first);
  EXPECT_TRUE(GameObject::Find("Other") == nullptr);
  Object::DestroyImmediate(first);
  EXPECT_TRUE(GameObject::Find("Same") == second);
  // Destroyed at the frame's end; later objects keep their order after the
  // world's list is compacted.
  auto third = GameObject::New("Same");
  // The object named first is already gone, so once this one goes at the end of the frame, the
  // third is the one left with the name.
  Object::Destroy(second);
  Engine::RunFrames(1);
  EXPECT_TRUE(GameObject::Find("Same") == third);
  auto fourth = GameObject::New("Late");
  // The fourth object had this name first, but the third was created earlier and so wins the
  // search.
  third->set_name("Late");
  EXPECT_TRUE(GameObject::Find("Late") == third);
  // A copy is found by its own name; a child by its path.
  auto copy = Object::Instantiate(fourth);
  // The copy's name is the original's with "(Clone)" appended, so a search for the original's name
  // does not match it.
  EXPECT_TRUE(GameObject::Find("Late(Clone)") == copy);
  copy->transform()->SetParent(third->transform(), false);
  EXPECT_TRUE(GameObject::Find("Late/Late(Clone)") == copy);
  EXPECT_TRUE(GameObject::Find("/Late/Late(Clone)") == copy);
  // Takes the copy along, since the copy is now a child of the third object. That leaves the
  // fourth as the holder of "Late".
  Object::DestroyImmediate(third);
  EXPECT_TRUE(GameObject::Find("Late") == fourth);
  EXPECT_TRUE(GameObject::Find("Late(Clone)") == nullptr);
}

TEST_F(ObjectTest, FindByTagFollowsRetagsDestroysCopiesPrefabsAndCreationOrder) {
  // The builder makes its root with the ordinary calls, yet the result counts as a prefab and
  // stays out of the scene searches.
  Resources::RegisterPrefab("Pieces/Tagged", [] {
    auto root = GameObject::New("Tagged prefab");
    root->set_tag("Piece");
    return root;
  });
  auto prefab = Resources::Load<GameObject>("Pieces/Tagged");
  ASSERT_TRUE(prefab != nullptr);
  EXPECT_TRUE(GameObject::FindWithTag("Piece") == nullptr);  // a prefab is no scene object
  auto first = GameObject::New("first");
  auto second = GameObject::New("second");
  // Tagged in the reverse of creation order on purpose, so that an index sorted by tagging time
  // would give the wrong first match.
  second->set_tag("Piece");
  first->set_tag("Piece");
  // Creation order, not tagging order.
  EXPECT_TRUE(GameObject::FindWithTag("Piece") == first);
  auto copy = Object::Instantiate(prefab);
  auto found = GameObject::FindGameObjectsWithTag("Piece");
  // The three are first, second and the copy. The copy inherits the tag from the prefab, while the
  // prefab itself is not counted.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_TRUE(found[2] == copy);
  first->set_tag("Other");
  EXPECT_TRUE(GameObject::FindWithTag("Piece") == second);
  EXPECT_TRUE(GameObject::FindWithTag("Other") == first);
  Object::DestroyImmediate(second);
  EXPECT_TRUE(GameObject::FindWithTag("Piece") == copy);
  copy->set_tag("Untagged");
  EXPECT_TRUE(GameObject::FindWithTag("Piece") == nullptr);
  // The default tag is found too, in creation order.
  EXPECT_TRUE(GameObject::FindWithTag("Untagged") == copy);
  // One match remains: the first object is tagged "Other", the second is destroyed, and the prefab
  // keeps "Piece" because retagging the copy does not reach back to it.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
  EXPECT_TRUE(GameObject::FindWithTag("Nobody") == nullptr);
}

TEST_F(ObjectTest, TagsLayersAndComponentLookups) {
  auto a = GameObject::New("a");
  auto b = GameObject::New("b");
  auto c = GameObject::New("c");
  a->set_tag("Arrow");
  c->set_tag("Arrow");
  auto found = GameObject::FindGameObjectsWithTag("Arrow");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0] == a);
  EXPECT_TRUE(found[1] == c);
  c->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Arrow").size(), 1u);
  EXPECT_TRUE(GameObject::FindWithTag("Arrow") == a);

  b->transform()->SetParent(a->transform());
  auto r1 = a->AddComponent<Recorder>();
  auto r2 = b->AddComponent<Recorder>();
  EXPECT_TRUE(a->GetComponent<Recorder>() == r1);
  EXPECT_TRUE(a->GetComponent<Transform>() == a->transform());
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 2u);
  // The upward search begins at the component's own object, so r2 finds itself before the recorder
  // on the parent.
  EXPECT_TRUE(r2->GetComponentInParent<Recorder>() == r2);
  // From here the default searches see one recorder, the one on a; passing true brings back the
  // one on the inactive child, making two.
  b->SetActive(false);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>(true).size(), 2u);
  // A plain Transform does not answer to the derived type; the lookup is a dynamic cast on each
  // component.
  EXPECT_TRUE(a->GetComponent<RectTransform>() == nullptr);
  // Components come in add order, the Transform first.
  ASSERT_EQ(a->components().size(), 2u);
  EXPECT_NE(dynamic_cast<Transform*>(a->components()[0].get()), nullptr);

  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  LayerMask::DefineLayer(9, "Board");
  EXPECT_EQ(LayerMask::NameToLayer("Board"), 9);
  // Each name contributes the bit of its layer number: layer 0 gives 1 and layer 9 gives 512, so
  // the mask is 513.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Board"}), (1 << 0) | (1 << 9));
}

TEST_F(ObjectTest, TransformHierarchyAndSpaces) {
  auto parent = GameObject::New("p")->transform();
  auto child = GameObject::New("c")->transform();
  parent->set_position({10, 0, 0});
  parent->set_rotation(Quaternion::Euler(0, 90, 0));
  parent->set_localScale({2, 2, 2});
  child->set_position({10, 0, 5});
  // The world offset from the parent is (0, 0, 5). Undoing the 90 degree turn about y makes it
  // (-5, 0, 0), and undoing the scale of 2 gives the local position (-2.5, 0, 0).
  child->SetParent(parent, true);  // keeps the world placement
  EXPECT_EQ(child->position(), Vector3(10, 0, 5));
  EXPECT_EQ(child->localPosition(), Vector3(-2.5f, 0, 0));
  // Scale, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to (2, 0, 0) and
  // moves to (12, 0, 0). The inverse goes back through the same steps.
  EXPECT_EQ(parent->TransformPoint({0, 0, 1}), Vector3(12, 0, 0));
  EXPECT_EQ(parent->InverseTransformPoint({12, 0, 0}), Vector3(0, 0, 1));
  // Vector equality is approximate by itself, but a single angle is a plain float and needs a
  // tolerance.
  EXPECT_NEAR(child->eulerAngles().y, 0, 1e-3);  // rotation kept too
  // The local (-2.5, 0, 0) is kept as it stands and, without a parent, becomes the world position,
  // so the object jumps.
  child->SetParent(nullptr, false);  // keeps the local values
  EXPECT_EQ(child->position(), Vector3(-2.5f, 0, 0));

  auto a = GameObject::New("a")->transform();
  auto b = GameObject::New("b")->transform();
  auto c = GameObject::New("c2")->transform();
  for (auto& t : {a, b, c}) t->SetParent(parent, false);
  EXPECT_EQ(parent->childCount(), 3);
  EXPECT_TRUE(parent->GetChild(1) == b);
  // The order goes from a, b, c to c, a, b, which moves a to index 1.
  c->SetAsFirstSibling();
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  EXPECT_TRUE(parent->GetChild(1) == a);
  // An index past the end is clamped to the last place, here 2. GetChild does not clamp: with
  // three children, index 3 throws.
  c->SetSiblingIndex(99);
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  EXPECT_THROW(parent->GetChild(3), classlib::ArgumentOutOfRangeError);
  EXPECT_TRUE(a->IsChildOf(parent));

  // Has to exist before the refused call so that the error is captured. Since a is a child of
  // parent, accepting the call would close a loop; the parent stays a root.
  classlib::LogCapture log;
  parent->SetParent(a);  // a cycle is refused
  EXPECT_TRUE(parent->parent() == nullptr);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "descendant"));

  auto looker = GameObject::New("looker")->transform();
  looker->LookAt(Vector3(0, 0, -5));
  EXPECT_EQ(looker->forward(), Vector3::back());
}

TEST_F(ObjectTest, RectTransformLayout) {
  auto canvas = GameObject::NewUI("Canvas");
  auto crt = canvas->GetComponent<RectTransform>();
  crt->set_sizeDelta({1920, 1080});
  auto panel = GameObject::NewUI("Panel");
  auto rt = panel->GetComponent<RectTransform>();
  rt->SetParent(crt, false);
  rt->set_anchorMin({0, 0});
  rt->set_anchorMax({1, 1});
  // With anchors at opposite corners the size is the parent's plus sizeDelta: 1920 - 20 = 1900 and
  // 1080 - 40 = 1040. The centred pivot shares the shrinkage between both sides, hence offsets of
  // 10 and 20 at each edge.
  rt->set_sizeDelta({-20, -40});
  EXPECT_EQ(rt->rect().size(), Vector2(1900, 1040));
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vector2(-10, -20));
  // Moves the lower left corner alone. The rect grows by the 10 and 20 that were inset there, to
  // 1910 by 1060, and the upper right offset stays.
  rt->set_offsetMin({0, 0});
  EXPECT_EQ(rt->rect().size(), Vector2(1910, 1060));
  EXPECT_EQ(rt->offsetMax(), Vector2(-10, -20));

  auto button = GameObject::NewUI("Button")->GetComponent<RectTransform>();
  button->SetParent(crt, false);
  button->set_anchorMin({0, 1});
  button->set_anchorMax({0, 1});
  button->set_pivot({0, 1});
  button->set_sizeDelta({200, 100});
  // Relative to the anchor, with y pointing up: -960 + 50 = -910 and 540 - 30 = 510 in the
  // parent's space.
  button->set_anchoredPosition({50, -30});
  // The canvas centre is its origin: the top-left anchor sits at (-960, 540).
  EXPECT_EQ(button->localPosition(), Vector3(-910, 510, 0));
  // The reverse conversion: from the anchor at (-960, 540) to the origin is (960, -540). The z
  // value has no anchor part and passes through unchanged.
  button->set_localPosition({0, 0, 5});
  EXPECT_EQ(button->anchoredPosition(), Vector2(960, -540));
  EXPECT_EQ(button->anchoredPosition3D(), Vector3(960, -540, 5));
  Vector3 corners[4];
  button->set_anchoredPosition({0, 0});
  // Corner 0 is the lower left and corner 2 the upper right. The pivot is the top left corner and
  // now sits on the anchor, so the 200 by 100 rect spans x from -960 to -760 and y from 440 to
  // 540.
  button->GetWorldCorners(corners);
  EXPECT_EQ(corners[0], Vector3(-960, 440, 5));
  EXPECT_EQ(corners[2], Vector3(-760, 540, 5));
  // Moves the x anchors to the right edge. The rect's right side lies 10 inside it, and as the
  // pivot is on the left side, its position is -10 - 300 = -310.
  button->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 300);
  EXPECT_EQ(button->anchorMin().x, 1);
  EXPECT_EQ(button->anchoredPosition().x, -310);

  // Adding a RectTransform to a plain object replaces its Transform in place.
  auto plain = GameObject::New("plain");
  plain->transform()->SetParent(crt, false);
  auto converted = plain->AddComponent<RectTransform>();
  ASSERT_TRUE(converted != nullptr);
  EXPECT_TRUE(plain->transform() == converted);
  EXPECT_TRUE(converted->parent() == crt);
}

// Holds one handle for each case a copy must settle: a child, an unrelated object and the
// component itself. On the original, Awake runs inside AddComponent before part is assigned, so
// its flag is false; a true flag on a copy must come from the copy's own Awake.
class Holder : public MonoBehaviour {
 public:
  Ref<GameObject> part;      // inside the copied hierarchy
  Ref<GameObject> outside;   // elsewhere
  Ref<Holder> self;
  int value = 0;
  bool partSetAtAwake = false;
  void Awake() override { partSetAtAwake = part != nullptr; }
};

TEST_F(ObjectTest, InstantiateCopiesAndRewiresHandles) {
  auto elsewhere = GameObject::New("elsewhere");
  auto original = GameObject::New("Piece");
  auto part = GameObject::New("Part");
  part->transform()->SetParent(original->transform(), false);
  part->transform()->set_localPosition({0, 1, 0});
  auto h = original->AddComponent<Holder>();
  h->part = part;
  h->outside = elsewhere;
  h->self = h;
  h->value = 7;

  auto parent = GameObject::New("Board")->transform();
  parent->set_position({100, 0, 0});
  // The position is in world space even with a parent given, so the copy lands at (1, 2, 3) and
  // not at an offset from the parent's 100. Passing a component copies its whole object and
  // returns the matching component of the copy.
  auto copyHolder = Object::Instantiate(h, Vector3(1, 2, 3), Quaternion::identity(), parent);
  ASSERT_TRUE(copyHolder != nullptr);
  auto copy = copyHolder->gameObject();
  EXPECT_EQ(copy->name(), "Piece(Clone)");
  EXPECT_EQ(copyHolder->value, 7);
  EXPECT_TRUE(copyHolder->part != part);
  EXPECT_TRUE(copyHolder->part == copy->transform()->Find("Part")->gameObject());
  // A handle to something outside the copied hierarchy keeps naming the same object; only the
  // handles into the hierarchy are redirected.
  EXPECT_TRUE(copyHolder->outside == elsewhere);
  EXPECT_TRUE(copyHolder->self == copyHolder);
  EXPECT_TRUE(copyHolder->partSetAtAwake);  // Awake runs once the copy is wired
  EXPECT_TRUE(copy->transform()->parent() == parent);
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
  // The child's local offset of (0, 1, 0) is added to the root's (1, 2, 3).
  EXPECT_EQ(copyHolder->part->transform()->position(), Vector3(1, 3, 3));

  auto plainCopy = Object::Instantiate(original);
  EXPECT_EQ(plainCopy->transform()->childCount(), 1);
  // The original, the copy under the parent and the plain copy each carry one Holder.
  EXPECT_EQ(Object::FindObjectsOfType<Holder>().size(), 3u);
}

class Thrower : public MonoBehaviour {
 public:
  void Update() override { throw classlib::InvalidOperationError("boom"); }
};

TEST_F(ObjectTest, ExceptionsInCallbacksAreLoggedAndTheFrameGoesOn) {
  // Made before the recorder, so its Update throws first and the recorder's entry shows that the
  // frame went on after the exception.
  GameObject::New("bad")->AddComponent<Thrower>();
  auto r = MakeRecorder("good", "g");
  classlib::LogCapture log;
  Engine::Step();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "boom"));
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "g.Update"), Calls().end());
}

TEST_F(ObjectTest, ActivationWakesLateAndDeactivationDisables) {
  auto parent = GameObject::New("parent");
  // Deactivated before the child is attached, so the child is already inactive in the hierarchy
  // when its component is added and Awake is held back.
  parent->SetActive(false);
  auto child = GameObject::New("child");
  child->transform()->SetParent(parent->transform());
  auto r = child->AddComponent<Recorder>();
  EXPECT_TRUE(Calls().empty());  // inactive: no Awake yet
  parent->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Calls().clear();
  parent->SetActive(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnDisable"}));
  Calls().clear();
  // The behaviour had its OnDisable when the parent was deactivated, so the reset adds OnDestroy
  // alone and does not disable it twice.
  Engine::Reset();  // OnDestroy still runs for woken behaviours
  EXPECT_EQ(Calls(), (std::vector<std::string>{"r.OnDestroy"}));
  EXPECT_TRUE(r == nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

class Counter : public MonoBehaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(ObjectTest, DestroyingAComponentLeavesItsObject) {
  auto go = GameObject::New("go");
  auto a = go->AddComponent<Counter>();
  auto b = go->AddComponent<Counter>();
  Engine::Step();
  // Of two components of one type, the first added is removed, so the lookup that used to return a
  // now returns b. The two components left are the Transform and b.
  Object::Destroy(a);
  Object::Destroy(go->transform());  // refused
  Engine::Step();
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(go != nullptr);
  EXPECT_TRUE(go->GetComponent<Counter>() == b);
  EXPECT_EQ(go->components().size(), 2u);
  EXPECT_EQ(b->updates, 2);
}

TEST_F(ObjectTest, ObjectsMadeDuringUpdateStartNextFrame) {
  // The handle doubles as the guard: once it is set, later updates create nothing more.
  class Spawner : public MonoBehaviour {
   public:
    Ref<Counter> spawned;
    void Update() override {
      if (!spawned) spawned = GameObject::New("spawned")->AddComponent<Counter>();
    }
  };
  auto s = GameObject::New("spawner")->AddComponent<Spawner>();
  // The new object wakes during this frame's Update, after the step that delivers pending Start
  // calls, so its Start and first Update wait for the next frame.
  Engine::Step();
  ASSERT_TRUE(s->spawned != nullptr);
  EXPECT_TRUE(s->spawned->awakeCalled());
  EXPECT_FALSE(s->spawned->startCalled());
  EXPECT_EQ(s->spawned->updates, 0);
  Engine::Step();
  EXPECT_TRUE(s->spawned->startCalled());
  EXPECT_EQ(s->spawned->updates, 1);
  EXPECT_EQ(Time::frameCount(), 2);
  // One update is already counted, so four more frames satisfy the condition; 100 is the cap on
  // frames.
  EXPECT_TRUE(Engine::RunUntil([&] { return s->spawned->updates == 5; }, 100));
  EXPECT_EQ(s->spawned->updates, 5);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The deleted copy constructor makes the clone function take its throwing branch. Declaring it
// also removes the implicit default constructor, which AddComponent needs, so that one is restored
// explicitly.
class NoCopy : public MonoBehaviour {
 public:
  NoCopy() = default;
  NoCopy(const NoCopy&) = delete;
};

// The list is static because the test reads it after the shutdown has destroyed the behaviours. It
// is separate from the shared log, so the fixture does not clear it and the test has to.
class AppEvents : public MonoBehaviour {
 public:
  static std::vector<std::string> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
  void OnDestroy() override { seen.push_back("destroy"); }
};
std::vector<std::string> AppEvents::seen;

TEST_F(ObjectTest, InstantiateRefusesUncopyableComponentsAndLeavesNothingBehind) {
  auto go = GameObject::New("go");
  auto child = GameObject::New("child");
  child->transform()->SetParent(go->transform());
  child->AddComponent<NoCopy>();
  const int before = Engine::objectCount();
  EXPECT_THROW(Object::Instantiate(go), classlib::NotSupportedError);
  // Gives any destruction queued by the failed copy a frame to take effect before the objects are
  // counted again.
  Engine::Step();
  EXPECT_EQ(Engine::objectCount(), before);
  // An empty handle is rejected up front with a different error, before any copying begins.
  EXPECT_THROW(Object::Instantiate(Ref<GameObject>()), classlib::ArgumentError);
}

TEST_F(ObjectTest, ApplicationPauseAndQuitReachActiveBehaviours) {
  AppEvents::seen.clear();
  GameObject::New("a")->AddComponent<AppEvents>();
  auto hidden = GameObject::New("b");
  hidden->AddComponent<AppEvents>();
  // Being inactive, this one gets no pause, resume or quit, which is why each of those appears
  // once in the list while destroy appears twice.
  hidden->SetActive(false);
  Engine::SetApplicationPause(true);
  Engine::SetApplicationPause(false);
  Engine::Shutdown();
  // The hidden one woke before it was hidden, so it is told of its destruction too.
  EXPECT_EQ(AppEvents::seen, (std::vector<std::string>{"pause", "resume", "quit", "destroy", "destroy"}));
  EXPECT_FALSE(Application::isPlaying());
  EXPECT_EQ(Engine::objectCount(), 0);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(ObjectTest, TransformTurnsAndMoves) {
  auto t = GameObject::New("t")->transform();
  t->set_position({1, 0, 0});
  // A quarter turn about y takes +x to -z, so (1, 0, 0) goes to (0, 0, -1), and the object itself
  // turns by the same 90 degrees.
  t->RotateAround(Vector3::zero(), Vector3::up(), 90);
  EXPECT_EQ(t->position(), Vector3(0, 0, -1));
  EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3);
  t->Translate(Vector3::forward());  // along its own forward, now +x
  EXPECT_EQ(t->position(), Vector3(1, 0, -1));
  t->Translate(Vector3::forward(), Space::World);
  EXPECT_EQ(t->position(), Vector3(1, 0, 0));
  t->set_localEulerAngles({0, 0, 30});
  t->Rotate(0, 0, 15);
  EXPECT_NEAR(t->localEulerAngles().z, 45, 1e-3);
  auto parent = GameObject::New("p")->transform();
  parent->set_rotation(Quaternion::Euler(0, 0, 90));
  // The local 45 degrees are kept and add to the parent's 90, giving 135 in world space.
  t->SetParent(parent, false);
  EXPECT_NEAR(t->eulerAngles().z, 135, 1e-3);
  // To cancel the parent's 90 degrees the local angle must be -90, which is reported as 270.
  t->set_rotation(Quaternion::identity());
  EXPECT_NEAR(t->localEulerAngles().z, 270, 1e-3);
  EXPECT_EQ(parent->TransformDirection(Vector3::right()), Vector3::up());
  EXPECT_EQ(parent->InverseTransformDirection(Vector3::up()), Vector3::right());
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Writes every phase of the frame it sees to Calls().
class PhaseProbe : public MonoBehaviour {
 public:
  Ref<GameObject> victim;
  void Start() override {
    Calls().push_back("Start");
    // The routine's first step runs inside this call and stops at the first yield, so nothing from
    // it is logged in the frame of Start.
    StartCoroutine(Routine());
  }
  void Update() override {
    Calls().push_back("Update");
    if (victim) Destroy(victim);
  }
  void LateUpdate() override { Calls().push_back("LateUpdate"); }
  IEnumerator Routine() {
    // Resumes in the next frame, after Update and before the tweens phase.
    co_yield nullptr;
    Calls().push_back("coroutine");
    // Resumes in the same frame, after LateUpdate and ahead of the end-of-frame hooks.
    co_yield WaitForEndOfFrame();
    Calls().push_back("end-of-frame wait");
  }
};

// Marks the moment when a destruction queued in Update is carried out.
class DestroyProbe : public MonoBehaviour {
 public:
  void OnDestroy() override { Calls().emplace_back("deferred destroy"); }
};

TEST_F(ObjectTest, OneFrameRunsItsPhasesInOrder) {
  std::vector<int> hooks;
  // The inner function copies the name pointer, which stays valid because the callers pass string
  // literals. The ids are collected so that the hooks can be removed afterwards.
  const auto hook = [&](FramePhase phase, const char* name) {
    hooks.push_back(Engine::AddHook(phase, [name] { Calls().push_back(name); }));
  };
  // Registered separately since its text is built when the hook runs. The second step of 0.5 s is
  // frame 2 at time 1.0, so the entry shows that the clock has advanced before the input phase.
  hooks.push_back(Engine::AddHook(FramePhase::Input, [] {
    Calls().push_back("input at frame " + std::to_string(Time::frameCount()) + ", time " +
                      std::to_string(Time::time()));
  }));
  hook(FramePhase::Tweens, "tweens");
  hook(FramePhase::EndOfFrame, "end-of-frame hooks");
  hook(FramePhase::FrameEnd, "frame end");
  auto probe = GameObject::New("probe")->AddComponent<PhaseProbe>();
  Engine::Step(0.5f);  // Start runs; its routine waits for the next frame
  auto victim = GameObject::New("victim");
  victim->AddComponent<DestroyProbe>();
  // Set after the first step, so the second step's Update is the one that queues the destruction.
  probe->victim = victim;
  Calls().clear();
  Engine::Step(0.5f);
  for (int id : hooks) Engine::RemoveHook(id);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"input at frame 2, time 1.000000", "Update", "coroutine", "tweens",
                                               "LateUpdate", "end-of-frame wait", "end-of-frame hooks",
                                               "deferred destroy", "frame end"}));
  EXPECT_TRUE(victim == nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(ObjectTest, InstantiateWithAnAllZeroRotationPlacesTheCopyUnturned) {
  // Game code passes a default-made quaternion (all zero) as "no rotation".
  auto original = GameObject::New("piece");
  auto child = GameObject::New("cap");
  child->transform()->SetParent(original->transform(), false);
  child->transform()->set_localPosition({0, 1, 0});
  auto copy = Object::Instantiate(original, Vector3(4, 0, 2), Quaternion(0, 0, 0, 0));
  EXPECT_EQ(copy->transform()->rotation(), Quaternion::identity());
  EXPECT_EQ(copy->transform()->position(), Vector3(4, 0, 2));
  ASSERT_EQ(copy->transform()->childCount(), 1);
  // The child's offset (0, 1, 0) comes through unturned and is added to (4, 0, 2).
  EXPECT_EQ(copy->transform()->GetChild(0)->position(), Vector3(4, 1, 2));
  // The setter must accept the same all-zero value as Instantiate does, leaving forward at its
  // default direction.
  copy->transform()->set_rotation(Quaternion(0, 0, 0, 0));
  EXPECT_EQ(copy->transform()->forward(), Vector3::forward());
}

}  // namespace
}  // namespace platform

#include "platform/core/scene.h"

namespace platform {
namespace {

TEST_F(ObjectTest, FindObjectsOfTypeReturnsSceneObjectsNotAssetsOrPrefabs) {
  auto text = Asset::Create<TextAsset>("shipped text");
  Resources::RegisterPrefab("Pieces/Probe", [] {
    auto root = GameObject::New("Probe");
    root->AddComponent<Recorder>();
    return root;
  });
  // Loading makes the prefab's Recorder exist, so the empty result below shows that it is filtered
  // out and not merely absent.
  ASSERT_TRUE(Resources::Load<GameObject>("Pieces/Probe") != nullptr);
  EXPECT_TRUE(Object::FindObjectOfType<TextAsset>() == nullptr);
  EXPECT_TRUE(Object::FindObjectsOfType<TextAsset>(true).empty());
  EXPECT_TRUE(Object::FindObjectsOfType<Recorder>(true).empty());  // the prefab's is no scene object
  auto live = MakeRecorder("live", "l");
  const auto found = Object::FindObjectsOfType<Recorder>();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0] == live);
  EXPECT_EQ(text->text(), "shipped text");  // still there, only not found
}

}  // namespace
}  // namespace platform
