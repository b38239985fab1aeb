#pragma once
// Two programs of an online match on this machine (a host and a guest):
// waits for both while serving their match directory, within a time limit.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/match_service.h"

namespace game::testing {

struct TwoProgramsEnd {
  bool hostDone = false;
  bool guestDone = false;
  int hostStatus = -1;
  int guestStatus = -1;
};

// Polls the directory until both programs have stopped or `limit` has
// passed; a program still running then is killed (its Done stays false).
inline TwoProgramsEnd WaitForTwoPrograms(pid_t host, pid_t guest, platform::MatchDirectoryServer& directory,
                                         std::chrono::steady_clock::duration limit) {
  TwoProgramsEnd end;
  const auto start = std::chrono::steady_clock::now();
  while (!(end.hostDone && end.guestDone) && std::chrono::steady_clock::now() - start < limit) {
    directory.Poll();
    if (!end.hostDone && waitpid(host, &end.hostStatus, WNOHANG) == host) end.hostDone = true;
    if (!end.guestDone && waitpid(guest, &end.guestStatus, WNOHANG) == guest) end.guestDone = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!end.hostDone) kill(host, SIGKILL), waitpid(host, &end.hostStatus, 0);
  if (!end.guestDone) kill(guest, SIGKILL), waitpid(guest, &end.guestStatus, 0);
  return end;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

}  // namespace game::testing
