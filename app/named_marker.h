#pragma once
// A component that, while enabled, stands in a process-wide map under its
// game object's name, so that other code can reach a scene object by name
// without a search. `target` optionally names the object the marker stands
// for (a game object or a component); none means the marker's own object.
#include <string>
#include <unordered_map>

#include "platform/core/object.h"

namespace app {

class NamedMarker : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Object> target;

  // Name to marker. A later marker with the same name replaces the entry; a
  // marker removes only its own entry, so a disabled duplicate leaves the
  // other marker reachable.
  static std::unordered_map<std::string, platform::Ref<NamedMarker>>& registry();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string registeredName_;
};

}  // namespace app
