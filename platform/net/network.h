#pragma once
// The high-level network layer: connections, networked objects
// (NetworkIdentity, NetworkBehaviour), the server and client sides, spawning,
// commands and remote calls, and the transport switch.
//
// State belongs to the device (see platform/net/net_state.h): every device
// in a process has its own server, client, objects and transports. The one
// process-wide table is the command and remote-call delegate table, where
// the first registration of an id wins.
//
// Messages are processed once a frame, in the Input phase: each transport is
// polled, and every message received (or queued between the host's server
// and its own client) is handled then, never inside the call that sent it.
// Synchronised values of dirty behaviours go out in the EndOfFrame phase.
//
// Every byte from a peer is untrusted: a message with a wrong length, an
// unknown type or id, a short body, or one for an object that does not exist
// or that the sender does not own is refused and logged; the connection goes
// on. A stream whose framing breaks is closed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"
#include "platform/net/network_writer.h"
#include "platform/net/transport.h"

namespace platform {

namespace net {
class MemoryNetwork;
}

class NetworkIdentity;
class NetworkBehaviour;

// Message types of the layer.
struct MsgType {
  static constexpr int16_t ObjectDestroy = 1;
  static constexpr int16_t Rpc = 2;
  static constexpr int16_t ObjectSpawn = 3;
  static constexpr int16_t SceneObjectSpawn = 10;
  static constexpr int16_t Owner = 4;
  static constexpr int16_t Command = 5;
  static constexpr int16_t UpdateVars = 8;
  static constexpr int16_t Ready = 35;
  static constexpr int16_t NotReady = 36;
  static constexpr int16_t AddPlayer = 37;
  static constexpr int16_t RemovePlayer = 38;
  static constexpr int16_t Scene = 39;
};

struct PlayerController {
  int16_t playerControllerId = -1;
  Ref<GameObject> gameObject;
  Ref<NetworkIdentity> unetView;
  bool IsValid() const { return playerControllerId != -1; }
};

// One end of a connection: on the server one per client (the host's own
// client included, through the local connection), on a client the one to
// the server.
class NetworkConnection {
 public:
  int connectionId = -1;
  int hostId = -1;  // -1: the local connection between the host's server and client
  std::string address;
  bool isReady = false;
  NetworkError lastError = NetworkError::Ok;
  std::vector<PlayerController> playerControllers;
  // On the server: 0 until the connection's first player is added, then its
  // place in the order the connections joined (1 for the first to join).
  uint64_t joinOrder = 0;

  // From the moment its transport has made it (a client's connection that
  // is still being made is not connected yet) until it ends or its
  // transport goes: nothing is sent on a connection that is not.
  bool isConnected() const { return connected_ && (isLocal() || !transport_.expired()); }
  bool isLocal() const { return hostId == -1; }
  // Sends a finished message (body length filled in). Refused and logged
  // when longer than kMaxMessageSize or when the writer failed.
  bool SendWriter(const NetworkWriter& writer, int channelId = 0);
  bool SendBytes(std::span<const uint8_t> message, int channelId = 0);
  std::string ToString() const;

 private:
  friend struct NetworkLayer;
  bool connected_ = true;
  bool serverSide_ = true;
  std::chrono::steady_clock::time_point connectedAt_ = std::chrono::steady_clock::now();
  // Owned by the server or the client; the connection never outlives it
  // with a dangling reference. Empty for the local connection.
  std::weak_ptr<net::Transport> transport_;
  int transportConnection_ = 0;
};
using ConnectionPtr = std::shared_ptr<NetworkConnection>;

// The network identity of an object: the same netId on every device.
class NetworkIdentity final : public MonoBehaviour {
 public:
  NetworkIdentity() = default;
  // Instantiate copies the prefab's settings, never its network state.
  NetworkIdentity(const NetworkIdentity& other) : MonoBehaviour(other), assetId_(other.assetId_) {}

  NetworkInstanceId netId() const { return netId_; }
  bool isServer() const { return isServer_; }
  bool isClient() const { return isClient_; }
  bool isLocalPlayer() const { return isLocalPlayer_; }
  bool hasAuthority() const { return hasAuthority_; }
  int16_t playerControllerId() const { return playerControllerId_; }
  const ConnectionPtr& connectionToClient() const { return connectionToClient_; }
  const ConnectionPtr& connectionToServer() const { return connectionToServer_; }
  // The prefab this object was made from (set by RegisterPrefab); clients
  // make their copy of a spawned object from it.
  const std::string& assetId() const { return assetId_; }
  void set_assetId(std::string id) { assetId_ = std::move(id); }
  // An object that every device's scene builds itself (not spawned from a
  // prefab): the same non-zero scene id on every device pairs the copies.
  // The server gives it a net id when it starts or loads a scene, and a
  // client's copy takes the server's state once that spawn arrives.
  uint32_t sceneId() const { return sceneId_; }
  void set_sceneId(uint32_t id) { sceneId_ = id; }

  void OnDestroy() override;

 private:
  friend struct NetworkLayer;
  friend class NetworkServer;
  friend class ClientScene;
  NetworkInstanceId netId_;
  bool isServer_ = false;
  bool isClient_ = false;
  bool isLocalPlayer_ = false;
  bool hasAuthority_ = false;
  int16_t playerControllerId_ = -1;
  ConnectionPtr connectionToClient_;
  ConnectionPtr connectionToServer_;
  std::string assetId_;
  uint32_t sceneId_ = 0;
};

class NetworkBehaviour : public MonoBehaviour {
 public:
  using CmdDelegate = void (*)(NetworkBehaviour* obj, NetworkReader& reader);

  NetworkBehaviour() = default;

  bool isServer() const;
  bool isClient() const;
  bool isLocalPlayer() const;
  bool hasAuthority() const;
  NetworkInstanceId netId() const;
  int16_t playerControllerId() const;
  ConnectionPtr connectionToClient() const;
  ConnectionPtr connectionToServer() const;
  Ref<NetworkIdentity> identity() const;

  // The object's state for a spawn (initialState) or an update: write it and
  // return whether anything was written. Read it back in OnDeserialize.
  virtual bool OnSerialize(NetworkWriter& writer, bool initialState);
  virtual void OnDeserialize(NetworkReader& reader, bool initialState);
  virtual void OnStartServer() {}
  virtual void OnStartClient() {}
  virtual void OnStartLocalPlayer() {}
  virtual void OnNetworkDestroy() {}

  uint32_t syncVarDirtyBits() const { return dirtyBits_; }
  void SetDirtyBit(uint32_t bits) { dirtyBits_ |= bits; }
  void ClearAllDirtyBits() { dirtyBits_ = 0; }
  // Sets a synchronised field and marks its bit dirty when the value changes
  // (on the server; the next end of frame sends it to every ready client).
  template <class V>
  void SetSyncVar(V value, V& field, uint32_t dirtyBit) {
    if (field == value) return;
    field = value;
    SetDirtyBit(dirtyBit);
  }

  // The process-wide table from id to handler: the first registration of an
  // id wins, later ones are ignored.
  static void RegisterCommandDelegate(std::type_index invokeClass, int cmdHash, CmdDelegate func);
  static void RegisterRpcDelegate(std::type_index invokeClass, int rpcHash, CmdDelegate func);
  static bool GetInvokerForHash(int hash, std::type_index& invokeClass, CmdDelegate& func, bool& isCommand);
  static size_t registeredDelegateCount();

 protected:
  NetworkBehaviour(const NetworkBehaviour& other) : MonoBehaviour(other) {}
  // A finished command message (StartMessage(Command) ... ) to the host:
  // only from an object this device owns (its local player or one it has
  // authority over) over a ready connection; otherwise dropped and logged.
  void SendCommandInternal(NetworkWriter& writer, int channelId, const std::string& cmdName);
  // A remote call to every ready client that observes the object, the
  // host's own client included; only on the server.
  void SendRPCInternal(NetworkWriter& writer, int channelId, const std::string& rpcName);

 private:
  uint32_t dirtyBits_ = 0;
};

class NetworkServer {
 public:
  static bool active();
  static bool localClientActive();
  // Starts listening (after NetworkTransport::Init). False (and logged) when
  // the port cannot be opened. A socket opened by Bind is taken as it is.
  static bool Listen(const std::string& address, uint16_t port);
  // Opens the listening socket without serving it yet (port 0: one the
  // system picks; listenPort() names it): connections wait until Listen.
  // True when a socket is open already. False (and logged) when the port
  // cannot be opened.
  static bool Bind(const std::string& address, uint16_t port);
  static uint16_t listenPort();
  static void Shutdown();
  static std::vector<ConnectionPtr> connections();
  static ConnectionPtr localConnection();
  // Messages the server has queued for the host's own client since the
  // device started, and how many of them that client has handled (or
  // dropped); they are handled in the message processing after the queuing.
  static uint64_t localClientQueued();
  static uint64_t localClientHandled();
  static void SetClientReady(const ConnectionPtr& conn);
  static void SetClientNotReady(const ConnectionPtr& conn);
  static void SetAllClientsNotReady();
  // Gives `player` a net id, makes it the connection's player
  // `playerControllerId` and spawns it on every ready device; the owner gets
  // it as its local player.
  static bool AddPlayerForConnection(const ConnectionPtr& conn, const Ref<GameObject>& player,
                                     int16_t playerControllerId);
  static bool Spawn(const Ref<GameObject>& obj);
  // Spawns every scene object of this device's scene (a NetworkIdentity
  // with a scene id) not spawned yet; done by itself when the server starts
  // and when the scene it changed to has loaded.
  static void SpawnObjects();
  static void DestroyPlayersForConnection(const ConnectionPtr& conn);
  // Destroys the object on the server and on every client.
  static void Destroy(const Ref<GameObject>& obj);
  static Ref<GameObject> FindLocalObject(NetworkInstanceId netId);
  static bool SendToAll(int16_t msgType, NetworkWriter& body);
  static bool SendToReady(int16_t msgType, NetworkWriter& body);
};

// The client side of a device: the connection to a server.
class NetworkClient {
 public:
  static bool active();
  // Every client of this device (one, in practice).
  static std::vector<NetworkClient*> allClients();

  // Starts connecting (a connection this client had is ended first); the
  // outcome is OnClientConnect or OnClientDisconnect of the network manager
  // (or the handlers below) at a later frame.
  void Connect(const std::string& address, uint16_t port);
  void Disconnect();
  void Shutdown();
  bool isConnected() const;
  bool isLocalClient() const { return local_; }
  const ConnectionPtr& connection() const { return connection_; }
  std::string serverIp() const { return serverIp_; }
  uint16_t serverPort() const { return serverPort_; }

  ~NetworkClient();

 private:
  friend struct NetworkLayer;
  NetworkClient() = default;
  bool local_ = false;
  bool connectFailed_ = false;
  ConnectionPtr connection_;
  std::shared_ptr<net::Transport> transport_;
  std::string serverIp_;
  uint16_t serverPort_ = 0;
};

// The client's view of spawned objects and its readiness.
class ClientScene {
 public:
  static bool ready();
  static ConnectionPtr readyConnection();
  static bool Ready(const ConnectionPtr& conn);
  static bool AddPlayer(const ConnectionPtr& conn, int16_t playerControllerId);
  static bool RemovePlayer(int16_t playerControllerId);
  static std::vector<PlayerController> localPlayers();
  static Ref<GameObject> FindLocalObject(NetworkInstanceId netId);
  static std::vector<Ref<NetworkIdentity>> objects();
  // Prefabs that spawned objects may be made from, by their asset id (the
  // prefab's name unless its NetworkIdentity says otherwise).
  static void RegisterPrefab(const Ref<GameObject>& prefab);
  static void DestroyAllClientObjects();
};

// The transports of the device. Shutdown closes every connection and stops
// listening; Init allows new ones. UseMemoryNetwork switches this device to
// an in-process network (tests); null switches it back to TCP.
class NetworkTransport {
 public:
  static void Init();
  static void Shutdown();
  static bool IsStarted();
  static void UseMemoryNetwork(net::MemoryNetwork* network);
  static std::unique_ptr<net::Transport> MakeTransport();
};

// The layer's own log level, per device.
class LogFilter {
 public:
  enum FilterLevel { Developer = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5 };
  static int currentLogLevel();
  static void set_currentLogLevel(int level);
  static bool logDev() { return currentLogLevel() <= Developer; }
  static bool logDebug() { return currentLogLevel() <= Debug; }
  static bool logInfo() { return currentLogLevel() <= Info; }
  static bool logWarn() { return currentLogLevel() <= Warn; }
  static bool logError() { return currentLogLevel() <= Error; }
};

}  // namespace platform
