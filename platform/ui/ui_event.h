#pragma once
// A UI event with listeners, as the widgets' onClick / onValueChanged. A
// listener added as (target, method) is equal to any other listener with the
// same target and method, so RemoveListener(this, &T::OnClick) removes what
// AddListener(this, &T::OnClick) added. Callables can be given a key
// (target plus a name) to get the same equality; a callable without a key
// can only be removed by the id AddListener returned, or by
// RemoveAllListeners.
//
// Invoke calls the listeners present when it starts, in the order they were
// added; listeners added or removed during the call take effect for the next
// one.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

template <typename... Args>
class UIEvent {
 public:
  using Callback = std::function<void(Args...)>;
  using ListenerId = unsigned long long;

  // (target, member function) listener.
  template <class T, class... M>
  ListenerId AddListener(T* target, void (T::*method)(M...)) {
    Key key = MethodKey(target, method);
    return Add(std::move(key), [target, method](Args... args) { (target->*method)(args...); });
  }
  template <class T, class... M>
  void RemoveListener(T* target, void (T::*method)(M...)) {
    Remove(MethodKey(target, method));
  }

  // Callable listener with an identity: equal when target and name match.
  ListenerId AddListener(const void* target, std::string name, Callback callback) {
    Key key;
    key.target = target;
    key.type = &typeid(void);
    key.name = std::move(name);
    key.keyed = true;
    return Add(std::move(key), std::move(callback));
  }
  void RemoveListener(const void* target, const std::string& name) {
    Key key;
    key.target = target;
    key.type = &typeid(void);
    key.name = name;
    key.keyed = true;
    Remove(key);
  }

  // Anonymous callable listener.
  ListenerId AddListener(Callback callback) { return Add(Key{}, std::move(callback)); }
  void RemoveListener(ListenerId id) {
    CopyOnWrite();
    auto& l = *entries_;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const Entry& e) { return e.id == id; }), l.end());
  }

  void RemoveAllListeners() {
    CopyOnWrite();
    entries_->clear();
  }

  void Invoke(Args... args) {
    // Hold the current list alive: listeners may change the event meanwhile.
    std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    for (const Entry& e : *snapshot) e.callback(args...);
  }

  int listenerCount() const { return static_cast<int>(entries_->size()); }
  bool HasListener(const void* target, const std::string& name) const {
    return std::any_of(entries_->begin(), entries_->end(),
                       [&](const Entry& e) { return e.key.keyed && e.key.target == target && e.key.name == name; });
  }
  template <class T, class... M>
  bool HasListener(T* target, void (T::*method)(M...)) const {
    const Key key = MethodKey(target, method);
    return std::any_of(entries_->begin(), entries_->end(), [&](const Entry& e) { return e.key == key; });
  }

 private:
  struct Key {
    const void* target = nullptr;
    const std::type_info* type = nullptr;
    std::string name;  // the method pointer's bytes, or the given name
    bool keyed = false;
    bool operator==(const Key& o) const {
      return keyed && o.keyed && target == o.target && *type == *o.type && name == o.name;
    }
  };
  struct Entry {
    ListenerId id;
    Key key;
    Callback callback;
  };

  template <class T, class P>
  static Key MethodKey(T* target, P method) {
    Key key;
    key.target = target;
    key.type = &typeid(P);
    key.name.assign(reinterpret_cast<const char*>(&method), sizeof(method));
    key.keyed = true;
    return key;
  }

  void CopyOnWrite() {
    if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<Entry>>(*entries_);
  }

  ListenerId Add(Key key, Callback callback) {
    CopyOnWrite();
    const ListenerId id = ++nextId_;
    entries_->push_back(Entry{id, std::move(key), std::move(callback)});
    return id;
  }

  void Remove(const Key& key) {
    CopyOnWrite();
    auto& l = *entries_;
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Entry& e) { return e.key == key; }), l.end());
  }

  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
  ListenerId nextId_ = 0;
};

}  // namespace platform
