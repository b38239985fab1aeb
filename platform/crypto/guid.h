#pragma once
// Random GUIDs (version 4, variant 1) from the system's secure random source,
// written as 36 lower-case characters: xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx.
#include <array>
#include <cstdint>
#include <string>

namespace platform {

class Guid {
 public:
  static Guid NewGuid();
  // The all-zero GUID.
  Guid() = default;
  const std::array<std::uint8_t, 16>& Bytes() const { return bytes_; }
  std::string ToString() const;
  bool operator==(const Guid&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform
