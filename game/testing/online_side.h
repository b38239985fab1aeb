#pragma once
// Test support for online tests with two devices in one process: one device
// (its engine world, controller fixture, network manager and seat), set up
// as every such test sets it up, and the opening all of them play.
#include <memory>
#include <string_view>
#include <utility>

#include "game/controller/game_manager.h"
#include "game/online/network_relay.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/ref.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"

namespace game::testing {

struct OnlineSide {
  explicit OnlineSide(const char* name) : device(name) {}
  platform::testing::ScopedDevice device;
  std::unique_ptr<ControllerFixture> fx;
  platform::Ref<platform::NetworkManager> manager;
  int seat = 0;
  template <class F>
  auto Run(F&& f) {
    return device->Run(std::forward<F>(f));
  }
  GameManager& gm() { return fx->gm(); }
};

// On the side's device: a fresh controller fixture, the in-process network
// (nullptr: real TCP), the relay's player object registered under `prefab`,
// a network manager on loopback at `port` (0: one the system picks) and the
// stored network role.
void PrepareOnlineSide(OnlineSide& side, bool isHost, std::string_view prefab,
                       platform::net::MemoryNetwork* network = nullptr, int port = 0);

// On the side's device: the match started, the board built, the four
// workers placed, taps open, online with this side's seat.
void StartPlacedOnlineMatch(OnlineSide& side);

// The player objects on the side's device, and its local relay.
int RelayCount(OnlineSide& side);
platform::Ref<NetworkRelay> LocalRelayOf(OnlineSide& side);

}  // namespace game::testing
