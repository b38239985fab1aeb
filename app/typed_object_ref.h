#pragma once
// A reference to a scene object by the name of its marker (`NamedMarker`),
// resolved on first use and kept.
#include <string>
#include <type_traits>

#include "app/named_marker.h"
#include "classlib/errors.h"
#include "platform/core/object.h"

namespace app {

template <class T>
class TypedObjectRef {
 public:
  static constexpr const char* kEmptyNameText = "A marker reference needs a marker name";
  static constexpr const char* kNotFoundText = "No marker is named ";

  explicit TypedObjectRef(std::string name) : name_(std::move(name)) {
    if (name_.empty()) throw classlib::ArgumentError(kEmptyNameText);
  }

  const std::string& name() const { return name_; }
  bool resolved() const { return resolved_; }

  // Resolves on first use; later uses give the stored object.
  platform::Ref<T> Value() {
    if (!resolved_) {
      value_ = Resolve();
      resolved_ = true;
    }
    return value_;
  }

  // The marker registered under the name, else the last marker of the scene
  // whose object has the name; raises classlib::NullReferenceError when none.
  platform::Ref<T> Resolve() const {
    NamedMarker* marker = nullptr;
    const auto& map = NamedMarker::registry();
    if (const auto it = map.find(name_); it != map.end()) marker = it->second.get();
    if (!marker) {
      const auto all = platform::Object::FindObjectsOfType<NamedMarker>();
      for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it != nullptr && (*it)->gameObject()->name() == name_) {
          marker = it->get();
          break;
        }
      }
    }
    if (!marker) throw classlib::NullReferenceError(kNotFoundText + name_);
    return Convert(*marker);
  }

  // What the marker stands for, as a T. A missing result raises
  // classlib::InvalidOperationError (no such member), a target of another
  // kind classlib::InvalidCastError.
  static platform::Ref<T> Convert(const NamedMarker& marker) {
    platform::Object* target = marker.target.get();
    auto* targetObject = dynamic_cast<platform::GameObject*>(target);
    auto* targetComponent = dynamic_cast<platform::Component*>(target);
    if constexpr (std::is_same_v<T, platform::GameObject>) {
      if (targetObject) return platform::Ref<T>(targetObject);
      if (targetComponent) return targetComponent->gameObject();
      if (!target) return marker.gameObject();
      throw classlib::InvalidCastError("the marker " + marker.name() + " stands for no game object");
    } else if constexpr (std::is_base_of_v<platform::Component, T>) {
      platform::Ref<T> found;
      if (auto* t = dynamic_cast<T*>(target)) return platform::Ref<T>(t);
      if (targetObject) {
        found = targetObject->GetComponent<T>();
      } else if (targetComponent) {
        found = targetComponent->gameObject()->template GetComponent<T>();
      } else if (!target) {
        found = marker.gameObject()->template GetComponent<T>();
      } else {
        throw classlib::InvalidCastError("the marker " + marker.name() + " stands for an object of another kind");
      }
      if (found == nullptr) {
        throw classlib::InvalidOperationError("the object of marker " + marker.name() +
                                              " has no component of the wanted type");
      }
      return found;
    } else {
      if (auto* t = dynamic_cast<T*>(target)) return platform::Ref<T>(t);
      if (target) throw classlib::InvalidCastError("the marker " + marker.name() + " stands for another kind of object");
      throw classlib::InvalidOperationError("the marker " + marker.name() + " stands for nothing of the wanted type");
    }
  }

 private:
  std::string name_;
  bool resolved_ = false;
  platform::Ref<T> value_;
};

}  // namespace app
