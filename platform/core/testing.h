#pragma once
// Test support: a fresh engine (and a fresh, private data folder) per test.
//
//   class MyTest : public ::testing::Test {
//     platform::testing::ScopedEngine engine;
//   };
#include <string>

namespace platform::testing {

// Resets the engine and points the data folder at a new temporary folder;
// on destruction resets the engine again and removes the folder.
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

}  // namespace platform::testing
