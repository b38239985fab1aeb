// towers_match_directory: the match directory that lets two game processes
// (on one machine or two) find each other. It keeps the matches that hosts
// create and answers list and join requests; a match goes when its host
// disconnects, or when its game host no longer answers there.
//
//   towers_match_directory [--address A] [--port P] [--seconds N]
//
// Defaults: every local address (0.0.0.0), port 7776, run until stopped
// (Ctrl-C). Port 0 takes a free port the system picks; the first line
// printed names the port listened on. The games find it through TOWERS_MATCH_DIRECTORY=host:port
// (default 127.0.0.1:7776).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <string>

#include "platform/net/match_service.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool ParseNumber(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(text, &end, 10);
  return errno == 0 && end && *end == '\0' && end != text && out >= lo && out <= hi;
}
}  // namespace

constexpr const char* kUsage = "usage: towers_match_directory [--address A] [--port P] [--seconds N]\n";

int main(int argc, char** argv) {
  std::string address = "0.0.0.0";
  long port = platform::kDefaultDirectoryPort;
  long seconds = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--address" && hasValue) {
      address = argv[++i];
    } else if (arg == "--port" && hasValue) {
      if (!ParseNumber(argv[++i], 0, 65535, port)) {
        std::fprintf(stderr, "towers_match_directory: --port takes a number from 0 to 65535\n%s", kUsage);
        return 2;
      }
    } else if (arg == "--seconds" && hasValue) {
      if (!ParseNumber(argv[++i], 1, 31L * 24 * 3600, seconds)) {
        std::fprintf(stderr, "towers_match_directory: --seconds takes a number of seconds from 1 up\n%s", kUsage);
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else {
      std::fprintf(stderr, "towers_match_directory: unknown option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  platform::MatchDirectoryServer server;
  if (server.Listen(address, static_cast<uint16_t>(port)) != platform::NetworkError::Ok) {
    std::fprintf(stderr, "Cannot listen on %s port %ld (is another directory running there?).\n", address.c_str(), port);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("Match directory listening on %s port %u.\n", address.c_str(), server.listenPort());
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!g_stop && (seconds == 0 || std::chrono::steady_clock::now() < end)) {
    // Sleeps only while nothing comes: a request is answered as it arrives.
    server.Poll(100);
  }
  std::printf("Match directory stopped.\n");
  return 0;
}
