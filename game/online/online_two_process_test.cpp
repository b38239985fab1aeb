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
#include "platform/net/network.h"
#include "platform/net/network_writer.h"
#include "platform/net/raw_tcp_peer.h"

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

pid_t Spawn(const std::string& role, uint16_t directoryPort, const std::string& out, const std::string& errors = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TOWERS_ONLINE_PEER", role.c_str(), 1);
    setenv("TOWERS_ONLINE_DIRECTORY_PORT", std::to_string(directoryPort).c_str(), 1);
    setenv("TOWERS_ONLINE_OUT", out.c_str(), 1);
    if (!errors.empty() && std::freopen(errors.c_str(), "w", stderr) == nullptr) _exit(126);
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

std::vector<uint8_t> Message(int16_t type, bool withController) {
  platform::NetworkWriter w;
  w.StartMessage(type);
  if (withController) w.Write(static_cast<int16_t>(0));
  w.FinishMessage();
  return w.ToArray();
}

// A program that reaches the host's game port first, takes the one guest
// seat and then floods it with commands the host refuses: the real guest
// that comes after it is told in words that the match is full and ends,
// instead of waiting out its frames as a second guest.
TEST(OnlineTwoProcessTest, AGuestAfterAHostileSeatTakerIsToldTheMatchIsFullAndEnds) {
  platform::testing::ScopedEngine engine;
  platform::MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), platform::NetworkError::Ok);
  const std::string folder = engine.dataFolder();
  const pid_t host = Spawn("host", directory.listenPort(), folder + "/host.txt", folder + "/host.err");
  const auto start = std::chrono::steady_clock::now();
  const auto within = [&] { return std::chrono::steady_clock::now() - start < std::chrono::minutes(2); };
  // The host's game port, from the directory's own record of its match.
  platform::MatchInfo info;
  while (within() && info.port == 0) {
    directory.Poll(1);
    if (directory.directory().matchCount() != 1) continue;
    const platform::MatchAnswer list = directory.directory().List(0, 20, "", false, 1);
    if (list.list.empty()) continue;
    const int asker = directory.directory().NewClient();
    info = directory.directory().Join(asker, list.list.front().networkId, "", 1).info;
    directory.directory().DropClient(asker);
  }
  ASSERT_NE(info.port, 0) << "the host's match was never listed";
  platform::nettest::RawTcpPeer taker(static_cast<uint16_t>(info.port));
  ASSERT_TRUE(taker.connected());
  ASSERT_TRUE(taker.Send(Message(platform::MsgType::Ready, false)));
  ASSERT_TRUE(taker.Send(Message(platform::MsgType::AddPlayer, true)));
  // The seat is the taker's once the host has spawned its player for it.
  while (within() && taker.frames.empty() && !taker.closedByPeer) {
    directory.Poll(1);
    taker.Read(0);
  }
  ASSERT_FALSE(taker.frames.empty()) << "the host never gave the taker its seat";
  const pid_t guest = Spawn("guest", directory.listenPort(), folder + "/guest.txt", folder + "/guest.err");
  platform::NetworkWriter junk;
  junk.StartMessage(platform::MsgType::Command);
  junk.WritePackedUInt32(12345);
  junk.WritePackedUInt32(1);
  junk.FinishMessage();
  int guestStatus = -1;
  bool guestDone = false;
  while (within() && !guestDone) {
    directory.Poll(1);
    for (int i = 0; i < 8; ++i) taker.Send(junk.ToArray());
    taker.Read(0);
    guestDone = waitpid(guest, &guestStatus, WNOHANG) == guest;
  }
  if (!guestDone) kill(guest, SIGKILL), waitpid(guest, &guestStatus, 0);
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
  ASSERT_TRUE(guestDone) << "the guest did not end by itself";
  EXPECT_TRUE(WIFEXITED(guestStatus) && WEXITSTATUS(guestStatus) == 10) << guestStatus;
  const std::string told = testing::ReadWholeFile(folder + "/guest.txt");
  EXPECT_NE(told.find("the match is full"), std::string::npos) << told << testing::ReadWholeFile(folder + "/guest.err");
  EXPECT_FALSE(taker.closedByPeer) << "the seat taker broke no rule of the stream";
}

}  // namespace
}  // namespace game
