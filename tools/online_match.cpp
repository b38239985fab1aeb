// towers_online_match: one device of a seeded online match, in its own
// process. Two of them (one --host, one --guest) find each other through the
// match directory (towers_match_directory), play the same seeded match over
// TCP through the online relay, stop by themselves and print
// "history <plies> <hash>"; the two lines must be equal.
//
//   towers_match_directory --port 7776 &
//   towers_online_match --host  --directory 127.0.0.1:7776 --game-port 7777 --seed 5
//   towers_online_match --guest --directory 127.0.0.1:7776 --seed 5
//
// On two machines, give both the directory machine's address.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/scenes/online_device.h"

namespace {

bool Number(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && out >= lo && out <= hi;
}

constexpr const char* kUsage =
    "usage: towers_online_match --host|--guest [--directory ADDRESS:PORT] [--game-port P] [--seed N] [--plies N]\n";

// A wrong command line: what is wrong, then the usage, on stderr; code 2.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "towers_online_match: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  game::OnlineDeviceOptions o;
  bool roleGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    long n = 0;
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--host" || a == "--guest") {
      o.host = a == "--host";
      roleGiven = true;
    } else if (a == "--directory") {
      const char* v = value();
      const char* colon = v ? std::strrchr(v, ':') : nullptr;
      if (!colon || !Number(colon + 1, 1, 65535, n)) return Refuse("--directory takes ADDRESS:PORT");
      o.directoryAddress.assign(v, colon);
      o.directoryPort = static_cast<uint16_t>(n);
    } else if (a == "--game-port") {
      const char* v = value();
      if (!v || !Number(v, 1, 65535, n)) return Refuse("--game-port takes a port from 1 to 65535");
      o.gamePort = static_cast<uint16_t>(n);
    } else if (a == "--seed") {
      const char* v = value();
      if (!v || !Number(v, 0, 1000000000, n)) return Refuse("--seed takes a number from 0 to 1000000000");
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--plies") {
      const char* v = value();
      if (!v || !Number(v, 1, 1000, n)) return Refuse("--plies takes a number from 1 to 1000");
      o.maxPlies = static_cast<int>(n);
    } else if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else {
      return Refuse("unknown option '" + a + "'");
    }
  }
  if (!roleGiven) return Refuse("--host or --guest is needed");
  std::string line;
  const int code = game::RunOnlineDevice(o, line);
  if (code != 0) {
    std::fprintf(stderr, "the online match did not complete (step %d)%s%s\n", code, line.empty() ? "" : ": ", line.c_str());
    return code;
  }
  std::printf("%s\n", line.c_str());
  return 0;
}
