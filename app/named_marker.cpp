/*
 * Enters a marker in a shared name map on enable and takes it out on disable.
 */
#include "app/named_marker.h"

namespace app {

std::unordered_map<std::string, platform::Ref<NamedMarker>>& NamedMarker::registry() {
  static std::unordered_map<std::string, platform::Ref<NamedMarker>> map;
  return map;
}

void NamedMarker::OnEnable() {
  // Remembered so that OnDisable finds the entry even after a rename.
  registeredName_ = name();
  registry()[registeredName_] = platform::Ref<NamedMarker>(this);
}

void NamedMarker::OnDisable() {
  auto& map = registry();
  const auto it = map.find(registeredName_);
  if (it != map.end() && it->second.object() == this) map.erase(it);
}

}  // namespace app
