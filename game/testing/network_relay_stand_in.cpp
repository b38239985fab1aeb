/*
 * Carries two actions, playing a sound and raising a shared integer, from a network player object
 * to the server. On the server the call runs the action directly; elsewhere it sends a command
 * whose registered delegate runs the same action there. The sound goes on from the server as an
 * RPC and is played where that arrives, while the integer changes on the server's GameManager. The
 * last function starts a host on an in-memory network and returns a relay ready for use.
 */
#include "game/testing/network_relay_stand_in.h"

#include <memory>
#include <vector>

#include "match/game_match.h"
#include "game/controller/network_config.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "platform/core/debug.h"
#include "game/controller/game_manager.h"

namespace game {

namespace {

// Looked up afresh on each call; null when the scene has no controller, and callers then do
// nothing.
platform::Ref<GameManager> Controller() {
  auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  return object ? object->GetComponent<GameManager>() : platform::Ref<GameManager>();
}

// Writes the header in a fixed order: message type, hash, object id. Arguments follow it. The cast
// keeps the bits of a negative hash, so -1 goes out as 4294967295.
void StartCommand(platform::NetworkWriter& w, int hash, platform::NetworkInstanceId id) {
  w.StartMessage(platform::MsgType::Command);
  w.WritePackedUInt32(static_cast<uint32_t>(hash));
  w.Write(id);
}

// Initialising this constant runs Register before main, so the delegates are in place before a
// test sends a message.
const bool g_registered = NetworkRelay::Register();

}  // namespace

void NetworkRelay::CallCmdPlaySoundOneShot(const std::string& path) {
  // Logged before the branch, so the record grows on the server and on clients alike.
  sentCommands.push_back("PlaySoundOneShot");
  if (isServer()) {
    CmdPlaySoundOneShot(path);
    return;
  }
  platform::NetworkWriter w;
  StartCommand(w, kCmdPlaySoundOneShot, netId());
  // Must match what the command delegate reads: a single string after the header.
  w.Write(path);
  SendCommandInternal(w, 0, "CmdPlaySoundOneShot");
}

void NetworkRelay::CallCmdIncrementSyncedInt() {
  sentCommands.push_back("IncrementSyncedInt");
  if (isServer()) {
    CmdIncrementSyncedInt();
    return;
  }
  platform::NetworkWriter w;
  StartCommand(w, kCmdIncrementSyncedInt, netId());
  SendCommandInternal(w, 0, "CmdIncrementSyncedInt");
}

// Plays nothing itself; the sound starts in RpcPlaySoundOneShot on the receiving side.
void NetworkRelay::CmdPlaySoundOneShot(const std::string& path) {
  platform::NetworkWriter w;
  w.StartMessage(platform::MsgType::Rpc);
  w.WritePackedUInt32(static_cast<uint32_t>(kRpcPlaySoundOneShot));
  w.Write(netId());
  w.Write(path);
  SendRPCInternal(w, 0, "RpcPlaySoundOneShot");
}

void NetworkRelay::RpcPlaySoundOneShot(const std::string& path) {
  if (Controller()) GameManager::PlaySoundOneShot(path);
}

// Adds to the controller's current value, so two calls starting from 4 leave 6.
void NetworkRelay::CmdIncrementSyncedInt() {
  if (auto gm = Controller()) gm->SetSyncedInt(gm->SyncedInt() + 1);
}

bool NetworkRelay::Register() {
  using platform::NetworkBehaviour;
  using platform::NetworkReader;
  NetworkBehaviour::RegisterCommandDelegate(typeid(NetworkRelay), kCmdPlaySoundOneShot,
                                            [](NetworkBehaviour* obj, NetworkReader& r) {
                                              // The argument is read before the cast, so the
                                              // reader moves past it even when the object is not a
                                              // relay.
                                              const std::string path = r.ReadString();
                                              if (auto* relay = dynamic_cast<NetworkRelay*>(obj))
                                                relay->CmdPlaySoundOneShot(path);
                                            });
  NetworkBehaviour::RegisterRpcDelegate(typeid(NetworkRelay), kRpcPlaySoundOneShot,
                                        [](NetworkBehaviour* obj, NetworkReader& r) {
                                          const std::string path = r.ReadString();
                                          if (auto* relay = dynamic_cast<NetworkRelay*>(obj))
                                            relay->RpcPlaySoundOneShot(path);
                                        });
  NetworkBehaviour::RegisterCommandDelegate(typeid(NetworkRelay), kCmdIncrementSyncedInt,
                                            [](NetworkBehaviour* obj, NetworkReader&) {
                                              if (auto* relay = dynamic_cast<NetworkRelay*>(obj))
                                                relay->CmdIncrementSyncedInt();
                                            });
  return true;
}

platform::Ref<NetworkRelay> StartLocalHostRelay() {
  // Networks of earlier tests stay alive until the program ends, so that no
  // transport of a torn-down engine points at a freed one.
  static std::vector<std::unique_ptr<platform::net::MemoryNetwork>> networks;
  // The vector holds pointers, so its growth leaves each network at the address already given to
  // the transport.
  networks.push_back(std::make_unique<platform::net::MemoryNetwork>());
  // Chosen before StartHost, so that the host opens on this network.
  platform::NetworkTransport::UseMemoryNetwork(networks.back().get());
  platform::Resources::RegisterPrefab("Testing/LocalRelayPlayer", [] {
    auto go = platform::GameObject::New("Player");
    // The polling loop below finds the player by this tag.
    go->set_tag(std::string(config::kPlayerTag));
    go->AddComponent<platform::NetworkIdentity>();
    go->AddComponent<NetworkRelay>();
    return go;
  });
  auto manager = platform::GameObject::New("NetworkManager")->AddComponent<platform::NetworkManager>();
  // Load finds the prefab by the name registered above, so the registration comes first.
  manager->playerPrefab = platform::Resources::Load<platform::GameObject>("Testing/LocalRelayPlayer");
  manager->networkAddress = "127.0.0.1";
  manager->networkPort = 7300;
  if (manager->StartHost() == nullptr) return nullptr;
  // The player may take some frames to appear after StartHost. Each pass looks before it steps, so
  // a relay that is ready at once costs no frame.
  for (int frame = 0; frame < 200; ++frame) {
    for (const auto& object : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
      if (auto relay = object->GetComponent<NetworkRelay>()) {
        // Being on the server is not enough: the relay must also have its client connection.
        if (relay->isServer() && relay->connectionToClient() != nullptr) return relay;
      }
    }
    platform::Engine::Step();
  }
  // Null stands for both a host that did not start and a player not ready within 200 frames, so
  // callers check the result.
  return nullptr;
}

}  // namespace game
