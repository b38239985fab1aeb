#pragma once
// The protected store's preference service over the engine layer's player
// preferences, which keep every entry in one file in the data folder and
// replace that file atomically.
#include "app/prefs_backend.h"

namespace app {

class PlayerPrefsBackend : public PrefsBackend {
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
};

}  // namespace app
