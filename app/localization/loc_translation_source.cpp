/*
 * Keeps the process-wide list of attached translation sources and refreshes the source lists of
 * prefab entries. Attach and Detach edit the list and only mark the table dirty, so the rebuild
 * itself comes later. RebuildSources walks a root through Collect, and Put overwrites the old list
 * slot by slot, which is how a change is noticed.
 */
#include "app/localization/loc_translation_source.h"

#include <algorithm>

#include "app/localization/localization.h"

namespace app {
namespace {

// Never destroyed: components may detach while the process shuts down.
std::vector<LocTranslationSource*>& SourceList() {
  static auto* list = new std::vector<LocTranslationSource*>();
  return *list;
}

}  // namespace

const std::vector<LocTranslationSource*>& LocTranslationSource::AllSources() { return SourceList(); }

LocTranslationSource::~LocTranslationSource() {
  if (attached_) {
    auto& list = SourceList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    attached_ = false;
  }
}

void LocTranslationSource::Attach() {
  if (attached_) return;
  SourceList().push_back(this);
  attached_ = true;
  Localization::MarkTranslationsDirty();
}

void LocTranslationSource::Detach() {
  if (!attached_) return;
  auto& list = SourceList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  attached_ = false;
  Localization::MarkTranslationsDirty();
}

bool LocPrefabEntry::RebuildSources() {
  fill_ = 0;
  changed_ = false;
  platform::Object* root = Root.get();
  // An empty root, like one of an unsupported type, leaves Sources as it was and reports no
  // change.
  if (root == nullptr) return false;
  if (auto* source = dynamic_cast<LocTranslationSource*>(root)) {
    Put(platform::Ref<LocTranslationSource>(source));
  } else if (auto* object = dynamic_cast<platform::GameObject*>(root)) {
    Collect(*object->transformRaw());
  } else {
    return false;
  }
  // Slots past fill_ are left from a longer earlier list: with three old sources and two found
  // now, the third is popped and the list counts as changed.
  while (Sources.size() > fill_) {
    Sources.pop_back();
    changed_ = true;
  }
  return changed_;
}

void LocPrefabEntry::Collect(const platform::Transform& transform) {
  const auto own = transform.GetComponents<LocTranslationSource>();
  if (!own.empty()) {
    for (const auto& source : own) Put(source);
    return;
  }
  for (platform::Transform* child : transform.childrenRaw()) Collect(*child);
}

void LocPrefabEntry::Put(const platform::Ref<LocTranslationSource>& source) {
  if (fill_ < Sources.size()) {
    if (!(Sources[fill_] == source)) {
      Sources[fill_] = source;
      changed_ = true;
    }
  } else {
    Sources.push_back(source);
    changed_ = true;
  }
  ++fill_;
}

}  // namespace app
