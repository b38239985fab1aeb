#pragma once
// The component of a scene object found by name, for the set-ups of the
// analysis tools: a missing object or component throws NullReferenceError.
#include <string>
#include <string_view>

#include "classlib/errors.h"
#include "platform/core/object.h"

namespace game::scene_lookup {

template <class T>
platform::Ref<T> ComponentOf(std::string_view objectName) {
  platform::Ref<platform::GameObject> object = platform::GameObject::Find(objectName);
  if (object == nullptr) throw classlib::NullReferenceError("no scene object " + std::string(objectName));
  platform::Ref<T> component = object->GetComponent<T>();
  if (component == nullptr) {
    throw classlib::NullReferenceError("scene object " + std::string(objectName) + " lacks its component");
  }
  return component;
}

}  // namespace game::scene_lookup
