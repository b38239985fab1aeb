// Two processes play one seeded online match over TCP on loopback: each is
// this test program again in a child mode running one device, they find each
// other through a match directory that this process serves, play until the
// match is decided (or the ply limit), stop by themselves and report the same
// history. Every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "game/scenes/online_device.h"
#include "game/testing/two_programs.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"

namespace game {
namespace {

// The child mode: runs only when the parent test sets TOWERS_ONLINE_PEER.
TEST(OnlineTwoProcessChild, Run) {
  const char* role = std::getenv("TOWERS_ONLINE_PEER");
  if (!role) GTEST_SKIP() << "run by OnlineTwoProcessTest only";
  OnlineDeviceOptions o;
  o.host = std::string(role) == "host";
  o.directoryPort = static_cast<uint16_t>(std::atoi(std::getenv("TOWERS_ONLINE_DIRECTORY_PORT")));
  o.gamePort = 0;  // the host listens on a port the system picks; the directory tells the guest
  o.seed = 7;
  o.maxPlies = 40;
  std::string line;
  const int code = RunOnlineDevice(o, line);
  if (const char* out = std::getenv("TOWERS_ONLINE_OUT")) std::ofstream(out) << line << "\n";
  std::fflush(nullptr);
  _exit(code);
}

pid_t Spawn(const std::string& role, uint16_t directoryPort, const std::string& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TOWERS_ONLINE_PEER", role.c_str(), 1);
    setenv("TOWERS_ONLINE_DIRECTORY_PORT", std::to_string(directoryPort).c_str(), 1);
    setenv("TOWERS_ONLINE_OUT", out.c_str(), 1);
    execl("/proc/self/exe", "game_tests", "--gtest_filter=OnlineTwoProcessChild.Run", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(OnlineTwoProcessTest, TwoProcessesPlayTheSameSeededMatchOverLoopback) {
  platform::testing::ScopedEngine engine;
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  const std::string hostOut = engine.dataFolder() + "/host.txt";
  const std::string guestOut = engine.dataFolder() + "/guest.txt";
  const auto start = std::chrono::steady_clock::now();
  const pid_t host = Spawn("host", directory.listenPort(), hostOut);
  const pid_t guest = Spawn("guest", directory.listenPort(), guestOut);
  // At most two minutes; then both children are ended.
  const testing::TwoProgramsEnd end = testing::WaitForTwoPrograms(host, guest, directory, std::chrono::minutes(2));
  ASSERT_TRUE(end.hostDone && end.guestDone) << "a device did not stop by itself";
  EXPECT_TRUE(WIFEXITED(end.hostStatus) && WEXITSTATUS(end.hostStatus) == 0) << WEXITSTATUS(end.hostStatus);
  EXPECT_TRUE(WIFEXITED(end.guestStatus) && WEXITSTATUS(end.guestStatus) == 0) << WEXITSTATUS(end.guestStatus);
  const std::string a = testing::ReadWholeFile(hostOut), b = testing::ReadWholeFile(guestOut);
  EXPECT_EQ(a.rfind("history ", 0), 0u) << a;
  EXPECT_EQ(a, b);
  EXPECT_NE(a, "history 4 ");  // more than the placement was played
  std::printf("two-process online match: %s in %.2f s\n", a.substr(0, a.size() - 1).c_str(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace
}  // namespace game
