#pragma once
// Named events: components subscribe parameterless callbacks under an event
// name, others raise the name, and every callback under it runs. The hub is a
// component of the current scene, found on first use or made from its prefab
// (resource "MessageHub"); a scene load that destroys it drops every
// subscription.
//
// A raise delivers to the listeners subscribed when it starts, in the order
// they subscribed. A listener that unsubscribes during the delivery still
// gets this one; a listener whose object is destroyed before its turn is
// skipped; listeners added meanwhile wait for the next raise.
//
// Main-thread only.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"

namespace app {

class MessageHub : public platform::MonoBehaviour {
 public:
  static constexpr const char* kObjectName = "MessageHub";
  using Callback = std::function<void()>;

  MessageHub() = default;
  // A copy (of the prefab) starts with no event table.
  MessageHub(const MessageHub& other) : platform::MonoBehaviour(other) {}

  // The live hub: the current one, else the first in the scene, else a new
  // one from the prefab. A missing prefab raises classlib::NullReferenceError.
  static platform::Ref<MessageHub> GetInstance();
  // Registers the hub's prefab with the resources (start-up and tests).
  static void RegisterPrefab();

  // A (target, method) listener equals every other with the same target and
  // method. Listeners on engine objects are skipped once the object is gone.
  template <class T>
  static void Subscribe(const std::string& eventName, T* target, void (T::*method)()) {
    Subscribe(eventName, Identity(target, method), [target, method] { (target->*method)(); }, LifeOf(target));
  }
  template <class T>
  static void Unsubscribe(const std::string& eventName, T* target, void (T::*method)()) {
    Unsubscribe(eventName, Identity(target, method));
  }
  // A callable listener with an identity: equal when target and name match.
  static void Subscribe(const std::string& eventName, const platform::Object* target, const std::string& method,
                        Callback callback);
  static void Subscribe(const std::string& eventName, const void* target, const std::string& method,
                        Callback callback);
  static void Unsubscribe(const std::string& eventName, const void* target, const std::string& method);

  static void Raise(const std::string& eventName);

  // Creates the event table when the hub has none.
  void InitEvents();
  bool HasEvent(const std::string& eventName) const;
  int ListenerCount(const std::string& eventName) const;

 private:
  struct Key {
    const void* target = nullptr;
    std::string method;
    bool operator==(const Key& o) const { return target == o.target && method == o.method; }
  };
  struct Listener {
    Key key;
    Callback callback;
    bool tracked = false;
    platform::Ref<platform::Object> life;
  };
  using ListenerList = std::vector<Listener>;
  using EventTable = std::unordered_map<std::string, std::shared_ptr<ListenerList>>;

  template <class T, class M>
  static Key Identity(T* target, M method) {
    Key key;
    key.target = target;
    key.method = typeid(M).name();
    key.method.append(reinterpret_cast<const char*>(&method), sizeof(method));
    return key;
  }
  template <class T>
  static platform::Ref<platform::Object> LifeOf(T* target) {
    if constexpr (std::is_base_of_v<platform::Object, T>) {
      return platform::Ref<platform::Object>(static_cast<platform::Object*>(target));
    } else {
      return nullptr;
    }
  }

  static void Subscribe(const std::string& eventName, Key key, Callback callback,
                        platform::Ref<platform::Object> life);
  static void Unsubscribe(const std::string& eventName, const Key& key);
  static platform::Ref<MessageHub>& Current();

  std::unique_ptr<EventTable> events_;
};

}  // namespace app
