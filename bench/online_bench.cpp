// The online relay between two devices over TCP on loopback (one process,
// each device stepped as its frame loop would): the round trip of a command
// from the guest and its client call back on the guest, and how many
// commands per second one connection carries through the host to both
// devices. The in-process network for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/controller/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/online/online_config.h"
#include "platform/core/core.h"
#include "platform/core/device_context.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"

namespace {

namespace oc = game::config::online;

struct Devices {
  platform::net::MemoryNetwork network;
  platform::testing::ScopedDevice host{"host"};
  platform::testing::ScopedDevice guest{"guest"};
  platform::Ref<platform::NetworkManager> hostManager, guestManager;
  platform::Ref<game::NetworkRelay> guestRelay, hostRelay;
  bool ok = false;

  explicit Devices(bool tcp) {
    for (platform::Device* d : {&*host, &*guest}) {
      auto m = d->Run([&] {
        platform::NetworkTransport::UseMemoryNetwork(tcp ? nullptr : &network);
        platform::Resources::RegisterPrefab("Bench/Player", [] {
          auto go = platform::GameObject::New("Player");
          go->set_tag(std::string(game::config::kPlayerTag));
          go->AddComponent<platform::NetworkIdentity>();
          go->AddComponent<game::NetworkRelay>();
          return go;
        });
        auto manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
        manager->playerPrefab = platform::Resources::Load<platform::GameObject>("Bench/Player");
        manager->networkAddress = "127.0.0.1";
        manager->serverBindAddress = "127.0.0.1";
        manager->networkPort = 0;
        return manager;
      });
      (d == &*host ? hostManager : guestManager) = m;
    }
    // The host holds a port the system picks; the guest is told it.
    const uint16_t port = host->Run([&] { return hostManager->ListenForMatch(); });
    guest->Run([&] { guestManager->networkPort = port; });
    host->Run([&] {
      app::ProtectedPrefs::SetString(std::string(game::config::kNetworkRoleKey), std::string(game::config::kHostRole));
      hostManager->StartHost();
    });
    guest->Run([&] {
      app::ProtectedPrefs::SetString(std::string(game::config::kNetworkRoleKey), std::string(game::config::kClientRole));
      guestManager->StartClient();
    });
    for (int i = 0; i < 100000 && !ok; ++i) {
      Step();
      guestRelay = guest->Run([] { return game::GameManager::FindLocalRelay(); });
      // The guest's player object on the host: its relay runs the host bodies.
      hostRelay = host->Run([] {
        for (const auto& o : platform::GameObject::FindGameObjectsWithTag(std::string(game::config::kPlayerTag))) {
          auto r = o->GetComponent<game::NetworkRelay>();
          if (r != nullptr && r->connectionToClient() != nullptr && !r->connectionToClient()->isLocal()) return r;
        }
        return platform::Ref<game::NetworkRelay>();
      });
      ok = guestRelay != nullptr && hostRelay != nullptr &&
           host->Run([] { return platform::GameObject::FindGameObjectsWithTag("Player").size(); }) == 2;
    }
  }
  ~Devices() {
    guest->Run([&] { guestManager->StopClient(); });
    host->Run([&] { hostManager->StopHost(); });
  }
  void Step() {
    host->Step();
    guest->Step();
  }
  std::string GuestStatus() {
    return guest->Run([] { return app::ProtectedPrefs::GetString(std::string(oc::kSharedStatusKey)); });
  }
};

void RoundTrip(benchmark::State& state, bool tcp) {
  Devices d(tcp);
  if (!d.ok) {
    state.SkipWithError("the devices did not connect");
    return;
  }
  bool ready = false;
  for (auto _ : state) {
    ready = !ready;
    const std::string want(ready ? oc::kStatusReady : oc::kStatusWaiting);
    d.guest->Run([&] { d.guestRelay->CallCmdSetSharedStatus(want); });
    for (long i = 0; i < 10000000 && d.GuestStatus() != want; ++i) d.Step();
  }
}

void Throughput(benchmark::State& state, bool tcp) {
  Devices d(tcp);
  if (!d.ok) {
    state.SkipWithError("the devices did not connect");
    return;
  }
  constexpr int kBatch = 200;  // within the relay's trace
  for (auto _ : state) {
    d.host->Run([&] { d.hostRelay->ClearTrace(); });
    d.guest->Run([&] {
      for (int i = 0; i < kBatch; ++i) d.guestRelay->CallCmdSetSharedStatus(std::string(oc::kStatusReady));
    });
    for (long i = 0; i < 10000000; ++i) {
      if (d.host->Run([&] { return d.hostRelay->trace().size(); }) >= static_cast<std::size_t>(kBatch)) break;
      d.Step();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK_CAPTURE(RoundTrip, tcp, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RoundTrip, in_process, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Throughput, tcp, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Throughput, in_process, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
