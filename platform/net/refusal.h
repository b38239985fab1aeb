#pragma once
// Why the host closed this device's client connection, in words, when it
// said so before closing (a match whose seats are all taken); empty when it
// did not. A new connection to a host clears it.
#include <string>

namespace platform {

const std::string& HostRefusal();

}  // namespace platform
