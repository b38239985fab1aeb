#pragma once
// The immediate-mode GUI's utility class: the system clipboard. Headless,
// the clipboard is the device's own text (platform/system/facilities.h),
// shared by everything on the device and cleared by Engine::Reset.
#include <string>
#include <string_view>

namespace platform {

class GUIUtility {
 public:
  static const std::string& systemCopyBuffer();
  // Any text; bytes that are not UTF-8 are stored as U+FFFD, as a system
  // clipboard holds text only.
  static void set_systemCopyBuffer(std::string_view text);
};

}  // namespace platform
