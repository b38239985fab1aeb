/*
 * Keeps int, float and text entries in one map of variants, so a key holds a single kind at a
 * time. The operations take the same mutex, which is not recursive, so none of them calls another
 * while holding it.
 */
#include "app/prefs_backend.h"

namespace app {

// Assignment creates the entry or replaces it whole, kind included: after SetFloat on the same
// key, GetInt answers 0.
void MemoryPrefs::SetInt(const std::string& key, std::int32_t value) {
  std::lock_guard lock(mutex_);
  entries_[key] = value;
}

void MemoryPrefs::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(mutex_);
  entries_[key] = value;
}

void MemoryPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  entries_[key] = value;
}

std::int32_t MemoryPrefs::GetInt(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return 0;
  // get_if gives null for another kind instead of throwing, which turns a kind mismatch into the
  // zero answer.
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : 0;
}

float MemoryPrefs::GetFloat(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return 0.0f;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

std::string MemoryPrefs::GetString(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return {};
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string();
}

// Agrees with GetString without copying the text: a missing key or another kind counts as "", so
// it equals an empty `expected`.
bool MemoryPrefs::StringEquals(const std::string& key, std::string_view expected) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return expected.empty();
  const auto* v = std::get_if<std::string>(&it->second);
  return v != nullptr ? *v == expected : expected.empty();
}

bool MemoryPrefs::HasKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  return entries_.count(key) != 0;
}

void MemoryPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

void MemoryPrefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace app
