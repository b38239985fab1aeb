#include "game/testing/local_host_relay.h"

#include <memory>
#include <vector>

#include "game/names/network_config.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"

namespace game {

platform::Ref<NetworkRelay> StartLocalHostRelay() {
  // Networks of earlier tests stay alive until the program ends, so that no
  // transport of a torn-down engine points at a freed one.
  static std::vector<std::unique_ptr<platform::net::MemoryNetwork>> networks;
  networks.push_back(std::make_unique<platform::net::MemoryNetwork>());
  platform::NetworkTransport::UseMemoryNetwork(networks.back().get());
  RegisterRelayPlayerPrefab("Testing/LocalRelayPlayer");
  auto manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
  manager->playerPrefab = platform::Resources::Load<platform::GameObject>("Testing/LocalRelayPlayer");
  manager->networkAddress = "127.0.0.1";
  manager->networkPort = 0;  // one the in-process network picks
  if (manager->StartHost() == nullptr) return nullptr;
  for (int frame = 0; frame < 200; ++frame) {
    for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
      if (auto relay = object->GetComponent<NetworkRelay>()) {
        if (relay->isServer() && relay->connectionToClient() != nullptr) return relay;
      }
    }
    platform::Engine::Step();
  }
  return nullptr;
}

}  // namespace game
