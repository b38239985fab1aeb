#pragma once
// The transport over TCP: non-blocking sockets, IPv4 and IPv6, polled once a
// frame. A connection attempt that has not finished within the connect time
// limit ends with Timeout; a peer that sends a malformed frame is
// disconnected with BadMessage (and logged).
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/framing.h"
#include "platform/net/transport.h"

struct addrinfo;

namespace platform::net {

class TcpTransport final : public Transport {
 public:
  static constexpr int kDefaultConnectTimeoutMs = 5000;
  // Bytes queued for one connection beyond which Send refuses with
  // NoResources (the peer is not reading).
  static constexpr size_t kMaxQueuedBytes = 16u << 20;

  TcpTransport();
  ~TcpTransport() override;
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  NetworkError Listen(const std::string& address, uint16_t port) override;
  uint16_t listenPort() const override { return listenPort_; }
  int Connect(const std::string& address, uint16_t port, NetworkError& error) override;
  NetworkError Send(int connectionId, std::span<const uint8_t> message, int channel = 0) override;
  void Poll(std::vector<TransportEvent>& events) override;
  void Disconnect(int connectionId) override;
  void Close() override;
  std::string PeerAddress(int connectionId) const override;
  std::string LocalAddress(int connectionId) const override;

  // Waits up to `timeoutMs` (0: not at all) until a poll has work: a
  // connection to accept, bytes to read, room for queued bytes, a connect
  // that ends or times out. Returns at once when there is work already.
  void Wait(int timeoutMs);

  void set_connectTimeoutMs(int ms) { connectTimeoutMs_ = ms > 0 ? ms : 1; }
  // Keeps connections alive and finds those that went silent: a connection
  // sends a keep-alive frame when it has sent nothing for `intervalMs`, and
  // one that has received nothing (no frame, no keep-alive) for `silenceMs`
  // ends with Timeout, as a cut cable or a peer that hangs gives no close.
  // Both ends must keep alive (0, the default: off). A listening transport
  // that keeps alive sends its first keep-alive frame as soon as it accepts
  // a connection.
  void set_keepAlive(int intervalMs, int silenceMs) {
    keepAliveMs_ = intervalMs > 0 ? intervalMs : 0;
    silenceMs_ = silenceMs > 0 ? silenceMs : 0;
  }
  // The queued bytes per connection beyond which Send refuses (default
  // kMaxQueuedBytes).
  void set_maxQueuedBytes(size_t bytes) { maxQueuedBytes_ = bytes > 0 ? bytes : 1; }
  size_t QueuedBytes(int connectionId) const;
  int connectTimeoutMs() const { return connectTimeoutMs_; }
  size_t connectionCount() const { return connections_.size(); }

 private:
  struct Candidate {
    std::vector<uint8_t> address;  // a sockaddr
    int family = 0;
  };
  struct Connection {
    int fd = -1;
    bool connecting = false;
    std::chrono::steady_clock::time_point deadline;
    std::vector<Candidate> candidates;  // addresses still to try
    std::vector<uint8_t> out;
    size_t outStart = 0;
    FrameDecoder decoder;
    std::string peer;
    // The peer stopped reading and the queue passed its limit: the connection
    // is closed at the next poll.
    bool overfull = false;
    std::chrono::steady_clock::time_point lastHeard, lastSent;
  };

  bool StartAttempt(Connection& c);
  bool Flush(Connection& c);  // false on a send error
  void End(int id, NetworkError error, std::vector<TransportEvent>& events);

  int listenFd_ = -1;
  uint16_t listenPort_ = 0;
  int nextId_ = 1;
  int connectTimeoutMs_ = kDefaultConnectTimeoutMs;
  size_t maxQueuedBytes_ = kMaxQueuedBytes;
  int keepAliveMs_ = 0, silenceMs_ = 0;
  std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace platform::net
