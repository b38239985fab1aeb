#pragma once
// The problem report as a coroutine for the application manager: the first
// step builds and sends the mail (synchronously), the next one ends.
#include <string>

#include "platform/core/coroutine.h"

namespace app {

platform::IEnumerator SendReportMailRoutine(std::string reportText, std::string subject);

}  // namespace app
