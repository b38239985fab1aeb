#pragma once
// LoggingNetworkManager: a network manager that writes one debug-log line for
// every server and client event and otherwise keeps the base behaviour,
// except that a player object is always made at the origin and a ready
// connection gets no extra note.
#include "platform/net/network_manager.h"

namespace game {

class LoggingNetworkManager : public platform::NetworkManager {
 public:
  void OnServerConnect(platform::ConnectionPtr conn) override;
  void OnServerDisconnect(platform::ConnectionPtr conn) override;
  void OnServerReady(platform::ConnectionPtr conn) override;
  void OnServerAddPlayer(platform::ConnectionPtr conn, int16_t playerControllerId) override;
  void OnServerRemovePlayer(platform::ConnectionPtr conn, platform::PlayerController player) override;
  void OnServerError(platform::ConnectionPtr conn, int errorCode) override;
  void OnStartHost() override;
  void OnStartServer() override;
  void OnStopServer() override;
  void OnStopHost() override;
  void OnClientConnect(platform::ConnectionPtr conn) override;
  void OnClientDisconnect(platform::ConnectionPtr conn) override;
  void OnClientError(platform::ConnectionPtr conn, int errorCode) override;
  void OnClientNotReady(platform::ConnectionPtr conn) override;
  void OnStartClient(platform::NetworkClient* client) override;
  void OnStopClient() override;
  void OnClientSceneChanged(platform::ConnectionPtr conn) override;
};

}  // namespace game
