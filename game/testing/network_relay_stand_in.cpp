#include "game/testing/network_relay_stand_in.h"

#include "match/game_match.h"
#include "platform/core/debug.h"
#include "game/controller/game_manager.h"

namespace game {

namespace {

platform::Ref<GameManager> Controller() {
  auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  return object ? object->GetComponent<GameManager>() : platform::Ref<GameManager>();
}

void StartCommand(platform::NetworkWriter& w, int hash, platform::NetworkInstanceId id) {
  w.StartMessage(platform::MsgType::Command);
  w.WritePackedUInt32(static_cast<uint32_t>(hash));
  w.Write(id);
}

const bool g_registered = NetworkRelay::Register();

}  // namespace

void NetworkRelay::CallCmdPlaySoundOneShot(const std::string& path) {
  sentCommands.push_back("PlaySoundOneShot");
  if (isServer()) {
    CmdPlaySoundOneShot(path);
    return;
  }
  platform::NetworkWriter w;
  StartCommand(w, kCmdPlaySoundOneShot, netId());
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

void NetworkRelay::CmdIncrementSyncedInt() {
  if (auto gm = Controller()) gm->SetSyncedInt(gm->SyncedInt() + 1);
}

bool NetworkRelay::Register() {
  using platform::NetworkBehaviour;
  using platform::NetworkReader;
  NetworkBehaviour::RegisterCommandDelegate(typeid(NetworkRelay), kCmdPlaySoundOneShot,
                                            [](NetworkBehaviour* obj, NetworkReader& r) {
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

}  // namespace game
