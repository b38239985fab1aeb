// The online relay between two devices over TCP on loopback (one process,
// each device stepped as its frame loop would): the round trip of a command
// from the guest and its client call back on the guest, and how many
// commands per second one connection carries through the host to both
// devices. The in-process network for comparison. The host shows the
// variant screen before a match, where a seated guest's status is accepted,
// so the guest's commands meet the host's checks as a real guest's do. A
// benchmark whose set-up fails, or whose message is not relayed within a
// bound of frames, is skipped with the reason; no iteration waits longer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/names/online_config.h"
#include "game/scenes/menu_scene.h"
#include "platform/core/core.h"
#include "platform/core/device_context.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"

namespace {

namespace oc = game::config::online;

// The most frames a relayed message may take before the benchmark gives up
// on it: a round trip takes a few frames on loopback.
constexpr long kMaxFramesPerMessage = 20000;
constexpr const char* kNotRelayed =
    "the host did not relay the guest's SetSharedStatus within the frame bound (refused: see the log)";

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
      // The screen before the match, where the guest's status is taken.
      game::scenes::BuildVariantChoiceScreen();
    });
    guest->Run([&] {
      app::ProtectedPrefs::SetString(std::string(game::config::kNetworkRoleKey), std::string(game::config::kClientRole));
      guestManager->StartClient();
    });
    for (int i = 0; i < kMaxFramesPerMessage && !ok; ++i) {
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
  // The guest sends its status and the frames are stepped until the host's
  // client call brings it back: false past the bound.
  bool SendStatus(const std::string& want) {
    guest->Run([&] { guestRelay->CallCmdSetSharedStatus(want); });
    for (long i = 0; i < kMaxFramesPerMessage; ++i) {
      if (GuestStatus() == want) return true;
      Step();
    }
    return false;
  }
  // One status through and back before any timing, so that a host that
  // refuses it skips the benchmark at once.
  bool Relays() {
    return SendStatus(std::string(oc::kStatusReady)) && SendStatus(std::string(oc::kStatusWaiting));
  }
};

void RoundTrip(benchmark::State& state, bool tcp) {
  Devices d(tcp);
  if (!d.ok) {
    state.SkipWithError("the devices did not connect");
    return;
  }
  if (!d.Relays()) {
    state.SkipWithError(kNotRelayed);
    return;
  }
  bool ready = false;
  for (auto _ : state) {
    ready = !ready;
    if (!d.SendStatus(std::string(ready ? oc::kStatusReady : oc::kStatusWaiting))) {
      state.SkipWithError(kNotRelayed);
      break;
    }
  }
  state.SetLabel("goal: under 1 ms");
}

void Throughput(benchmark::State& state, bool tcp) {
  Devices d(tcp);
  if (!d.ok) {
    state.SkipWithError("the devices did not connect");
    return;
  }
  if (!d.Relays()) {
    state.SkipWithError(kNotRelayed);
    return;
  }
  constexpr int kBatch = 200;  // within the relay's trace
  for (auto _ : state) {
    d.host->Run([&] { d.hostRelay->ClearTrace(); });
    d.guest->Run([&] {
      for (int i = 0; i < kBatch; ++i) d.guestRelay->CallCmdSetSharedStatus(std::string(oc::kStatusReady));
    });
    bool through = false;
    for (long i = 0; i < kMaxFramesPerMessage && !through; ++i) {
      through = d.host->Run([&] { return d.hostRelay->trace().size(); }) >= static_cast<std::size_t>(kBatch);
      if (!through) d.Step();
    }
    if (!through) {
      state.SkipWithError("the host took in fewer than the batch's commands within the frame bound");
      break;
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
