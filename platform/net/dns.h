#pragma once
// The device's host name and addresses (the class library's Dns).
//
// Fallbacks: a machine without a host name is "localhost"; a name that
// resolves to no address gives the loopback address 127.0.0.1, so a caller
// that takes an address always has one that works on this machine.
#include <string>
#include <vector>

namespace platform {

struct IPAddress {
  std::string text;
  bool isIPv6 = false;
  const std::string& ToString() const { return text; }
};

struct IPHostEntry {
  std::string HostName;
  std::vector<IPAddress> AddressList;
};

class Dns {
 public:
  static std::string GetHostName();
  static IPHostEntry GetHostEntry(const std::string& hostNameOrAddress);
};

}  // namespace platform
