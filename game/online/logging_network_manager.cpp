/*
 * Writes debug-log lines for server and client events through one small helper. A handler that has
 * work to do does it first and logs last, so the line stands for work already carried out. Client
 * connect and client scene change hand on to the base class; ready, add-player and disconnect do
 * their work here instead. A disconnect with an error gets an error report as well, if the log
 * filter lets errors through.
 */
#include "game/online/logging_network_manager.h"

#include <string>

#include "platform/core/debug.h"
#include "platform/core/scene.h"

namespace game {

namespace {

// The sixteen event lines.
constexpr const char* kServerConnect = "Server: a client connected: ";
constexpr const char* kServerDisconnect = "Server: a client disconnected: ";
constexpr const char* kServerReady = "Server: a client is ready: ";
constexpr const char* kServerAddPlayer = "Server: a player was added";
// The trailing space is needed: OnServerError appends the bare number, so code 6 reads "Server:
// network error 6".
constexpr const char* kServerError = "Server: network error ";
constexpr const char* kStartHost = "Host started";
constexpr const char* kStartServer = "Server started";
constexpr const char* kStopServer = "Server stopped";
constexpr const char* kStopHost = "Host stopped";
constexpr const char* kClientConnect = "Client: connected to the server";
constexpr const char* kClientDisconnect = "Client: disconnected from the server: ";
constexpr const char* kClientError = "Client: network error ";
constexpr const char* kClientNotReady = "Client: the server set this client not ready";
constexpr const char* kStartClient = "Client started";
constexpr const char* kStopClient = "Client stopped";
constexpr const char* kClientSceneChanged = "Client: the scene changed";

void Line(const std::string& text) { platform::Debug::Log(text); }

}  // namespace

void LoggingNetworkManager::OnServerConnect(platform::ConnectionPtr conn) { Line(kServerConnect + conn->ToString()); }

void LoggingNetworkManager::OnServerDisconnect(platform::ConnectionPtr conn) {
  // The base handler is not called here, so this is the step that takes the leaving client's
  // player objects out of the match.
  platform::NetworkServer::DestroyPlayersForConnection(conn);
  // A clean disconnect, or a log filter that hides errors, skips only this report; the event line
  // below is written in every case.
  if (conn->lastError != platform::NetworkError::Ok && platform::LogFilter::logError()) {
    platform::Debug::LogError(std::string("ServerDisconnected due to error: ") + platform::NetworkErrorName(conn->lastError));
  }
  Line(kServerDisconnect + conn->ToString());
}

void LoggingNetworkManager::OnServerReady(platform::ConnectionPtr conn) {
  // Without this call the client would be logged as ready but not marked ready on the server.
  platform::NetworkServer::SetClientReady(conn);
  Line(kServerReady + conn->ToString());
}

void LoggingNetworkManager::OnServerAddPlayer(platform::ConnectionPtr conn, int16_t playerControllerId) {
  // Always at the origin, whatever start positions the scene holds. A
  // missing prefab is the scene's fault: it is reported, not dereferenced.
  if (playerPrefab == nullptr) {
    platform::Debug::LogError("The player prefab of the network manager is not set");
    // Leaving here also skips the "a player was added" line, so a client without a player does not
    // look served in the log.
    return;
  }
  platform::Ref<platform::GameObject> player =
      platform::Object::Instantiate(playerPrefab, platform::Vector3{0, 0, 0}, platform::Quaternion::identity());
  // The client's playerControllerId is passed on unchanged, which ties the new object to the
  // player slot that was asked for.
  platform::NetworkServer::AddPlayerForConnection(conn, player, playerControllerId);
  Line(kServerAddPlayer);
}

void LoggingNetworkManager::OnServerRemovePlayer(platform::ConnectionPtr, platform::PlayerController player) {
  // The controller may hold no object, and then there is nothing to destroy. This event writes no
  // line.
  if (player.gameObject != nullptr) platform::NetworkServer::Destroy(player.gameObject);
}

void LoggingNetworkManager::OnServerError(platform::ConnectionPtr, int errorCode) {
  Line(kServerError + std::to_string(errorCode));
}

void LoggingNetworkManager::OnStartHost() { Line(kStartHost); }
void LoggingNetworkManager::OnStartServer() { Line(kStartServer); }
void LoggingNetworkManager::OnStopServer() { Line(kStopServer); }
void LoggingNetworkManager::OnStopHost() { Line(kStopHost); }

void LoggingNetworkManager::OnClientConnect(platform::ConnectionPtr conn) {
  // The base handling comes first; dropping this call would leave only the log line for a new
  // connection.
  platform::NetworkManager::OnClientConnect(conn);
  Line(kClientConnect);
}

void LoggingNetworkManager::OnClientDisconnect(platform::ConnectionPtr conn) {
  // The client is stopped before the connection is described. conn is held by the parameter, so
  // its error and text can still be read afterwards.
  StopClient();
  if (conn->lastError != platform::NetworkError::Ok && platform::LogFilter::logError()) {
    platform::Debug::LogError(std::string("ClientDisconnected due to error: ") + platform::NetworkErrorName(conn->lastError));
  }
  Line(kClientDisconnect + conn->ToString());
}

void LoggingNetworkManager::OnClientError(platform::ConnectionPtr, int errorCode) {
  Line(kClientError + std::to_string(errorCode));
}

void LoggingNetworkManager::OnClientNotReady(platform::ConnectionPtr) { Line(kClientNotReady); }
void LoggingNetworkManager::OnStartClient(platform::NetworkClient*) { Line(kStartClient); }
void LoggingNetworkManager::OnStopClient() { Line(kStopClient); }

void LoggingNetworkManager::OnClientSceneChanged(platform::ConnectionPtr conn) {
  platform::NetworkManager::OnClientSceneChanged(conn);
  Line(kClientSceneChanged);
}

}  // namespace game
