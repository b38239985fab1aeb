/*
 * Looks up, sorts and removes the set-up cards; names are compared in lowercase and the sort goes
 * by `order` alone.
 */
#include "game/records/setup_entry.h"

#include <algorithm>

#include "classlib/errors.h"
#include "classlib/text.h"

namespace game {

bool IsRandomEntry(const SetupEntry& entry) {
  return classlib::ToLowerInvariant(entry.name) == classlib::ToLowerInvariant(std::string(kRandomEntryName));
}

int SetupEntryList::IndexOf(std::string_view name) const {
  const std::string wanted = classlib::ToLowerInvariant(std::string(name));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (classlib::ToLowerInvariant(entries[i].name) == wanted) return static_cast<int>(i);
  }
  return -1;
}

void SetupEntryList::SortByOrder() {
  if (entries.size() < 2) return;
  std::sort(entries.begin(), entries.end(),
            [](const SetupEntry& a, const SetupEntry& b) { return CompareByOrder(&a, &b) < 0; });
}

void SetupEntryList::RemoveAt(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
    throw classlib::ArgumentOutOfRangeError("index");
  // Later entries move down one place, so an index taken from `IndexOf` before this no longer fits
  // them.
  entries.erase(entries.begin() + index);
}

int SetupEntryList::CompareByOrder(const SetupEntry* a, const SetupEntry* b) {
  if (a == nullptr || b == nullptr) return 0;
  // Compares instead of subtracting, so orders far apart cannot overflow an int: 3 against 5 gives
  // -1.
  if (a->order > b->order) return 1;
  if (a->order < b->order) return -1;
  return 0;
}

}  // namespace game
