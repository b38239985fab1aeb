#pragma once
// The byte transport under the network layer: listen, connect, send one
// message, poll once a frame, disconnect, close.
//
// Every implementation is reliable and ordered on its one channel (0):
// messages arrive whole, once, in the order sent, or the connection ends.
// Messages are framed (platform/net/framing.h), so a receiver sees the
// sender's message boundaries. Nothing blocks: Connect returns at once and
// reports the outcome through a later Poll; Send queues.
//
// Two implementations: TcpTransport (non-blocking sockets) and
// MemoryTransport (an in-process network for tests; the same framed bytes).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The network layer's error codes (connection.lastError and the error
// callbacks).
enum class NetworkError {
  Ok = 0,
  WrongHost = 1,
  WrongConnection = 2,
  WrongChannel = 3,
  NoResources = 4,
  BadMessage = 5,
  Timeout = 6,
  MessageToLong = 7,
  WrongOperation = 8,
  VersionMismatch = 9,
  CRCMismatch = 10,
  DNSFailure = 11,
};
const char* NetworkErrorName(NetworkError error);

namespace net {

// One thing that happened on a transport since the last poll.
struct TransportEvent {
  enum class Kind { Connected, Data, Disconnected };
  Kind kind = Kind::Data;
  int connectionId = 0;
  std::vector<uint8_t> data;               // Data: one message
  NetworkError error = NetworkError::Ok;   // Disconnected: why (Ok: closed by the peer or by us)
};

class Transport {
 public:
  virtual ~Transport() = default;

  // Accepts connections on `address` (a numeric address or a host name;
  // empty: every local address) and `port` (0: any free port, see
  // listenPort). Incoming connections arrive as Connected events.
  virtual NetworkError Listen(const std::string& address, uint16_t port) = 0;
  // The port being listened on (after Listen with port 0, the one chosen);
  // 0 when not listening.
  virtual uint16_t listenPort() const = 0;
  // Starts a connection; returns its id (> 0) or 0 with `error` set. The
  // outcome is a Connected or Disconnected event at a later Poll.
  virtual int Connect(const std::string& address, uint16_t port, NetworkError& error) = 0;
  // Queues one message (1 to 32767 bytes) on channel 0 of a connection.
  // A longer one is refused with MessageToLong and logged.
  virtual NetworkError Send(int connectionId, std::span<const uint8_t> message, int channel = 0) = 0;
  // Moves what happened since the last poll (connections made, messages
  // received, connections ended) into `events`, and pushes queued bytes out.
  virtual void Poll(std::vector<TransportEvent>& events) = 0;
  // Ends one connection; no event follows for it.
  virtual void Disconnect(int connectionId) = 0;
  // Ends every connection and stops listening.
  virtual void Close() = 0;
  // The address of the other end of a connection, as text ("" if unknown).
  virtual std::string PeerAddress(int connectionId) const = 0;
  // This end's own address of a connection, as text ("" if unknown): the
  // address the other end reached this machine at.
  virtual std::string LocalAddress(int /*connectionId*/) const { return ""; }
};

}  // namespace net
}  // namespace platform
