#pragma once
// The registry dictionary: display name -> definition, kept in registry
// (power-id) order. Built once with the definitions; read-only afterwards.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/powers/power_definition.h"

namespace rules {

class PowerRegistry {
 public:
  using Entry = std::pair<std::string, const PowerDefinition*>;

  // Stores the definition under its display name; an existing name keeps its
  // place and gets the new value.
  void Set(const PowerDefinition& definition);

  // The definition of a display name, or null.
  const PowerDefinition* Find(std::string_view displayName) const;
  // The definition of a display name; KeyNotFoundError otherwise.
  const PowerDefinition& At(std::string_view displayName) const;
  bool Contains(std::string_view displayName) const { return Find(displayName) != nullptr; }
  int Count() const { return static_cast<int>(entries_.size()); }

  // Entries in insertion order.
  const std::vector<Entry>& Entries() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

}  // namespace rules
