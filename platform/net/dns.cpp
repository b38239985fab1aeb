/*
 * Looks up this machine's name and turns a host name or address text into a list of IP addresses
 * through the system resolver. Both calls block and report no error: a failed lookup ends in a
 * fallback value.
 */
#include "platform/net/dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

std::string Dns::GetHostName() {
  char name[256] = {};
  // The length passed is one less than the zeroed buffer, so a cut-off name still ends in a null.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

IPHostEntry Dns::GetHostEntry(const std::string& hostNameOrAddress) {
  IPHostEntry entry;
  entry.HostName = hostNameOrAddress;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps the resolver from listing an address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  if (!hostNameOrAddress.empty() && getaddrinfo(hostNameOrAddress.c_str(), nullptr, &hints, &list) == 0 && list) {
    if (list->ai_canonname) entry.HostName = list->ai_canonname;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
      char text[INET6_ADDRSTRLEN] = {};
      IPAddress a;
      if (ai->ai_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr, text, sizeof text);
      } else if (ai->ai_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(ai->ai_addr)->sin6_addr, text, sizeof text);
        a.isIPv6 = true;
      } else {
        continue;
      }
      a.text = text;
      if (std::none_of(entry.AddressList.begin(), entry.AddressList.end(),
                       [&](const IPAddress& b) { return b.text == a.text; }))
        entry.AddressList.push_back(a);
    }
    freeaddrinfo(list);
  }
  if (entry.AddressList.empty()) entry.AddressList.push_back({"127.0.0.1", false});
  return entry;
}

}  // namespace platform
