#pragma once
// NetworkManager: the component that runs a device's side of a networked
// game: host, server or client, the player prefab, scene changes that the
// clients follow, the match service, and virtual callbacks for every server
// and client event (each with its base behaviour, which an override may
// call).
//
// One per device (`singleton`); with dontDestroyOnLoad (the default) its
// object is kept across scene loads, and a second manager that wakes while
// one exists destroys its own object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/match_service.h"
#include "platform/net/network.h"

namespace platform {

struct ConnectionConfig {
  uint16_t MaxCombinedReliableMessageCount = 10;
  uint16_t MaxCombinedReliableMessageSize = 100;
  uint32_t ConnectTimeout = 5000;  // milliseconds, for TCP connects
};

class NetworkManager : public MonoBehaviour {
 public:
  NetworkManager() = default;
  ~NetworkManager() override;

  static NetworkManager* singleton();
  // The scene the server is in (clients follow it).
  static std::string networkSceneName();

  // Settings.
  Ref<GameObject> playerPrefab;
  std::vector<Ref<GameObject>> spawnPrefabs;
  std::string networkAddress = "localhost";
  int networkPort = 7777;
  std::string serverBindAddress;  // empty: every local address
  bool dontDestroyOnLoad = true;
  bool autoCreatePlayer = true;
  // Guests: at most maxConnections remote connections join with a player
  // (one for each seat beyond the host's); while they are all taken, a new
  // connection is told so at once and closed as soon as it says anything
  // (within two seconds if it says nothing), and one that asks for a player
  // beyond them is closed. A connection that has not asked for its player within
  // joinTimeoutMs is closed; at most maxPendingConnections wait to join (the
  // one waiting longest is closed for a newer one).
  int maxConnections = 4;
  int joinTimeoutMs = 5000;
  int maxPendingConnections = 8;
  std::string matchName = "default";
  uint32_t matchSize = 4;
  ConnectionConfig connectionConfig;

  // Match service state.
  Ref<NetworkMatch> matchMaker;
  std::optional<MatchInfo> matchInfo;
  std::optional<std::vector<MatchInfoSnapshot>> matches;

  NetworkClient* client() const { return client_; }
  bool isNetworkActive() const { return isNetworkActive_; }

  // Starts the server and this device's own client; returns the client, or
  // null (logged) when the server could not start. A start of a client (or
  // of the host) while a client runs stops the running one first (logged).
  NetworkClient* StartHost();
  NetworkClient* StartHost(const MatchInfo& info);
  bool StartServer();
  NetworkClient* StartClient();
  NetworkClient* StartClient(const MatchInfo& info);
  void StopHost();
  void StopServer();
  void StopClient();
  // Loads the scene here and tells every client to load it; they become
  // ready again (and ask for their player) once it is loaded.
  virtual void ServerChangeScene(const std::string& newSceneName);

  void StartMatchMaker();
  void StopMatchMaker();
  // Opens the server's listening socket before a match is advertised, so
  // that the match names the port really listened on: with networkPort 0 the
  // system picks a free port. networkPort (and the match maker's hostPort)
  // become that port. The socket is served from StartHost on (a guest that
  // connects earlier waits); StopServer closes it. 0 (logged) when it cannot
  // listen.
  uint16_t ListenForMatch();

  // Server callbacks. A connection that ends through an error gets
  // OnServerError (OnClientError on the client) with its NetworkError code
  // first, then the disconnect callback.
  virtual void OnServerConnect(ConnectionPtr conn);
  virtual void OnServerDisconnect(ConnectionPtr conn);
  virtual void OnServerReady(ConnectionPtr conn);
  virtual void OnServerAddPlayer(ConnectionPtr conn, int16_t playerControllerId);
  virtual void OnServerRemovePlayer(ConnectionPtr conn, PlayerController player);
  virtual void OnServerError(ConnectionPtr conn, int errorCode);
  virtual void OnServerSceneChanged(const std::string& sceneName);
  virtual void OnStartHost() {}
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnStopHost() {}
  // Client callbacks.
  virtual void OnClientConnect(ConnectionPtr conn);
  virtual void OnClientDisconnect(ConnectionPtr conn);
  virtual void OnClientError(ConnectionPtr conn, int errorCode);
  virtual void OnClientNotReady(ConnectionPtr conn);
  virtual void OnClientSceneChanged(ConnectionPtr conn);
  virtual void OnStartClient(NetworkClient* client);
  virtual void OnStopClient() {}
  // Match service callbacks: the base starts the host after a create, the
  // client after a join, and keeps the list.
  virtual void OnMatchCreate(bool success, const std::string& extendedInfo, const MatchInfo& info);
  virtual void OnMatchList(bool success, const std::string& extendedInfo, const std::vector<MatchInfoSnapshot>& list);
  virtual void OnMatchJoined(bool success, const std::string& extendedInfo, const MatchInfo& info);
  virtual void OnDestroyMatch(bool success, const std::string& extendedInfo);

  void Awake() override;
  void OnDestroy() override;

 private:
  friend struct NetworkLayer;
  void RegisterPrefabs();
  void StopEarlierClient();
  NetworkClient* client_ = nullptr;
  bool isNetworkActive_ = false;
  bool clientLoadedScene_ = false;
};

}  // namespace platform
