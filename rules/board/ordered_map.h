#pragma once
// A text-keyed map that enumerates its entries in the order their keys were
// first stored; storing under a present key replaces the value in place.
// Keys compare exactly (ordinal, case-sensitive).
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "classlib/errors.h"

namespace rules {

template <typename V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;

  void Set(std::string_view key, V value) {
    auto found = index_.find(key);
    if (found != index_.end()) {
      entries_[found->second].second = std::move(value);
      return;
    }
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
  }

  const V* Find(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &entries_[found->second].second;
  }

  // KeyNotFoundError when the key is not stored.
  const V& At(std::string_view key) const {
    const V* value = Find(key);
    if (value == nullptr) throw classlib::KeyNotFoundError("no entry named '" + std::string(key) + "'");
    return *value;
  }

  bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::vector<Entry>& Entries() const { return entries_; }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

}  // namespace rules
