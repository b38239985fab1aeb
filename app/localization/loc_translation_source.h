#pragma once
// Translation sources: components that hand translated values to the
// localization manager whenever it rebuilds its table. Every enabled source
// is in one global list, in the order the sources were enabled.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace app {

class LocTranslationSource : public platform::MonoBehaviour {
 public:
  LocTranslationSource() = default;
  ~LocTranslationSource() override;

  // Contributes this source's values to the manager's translation records:
  // values of `primary` win, values of `secondary` fill records that have no
  // primary value yet.
  virtual void BuildTranslations(const std::string& primary, const std::string& secondary) = 0;

  // Joins / leaves the global list and asks for a rebuild (enable / disable).
  void Attach();
  void Detach();
  bool IsAttached() const { return attached_; }

  void OnEnable() override { Attach(); }
  void OnDisable() override { Detach(); }

  // Attached sources, first attached first.
  static const std::vector<LocTranslationSource*>& AllSources();

 protected:
  // A copy (Instantiate) starts detached.
  LocTranslationSource(const LocTranslationSource& other) : MonoBehaviour(other) {}

 private:
  bool attached_ = false;
};

// A prefab whose sources a manager compiles although they are not in the
// scene. `Sources` is refreshed from `Root` by RebuildSources only; the
// manager compiles the list as it finds it.
struct LocPrefabEntry {
  // A prefab's game object, or one source component of it.
  platform::Ref<platform::Object> Root;
  std::vector<platform::Ref<LocTranslationSource>> Sources;

  // Refreshes Sources from Root; returns whether the list changed. From a
  // game object it takes the object's own sources, or, when it has none, those
  // found the same way in each child, in child order.
  bool RebuildSources();

 private:
  void Collect(const platform::Transform& transform);
  void Put(const platform::Ref<LocTranslationSource>& source);
  std::size_t fill_ = 0;
  bool changed_ = false;
};

}  // namespace app
