/*
 * Carries game objects, their synchronised state and remote calls between a host and its clients,
 * with both halves of a device sharing one NetState. Once per frame ProcessMessages takes in
 * transport events and the host's own in-memory queues and passes each message to the server or
 * client handler, which checks it before acting. At the end of the frame changed state goes out to
 * ready connections. A connection first connects, then becomes ready and is sent the spawned
 * objects, then takes a seat by adding a player. Callbacks can shut either half down midway, so
 * loops work on copies or check again.
 */
#include "platform/net/network.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "platform/core/debug.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net_state.h"
#include "platform/net/network_manager.h"
#include "platform/net/refusal.h"
#include "platform/net/tcp_transport.h"

namespace platform {

namespace {

// The process-wide delegate table: id -> (kind, class, handler).
struct Invoker {
  // Commands and remote calls share one id space, so this flag is what stops a peer from running a
  // handler of the other direction by sending its id.
  bool isCommand = false;
  // The class whose behaviour the handler is run on. FindTarget compares it with the exact type of
  // each behaviour on the object.
  std::type_index type = typeid(void);
  NetworkBehaviour::CmdDelegate func = nullptr;
};
// Guards the table below, which is shared by all devices of the process, unlike the rest of the
// state here.
std::mutex g_delegateMutex;
// The table is a function-local static so that it exists as soon as something registers, even from
// a static initialiser in another translation unit that runs before this one's. Callers hold
// g_delegateMutex.
std::map<int, Invoker>& Delegates() {
  static std::map<int, Invoker> table;
  return table;
}

// A host cannot make a client hold more spawned objects than this.
constexpr size_t kMaxClientObjects = 4096;

// A peer's refused messages are logged within a budget: a flood of them
// makes a summary, not a line each.
constexpr int kRefusalLines = 100;

// The host's last word to a connection it closes: why, in words.
constexpr int16_t kRefusedMsg = 40;

// Over TCP a connection says it is still there once a second when it has
// nothing to send, and one from which nothing came for this long ends: a cut
// connection or a peer that hangs gives no close.
constexpr int kKeepAliveMs = 1000;
// With one keep-alive a second this allows about 15 in a row to go missing (15000 / 1000) before
// the connection counts as lost.
constexpr int kSilenceMs = 15000;

// What a guest that comes after the seats are taken is told.
constexpr const char* kSeatsTakenText = "the match is full: another player has taken its seat";

// The host's last word to a connection it is about to close.
void SendRefusal(net::Transport& transport, int connection, const std::string& why) {
  // Goes straight to the transport with a connection number, because a connection turned away for
  // lack of seats has no NetworkConnection to send through.
  NetworkWriter w;
  w.StartMessage(kRefusedMsg);
  w.Write(why);
  w.FinishMessage();
  transport.Send(connection, w.AsArraySegment());
}

// Logs a refusal and nothing more: the caller drops the message and the connection stays open. The
// log budget is made on first use, here or by whichever other refusal comes first, and OnReset
// drops it, so the count of 100 lines starts again after a reset.
void Refuse(const std::string& from, const std::string& why) {
  auto& s = NetState::Current();
  if (!s.refusalLog) s.refusalLog = std::make_shared<classlib::LogBudget>("Network: refused messages", kRefusalLines);
  s.refusalLog->Write(classlib::LogLevel::Error, "Network: refused a message from " + from + ": " + why);
}

}  // namespace

// Makes either end of a connection. Without a transport it is the in-memory link between a host
// and its own client and counts as connected at once, as does a server's end. A client's end over
// a transport starts unconnected, and ProcessMessages sets the flag when the Connected event
// arrives.
ConnectionPtr NetworkLayer::MakeConnection(bool serverSide, const std::shared_ptr<net::Transport>& t, int id,
                                           int hostId) {
  auto c = std::make_shared<NetworkConnection>();
  c->serverSide_ = serverSide;
  c->transport_ = t;
  // A client's connection over a transport is half-made until the
  // transport reports it made; the server's come made.
  c->connected_ = serverSide || !t;
  c->transportConnection_ = id;
  // The public id and the transport's own number are the same value. Events are matched to
  // connections by that number, so it must be the one the transport gave.
  c->connectionId = id;
  c->hostId = hostId;
  if (t) c->address = t->PeerAddress(id);
  return c;
}

NetworkClient* NetworkLayer::MakeClient() { return new NetworkClient(); }

void NetworkLayer::SetLocal(NetworkClient& c, ConnectionPtr conn) {
  c.local_ = true;
  c.connection_ = std::move(conn);
}

// Ends the connection for everyone who still holds a pointer to it: later sends return false. It
// does not close the transport, which callers do themselves, and a null pointer is accepted.
void NetworkLayer::MarkDisconnected(const ConnectionPtr& c) {
  if (c) {
    c->connected_ = false;
    c->transport_.reset();
  }
}

// --- per-device state ------------------------------------------------------

NetState::NetState() = default;

NetState::~NetState() {
  // The device is going away: close what is still open.
  if (serverTransport) serverTransport->Close();
}

namespace {
// A type of its own, so that the device can keep this flag as a separate piece of state beside
// NetState.
struct NetHooked {
  bool hooked = false;
};
}  // namespace

// Returns the current device's state and connects it to the frame loop on first use. The hooks
// look the state up again when they run instead of capturing a reference, so they act on the
// device that is current at that moment.
NetState& NetState::Current() {
  Device& device = Device::Current();
  NetState& state = device.State<NetState>();
  bool& hooked = device.State<NetHooked>().hooked;
  // The flag is set before the hooks are added, so a nested call to Current() during the setup
  // cannot add them a second time.
  if (!hooked) {
    // Once per device: messages are handled at the start of each frame,
    // synchronised state goes out at its end.
    hooked = true;
    state.inputHook = Engine::AddHook(FramePhase::Input, [] { NetworkLayer::ProcessMessages(NetState::Current()); });
    state.endHook = Engine::AddHook(FramePhase::EndOfFrame, [] { NetworkLayer::SendDirtyState(NetState::Current()); });
    Engine::AddHook(FramePhase::Reset, [] { NetworkLayer::OnReset(NetState::Current()); });
    state.sceneListener = SceneManager::AddSceneLoadedListener(
        [](const Scene& scene, LoadSceneMode) { NetworkLayer::SceneLoaded(NetState::Current(), scene.name); });
  }
  return state;
}

void NetworkLayer::OnReset(NetState& s) {
  // The objects are gone; drop every connection and start clean (a
  // connection still held elsewhere is one that has ended).
  for (auto& [id, conn] : s.serverConnections) MarkDisconnected(conn);
  // Connections are marked as ended while the state still points to them. Once the maps and
  // pointers below are cleared they could no longer be reached, and a copy held elsewhere would go
  // on reading as connected.
  MarkDisconnected(s.localConnection);
  if (s.client) MarkDisconnected(s.client->connection_);
  if (s.serverTransport) s.serverTransport->Close();
  if (s.client && s.client->transport_) s.client->transport_->Close();
  s.serverTransport.reset();
  s.heldServerEvents.clear();
  s.serverConnections.clear();
  s.localConnection.reset();
  s.serverObjects.clear();
  s.serverActive = false;
  s.client.reset();
  s.clientActive = false;
  s.clientReady = false;
  s.readyConnection.reset();
  s.clientObjects.clear();
  s.localPlayers.clear();
  s.prefabs.clear();
  s.toLocalClient.clear();
  // The messages just dropped count as handled, so the two counters agree again and nobody who
  // compares them waits for messages that will not be processed.
  s.toLocalClientHandled = s.toLocalClientQueued;
  s.toLocalServer.clear();
  s.localConnectPending = false;
  s.networkSceneName.clear();
  s.pendingServerScene.clear();
  s.pendingClientScene.clear();
  s.manager = nullptr;
  // A reset leaves the transport usable, even if NetworkTransport::Shutdown was called before it.
  s.transportStarted = true;
  s.memoryNetwork = nullptr;
  s.logLevel = LogFilter::Warn;
  s.directory.reset();
  s.directoryAddress.clear();
  s.directoryPort = 0;
  // Net ids start over here, so an object from before the reset can carry the same id as a new
  // one. NetworkIdentity::OnDestroy allows for that.
  s.nextNetId = 1;
  s.lastJoinOrder = 0;
  s.refusalLog.reset();
  s.refusedConnections.clear();
  s.portCheckLogged = false;
  // Scene listeners do not survive a reset.
  s.sceneListener = SceneManager::AddSceneLoadedListener(
      [](const Scene& scene, LoadSceneMode) { NetworkLayer::SceneLoaded(NetState::Current(), scene.name); });
}

// --- connections -----------------------------------------------------------

bool NetworkConnection::SendWriter(const NetworkWriter& writer, int channelId) {
  // A writer that failed may hold a cut message, which the receiver would refuse or misread, so
  // nothing of it is sent.
  if (writer.failed()) {
    classlib::Log::Error("Network: a message whose writing failed is not sent on " + ToString());
    return false;
  }
  return SendBytes(writer.AsArraySegment(), channelId);
}

bool NetworkConnection::SendBytes(std::span<const uint8_t> message, int channelId) {
  // The size is checked before anything else, so that a message that is too long is reported even
  // on a connection that has ended. The limit covers the header as well as the body.
  if (message.size() > kMaxMessageSize) {
    classlib::Log::Error("Network: a message of " + std::to_string(message.size()) +
                         " bytes is longer than the limit of " + std::to_string(kMaxMessageSize) + " and is not sent");
    return false;
  }
  if (!isConnected()) return false;
  // There is one channel, number 0. Any other is an error that stays in lastError for the caller
  // to read.
  if (channelId != 0) {
    lastError = NetworkError::WrongChannel;
    return false;
  }
  // On a host the two ends pass messages through queues in NetState. The server's end fills
  // toLocalClient and the client's end fills toLocalServer. Success means that the message was
  // queued; ProcessMessages handles it later, so a handler is not entered from within a send.
  if (isLocal()) {
    auto& s = NetState::Current();
    (serverSide_ ? s.toLocalClient : s.toLocalServer).emplace_back(message.begin(), message.end());
    // Counts what was put in for the host's own client. Together with toLocalClientHandled it
    // tells whether that client has caught up.
    if (serverSide_) ++s.toLocalClientQueued;
    return true;
  }
  // The connection does not keep its transport alive. If the owner has let the transport go, the
  // lock comes back empty and the send fails quietly.
  const std::shared_ptr<net::Transport> transport = transport_.lock();
  if (!transport) return false;
  const NetworkError e = transport->Send(transportConnection_, message, channelId);
  if (e != NetworkError::Ok) {
    // The error outlives this call: unless something replaces it, the code that handles the
    // connection's end passes it to the manager before the disconnect callback.
    lastError = e;
    return false;
  }
  return true;
}

std::string NetworkConnection::ToString() const {
  return "hostId: " + std::to_string(hostId) + " connectionId: " + std::to_string(connectionId) +
         " isReady: " + (isReady ? "True" : "False") + " channel count: 1";
}

// --- identity and behaviour ------------------------------------------------

void NetworkIdentity::OnDestroy() {
  auto& s = NetState::Current();
  if (!netId_.IsEmpty()) {
    // An entry is removed only if it still points to this object. Net ids restart at 1 after a
    // reset, so an old object 1 that is destroyed late must not take the new object 1 out of the
    // map.
    if (auto it = s.serverObjects.find(netId_.value); it != s.serverObjects.end() && it->second.get() == this)
      s.serverObjects.erase(it);
    if (auto it = s.clientObjects.find(netId_.value); it != s.clientObjects.end() && it->second.get() == this)
      s.clientObjects.erase(it);
  }
}

namespace {
// Looks the identity up on each call and gives null if the behaviour has no owner or the object
// has no identity. The accessors below turn that null into false, an empty id, -1 or a null
// pointer, so game code can ask before the object is set up.
NetworkIdentity* IdentityOf(const NetworkBehaviour* b) {
  GameObject* go = b->owner();
  if (!go) return nullptr;
  return go->GetComponent<NetworkIdentity>().get();
}
}  // namespace

Ref<NetworkIdentity> NetworkBehaviour::identity() const { return Ref<NetworkIdentity>(IdentityOf(this)); }
bool NetworkBehaviour::isServer() const {
  auto* id = IdentityOf(this);
  return id && id->isServer();
}
bool NetworkBehaviour::isClient() const {
  auto* id = IdentityOf(this);
  return id && id->isClient();
}
bool NetworkBehaviour::isLocalPlayer() const {
  auto* id = IdentityOf(this);
  return id && id->isLocalPlayer();
}
bool NetworkBehaviour::hasAuthority() const {
  auto* id = IdentityOf(this);
  return id && id->hasAuthority();
}
NetworkInstanceId NetworkBehaviour::netId() const {
  auto* id = IdentityOf(this);
  return id ? id->netId() : NetworkInstanceId{};
}
int16_t NetworkBehaviour::playerControllerId() const {
  auto* id = IdentityOf(this);
  return id ? id->playerControllerId() : int16_t{-1};
}
ConnectionPtr NetworkBehaviour::connectionToClient() const {
  auto* id = IdentityOf(this);
  return id ? id->connectionToClient() : nullptr;
}
ConnectionPtr NetworkBehaviour::connectionToServer() const {
  auto* id = IdentityOf(this);
  return id ? id->connectionToServer() : nullptr;
}

// Returning false tells WriteState to leave this behaviour out of the message, so a behaviour with
// nothing to synchronise needs no override.
bool NetworkBehaviour::OnSerialize(NetworkWriter&, bool) { return false; }
void NetworkBehaviour::OnDeserialize(NetworkReader&, bool) {}

void NetworkBehaviour::RegisterCommandDelegate(std::type_index invokeClass, int cmdHash, CmdDelegate func) {
  std::lock_guard lock(g_delegateMutex);
  // The first registration of an id wins and a later one is ignored without a word. This holds
  // across both kinds: an id taken by a command cannot become a remote call.
  Delegates().try_emplace(cmdHash, Invoker{true, invokeClass, func});
}

void NetworkBehaviour::RegisterRpcDelegate(std::type_index invokeClass, int rpcHash, CmdDelegate func) {
  std::lock_guard lock(g_delegateMutex);
  Delegates().try_emplace(rpcHash, Invoker{false, invokeClass, func});
}

// Copies the entry out under the lock, so the handler itself runs without the lock and may
// register or look up others. If the id is unknown the outputs keep their old values, so check the
// result first.
bool NetworkBehaviour::GetInvokerForHash(int hash, std::type_index& invokeClass, CmdDelegate& func, bool& isCommand) {
  std::lock_guard lock(g_delegateMutex);
  auto it = Delegates().find(hash);
  if (it == Delegates().end()) return false;
  invokeClass = it->second.type;
  func = it->second.func;
  isCommand = it->second.isCommand;
  return true;
}

size_t NetworkBehaviour::registeredDelegateCount() {
  std::lock_guard lock(g_delegateMutex);
  return Delegates().size();
}

// Expects a writer on which the caller has started the message and written the command id, the net
// id and the arguments, in the order HandleServerMessage reads them. The message is finished here,
// so the caller must not finish it. A command that cannot be sent is logged and dropped, not kept
// for later.
void NetworkBehaviour::SendCommandInternal(NetworkWriter& writer, int channelId, const std::string& cmdName) {
  auto& s = NetState::Current();
  if (!isLocalPlayer() && !hasAuthority()) {
    if (LogFilter::logWarn())
      Debug::LogWarning("Trying to send command " + cmdName + " for an object without authority; it is dropped");
    return;
  }
  // A ready connection can have ended since it was stored, so its own state is tested as well as
  // the flag.
  if (!s.clientReady || !s.readyConnection || !s.readyConnection->isConnected()) {
    if (LogFilter::logError())
      Debug::LogError("Send command " + cmdName + " attempted with no ready connection to the host; it is dropped");
    return;
  }
  // Finished before the check, so that a failure while finishing and the full size, header
  // included, are both seen by it.
  writer.FinishMessage();
  if (writer.failed() || writer.Position() > kMaxMessageSize) {
    Debug::LogError("Command " + cmdName + " is not sent: the message is longer than " +
                    std::to_string(kMaxMessageSize) + " bytes or could not be written");
    return;
  }
  s.readyConnection->SendWriter(writer, channelId);
}

// Sends one remote call to each ready connection. The caller prepares the writer as for a command.
// On a host the call reaches its own client through the queue too, so the body runs there when the
// message is processed and not inside this call.
void NetworkBehaviour::SendRPCInternal(NetworkWriter& writer, int channelId, const std::string& rpcName) {
  auto& s = NetState::Current();
  if (!isServer() || !s.serverActive) {
    if (LogFilter::logWarn()) Debug::LogWarning("Remote call " + rpcName + " on an object the server has not spawned");
    return;
  }
  writer.FinishMessage();
  // Tested once ahead of the loop, so a message that is too long reaches nobody and gives one
  // error instead of one per connection.
  if (writer.failed() || writer.Position() > kMaxMessageSize) {
    Debug::LogError("Remote call " + rpcName + " is sent to nobody: the message is longer than " +
                    std::to_string(kMaxMessageSize) + " bytes or could not be written");
    return;
  }
  if (s.localConnection && s.localConnection->isReady) s.localConnection->SendWriter(writer, channelId);
  for (auto& [id, conn] : s.serverConnections)
    if (conn->isReady) conn->SendWriter(writer, channelId);
}

// --- state of objects --------------------------------------------------------

void NetworkLayer::WriteState(NetworkWriter& w, NetworkIdentity& id, bool initial) {
  // Writes a count, then for each part the behaviour's index, a 16-bit length and its bytes. The
  // index is the position among the object's behaviours, so both ends must have the same
  // behaviours in the same order. If only the third of three changed, the result is count 1, index
  // 2, its length and its bytes.
  auto behaviours = id.owner()->GetComponents<NetworkBehaviour>();
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> parts;
  for (size_t i = 0; i < behaviours.size(); ++i) {
    NetworkBehaviour* b = behaviours[i].get();
    if (!initial && b->syncVarDirtyBits() == 0) continue;
    // Each behaviour writes into a buffer of its own. If it throws or writes too much, its part is
    // left out and the others still go.
    NetworkWriter part;
    bool wrote = false;
    try {
      wrote = b->OnSerialize(part, initial);
    } catch (const std::exception& e) {
      Debug::LogError("OnSerialize failed: " + classlib::ErrorText(e));
      wrote = false;
    }
    // The bits are cleared even if writing failed, so a broken behaviour does not log an error
    // every frame. An initial write leaves them set: it serves one newly ready client, and the
    // others still need the change at the end of the frame.
    if (!initial) b->ClearAllDirtyBits();
    if (wrote && !part.failed() && part.Position() <= kMaxMessageSize)
      parts.emplace_back(static_cast<uint32_t>(i), part.ToArray());
  }
  w.WritePackedUInt32(static_cast<uint32_t>(parts.size()));
  for (auto& [index, bytes] : parts) {
    w.WritePackedUInt32(index);
    // The length field holds at most 65535. The check above keeps a part within kMaxMessageSize,
    // so raising that limit past 65535 would need a wider field here and in ReadState.
    w.Write(static_cast<uint16_t>(bytes.size()));
    w.WriteBytes(bytes);
  }
}

// Applies what WriteState wrote. False means the message was refused before anything was applied.
// A message that ends too early throws NetworkReaderError to the caller. A behaviour that throws
// while reading its part is logged, the others are still applied, and the result is true.
bool NetworkLayer::ReadState(NetworkReader& r, NetworkIdentity& id, bool initial, const std::string& from) {
  auto behaviours = id.owner()->GetComponents<NetworkBehaviour>();
  const uint32_t count = r.ReadPackedUInt32();
  // Checked before the loop, so a made-up count cannot drive it beyond the number of behaviours
  // the object has.
  if (count > behaviours.size()) {
    Refuse(from, "state for " + std::to_string(count) + " behaviours of an object that has " +
                     std::to_string(behaviours.size()));
    return false;
  }
  // Read every part before applying any, so that a cut message changes nothing.
  std::vector<std::pair<uint32_t, std::span<const uint8_t>>> parts;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t index = r.ReadPackedUInt32();
    const uint16_t length = r.ReadUInt16();
    // These are views into the message and not copies, so the parts must be applied while the
    // message's bytes are still there.
    auto bytes = r.ReadBytes(length);
    if (index >= behaviours.size()) {
      Refuse(from, "state for behaviour " + std::to_string(index) + " of an object that has " +
                       std::to_string(behaviours.size()));
      return false;
    }
    parts.emplace_back(index, bytes);
  }
  for (auto& [index, bytes] : parts) {
    // A reader per part keeps a behaviour that reads less than was written from shifting what the
    // next one reads.
    NetworkReader part(bytes);
    try {
      behaviours[index]->OnDeserialize(part, initial);
    } catch (const std::exception& e) {
      Refuse(from, "its state could not be read: " + classlib::ErrorText(e));
    }
  }
  return true;
}

// Describes one object to one connection. HandleClientMessage reads the fields in this same order,
// so a change here needs the matching change there.
void NetworkLayer::SendSpawn(NetState&, const ConnectionPtr& conn, NetworkIdentity& id) {
  NetworkWriter w;
  // An object that is part of a scene is named by its scene id, since the client already has its
  // own copy. Any other is named by the asset id of a prefab, from which the client makes a new
  // one.
  const bool sceneObject = id.sceneId() != 0;
  w.StartMessage(sceneObject ? MsgType::SceneObjectSpawn : MsgType::ObjectSpawn);
  w.Write(id.netId());
  if (sceneObject)
    w.WritePackedUInt32(id.sceneId());
  else
    w.Write(id.assetId());
  Transform* t = id.owner()->transformRaw();
  w.Write(t->position());
  w.Write(t->rotation());
  // The full state travels with the spawn, so the client can apply it before OnStartClient runs.
  WriteState(w, id, true);
  w.FinishMessage();
  conn->SendWriter(w);
}

// Must follow the spawn of the same object on the same connection: the client refuses ownership of
// an object it does not know yet.
void NetworkLayer::SendOwner(const ConnectionPtr& conn, NetworkIdentity& id) {
  NetworkWriter w;
  w.StartMessage(MsgType::Owner);
  w.Write(id.netId());
  w.Write(id.playerControllerId());
  w.FinishMessage();
  conn->SendWriter(w);
}

// Runs at the end of the frame, so several changes to an object within one frame go out as one
// message with the last values.
void NetworkLayer::SendDirtyState(NetState& s) {
  if (!s.serverActive) return;
  // The objects are copied out first because OnSerialize is game code and may spawn or destroy
  // objects, which would upset a walk over the map.
  std::vector<Ref<NetworkIdentity>> ids;
  for (auto& [n, id] : s.serverObjects)
    if (id) ids.push_back(id);
  for (auto& id : ids) {
    bool dirty = false;
    for (auto& b : id->owner()->GetComponents<NetworkBehaviour>()) dirty |= b->syncVarDirtyBits() != 0;
    if (!dirty) continue;
    NetworkWriter w;
    w.StartMessage(MsgType::UpdateVars);
    w.Write(id->netId());
    // Writing clears the dirty bits, so the message is built once and the same bytes go to each
    // connection. Built again for a second connection, it would be empty.
    WriteState(w, *id, false);
    w.FinishMessage();
    // The host's own client shares the server's objects.
    for (auto& [cid, conn] : s.serverConnections)
      if (conn->isReady) conn->SendWriter(w);
  }
}

// Wants the exact class: a behaviour of a derived class is not found for a handler registered with
// its base. If an object carries two of the same class, the first one gets the call.
NetworkBehaviour* NetworkLayer::FindTarget(NetworkIdentity& id, std::type_index type) {
  for (auto& b : id.owner()->GetComponents<NetworkBehaviour>())
    if (std::type_index(typeid(*b.get())) == type) return b.get();
  return nullptr;
}

// --- message handling --------------------------------------------------------

bool NetworkLayer::ParseHeader(std::span<const uint8_t> bytes, const std::string& from, int16_t& type,
                               std::span<const uint8_t>& body) {
  // The header is four bytes, low byte first: the body's length, then the type. The bytes 03 00 28
  // 00 followed by three more give length 3 and type 40, and the check 3 == 7 - 4 holds.
  if (bytes.size() < 4) {
    Refuse(from, "a message of " + std::to_string(bytes.size()) + " bytes is shorter than its header");
    return false;
  }
  const size_t length = bytes[0] | (static_cast<size_t>(bytes[1]) << 8);
  if (length != bytes.size() - 4) {
    Refuse(from, "its body length says " + std::to_string(length) + " bytes and " +
                     std::to_string(bytes.size() - 4) + " follow");
    return false;
  }
  type = static_cast<int16_t>(bytes[2] | (bytes[3] << 8));
  // The body is a view into the caller's bytes, valid as long as they are.
  body = bytes.subspan(4);
  return true;
}

// Handles one message from a client, remote or the host's own. What the client sends is a request:
// the id, the target and the ownership are checked before game code runs, and a message that fails
// a check is logged and dropped.
void NetworkLayer::HandleServerMessage(NetState& s, const ConnectionPtr& conn, std::span<const uint8_t> bytes) {
  const std::string from = "client " + std::to_string(conn->connectionId);
  int16_t type = 0;
  std::span<const uint8_t> body;
  if (!ParseHeader(bytes, from, type, body)) return;
  NetworkReader r(body);
  try {
    switch (type) {
      case MsgType::Command: {
        const int hash = static_cast<int>(r.ReadPackedUInt32());
        const NetworkInstanceId netId = r.ReadNetworkId();
        std::type_index cls = typeid(void);
        NetworkBehaviour::CmdDelegate func = nullptr;
        bool isCommand = false;
        // The kind is tested as well as the id, so a client cannot run the handler of a remote
        // call on the server.
        if (!NetworkBehaviour::GetInvokerForHash(hash, cls, func, isCommand) || !isCommand) {
          Refuse(from, "no command has the id " + std::to_string(hash));
          return;
        }
        auto it = s.serverObjects.find(netId.value);
        if (it == s.serverObjects.end() || !it->second) {
          Refuse(from, "a command for object " + netId.ToString() + ", which does not exist");
          return;
        }
        NetworkIdentity& id = *it->second;
        // A command is accepted only from the connection that AddPlayerForConnection made the
        // owner. An object without an owner takes no commands, the host's own included.
        if (id.connectionToClient() != conn) {
          Refuse(from, "a command for object " + netId.ToString() + ", which that client does not own");
          return;
        }
        NetworkBehaviour* target = FindTarget(id, cls);
        if (!target) {
          Refuse(from, "object " + netId.ToString() + " has no behaviour for command " + std::to_string(hash));
          return;
        }
        // The handler reads its arguments from the rest of the body. If they are cut short, the
        // reader's exception ends up in the catch below and is logged as a refusal.
        func(target, r);
        return;
      }
      case MsgType::Ready:
        if (s.manager)
          s.manager->OnServerReady(conn);
        else
          NetworkServer::SetClientReady(conn);
        return;
      case MsgType::AddPlayer: {
        const int16_t controllerId = r.ReadInt16();
        if (controllerId < 0 || controllerId >= 32) {
          Refuse(from, "a player controller id of " + std::to_string(controllerId));
          return;
        }
        // An entry whose object is gone does not count, so a client can ask for the same player
        // again after losing it.
        for (auto& pc : conn->playerControllers)
          if (pc.playerControllerId == controllerId && pc.gameObject) {
            Refuse(from, "it already has player " + std::to_string(controllerId));
            return;
          }
        if (!conn->isLocal()) {
          // One player per guest, and a guest only for a free seat.
          for (auto& pc : conn->playerControllers)
            if (pc.gameObject) {
              Refuse(from, "it has a player already");
              return;
            }
          // joinOrder is 0 until the connection gets its first player and keeps its value
          // afterwards. A guest whose player was destroyed therefore still holds its seat and is
          // not tested again.
          if (conn->joinOrder == 0 && s.manager) {
            int joined = 0;
            // Counts the guests that have joined; the host's own client is not in this map and
            // takes no seat. With maxConnections at 1 and one guest joined, the next guest to ask
            // is told why and closed.
            for (auto& [id, other] : s.serverConnections) joined += other->joinOrder != 0;
            if (joined >= s.manager->maxConnections) {
              if (s.serverTransport) SendRefusal(*s.serverTransport, conn->transportConnection_, kSeatsTakenText);
              CloseServerConnection(s, conn, "every seat is taken");
              return;
            }
          }
        }
        if (s.manager)
          s.manager->OnServerAddPlayer(conn, controllerId);
        else
          classlib::Log::Warning("Network: a player was asked for and no network manager adds one");
        return;
      }
      case MsgType::RemovePlayer: {
        const int16_t controllerId = r.ReadInt16();
        auto& pcs = conn->playerControllers;
        auto it = std::find_if(pcs.begin(), pcs.end(), [&](auto& pc) { return pc.playerControllerId == controllerId; });
        if (it == pcs.end()) {
          Refuse(from, "it has no player " + std::to_string(controllerId) + " to remove");
          return;
        }
        // Copied before the erase, which would leave the iterator pointing at nothing. The entry
        // goes first because the manager or Destroy may change the same list.
        PlayerController pc = *it;
        pcs.erase(it);
        if (s.manager)
          s.manager->OnServerRemovePlayer(conn, pc);
        else if (pc.gameObject)
          NetworkServer::Destroy(pc.gameObject);
        return;
      }
      default:
        Refuse(from, "unknown message type " + std::to_string(type));
        return;
    }
  } catch (const NetworkReaderError& e) {
    // Malformed bytes are the sender's doing and count against the log budget. Any other exception
    // comes from the code that handled the message and is logged as an error of this device.
    Refuse(from, std::string("it is malformed (") + e.what() + ")");
  } catch (const std::exception& e) {
    Debug::LogError("Network: handling a message from " + from + " failed: " + classlib::ErrorText(e));
  }
}

// Handles one message from the host. On a host's own client the objects are the server's, so
// spawn, destroy, state and scene messages only update the client's view there, where a remote
// client builds, removes, fills or loads.
void NetworkLayer::HandleClientMessage(NetState& s, const ConnectionPtr& conn, std::span<const uint8_t> bytes) {
  const std::string from = "the host";
  int16_t type = 0;
  std::span<const uint8_t> body;
  if (!ParseHeader(bytes, from, type, body)) return;
  NetworkReader r(body);
  const bool local = conn->isLocal();
  try {
    switch (type) {
      case MsgType::Rpc: {
        const int hash = static_cast<int>(r.ReadPackedUInt32());
        const NetworkInstanceId netId = r.ReadNetworkId();
        std::type_index cls = typeid(void);
        NetworkBehaviour::CmdDelegate func = nullptr;
        bool isCommand = true;
        if (!NetworkBehaviour::GetInvokerForHash(hash, cls, func, isCommand) || isCommand) {
          Refuse(from, "no remote call has the id " + std::to_string(hash));
          return;
        }
        auto it = s.clientObjects.find(netId.value);
        if (it == s.clientObjects.end() || !it->second) {
          Refuse(from, "a remote call for object " + netId.ToString() + ", which does not exist");
          return;
        }
        NetworkBehaviour* target = FindTarget(*it->second, cls);
        if (!target) {
          Refuse(from, "object " + netId.ToString() + " has no behaviour for remote call " + std::to_string(hash));
          return;
        }
        func(target, r);
        return;
      }
      case MsgType::SceneObjectSpawn:
      case MsgType::ObjectSpawn: {
        const bool sceneObject = type == MsgType::SceneObjectSpawn;
        const NetworkInstanceId netId = r.ReadNetworkId();
        const uint32_t sceneId = sceneObject ? r.ReadPackedUInt32() : 0;
        const std::string assetId = sceneObject ? std::string() : r.ReadString();
        const Vector3 position = r.ReadVector3();
        const Quaternion rotation = r.ReadQuaternion();
        if (netId.IsEmpty()) {
          Refuse(from, "a spawn without a net id");
          return;
        }
        if (local) {
          // The host's own client sees the server's object itself.
          auto it = s.serverObjects.find(netId.value);
          if (it == s.serverObjects.end() || !it->second) return;  // gone since
          NetworkIdentity& id = *it->second;
          // The spawn can come again when the client becomes ready once more, so OnStartClient is
          // called only the first time.
          const bool wasClient = id.isClient_;
          id.isClient_ = true;
          s.clientObjects[netId.value] = it->second;
          if (!wasClient)
            for (auto& b : id.owner()->GetComponents<NetworkBehaviour>()) b->OnStartClient();
          return;
        }
        if (auto it = s.clientObjects.find(netId.value); it != s.clientObjects.end() && it->second) {
          // Spawned again after this client became ready again: only the state.
          ReadState(r, *it->second, true, from);
          return;
        }
        // Tested after the lookup above, so an object that is already known can still have its
        // state refreshed when the limit is reached.
        if (s.clientObjects.size() >= kMaxClientObjects) {
          Refuse(from, "a spawn beyond " + std::to_string(kMaxClientObjects) + " objects");
          return;
        }
        if (sceneObject) {
          // This device's own copy of the scene object, not yet paired.
          Ref<NetworkIdentity> id;
          for (const Ref<NetworkIdentity>& candidate : Object::FindObjectsOfType<NetworkIdentity>(true))
            if (candidate->sceneId() == sceneId && candidate->netId_.IsEmpty()) id = candidate;
          if (!id) {
            Refuse(from, "a spawn of scene object " + std::to_string(sceneId) + ", which this device's scene lacks");
            return;
          }
          // The state is read before the object is paired. If it is refused, the object keeps its
          // empty net id and a later spawn can still find it.
          if (!ReadState(r, *id, true, from)) return;
          id->netId_ = netId;
          id->isClient_ = true;
          s.clientObjects[netId.value] = id;
          for (auto& b : id->owner()->GetComponents<NetworkBehaviour>()) b->OnStartClient();
          return;
        }
        // Only prefabs registered on this device can be made, so the host chooses among them by
        // asset id and cannot name anything else.
        auto prefab = s.prefabs.find(assetId);
        if (prefab == s.prefabs.end() || !prefab->second) {
          Refuse(from, "a spawn of \"" + assetId + "\", which is not a registered prefab");
          return;
        }
        Ref<GameObject> go = Object::Instantiate(prefab->second, position, rotation);
        Ref<NetworkIdentity> id = go->GetComponent<NetworkIdentity>();
        // The id and the map entry are in place before the state is read, so OnDeserialize can
        // already ask for its net id or look the object up. Both failure paths below take the
        // entry out again.
        id->netId_ = netId;
        id->isClient_ = true;
        s.clientObjects[netId.value] = id;
        bool stateRead = false;
        try {
          stateRead = ReadState(r, *id, true, from);
        } catch (...) {
          // Nothing half-made stays behind.
          s.clientObjects.erase(netId.value);
          Object::DestroyImmediate(go);
          // Thrown on so that the outer catch logs it: a cut message, for example, is still
          // reported as malformed after the object is cleaned up.
          throw;
        }
        if (!stateRead) {
          s.clientObjects.erase(netId.value);
          Object::DestroyImmediate(go);
          return;
        }
        for (auto& b : go->GetComponents<NetworkBehaviour>()) b->OnStartClient();
        return;
      }
      case MsgType::Owner: {
        const NetworkInstanceId netId = r.ReadNetworkId();
        const int16_t controllerId = r.ReadInt16();
        auto it = s.clientObjects.find(netId.value);
        if (it == s.clientObjects.end() || !it->second) {
          Refuse(from, "ownership of object " + netId.ToString() + ", which does not exist");
          return;
        }
        NetworkIdentity& id = *it->second;
        // All of this is set before OnStartLocalPlayer, because that callback may send a command
        // and SendCommandInternal drops commands from objects without authority.
        id.isLocalPlayer_ = true;
        id.hasAuthority_ = true;
        id.playerControllerId_ = controllerId;
        id.connectionToServer_ = conn;
        // Replaces an earlier entry with the same controller id, so the list holds one entry per
        // id.
        std::erase_if(s.localPlayers, [&](auto& pc) { return pc.playerControllerId == controllerId; });
        s.localPlayers.push_back({controllerId, Ref<GameObject>(id.owner()), it->second});
        for (auto& b : id.owner()->GetComponents<NetworkBehaviour>()) b->OnStartLocalPlayer();
        return;
      }
      case MsgType::ObjectDestroy: {
        const NetworkInstanceId netId = r.ReadNetworkId();
        auto it = s.clientObjects.find(netId.value);
        if (it == s.clientObjects.end()) {
          Refuse(from, "a destroy of object " + netId.ToString() + ", which does not exist");
          return;
        }
        Ref<NetworkIdentity> id = it->second;
        s.clientObjects.erase(it);
        // On a host, NetworkServer::Destroy has already told the behaviours and destroyed the
        // object, so its own client must do neither again.
        if (!local && id) {
          for (auto& b : id->owner()->GetComponents<NetworkBehaviour>()) b->OnNetworkDestroy();
          Object::Destroy(Ref<GameObject>(id->owner()));
        }
        return;
      }
      case MsgType::UpdateVars: {
        const NetworkInstanceId netId = r.ReadNetworkId();
        auto it = s.clientObjects.find(netId.value);
        if (it == s.clientObjects.end() || !it->second) {
          Refuse(from, "state for object " + netId.ToString() + ", which does not exist");
          return;
        }
        if (!local) ReadState(r, *it->second, false, from);
        return;
      }
      case MsgType::NotReady:
        s.clientReady = false;
        if (s.manager) s.manager->OnClientNotReady(conn);
        return;
      case kRefusedMsg: {
        std::string why = r.ReadString();
        // Limits how much text from the host gets into the log and into HostRefusal().
        if (why.size() > 200) why.resize(200);
        Debug::LogWarning("Network: the host closes the connection: " + why);
        s.hostRefusal = why;
        return;
      }
      case MsgType::Scene: {
        const std::string name = r.ReadString();
        if (local) return;  // the host loads it itself
        bool known = false;
        // The host can only move this device to a scene from its own build settings; any other
        // name is refused before readiness is touched.
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings() && !known; ++i)
          known = SceneManager::GetSceneNameByBuildIndex(i) == name;
        if (!known) {
          Refuse(from, "a change to the scene \"" + name + "\", which this device does not have");
          return;
        }
        s.clientReady = false;
        if (name == s.networkSceneName && s.pendingClientScene.empty()) {
          // Already there (loaded locally first): become ready again.
          ClientSceneChanged(s);
          return;
        }
        // The same scene is already loading. When it is done, SceneLoaded carries on, so a
        // repeated message must not start a second load.
        if (name == s.pendingClientScene) return;
        s.networkSceneName = name;
        // Set before the load starts, because SceneLoaded compares the loaded scene's name with
        // it. With no match the client would not become ready again.
        s.pendingClientScene = name;
        SceneManager::LoadScene(name);
        return;
      }
      default:
        Refuse(from, "unknown message type " + std::to_string(type));
        return;
    }
  } catch (const NetworkReaderError& e) {
    Refuse(from, std::string("it is malformed (") + e.what() + ")");
  } catch (const std::exception& e) {
    Debug::LogError("Network: handling a message from " + from + " failed: " + classlib::ErrorText(e));
  }
}

// Both callers take the connection out of serverConnections first, so callbacks no longer see it
// in connections(). It is marked as ended before they run, so anything they try to send on it
// fails.
void NetworkLayer::ServerConnectionEnded(NetState& s, const ConnectionPtr& conn) {
  MarkDisconnected(conn);
  conn->isReady = false;
  // A connection that ended through an error reports it first.
  if (s.manager && conn->lastError != NetworkError::Ok)
    s.manager->OnServerError(conn, static_cast<int>(conn->lastError));
  if (s.manager)
    s.manager->OnServerDisconnect(conn);
  else
    NetworkServer::DestroyPlayersForConnection(conn);
}

void NetworkLayer::ClientConnectionEnded(NetState& s, const ConnectionPtr& conn) {
  MarkDisconnected(conn);
  s.clientReady = false;
  if (s.manager && conn->lastError != NetworkError::Ok)
    s.manager->OnClientError(conn, static_cast<int>(conn->lastError));
  if (s.manager) {
    s.manager->OnClientDisconnect(conn);
  } else if (s.client) {
    s.client->Shutdown();
  }
}

void NetworkLayer::CloseServerConnection(NetState& s, const ConnectionPtr& conn, const std::string& why) {
  if (!s.refusalLog) s.refusalLog = std::make_shared<classlib::LogBudget>("Network: refused messages", kRefusalLines);
  s.refusalLog->Write(classlib::LogLevel::Warning,
                      "Network: closed the connection of client " + std::to_string(conn->connectionId) + ": " + why);
  if (s.serverTransport) s.serverTransport->Disconnect(conn->transportConnection_);
  s.serverConnections.erase(conn->transportConnection_);
  // The server closed this connection on purpose, so an earlier send error must not reach the
  // manager as OnServerError.
  conn->lastError = NetworkError::Ok;
  ServerConnectionEnded(s, conn);
}

void NetworkLayer::CloseLateJoiners(NetState& s) {
  if (!s.manager) return;
  const auto now = std::chrono::steady_clock::now();
  // Collected first, since closing a connection erases it from the map being walked. Only
  // connections without a player so far are timed, from the moment stored in connectedAt_.
  std::vector<ConnectionPtr> late;
  for (auto& [id, conn] : s.serverConnections)
    if (conn->joinOrder == 0 && now - conn->connectedAt_ >= std::chrono::milliseconds(s.manager->joinTimeoutMs))
      late.push_back(conn);
  for (auto& conn : late)
    CloseServerConnection(s, conn, "it did not join within " + std::to_string(s.manager->joinTimeoutMs) + " ms");
}

namespace {
// How long a connection refused for the seats is waited on before it is
// closed, and how many wait at once (more are closed at once, as refused).
constexpr int kRefusedWaitMs = 2000;
constexpr size_t kMaxRefusedWaiting = 8;

void LogSeatsTaken(NetState& s) {
  if (!s.refusalLog) s.refusalLog = std::make_shared<classlib::LogBudget>("Network: refused messages", kRefusalLines);
  s.refusalLog->Write(classlib::LogLevel::Warning, "Network: a connection is refused: every seat is taken");
}
}  // namespace

// The connection gets no NetworkConnection and the manager does not hear of it. It is kept only as
// a number and a time until it speaks, leaves or has waited for kRefusedWaitMs.
void NetworkLayer::RefuseForSeatsTaken(NetState& s, int connection) {
  // Told why at once, as every refused connection is. Whether it was a
  // guest is known only from what it does next: a guest asks to join at
  // once, the match directory's check of this port reads the first frame
  // and closes without a word.
  SendRefusal(*s.serverTransport, connection, kSeatsTakenText);
  // With eight already waiting, the ninth is told why and closed at once, so refused connections
  // cannot pile up.
  if (s.refusedConnections.size() >= kMaxRefusedWaiting) {
    LogSeatsTaken(s);
    s.serverTransport->Disconnect(connection);
    return;
  }
  s.refusedConnections[connection] = std::chrono::steady_clock::now();
}

// Any data from a refused connection marks it as a guest that wanted in, so this refusal is
// logged, unlike a port check that leaves without a word.
void NetworkLayer::RefusedGuestSpoke(NetState& s, int connection) {
  s.refusedConnections.erase(connection);
  LogSeatsTaken(s);
  if (s.serverTransport) s.serverTransport->Disconnect(connection);
}

void NetworkLayer::RefusedConnectionLeft(NetState& s, int connection) {
  s.refusedConnections.erase(connection);
  if (s.portCheckLogged) return;
  // Noted once until the server shuts down or the device is reset, since such checks can come
  // again and again while the match is full.
  s.portCheckLogged = true;
  classlib::Log::Info(
      "Network: a connection closed without asking to join while the match is full (the match directory "
      "checking this port); such checks are not logged again");
}

void NetworkLayer::CloseSilentRefused(NetState& s) {
  const auto now = std::chrono::steady_clock::now();
  // Gathered first because RefusedConnectionLeft erases from the map that is being walked.
  std::vector<int> silent;
  for (const auto& [connection, since] : s.refusedConnections)
    if (now - since >= std::chrono::milliseconds(kRefusedWaitMs)) silent.push_back(connection);
  for (const int connection : silent) {
    s.serverTransport->Disconnect(connection);
    RefusedConnectionLeft(s, connection);
  }
}

// A connection that brings more than this before its server starts is closed.
constexpr size_t kMaxHeldEvents = 64;

// Runs while the port is bound but the server has not started. Connects and data are kept in order
// for ProcessMessages to replay once it starts, so a guest that comes early is not lost.
void NetworkLayer::HoldServerEvents(NetState& s) {
  std::vector<net::TransportEvent> events;
  s.serverTransport->Poll(events);
  auto& held = s.heldServerEvents;
  auto forget = [&](int connection) {
    std::erase_if(held, [&](const net::TransportEvent& e) { return e.connectionId == connection; });
  };
  std::vector<int> closed;
  for (auto& ev : events) {
    // Events polled in the same batch can still belong to a connection closed a moment ago;
    // holding them would bring it back when the server starts.
    if (std::find(closed.begin(), closed.end(), ev.connectionId) != closed.end()) continue;
    if (ev.kind == net::TransportEvent::Kind::Disconnected) {
      // A connection that came and went before the start (the match
      // directory's check of this port) leaves nothing for the server.
      forget(ev.connectionId);
      continue;
    }
    // The count covers all connections together. With 64 events held, whichever connection brings
    // the next one is closed, and dropping its held events makes room for the others.
    if (held.size() >= kMaxHeldEvents) {
      classlib::Log::Warning("Network: closed a connection that sent too much before the match was listed");
      s.serverTransport->Disconnect(ev.connectionId);
      forget(ev.connectionId);
      closed.push_back(ev.connectionId);
      continue;
    }
    held.push_back(std::move(ev));
  }
}

// The frame's intake, in a fixed order: remote clients, time limits, the host's own client
// connecting, its messages to the server, and last the client half. A host's command is thus
// handled before its client queue is read, and a remote call it triggers runs in the same pass.
void NetworkLayer::ProcessMessages(NetState& s) {
  std::vector<net::TransportEvent> events;
  if (!s.serverActive && s.serverTransport) HoldServerEvents(s);
  // Server: the network first (what waited for the start before what is
  // new), then what the host's own client queued.
  if (s.serverActive && s.serverTransport) {
    // Held events go to the front of the list and Poll must add to it, not replace it, or what
    // came before the start would be lost.
    events = std::move(s.heldServerEvents);
    s.heldServerEvents.clear();
    s.serverTransport->Poll(events);
    for (auto& ev : events) {
      // An earlier event's handler may have shut the server down, and the rest of the batch then
      // has no server to go to.
      if (!s.serverActive || !s.serverTransport) break;
      switch (ev.kind) {
        case net::TransportEvent::Kind::Connected: {
          // Seats go to connections that join with their player: while
          // they are all taken nobody else is let in, and connections that
          // have not joined yet are few and wait a bounded time.
          int joined = 0;
          ConnectionPtr oldestWaiting;
          int waiting = 0;
          for (auto& [id, other] : s.serverConnections) {
            if (other->joinOrder != 0) {
              ++joined;
              continue;
            }
            ++waiting;
            if (!oldestWaiting || other->connectedAt_ < oldestWaiting->connectedAt_) oldestWaiting = other;
          }
          const int seats = s.manager ? s.manager->maxConnections : 64;
          // At least one connection may wait whatever the setting says, since a guest has to
          // connect before it can ask for a player.
          const int mayWait = s.manager ? std::max(1, s.manager->maxPendingConnections) : 64;
          if (joined >= seats) {
            RefuseForSeatsTaken(s, ev.connectionId);
            break;
          }
          // The newcomer takes the place of the one that has waited longest. With two seats, one
          // guest joined, a limit of one waiting and one waiting, that one is closed and the new
          // connection comes in.
          if (waiting >= mayWait && oldestWaiting) CloseServerConnection(s, oldestWaiting, "newer connections wait to join");
          auto conn = MakeConnection(true, s.serverTransport, ev.connectionId, 0);
          // Entered before the callback, so that the manager already finds the connection in
          // NetworkServer::connections().
          s.serverConnections[ev.connectionId] = conn;
          if (s.manager) s.manager->OnServerConnect(conn);
          break;
        }
        case net::TransportEvent::Kind::Data: {
          // Refused connections are looked up first because they are not in serverConnections,
          // where their data would be ignored and the refusal not logged.
          if (s.refusedConnections.contains(ev.connectionId)) {
            RefusedGuestSpoke(s, ev.connectionId);
            break;
          }
          auto it = s.serverConnections.find(ev.connectionId);
          if (it != s.serverConnections.end()) HandleServerMessage(s, it->second, ev.data);
          break;
        }
        case net::TransportEvent::Kind::Disconnected: {
          if (s.refusedConnections.contains(ev.connectionId)) {
            RefusedConnectionLeft(s, ev.connectionId);
            break;
          }
          auto it = s.serverConnections.find(ev.connectionId);
          if (it == s.serverConnections.end()) break;
          // The copy keeps the connection alive after its map entry is erased, for the callbacks
          // that follow.
          ConnectionPtr conn = it->second;
          s.serverConnections.erase(it);
          conn->lastError = ev.error;
          ServerConnectionEnded(s, conn);
          break;
        }
      }
    }
  }
  // Asked again because a handler above may have stopped the server.
  if (s.serverActive && s.serverTransport) {
    CloseLateJoiners(s);
    CloseSilentRefused(s);
  }
  if (s.localConnectPending && s.serverActive && s.localConnection && s.client && s.client->isLocalClient()) {
    // Cleared before the callbacks, so the host's own client connects once even if a callback
    // leads back here. The server hears of the connection before the client does, as with a remote
    // one.
    s.localConnectPending = false;
    if (s.manager) s.manager->OnServerConnect(s.localConnection);
    ConnectionPtr clientConn = s.client->connection();
    if (s.manager)
      s.manager->OnClientConnect(clientConn);
    else
      ClientScene::Ready(clientConn);
  }
  // The count is taken once, so what a handler adds meanwhile waits for the next pass and two
  // handlers answering each other cannot loop forever. With three queued and one added, three are
  // handled now. The other tests cover a handler that shuts the server down and empties the queue.
  for (size_t n = s.toLocalServer.size(); n > 0 && !s.toLocalServer.empty() && s.localConnection; --n) {
    auto bytes = std::move(s.toLocalServer.front());
    s.toLocalServer.pop_front();
    HandleServerMessage(s, s.localConnection, bytes);
  }

  // Client.
  if (s.client && s.client->connectFailed_) {
    s.client->connectFailed_ = false;
    ConnectionPtr conn = s.client->connection_;
    ClientConnectionEnded(s, conn);
  }
  if (s.client && !s.client->isLocalClient() && s.client->transport_) {
    NetworkClient* client = s.client.get();
    events.clear();
    client->transport_->Poll(events);
    for (auto& ev : events) {
      // A callback may have replaced or dropped the client. The pointers are compared first, so a
      // client that is gone is not touched.
      if (s.client.get() != client || !client->connection_) break;
      ConnectionPtr conn = client->connection_;
      if (ev.connectionId != conn->transportConnection_) continue;
      switch (ev.kind) {
        case net::TransportEvent::Kind::Connected:
          conn->address = client->transport_->PeerAddress(ev.connectionId);
          // Made now: until this the connection was half-made.
          conn->connected_ = true;
          if (s.manager)
            s.manager->OnClientConnect(conn);
          else
            ClientScene::Ready(conn);
          break;
        case net::TransportEvent::Kind::Data:
          HandleClientMessage(s, conn, ev.data);
          break;
        case net::TransportEvent::Kind::Disconnected:
          conn->lastError = ev.error;
          ClientConnectionEnded(s, conn);
          break;
      }
    }
  }
  for (size_t n = s.toLocalClient.size(); n > 0 && !s.toLocalClient.empty() && s.client; --n) {
    auto bytes = std::move(s.toLocalClient.front());
    s.toLocalClient.pop_front();
    // Counted as it leaves the queue, even if no connection is left to handle it, so the handled
    // count can still catch up with the queued one.
    ++s.toLocalClientHandled;
    ConnectionPtr conn = s.client->connection();
    if (conn) HandleClientMessage(s, conn, bytes);
  }
}

void NetworkLayer::ClientSceneChanged(NetState& s) {
  if (!s.client || !s.client->connection()) return;
  ConnectionPtr conn = s.client->connection();
  if (s.manager)
    s.manager->OnClientSceneChanged(conn);
  else if (!s.clientReady)
    ClientScene::Ready(conn);
}

// Goes on with a scene change that the network started; loads of other scenes match no pending
// name and are ignored. On a host the server half comes first, so the scene's objects are spawned
// before its own client becomes ready.
void NetworkLayer::SceneLoaded(NetState& s, const std::string& name) {
  if (!s.pendingServerScene.empty() && s.pendingServerScene == name) {
    // Cleared before the callback, so that a further scene change started from it is not wiped
    // out.
    s.pendingServerScene.clear();
    NetworkServer::SpawnObjects();
    if (s.serverActive && s.manager) s.manager->OnServerSceneChanged(name);
  }
  if (!s.pendingClientScene.empty() && s.pendingClientScene == name) {
    s.pendingClientScene.clear();
    if (s.clientActive) ClientSceneChanged(s);
  }
}

// --- server ------------------------------------------------------------------

bool NetworkServer::active() { return NetState::Current().serverActive; }

bool NetworkServer::localClientActive() {
  auto& s = NetState::Current();
  return s.serverActive && s.client && s.client->isLocalClient();
}

// Binds if needed and then starts the server. Bind can be called earlier by itself to hold the
// port, and what arrives in between waits in heldServerEvents. If the server is already active the
// arguments are ignored and the result is true.
bool NetworkServer::Listen(const std::string& address, uint16_t port) {
  auto& s = NetState::Current();
  if (s.serverActive) return true;
  if (!Bind(address, port)) return false;
  s.serverActive = true;
  return true;
}

bool NetworkServer::Bind(const std::string& address, uint16_t port) {
  auto& s = NetState::Current();
  // An earlier bind stays in force, even if another address or port is given now. listenPort()
  // tells which one is in use.
  if (s.serverTransport) return true;
  if (!s.transportStarted) {
    Debug::LogError("NetworkServer: the transport is shut down; call NetworkTransport.Init first");
    return false;
  }
  auto t = NetworkTransport::MakeTransport();
  const NetworkError e = t->Listen(address, port);
  if (e != NetworkError::Ok) {
    Debug::LogError("NetworkServer: cannot listen on port " + std::to_string(port) + " (" + NetworkErrorName(e) + ")");
    return false;
  }
  s.serverTransport = std::move(t);
  return true;
}

uint16_t NetworkServer::listenPort() {
  auto& s = NetState::Current();
  return s.serverTransport ? s.serverTransport->listenPort() : 0;
}

// Stops the server without destroying game objects: they stay in the scene and lose their server
// flag. The manager's disconnect callbacks are not called for the connections dropped here.
void NetworkServer::Shutdown() {
  auto& s = NetState::Current();
  for (auto& [id, conn] : s.serverConnections) NetworkLayer::MarkDisconnected(conn);
  if (s.serverTransport) s.serverTransport->Close();
  s.serverTransport.reset();
  s.heldServerEvents.clear();
  s.serverConnections.clear();
  s.refusedConnections.clear();
  s.portCheckLogged = false;
  if (s.localConnection) NetworkLayer::MarkDisconnected(s.localConnection);
  s.localConnection.reset();
  for (auto& [n, id] : s.serverObjects)
    if (id) {
      id->isServer_ = false;
      // A scene object stays in its scene and is spawned afresh by the next server.
      if (id->sceneId() != 0) id->netId_ = NetworkInstanceId{};
    }
  s.serverObjects.clear();
  s.toLocalServer.clear();
  s.serverActive = false;
}

// Gives a copy, the host's own connection first, so callers can send or close connections while
// they go through it.
std::vector<ConnectionPtr> NetworkServer::connections() {
  auto& s = NetState::Current();
  std::vector<ConnectionPtr> out;
  if (s.localConnection) out.push_back(s.localConnection);
  for (auto& [id, conn] : s.serverConnections) out.push_back(conn);
  return out;
}

ConnectionPtr NetworkServer::localConnection() { return NetState::Current().localConnection; }

uint64_t NetworkServer::localClientQueued() { return NetState::Current().toLocalClientQueued; }
uint64_t NetworkServer::localClientHandled() { return NetState::Current().toLocalClientHandled; }

void NetworkServer::SetClientReady(const ConnectionPtr& conn) {
  auto& s = NetState::Current();
  if (!conn || conn->isReady || !conn->isConnected()) return;
  // Set first, and a connection that is already ready returns above, so the full set of spawns
  // goes out once each time it becomes ready.
  conn->isReady = true;
  std::vector<Ref<NetworkIdentity>> ids;
  for (auto& [n, id] : s.serverObjects)
    if (id) ids.push_back(id);
  for (auto& id : ids) NetworkLayer::SendSpawn(s, conn, *id);
  // Owners follow once all the objects are sent, because the client refuses ownership of an object
  // it has not seen.
  for (auto& pc : conn->playerControllers)
    if (pc.unetView) NetworkLayer::SendOwner(conn, *pc.unetView);
}

void NetworkServer::SetClientNotReady(const ConnectionPtr& conn) {
  if (!conn || !conn->isReady) return;
  // From here on the connection gets no spawns, state or remote calls. The notice below still goes
  // out, as SendWriter does not look at isReady.
  conn->isReady = false;
  NetworkWriter w;
  w.StartMessage(MsgType::NotReady);
  w.FinishMessage();
  conn->SendWriter(w);
}

void NetworkServer::SetAllClientsNotReady() {
  for (auto& conn : connections()) SetClientNotReady(conn);
}

bool NetworkServer::Spawn(const Ref<GameObject>& obj) {
  auto& s = NetState::Current();
  if (!s.serverActive) {
    Debug::LogError("NetworkServer.Spawn: the server is not active");
    return false;
  }
  if (!obj) return false;
  Ref<NetworkIdentity> id = obj->GetComponent<NetworkIdentity>();
  if (!id) {
    Debug::LogError("NetworkServer.Spawn: " + obj->name() + " has no NetworkIdentity");
    return false;
  }
  // Spawning an object twice is harmless: it keeps its id and nothing is sent again.
  // AddPlayerForConnection relies on this for a player that is spawned already.
  if (!id->netId_.IsEmpty() && s.serverObjects.count(id->netId_.value)) return true;
  id->netId_ = NetworkInstanceId{s.nextNetId++};
  id->isServer_ = true;
  s.serverObjects[id->netId_.value] = id;
  // Runs before the spawn is sent, so values set in OnStartServer are part of the first state
  // clients receive.
  for (auto& b : obj->GetComponents<NetworkBehaviour>()) b->OnStartServer();
  for (auto& conn : connections())
    if (conn->isReady) NetworkLayer::SendSpawn(s, conn, *id);
  return true;
}

void NetworkServer::SpawnObjects() {
  if (!NetState::Current().serverActive) return;
  // Takes the scene's objects that have no net id yet. Shutdown empties those ids, which is how
  // the next server finds the same objects again.
  for (const Ref<NetworkIdentity>& id : Object::FindObjectsOfType<NetworkIdentity>(true))
    if (id->sceneId() != 0 && id->netId_.IsEmpty()) Spawn(Ref<GameObject>(id->owner()));
}

bool NetworkServer::AddPlayerForConnection(const ConnectionPtr& conn, const Ref<GameObject>& player,
                                           int16_t playerControllerId) {
  if (!conn || !player) return false;
  Ref<NetworkIdentity> id = player->GetComponent<NetworkIdentity>();
  if (!id) {
    Debug::LogError("AddPlayerForConnection: " + player->name() + " has no NetworkIdentity");
    return false;
  }
  auto& pcs = conn->playerControllers;
  // The same object may be added again under its id, and the entry is then replaced. A different
  // live object under that id is an error.
  for (auto& pc : pcs)
    if (pc.playerControllerId == playerControllerId && pc.gameObject && pc.gameObject != player) {
      Debug::LogError("AddPlayerForConnection: the connection already has player " +
                      std::to_string(playerControllerId));
      return false;
    }
  std::erase_if(pcs, [&](auto& pc) { return pc.playerControllerId == playerControllerId; });
  pcs.push_back({playerControllerId, player, id});
  // This is where a connection takes its seat. The numbers rise by one per connection, and a
  // second player on the same connection does not change its place.
  if (conn->joinOrder == 0) conn->joinOrder = ++NetState::Current().lastJoinOrder;
  // The owner and the controller id are set before Spawn, so OnStartServer can already use them.
  id->connectionToClient_ = conn;
  id->playerControllerId_ = playerControllerId;
  if (!Spawn(player)) return false;
  // If the client is not ready yet, SetClientReady sends the ownership later from
  // playerControllers.
  if (conn->isReady) NetworkLayer::SendOwner(conn, *id);
  return true;
}

void NetworkServer::DestroyPlayersForConnection(const ConnectionPtr& conn) {
  if (!conn) return;
  // Moved out first, because Destroy removes each object from its owner's playerControllers and
  // would change the list during the loop.
  auto pcs = std::move(conn->playerControllers);
  conn->playerControllers.clear();
  for (auto& pc : pcs)
    if (pc.gameObject) Destroy(pc.gameObject);
}

void NetworkServer::Destroy(const Ref<GameObject>& obj) {
  auto& s = NetState::Current();
  if (!obj) return;
  Ref<NetworkIdentity> id = obj->GetComponent<NetworkIdentity>();
  // The network part applies only to an object this server has spawned. Any other object is just
  // destroyed locally at the end, with no message sent.
  if (id && s.serverActive && s.serverObjects.count(id->netId_.value)) {
    NetworkWriter w;
    w.StartMessage(MsgType::ObjectDestroy);
    w.Write(id->netId_);
    w.FinishMessage();
    for (auto& conn : connections())
      if (conn->isReady) conn->SendWriter(w);
    s.serverObjects.erase(id->netId_.value);
    if (auto& owner = id->connectionToClient_)
      std::erase_if(owner->playerControllers, [&](auto& pc) { return pc.gameObject == obj; });
    for (auto& b : obj->GetComponents<NetworkBehaviour>()) b->OnNetworkDestroy();
  }
  Object::Destroy(obj);
}

Ref<GameObject> NetworkServer::FindLocalObject(NetworkInstanceId netId) {
  auto& s = NetState::Current();
  auto it = s.serverObjects.find(netId.value);
  if (it == s.serverObjects.end() || !it->second) return nullptr;
  return Ref<GameObject>(it->second->owner());
}

namespace {
// Puts a header in front of a body that has none and sends it to the chosen connections. The size
// is checked after wrapping, because the limit includes the header. With nobody to send to, the
// result is true.
bool SendWrapped(int16_t msgType, NetworkWriter& body, bool readyOnly) {
  NetworkWriter w;
  w.StartMessage(msgType);
  w.WriteBytes(body.AsArraySegment());
  w.FinishMessage();
  if (body.failed() || w.Position() > kMaxMessageSize) {
    Debug::LogError("NetworkServer: a message of type " + std::to_string(msgType) + " is too long and is sent to nobody");
    return false;
  }
  bool all = true;
  // One failed send does not stop the loop: the others are still tried, and the result is true
  // only if each of them accepted the message.
  for (auto& conn : NetworkServer::connections())
    if (!readyOnly || conn->isReady) all &= conn->SendWriter(w);
  return all;
}
}  // namespace

bool NetworkServer::SendToAll(int16_t msgType, NetworkWriter& body) { return SendWrapped(msgType, body, false); }
bool NetworkServer::SendToReady(int16_t msgType, NetworkWriter& body) { return SendWrapped(msgType, body, true); }

// --- client ------------------------------------------------------------------

bool NetworkClient::active() { return NetState::Current().clientActive; }

std::vector<NetworkClient*> NetworkClient::allClients() {
  auto& s = NetState::Current();
  if (s.client) return {s.client.get()};
  return {};
}

NetworkClient::~NetworkClient() {
  // A copy of the connection kept elsewhere (the ready connection, an
  // object's connection to the server) reads as ended, never as one to send on.
  NetworkLayer::MarkDisconnected(connection_);
  if (transport_) transport_->Close();
}

// Starts connecting and returns before the outcome is known. Success comes as a Connected event
// and failure through the manager's callbacks, both from ProcessMessages, so callers should not
// read isConnected() right after this.
void NetworkClient::Connect(const std::string& address, uint16_t port) {
  auto& s = NetState::Current();
  serverIp_ = address;
  serverPort_ = port;
  if (!s.transportStarted) {
    Debug::LogError("NetworkClient: the transport is shut down; call NetworkTransport.Init first");
    return;
  }
  s.hostRefusal.clear();
  // A connection made before ends here, and this client's ready state with it.
  if (connection_ || transport_) Disconnect();
  transport_ = NetworkTransport::MakeTransport();
  // The manager's timeout applies to TCP only. Without a manager, or on a memory network, the
  // transport keeps its own.
  if (auto* tcp = dynamic_cast<net::TcpTransport*>(transport_.get()); tcp && s.manager)
    tcp->set_connectTimeoutMs(static_cast<int>(s.manager->connectionConfig.ConnectTimeout));
  NetworkError error = NetworkError::Ok;
  const int id = transport_->Connect(address, port, error);
  connection_ = NetworkLayer::MakeConnection(false, transport_, id, 0);
  connection_->address = address;
  s.clientActive = true;
  // Zero means the transport could not even begin. The connection object is still made, so the
  // error has a place to live until it is reported.
  if (id == 0) {
    // Reported at the next message processing, like any failed connect.
    connection_->lastError = error;
    connectFailed_ = true;
    Debug::LogError("NetworkClient: cannot connect to " + address + " (" + NetworkErrorName(error) + ")");
  }
}

bool NetworkClient::isConnected() const { return connection_ && connection_->isConnected(); }

// Closes without telling the manager. The connection object stays, marked as ended, so it can
// still be examined. The device's ready state is changed only if this is its current client.
void NetworkClient::Disconnect() {
  auto& s = NetState::Current();
  if (connection_) NetworkLayer::MarkDisconnected(connection_);
  if (transport_) transport_->Close();
  if (s.client.get() == this) {
    s.clientReady = false;
    s.readyConnection.reset();
  }
}

// Goes further than Disconnect: the device no longer counts as having an active client, and what
// was queued for it is dropped. The client object itself stays in NetState.
void NetworkClient::Shutdown() {
  auto& s = NetState::Current();
  Disconnect();
  if (s.client.get() == this) {
    s.clientActive = false;
    s.localPlayers.clear();
    s.toLocalClient.clear();
    s.toLocalClientHandled = s.toLocalClientQueued;
    s.localConnectPending = false;
  }
}

bool ClientScene::ready() { return NetState::Current().clientReady; }
ConnectionPtr ClientScene::readyConnection() { return NetState::Current().readyConnection; }

bool ClientScene::Ready(const ConnectionPtr& conn) {
  auto& s = NetState::Current();
  // Ready on another connection that has ended (a client replaced by a new
  // one): this one becomes the ready one.
  if (s.clientReady && s.readyConnection == conn) return false;
  if (s.clientReady && s.readyConnection && s.readyConnection->isConnected()) return false;
  if (!conn || !conn->isConnected()) {
    Debug::LogError("ClientScene.Ready: no connection to the host");
    return false;
  }
  NetworkWriter w;
  w.StartMessage(MsgType::Ready);
  w.FinishMessage();
  conn->SendWriter(w);
  s.clientReady = true;
  s.readyConnection = conn;
  return true;
}

// True means only that the request was sent. The player appears later, when the host's spawn and
// ownership messages arrive. The host makes the same test of 0 to 31, so a bad id is caught here
// without a round trip.
bool ClientScene::AddPlayer(const ConnectionPtr& conn, int16_t playerControllerId) {
  auto& s = NetState::Current();
  if (playerControllerId < 0 || playerControllerId >= 32) {
    Debug::LogError("ClientScene.AddPlayer: a player controller id must be 0 to 31");
    return false;
  }
  for (auto& pc : s.localPlayers)
    if (pc.playerControllerId == playerControllerId && pc.gameObject) {
      Debug::LogWarning("ClientScene.AddPlayer: player " + std::to_string(playerControllerId) + " already exists");
      return false;
    }
  // Asked on this connection, sent on it: never on an earlier one that has
  // ended, nor on one still being made.
  if (!conn || !conn->isConnected()) {
    Debug::LogError("ClientScene.AddPlayer: no connection to the host");
    return false;
  }
  if ((!s.clientReady || s.readyConnection != conn) && !Ready(conn)) return false;
  NetworkWriter w;
  w.StartMessage(MsgType::AddPlayer);
  w.Write(playerControllerId);
  w.FinishMessage();
  return conn->SendWriter(w);
}

bool ClientScene::RemovePlayer(int16_t playerControllerId) {
  auto& s = NetState::Current();
  if (!s.readyConnection) return false;
  auto it = std::find_if(s.localPlayers.begin(), s.localPlayers.end(),
                         [&](auto& pc) { return pc.playerControllerId == playerControllerId; });
  if (it == s.localPlayers.end()) return false;
  // The entry goes at once, while the object stays until the host's destroy message arrives.
  s.localPlayers.erase(it);
  NetworkWriter w;
  w.StartMessage(MsgType::RemovePlayer);
  w.Write(playerControllerId);
  w.FinishMessage();
  return s.readyConnection->SendWriter(w);
}

std::vector<PlayerController> ClientScene::localPlayers() { return NetState::Current().localPlayers; }

Ref<GameObject> ClientScene::FindLocalObject(NetworkInstanceId netId) {
  auto& s = NetState::Current();
  auto it = s.clientObjects.find(netId.value);
  if (it == s.clientObjects.end() || !it->second) return nullptr;
  return Ref<GameObject>(it->second->owner());
}

std::vector<Ref<NetworkIdentity>> ClientScene::objects() {
  std::vector<Ref<NetworkIdentity>> out;
  for (auto& [n, id] : NetState::Current().clientObjects)
    if (id) out.push_back(id);
  return out;
}

// Makes a prefab available to spawn messages, which name it by asset id. An empty id becomes the
// prefab's name, so host and client must then use the same name. Registering the same id again
// replaces the earlier prefab.
void ClientScene::RegisterPrefab(const Ref<GameObject>& prefab) {
  if (!prefab) return;
  Ref<NetworkIdentity> id = prefab->GetComponent<NetworkIdentity>();
  if (!id) {
    Debug::LogError("ClientScene.RegisterPrefab: " + prefab->name() + " has no NetworkIdentity");
    return;
  }
  if (id->assetId().empty()) id->set_assetId(prefab->name());
  NetState::Current().prefabs[id->assetId()] = prefab;
}

void ClientScene::DestroyAllClientObjects() {
  auto& s = NetState::Current();
  // Moved out first, because destroying an object makes its identity remove itself from
  // clientObjects, which must not happen to the map in the loop.
  auto objects = std::move(s.clientObjects);
  s.clientObjects.clear();
  for (auto& [n, id] : objects) {
    // An object that is also the server's is left alone; on a host the server decides when it
    // ends.
    if (!id || id->isServer()) continue;
    if (id->sceneId() != 0) {
      // This device's scene built it: it stays, unpaired, for the next host.
      id->netId_ = NetworkInstanceId{};
      id->isClient_ = false;
      continue;
    }
    Object::Destroy(Ref<GameObject>(id->owner()));
  }
  s.localPlayers.clear();
}

// --- transport switch and log filter -----------------------------------------

void NetworkTransport::Init() { NetState::Current().transportStarted = true; }

// Stops both halves first, while their transports are still there to close. After this, Bind and
// Connect refuse to work until Init is called or the device is reset.
void NetworkTransport::Shutdown() {
  auto& s = NetState::Current();
  if (s.serverActive) NetworkServer::Shutdown();
  if (s.client) s.client->Shutdown();
  s.transportStarted = false;
}

bool NetworkTransport::IsStarted() { return NetState::Current().transportStarted; }

// Only the pointer is kept, so the network must outlive its use here. It affects transports made
// from now on, and null goes back to TCP.
void NetworkTransport::UseMemoryNetwork(net::MemoryNetwork* network) { NetState::Current().memoryNetwork = network; }

std::unique_ptr<net::Transport> NetworkTransport::MakeTransport() {
  auto& s = NetState::Current();
  if (s.memoryNetwork) return std::make_unique<net::MemoryTransport>(*s.memoryNetwork);
  auto tcp = std::make_unique<net::TcpTransport>();
  tcp->set_keepAlive(kKeepAliveMs, kSilenceMs);
  return tcp;
}

// Refers to the text inside the current device's state. The next Connect clears it, so copy it if
// it is needed for longer.
const std::string& HostRefusal() { return NetState::Current().hostRefusal; }

int LogFilter::currentLogLevel() { return NetState::Current().logLevel; }
void LogFilter::set_currentLogLevel(int level) { NetState::Current().logLevel = level; }

}  // namespace platform
