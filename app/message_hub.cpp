/*
 * Delivers named events through one hub found on demand: the static Subscribe, Unsubscribe and
 * Raise reach its table through GetInstance. Subscribing and unsubscribing leave a published list
 * untouched; they swap a changed copy into the name's slot, while Raise holds on to the list it
 * read. The cached reference behind Current is shared by the static calls and reads as null once
 * the hub is destroyed, which sends the next GetInstance back to the scene.
 */
#include "app/message_hub.h"

#include "classlib/errors.h"
#include "platform/core/scene.h"

namespace app {

platform::Ref<MessageHub>& MessageHub::Current() {
  static platform::Ref<MessageHub> current;
  return current;
}

void MessageHub::RegisterPrefab() {
  platform::Resources::RegisterPrefab(kObjectName, [] {
    platform::Ref<platform::GameObject> root = platform::GameObject::New(kObjectName);
    root->AddComponent<MessageHub>();
    return root;
  });
}

platform::Ref<MessageHub> MessageHub::GetInstance() {
  platform::Ref<MessageHub>& current = Current();
  if (current != nullptr) return current;
  current = platform::Object::FindObjectOfType<MessageHub>();
  if (current == nullptr) {
    const platform::Ref<platform::GameObject> prefab = platform::Resources::Load<platform::GameObject>(kObjectName);
    if (prefab == nullptr) throw classlib::NullReferenceError(std::string("no prefab named ") + kObjectName);
    const platform::Ref<platform::GameObject> made = platform::Object::Instantiate(prefab);
    made->set_name(kObjectName);
    current = platform::Object::FindObjectOfType<MessageHub>();
    if (current == nullptr) {
      throw classlib::NullReferenceError(std::string("the prefab ") + kObjectName + " carries no event hub");
    }
  }
  // A hub returned early from the cache has already passed through here, so the static calls can
  // use events_ without a null test.
  current->InitEvents();
  return current;
}

void MessageHub::InitEvents() {
  if (!events_) events_ = std::make_unique<EventTable>();
}

bool MessageHub::HasEvent(const std::string& eventName) const { return events_ && events_->count(eventName) != 0; }

// Counts entries, not live targets: a tracked listener whose object is gone still counts, since
// Raise skips it without removing it.
int MessageHub::ListenerCount(const std::string& eventName) const {
  if (!events_) return 0;
  const auto it = events_->find(eventName);
  return it == events_->end() ? 0 : static_cast<int>(it->second->size());
}

void MessageHub::Subscribe(const std::string& eventName, const platform::Object* target, const std::string& method,
                           Callback callback) {
  // The prefix keeps these keys apart from the typeid-based ones that Identity builds.
  Subscribe(eventName, Key{target, "named:" + method}, std::move(callback),
            platform::Ref<platform::Object>(const_cast<platform::Object*>(target)));
}

void MessageHub::Subscribe(const std::string& eventName, const void* target, const std::string& method,
                           Callback callback) {
  Subscribe(eventName, Key{target, "named:" + method}, std::move(callback), nullptr);
}

void MessageHub::Unsubscribe(const std::string& eventName, const void* target, const std::string& method) {
  Unsubscribe(eventName, Key{target, "named:" + method});
}

void MessageHub::Subscribe(const std::string& eventName, Key key, Callback callback,
                           platform::Ref<platform::Object> life) {
  const platform::Ref<MessageHub> hub = GetInstance();
  // A new name gets a null slot from operator[], hence the test before the copy.
  auto& slot = (*hub->events_)[eventName];
  // Copy on write: a raise in progress keeps the list it started with.
  auto list = slot ? std::make_shared<ListenerList>(*slot) : std::make_shared<ListenerList>();
  Listener listener;
  listener.key = std::move(key);
  listener.callback = std::move(callback);
  // Must be read before life is moved from. The flag tells a listener that never had an object,
  // and so is not skipped, from one whose object is gone; both give a null object().
  listener.tracked = life.object() != nullptr;
  listener.life = std::move(life);
  list->push_back(std::move(listener));
  slot = std::move(list);
}

void MessageHub::Unsubscribe(const std::string& eventName, const Key& key) {
  // During teardown the hub may be gone already: then there is nothing to
  // remove, and no hub is made for it.
  if (Current() == nullptr) return;
  const platform::Ref<MessageHub> hub = GetInstance();
  const auto it = hub->events_->find(eventName);
  if (it == hub->events_->end()) return;
  auto list = std::make_shared<ListenerList>(*it->second);
  // Drops every entry with this key, so a listener subscribed twice goes entirely. An emptied list
  // stays under its name, and HasEvent still returns true.
  std::erase_if(*list, [&](const Listener& l) { return l.key == key; });
  it->second = std::move(list);
}

void MessageHub::Raise(const std::string& eventName) {
  const platform::Ref<MessageHub> hub = GetInstance();
  const auto it = hub->events_->find(eventName);
  if (it == hub->events_->end()) return;
  // The list as it stands now; it outlives changes (and the hub itself).
  const std::shared_ptr<const ListenerList> snapshot = it->second;
  for (const Listener& listener : *snapshot) {
    // Tested at the listener's own turn, so an object destroyed by an earlier callback of this
    // raise is caught.
    if (listener.tracked && listener.life.object() == nullptr) continue;
    listener.callback();
  }
}

}  // namespace app
