#pragma once
// The engine layer's Debug log calls, written to classlib::Log (thread-safe).
#include <exception>
#include <string>
#include <string_view>

namespace platform {

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // Writes the exception's type-independent text as an error.
  static void LogException(const std::exception& e);
  static void LogException(std::exception_ptr e);
};

}  // namespace platform
