#pragma once
// The typed key-value service under the protected store: int, float and text
// entries with has, delete and delete-all. In the game it is the engine layer's
// player preferences; tests use the in-memory form.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace app {

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  virtual void SetInt(const std::string& key, std::int32_t value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  // A missing key, or one that holds another kind, reads as 0, 0.0 or "".
  virtual std::int32_t GetInt(const std::string& key) = 0;
  virtual float GetFloat(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key) = 0;
  // Whether the key reads as this text; services that can compare in place
  // avoid the copy.
  virtual bool StringEquals(const std::string& key, std::string_view expected) { return GetString(key) == expected; }
  virtual bool HasKey(const std::string& key) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
};

// Entries kept in memory only.
class MemoryPrefs : public PrefsBackend {
 public:
  void SetInt(const std::string& key, std::int32_t value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  std::int32_t GetInt(const std::string& key) override;
  float GetFloat(const std::string& key) override;
  std::string GetString(const std::string& key) override;
  bool StringEquals(const std::string& key, std::string_view expected) override;
  bool HasKey(const std::string& key) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  std::mutex mutex_;
  std::map<std::string, Value> entries_;
};

}  // namespace app
