// Two processes find each other through a match directory on loopback and
// play messages over TCP: the host creates a match, the guest lists and
// joins it, the guest's command comes back to both as a remote call, the
// guest leaves and the host notices. Each process is this test program
// again, run in a child mode; every wait is bounded and both stop by
// themselves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"

namespace platform {
namespace {

using namespace nettest;

// About 30 s of frames at 1 ms each: room for a machine loaded by a parallel
// test run (a sanitizer build is several times slower), still bounded.
constexpr int kChildFrameLimit = 30000;

// Steps frames until `done`, with a short pause per frame (a real network
// is on the other side); false after the frame limit.
bool Run(const std::function<bool()>& done) {
  for (int i = 0; i < kChildFrameLimit; ++i) {
    if (done()) return true;
    Engine::Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

int HostMain(uint16_t directoryPort) {
  NetworkMatch::UseDirectoryServer("127.0.0.1", directoryPort);
  auto manager = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
  manager->playerPrefab = PlayerPrefab();
  // A port the system picks, listened on before the match names it.
  manager->networkPort = 0;
  manager->serverBindAddress = "127.0.0.1";
  manager->StartMatchMaker();
  if (manager->ListenForMatch() == 0) return 14;
  manager->matchMaker->CreateMatch("two-process", 2, true, "", "127.0.0.1", "127.0.0.1", 0, 1,
                                   [&](bool ok, const std::string& why, const MatchInfo& info) {
                                     manager->OnMatchCreate(ok, why, info);
                                   });
  if (!Run([] { return Players().size() == 2; })) return 10;
  // The guest's command arrives and its echo reaches this device's client.
  if (!Run([] { return !Echoes().empty(); })) return 11;
  if (Echoes()[0].text != "from the guest") return 12;
  // The guest leaves: its player goes.
  if (!Run([] { return Players().size() == 1; })) return 13;
  manager->StopHost();
  return 0;
}

int GuestMain(uint16_t directoryPort) {
  NetworkMatch::UseDirectoryServer("127.0.0.1", directoryPort);
  auto manager = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
  manager->playerPrefab = PlayerPrefab();
  manager->StartMatchMaker();
  // List until the host's match shows (the host may not have created it yet).
  // A refused connection ends the client, so it joins again.
  bool joined = false;
  for (int attempt = 0; attempt < 200 && !joined; ++attempt) {
    manager->matches.reset();
    manager->matchMaker->ListMatches(0, 20, "", true, 0, 1,
                                     [&](bool ok, const std::string& why, const std::vector<MatchInfoSnapshot>& l) {
                                       manager->OnMatchList(ok, why, l);
                                     });
    if (!Run([&] { return manager->matches.has_value(); })) return 20;
    if (manager->matches->empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    manager->matchMaker->JoinMatch(manager->matches->front().networkId, "", "127.0.0.1", "127.0.0.1", 0, 1,
                                   [&](bool ok, const std::string& why, const MatchInfo& info) {
                                     manager->OnMatchJoined(ok, why, info);
                                   });
    // Both players exist here once the host has spawned them.
    // A refused connection stops the client (the manager's disconnect
    // callback); then list and join again.
    // The join's answer starts the client a frame or more later.
    if (!Run([] { return Players().size() == 2 || NetworkClient::active(); })) return 22;
    if (!Run([] { return Players().size() == 2 || !NetworkClient::active(); })) return 22;
    if (Players().size() == 2) {
      joined = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (!joined) return 21;
  Ref<TestRelay> mine;
  if (!Run([&] {
        for (auto& p : Players())
          if (p->GetComponent<TestRelay>()->isLocalPlayer()) mine = p->GetComponent<TestRelay>();
        return static_cast<bool>(mine);
      }))
    return 23;
  CurrentDeviceName() = "guest";
  mine->CallCmdEcho(7, "from the guest");
  if (!Run([] { return !Echoes().empty(); })) return 24;
  if (Echoes()[0].text != "from the guest" || Echoes()[0].device != "guest") return 25;
  manager->StopClient();
  return 0;
}

// The child mode: runs only when the parent test sets TOWERS_NET_PEER.
TEST(TwoProcessChild, Run) {
  const char* role = std::getenv("TOWERS_NET_PEER");
  if (!role) GTEST_SKIP() << "run by TwoProcessTest only";
  const uint16_t directoryPort = static_cast<uint16_t>(std::atoi(std::getenv("TOWERS_NET_DIRECTORY_PORT")));
  int code = 0;
  {
    testing::ScopedEngine engine;  // its own data folder, removed before the exit
    code = std::string(role) == "host" ? HostMain(directoryPort) : GuestMain(directoryPort);
  }
  std::fflush(nullptr);
  _exit(code);
}

pid_t Spawn(const std::string& role, uint16_t directoryPort) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("TOWERS_NET_PEER", role.c_str(), 1);
    setenv("TOWERS_NET_DIRECTORY_PORT", std::to_string(directoryPort).c_str(), 1);
    execl("/proc/self/exe", "platform_tests", "--gtest_filter=TwoProcessChild.Run", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Waits for a child at most until `deadline`; kills it after that.
int Wait(pid_t pid, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

TEST(TwoProcessTest, TwoProcessesFindEachOtherAndExchangeMessagesOverLoopback) {
  if (std::getenv("TOWERS_NET_PEER")) GTEST_SKIP();
  MatchDirectoryServer directory;
  ASSERT_EQ(directory.Listen("127.0.0.1", 0), NetworkError::Ok);
  std::atomic<bool> stop = false;
  std::thread serve([&] {
    while (!stop) {
      directory.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const pid_t host = Spawn("host", directory.listenPort());
  const pid_t guest = Spawn("guest", directory.listenPort());
  ASSERT_GT(host, 0);
  ASSERT_GT(guest, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  const int guestCode = Wait(guest, deadline);
  const int hostCode = Wait(host, deadline);
  stop = true;
  serve.join();
  EXPECT_EQ(guestCode, 0);
  EXPECT_EQ(hostCode, 0);
}

}  // namespace
}  // namespace platform
