/*
 * Keeps the clipboard text in the device's facilities and makes it valid UTF-8 before storing it.
 */
#include "platform/ui/gui_utility.h"

#include "classlib/text.h"
#include "platform/system/facilities.h"

namespace platform {

const std::string& GUIUtility::systemCopyBuffer() { return Facilities().clipboard; }

void GUIUtility::set_systemCopyBuffer(std::string_view text) {
  Facilities().clipboard = classlib::ToValidUtf8(text);
}

}  // namespace platform
