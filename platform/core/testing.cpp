#include "platform/core/testing.h"

#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace platform::testing {

namespace {
std::atomic<int> g_counter{0};
}

ScopedEngine::ScopedEngine() {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path p = base / ("towers-test-" + std::to_string(::getpid()) + "-" + std::to_string(++g_counter));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      folder_ = p.string();
      break;
    }
    if (ec) throw std::filesystem::filesystem_error("cannot make a test data folder", p, ec);
  }
  Engine::Reset();
  DataFolder::Set(folder_);
}

ScopedEngine::~ScopedEngine() {
  Engine::Reset();
  DataFolder::Set("");
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace platform::testing
