// The client side of the network layer against a hostile host: a client of
// the game's network manager connects to a host that speaks bytes by hand
// and sends it the input, as raw stream bytes, as one framed message, or as
// a run of messages of the layer's types (spawn, owner, scene, state,
// destroy, remote calls) with the bodies the input gives. The client must
// stay up whatever arrives; a host that breaks the stream loses the client,
// which then connects again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/data_folder.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/core.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"

namespace {

using namespace platform;

constexpr uint16_t kHostPort = 7401;
constexpr int16_t kTypes[] = {MsgType::ObjectSpawn, MsgType::Owner,     MsgType::UpdateVars, MsgType::ObjectDestroy,
                              MsgType::Scene,       MsgType::Rpc,       MsgType::NotReady,   MsgType::Ready,
                              MsgType::Command,     MsgType::AddPlayer, MsgType::RemovePlayer};

class HostileHost {
 public:
  HostileHost() : host_(network_) {
    NetworkTransport::UseMemoryNetwork(&network_);
    NetworkError e = host_.Listen("127.0.0.1", kHostPort);
    (void)e;
    manager_ = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
    manager_->playerPrefab = nettest::PlayerPrefab();
    manager_->networkAddress = "127.0.0.1";
    manager_->networkPort = kHostPort;
    Connect();
  }

  void Run(const uint8_t* data, size_t size) {
    if (connection_ == 0 || !NetworkClient::active() || nettest::Players().size() > 40) Connect();
    if (size == 0 || connection_ == 0) return;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
      case 0:
        host_.SendRaw(connection_, rest);
        break;
      case 1:
        host_.Send(connection_, rest);
        break;
      default:
        // Messages: a type (an index into the layer's types), a body length
        // and the body, again and again.
        for (size_t at = 0; at + 2 <= rest.size();) {
          const int16_t type = kTypes[rest[at] % std::size(kTypes)];
          const size_t length = std::min<size_t>(rest[at + 1], rest.size() - at - 2);
          NetworkWriter body;
          body.WriteBytes(rest.subspan(at + 2, length));
          host_.Send(connection_, nettest::Message(type, body));
          at += 2 + length;
        }
        break;
    }
    Engine::Step();
    Poll();
    Engine::Step();
    Poll();
  }

 private:
  void Poll() {
    std::vector<net::TransportEvent> events;
    host_.Poll(events);
    for (const auto& ev : events) {
      if (ev.kind == net::TransportEvent::Kind::Connected) connection_ = ev.connectionId;
      if (ev.kind == net::TransportEvent::Kind::Disconnected && ev.connectionId == connection_) connection_ = 0;
    }
  }
  void Connect() {
    if (connection_ != 0) host_.Disconnect(connection_);
    connection_ = 0;
    manager_->StopClient();
    Engine::Step();
    Poll();
    manager_->StartClient();
    for (int i = 0; i < 10 && connection_ == 0; ++i) {
      Engine::Step();
      Poll();
    }
    if (connection_ == 0) fuzz::Fail("the client connects to the host");
  }

  net::MemoryNetwork network_;
  net::MemoryTransport host_;
  Ref<NetworkManager> manager_;
  int connection_ = 0;
};

HostileHost& Host() {
  // Set up once on the engine of fuzz::DataFolder and never torn down.
  static HostileHost* host = [] {
    fuzz::DataFolder();
    return new HostileHost();
  }();
  return *host;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Host().Run(data, size);
  return 0;
}
