#pragma once
// NetworkRelay: the networked behaviour on every player object that carries
// the messages of an online match. It keeps no game state: a client-call
// body looks up what it changes (the match controller, the variant screen,
// stored settings) when it runs.
//
// Every message X of the table in relay_messages.h has, as its direction
// gives: CallCmdX (command sender; on the host it runs the host body at
// once), InvokeCmdX (the host's handler), CmdX (the host body), CallRpcX
// (client-call sender, host only), InvokeRpcX (every device's handler) and
// RpcX (the client-call body). All of it is generated from the table, except
// the client-call bodies and the four host bodies of their own, which are in
// relay_bodies.cpp.
//
// The host checks every command before its body runs: the sender's seat is
// the seat of the connection that owns the relay (the host's own connection
// holds the seat the host's match gave it, the guests the other seats in the
// order they joined with their player; a connection that has not joined has
// no seat); a command of another seat, out of turn or out
// of its stage of the match is refused and logged. The bodies check every
// index and cell before they change anything (a refused message is logged;
// the match goes on). A message with a short, overlong or malformed body is
// refused whole. A peer's refused messages are logged within a budget of
// lines (kRefusalLines a second, the rest summed up), so a flood of them
// cannot fill the log.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "classlib/log_budget.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/net/network.h"
#include "game/controller/match_relay.h"
#include "game/names/relay_messages.h"

namespace game {

class GameManager;

namespace relay {

// relay::args and MakeArguments: game/controller/match_relay.h.

// The table as data, in slot order.
const std::array<MessageInfo, kMessageCount>& Messages();
const MessageInfo& Info(MessageId id);
// The id table: 151 ids by slot (a client call before its command).
const std::vector<int>& IdTable();

// The encodings of the argument types.
void WriteArgument(platform::NetworkWriter& w, int v);
void WriteArgument(platform::NetworkWriter& w, float v);
void WriteArgument(platform::NetworkWriter& w, bool v);
void WriteArgument(platform::NetworkWriter& w, const std::string& v);
void WriteArgument(platform::NetworkWriter& w, const platform::Vector2& v);
void WriteArgument(platform::NetworkWriter& w, const platform::Color& v);
void WriteArgument(platform::NetworkWriter& w, const std::vector<int>& v);
void ReadArgument(platform::NetworkReader& r, int& v);
void ReadArgument(platform::NetworkReader& r, float& v);
void ReadArgument(platform::NetworkReader& r, bool& v);
void ReadArgument(platform::NetworkReader& r, std::string& v);
void ReadArgument(platform::NetworkReader& r, platform::Vector2& v);
void ReadArgument(platform::NetworkReader& r, platform::Color& v);
void ReadArgument(platform::NetworkReader& r, std::vector<int>& v);

// One whole message: body length 0 (filled in by FinishMessage), type, id,
// object id, the arguments. `failed` when an argument is outside the format
// (a text over 32767 bytes, an array over 65535 elements).
template <class Tuple>
platform::NetworkWriter EncodeMessage(int16_t type, int id, platform::NetworkInstanceId netId, const Tuple& a,
                                      bool& failed) {
  platform::NetworkWriter w;
  w.StartMessage(type);
  w.WritePackedUInt32(static_cast<uint32_t>(id));
  w.Write(netId);
  failed = false;
  std::apply([&](const auto&... x) { (WriteArgument(w, x), ...); }, a);
  failed = w.failed();
  return w;
}
// The bytes a message takes on the wire, body length filled in (tests,
// tools).
template <class Tuple>
std::vector<uint8_t> WireBytes(int16_t type, int id, platform::NetworkInstanceId netId, const Tuple& a) {
  bool failed = false;
  platform::NetworkWriter w = EncodeMessage(type, id, netId, a, failed);
  w.FinishMessage();
  return failed ? std::vector<uint8_t>{} : w.ToArray();
}

// Reads the arguments; false (nothing applied) when the body is short, has
// bytes after the last argument or holds a malformed value.
template <class Tuple>
bool DecodeArguments(platform::NetworkReader& r, Tuple& out, std::string& error) {
  try {
    std::apply([&](auto&... x) { (ReadArgument(r, x), ...); }, out);
  } catch (const platform::NetworkReaderError& e) {
    error = e.what();
    return false;
  }
  if (r.Remaining() != 0) {
    error = std::to_string(r.Remaining()) + " bytes after the last argument";
    return false;
  }
  return true;
}

}  // namespace relay

// The int[] encoding: a 2-byte count, then each element packed.
struct GeneratedNetworkSerializers {
  static void WriteIntArray(platform::NetworkWriter& w, const std::vector<int>& values);
  static std::vector<int> ReadIntArray(platform::NetworkReader& r);
};

class NetworkRelay : public MatchRelay {
 public:
  NetworkRelay();
  NetworkRelay(const NetworkRelay& other);

  void Start() override;
  // The summary of refusals held back goes out as the relay goes.
  void OnDestroy() override;
  // Runs the peer's commands held for the hand-over (see AwaitsHandOver).
  void Update() override;
  bool OnSerialize(platform::NetworkWriter& writer, bool initialState) override;
  void OnDeserialize(platform::NetworkReader& reader, bool initialState) override;

  // Registers every handler once per process (also done by the first relay).
  static bool EnsureRegistered();

  // The seat of a connection on the host: the host's own seat (HostSeat)
  // for its own connection, the other seats for the guests in the order they
  // joined with their player; -1 for a connection that has not joined (or
  // none).
  static int SeatOfConnection(const platform::ConnectionPtr& connection);
  // The hosting device's seat: its controller's local seat once the match
  // has set it up, before that the seat its stored settings give it (a
  // friend match's creator sits where its variant puts it).
  static int HostSeat();
  // The seat whose device owns this relay (host only; -1 elsewhere).
  int OwnerSeat() const;
  // The seat on turn as the host's controller sees it: the placing seat
  // during placement, the head of a queued card step's players while it is
  // armed, else the current player; -1 without a controller.
  static int SeatOnTurn(const GameManager& gm);
  // Before the first turn: the host's match has `seat` place the next worker.
  static bool MayPlace(const GameManager& gm, int seat);
  // Every worker is placed, no turn has begun, and `seat` placed the last.
  static bool PlacedLast(const GameManager& gm, int seat);

  // Diagnostics: the commands this relay was asked to send (on the host
  // too, where the host body runs instead) and the client calls it sent, most
  // recent last (the last kTraceLength), each with its bytes.
  static constexpr std::size_t kTraceLength = 256;
  struct TraceEntry {
    std::string name;
    bool command = false;  // false: a client call
    std::vector<uint8_t> bytes;
  };
  const std::vector<TraceEntry>& trace() const { return trace_; }
  // Names of the traced messages in order, "Cmd"/"Rpc" + name.
  std::vector<std::string> TracedNames() const;
  void ClearTrace() { trace_.clear(); }

  using Str = relay::Str;
  using V2 = relay::V2;
  using Col = relay::Col;
  using Ints = relay::Ints;

#define TOWERS_RELAY_DECLARE(N, D, C, R, H, G, ...) TOWERS_RELAY_DECLARE_##D(N, H __VA_OPT__(, ) __VA_ARGS__)
#define TOWERS_RELAY_CMD_SENDER(N)                                                              \
  template <class... A>                                                                          \
  void CallCmd##N(A&&... a) {                                                                    \
    SendCommand(relay::MessageId::N, relay::MakeArguments<relay::args::N>(std::forward<A>(a)...)); \
  }                                                                                              \
  static void InvokeCmd##N(platform::NetworkBehaviour* obj, platform::NetworkReader& r) {       \
    InvokeCommand<relay::args::N>(relay::MessageId::N, obj, r);                                   \
  }
#define TOWERS_RELAY_RPC_SENDER(N, ...)                                                            \
  template <class... A>                                                                            \
  void CallRpc##N(A&&... a) {                                                                      \
    SendClientCall(relay::MessageId::N, relay::MakeArguments<relay::args::N>(std::forward<A>(a)...)); \
  }                                                                                                \
  static void InvokeRpc##N(platform::NetworkBehaviour* obj, platform::NetworkReader& r) {         \
    InvokeClientCall<relay::args::N>(relay::MessageId::N, obj, r);                                  \
  }                                                                                                \
  void Rpc##N(__VA_ARGS__);
#define TOWERS_RELAY_HOST_Forward(N, ...) \
  template <class... A>                   \
  void Cmd##N(A&&... a) {                 \
    CallRpc##N(std::forward<A>(a)...);    \
  }
#define TOWERS_RELAY_HOST_Own(N, ...) void Cmd##N(__VA_ARGS__);
#define TOWERS_RELAY_HOST_None(N, ...)
#define TOWERS_RELAY_DECLARE_Both(N, H, ...) \
  TOWERS_RELAY_CMD_SENDER(N)                 \
  TOWERS_RELAY_RPC_SENDER(N, __VA_ARGS__)    \
  TOWERS_RELAY_HOST_##H(N, __VA_ARGS__)
#define TOWERS_RELAY_DECLARE_ToAll(N, H, ...) TOWERS_RELAY_RPC_SENDER(N, __VA_ARGS__)
#define TOWERS_RELAY_DECLARE_ToHost(N, H, ...) \
  TOWERS_RELAY_CMD_SENDER(N)                   \
  TOWERS_RELAY_HOST_##H(N, __VA_ARGS__)
  TOWERS_RELAY_MESSAGES(TOWERS_RELAY_DECLARE)
#undef TOWERS_RELAY_DECLARE
#undef TOWERS_RELAY_DECLARE_Both
#undef TOWERS_RELAY_DECLARE_ToAll
#undef TOWERS_RELAY_DECLARE_ToHost
#undef TOWERS_RELAY_CMD_SENDER
#undef TOWERS_RELAY_RPC_SENDER
#undef TOWERS_RELAY_HOST_Forward
#undef TOWERS_RELAY_HOST_Own
#undef TOWERS_RELAY_HOST_None

  // The host's check of a command from `seat` (see relay_messages.h); false
  // (logged) refuses it. `firstInt` is the first argument when it is an int.
  static bool HostAccepts(relay::MessageId id, int seat, const int* firstInt);
  // The host's check of what a command may change, where its arguments
  // matter beyond the table's check: a placement (HostAcceptsPlacement), and
  // the flag pair, which a guest's device may only open.
  template <class Tuple>
  static bool HostAcceptsArguments(relay::MessageId id, int seat, const Tuple& a);
  // An undo takes back the turn of the seat on turn, as the host's rules
  // match holds it: refused once that turn has ended in the match, even
  // while the host's controller has not yet handed the turn on.
  static bool HostAcceptsUndo(relay::MessageId id, int seat);
  // A peer's undo waits until the host's own client has handled the client
  // calls queued before it arrived, so that it is checked against a match
  // that holds every text sent before it. The mark to wait for (0: none).
  static uint64_t OwnCallsMark(relay::MessageId id);
  // Writes a refusal of a peer's message: within the budget of the relay
  // whose message is handled, or plainly when none is.
  static void LogRefusal(const std::string& line);
  static constexpr int kRefusalLines = 20;
  // The host's further check of a placement from `seat`: the piece is that
  // seat's own, the cell is on the board and the host's match offers it.
  static bool HostAcceptsPlacement(int seat, int player, int x, int y);
  // A peer's turn command that comes while the host is still handing the
  // turn to it: every worker is placed, the host's match has `seat` play
  // next, but the host's controller has not yet put that seat on turn (its
  // hand-over waits for the board to go quiet, the peer's did not). Such
  // commands are held, in order, and checked in full once the hand-over is
  // done; past kHeldSeconds (on the engine's unscaled clock, so that the
  // bound is the same at any frame rate) they meet that check as they are.
  // An undo is never held (see network_relay.cpp). A periodic status (the mover's
  // clock, sent every frame) takes the place of the one held before it, so
  // it cannot fill the hold. Beyond kHeldLimit other commands (far more than
  // a turn sends) the hold gives up its order: what it holds and the new
  // command meet the ordinary check at once, with an error logged; none is
  // dropped unchecked.
  static bool AwaitsHandOver(relay::MessageId id, int seat);
  // A status whose newest value is all that counts: the hold keeps only the
  // last one sent.
  static bool SupersedesTheOneBefore(relay::MessageId id);
  static constexpr std::size_t kHeldLimit = 64;
  static constexpr double kHeldSeconds = 40.0;
  std::size_t heldCount() const { return held_.size(); }
  // A turn's client call of another device's relay that reaches this device
  // while it still shows a step of its own match (a step routine runs, or
  // the turn changes hands): a slow device gets the next step's selection
  // and text while it still plays out the step before, and its step's end
  // (the turn's end, the next step offered) would read a match that is
  // already past it. Such calls, and every call of that relay behind them,
  // are held in order and run as this device's step ends, each checked again
  // before it runs; past kHeldSeconds, or beyond kHeldLimit calls, they run
  // as they are. A call of this device's own relay is never held.
  bool AwaitsShownStep(relay::MessageId id) const;
  // This device's match controller shows a step: a step routine runs, an
  // undo is played out or the turn changes hands.
  static bool ShowsStep(const GameManager& gm);
  std::size_t heldCallCount() const { return heldCalls_.size(); }

  // Host only: this relay's device counted itself into the next match while
  // the host's match was still decided on its end panel (its person pressed
  // "Play again" first). The host's own start-up of that match counts it.
  platform::Ref<NetworkRelay> AsNetworkRelay() override { return platform::Ref<NetworkRelay>(this); }

 private:
  void SendMatchCommand(relay::MessageId id, void* arguments) override;
  template <class Tuple>
  void SendCommand(relay::MessageId id, Tuple a);
  template <class Tuple>
  void SendClientCall(relay::MessageId id, const Tuple& a);
  // The host body of a command from `seat`, after the host's check.
  // `fromPeer`: a command off the wire, which may be held for the hand-over.
  template <class Tuple>
  void RunHostBody(relay::MessageId id, int seat, Tuple a, bool fromPeer = false);
  // A client call's body, or the call held behind this device's step.
  template <class Tuple>
  void RunClientCall(relay::MessageId id, Tuple a);
  void RunHeldClientCalls();
  struct Held;
  // Takes a peer's command into the hold for the hand-over (see
  // AwaitsHandOver).
  void Hold(Held entry);
  template <class Tuple>
  static void InvokeCommand(relay::MessageId id, platform::NetworkBehaviour* obj, platform::NetworkReader& r);
  template <class Tuple>
  static void InvokeClientCall(relay::MessageId id, platform::NetworkBehaviour* obj, platform::NetworkReader& r);
  // Dispatch by id to the named bodies (generated in network_relay.cpp).
  void DispatchHostBody(relay::MessageId id, void* tuple);
  void DispatchClientCall(relay::MessageId id, void* tuple);

  void Trace(const std::string& name, bool command, const platform::NetworkWriter& w);
  // The first int argument of a tuple, for the seat check.
  template <class Tuple>
  static const int* FirstInt(const Tuple& a) {
    if constexpr (std::tuple_size_v<Tuple> > 0) {
      if constexpr (std::is_same_v<std::tuple_element_t<0, Tuple>, int>) return &std::get<0>(a);
    }
    return nullptr;
  }

  // While a peer's message is handled, its refusals go to that relay's
  // budget.
  struct RefusalScope {
    explicit RefusalScope(NetworkRelay& relay);
    ~RefusalScope();
    classlib::LogBudget* previous;
  };
  std::unique_ptr<classlib::LogBudget> refusals_;

  std::vector<TraceEntry> trace_;
  struct Held {
    relay::MessageId id;
    int seat;
    std::function<void()> run;  // the full check and the body
    uint64_t ownCallsMark = 0;  // see OwnCallsMark
  };
  std::deque<Held> held_;
  double heldSince_ = 0.0;  // unscaled seconds: when the first held command came
  std::deque<Held> heldCalls_;  // seat unused: always the relay's owner
  double heldCallsSince_ = 0.0;
};

// ---- the generic senders and handlers ----

template <class Tuple>
void NetworkRelay::SendCommand(relay::MessageId id, Tuple a) {
  const relay::MessageInfo& info = relay::Info(id);
  if (!platform::NetworkClient::active()) {
    platform::Debug::LogError(std::string("Relay: command ") + info.name + " not sent: no client is running");
    return;
  }
  bool failed = false;
  platform::NetworkWriter w = relay::EncodeMessage(platform::MsgType::Command, info.commandId, netId(), a, failed);
  if (failed) {
    platform::Debug::LogError(std::string("Relay: command ") + info.name + " not sent: an argument is too long");
    return;
  }
  Trace(info.name, true, w);
  if (isServer()) {  // the host's shortcut: no command on the wire
    RunHostBody(id, OwnerSeat(), std::move(a));
    return;
  }
  SendCommandInternal(w, 0, std::string("Cmd") + info.name);
}

template <class Tuple>
void NetworkRelay::SendClientCall(relay::MessageId id, const Tuple& a) {
  const relay::MessageInfo& info = relay::Info(id);
  if (!platform::NetworkServer::active()) {
    platform::Debug::LogError(std::string("Relay: client call ") + info.name + " not sent: no host is running");
    return;
  }
  bool failed = false;
  platform::NetworkWriter w = relay::EncodeMessage(platform::MsgType::Rpc, info.clientCallId, netId(), a, failed);
  if (failed) {
    platform::Debug::LogError(std::string("Relay: client call ") + info.name + " not sent: an argument is too long");
    return;
  }
  Trace(info.name, false, w);
  SendRPCInternal(w, 0, std::string("Rpc") + info.name);
}

template <class Tuple>
void NetworkRelay::RunHostBody(relay::MessageId id, int seat, Tuple a, bool fromPeer) {
  // Commands behind a held one wait too, so that they keep their order.
  const uint64_t mark = fromPeer ? OwnCallsMark(id) : 0;
  if (fromPeer && (!held_.empty() || AwaitsHandOver(id, seat) || mark != 0)) {
    Hold({id, seat, [this, id, seat, a = std::move(a)]() mutable { RunHostBody(id, seat, std::move(a)); }, mark});
    return;
  }
  if (!HostAccepts(id, seat, FirstInt(a)) || !HostAcceptsArguments(id, seat, a)) return;
  DispatchHostBody(id, &a);
}

template <class Tuple>
bool NetworkRelay::HostAcceptsArguments(relay::MessageId id, int seat, const Tuple& a) {
  if constexpr (std::is_same_v<Tuple, relay::args::PlacePiece>) {
    if (id == relay::MessageId::PlacePiece) return HostAcceptsPlacement(seat, std::get<0>(a), std::get<2>(a), std::get<3>(a));
  }
  if constexpr (std::is_same_v<Tuple, relay::args::SetNetworkFlagPair>) {
    if (id == relay::MessageId::SetNetworkFlagPair && seat != HostSeat() && !std::get<0>(a)) {
      LogRefusal("Relay: command SetNetworkFlagPair of seat " + std::to_string(seat) +
                 " refused: a guest may only open the flags");
      return false;
    }
  }
  return true;
}

template <class Tuple>
void NetworkRelay::InvokeCommand(relay::MessageId id, platform::NetworkBehaviour* obj, platform::NetworkReader& r) {
  const relay::MessageInfo& info = relay::Info(id);
  if (!platform::NetworkServer::active()) {
    platform::Debug::LogError(std::string("Relay: command ") + info.name + " arrived with no host running");
    return;
  }
  auto* self = dynamic_cast<NetworkRelay*>(obj);
  if (self == nullptr) {
    platform::Debug::LogError(std::string("Relay: command ") + info.name + " for an object without a relay");
    return;
  }
  RefusalScope scope(*self);
  Tuple a{};
  std::string error;
  if (!relay::DecodeArguments(r, a, error)) {
    LogRefusal(std::string("Relay: command ") + info.name + " refused: " + error);
    return;
  }
  self->RunHostBody(id, self->OwnerSeat(), std::move(a), true);
}

template <class Tuple>
void NetworkRelay::InvokeClientCall(relay::MessageId id, platform::NetworkBehaviour* obj,
                                    platform::NetworkReader& r) {
  const relay::MessageInfo& info = relay::Info(id);
  if (!platform::NetworkClient::active()) {
    platform::Debug::LogError(std::string("Relay: client call ") + info.name + " arrived with no client running");
    return;
  }
  Tuple a{};
  std::string error;
  if (!relay::DecodeArguments(r, a, error)) {
    platform::Debug::LogError(std::string("Relay: client call ") + info.name + " refused: " + error);
    return;
  }
  auto* self = dynamic_cast<NetworkRelay*>(obj);
  if (self == nullptr) {
    platform::Debug::LogError(std::string("Relay: client call ") + info.name + " for an object without a relay");
    return;
  }
  RefusalScope scope(*self);
  self->RunClientCall(id, std::move(a));
}

template <class Tuple>
void NetworkRelay::RunClientCall(relay::MessageId id, Tuple a) {
  if (!heldCalls_.empty() || AwaitsShownStep(id)) {
    if (heldCalls_.size() >= kHeldLimit) {
      // Nothing a peer sends is dropped on a device: past the bound the
      // held calls run as they are, and this one after them.
      platform::Debug::LogWarning(std::string("Relay: client call ") + relay::Info(id).name +
                                  " runs at once: too many calls wait for this device's step");
      RunHeldClientCalls();
      DispatchClientCall(id, &a);
      return;
    }
    if (heldCalls_.empty()) heldCallsSince_ = platform::Time::unscaledTimeAsDouble();
    heldCalls_.push_back({id, -1, [this, id, a = std::move(a)]() mutable { DispatchClientCall(id, &a); }, 0});
    return;
  }
  DispatchClientCall(id, &a);
}

// Registers, under `path`, the player object every online device makes: tagged
// as a player, with its network identity and the relay.
void RegisterRelayPlayerPrefab(std::string_view path);

}  // namespace game
