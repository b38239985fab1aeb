#pragma once
// Fuzzing the message handlers: a host (with its own player) and a peer
// that joined it; each input goes to the host from the peer, either as one
// framed message or as raw stream bytes. The host must stay up whatever
// arrives. Test support: used by the libFuzzer target and by the corpus
// test, on the current device.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/core.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"

namespace platform::nettest {

class HandlerFuzzer {
 public:
  HandlerFuzzer() {
    NetworkTransport::UseMemoryNetwork(&network_);
    manager_ = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
    manager_->playerPrefab = PlayerPrefab();
    manager_->networkPort = 7400;
    manager_->StartHost();
    Engine::RunUntil([] { return Players().size() == 1; }, 10);
    Join();
  }
  ~HandlerFuzzer() {
    peer_.reset();
    if (manager_) manager_->StopHost();
    NetworkTransport::UseMemoryNetwork(nullptr);
  }

  void Run(const uint8_t* data, size_t size) {
    if (!peer_ || peer_->disconnected || Players().size() > 40) Join();
    if (size == 0) return;
    if (data[0] & 1) {
      // One message as the peer would frame it (empty or overlong ones are
      // refused at the sender).
      peer_->transport.Send(peer_->connection, std::span<const uint8_t>(data + 1, size - 1));
    } else {
      peer_->transport.SendRaw(peer_->connection, std::span<const uint8_t>(data + 1, size - 1));
    }
    Engine::Step();
    peer_->Poll();
    if (!NetworkServer::active() || !NetworkClient::active()) {
      std::fprintf(stderr, "network fuzz property failed: the host stopped\n");
      std::abort();
    }
  }

 private:
  void Join() {
    if (peer_) peer_->transport.Close();
    peer_ = std::make_unique<RawPeer>(network_);
    Engine::Step();  // the old peer's leaving is handled
    peer_->Connect(7400);
    Engine::Step();
    peer_->Poll();
    peer_->Send(MsgType::Ready, NetworkWriter());
    NetworkWriter add;
    add.Write(static_cast<int16_t>(0));
    peer_->Send(MsgType::AddPlayer, add);
    Engine::Step();
    peer_->Poll();
  }

  net::MemoryNetwork network_;
  Ref<NetworkManager> manager_;
  std::unique_ptr<RawPeer> peer_;
};

}  // namespace platform::nettest
