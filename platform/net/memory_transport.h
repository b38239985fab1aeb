#pragma once
// An in-process network for tests: transports attached to one MemoryNetwork
// reach each other by port, exchanging the same framed bytes that TCP
// carries. What one side sends is seen at the other side's next Poll, so
// several devices in one process, stepped frame by frame, talk exactly as
// over sockets. A test may hold delivery back a bounded number of polls,
// as a loaded link would. Main-thread only.
#include <deque>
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

  // Which ends of a connection a delay holds delivery to.
  enum class Toward { Both, Clients, Listeners };
  static constexpr int kMaxDelayPolls = 600;
  // What is sent from now on toward the given ends is held back through the
  // receiver's next `polls` Polls and arrives at the one after, in order (0:
  // at its next Poll, the default). Clamped to 0 ... kMaxDelayPolls. A peer's close is noticed
  // only after what it sent before has arrived.
  void SetDelay(int polls, Toward toward = Toward::Both);
  int delayTowardClients() const { return delayToClients_; }
  int delayTowardListeners() const { return delayToListeners_; }

 private:
  friend class MemoryTransport;
  std::map<uint16_t, MemoryTransport*> listeners_;
  int delayToClients_ = 0;
  int delayToListeners_ = 0;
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
  struct Held {
    int polls;  // the receiver's Polls these bytes are still held through
    std::vector<uint8_t> bytes;
  };
  struct Endpoint {
    std::vector<uint8_t> inbox;  // the stream from the peer, framed
    std::deque<Held> held;       // bytes from the peer held back by a delay
    bool client = false;         // the connecting end (else the listener's)
    bool announce = true;        // a Connected event is due
    bool refused = false;        // nobody listened: a Disconnected event is due
    bool peerClosed = false;
    std::weak_ptr<Endpoint> peer;
    FrameDecoder decoder;
    std::string peerName;
  };
  int Adopt(std::shared_ptr<Endpoint> endpoint);
  // Puts bytes on the stream toward `to`, held back by the network's delay.
  void Deliver(Endpoint& to, std::vector<uint8_t> bytes);
  static void ClosePeer(Endpoint& e);

  MemoryNetwork* network_;
  uint16_t listenPort_ = 0;
  int nextId_ = 1;
  std::map<int, std::shared_ptr<Endpoint>> endpoints_;
};

}  // namespace platform::net
