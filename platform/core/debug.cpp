/*
 * Forwards messages to the matching classlib::Log level and turns exceptions into error lines.
 */
#include "platform/core/debug.h"

#include "classlib/log.h"

namespace platform {

void Debug::Log(std::string_view message) { classlib::Log::Info(message); }
void Debug::LogWarning(std::string_view message) { classlib::Log::Warning(message); }
void Debug::LogError(std::string_view message) { classlib::Log::Error(message); }
void Debug::LogException(const std::exception& e) { classlib::Log::Error(std::string("Exception: ") + e.what()); }
void Debug::LogException(std::exception_ptr e) {
  if (!e) return;
  try {
    // An exception_ptr cannot be read directly; rethrowing it lets the handlers below pick out
    // what() or fall back to "unknown".
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    LogException(ex);
  } catch (...) {
    classlib::Log::Error("Exception: unknown");
  }
}

}  // namespace platform
