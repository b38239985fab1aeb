/*
 * Gives each test a private temporary folder and ties its removal to the lifetime of an engine or
 * device. The constructors make the folder before anything uses it, and the destructors shut the
 * user down before deleting it.
 */
#include "platform/core/testing.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/core/device.h"
#include "platform/core/engine.h"

namespace platform::testing {

namespace {
std::atomic<int> g_counter{0};
}

std::string MakeTemporaryFolder() {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    // The process id separates test programs running in parallel, the counter separates folders
    // within one.
    fs::path p = base / ("towers-test-" + std::to_string(::getpid()) + "-" + std::to_string(++g_counter));
    std::error_code ec;
    // False without an error means the name is already taken, so the next number is tried.
    if (fs::create_directory(p, ec)) return p.string();
    if (ec) throw std::filesystem::filesystem_error("cannot make a test data folder", p, ec);
  }
  throw std::filesystem::filesystem_error("cannot make a test data folder", base,
                                          std::make_error_code(std::errc::file_exists));
}

ScopedEngine::ScopedEngine() : folder_(MakeTemporaryFolder()) {
  Engine::Reset();
  DataFolder::Set(folder_);
}

ScopedEngine::~ScopedEngine() {
  Engine::Reset();
  DataFolder::Set("");
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

ScopedDevice::ScopedDevice(std::string name)
    : name_(std::move(name)), folder_(MakeTemporaryFolder()), device_(std::make_unique<Device>(name_, folder_)) {}

ScopedDevice::~ScopedDevice() {
  // The device saves as it shuts down, so it must go before its folder.
  device_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void ScopedDevice::Restart() {
  device_.reset();
  device_ = std::make_unique<Device>(name_, folder_);
}

}  // namespace platform::testing
