#pragma once
// The network layer's state of one device. Everything the layer keeps lives
// here, reached through NetState::Current(); the only process-wide table is
// the delegate table (network.cpp).
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classlib/log_budget.h"
#include "platform/net/network.h"

namespace platform {

class NetworkManager;
class MatchDirectory;

struct NetState {
  NetState();
  ~NetState();
  static NetState& Current();

  // Server side.
  bool serverActive = false;
  std::shared_ptr<net::Transport> serverTransport;
  std::map<int, ConnectionPtr> serverConnections;  // by transport connection id
  // A server transport that listens before its server starts (while its
  // match is being listed) takes its connections all the same, so that a
  // transport that keeps alive greets them at once (the match directory
  // lists the match on that greeting); what they bring waits here, in
  // order and bounded, until the server starts.
  std::vector<net::TransportEvent> heldServerEvents;
  ConnectionPtr localConnection;                   // the host's own client, server side
  std::map<uint32_t, Ref<NetworkIdentity>> serverObjects;
  uint32_t nextNetId = 1;
  uint64_t lastJoinOrder = 0;
  // Refusals of what peers send, within a budget of lines.
  std::shared_ptr<classlib::LogBudget> refusalLog;
  // Connections that came while every seat was taken: told so at once, and
  // closed once they say anything (a guest asking in, logged as refused),
  // when they close without a word (the match directory checking this port,
  // logged once a server, quietly), or kRefusedWaitMs after they came.
  std::map<int, std::chrono::steady_clock::time_point> refusedConnections;
  bool portCheckLogged = false;

  // Client side.
  std::unique_ptr<NetworkClient> client;
  bool clientActive = false;
  bool clientReady = false;
  // Why the host closed the client's connection, when it said so first.
  std::string hostRefusal;
  ConnectionPtr readyConnection;
  std::map<uint32_t, Ref<NetworkIdentity>> clientObjects;
  std::vector<PlayerController> localPlayers;
  std::map<std::string, Ref<GameObject>> prefabs;  // by asset id

  // Messages between the host's server and its own client, handled at the
  // next message processing.
  std::deque<std::vector<uint8_t>> toLocalClient;
  std::deque<std::vector<uint8_t>> toLocalServer;
  uint64_t toLocalClientQueued = 0;
  uint64_t toLocalClientHandled = 0;
  bool localConnectPending = false;

  // Scene following.
  std::string networkSceneName;
  std::string pendingServerScene;
  std::string pendingClientScene;

  NetworkManager* manager = nullptr;
  bool transportStarted = true;
  net::MemoryNetwork* memoryNetwork = nullptr;
  int logLevel = 3;  // LogFilter::Warn

  // Match service.
  std::shared_ptr<MatchDirectory> directory;
  std::string directoryAddress;
  uint16_t directoryPort = 0;

  int inputHook = 0;
  int endHook = 0;
  int sceneListener = 0;
};

// The layer's internals; a friend of the classes above.
struct NetworkLayer {
  static void ProcessMessages(NetState& s);
  static void SendDirtyState(NetState& s);
  static void HandleServerMessage(NetState& s, const ConnectionPtr& conn, std::span<const uint8_t> bytes);
  static void HandleClientMessage(NetState& s, const ConnectionPtr& conn, std::span<const uint8_t> bytes);
  static bool ParseHeader(std::span<const uint8_t> bytes, const std::string& from, int16_t& type,
                          std::span<const uint8_t>& body);
  static void WriteState(NetworkWriter& w, NetworkIdentity& id, bool initial);
  static bool ReadState(NetworkReader& r, NetworkIdentity& id, bool initial, const std::string& from);
  static void SendSpawn(NetState& s, const ConnectionPtr& conn, NetworkIdentity& id);
  static void SendOwner(const ConnectionPtr& conn, NetworkIdentity& id);
  static NetworkBehaviour* FindTarget(NetworkIdentity& id, std::type_index type);
  static void ServerConnectionEnded(NetState& s, const ConnectionPtr& conn);
  static void ClientConnectionEnded(NetState& s, const ConnectionPtr& conn);
  static void SceneLoaded(NetState& s, const std::string& name);
  static void ClientSceneChanged(NetState& s);
  static void OnReset(NetState& s);
  static ConnectionPtr MakeConnection(bool serverSide, const std::shared_ptr<net::Transport>& t, int id, int hostId);
  static NetworkClient* MakeClient();
  static void SetLocal(NetworkClient& c, ConnectionPtr conn);
  static void MarkDisconnected(const ConnectionPtr& c);
  // Closes a server connection the host will not keep (logged within the
  // budget) and reports its end.
  static void CloseServerConnection(NetState& s, const ConnectionPtr& conn, const std::string& why);
  // Closes the connections that did not join in time.
  static void CloseLateJoiners(NetState& s);
  // A connection beyond the seats: refused in words, then waited on briefly
  // to tell a guest from a check of the port (see refusedConnections).
  static void RefuseForSeatsTaken(NetState& s, int connection);
  // What a refused connection did: it spoke (a guest), or it closed or kept
  // silent (a check of the port). Each ends its wait.
  static void RefusedGuestSpoke(NetState& s, int connection);
  static void RefusedConnectionLeft(NetState& s, int connection);
  static void CloseSilentRefused(NetState& s);
  static void HoldServerEvents(NetState& s);
};

}  // namespace platform
