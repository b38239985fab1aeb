#pragma once
// Handles to engine objects. A `Ref<T>` reads as null once the object it names
// has been destroyed, so code that holds one tests it with a plain null
// comparison (`if (ref == nullptr)`), and never touches freed
// memory. Using `->` on a destroyed object raises classlib::NullReferenceError.
//
// Main-thread only, like every engine object.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "classlib/errors.h"

namespace platform {

class Object;

namespace detail {

// Shared between an object and every handle to it; `object` is cleared when
// the object is destroyed.
struct Life {
  Object* object = nullptr;
};

class CloneContext;
// Set while Instantiate copies components, so that handles copied along with
// them can be pointed at the copies.
extern CloneContext* g_cloneContext;
void TrackRef(class RefBase* ref);
void UntrackRef(class RefBase* ref);

[[noreturn]] void ThrowDestroyed();

class RefBase {
 public:
  // Stable identity of the named object (also after it is destroyed).
  const void* identity() const { return life_.get(); }

 protected:
  RefBase() = default;
  explicit RefBase(std::shared_ptr<Life> life) : life_(std::move(life)) {}
  RefBase(const RefBase& other) : life_(other.life_) {
    if (g_cloneContext) TrackRef(this);
  }
  RefBase(RefBase&& other) noexcept : life_(std::move(other.life_)) {
    if (g_cloneContext) TrackRef(this);
  }
  RefBase& operator=(const RefBase& other) {
    life_ = other.life_;
    if (g_cloneContext) TrackRef(this);
    return *this;
  }
  RefBase& operator=(RefBase&& other) noexcept {
    life_ = std::move(other.life_);
    if (g_cloneContext) TrackRef(this);
    return *this;
  }
  ~RefBase() {
    if (g_cloneContext) UntrackRef(this);
  }

 public:
  // The named object while it lives, else nullptr.
  Object* object() const { return life_ ? life_->object : nullptr; }

 protected:

  std::shared_ptr<Life> life_;
  friend class CloneContext;
  template <class U>
  friend class Ref;
};

std::shared_ptr<Life> LifeOf(const Object* object);

}  // namespace detail

template <class T>
class Ref : public detail::RefBase {
 public:
  using element_type = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : RefBase(object ? detail::LifeOf(object) : nullptr) {}
  // Handles are never const: a const object still names a mutable engine object.
  Ref(const T* object) : Ref(const_cast<T*>(object)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(other) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& other) : RefBase(std::move(other)) {}
  Ref(const Ref&) = default;
  Ref(Ref&&) noexcept = default;
  Ref& operator=(const Ref&) = default;
  Ref& operator=(Ref&&) noexcept = default;
  Ref& operator=(std::nullptr_t) {
    life_.reset();
    return *this;
  }

  // The object, or nullptr when there is none or it has been destroyed.
  T* get() const {
    Object* o = object();
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    if (!p) detail::ThrowDestroyed();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  // Checked downcast: null when the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) {
    return a.object() == b.object();
  }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

// Checked downcast of a handle.
template <class U, class T>
Ref<U> ref_cast(const Ref<T>& r) {
  return r.template As<U>();
}

}  // namespace platform

// Hashes by identity; meant for live objects.
template <class T>
struct std::hash<platform::Ref<T>> {
  std::size_t operator()(const platform::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.identity()); }
};
