#pragma once
// A private data folder for the targets that read files of the data folder,
// made on first use and removed when the run ends. The engine is set up once
// and never torn down: at exit the services' own state may already be gone.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/testing.h"

namespace fuzz {

inline const std::string& DataFolder() {
  static const std::string* folder = [] {
    const auto* engine = new platform::testing::ScopedEngine();
    static std::string removed;
    removed = engine->dataFolder();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
    return &engine->dataFolder();
  }();
  return *folder;
}

inline void WriteDataFile(const std::string& name, std::string_view text) {
  std::ofstream out(std::filesystem::path(DataFolder()) / name, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadDataFile(const std::string& name) {
  std::ifstream in(std::filesystem::path(DataFolder()) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
