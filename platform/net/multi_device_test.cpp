// Several devices in one process, each stepped frame by frame, playing over
// the in-process network and over real loopback TCP: spawning, connecting,
// a command to the host, a remote call echoed to every device, synchronised
// state, scene changes that clients follow, and disconnects noticed on the
// other side. Also three devices that find each other through the match
// service.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/match_service.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"

namespace platform {
namespace {

using namespace nettest;

class TwoDeviceTest : public ::testing::TestWithParam<bool> {
 protected:
  bool tcp() const { return GetParam(); }
  void SetUp() override {
    Echoes().clear();
    hostManager = MakeManager(*host);
    guestManager = MakeManager(*guest);
  }
  Ref<NetworkManager> MakeManager(Device& d) {
    return d.Run([&] {
      if (!tcp()) NetworkTransport::UseMemoryNetwork(&network);
      auto m = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
      m->playerPrefab = PlayerPrefab();
      m->networkAddress = "127.0.0.1";
      m->serverBindAddress = "127.0.0.1";
      m->networkPort = 0;
      return m;
    });
  }
  // One frame of each device in turn; over TCP with a short pause, since the
  // kernel carries the bytes.
  void StepAll() {
    host->Step();
    guest->Step();
    if (tcp()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }
  size_t PlayersOn(Device& d) { return d.Run([] { return Players().size(); }); }
  Ref<TestRelay> LocalPlayerOn(Device& d) {
    return d.Run([] {
      for (auto& p : Players())
        if (p->GetComponent<TestRelay>()->isLocalPlayer()) return p->GetComponent<TestRelay>();
      return Ref<TestRelay>();
    });
  }
  // The host listens on a port the system picks and holds it; the guest is
  // told that port, so tests run side by side never meet on one.
  void Connect() {
    const uint16_t port = host->Run([&] { return hostManager->ListenForMatch(); });
    ASSERT_NE(port, 0);
    guest->Run([&] { guestManager->networkPort = port; });
    ASSERT_NE(host->Run([&] { return hostManager->StartHost(); }), nullptr);
    guest->Run([&] { guestManager->StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return PlayersOn(*host) == 2 && PlayersOn(*guest) == 2 && LocalPlayerOn(*guest); }));
  }

  testing::ScopedDevice host{"host"};
  testing::ScopedDevice guest{"guest"};
  net::MemoryNetwork network;
  Ref<NetworkManager> hostManager, guestManager;
};

TEST_P(TwoDeviceTest, BothPlayersExistOnBothDevicesWithTheRightRoles) {
  Connect();
  host->Run([] {
    EXPECT_TRUE(NetworkServer::active());
    EXPECT_TRUE(NetworkClient::active());
    int local = 0;
    for (auto& p : Players()) {
      auto r = p->GetComponent<TestRelay>();
      EXPECT_TRUE(r->isServer());
      EXPECT_TRUE(r->isClient());
      EXPECT_NE(r->connectionToClient(), nullptr);
      local += r->isLocalPlayer();
    }
    EXPECT_EQ(local, 1);
  });
  guest->Run([] {
    EXPECT_FALSE(NetworkServer::active());
    EXPECT_TRUE(NetworkClient::active());
    int local = 0;
    for (auto& p : Players()) {
      auto r = p->GetComponent<TestRelay>();
      EXPECT_FALSE(r->isServer());
      EXPECT_TRUE(r->isClient());
      EXPECT_EQ(r->connectionToClient(), nullptr);
      EXPECT_EQ(r->connectionToServer() != nullptr, r->isLocalPlayer());
      local += r->isLocalPlayer();
    }
    EXPECT_EQ(local, 1);
  });
  // Net ids agree across the devices.
  auto ids = [](Device& d) {
    return d.Run([] {
      std::vector<uint32_t> v;
      for (auto& p : Players()) v.push_back(p->GetComponent<TestRelay>()->netId().value);
      std::sort(v.begin(), v.end());
      return v;
    });
  };
  EXPECT_EQ(ids(*host), ids(*guest));
}

TEST_P(TwoDeviceTest, TheGuestsCommandRunsOnTheHostAndItsRemoteCallReachesBothDevices) {
  Connect();
  auto mine = LocalPlayerOn(*guest);
  const uint32_t netId = guest->Run([&] { return mine->netId().value; });
  guest->Run([&] { mine->CallCmdEcho(-1, "from the guest"); });
  ASSERT_TRUE(StepUntil([] { return Echoes().size() == 2; }));
  std::set<std::string> devices;
  for (auto& e : Echoes()) {
    devices.insert(e.device);
    EXPECT_EQ(e.value, -1);
    EXPECT_EQ(e.text, "from the guest");
    EXPECT_EQ(e.netId, netId);
  }
  EXPECT_EQ(devices, (std::set<std::string>{"host", "guest"}));
  // The host's own command: its body at once, the echo on both.
  Echoes().clear();
  auto hostsOwn = LocalPlayerOn(*host);
  host->Run([&] { hostsOwn->CallCmdEcho(3, "from the host"); });
  EXPECT_TRUE(Echoes().empty());
  ASSERT_TRUE(StepUntil([] { return Echoes().size() == 2; }));
}

TEST_P(TwoDeviceTest, TheSynchronisedIntFollowsTheHost) {
  Connect();
  auto hostsOwn = LocalPlayerOn(*host);
  const uint32_t netId = host->Run([&] { return hostsOwn->netId().value; });
  host->Run([&] { hostsOwn->SetSyncedInt(2); });
  auto copyOnGuest = [&] {
    return guest->Run([&] {
      for (auto& p : Players())
        if (p->GetComponent<TestRelay>()->netId().value == netId) return p->GetComponent<TestRelay>()->syncedInt;
      return -100;
    });
  };
  ASSERT_TRUE(StepUntil([&] { return copyOnGuest() == 2; }));
}

TEST_P(TwoDeviceTest, ScenesChangeOnBothDevicesAndThePlayersComeBack) {
  for (Device* d : {&host.device(), &guest.device()})
    d->Run([] { SceneManager::RegisterScene("PreMatch", [] { GameObject::New("PreMatchPanel"); }); });
  Connect();
  host->Run([&] { hostManager->ServerChangeScene("PreMatch"); });
  ASSERT_TRUE(StepUntil([&] {
    return guest->Run([] { return static_cast<bool>(GameObject::Find("PreMatchPanel")); }) && PlayersOn(*host) == 2 &&
           PlayersOn(*guest) == 2 && LocalPlayerOn(*guest);
  }));
  EXPECT_EQ(guest->Run([] { return NetworkManager::networkSceneName(); }), "PreMatch");
  // The manager stayed on both devices.
  EXPECT_TRUE(host->Run([&] { return static_cast<bool>(hostManager); }));
  EXPECT_TRUE(guest->Run([&] { return static_cast<bool>(guestManager); }));
  // Messages still flow.
  auto mine = LocalPlayerOn(*guest);
  guest->Run([&] { mine->CallCmdEcho(1, "after"); });
  ASSERT_TRUE(StepUntil([] { return Echoes().size() == 2; }));
}

// The match finder loads the next scene on both devices itself and asks
// both network managers to change the scene, in the same frame.
TEST_P(TwoDeviceTest, BothDevicesChangingTheSceneAtOnceEndWithBothPlayersOnBoth) {
  for (Device* d : {&host.device(), &guest.device()})
    d->Run([] { SceneManager::RegisterScene("PreMatch", [] { GameObject::New("PreMatchPanel"); }); });
  Connect();
  for (auto* pair : {&host, &guest}) {  // the other order settles the same way
    (*pair)->Run([&] {
      SceneManager::LoadScene("PreMatch");
      NetworkManager::singleton()->ServerChangeScene("PreMatch");
    });
  }
  ASSERT_TRUE(StepUntil([&] {
    return PlayersOn(*host) == 2 && PlayersOn(*guest) == 2 && LocalPlayerOn(*guest) && LocalPlayerOn(*host) &&
           guest->Run([] { return static_cast<bool>(GameObject::Find("PreMatchPanel")); });
  }));
  // Settled: a few more frames change nothing, and messages flow.
  for (int i = 0; i < 20; ++i) StepAll();
  EXPECT_EQ(PlayersOn(*host), 2u);
  EXPECT_EQ(PlayersOn(*guest), 2u);
  auto mine = LocalPlayerOn(*guest);
  guest->Run([&] { mine->CallCmdEcho(4, "settled"); });
  ASSERT_TRUE(StepUntil([] { return Echoes().size() == 2; }));
}

// An object that both devices' scenes build themselves (no prefab) is paired
// by its scene id once the host has changed to that scene: the host's
// synchronised state reaches the guest's own copy, the value it had at the
// spawn and every change after it.
TEST_P(TwoDeviceTest, ASceneObjectOfBothScenesTakesTheHostsState) {
  for (Device* d : {&host.device(), &guest.device()})
    d->Run([] {
      SceneManager::RegisterScene("Board", [] {
        auto keeper = GameObject::New("Keeper");
        keeper->AddComponent<NetworkIdentity>()->set_sceneId(7);
        keeper->AddComponent<TestRelay>();
      });
    });
  Connect();
  auto keeperOn = [](Device& d) {
    return d.Run([] {
      auto keeper = GameObject::Find("Keeper");
      return keeper != nullptr ? keeper->GetComponent<TestRelay>() : Ref<TestRelay>();
    });
  };
  auto valueOn = [&](Device& d) {
    return d.Run([&] {
      auto keeper = keeperOn(d);
      return keeper != nullptr ? keeper->syncedInt : -100;
    });
  };
  host->Run([&] { hostManager->ServerChangeScene("Board"); });
  ASSERT_TRUE(StepUntil([&] { return keeperOn(*host) != nullptr && keeperOn(*guest) != nullptr; }));
  host->Run([&] { keeperOn(*host)->SetSyncedInt(3); });
  ASSERT_TRUE(StepUntil([&] { return valueOn(*guest) == 3; }));
  EXPECT_TRUE(guest->Run([&] { return keeperOn(*guest)->isClient() && !keeperOn(*guest)->isServer(); }));
  EXPECT_EQ(host->Run([&] { return keeperOn(*host)->netId().value; }),
            guest->Run([&] { return keeperOn(*guest)->netId().value; }));
  host->Run([&] { keeperOn(*host)->SetSyncedInt(4); });
  EXPECT_TRUE(StepUntil([&] { return valueOn(*guest) == 4; }));
  EXPECT_EQ(PlayersOn(*guest), 2u);
  // The guest's client stops: its scene keeps its own copy, unpaired.
  guest->Run([&] { guestManager->StopClient(); });
  ASSERT_NE(keeperOn(*guest), nullptr);
  EXPECT_FALSE(guest->Run([&] { return keeperOn(*guest)->isClient(); }));
  EXPECT_EQ(valueOn(*guest), 4);
}

TEST_P(TwoDeviceTest, AGuestThatLeavesIsNoticedByTheHost) {
  Connect();
  guest->Run([&] { guestManager->StopClient(); });
  EXPECT_EQ(PlayersOn(*guest), 2u);  // destroyed at the end of the guest's frame
  ASSERT_TRUE(StepUntil([&] { return PlayersOn(*host) == 1 && PlayersOn(*guest) == 0; }));
  EXPECT_EQ(host->Run([] { return NetworkServer::connections().size(); }), 1u);
}

TEST_P(TwoDeviceTest, AHostThatStopsIsNoticedByTheGuest) {
  Connect();
  host->Run([&] { hostManager->StopHost(); });
  ASSERT_TRUE(StepUntil([&] { return !guest->Run([] { return NetworkClient::active(); }); }));
  ASSERT_TRUE(StepUntil([&] { return PlayersOn(*guest) == 0; }));
  EXPECT_EQ(guest->Run([&] { return guestManager->client(); }), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Networks, TwoDeviceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Tcp") : std::string("Memory"); });

TEST(ThreeDeviceTest, AHostCreatesAMatchForThreeAndTwoGuestsFindAndJoinIt) {
  Echoes().clear();
  testing::ScopedDevice host("host"), second("second"), third("third");
  net::MemoryNetwork network;
  auto directory = std::make_shared<MatchDirectory>();
  std::vector<Device*> devices = {&host.device(), &second.device(), &third.device()};
  std::vector<Ref<NetworkManager>> managers;
  for (Device* d : devices) {
    managers.push_back(d->Run([&] {
      NetworkTransport::UseMemoryNetwork(&network);
      NetworkMatch::UseDirectory(directory);
      auto m = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
      m->playerPrefab = PlayerPrefab();
      m->networkPort = 7500;
      m->StartMatchMaker();
      return m;
    }));
  }
  auto stepAll = [&] {
    for (Device* d : devices) d->Step();
  };
  auto stepUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) stepAll();
    return done();
  };
  auto players = [](Device* d) { return d->Run([] { return Players().size(); }); };

  host->Run([&] {
    auto m = managers[0];
    m->matchMaker->CreateMatch("trio", 3, true, "", "127.0.0.1", "127.0.0.1", 0, 1,
                               [m](bool ok, const std::string& why, const MatchInfo& info) { m->OnMatchCreate(ok, why, info); });
  });
  ASSERT_TRUE(stepUntil([&] { return players(devices[0]) == 1; }));
  for (int g = 1; g <= 2; ++g) {
    devices[g]->Run([&] {
      auto m = managers[g];
      m->matchMaker->ListMatches(0, 20, "", true, 0, 1,
                                 [m](bool ok, const std::string& why, const std::vector<MatchInfoSnapshot>& list) {
                                   m->OnMatchList(ok, why, list);
                                   if (!list.empty())
                                     m->matchMaker->JoinMatch(list[0].networkId, "", "", "", 0, 1,
                                                              [m](bool jok, const std::string& jwhy, const MatchInfo& info) {
                                                                m->OnMatchJoined(jok, jwhy, info);
                                                              });
                                 });
    });
    ASSERT_TRUE(stepUntil([&] { return players(devices[0]) == static_cast<size_t>(g + 1); }));
  }
  ASSERT_TRUE(stepUntil([&] { return players(devices[1]) == 3 && players(devices[2]) == 3; }));
  // The match is full now: it is no longer listed.
  EXPECT_TRUE(directory->List(0, 20, "", true, 1).list.empty());
  // A remote call reaches all three.
  auto third3 = third->Run([] {
    for (auto& p : Players())
      if (p->GetComponent<TestRelay>()->isLocalPlayer()) return p->GetComponent<TestRelay>();
    return Ref<TestRelay>();
  });
  ASSERT_TRUE(third->Run([&] { return static_cast<bool>(third3); }));
  third->Run([&] { third3->CallCmdEcho(9, "three"); });
  ASSERT_TRUE(stepUntil([] { return Echoes().size() == 3; }));
}

}  // namespace
}  // namespace platform
