/*
 * Checks delivery order, changes made during a raise, and the hub's life across destruction and
 * scene loads. Test components subscribe to "ping" when enabled and unsubscribe when disabled, so
 * the tests steer subscriptions by creating, disabling and destroying objects. Each callback
 * appends its label to the fixture's list through g_calls, and the expected lists show both who
 * ran and in what order.
 */
#include "app/message_hub.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Object;
using platform::Ref;

// Points into the running fixture and is null between tests; the listeners dereference it
// unchecked, so events may be raised only while a fixture lives.
std::vector<std::string>* g_calls = nullptr;

class Listener : public platform::MonoBehaviour {
 public:
  std::string label;
  std::function<void()> onCall;
  void OnEnable() override { MessageHub::Subscribe("ping", this, &Listener::OnPing); }
  void OnDisable() override { MessageHub::Unsubscribe("ping", this, &Listener::OnPing); }
  void OnPing() {
    g_calls->push_back(label);
    if (onCall) onCall();
  }
  void OnOther() { g_calls->push_back(label + ":other"); }
};

class MessageHubTest : public ::testing::Test {
 protected:
  // The engine member is built before this body runs, so the prefab is registered with an engine
  // in place.
  MessageHubTest() {
    g_calls = &calls;
    MessageHub::RegisterPrefab();
  }
  ~MessageHubTest() override { g_calls = nullptr; }

  Ref<Listener> Make(const std::string& label) {
    auto l = GameObject::New(label)->AddComponent<Listener>();
    // Set after OnEnable may have subscribed; that is fine because OnPing reads the label when it
    // is called.
    l->label = label;
    return l;
  }

  platform::testing::ScopedEngine engine;
  std::vector<std::string> calls;
};

TEST_F(MessageHubTest, FoundInTheSceneOrMadeFromThePrefab) {
  auto placed = GameObject::New("SceneHub")->AddComponent<MessageHub>();
  EXPECT_EQ(MessageHub::GetInstance(), placed);
  // Destroying the placed hub empties the cached reference, so the next call has to go through the
  // prefab.
  Object::DestroyImmediate(Ref<Object>(placed->gameObject()));

  const Ref<MessageHub> made = MessageHub::GetInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "MessageHub");
  EXPECT_EQ(MessageHub::GetInstance(), made);
}

TEST_F(MessageHubTest, RaiseReachesEveryListenerInOrder) {
  auto a = Make("a");
  auto b = Make("b");
  // Same target but another method, hence another key: the list is now a, b, b:other. The two
  // removals below leave only b.
  MessageHub::Subscribe("ping", b.get(), &Listener::OnOther);
  MessageHub::Raise("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b:other"}));
  // The same target and method subscribe once more: two entries, one removal takes one kind.
  calls.clear();
  MessageHub::Unsubscribe("ping", b.get(), &Listener::OnOther);
  a->set_enabled(false);
  MessageHub::Raise("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  calls.clear();
  MessageHub::Raise("nobody listens");
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessageHubTest, ListenerThatUnsubscribesOrDiesDuringDelivery) {
  auto a = Make("a");
  auto b = Make("b");
  auto c = Make("c");
  auto d = Make("d");
  // a unsubscribes c (it still gets this delivery) and destroys d at once
  // (it is skipped); b subscribes a newcomer for the next raise.
  Ref<Listener> late;
  a->onCall = [&] {
    c->set_enabled(false);
    Object::DestroyImmediate(Ref<Object>(d->gameObject()));
  };
  b->onCall = [&] {
    // The guard makes one newcomer only; b runs this callback again in the second raise.
    if (late == nullptr) late = Make("late");
  };
  MessageHub::Raise("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
  calls.clear();
  // The second raise must not reach for d's game object, which is already destroyed.
  a->onCall = nullptr;
  MessageHub::Raise("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late"}));
}

TEST_F(MessageHubTest, HubDestroyedDuringDeliveryFinishesTheRaise) {
  auto a = Make("a");
  Make("b");
  // The hub and its table go while a is being called; b still runs because Raise shares ownership
  // of the list.
  a->onCall = [] { Object::DestroyImmediate(Ref<Object>(MessageHub::GetInstance()->gameObject())); };
  MessageHub::Raise("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MessageHubTest, UnsubscribeDuringTeardownMakesNoHub) {
  auto a = Make("a");
  Object::DestroyImmediate(Ref<Object>(MessageHub::GetInstance()->gameObject()));
  EXPECT_EQ(Object::FindObjectOfType<MessageHub>(), nullptr);
  // Without the null test in Unsubscribe, this would go through GetInstance and build a fresh hub
  // from the prefab.
  Object::DestroyImmediate(Ref<Object>(a->gameObject()));  // its OnDisable unsubscribes
  EXPECT_EQ(Object::FindObjectOfType<MessageHub>(), nullptr);
}

TEST_F(MessageHubTest, SceneChangeDropsSubscriptions) {
  platform::SceneManager::RegisterScene("One", [this] { Make("old"); });
  platform::SceneManager::RegisterScene("Two", [] {});
  platform::SceneManager::LoadScene("One");
  platform::Engine::Step();
  MessageHub::Raise("ping");
  EXPECT_EQ(calls, (std::vector<std::string>{"old"}));
  calls.clear();
  platform::SceneManager::LoadScene("Two");
  platform::Engine::Step();
  // The old hub went with scene "One", so this raise works on a new one with an empty table. Raise
  // looks the name up without inserting it, which is why HasEvent is false below.
  MessageHub::Raise("ping");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(MessageHub::GetInstance()->HasEvent("ping"));
}

TEST_F(MessageHubTest, NamedCallablesAndMissingPrefab) {
  int hits = 0;
  // Only the address matters, as the identity in the key; the value is not read.
  const int owner = 0;
  MessageHub::Subscribe("tick", &owner, "count", [&hits] { ++hits; });
  MessageHub::Raise("tick");
  MessageHub::Unsubscribe("tick", &owner, "count");
  MessageHub::Raise("tick");
  EXPECT_EQ(hits, 1);
  EXPECT_TRUE(MessageHub::GetInstance()->HasEvent("tick"));  // entries stay

  Object::DestroyImmediate(Ref<Object>(MessageHub::GetInstance()->gameObject()));
  // Takes the place of the hub's prefab with an object that has no hub component, so the search
  // after instantiation finds nothing and GetInstance throws.
  platform::Resources::RegisterPrefab(MessageHub::kObjectName, [] { return GameObject::New("empty"); });
  EXPECT_THROW(MessageHub::Raise("tick"), classlib::NullReferenceError);
}

}  // namespace
}  // namespace app
