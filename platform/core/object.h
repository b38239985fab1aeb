#pragma once
// The object model: Object, GameObject, Component, Behaviour, MonoBehaviour.
//
// Ownership: the engine owns every object. A GameObject owns its components
// (its Transform first, then the others in add order) and, through its
// Transform, its children. Callers hold `Ref<T>` handles, which read as null
// once the object is destroyed (see ref.h).
//
// Life cycle:
// - Awake runs once, when the object is first active in the hierarchy: at
//   AddComponent, or, for objects made by Instantiate, a scene builder or a
//   prefab, once the whole hierarchy exists and is wired. OnEnable follows
//   when the behaviour is enabled.
// - Start runs once, before the behaviour's first Update, in the "pending
//   start" step of the next frame.
// - OnDisable runs when the behaviour is disabled or its object deactivated,
//   and before OnDestroy; OnDestroy runs for behaviours that had their Awake.
// - Deactivating an object stops its behaviours' coroutines; disabling a
//   behaviour does not.
// - Destroy takes effect at the end of the frame (after LateUpdate and the
//   end-of-frame waits); DestroyImmediate at once.
// - An exception thrown by a callback or a coroutine is logged as an error and
//   the frame goes on: one failing behaviour does not stop the others.
//
// Main-thread only: no engine object may be touched from another thread.
#include <any>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

class GameObject;
class Component;
class Transform;
class RectTransform;
class MonoBehaviour;
struct Scene;

namespace detail {
struct World;
using Cloner = std::unique_ptr<Component> (*)(const Component&);
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c);
Object* InstantiateImpl(Object* original, Transform* parent, bool worldPositionStays, const Vector3* position,
                        const Quaternion* rotation);
void ForEachLiveObject(bool includeInactive, const std::function<bool(Object*)>& visit);
// Counts a change that can alter what a hit test finds (placement, hierarchy,
// activity, layers and tags, components, colliders, interface targets) in the
// world of `go` (the current one when null), so that the hit tests' caches
// know their answers are old.
void NoteSceneChange(const GameObject* go);
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return id_; }
  virtual std::string ToString() const;

  // Destroys the object at the end of the frame (or `seconds` of game time
  // later). A GameObject takes its components and children with it. Destroying
  // a Transform is refused (destroy its GameObject).
  static void Destroy(Ref<Object> object, float seconds = 0.0f);
  static void DestroyImmediate(Ref<Object> object);
  // Keeps a root object (with everything below it) across scene loads. On
  // a child object it logs a warning and does nothing.
  static void DontDestroyOnLoad(Ref<Object> object);

  // Copies a GameObject (with its components and children) or the GameObject
  // of a component (returning the matching component of the copy). Handles
  // inside the copied components that name objects of the copied hierarchy
  // are pointed at the copies. Components must be copy-constructible.
  template <class T>
  static Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent = nullptr,
                            bool worldPositionStays = false);
  template <class T>
  static Ref<T> Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation,
                            const Ref<Transform>& parent = nullptr);

  // Objects of type T in the scene (components of active objects unless
  // `includeInactive`), in creation order.
  template <class T>
  static Ref<T> FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);

  const std::shared_ptr<detail::Life>& life() const { return life_; }

 protected:
  Object(const Object& other);  // a copy is a new object with the same name

 private:
  std::string name_;
  int id_;
  std::shared_ptr<detail::Life> life_;
  friend struct detail::World;
};

// An object that is not part of the scene graph (texts, textures, sprites,
// materials...). Owned by the engine layer's asset store.
class Asset : public Object {
 public:
  // What Instantiate makes of an asset; by default assets cannot be copied.
  virtual std::unique_ptr<Object> CloneAsset() const { return nullptr; }

  // Makes an asset of type T owned by the engine; it lives until destroyed or
  // until the engine is reset.
  template <class T, class... Args>
  static Ref<T> Create(Args&&... args) {
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = p.get();
    Adopt(std::move(p));
    return Ref<T>(raw);
  }

 private:
  static void Adopt(std::unique_ptr<Object> asset);
};

class Component : public Object {
 public:
  Component() = default;
  Ref<GameObject> gameObject() const;
  Ref<Transform> transform() const;
  const std::string& name() const override;
  void set_name(std::string name) override;
  const std::string& tag() const;
  void set_tag(std::string tag);
  bool CompareTag(std::string_view tag) const;

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  Ref<T> GetComponentInParent() const;

  // The owning object, for engine code that must not pay for a handle.
  GameObject* owner() const { return gameObject_; }

 protected:
  Component(const Component& other) : Object(other) {}
  // Sets a field that hit tests read; a value that differs in any bit counts
  // as a change of the scene (the vectors' == is approximate).
  template <class V>
  void ChangeHitField(V& field, const V& value) {
    const bool same = std::memcmp(&field, &value, sizeof(V)) == 0;
    field = value;
    if (!same) detail::NoteSceneChange(gameObject_);
  }

 private:
  GameObject* gameObject_ = nullptr;
  detail::Cloner cloner_ = nullptr;
  bool destroyQueued_ = false;
  friend class GameObject;
  friend struct detail::World;
};

class Behaviour : public Component {
 public:
  Behaviour() = default;
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

 protected:
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  // Called when `enabled` changes.
  virtual void OnEnabledChanged() {}

 private:
  bool enabled_ = true;
};

class MonoBehaviour : public Behaviour {
 public:
  MonoBehaviour() = default;
  ~MonoBehaviour() override;

  // Life-cycle callbacks; override the ones you need.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Pointer on this object's collider (seen through the main camera): press,
  // held each frame, release (to the pressed object), release over the same
  // collider. Sent for mouse button 0 and for touches.
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  virtual void OnMouseUpAsButton() {}

  // Starts a routine on this behaviour and runs its first step before
  // returning. Refused (with a warning, returning an empty handle) when the
  // object is inactive.
  Coroutine StartCoroutine(IEnumerator routine);
  // By method name, through the registry filled by RegisterCoroutine. An
  // unknown name is logged as an error.
  Coroutine StartCoroutine(const std::string& methodName);
  Coroutine StartCoroutine(const std::string& methodName, std::any argument);
  void StopCoroutine(const Coroutine& routine);
  // Stops every routine this behaviour started by that name.
  void StopCoroutine(const std::string& methodName);
  void StopAllCoroutines();

  // Registers `T::method` for start and stop by name. Registration is
  // process-wide and survives Engine::Reset.
  template <class T>
  static void RegisterCoroutine(const std::string& name, IEnumerator (T::*method)());
  template <class T, class A>
  static void RegisterCoroutine(const std::string& name, IEnumerator (T::*method)(A));

  bool awakeCalled() const { return awoken_; }
  bool startCalled() const { return started_; }

 protected:
  MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}
  void OnEnabledChanged() override;

 private:
  using Factory = std::function<IEnumerator(MonoBehaviour&, const std::any*)>;
  static void RegisterFactory(std::type_index type, const std::string& name,
                              std::function<bool(MonoBehaviour&)> accepts, Factory factory);
  Coroutine StartNamed(const std::string& methodName, const std::any* argument);

  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  int updateSlot_ = -1;
  int routineCount_ = 0;
  friend struct detail::World;
  friend struct detail::Routine;
  friend class CoroutineScheduler;
};

struct Scene {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool isLoaded = false;
  bool IsValid() const { return handle != 0; }
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

class GameObject final : public Object {
 public:
  ~GameObject() override;
  // A new game object: an active root object in the active
  // scene with a plain Transform.
  static Ref<GameObject> New(std::string name = "New Game Object");
  // The same with a RectTransform, for interface objects.
  static Ref<GameObject> NewUI(std::string name = "New Game Object");
  // Renaming keeps the world's name index (Find) right.
  void set_name(std::string name) override;

  Ref<Transform> transform() const;
  Transform* transformRaw() const { return transform_; }  // for engine code
  const std::string& tag() const { return tag_; }
  // Retagging keeps the world's tag index (FindWithTag) right.
  void set_tag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    detail::NoteSceneChange(this);
  }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  Scene scene() const;
  // A prefab or other object outside the scene.
  bool isAsset() const { return asset_; }

  // Adds a component of type T (default-constructible). Adding a
  // RectTransform turns the plain Transform into one (same place in the
  // hierarchy; handles to the old Transform read as null).
  template <class T>
  Ref<T> AddComponent();
  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  // Depth first over this object and its descendants; only objects active in
  // the hierarchy unless `includeInactive`.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its ancestors.
  template <class T>
  Ref<T> GetComponentInParent() const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const;
  // Components in add order, the Transform first.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // An active object by name, or by path ("Root/Child/Leaf"; a leading "/"
  // means a root object). Inactive objects are not found.
  static Ref<GameObject> Find(std::string_view nameOrPath);
  static Ref<GameObject> FindWithTag(std::string_view tag);
  static Ref<GameObject> FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  // Active objects with the tag, in creation order.
  static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

 private:
  GameObject();
  Component* Attach(std::unique_ptr<Component> component, detail::Cloner cloner);
  void ReplaceTransformWithRect();

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool asset_ = false;
  bool destroyQueued_ = false;
  int slot_ = -1;        // index in the world's object list
  int sceneHandle_ = 0;  // roots only
  detail::World* world_ = nullptr;  // the device's world it was made in
  friend struct detail::World;
  friend class Transform;
  friend class Object;
  friend Object* detail::InstantiateImpl(Object*, Transform*, bool, const Vector3*, const Quaternion*);
};

// Layer names: the built-in ones plus any defined by the game.
struct LayerMask {
  int value = 0;
  LayerMask() = default;
  LayerMask(int v) : value(v) {}
  operator int() const { return value; }
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<std::string_view> names);
  // Names a user layer (8..31).
  static void DefineLayer(int layer, std::string name);
};

// ---- templates ----

namespace detail {
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(static_cast<const T&>(c));
  } else {
    throw classlib::NotSupportedError("a component of this type cannot be copied by Instantiate");
  }
}
}  // namespace detail

template <class T>
Ref<T> GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  if constexpr (std::is_same_v<T, RectTransform>) {
    ReplaceTransformWithRect();
    return GetComponent<T>();
  } else {
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c), &detail::CloneComponent<T>);
    return Ref<T>(raw);
  }
}

template <class T>
Ref<T> GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
  return nullptr;
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
  std::vector<Ref<T>> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.emplace_back(t);
  return out;
}

namespace detail {
// Depth-first visit of a GameObject and its descendants; stops when `visit`
// returns false.
bool VisitTree(const GameObject* root, bool includeInactive, const std::function<bool(const GameObject&)>& visit);
const GameObject* ParentObject(const GameObject* go);
}  // namespace detail

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
  Ref<T> found;
  detail::VisitTree(this, includeInactive, [&](const GameObject& go) {
    found = go.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Ref<T>> out;
  detail::VisitTree(this, includeInactive, [&](const GameObject& go) {
    for (auto& r : go.GetComponents<T>()) out.push_back(std::move(r));
    return true;
  });
  return out;
}

template <class T>
Ref<T> GameObject::GetComponentInParent() const {
  for (const GameObject* go = this; go; go = detail::ParentObject(go))
    if (auto r = go->GetComponent<T>()) return r;
  return nullptr;
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<Ref<T>> out;
  for (const GameObject* go = this; go; go = detail::ParentObject(go)) {
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (auto& r : go->GetComponents<T>()) out.push_back(std::move(r));
  }
  return out;
}

template <class T>
Ref<T> Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<Ref<T>>{};
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<Ref<T>>{};
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

template <class T>
Ref<T> Object::Instantiate(const Ref<T>& original, const Ref<Transform>& parent, bool worldPositionStays) {
  if (!original) throw classlib::ArgumentError("Instantiate: the object to copy is null or destroyed");
  Object* copy = detail::InstantiateImpl(original.get(), parent.get(), worldPositionStays, nullptr, nullptr);
  return Ref<T>(static_cast<T*>(copy));
}

template <class T>
Ref<T> Object::Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation,
                           const Ref<Transform>& parent) {
  if (!original) throw classlib::ArgumentError("Instantiate: the object to copy is null or destroyed");
  Object* copy = detail::InstantiateImpl(original.get(), parent.get(), true, &position, &rotation);
  return Ref<T>(static_cast<T*>(copy));
}

namespace detail {
// Whether an object is a T: answered by a cast once per dynamic type (and
// thread), then looked up, so that a scene-wide search by type costs a table
// look-up per object instead of a cast through the class hierarchy.
template <class T>
bool IsOfType(const Object& o) {
  thread_local std::unordered_map<const std::type_info*, bool> known;
  const std::type_info& dynamicType = typeid(o);
  auto it = known.find(&dynamicType);
  if (it == known.end()) it = known.emplace(&dynamicType, dynamic_cast<const T*>(&o) != nullptr).first;
  return it->second;
}
}  // namespace detail

template <class T>
Ref<T> Object::FindObjectOfType(bool includeInactive) {
  Ref<T> found;
  detail::ForEachLiveObject(includeInactive, [&](Object* o) {
    if (!detail::IsOfType<T>(*o)) return true;
    if (auto* t = dynamic_cast<T*>(o)) {
      found = Ref<T>(t);
      return false;
    }
    return true;
  });
  return found;
}

template <class T>
std::vector<Ref<T>> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<Ref<T>> out;
  detail::ForEachLiveObject(includeInactive, [&](Object* o) {
    if (!detail::IsOfType<T>(*o)) return true;
    if (auto* t = dynamic_cast<T*>(o)) out.emplace_back(t);
    return true;
  });
  return out;
}

template <class T>
void MonoBehaviour::RegisterCoroutine(const std::string& name, IEnumerator (T::*method)()) {
  static_assert(std::is_base_of_v<MonoBehaviour, T>);
  RegisterFactory(
      typeid(T), name, [](MonoBehaviour& mb) { return dynamic_cast<T*>(&mb) != nullptr; },
      [method](MonoBehaviour& mb, const std::any*) { return (dynamic_cast<T&>(mb).*method)(); });
}

template <class T, class A>
void MonoBehaviour::RegisterCoroutine(const std::string& name, IEnumerator (T::*method)(A)) {
  static_assert(std::is_base_of_v<MonoBehaviour, T>);
  using Arg = std::decay_t<A>;
  RegisterFactory(
      typeid(T), name, [](MonoBehaviour& mb) { return dynamic_cast<T*>(&mb) != nullptr; },
      [method](MonoBehaviour& mb, const std::any* arg) {
        Arg value{};
        if (arg && arg->has_value()) value = std::any_cast<Arg>(*arg);  // a wrong type raises bad_any_cast
        return (dynamic_cast<T&>(mb).*method)(value);
      });
}

}  // namespace platform

// Transform and RectTransform complete the object model.
#include "platform/core/transform.h"
