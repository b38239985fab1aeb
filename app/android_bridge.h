#pragma once
// Locates and fetches the additional data files of an Android application
// package. This platform has no Android runtime, so every operation does
// nothing and gives an empty result.
#include <optional>
#include <string>

namespace app {

class AndroidBridge {
 public:
  static bool IsRunningOnAndroid() { return false; }
  static std::optional<std::string> GetExpansionFolder() { return std::nullopt; }
  static std::optional<std::string> GetMainDataFile(const std::optional<std::string>&) { return std::nullopt; }
  static std::optional<std::string> GetPatchDataFile(const std::optional<std::string>&) { return std::nullopt; }
  static void FetchDataFiles() {}
  static void LoadPackageInfo() {}
};

}  // namespace app
