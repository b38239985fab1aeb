/*
 * Carries framed messages over non-blocking TCP sockets and hands the results to the caller as
 * events. Listen and Connect set up sockets, and Connect leaves a Connection in a map keyed by id.
 * Send appends a frame to that connection's queue and tries to write it. Poll does the rest: it
 * accepts, finishes connects, reads and decodes, applies the time limits and flushes, so without
 * regular polls nothing is received and no connection end is reported. A connection that fails is
 * removed through End, which adds a Disconnected event, while Disconnect removes one silently.
 */
#include "platform/net/tcp_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "classlib/log.h"

namespace platform {

// There is no default label, so a compiler that checks switches can point out an enumerator
// without a case; a value outside the enum gives "unknown".
const char* NetworkErrorName(NetworkError error) {
  switch (error) {
    case NetworkError::Ok: return "Ok";
    case NetworkError::WrongHost: return "WrongHost";
    case NetworkError::WrongConnection: return "WrongConnection";
    case NetworkError::WrongChannel: return "WrongChannel";
    case NetworkError::NoResources: return "NoResources";
    case NetworkError::BadMessage: return "BadMessage";
    case NetworkError::Timeout: return "Timeout";
    case NetworkError::MessageToLong: return "MessageToLong";
    case NetworkError::WrongOperation: return "WrongOperation";
    case NetworkError::VersionMismatch: return "VersionMismatch";
    case NetworkError::CRCMismatch: return "CRCMismatch";
    case NetworkError::DNSFailure: return "DNSFailure";
  }
  return "unknown";
}

namespace net {
namespace {

std::string AddressText(const sockaddr* sa) {
  char host[INET6_ADDRSTRLEN] = {};
  uint16_t port = 0;
  if (sa->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(sa);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
    return std::string(host) + ":" + std::to_string(port);
  }
  if (sa->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(sa);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    port = ntohs(in6->sin6_port);
    // The brackets keep the colons of the address apart from the one before the port: ::1 and port
    // 80 give [::1]:80.
    return "[" + std::string(host) + "]:" + std::to_string(port);
  }
  return "";
}

// Resolves an address and port into socket addresses; a numeric address
// needs no name service.
NetworkError Resolve(const std::string& address, uint16_t port, bool passive,
                     std::vector<std::vector<uint8_t>>& out, std::vector<int>& families) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Without a socket type, getaddrinfo may list the same address once for each type it knows.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  // A null host means the wildcard address when passive is set and loopback otherwise, so an empty
  // address given to Connect reaches this machine.
  const int rc = getaddrinfo(address.empty() ? nullptr : address.c_str(), service.c_str(), &hints, &list);
  if (rc != 0 || !list) {
    classlib::Log::Warning("Network: the address \"" + address + "\" could not be resolved (" + gai_strerror(rc) + ")");
    if (list) freeaddrinfo(list);
    return NetworkError::DNSFailure;
  }
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    const auto* p = reinterpret_cast<const uint8_t*>(ai->ai_addr);
    // The address bytes are copied because the list is freed below. out and families grow
    // together, so index i means the same address in both.
    out.emplace_back(p, p + ai->ai_addrlen);
    families.push_back(ai->ai_family);
  }
  freeaddrinfo(list);
  return NetworkError::Ok;
}

// Turns off Nagle's algorithm, so a small message does not wait for earlier data to be
// acknowledged. A failure costs only delay, so the result is ignored.
void SetNoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// An interrupted call counts as "try again later" too: callers stop for now and keep the
// connection.
bool WouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK || e == EINTR; }

}  // namespace

TcpTransport::TcpTransport() = default;

TcpTransport::~TcpTransport() { Close(); }

NetworkError TcpTransport::Listen(const std::string& address, uint16_t port) {
  // One listening socket at a time; Close must come before a second Listen.
  if (listenFd_ >= 0) return NetworkError::WrongOperation;
  std::vector<std::vector<uint8_t>> addrs;
  std::vector<int> families;
  if (auto e = Resolve(address.empty() ? "0.0.0.0" : address, port, true, addrs, families); e != NetworkError::Ok)
    return e;
  // The first address that can be bound wins and the rest are left alone. One that fails is logged
  // and skipped, and NoResources is returned only when none worked.
  for (size_t i = 0; i < addrs.size(); ++i) {
    const int fd = socket(families[i], SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    int one = 1;
    // Lets a restarted host bind its port again while old connections on it are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const auto* sa = reinterpret_cast<const sockaddr*>(addrs[i].data());
    if (bind(fd, sa, static_cast<socklen_t>(addrs[i].size())) != 0 || listen(fd, 16) != 0) {
      classlib::Log::Warning("Network: cannot listen on " + AddressText(sa) + " (" + std::strerror(errno) + ")");
      ::close(fd);
      continue;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // With port 0 the system picks the port at bind, so the real number has to be read back from
    // the socket.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    listenPort_ = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    listenFd_ = fd;
    return NetworkError::Ok;
  }
  return NetworkError::NoResources;
}

// Tries the remaining addresses in turn until a connect is under way. Each is taken off the list
// first, so it is tried once. Poll calls this again when an attempt fails, which is why a socket
// left from the last one is closed here.
bool TcpTransport::StartAttempt(Connection& c) {
  while (!c.candidates.empty()) {
    Candidate cand = std::move(c.candidates.front());
    c.candidates.erase(c.candidates.begin());
    if (c.fd >= 0) ::close(c.fd);
    c.fd = socket(cand.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) continue;
    SetNoDelay(c.fd);
    const auto* sa = reinterpret_cast<const sockaddr*>(cand.address.data());
    c.peer = AddressText(sa);
    if (connect(c.fd, sa, static_cast<socklen_t>(cand.address.size())) == 0 || errno == EINPROGRESS) {
      // Set even when connect succeeds at once, so that the Connected event comes from Poll in
      // either case.
      c.connecting = true;
      return true;
    }
    ::close(c.fd);
    // Marks the descriptor as gone, so that End or the next attempt does not close it twice.
    c.fd = -1;
  }
  return false;
}

int TcpTransport::Connect(const std::string& address, uint16_t port, NetworkError& error) {
  std::vector<std::vector<uint8_t>> addrs;
  std::vector<int> families;
  error = Resolve(address, port, false, addrs, families);
  if (error != NetworkError::Ok) return 0;
  auto c = std::make_unique<Connection>();
  for (size_t i = 0; i < addrs.size(); ++i) c->candidates.push_back({addrs[i], families[i]});
  // One deadline covers all the addresses of the name and is not renewed between them: with 5000
  // ms, a first address refused after 1000 ms leaves 4000 ms for the others.
  c->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
  if (!StartAttempt(*c)) {
    error = NetworkError::NoResources;
    return 0;
  }
  // Ids start at 1 and count up, also across Close, so 0 can stand for failure. A failure here
  // returns before the connection is stored, and no event follows it.
  const int id = nextId_++;
  connections_[id] = std::move(c);
  return id;
}

NetworkError TcpTransport::Send(int connectionId, std::span<const uint8_t> message, int channel) {
  if (channel != 0) return NetworkError::WrongChannel;
  auto it = connections_.find(connectionId);
  if (it == connections_.end()) return NetworkError::WrongConnection;
  if (message.size() > kMaxFrameSize) {
    classlib::Log::Error("Network: a message of " + std::to_string(message.size()) +
                         " bytes is longer than the limit of " + std::to_string(kMaxFrameSize) + " and is not sent");
    return NetworkError::MessageToLong;
  }
  if (message.empty()) return NetworkError::BadMessage;
  Connection& c = *it->second;
  // Later sends stop here without logging, so a full queue gives one log line. The flag is needed
  // because Send has no event list to report the end in; Poll does that.
  if (c.overfull) return NetworkError::NoResources;
  // Only unsent bytes count. With a limit of 65536, a message of 30000 passes while 30002 bytes
  // wait (60002) and is refused while 60004 wait (90004).
  if (c.out.size() - c.outStart + message.size() > maxQueuedBytes_) {
    // A peer that does not read what it is sent is closed, not kept while
    // every later message is refused.
    classlib::Log::Error("Network: the connection to " + c.peer +
                         " has too many bytes waiting (the peer does not read them); it is closed");
    c.overfull = true;
    return NetworkError::NoResources;
  }
  AppendFrame(c.out, message);
  c.lastSent = std::chrono::steady_clock::now();
  // While the connect is pending the frame just waits in the queue; the poll that sees the connect
  // succeed also flushes it.
  if (!c.connecting) Flush(c);  // errors show at the next poll
  return NetworkError::Ok;
}

// Writes until the queue is empty or the socket takes no more. A full socket is not an error: the
// rest stays queued for the next Send or Poll.
bool TcpTransport::Flush(Connection& c) {
  while (c.outStart < c.out.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the process.
    const ssize_t n = ::send(c.fd, c.out.data() + c.outStart, c.out.size() - c.outStart, MSG_NOSIGNAL);
    if (n > 0) {
      c.outStart += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && WouldBlock(errno)) break;
    return false;
  }
  // Sent bytes are skipped by moving outStart, as erasing the front after each write would shift
  // the whole queue. The space is reclaimed when everything is sent, or once more than 1 MiB of
  // sent bytes has piled up.
  if (c.outStart == c.out.size()) {
    c.out.clear();
    c.outStart = 0;
  } else if (c.outStart > (1u << 20)) {
    c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outStart));
    c.outStart = 0;
  }
  return true;
}

// Destroys the Connection, so a reference to it is dead after this call; Poll therefore logs the
// peer first and moves on to the next id right after.
void TcpTransport::End(int id, NetworkError error, std::vector<TransportEvent>& events) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  if (it->second->fd >= 0) ::close(it->second->fd);
  connections_.erase(it);
  TransportEvent ev;
  ev.kind = TransportEvent::Kind::Disconnected;
  ev.connectionId = id;
  ev.error = error;
  events.push_back(std::move(ev));
}

void TcpTransport::Poll(std::vector<TransportEvent>& events) {
  // New connections (a bounded number per poll).
  for (int i = 0; listenFd_ >= 0 && i < 64; ++i) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    SetNoDelay(fd);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->peer = AddressText(reinterpret_cast<sockaddr*>(&peer));
    c->lastHeard = c->lastSent = std::chrono::steady_clock::now();
    // A transport that keeps alive greets a new connection at once (below,
    // in this poll): whoever connects learns straight away that a peer of
    // this network answers there, before anything else is said.
    if (keepAliveMs_ > 0) c->lastSent -= std::chrono::milliseconds(keepAliveMs_);
    const int id = nextId_++;
    connections_[id] = std::move(c);
    TransportEvent ev;
    ev.kind = TransportEvent::Kind::Connected;
    ev.connectionId = id;
    events.push_back(std::move(ev));
  }

  // The ids are copied because End erases from the map during the loop. They are gathered after
  // the accepts, so new connections are served in this same poll.
  std::vector<int> ids;
  ids.reserve(connections_.size());
  for (auto& [id, c] : connections_) ids.push_back(id);
  // Read after the accepts, so that a new connection's backdated lastSent is already due: with an
  // interval of 50 ms, now - lastSent is at least 50 and the keep-alive check below passes.
  const auto now = std::chrono::steady_clock::now();
  uint8_t buffer[65536];
  std::vector<uint8_t> frame;
  for (int id : ids) {
    auto it = connections_.find(id);
    if (it == connections_.end()) continue;
    Connection& c = *it->second;
    if (c.overfull) {
      End(id, NetworkError::NoResources, events);
      continue;
    }
    if (c.connecting) {
      pollfd p{c.fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, 0);
      int soError = 0;
      if (ready > 0) {
        socklen_t len = sizeof soError;
        // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded (0) or
        // why it failed.
        getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &soError, &len);
      }
      if (ready > 0 && soError == 0) {
        c.connecting = false;
        // lastHeard has not been set before this point, so without this line the silence check
        // below could end the new connection at once. Control then falls through to reading and
        // flushing.
        c.lastHeard = c.lastSent = now;
        TransportEvent ev;
        ev.kind = TransportEvent::Kind::Connected;
        ev.connectionId = id;
        events.push_back(std::move(ev));
      } else if (ready > 0 || now >= c.deadline) {
        const bool timedOut = ready <= 0;
        // Only a refused attempt moves on to the next address; once the deadline has passed, the
        // addresses left are not tried.
        if (!timedOut && StartAttempt(c)) continue;  // the next address of the name
        classlib::Log::Warning("Network: cannot connect to " + c.peer + " (" +
                               (timedOut ? std::string("no answer in time") : std::string(std::strerror(soError))) + ")");
        End(id, NetworkError::Timeout, events);
        continue;
      } else {
        continue;
      }
    }
    // Read what has arrived (bounded per poll, so one peer cannot hold the frame).
    size_t readThisPoll = 0;
    bool closed = false;
    NetworkError closeError = NetworkError::Ok;
    // Up to 16 full buffers of 64 KiB make the 1 MiB. What is left stays in the socket for the
    // next poll, and so does a close behind it.
    while (readThisPoll < (1u << 20)) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        readThisPoll += static_cast<size_t>(n);
        c.lastHeard = now;
        if (!c.decoder.Feed({buffer, static_cast<size_t>(n)})) break;
        continue;
      }
      if (n == 0) {
        closed = true;
      } else if (!WouldBlock(errno)) {
        closed = true;
        // Zero bytes is an orderly close and keeps Ok; a read error, such as a reset, is reported
        // as Timeout.
        closeError = NetworkError::Timeout;
      }
      break;
    }
    // Whole frames are handed on before the checks for a broken stream or a close, so messages
    // that arrived ahead of either come before the Disconnected event.
    while (c.decoder.Next(frame)) {
      if (keepAliveMs_ > 0 && IsKeepAlive(frame)) continue;
      TransportEvent ev;
      ev.kind = TransportEvent::Kind::Data;
      ev.connectionId = id;
      ev.data = frame;
      events.push_back(std::move(ev));
    }
    if (c.decoder.failed()) {
      classlib::Log::Error("Network: refused the stream from " + c.peer + ": " + c.decoder.error() +
                           "; the connection is closed");
      End(id, NetworkError::BadMessage, events);
      continue;
    }
    if (closed) {
      End(id, closeError, events);
      continue;
    }
    // Any bytes received reset this clock, even part of a frame.
    if (silenceMs_ > 0 && now - c.lastHeard >= std::chrono::milliseconds(silenceMs_)) {
      classlib::Log::Warning("Network: nothing heard from " + c.peer + " for " + std::to_string(silenceMs_ / 1000) +
                             " s; the connection is closed");
      End(id, NetworkError::Timeout, events);
      continue;
    }
    // Nothing is added while bytes still wait in the queue, as those will show life themselves
    // once they go out.
    if (keepAliveMs_ > 0 && now - c.lastSent >= std::chrono::milliseconds(keepAliveMs_) && c.outStart == c.out.size()) {
      const uint8_t alive[1] = {kKeepAliveByte};
      AppendFrame(c.out, alive);
      c.lastSent = now;
    }
    if (!Flush(c)) End(id, NetworkError::Timeout, events);
  }
}

// Counts frame headers too, but not bytes the system has already taken for sending. An unknown id
// gives 0.
size_t TcpTransport::QueuedBytes(int connectionId) const {
  auto it = connections_.find(connectionId);
  return it == connections_.end() ? 0 : it->second->out.size() - it->second->outStart;
}

void TcpTransport::Wait(int timeoutMs) {
  if (timeoutMs <= 0) return;
  std::vector<pollfd> fds;
  fds.reserve(connections_.size() + 1);
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  auto now = std::chrono::steady_clock::now();
  for (auto& [id, c] : connections_) {
    if (c->fd < 0) continue;
    // Room to write is asked for only when bytes wait; an idle socket is nearly always writable
    // and would end the wait at once.
    short events = POLLIN;
    if (c->connecting) {
      events = POLLOUT;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count();
      // The cast drops the fraction, so 1 ms is added to avoid waking just before the deadline:
      // 30.6 ms left gives 31. A deadline already past gives 0, and with several connects the
      // nearest one decides.
      timeoutMs = static_cast<int>(std::max<long long>(0, std::min<long long>(timeoutMs, left + 1)));
    } else if (c->outStart < c->out.size()) {
      events |= POLLOUT;
    }
    fds.push_back({c->fd, events, 0});
  }
  ::poll(fds.data(), fds.size(), timeoutMs);
}

void TcpTransport::Disconnect(int connectionId) {
  auto it = connections_.find(connectionId);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  // A single pass that does not wait: what the socket does not take now is lost, as is everything
  // queued on a connection still connecting.
  if (!c.connecting) Flush(c);  // best effort: what is queued goes out first
  if (c.fd >= 0) {
    ::shutdown(c.fd, SHUT_WR);
    ::close(c.fd);
  }
  connections_.erase(it);
}

void TcpTransport::Close() {
  while (!connections_.empty()) Disconnect(connections_.begin()->first);
  if (listenFd_ >= 0) ::close(listenFd_);
  // Allows a new Listen, and makes a second Close, such as the destructor's, do nothing.
  listenFd_ = -1;
  listenPort_ = 0;
}

std::string TcpTransport::PeerAddress(int connectionId) const {
  auto it = connections_.find(connectionId);
  // For an outgoing connection this is the address last tried, not the name given to Connect.
  return it == connections_.end() ? "" : it->second->peer;
}

std::string TcpTransport::LocalAddress(int connectionId) const {
  auto it = connections_.find(connectionId);
  if (it == connections_.end() || it->second->fd < 0) return "";
  sockaddr_storage local{};
  socklen_t len = sizeof local;
  if (::getsockname(it->second->fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "";
  return AddressText(reinterpret_cast<const sockaddr*>(&local));
}

}  // namespace net
}  // namespace platform
