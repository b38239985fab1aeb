#pragma once
// A map of text to text that keeps its insertion order, the shape of every
// parameter and header set of the score-service client. A value may be absent
// (std::nullopt), which is not the empty text. Names compare exactly.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classlib/errors.h"

namespace game::scores {

class TextMap {
 public:
  using Entry = std::pair<std::string, std::optional<std::string>>;

  TextMap() = default;
  TextMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Add(e.first, e.second);
  }

  // Adds a new name; a name already present is an error (ArgumentError).
  void Add(const std::string& name, std::optional<std::string> value) {
    if (Contains(name)) throw classlib::ArgumentError("An item with the same key has already been added: " + name);
    entries_.emplace_back(name, std::move(value));
  }
  // Replaces the value of a name in its place, or adds it at the end.
  void Set(const std::string& name, std::optional<std::string> value) {
    for (auto& e : entries_) {
      if (e.first == name) {
        e.second = std::move(value);
        return;
      }
    }
    entries_.emplace_back(name, std::move(value));
  }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // The value (which may be absent); KeyNotFoundError when the name is missing.
  const std::optional<std::string>& At(std::string_view name) const {
    const Entry* e = Find(name);
    if (!e) throw classlib::KeyNotFoundError("The given key was not present: " + std::string(name));
    return e->second;
  }
  // The value, or the empty text when the name is missing or its value absent.
  std::string Text(std::string_view name) const {
    const Entry* e = Find(name);
    return e && e->second ? *e->second : std::string();
  }
  bool Remove(std::string_view name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == name) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const TextMap&) const = default;

 private:
  const Entry* Find(std::string_view name) const {
    for (const auto& e : entries_) {
      if (e.first == name) return &e;
    }
    return nullptr;
  }
  std::vector<Entry> entries_;
};

}  // namespace game::scores
