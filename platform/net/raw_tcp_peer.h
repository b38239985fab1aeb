#pragma once
// Test support: a peer on a plain loopback socket that speaks framed bytes by
// hand, as a hostile program would: it sends what it likes, reads only when
// asked (or never), and may keep a small receive buffer.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/framing.h"

namespace platform::nettest {

class RawTcpPeer {
 public:
  // Connects to `address`:`port` (blocking; an IPv4 address in network
  // order, loopback by default). `receiveBuffer` > 0 shrinks the socket's
  // receive buffer first; `source` (network order, 0: any) is the address
  // it connects from.
  explicit RawTcpPeer(uint16_t port, int receiveBuffer = 0, uint32_t address = htonl(INADDR_LOOPBACK),
                      uint32_t source = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (source != 0) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      from.sin_addr.s_addr = source;
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        Close();
        return;
      }
    }
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = address;
    // Connects without blocking, waiting at most kConnectWaitMs: a server
    // whose backlog is full must not hold the test.
    const int flags = fcntl(fd_, F_GETFL, 0);
    fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      pollfd p{fd_, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof error;
      if (errno != EINPROGRESS || ::poll(&p, 1, kConnectWaitMs) != 1 ||
          getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        Close();
        return;
      }
    }
    fcntl(fd_, F_SETFL, flags);
  }
  static constexpr int kConnectWaitMs = 2000;
  ~RawTcpPeer() { Close(); }
  RawTcpPeer(const RawTcpPeer&) = delete;
  RawTcpPeer& operator=(const RawTcpPeer&) = delete;

  bool connected() const { return fd_ >= 0 && !closedByPeer; }
  // Sends one framed message without waiting; false when it did not all go.
  bool Send(std::span<const uint8_t> message) {
    std::vector<uint8_t> framed;
    if (fd_ < 0 || !net::AppendFrame(framed, message)) return false;
    return SendRaw(framed);
  }
  bool SendRaw(std::span<const uint8_t> bytes) {
    if (fd_ < 0) return false;
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n == static_cast<ssize_t>(bytes.size());
  }
  // Reads what has come, waiting up to `waitMs` for the first bytes; the
  // whole frames go to `frames`. Notes when the other end has closed.
  void Read(int waitMs = 0) {
    if (fd_ < 0) return;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return;
    uint8_t buffer[65536];
    for (int i = 0; i < 64; ++i) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        closedByPeer = true;
        break;
      }
      if (n < 0) break;
      decoder_.Feed({buffer, static_cast<size_t>(n)});
    }
    std::vector<uint8_t> frame;
    while (decoder_.Next(frame))
      if (!net::IsKeepAlive(frame)) frames.push_back(frame);
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::vector<std::vector<uint8_t>> frames;
  bool closedByPeer = false;

 private:
  int fd_ = -1;
  net::FrameDecoder decoder_;
};

}  // namespace platform::nettest
