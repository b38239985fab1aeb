#pragma once
// An in-process network for tests: transports attached to one MemoryNetwork
// reach each other by port, exchanging the same framed bytes that TCP
// carries. What one side sends is seen at the other side's next Poll, so
// several devices in one process, stepped frame by frame, talk exactly as
// over sockets. Main-thread only.
#include <map>
#include <memory>
#include <string>

#include "platform/net/framing.h"
#include "platform/net/transport.h"

namespace platform::net {

class MemoryTransport;

class MemoryNetwork {
 public:
  MemoryNetwork() = default;
  MemoryNetwork(const MemoryNetwork&) = delete;
  MemoryNetwork& operator=(const MemoryNetwork&) = delete;
  ~MemoryNetwork();

 private:
  friend class MemoryTransport;
  std::map<uint16_t, MemoryTransport*> listeners_;
  uint16_t nextPort_ = 40000;
};

class MemoryTransport final : public Transport {
 public:
  explicit MemoryTransport(MemoryNetwork& network) : network_(&network) {}
  ~MemoryTransport() override;
  MemoryTransport(const MemoryTransport&) = delete;
  MemoryTransport& operator=(const MemoryTransport&) = delete;

  NetworkError Listen(const std::string& address, uint16_t port) override;
  uint16_t listenPort() const override { return listenPort_; }
  int Connect(const std::string& address, uint16_t port, NetworkError& error) override;
  NetworkError Send(int connectionId, std::span<const uint8_t> message, int channel = 0) override;
  void Poll(std::vector<TransportEvent>& events) override;
  void Disconnect(int connectionId) override;
  void Close() override;
  std::string PeerAddress(int connectionId) const override;

  // For tests of untrusted input: puts raw bytes (not framed) on the stream
  // to the other end, as a misbehaving peer would.
  bool SendRaw(int connectionId, std::span<const uint8_t> bytes);
  size_t connectionCount() const { return endpoints_.size(); }

 private:
  friend class MemoryNetwork;
  struct Endpoint {
    std::vector<uint8_t> inbox;  // the stream from the peer, framed
    bool announce = true;        // a Connected event is due
    bool refused = false;        // nobody listened: a Disconnected event is due
    bool peerClosed = false;
    std::weak_ptr<Endpoint> peer;
    FrameDecoder decoder;
    std::string peerName;
  };
  int Adopt(std::shared_ptr<Endpoint> endpoint);
  static void ClosePeer(Endpoint& e);

  MemoryNetwork* network_;
  uint16_t listenPort_ = 0;
  int nextId_ = 1;
  std::map<int, std::shared_ptr<Endpoint>> endpoints_;
};

}  // namespace platform::net
