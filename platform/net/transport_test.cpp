// Both transports: connect, ordered messages both ways, disconnects,
// refused connections, and streams that break the framing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "classlib/log.h"
#include "platform/net/memory_transport.h"
#include "platform/net/tcp_transport.h"

namespace platform::net {
namespace {

using Kind = TransportEvent::Kind;

struct Side {
  std::unique_ptr<Transport> transport;
  std::vector<TransportEvent> events;
  void Poll() { transport->Poll(events); }
  int Count(Kind kind) const {
    int n = 0;
    for (auto& e : events) n += e.kind == kind;
    return n;
  }
  const TransportEvent* First(Kind kind) const {
    for (auto& e : events)
      if (e.kind == kind) return &e;
    return nullptr;
  }
};

class TransportTest : public ::testing::TestWithParam<bool> {
 protected:
  bool tcp() const { return GetParam(); }
  std::unique_ptr<Transport> Make() {
    if (tcp()) return std::make_unique<TcpTransport>();
    return std::make_unique<MemoryTransport>(network_);
  }
  // Polls both sides until `done` holds: at most 5 s over TCP, 10 polls in memory.
  bool PumpUntil(Side& a, Side& b, const std::function<bool()>& done) {
    const int limit = tcp() ? 5000 : 10;
    for (int i = 0; i < limit; ++i) {
      a.Poll();
      b.Poll();
      if (done()) return true;
      if (tcp()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // A server listening on loopback and a client connected to it.
  void Connect(Side& server, Side& client, int& clientConn, int& serverConn) {
    server.transport = Make();
    client.transport = Make();
    ASSERT_EQ(server.transport->Listen("127.0.0.1", 0), NetworkError::Ok);
    ASSERT_NE(server.transport->listenPort(), 0);
    NetworkError error;
    clientConn = client.transport->Connect("127.0.0.1", server.transport->listenPort(), error);
    ASSERT_EQ(error, NetworkError::Ok);
    ASSERT_GT(clientConn, 0);
    ASSERT_TRUE(PumpUntil(server, client, [&] {
      return server.Count(Kind::Connected) == 1 && client.Count(Kind::Connected) == 1;
    }));
    serverConn = server.First(Kind::Connected)->connectionId;
    EXPECT_EQ(client.First(Kind::Connected)->connectionId, clientConn);
    server.events.clear();
    client.events.clear();
  }
  MemoryNetwork network_;
};

TEST_P(TransportTest, MessagesArriveWholeAndInOrderBothWays) {
  Side server, client;
  int c = 0, s = 0;
  Connect(server, client, c, s);
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> m(1 + (i * 97) % 2000, static_cast<uint8_t>(i));
    sent.push_back(m);
    ASSERT_EQ(client.transport->Send(c, m), NetworkError::Ok);
  }
  sent.push_back(std::vector<uint8_t>(32767, 0xAB));
  ASSERT_EQ(client.transport->Send(c, sent.back()), NetworkError::Ok);
  ASSERT_TRUE(PumpUntil(server, client, [&] { return server.Count(Kind::Data) == static_cast<int>(sent.size()); }));
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(server.events[i].connectionId, s);
    EXPECT_EQ(server.events[i].data, sent[i]) << i;
  }
  const std::vector<uint8_t> reply = {1, 2, 3};
  ASSERT_EQ(server.transport->Send(s, reply), NetworkError::Ok);
  ASSERT_TRUE(PumpUntil(server, client, [&] { return client.Count(Kind::Data) == 1; }));
  EXPECT_EQ(client.First(Kind::Data)->data, reply);
}

TEST_P(TransportTest, OverlongMessagesAndWrongChannelsAreRefused) {
  Side server, client;
  int c = 0, s = 0;
  Connect(server, client, c, s);
  classlib::LogCapture log;
  EXPECT_EQ(client.transport->Send(c, std::vector<uint8_t>(32768, 1)), NetworkError::MessageToLong);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "32768 bytes"));
  EXPECT_EQ(client.transport->Send(c, std::vector<uint8_t>{1}, 1), NetworkError::WrongChannel);
  EXPECT_EQ(client.transport->Send(c + 100, std::vector<uint8_t>{1}), NetworkError::WrongConnection);
  // The connection goes on.
  EXPECT_EQ(client.transport->Send(c, std::vector<uint8_t>{5}), NetworkError::Ok);
  ASSERT_TRUE(PumpUntil(server, client, [&] { return server.Count(Kind::Data) == 1; }));
}

TEST_P(TransportTest, ADisconnectIsNoticedByThePeer) {
  Side server, client;
  int c = 0, s = 0;
  Connect(server, client, c, s);
  // What was sent just before the disconnect still arrives first.
  ASSERT_EQ(client.transport->Send(c, std::vector<uint8_t>{9}), NetworkError::Ok);
  client.transport->Disconnect(c);
  ASSERT_TRUE(PumpUntil(server, client, [&] { return server.Count(Kind::Disconnected) == 1; }));
  EXPECT_EQ(server.Count(Kind::Data), 1);
  EXPECT_EQ(server.First(Kind::Disconnected)->connectionId, s);
  EXPECT_EQ(client.Count(Kind::Disconnected), 0);  // no event for the side that ended it
  EXPECT_EQ(server.transport->Send(s, std::vector<uint8_t>{1}), NetworkError::WrongConnection);
}

TEST_P(TransportTest, ClosingTheServerDisconnectsItsClients) {
  Side server, client;
  int c = 0, s = 0;
  Connect(server, client, c, s);
  server.transport->Close();
  EXPECT_EQ(server.transport->listenPort(), 0);
  ASSERT_TRUE(PumpUntil(server, client, [&] { return client.Count(Kind::Disconnected) == 1; }));
  EXPECT_EQ(client.First(Kind::Disconnected)->connectionId, c);
}

TEST_P(TransportTest, ConnectingWhereNobodyListensEndsWithAnError) {
  Side server, client;
  server.transport = Make();
  client.transport = Make();
  // Find a free port, then stop listening on it.
  ASSERT_EQ(server.transport->Listen("127.0.0.1", 0), NetworkError::Ok);
  const uint16_t port = server.transport->listenPort();
  server.transport->Close();
  classlib::LogCapture log;
  NetworkError error;
  const int c = client.transport->Connect("127.0.0.1", port, error);
  ASSERT_GT(c, 0);
  ASSERT_TRUE(PumpUntil(server, client, [&] { return client.Count(Kind::Disconnected) == 1; }));
  EXPECT_NE(client.First(Kind::Disconnected)->error, NetworkError::Ok);
  EXPECT_EQ(client.Count(Kind::Connected), 0);
  EXPECT_TRUE(log.Contains("cannot connect"));
}

TEST_P(TransportTest, AStreamThatBreaksTheFramingClosesOnlyThatConnection) {
  Side server, good;
  int gc = 0, gs = 0;
  Connect(server, good, gc, gs);
  classlib::LogCapture log;
  // A misbehaving peer: a good frame, then a header announcing 40,000 bytes.
  const std::vector<uint8_t> raw = {1, 0, 42, 0x40, 0x9C, 1, 2, 3};
  Side bad;
  int rawFd = -1;
  if (tcp()) {
    rawFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(rawFd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.transport->listenPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(rawFd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ASSERT_EQ(::send(rawFd, raw.data(), raw.size(), MSG_NOSIGNAL), static_cast<ssize_t>(raw.size()));
    bad.transport = Make();  // polled, never used
  } else {
    bad.transport = Make();
    NetworkError error;
    const int bc = bad.transport->Connect("127.0.0.1", server.transport->listenPort(), error);
    ASSERT_TRUE(static_cast<MemoryTransport*>(bad.transport.get())->SendRaw(bc, raw));
  }
  ASSERT_TRUE(PumpUntil(server, bad, [&] { return server.Count(Kind::Disconnected) == 1; }));
  const int bs = server.First(Kind::Connected)->connectionId;
  EXPECT_EQ(server.Count(Kind::Data), 1);  // the good frame came through first
  EXPECT_EQ(server.First(Kind::Disconnected)->connectionId, bs);
  EXPECT_EQ(server.First(Kind::Disconnected)->error, NetworkError::BadMessage);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "40000 bytes"));
  if (rawFd >= 0) ::close(rawFd);
  // The other connection goes on.
  server.events.clear();
  ASSERT_EQ(good.transport->Send(gc, std::vector<uint8_t>{8}), NetworkError::Ok);
  ASSERT_TRUE(PumpUntil(server, good, [&] { return server.Count(Kind::Data) == 1; }));
  EXPECT_EQ(server.First(Kind::Data)->connectionId, gs);
}

// A peer that connects and never reads: once its queue passes the limit the
// server closes it (one line in the log, not one a message), and the peer
// sees the connection end.
TEST(TcpTransportLimits, APeerThatDoesNotReadIsClosedOnceItsQueueIsFull) {
  TcpTransport server;
  server.set_maxQueuedBytes(64u << 10);
  ASSERT_EQ(server.Listen("127.0.0.1", 0), NetworkError::Ok);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  const int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.listenPort());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  std::vector<TransportEvent> events;
  int id = 0;
  for (int i = 0; i < 5000 && id == 0; ++i) {
    server.Poll(events);
    for (const auto& e : events)
      if (e.kind == TransportEvent::Kind::Connected) id = e.connectionId;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(id, 0);
  classlib::LogCapture log;
  const std::vector<uint8_t> message(30000, 7);
  int refused = 0;
  for (int i = 0; i < 2000 && refused < 50; ++i) refused += server.Send(id, message) == NetworkError::NoResources;
  EXPECT_EQ(refused, 50);
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.text.find("too many bytes waiting") != std::string::npos;
  EXPECT_EQ(lines, 1);
  events.clear();
  server.Poll(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TransportEvent::Kind::Disconnected);
  EXPECT_EQ(events[0].connectionId, id);
  EXPECT_EQ(server.QueuedBytes(id), 0u);
  ::close(fd);
}

// Kept alive, a quiet connection lasts past the silence limit and the
// keep-alive frames reach nobody; once one end stops (it hangs: no close, no
// bytes), the other ends the connection as timed out, after the limit.
TEST(TcpTransportLimits, AQuietConnectionIsKeptAliveAndASilentPeerIsDropped) {
  using Clock = std::chrono::steady_clock;
  constexpr int kSilenceMs = 2000;
  TcpTransport server, client;
  for (TcpTransport* t : {&server, &client}) t->set_keepAlive(50, kSilenceMs);
  ASSERT_EQ(server.Listen("127.0.0.1", 0), NetworkError::Ok);
  NetworkError error = NetworkError::Ok;
  const int outgoing = client.Connect("127.0.0.1", server.listenPort(), error);
  ASSERT_NE(outgoing, 0);
  std::vector<TransportEvent> events;
  int incoming = 0;
  bool ended = false, data = false;
  auto pollBoth = [&](bool clientToo) {
    events.clear();
    server.Poll(events);
    if (clientToo) client.Poll(events);
    for (const TransportEvent& e : events) {
      if (e.kind == Kind::Connected && incoming == 0) incoming = e.connectionId;
      ended = ended || e.kind == Kind::Disconnected;
      data = data || e.kind == Kind::Data;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  for (const auto until = Clock::now() + std::chrono::milliseconds(kSilenceMs * 5 / 4); Clock::now() < until;)
    pollBoth(true);
  ASSERT_NE(incoming, 0);
  EXPECT_FALSE(ended) << "a connection kept alive ended";
  EXPECT_FALSE(data) << "a keep-alive frame was handed on as a message";
  // The client hangs.
  classlib::LogCapture log;
  const auto stopped = Clock::now();
  TransportEvent last;
  while (!ended && Clock::now() - stopped < std::chrono::seconds(20)) {
    pollBoth(false);
    for (const TransportEvent& e : events)
      if (e.kind == Kind::Disconnected) last = e;
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(last.connectionId, incoming);
  EXPECT_EQ(last.error, NetworkError::Timeout);
  EXPECT_GE(Clock::now() - stopped, std::chrono::milliseconds(kSilenceMs - 100));
  EXPECT_TRUE(log.Contains("nothing heard from"));
}

// The in-process network's delay: what is sent toward the held ends waits
// through that many of the receiver's polls, in order, then arrives; the
// other way is not held; a close behind held bytes comes after them; the
// delay is bounded.
TEST(MemoryNetworkDelay, HoldsDeliveryTowardTheChosenEndsForTheGivenPollsInOrder) {
  MemoryNetwork network;
  MemoryTransport server(network), client(network);
  ASSERT_EQ(server.Listen("127.0.0.1", 0), NetworkError::Ok);
  NetworkError error;
  const int c = client.Connect("127.0.0.1", server.listenPort(), error);
  std::vector<TransportEvent> se, ce;
  server.Poll(se);
  client.Poll(ce);
  ASSERT_EQ(se.size(), 1u);
  const int s = se[0].connectionId;
  se.clear();
  ce.clear();
  auto data = [](const std::vector<TransportEvent>& ev) {
    std::vector<int> d;
    for (const TransportEvent& e : ev)
      if (e.kind == TransportEvent::Kind::Data) d.push_back(e.data.at(0));
    return d;
  };

  network.SetDelay(3, MemoryNetwork::Toward::Clients);
  ASSERT_EQ(server.Send(s, std::vector<uint8_t>{1}), NetworkError::Ok);
  client.Poll(ce);
  ASSERT_EQ(server.Send(s, std::vector<uint8_t>{2}), NetworkError::Ok);
  // Sent once the delay has ended, a message still waits behind the held ones.
  network.SetDelay(0);
  ASSERT_EQ(server.Send(s, std::vector<uint8_t>{3}), NetworkError::Ok);
  network.SetDelay(3, MemoryNetwork::Toward::Clients);
  ASSERT_EQ(client.Send(c, std::vector<uint8_t>{7}), NetworkError::Ok);
  server.Poll(se);
  EXPECT_EQ(data(se), std::vector<int>{7});  // toward the listener: not held
  client.Poll(ce);
  client.Poll(ce);
  EXPECT_EQ(data(ce), std::vector<int>{});  // held through three polls
  client.Poll(ce);
  EXPECT_EQ(data(ce), std::vector<int>{1});
  client.Poll(ce);
  EXPECT_EQ(data(ce), (std::vector<int>{1, 2, 3}));

  // A close behind held bytes is noticed after them.
  network.SetDelay(2);
  ASSERT_EQ(server.Send(s, std::vector<uint8_t>{4}), NetworkError::Ok);
  server.Disconnect(s);
  ce.clear();
  client.Poll(ce);
  client.Poll(ce);
  EXPECT_TRUE(ce.empty());
  client.Poll(ce);
  ASSERT_EQ(ce.size(), 2u);
  EXPECT_EQ(data(ce), std::vector<int>{4});
  EXPECT_EQ(ce[1].kind, TransportEvent::Kind::Disconnected);

  // Bounded: no setting holds a link for ever.
  network.SetDelay(1 << 30);
  EXPECT_EQ(network.delayTowardClients(), MemoryNetwork::kMaxDelayPolls);
  network.SetDelay(-5, MemoryNetwork::Toward::Listeners);
  EXPECT_EQ(network.delayTowardListeners(), 0);
}

INSTANTIATE_TEST_SUITE_P(Transports, TransportTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Tcp") : std::string("Memory"); });

}  // namespace
}  // namespace platform::net
