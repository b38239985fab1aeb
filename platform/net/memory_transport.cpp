/*
 * Carries framed bytes between transports in one process without sockets. Listening enters a
 * transport in the network's map under its port, and connecting makes a pair of endpoints, one
 * owned by each side, that refer to each other weakly. Sending puts bytes straight into the peer's
 * buffers, but the peer learns of connections, data and closes as events when it is polled. Ids
 * are counted per transport, so the two ends of a connection may have different ones.
 */
#include "platform/net/memory_transport.h"

#include <algorithm>

#include "classlib/log.h"

namespace platform::net {

// The map holds plain pointers. A listener that outlives the network has its pointer cleared here,
// so its later Close does not reach into a map that is gone.
MemoryNetwork::~MemoryNetwork() {
  for (auto& [port, t] : listeners_) t->network_ = nullptr;
}

void MemoryNetwork::SetDelay(int polls, Toward toward) {
  polls = std::clamp(polls, 0, kMaxDelayPolls);
  if (toward != Toward::Listeners) delayToClients_ = polls;
  if (toward != Toward::Clients) delayToListeners_ = polls;
}

MemoryTransport::~MemoryTransport() { Close(); }

void MemoryTransport::Deliver(Endpoint& to, std::vector<uint8_t> bytes) {
  const int delay = !network_ ? 0 : to.client ? network_->delayToClients_ : network_->delayToListeners_;
  // Bytes behind held ones wait for them: the stream keeps its order.
  if (delay == 0 && to.held.empty()) {
    to.inbox.insert(to.inbox.end(), bytes.begin(), bytes.end());
    return;
  }
  // A chunk never gets fewer polls than the one ahead of it. With 3 polls left on the last held
  // chunk, bytes sent at delay 0 also get 3, and both arrive at the fourth Poll.
  const int polls = std::max(delay, to.held.empty() ? 0 : to.held.back().polls);
  to.held.push_back(Held{polls, std::move(bytes)});
}

NetworkError MemoryTransport::Listen(const std::string& /*address*/, uint16_t port) {
  // A transport listens on one port at a time; it must Close before it can listen again.
  if (!network_ || listenPort_ != 0) return NetworkError::WrongOperation;
  if (port == 0) {
    while (network_->listeners_.count(network_->nextPort_)) ++network_->nextPort_;
    port = network_->nextPort_++;
  }
  if (network_->listeners_.count(port)) return NetworkError::NoResources;
  network_->listeners_[port] = this;
  listenPort_ = port;
  return NetworkError::Ok;
}

int MemoryTransport::Adopt(std::shared_ptr<Endpoint> endpoint) {
  const int id = nextId_++;
  endpoints_[id] = std::move(endpoint);
  return id;
}

// A refusal is not reported here: the caller gets an id and Ok either way, and the next Poll
// brings a Disconnected event with Timeout, without a Connected one before it.
int MemoryTransport::Connect(const std::string& address, uint16_t port, NetworkError& error) {
  error = NetworkError::Ok;
  auto mine = std::make_shared<Endpoint>();
  mine->client = true;
  mine->peerName = address + ":" + std::to_string(port);
  MemoryTransport* server = nullptr;
  if (network_) {
    auto it = network_->listeners_.find(port);
    if (it != network_->listeners_.end()) server = it->second;
  }
  if (!server) {
    mine->announce = false;
    mine->refused = true;
  } else {
    auto theirs = std::make_shared<Endpoint>();
    theirs->peerName = "memory client";
    mine->peer = theirs;
    theirs->peer = mine;
    server->Adopt(std::move(theirs));
  }
  return Adopt(std::move(mine));
}

NetworkError MemoryTransport::Send(int connectionId, std::span<const uint8_t> message, int channel) {
  if (channel != 0) return NetworkError::WrongChannel;
  auto it = endpoints_.find(connectionId);
  if (it == endpoints_.end()) return NetworkError::WrongConnection;
  if (message.size() > kMaxFrameSize) {
    classlib::Log::Error("Network: a message of " + std::to_string(message.size()) +
                         " bytes is longer than the limit of " + std::to_string(kMaxFrameSize) + " and is not sent");
    return NetworkError::MessageToLong;
  }
  if (message.empty()) return NetworkError::BadMessage;
  // With the peer gone the message is dropped and the result is still Ok; the sender finds out
  // from the Disconnected event of its next Poll.
  if (auto peer = it->second->peer.lock(); peer && !peer->peerClosed) {
    std::vector<uint8_t> framed;
    AppendFrame(framed, message);
    Deliver(*peer, std::move(framed));
  }
  return NetworkError::Ok;
}

bool MemoryTransport::SendRaw(int connectionId, std::span<const uint8_t> bytes) {
  auto it = endpoints_.find(connectionId);
  if (it == endpoints_.end()) return false;
  auto peer = it->second->peer.lock();
  if (!peer) return false;
  Deliver(*peer, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return true;
}

// Only marks the other endpoint, which stays in its owner's map until polled, so bytes already
// sent to it can still be read.
void MemoryTransport::ClosePeer(Endpoint& e) {
  if (auto peer = e.peer.lock()) peer->peerClosed = true;
  e.peer.reset();
}

void MemoryTransport::Poll(std::vector<TransportEvent>& events) {
  std::vector<uint8_t> frame;
  for (auto it = endpoints_.begin(); it != endpoints_.end();) {
    Endpoint& e = *it->second;
    // Erases the endpoint and moves the iterator on, so e is dangling afterwards and each caller
    // must continue at once without touching it or advancing again.
    auto ended = [&](NetworkError error) {
      TransportEvent ev;
      ev.kind = TransportEvent::Kind::Disconnected;
      ev.connectionId = it->first;
      ev.error = error;
      events.push_back(std::move(ev));
      ClosePeer(e);
      it = endpoints_.erase(it);
    };
    if (e.refused) {
      classlib::Log::Warning("Network: cannot connect to " + e.peerName + " (nobody listens there)");
      ended(NetworkError::Timeout);
      continue;
    }
    if (e.announce) {
      e.announce = false;
      TransportEvent ev;
      ev.kind = TransportEvent::Kind::Connected;
      ev.connectionId = it->first;
      events.push_back(std::move(ev));
    }
    // Counted down before the test for below 0: a delay of 1 gives 0 at the first Poll, which
    // holds, and -1 at the second, which delivers.
    for (Held& h : e.held) --h.polls;
    while (!e.held.empty() && e.held.front().polls < 0) {
      e.inbox.insert(e.inbox.end(), e.held.front().bytes.begin(), e.held.front().bytes.end());
      e.held.pop_front();
    }
    if (!e.inbox.empty()) {
      e.decoder.Feed(e.inbox);
      e.inbox.clear();
    }
    while (e.decoder.Next(frame)) {
      TransportEvent ev;
      ev.kind = TransportEvent::Kind::Data;
      ev.connectionId = it->first;
      ev.data = frame;
      events.push_back(std::move(ev));
    }
    // Checked after the loop, so whole frames ahead of the bad bytes are still handed out before
    // the connection ends.
    if (e.decoder.failed()) {
      classlib::Log::Error("Network: refused the stream from " + e.peerName + ": " + e.decoder.error() +
                           "; the connection is closed");
      ended(NetworkError::BadMessage);
      continue;
    }
    if (e.peerClosed && e.held.empty()) {
      ended(NetworkError::Ok);
      continue;
    }
    ++it;
  }
}

// Raises no event on this side, and bytes not yet polled here are lost; the other end sees a
// Disconnected event with Ok.
void MemoryTransport::Disconnect(int connectionId) {
  auto it = endpoints_.find(connectionId);
  if (it == endpoints_.end()) return;
  ClosePeer(*it->second);
  endpoints_.erase(it);
}

void MemoryTransport::Close() {
  while (!endpoints_.empty()) Disconnect(endpoints_.begin()->first);
  if (network_ && listenPort_ != 0) network_->listeners_.erase(listenPort_);
  listenPort_ = 0;
}

std::string MemoryTransport::PeerAddress(int connectionId) const {
  auto it = endpoints_.find(connectionId);
  return it == endpoints_.end() ? "" : it->second->peerName;
}

}  // namespace platform::net
