#pragma once
// Test support: a game port on loopback served on a thread of its own, so
// that a match directory's check of it is answered while the test waits on
// other sockets. One that answers keeps its connections as a game host's
// transport does (it greets each new one with a keep-alive frame); one that
// does not only takes connections and says nothing, as a squatter's own
// listener would.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_transport.h"

namespace platform::nettest {

class GamePortStub {
 public:
  explicit GamePortStub(const std::string& address = "127.0.0.1", bool answers = true) {
    if (answers) transport_.set_keepAlive(1000, 15000);
    if (transport_.Listen(address, 0) != NetworkError::Ok) return;
    port_ = transport_.listenPort();
    thread_ = std::thread([this] {
      std::vector<net::TransportEvent> events;
      while (!stop_) {
        transport_.Wait(5);
        events.clear();
        transport_.Poll(events);
      }
    });
  }
  ~GamePortStub() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    transport_.Close();
  }
  GamePortStub(const GamePortStub&) = delete;
  GamePortStub& operator=(const GamePortStub&) = delete;
  // 0 when it could not listen.
  uint16_t port() const { return port_; }

 private:
  net::TcpTransport transport_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace platform::nettest
