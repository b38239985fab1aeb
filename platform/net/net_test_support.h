#pragma once
// Test support for the network layer: a small relay behaviour with one
// command, one remote call and a synchronised int; a player prefab carrying
// it; and a raw peer that speaks the layer's bytes by hand (as a
// misbehaving or foreign program would).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/device_context.h"
#include "platform/core/scene.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network.h"

namespace platform::nettest {

// A loopback port nobody listens on, held for the holder's lifetime: a TCP
// socket bound to a port the system picks, never listening. A connection to
// it is refused, and no other program (a test run beside this one) can take
// the port meanwhile, as it could one that was picked and let go.
class ClosedLoopbackPort {
 public:
  ClosedLoopbackPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~ClosedLoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
  ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
  uint16_t port() const { return port_; }  // 0: none could be bound

 private:
  int fd_;
  uint16_t port_ = 0;
};

inline constexpr int kCmdEcho = 0x2A00F001;
inline constexpr int kRpcEcho = 0x2A00F002;

// Every remote-call body that ran, on any device: (device tag, value, text).
struct EchoRecord {
  std::string device;
  int value;
  std::string text;
  uint32_t netId;
};
inline std::vector<EchoRecord>& Echoes() {
  static std::vector<EchoRecord> echoes;
  return echoes;
}
// The name the default device goes by in the records (tests with one
// device per process set it); other devices give their own names.
inline std::string& CurrentDeviceName() {
  static std::string name = "host";
  return name;
}
inline std::string DeviceName() {
  return Device::Current().isDefault() ? CurrentDeviceName() : Device::Current().name();
}

class TestRelay : public NetworkBehaviour {
 public:
  int syncedInt = 0;
  int hostBodies = 0;

  void CallCmdEcho(int value, const std::string& text) {
    if (isServer()) {  // the host's shortcut: the body runs here
      CmdEcho(value, text);
      return;
    }
    NetworkWriter w;
    w.StartMessage(MsgType::Command);
    w.WritePackedUInt32(static_cast<uint32_t>(kCmdEcho));
    w.Write(netId());
    w.WritePackedUInt32(static_cast<uint32_t>(value));
    w.Write(text);
    SendCommandInternal(w, 0, "CmdEcho");
  }
  // A command sent over the wire even on the host (through its own client).
  void SendCmdEchoOverTheWire(int value, const std::string& text) {
    NetworkWriter w;
    w.StartMessage(MsgType::Command);
    w.WritePackedUInt32(static_cast<uint32_t>(kCmdEcho));
    w.Write(netId());
    w.WritePackedUInt32(static_cast<uint32_t>(value));
    w.Write(text);
    SendCommandInternal(w, 0, "CmdEcho");
  }
  void CmdEcho(int value, const std::string& text) {
    ++hostBodies;
    CallRpcEcho(value, text);
  }
  void CallRpcEcho(int value, const std::string& text) {
    NetworkWriter w;
    w.StartMessage(MsgType::Rpc);
    w.WritePackedUInt32(static_cast<uint32_t>(kRpcEcho));
    w.Write(netId());
    w.WritePackedUInt32(static_cast<uint32_t>(value));
    w.Write(text);
    SendRPCInternal(w, 0, "RpcEcho");
  }
  void RpcEcho(int value, const std::string& text) {
    Echoes().push_back({DeviceName(), value, text, netId().value});
  }
  void SetSyncedInt(int v) { SetSyncVar(v, syncedInt, 1u); }

  bool OnSerialize(NetworkWriter& w, bool initialState) override {
    if (!initialState && !(syncVarDirtyBits() & 1u)) return false;
    w.WritePackedUInt32(static_cast<uint32_t>(syncedInt));
    return true;
  }
  void OnDeserialize(NetworkReader& r, bool) override { syncedInt = static_cast<int>(r.ReadPackedUInt32()); }

  static void InvokeCmdEcho(NetworkBehaviour* obj, NetworkReader& r) {
    const int value = static_cast<int>(r.ReadPackedUInt32());
    const std::string text = r.ReadString();
    if (auto* relay = dynamic_cast<TestRelay*>(obj)) relay->CmdEcho(value, text);
  }
  static void InvokeRpcEcho(NetworkBehaviour* obj, NetworkReader& r) {
    const int value = static_cast<int>(r.ReadPackedUInt32());
    const std::string text = r.ReadString();
    if (auto* relay = dynamic_cast<TestRelay*>(obj)) relay->RpcEcho(value, text);
  }
  static bool Register() {
    NetworkBehaviour::RegisterCommandDelegate(typeid(TestRelay), kCmdEcho, &InvokeCmdEcho);
    NetworkBehaviour::RegisterRpcDelegate(typeid(TestRelay), kRpcEcho, &InvokeRpcEcho);
    return true;
  }
};
inline const bool g_testRelayRegistered = TestRelay::Register();

inline constexpr const char* kPlayerPrefab = "Net/Player";
inline constexpr const char* kPlayerTag = "Player";

// Registers the player prefab (an object tagged Player with a
// NetworkIdentity and a TestRelay) and returns it.
inline Ref<GameObject> PlayerPrefab() {
  Resources::RegisterPrefab(kPlayerPrefab, [] {
    auto go = GameObject::New("Player");
    go->set_tag(kPlayerTag);
    go->AddComponent<NetworkIdentity>();
    go->AddComponent<TestRelay>();
    return go;
  });
  return Resources::Load<GameObject>(kPlayerPrefab);
}

inline std::vector<Ref<GameObject>> Players() { return GameObject::FindGameObjectsWithTag(kPlayerTag); }

// A message as the layer frames it: length, type, body.
inline std::vector<uint8_t> Message(int16_t type, const NetworkWriter& body) {
  NetworkWriter w;
  w.StartMessage(type);
  w.WriteBytes(body.AsArraySegment());
  w.FinishMessage();
  return w.ToArray();
}

// A peer that speaks bytes by hand over a memory network.
class RawPeer {
 public:
  explicit RawPeer(net::MemoryNetwork& network) : transport(network) {}
  net::MemoryTransport transport;
  int connection = 0;
  bool connected = false;
  bool disconnected = false;
  std::vector<std::vector<uint8_t>> received;

  void Connect(uint16_t port) {
    NetworkError e;
    connection = transport.Connect("127.0.0.1", port, e);
  }
  void Poll() {
    std::vector<net::TransportEvent> events;
    transport.Poll(events);
    for (auto& ev : events) {
      if (ev.kind == net::TransportEvent::Kind::Connected) connected = true;
      if (ev.kind == net::TransportEvent::Kind::Disconnected) disconnected = true;
      if (ev.kind == net::TransportEvent::Kind::Data) received.push_back(ev.data);
    }
  }
  void Send(const std::vector<uint8_t>& bytes) { transport.Send(connection, bytes); }
  void Send(int16_t type, const NetworkWriter& body) { Send(Message(type, body)); }
  // Messages received of one type, each as its body.
  std::vector<std::vector<uint8_t>> OfType(int16_t type) const {
    std::vector<std::vector<uint8_t>> out;
    for (auto& m : received)
      if (m.size() >= 4 && static_cast<int16_t>(m[2] | (m[3] << 8)) == type) out.emplace_back(m.begin() + 4, m.end());
    return out;
  }
};

}  // namespace platform::nettest
