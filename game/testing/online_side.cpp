/*
 * Sets up one device of a two-device online test and reads its relays back. Each function works
 * inside side.Run, so the engine, preference and scene calls act on that side's own device and not
 * on the other one. PrepareOnlineSide comes first, because it creates the fixture that gm() and
 * StartPlacedOnlineMatch dereference. It only configures the network manager and starts no host or
 * client.
 */
#include "game/testing/online_side.h"

#include <string>

#include "app/protected_prefs.h"
#include "game/names/network_config.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "game/controller/controller_fields.h"
#include "game/model/seat_state.h"

namespace game::testing {

void PrepareOnlineSide(OnlineSide& side, bool isHost, std::string_view prefab, platform::net::MemoryNetwork* network,
                       int port) {
  side.Run([&] {
    side.fx = std::make_unique<ControllerFixture>();
    platform::NetworkTransport::UseMemoryNetwork(network);
    // Must precede the Load below, which looks the prefab up by this same name.
    RegisterRelayPlayerPrefab(prefab);
    side.manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
    side.manager->playerPrefab = platform::Resources::Load<platform::GameObject>(std::string(prefab));
    side.manager->networkAddress = "127.0.0.1";
    side.manager->networkPort = port;
    side.manager->serverBindAddress = "127.0.0.1";
    app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey),
                                   std::string(isHost ? config::kHostRole : config::kClientRole));
  });
}

void StartPlacedOnlineMatch(OnlineSide& side) {
  side.Run([&] {
    side.fx->StartMatch();
    side.fx->BuildBoard();
    side.fx->PlaceAll({ControllerFixture::Cell(-1, -1), ControllerFixture::Cell(1, 1), ControllerFixture::Cell(-1, 1),
                       ControllerFixture::Cell(1, -1)});
    side.fx->ReadyForTaps();
    // Written after the start, the build and the placement, so those steps have run before this
    // side is marked online.
    ControllerFields::Seats(side.gm()).isOnline = true;
    // Both seat fields get side.seat, which is 0 by default, so a test gives its second side
    // another seat before this call.
    ControllerFields::Seats(side.gm()).localPlayer = ControllerFields::Seats(side.gm()).localPlayerCopy = side.seat;
  });
}

// Counts by tag, not by relay component, so whatever carries the player tag on this device is
// included.
int RelayCount(OnlineSide& side) {
  return side.Run(
      [] { return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag).size()); });
}

platform::Ref<NetworkRelay> LocalRelayOf(OnlineSide& side) {
  return side.Run([] { return GameManager::FindLocalRelay(); });
}

}  // namespace game::testing
