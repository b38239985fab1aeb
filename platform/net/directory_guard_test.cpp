// Hostile clients against a real directory server on loopback: each speaks
// the directory's requests by hand on its own socket, and the server keeps
// the directory usable for everyone else.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "classlib/log.h"
#include "cmake/test_main.h"
#include "platform/net/game_port_stub.h"
#include "platform/net/match_service.h"
#include "platform/net/raw_tcp_peer.h"
#include "platform/net/tcp_transport.h"

namespace platform {
namespace {

using nettest::RawTcpPeer;

// Port 0: the fixture's game port, where a real host listens.
MatchService::Request Create(const std::string& name, const std::string& address = "127.0.0.1", int port = 0) {
  MatchService::Request q;
  q.kind = MatchService::Kind::Create;
  q.name = name;
  q.address = address;
  q.port = port;
  q.domain = 1;
  return q;
}
MatchService::Request List() {
  MatchService::Request q;
  q.kind = MatchService::Kind::List;
  q.domain = 1;
  return q;
}
MatchService::Request Join(NetworkID id) {
  MatchService::Request q;
  q.kind = MatchService::Kind::Join;
  q.networkId = id;
  q.domain = 1;
  return q;
}

// The attackers come from other loopback addresses than the real host and
// guest, so that the limits of one address hit only them.
const uint32_t kAttacker = htonl(0x7f000002);  // 127.0.0.2
const uint32_t kOtherAttacker = htonl(0x7f000003);

class DirectoryGuardTest : public ::testing::Test {
 protected:
  void Start(MatchDirectoryServer::Limits limits = {}) {
    server = std::make_unique<MatchDirectoryServer>(limits);
    ASSERT_EQ(server->Listen("127.0.0.1", 0), NetworkError::Ok);
    server->directory().set_clock([this] { return nowMs; });
    game = std::make_unique<nettest::GamePortStub>();
    gamePort = game->port();
    ASSERT_NE(gamePort, 0);
  }
  std::unique_ptr<RawTcpPeer> Connect(int receiveBuffer = 0, uint32_t from = 0) {
    auto peer = std::make_unique<RawTcpPeer>(server->listenPort(), receiveBuffer, htonl(INADDR_LOOPBACK), from);
    const size_t before = server->clientCount();
    for (int i = 0; i < 200 && server->clientCount() == before; ++i) server->Poll(5);
    return peer;
  }
  // Serves until `peer` has `count` answers (bounded); returns the last.
  MatchAnswer Answer(RawTcpPeer& peer, size_t count = 0) {
    if (count == 0) count = peer.frames.size() + 1;
    // A host check may take up to hostCheckMs of real time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (peer.frames.size() < count && peer.connected() && std::chrono::steady_clock::now() < until) {
      server->Poll(1);
      peer.Read(1);
    }
    if (peer.frames.size() < count) return MatchAnswer{false, "no answer", {}, {}};
    uint32_t id = 0;
    return net::DecodeMatchAnswer(peer.frames[count - 1], id);
  }
  MatchAnswer Ask(RawTcpPeer& peer, MatchService::Request q) {
    if (q.kind == MatchService::Kind::Create && q.port == 0) q.port = gamePort;
    EXPECT_TRUE(peer.Send(net::EncodeMatchRequest(++nextId, q)));
    const MatchAnswer a = Answer(peer);
    // A created match is answered once the server has reached its host.
    if (q.kind == MatchService::Kind::Create && a.success) {
      EXPECT_TRUE(server->directory().IsListed(a.info.networkId));
    }
    return a;
  }
  bool ServeUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      server->Poll(1);
    }
    return done();
  }
  int64_t nowMs = 1000;
  uint32_t nextId = 0;
  std::unique_ptr<MatchDirectoryServer> server;
  std::unique_ptr<nettest::GamePortStub> game;  // the real host's game port
  int gamePort = 0;
};

// One connection has a quota of matches; the rest of the directory stays
// open to others, and a connection's matches go when it does.
TEST_F(DirectoryGuardTest, AConnectionHasAQuotaOfMatchesAndTheyGoWithIt) {
  Start();
  auto greedy = Connect(), other = Connect();
  size_t created = 0;
  MatchAnswer last;
  for (int i = 0; i < 20; ++i) {
    last = Ask(*greedy, Create("greedy " + std::to_string(i)));
    created += last.success;
  }
  EXPECT_EQ(created, MatchDirectory::kMaxMatchesPerClient);
  EXPECT_NE(last.extendedInfo.find("as many matches as it may"), std::string::npos) << last.extendedInfo;
  EXPECT_TRUE(Ask(*other, Create("fair")).success);
  EXPECT_EQ(Ask(*other, List()).list.size(), created + 1);
  greedy->Close();
  ASSERT_TRUE(ServeUntil([&] { return server->directory().matchCount() == 1; }));
}

// A join with no game connection behind it holds one place for that client
// only: the match comes back to the list when that client goes, or when its
// hold time has passed; a client holds one place at a time, and an address
// whose hold on a match ended holds no place there again.
TEST_F(DirectoryGuardTest, ABareJoinHoldsOnePlaceOnlyForItsClientAndOnlyForAWhile) {
  Start();
  auto host = Connect(), squatter = Connect(0, kAttacker), guest = Connect();
  const NetworkID first = Ask(*host, Create("first")).info.networkId;
  const NetworkID second = Ask(*host, Create("second")).info.networkId;
  ASSERT_TRUE(Ask(*squatter, Join(first)).success);
  EXPECT_EQ(Ask(*guest, List()).list.size(), 1u) << "the held match is full";
  // Joining the second gives the first place back.
  ASSERT_TRUE(Ask(*squatter, Join(second)).success);
  auto listed = Ask(*guest, List()).list;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].networkId, first);
  // The hold ends with time...
  nowMs += MatchDirectory::kJoinHoldMs;
  EXPECT_EQ(Ask(*guest, List()).list.size(), 2u);
  for (NetworkID id : {first, second}) EXPECT_FALSE(Ask(*squatter, Join(id)).success);
  // ...and with the client.
  auto other = Connect(0, kOtherAttacker);
  ASSERT_TRUE(Ask(*other, Join(first)).success);
  EXPECT_EQ(Ask(*guest, List()).list.size(), 1u);
  other->Close();
  ASSERT_TRUE(ServeUntil([&] { return server->clientCount() == 3; }));
  EXPECT_EQ(Ask(*guest, List()).list.size(), 2u);
  // A real guest's join is answered with the host's address.
  const MatchAnswer joined = Ask(*guest, Join(first));
  ASSERT_TRUE(joined.success);
  EXPECT_EQ(joined.info.address, "127.0.0.1");
}

// A match advertises the address its creator connects from (with the port
// it names); a malformed address is refused.
TEST_F(DirectoryGuardTest, AMatchAdvertisesItsCreatorsAddressAndAMalformedOneIsRefused) {
  Start();
  auto host = Connect(), guest = Connect();
  const MatchAnswer made = Ask(*host, Create("elsewhere", "192.0.2.1"));
  ASSERT_TRUE(made.success);
  EXPECT_EQ(made.info.address, "127.0.0.1");
  EXPECT_EQ(made.info.port, gamePort);
  const MatchAnswer joined = Ask(*guest, Join(made.info.networkId));
  EXPECT_EQ(joined.info.address, "127.0.0.1");
  EXPECT_EQ(joined.info.port, gamePort);
  for (const std::string& bad : {std::string(30000, 'a'), std::string("host name"), std::string("a..b"),
                                 std::string("-a.b"), std::string("1.2.3.4:80")}) {
    const MatchAnswer refused = Ask(*host, Create("bad", bad));
    EXPECT_FALSE(refused.success) << bad.substr(0, 20);
    EXPECT_EQ(refused.extendedInfo, "the host's address is not valid");
  }
  for (const char* good : {"10.0.0.7", "::1", "towers-host.example"})
    EXPECT_TRUE(MatchDirectory::WellFormedAddress(good)) << good;
}

// A host on the directory's own machine connects from the loopback address;
// a guest that reached the directory from another machine is sent the
// address it reached the directory at (the host's machine), a guest on the
// same machine the loopback address.
TEST_F(DirectoryGuardTest, AGuestFromAnotherMachineIsSentTheAddressItReachedTheDirectoryAt) {
  uint32_t outside = 0;
  std::string outsideText;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i != nullptr && outside == 0; i = i->ifa_next) {
      if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
      outside = in->sin_addr.s_addr;
      char text[INET_ADDRSTRLEN] = {};
      ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
      outsideText = text;
    }
    ::freeifaddrs(list);
  }
  if (outside == 0) GTEST_SKIP() << "this machine has no IPv4 address but the loopback one";
  Start();
  server = std::make_unique<MatchDirectoryServer>();
  // Reached from loopback and from the outside address: every address, on a
  // port the system picks.
  const towers_tests::EveryAddressAllowed everyAddress;
  ASSERT_EQ(server->Listen("0.0.0.0", 0), NetworkError::Ok);
  auto host = Connect();
  MatchService::Request create = Create("at home", "");
  create.size = 3;  // places for both guests
  const MatchAnswer made = Ask(*host, create);
  ASSERT_TRUE(made.success) << made.extendedInfo;
  auto far = std::make_unique<RawTcpPeer>(server->listenPort(), 0, outside);
  ASSERT_TRUE(ServeUntil([&] { return server->clientCount() == 2; }));
  const MatchAnswer joined = Ask(*far, Join(made.info.networkId));
  ASSERT_TRUE(joined.success) << joined.extendedInfo;
  EXPECT_EQ(joined.info.address, outsideText);
  EXPECT_EQ(joined.info.port, gamePort);
  auto near = Connect();
  EXPECT_EQ(Ask(*near, Join(made.info.networkId)).info.address, "127.0.0.1");
}

// Connections beyond the cap are closed at once; a client that sends far
// more than it waits for is closed; a flood is answered in turn with
// everyone else, so another client's request does not wait behind it.
TEST_F(DirectoryGuardTest, ConnectionsAreCappedAndAFloodIsServedInTurnWithOthers) {
  MatchDirectoryServer::Limits limits;
  limits.maxClients = 3;
  limits.maxRequestsPerPoll = 4;
  Start(limits);
  classlib::LogCapture log;
  auto a = Connect(), b = Connect(), c = Connect();
  RawTcpPeer extra(server->listenPort());
  for (int i = 0; i < 50 && !extra.closedByPeer; ++i) {
    server->Poll(1);
    extra.Read(1);
  }
  EXPECT_TRUE(extra.closedByPeer);
  EXPECT_EQ(server->clientCount(), 3u);
  EXPECT_TRUE(log.Contains("3 clients are connected"));
  // A flood of 200 lists, then one list of another client.
  std::vector<uint8_t> burst;
  for (int i = 0; i < 200; ++i) net::AppendFrame(burst, net::EncodeMatchRequest(i, List()));
  ASSERT_TRUE(a->SendRaw(burst));
  ASSERT_TRUE(b->Send(net::EncodeMatchRequest(1, List())));
  ASSERT_TRUE(Answer(*b).success);
  a->Read(0);
  EXPECT_LT(a->frames.size(), 40u) << "the other client's request waited behind the flood";
  // Far more waiting requests than a client could need: closed.
  burst.clear();
  for (int i = 0; i < 400; ++i) net::AppendFrame(burst, net::EncodeMatchRequest(i, List()));
  ASSERT_TRUE(c->SendRaw(burst));
  ASSERT_TRUE(ServeUntil([&] { return server->clientCount() == 2; }));
  EXPECT_TRUE(log.Contains("requests wait"));
}

// A client that never reads its answers is closed once they pass the bound
// instead of piling up in the server.
TEST_F(DirectoryGuardTest, AClientThatDoesNotReadItsAnswersIsClosed) {
  MatchDirectoryServer::Limits limits;
  limits.maxQueuedBytes = 64u << 10;
  limits.maxMatchesPerAddress = 20;
  Start(limits);
  server->directory().set_maxMatchesPerClient(20);
  auto host = Connect();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Ask(*host, Create(std::string(200, 'a' + i))).success);
  auto reader = Connect(4096);
  classlib::LogCapture log;
  std::vector<uint8_t> burst;
  for (int i = 0; i < 100; ++i) net::AppendFrame(burst, net::EncodeMatchRequest(i, List()));
  for (int round = 0; round < 400 && server->clientCount() == 2; ++round) {
    reader->SendRaw(burst);
    for (int i = 0; i < 10; ++i) server->Poll(0);
  }
  EXPECT_EQ(server->clientCount(), 1u);
  EXPECT_TRUE(log.Contains("it does not read its answers"));
  EXPECT_EQ(server->directory().matchCount(), 20u);
}

class DirectoryAttackTest : public DirectoryGuardTest {
 protected:
  std::vector<std::unique_ptr<RawTcpPeer>> Attackers(int count) {
    std::vector<std::unique_ptr<RawTcpPeer>> peers;
    for (int i = 0; i < count; ++i) {
      peers.push_back(std::make_unique<RawTcpPeer>(server->listenPort(), 0, htonl(INADDR_LOOPBACK), kAttacker));
      server->Poll(0);
    }
    for (int i = 0; i < 50; ++i) {
      server->Poll(1);
      for (auto& p : peers) p->Read(0);
    }
    return peers;
  }
  static size_t Open(const std::vector<std::unique_ptr<RawTcpPeer>>& peers) {
    return static_cast<size_t>(std::count_if(peers.begin(), peers.end(), [](auto& p) { return p->connected(); }));
  }
  // The real host lists a match; a real guest finds it, joins it and
  // reaches the host's game port.
  void HostAndGuestFindEachOther() {
    auto host = Connect();
    const MatchAnswer made = Ask(*host, Create("real"));
    ASSERT_TRUE(made.success) << made.extendedInfo;
    auto guest = Connect();
    ASSERT_TRUE(guest->connected());
    const auto listed = Ask(*guest, List()).list;
    ASSERT_EQ(listed.size(), 1u) << "the guest sees only the real match";
    const MatchAnswer joined = Ask(*guest, Join(listed[0].networkId));
    ASSERT_TRUE(joined.success) << joined.extendedInfo;
    RawTcpPeer reached(static_cast<uint16_t>(joined.info.port));
    EXPECT_TRUE(reached.connected());
  }
};

// 200 idle connections from one address: that address gets its share of the
// directory and no more, the real host and guest still find each other, and
// the idle ones are closed once the idle time has passed.
TEST_F(DirectoryAttackTest, IdleConnectionsTakeOneAddresssShareAndAreClosedWhenIdle) {
  Start();
  classlib::LogCapture log;
  auto idle = Attackers(200);
  EXPECT_EQ(Open(idle), MatchDirectoryServer::Limits{}.maxClientsPerAddress);
  EXPECT_TRUE(log.Contains("clients from that address are connected"));
  HostAndGuestFindEachOther();
  nowMs += MatchDirectoryServer::Limits{}.idleMs;
  ASSERT_TRUE(ServeUntil([&] { return server->clientCount() == 0; }));
  for (auto& p : idle) p->Read(0);
  EXPECT_EQ(Open(idle), 0u);
}

// A connection that asks now and then, or lists a match of its own, is not idle.
TEST_F(DirectoryAttackTest, AConnectionThatAsksOrHostsIsNotIdle) {
  MatchDirectoryServer::Limits limits;
  limits.idleMs = 1000;
  Start(limits);
  auto host = Connect(), guest = Connect();
  ASSERT_TRUE(Ask(*host, Create("kept")).success);
  for (int i = 0; i < 3; ++i) {
    nowMs += 600;
    ASSERT_TRUE(Ask(*guest, List()).success);
  }
  EXPECT_EQ(server->clientCount(), 2u);
}

// Squatters: 60 connections of one address each try 4 matches. Matches
// whose host does not answer on its game port are never listed; matches of
// a host that does answer are capped for the address; the real guest still
// finds the real host among them.
TEST_F(DirectoryAttackTest, SquattedMatchesAreCappedAndThoseWithNoHostAreNeverListed) {
  Start();
  auto squatters = Attackers(60);
  ASSERT_EQ(Open(squatters), MatchDirectoryServer::Limits{}.maxClientsPerAddress);
  for (auto& s : squatters) {
    if (!s->connected()) continue;
    const MatchAnswer refused = Ask(*s, Create("dead", "", 1));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.extendedInfo,
              "the match directory cannot reach this device's game port 1; guests could not reach it either");
  }
  EXPECT_EQ(server->directory().matchCount(), 0u);
  // An attacker that answers as a game host does on its port: a share of
  // the list, no more.
  nettest::GamePortStub live("127.0.0.2");
  ASSERT_NE(live.port(), 0);
  size_t created = 0;
  MatchAnswer last;
  for (auto& s : squatters) {
    if (!s->connected()) continue;
    for (int i = 0; i < 4; ++i) {
      last = Ask(*s, Create("squat", "", live.port()));
      created += last.success;
    }
  }
  EXPECT_EQ(created, MatchDirectoryServer::Limits{}.maxMatchesPerAddress);
  EXPECT_EQ(last.extendedInfo, "this address has as many matches as it may (8)");
  ASSERT_TRUE(ServeUntil([&] { return server->directory().matchCount() == created; }));
  auto host = Connect();
  const MatchAnswer made = Ask(*host, Create("real"));
  ASSERT_TRUE(made.success) << made.extendedInfo;
  auto guest = Connect();
  const auto listed = Ask(*guest, List()).list;
  auto real = std::find_if(listed.begin(), listed.end(), [](auto& m) { return m.name == "real"; });
  ASSERT_NE(real, listed.end());
  const MatchAnswer joined = Ask(*guest, Join(real->networkId));
  ASSERT_TRUE(joined.success) << joined.extendedInfo;
  RawTcpPeer reached(static_cast<uint16_t>(joined.info.port));
  EXPECT_TRUE(reached.connected());
}

// Squatters at ports that take connections and say nothing (their own
// listeners), from one address and from several, name their entries as the
// real match is named and send them all at once. None is listed: only a
// port that answers as a game host is. The real guest tries the listed
// entries in order and its first is the real host's, reached at once.
TEST_F(DirectoryAttackTest, SquattersAtPortsThatSayNothingAreNeverListedAndTheGuestFindsTheRealHost) {
  Start();
  classlib::LogCapture log;
  struct Squad {
    uint32_t address;  // network order
    int connections;
  };
  // 127.0.0.2 with its 16 connections; 127.0.0.3 to 127.0.0.6 with 4 each.
  std::vector<Squad> squads = {{htonl(0x7f000002), 16}};
  for (uint32_t a = 3; a <= 6; ++a) squads.push_back({htonl(0x7f000000 + a), 4});
  std::vector<std::unique_ptr<nettest::GamePortStub>> silent;
  std::vector<std::unique_ptr<RawTcpPeer>> squatters;
  size_t sent = 0;
  for (const Squad& squad : squads) {
    char text[INET_ADDRSTRLEN] = {};
    ASSERT_NE(inet_ntop(AF_INET, &squad.address, text, sizeof text), nullptr);
    silent.push_back(std::make_unique<nettest::GamePortStub>(text, false));
    ASSERT_NE(silent.back()->port(), 0);
    for (int c = 0; c < squad.connections; ++c) {
      squatters.push_back(Connect(0, squad.address));
      ASSERT_TRUE(squatters.back()->connected());
      for (int i = 0; i < 4; ++i, ++sent)
        ASSERT_TRUE(squatters.back()->Send(net::EncodeMatchRequest(++nextId, Create("real", "", silent.back()->port()))));
    }
  }
  // Every create is answered (the checks run side by side), within a bound.
  const auto start = std::chrono::steady_clock::now();
  auto answered = [&] {
    size_t n = 0;
    for (auto& s : squatters) n += s->frames.size();
    return n;
  };
  while (answered() < sent && std::chrono::steady_clock::now() - start < std::chrono::seconds(15)) {
    server->Poll(1);
    for (auto& s : squatters) s->Read(0);
  }
  const double checkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(answered(), sent);
  size_t listed = 0, silentRefused = 0;
  for (auto& s : squatters)
    for (auto& frame : s->frames) {
      uint32_t id = 0;
      const MatchAnswer a = net::DecodeMatchAnswer(frame, id);
      listed += a.success;
      silentRefused += a.extendedInfo.find("but no game host answers there") != std::string::npos;
    }
  EXPECT_EQ(listed, 0u);
  EXPECT_EQ(silentRefused, 5u * MatchDirectoryServer::Limits{}.maxMatchesPerAddress) << "the rest hit the cap";
  EXPECT_EQ(server->directory().matchCount(), 0u);
  EXPECT_TRUE(log.Contains("does not answer as a game host (nothing came within"));
  // The real host and guest, from the real address.
  auto host = Connect();
  ASSERT_TRUE(Ask(*host, Create("real")).success);
  const auto guestStart = std::chrono::steady_clock::now();
  auto guest = Connect();
  const auto entries = Ask(*guest, List()).list;
  ASSERT_FALSE(entries.empty());
  const MatchAnswer joined = Ask(*guest, Join(entries.front().networkId));
  ASSERT_TRUE(joined.success) << joined.extendedInfo;
  EXPECT_EQ(joined.info.port, gamePort) << "the guest's first entry is a squatter's";
  RawTcpPeer reached(static_cast<uint16_t>(joined.info.port));
  EXPECT_TRUE(reached.connected());
  const double guestSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - guestStart).count();
  std::printf("squat at silent ports: %zu creates from %zu connections, %zu listed (checked in %.2f s); "
              "%zu entries for the guest, which reached the real host in %.3f s\n",
              sent, squatters.size(), listed, checkSeconds, entries.size(), guestSeconds);
}

// Squatters whose port greeted the check of their new matches and then
// went, while their connections here stay open and say nothing. A guest
// that joins one is told at once that its host is gone and goes on; the
// rest leave the list, with their connections, once their hosts have been
// quiet past the bound. The real host, waiting just as quietly, greets
// every check again and keeps its match through many bounds.
TEST_F(DirectoryAttackTest, AHostThatGreetedOnceAndThenWentLosesItsMatchAndItsConnection) {
  Start();
  const MatchDirectoryServer::Limits limits;
  classlib::LogCapture log;
  // Their ports, where each match advertises its creator's address.
  std::map<uint32_t, std::unique_ptr<nettest::GamePortStub>> squatPorts;
  squatPorts[kAttacker] = std::make_unique<nettest::GamePortStub>("127.0.0.2");
  squatPorts[kOtherAttacker] = std::make_unique<nettest::GamePortStub>("127.0.0.3");
  // The real host's match is the oldest: the squatters' are listed first.
  auto host = Connect();
  const MatchAnswer made = Ask(*host, Create("real"));
  ASSERT_TRUE(made.success) << made.extendedInfo;
  std::vector<std::unique_ptr<RawTcpPeer>> squatters;
  for (uint32_t from : {kAttacker, kAttacker, kOtherAttacker}) {
    ASSERT_NE(squatPorts[from]->port(), 0);
    squatters.push_back(Connect(0, from));
    ASSERT_TRUE(Ask(*squatters.back(), Create("real", "", squatPorts[from]->port())).success);
  }
  squatPorts.clear();  // they greeted once; their ports are gone
  auto guest = Connect();
  auto entries = Ask(*guest, List()).list;
  ASSERT_EQ(entries.size(), 4u) << "the squatters' entries are listed while their hosts are taken as there";
  nowMs += limits.joinCheckAfterMs;
  // The guest tries the entries in order: each squatter's is refused in
  // words, and the real host's is joined and reached.
  auto real = entries.end();
  for (auto e = entries.begin(); e != entries.end() && real == entries.end(); ++e) {
    const MatchAnswer joined = Ask(*guest, Join(e->networkId));
    if (e->networkId == made.info.networkId) {
      ASSERT_TRUE(joined.success) << joined.extendedInfo;
      RawTcpPeer reached(static_cast<uint16_t>(joined.info.port));
      EXPECT_TRUE(reached.connected());
      real = e;
      break;
    }
    EXPECT_FALSE(joined.success) << "a join of the gone host's match " << e->networkId << " was let through";
    EXPECT_NE(joined.extendedInfo.find("the host of this match is no longer there"), std::string::npos)
        << joined.extendedInfo;
    if (e == entries.begin()) {
      // Its creator's connection (the newest squatter's) is closed with it.
      ASSERT_TRUE(ServeUntil([&] {
        squatters.back()->Read(0);
        return !squatters.back()->connected();
      }));
    }
  }
  ASSERT_NE(real, entries.end()) << "the guest never reached the real host";
  EXPECT_TRUE(log.Contains("no longer answers as a game host"));
  // A squatter no guest tried: past the bound its host is checked again,
  // and its match and connection go without anyone asking.
  auto lone = Connect(0, htonl(0x7f000004));
  auto lonePort = std::make_unique<nettest::GamePortStub>("127.0.0.4");
  ASSERT_TRUE(Ask(*lone, Create("real", "", lonePort->port())).success);
  lonePort.reset();
  for (int bound = 0; bound < 3; ++bound) {
    nowMs += limits.hostRecheckMs;
    ASSERT_TRUE(ServeUntil([&] { return server->directory().HostAnsweredAt(made.info.networkId) == nowMs; }))
        << "the real host was not checked again after bound " << bound;
  }
  ASSERT_TRUE(ServeUntil([&] {
    lone->Read(0);
    return !lone->connected();
  }));
  const auto left = Ask(*guest, List()).list;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].networkId, made.info.networkId);
  host->Read(0);
  EXPECT_TRUE(host->connected()) << "the real waiting host was dropped";
  EXPECT_TRUE(Ask(*host, List()).success);
}

// Checks of new matches from several addresses, each within its own
// address's share, fill the overall cap of checks running at once: a match
// beyond it, from yet another address, is refused at once in words and not
// kept. Once the checks are over a real host's match is listed as before.
TEST_F(DirectoryAttackTest, HostChecksRunningAtOnceAreCappedOverAllAddresses) {
  MatchDirectoryServer::Limits limits;
  limits.maxHostChecks = 4;
  limits.hostCheckMs = 60000;  // the silent ports are closed by the test instead
  Start(limits);
  std::vector<std::unique_ptr<nettest::GamePortStub>> silent;
  std::vector<std::unique_ptr<RawTcpPeer>> squatters;
  for (uint32_t a : {kAttacker, kOtherAttacker}) {
    char text[INET_ADDRSTRLEN] = {};
    ASSERT_NE(inet_ntop(AF_INET, &a, text, sizeof text), nullptr);
    silent.push_back(std::make_unique<nettest::GamePortStub>(text, false));
    ASSERT_NE(silent.back()->port(), 0);
    squatters.push_back(Connect(0, a));
    for (int i = 0; i < 2; ++i)
      ASSERT_TRUE(squatters.back()->Send(net::EncodeMatchRequest(++nextId, Create("held", "", silent.back()->port()))));
  }
  ASSERT_TRUE(ServeUntil([&] { return server->hostChecksRunning() == 4; }));
  auto late = Connect(0, htonl(0x7f000004));
  const MatchAnswer refused = Ask(*late, Create("late", "", silent.front()->port()));
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.extendedInfo,
            "the match directory is checking as many new matches as it can at once (4); try again in a few seconds");
  EXPECT_EQ(server->hostChecksRunning(), 4u);
  EXPECT_EQ(server->directory().matchCount(), 4u) << "the refused match is not kept";
  for (auto& s : squatters) EXPECT_TRUE(s->frames.empty()) << "a check still running was answered";
  // The silent listeners go: their checks end, their matches with them.
  silent.clear();
  ASSERT_TRUE(ServeUntil([&] { return server->hostChecksRunning() == 0; }));
  EXPECT_EQ(server->directory().matchCount(), 0u);
  HostAndGuestFindEachOther();
}

// Joinfill: an attacker's join holds the only place. The hold ends after the
// hold time, the attacker's address may not hold it again, and the real
// guest gets the place.
TEST_F(DirectoryAttackTest, AJoinThatNeverReachesTheHostHoldsThePlaceOnlyAMoment) {
  Start();
  auto host = Connect();
  const MatchAnswer made = Ask(*host, Create("real"));
  ASSERT_TRUE(made.success);
  auto fillers = Attackers(2);
  ASSERT_TRUE(Ask(*fillers[0], Join(made.info.networkId)).success);
  auto guest = Connect();
  EXPECT_TRUE(Ask(*guest, List()).list.empty()) << "the held match is full";
  nowMs += MatchDirectoryServer::Limits{}.joinHoldMs;
  for (auto& f : fillers) {
    const MatchAnswer again = Ask(*f, Join(made.info.networkId));
    EXPECT_FALSE(again.success);
    EXPECT_NE(again.extendedInfo.find("held from this address"), std::string::npos) << again.extendedInfo;
  }
  const auto listed = Ask(*guest, List()).list;
  ASSERT_EQ(listed.size(), 1u);
  const MatchAnswer joined = Ask(*guest, Join(listed[0].networkId));
  ASSERT_TRUE(joined.success) << joined.extendedInfo;
  RawTcpPeer reached(static_cast<uint16_t>(joined.info.port));
  EXPECT_TRUE(reached.connected());
}


// Joinfill from rotating addresses: each fresh address joins the real match
// as the last one's hold runs out. Only a few holds count as taken places,
// so the real guest soon sees the match, joins it and reaches the host.
TEST_F(DirectoryAttackTest, JoinersFromEverNewAddressesDoNotKeepTheMatchFull) {
  Start();
  auto host = Connect();
  const MatchAnswer made = Ask(*host, Create("real"));
  ASSERT_TRUE(made.success) << made.extendedInfo;
  auto guest = Connect();
  std::vector<std::unique_ptr<RawTcpPeer>> fillers;
  int hidden = 0;
  bool joined = false;
  for (uint32_t i = 0; i < 28 && !joined; ++i) {
    fillers.push_back(Connect(0, htonl(0x7f000010 + i)));  // 127.0.0.16 onwards
    ASSERT_TRUE(fillers.back()->connected());
    const MatchAnswer held = Ask(*fillers.back(), Join(made.info.networkId));
    const auto listed = Ask(*guest, List()).list;
    if (listed.empty()) {
      EXPECT_TRUE(held.success) << held.extendedInfo;
      ++hidden;
    } else {
      const MatchAnswer answer = Ask(*guest, Join(listed[0].networkId));
      ASSERT_TRUE(answer.success) << answer.extendedInfo;
      RawTcpPeer reached(static_cast<uint16_t>(answer.info.port));
      EXPECT_TRUE(reached.connected());
      joined = true;
    }
    nowMs += MatchDirectoryServer::Limits{}.joinHoldMs;
  }
  EXPECT_TRUE(joined) << "the fillers kept the match hidden " << hidden << " times";
  EXPECT_LE(hidden, MatchDirectory::kMaxFillingHolds);
}

// One idle connection from each of 130 addresses: the cap is full, yet a new
// client takes the place of one that has sat longest without asking or
// hosting, so the real host and guest find each other; a connection that
// hosts keeps its place.
TEST_F(DirectoryAttackTest, IdleConnectionsFromManyAddressesGiveWayToNewClients) {
  Start();
  classlib::LogCapture log;
  const size_t cap = MatchDirectoryServer::Limits{}.maxClients;
  std::vector<std::unique_ptr<RawTcpPeer>> idle;
  for (uint32_t i = 0; i < cap + 2; ++i) {
    idle.push_back(std::make_unique<RawTcpPeer>(server->listenPort(), 0, htonl(INADDR_LOOPBACK),
                                                htonl(0x7f000100 + i)));  // 127.0.1.0 onwards
    server->Poll(0);
  }
  ASSERT_TRUE(ServeUntil([&] { return server->clientCount() == cap; }));
  for (int i = 0; i < 20; ++i) server->Poll(1);
  for (auto& p : idle) p->Read(0);
  EXPECT_EQ(Open(idle), cap) << "newcomers are refused while the idle ones have just come";
  nowMs += MatchDirectoryServer::Limits{}.giveWayAfterMs;
  HostAndGuestFindEachOther();
  EXPECT_TRUE(log.Contains("it was the longest idle"));
  EXPECT_EQ(server->clientCount(), cap);
}

}  // namespace
}  // namespace platform
