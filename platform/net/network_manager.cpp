/*
 * Runs a device's server and client, and gives the network callbacks their base behaviour.
 * Settings and the raw pointer client_ sit on the component, while the owned client, the local
 * connection and the scene name sit in NetState::Current(), so starts and stops must keep the two
 * in step. A host start brings up the server first and then a client joined by a local connection;
 * a plain client start connects to networkAddress and networkPort. Successful match callbacks feed
 * into these same starts.
 */
#include "platform/net/network_manager.h"

#include "classlib/log.h"
#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/net/net_state.h"

namespace platform {

NetworkManager::~NetworkManager() = default;

NetworkManager* NetworkManager::singleton() { return NetState::Current().manager; }

std::string NetworkManager::networkSceneName() { return NetState::Current().networkSceneName; }

void NetworkManager::Awake() {
  auto& s = NetState::Current();
  if (s.manager && s.manager != this) {
    Debug::LogWarning("Multiple NetworkManagers: only one can exist at a time; the new one destroys its object");
    Object::Destroy(gameObject());
    // The duplicate leaves before it can take the slot or mark its object as kept across scenes.
    return;
  }
  s.manager = this;
  if (dontDestroyOnLoad) Object::DontDestroyOnLoad(gameObject());
}

void NetworkManager::OnDestroy() {
  auto& s = NetState::Current();
  // A duplicate refused in Awake is destroyed too, and must not clear the slot of the manager that
  // holds it.
  if (s.manager == this) s.manager = nullptr;
}

void NetworkManager::RegisterPrefabs() {
  if (playerPrefab) ClientScene::RegisterPrefab(playerPrefab);
  for (auto& p : spawnPrefabs) ClientScene::RegisterPrefab(p);
}

bool NetworkManager::StartServer() {
  auto& s = NetState::Current();
  RegisterPrefabs();
  // On failure the method returns before isNetworkActive_ is set, and OnStartServer is not called.
  if (!NetworkServer::Listen(serverBindAddress, static_cast<uint16_t>(networkPort))) return false;
  isNetworkActive_ = true;
  // Only an empty name is filled in, so a name already set by ServerChangeScene survives.
  if (s.networkSceneName.empty()) s.networkSceneName = SceneManager::GetActiveScene().name;
  NetworkServer::SpawnObjects();
  OnStartServer();
  return true;
}

NetworkClient* NetworkManager::StartHost() {
  auto& s = NetState::Current();
  // Called before the server is tried, so an override also sees starts that then fail and return
  // null.
  OnStartHost();
  if (!StartServer()) return nullptr;
  // With the server already up, the StopClient behind this call keeps isNetworkActive_ and the
  // scene name.
  StopEarlierClient();
  // The host's own client, joined to the server by a local connection.
  s.client.reset(NetworkLayer::MakeClient());
  auto clientSide = NetworkLayer::MakeConnection(false, nullptr, 0, -1);
  NetworkLayer::SetLocal(*s.client, clientSide);
  s.localConnection = NetworkLayer::MakeConnection(true, nullptr, 0, -1);
  s.localConnection->address = "localClient";
  clientSide->address = "localServer";
  s.clientActive = true;
  s.localConnectPending = true;
  client_ = s.client.get();
  OnStartClient(client_);
  return client_;
}

NetworkClient* NetworkManager::StartHost(const MatchInfo& info) {
  // Only stored: unlike StartClient(info), the host still listens on networkPort, not on
  // info.port.
  matchInfo = info;
  return StartHost();
}

NetworkClient* NetworkManager::StartClient() {
  auto& s = NetState::Current();
  RegisterPrefabs();
  StopEarlierClient();
  s.client.reset(NetworkLayer::MakeClient());
  client_ = s.client.get();
  isNetworkActive_ = true;
  // A connect that fails is reported later through OnClientError and OnClientDisconnect, not by
  // the return value.
  client_->Connect(networkAddress, static_cast<uint16_t>(networkPort));
  OnStartClient(client_);
  return client_;
}

NetworkClient* NetworkManager::StartClient(const MatchInfo& info) {
  matchInfo = info;
  // The settings themselves are overwritten, so a later plain StartClient goes to the same match.
  networkAddress = info.address;
  networkPort = info.port;
  return StartClient();
}

void NetworkManager::StopEarlierClient() {
  // A start while a client runs (a second join answered) replaces it
  // cleanly: the earlier one is stopped as StopClient does, so that nothing
  // of its connection is used by the new one.
  if (!NetState::Current().client) return;
  Debug::LogWarning("NetworkManager: a client is started while one runs; the running one is stopped first");
  StopClient();
}

void NetworkManager::StopHost() {
  OnStopHost();
  // The server goes first: StopServer leaves isNetworkActive_ true while client_ is set, and
  // StopClient, finding no server, then sets it to false.
  StopServer();
  StopClient();
}

void NetworkManager::StopServer() {
  if (!NetworkServer::active()) {
    // A socket opened for a match whose host never started closes too.
    if (NetworkServer::listenPort() != 0) NetworkServer::Shutdown();
    return;
  }
  OnStopServer();
  NetworkServer::Shutdown();
  isNetworkActive_ = client_ != nullptr;
  NetState::Current().networkSceneName.clear();
}

void NetworkManager::StopClient() {
  auto& s = NetState::Current();
  // Called even when no client exists, so an override must not count on one.
  OnStopClient();
  if (s.client) {
    // Read before Shutdown. A host's client shares its objects with the server, which may still be
    // running, so only a remote client's objects are destroyed.
    const bool local = s.client->isLocalClient();
    s.client->Shutdown();
    if (!local) ClientScene::DestroyAllClientObjects();
    s.clientObjects.clear();
    s.client.reset();
  }
  // client_ pointed into the object just released by the reset above.
  client_ = nullptr;
  isNetworkActive_ = NetworkServer::active();
  if (!NetworkServer::active()) s.networkSceneName.clear();
}

void NetworkManager::ServerChangeScene(const std::string& newSceneName) {
  auto& s = NetState::Current();
  if (newSceneName.empty()) {
    Debug::LogError("ServerChangeScene: the scene name is empty");
    return;
  }
  // Clients are told they are not ready before they get the scene message.
  NetworkServer::SetAllClientsNotReady();
  s.networkSceneName = newSceneName;
  SceneManager::LoadScene(newSceneName);
  if (s.serverActive) {
    s.pendingServerScene = newSceneName;
    NetworkWriter w;
    w.StartMessage(MsgType::Scene);
    w.Write(newSceneName);
    w.FinishMessage();
    // One finished message serves every remote connection; the local one is skipped because its
    // client is handled below.
    for (auto& conn : NetworkServer::connections())
      if (!conn->isLocal()) conn->SendWriter(w);
  }
  // This device's own client follows the load here.
  if (s.clientActive) {
    s.clientReady = false;
    s.pendingClientScene = newSceneName;
  }
}

void NetworkManager::StartMatchMaker() {
  if (matchMaker) return;
  matchMaker = gameObject()->AddComponent<NetworkMatch>();
  matchMaker->hostPort = networkPort;
}

uint16_t NetworkManager::ListenForMatch() {
  // The range is checked before the cast: 65536 would become 0, which asks for any free port.
  if (networkPort < 0 || networkPort > 65535 ||
      !NetworkServer::Bind(serverBindAddress, static_cast<uint16_t>(networkPort)))
    return 0;
  // With networkPort 0 this takes over the port the system picked, so StartServer later listens on
  // the same one.
  networkPort = NetworkServer::listenPort();
  if (matchMaker) matchMaker->hostPort = networkPort;
  return static_cast<uint16_t>(networkPort);
}

void NetworkManager::StopMatchMaker() {
  // Removes only the component; the manager's object and a socket opened by ListenForMatch stay.
  if (matchMaker) Object::Destroy(matchMaker);
  matchMaker = nullptr;
  matchInfo.reset();
  matches.reset();
}

// --- base behaviour of the callbacks -----------------------------------------

void NetworkManager::OnServerConnect(ConnectionPtr) {}

void NetworkManager::OnServerDisconnect(ConnectionPtr conn) {
  NetworkServer::DestroyPlayersForConnection(conn);
  if (conn->lastError != NetworkError::Ok && LogFilter::logError())
    Debug::LogError(std::string("ServerDisconnected due to error: ") + NetworkErrorName(conn->lastError));
}

void NetworkManager::OnServerReady(ConnectionPtr conn) {
  // No player is normal on a first join, since OnClientConnect sends ready before it asks for one;
  // it is only logged.
  if (conn->playerControllers.empty() && LogFilter::logDebug())
    Debug::Log("Ready with no player object");
  NetworkServer::SetClientReady(conn);
}

void NetworkManager::OnServerAddPlayer(ConnectionPtr conn, int16_t playerControllerId) {
  if (!playerPrefab) {
    Debug::LogError("The player prefab of the NetworkManager is not set");
    return;
  }
  if (!playerPrefab->GetComponent<NetworkIdentity>()) {
    Debug::LogError("The player prefab of the NetworkManager has no NetworkIdentity");
    return;
  }
  Ref<GameObject> player = Object::Instantiate(playerPrefab, Vector3::zero(), Quaternion::identity());
  NetworkServer::AddPlayerForConnection(conn, player, playerControllerId);
}

void NetworkManager::OnServerRemovePlayer(ConnectionPtr, PlayerController player) {
  // The object may already be gone, for instance with an unloaded scene.
  if (player.gameObject) NetworkServer::Destroy(player.gameObject);
}

void NetworkManager::OnServerError(ConnectionPtr, int) {}
void NetworkManager::OnServerSceneChanged(const std::string&) {}

void NetworkManager::OnClientConnect(ConnectionPtr conn) {
  // When set, ready and the player request are left to OnClientSceneChanged.
  if (clientLoadedScene_) return;
  ClientScene::Ready(conn);
  if (autoCreatePlayer) ClientScene::AddPlayer(conn, 0);
}

void NetworkManager::OnClientDisconnect(ConnectionPtr conn) {
  // This releases the client, yet conn is held by value, so lastError can still be read below.
  StopClient();
  if (conn->lastError != NetworkError::Ok && LogFilter::logError())
    Debug::LogError(std::string("ClientDisconnected due to error: ") + NetworkErrorName(conn->lastError));
}

void NetworkManager::OnClientError(ConnectionPtr, int) {}
void NetworkManager::OnClientNotReady(ConnectionPtr) {}

void NetworkManager::OnClientSceneChanged(ConnectionPtr conn) {
  ClientScene::Ready(conn);
  if (!autoCreatePlayer) return;
  bool havePlayer = false;
  // An entry whose object went with the old scene counts as no player, so a new one is requested.
  for (auto& pc : ClientScene::localPlayers()) havePlayer |= static_cast<bool>(pc.gameObject);
  if (!havePlayer) ClientScene::AddPlayer(conn, 0);
}

void NetworkManager::OnStartClient(NetworkClient*) {}

void NetworkManager::OnMatchCreate(bool success, const std::string& extendedInfo, const MatchInfo& info) {
  if (!success) {
    if (LogFilter::logError()) Debug::LogError("Create Failed: " + extendedInfo);
    return;
  }
  StartHost(info);
}

void NetworkManager::OnMatchList(bool success, const std::string& extendedInfo,
                                 const std::vector<MatchInfoSnapshot>& list) {
  if (!success && LogFilter::logError()) Debug::LogError("List Failed: " + extendedInfo);
  // Stored after a failure too, so a set value means that an answer came, not that it succeeded.
  matches = list;
}

void NetworkManager::OnMatchJoined(bool success, const std::string& extendedInfo, const MatchInfo& info) {
  if (!success) {
    if (LogFilter::logError()) Debug::LogError("Join Failed: " + extendedInfo);
    return;
  }
  StartClient(info);
}

void NetworkManager::OnDestroyMatch(bool success, const std::string& extendedInfo) {
  if (!success && LogFilter::logError()) Debug::LogError("Destroy Failed: " + extendedInfo);
}

}  // namespace platform
