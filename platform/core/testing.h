#pragma once
// Test support: a fresh engine (and a fresh, private data folder) per test,
// and extra devices with folders of their own.
//
//   class MyTest : public ::testing::Test {
//     platform::testing::ScopedEngine engine;
//   };
//
//   platform::testing::ScopedDevice host("host"), guest("guest");
//   host->Step();
//   guest->Step();
#include <memory>
#include <string>

#include "platform/core/device_context.h"

namespace platform::testing {

// Resets the engine and points the data folder at a new temporary folder;
// on destruction resets the engine again and removes the folder. Acts on the
// current device (the default one unless a DeviceScope says otherwise).
class ScopedEngine {
 public:
  ScopedEngine();
  ~ScopedEngine();
  ScopedEngine(const ScopedEngine&) = delete;
  ScopedEngine& operator=(const ScopedEngine&) = delete;
  const std::string& dataFolder() const { return folder_; }

 private:
  std::string folder_;
};

// A device of its own in a new temporary data folder. On destruction the
// device is destroyed (it shuts down and saves) and the folder removed.
class ScopedDevice {
 public:
  explicit ScopedDevice(std::string name);
  ~ScopedDevice();
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;

  Device& device() { return *device_; }
  Device& operator*() { return *device_; }
  Device* operator->() { return device_.get(); }
  const std::string& dataFolder() const { return folder_; }
  // Destroys the device and makes a new one on the same folder, as a
  // restart of the program would.
  void Restart();

 private:
  std::string name_;
  std::string folder_;
  std::unique_ptr<Device> device_;
};

// Makes a new, empty folder under the system's temporary folder.
std::string MakeTemporaryFolder();

}  // namespace platform::testing
