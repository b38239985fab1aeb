// The match service: its rules, its answers a frame later, and the same
// requests over TCP to a directory server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "classlib/log.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/net/dns.h"
#include "platform/net/memory_transport.h"
#include "platform/net/game_port_stub.h"
#include "platform/net/match_service.h"
#include "platform/net/net_test_support.h"
#include "platform/net/network_manager.h"
#include "platform/net/tcp_transport.h"

namespace platform {
namespace {

// One client hosts 45 open matches and then one with a password, so the expected pages can be
// worked out by hand. The arguments of List are used here as page number, page size, name filter,
// whether to leave private matches out, and domain.
TEST(MatchDirectoryTest, ListsTwentyAPageNewestFirstSkipsFullAndPrivateMatchesAndFilters) {
  MatchDirectory d;
  // The same client owns all 46 matches made below, so its allowance must be at least that, or the
  // ASSERTs on Create would stop the test.
  d.set_maxMatchesPerClient(100);
  const int host = d.NewClient(), guest = d.NewClient();
  for (int i = 0; i < 45; ++i)
    ASSERT_TRUE(d.Create(host, "m" + std::to_string(i), 2, true, "", "127.0.0.1", 7777, 0, 1).success);
  ASSERT_TRUE(d.Create(host, "secret", 2, true, "pw", "127.0.0.1", 7777, 0, 1).success);
  auto page0 = d.List(0, 20, "", true, 1);
  ASSERT_TRUE(page0.success);
  ASSERT_EQ(page0.list.size(), 20u);
  EXPECT_EQ(page0.list[0].name, "m44");
  // The host itself counts as a player, so a match of size 2 starts at 1 of 2 and a single join
  // fills it.
  EXPECT_EQ(page0.list[0].currentSize, 1);
  EXPECT_EQ(page0.list[0].maxSize, 2);
  // Newest first, page 0 holds m44 down to m25, so page 1 has to begin with m24.
  EXPECT_EQ(d.List(1, 20, "", true, 1).list[0].name, "m24");
  // Two full pages take 40 of the 45 open matches, which leaves m4 down to m0 for page 2.
  EXPECT_EQ(d.List(2, 20, "", true, 1).list.size(), 5u);
  EXPECT_EQ(d.List(0, 50, "", true, 1).list.size(), 20u);  // never more than a page of 20
  EXPECT_EQ(d.List(2, 20, "", false, 1).list.size(), 6u);   // the private one too
  EXPECT_EQ(d.List(0, 20, "m4", true, 1).list.size(), 6u);  // m4, m40..m44
  EXPECT_TRUE(d.List(0, 20, "", true, 2).list.empty());      // another domain
  // A full match is not listed.
  ASSERT_TRUE(d.Join(guest, page0.list[0].networkId, "", 1).success);
  // The guest made m44 two of two, so it drops out of the list and m43 moves up to the top.
  EXPECT_EQ(d.List(0, 20, "", true, 1).list[0].name, "m43");
  // A negative page is a failed answer, unlike the unknown domain above, which simply gives an
  // empty list.
  EXPECT_FALSE(d.List(-1, 20, "", true, 1).success);
}

// Needs four clients: a match of size 3 is filled by its host and two guests, and a fourth client
// is left to be refused. The successful creates and failed joins build on each other, so the order
// of the steps matters to the counts at the end.
TEST(MatchDirectoryTest, CreateJoinAndDestroyFollowTheRules) {
  MatchDirectory d;
  const int host = d.NewClient(), other = d.NewClient(), third = d.NewClient(), fourth = d.NewClient();
  // These sizes lie on both sides of the accepted ones, 2 and 3: 0 and 1 are too small, 4 and 100
  // too large.
  for (uint32_t size : {0u, 1u, 4u, 100u}) EXPECT_FALSE(d.Create(host, "m", size, true, "", "", 7777, 0, 1).success);
  EXPECT_FALSE(d.Create(host, "", 2, true, "", "", 7777, 0, 1).success);
  EXPECT_FALSE(d.Create(host, std::string(300, 'n'), 2, true, "", "", 7777, 0, 1).success);
  // Port 0 is refused because guests connect to the port a match names, and 0 is no port to
  // connect to.
  EXPECT_FALSE(d.Create(host, "m", 2, true, "", "", 0, 0, 1).success);
  auto three = d.Create(host, "three", 3, true, "", "", 7001, 0, 1);
  ASSERT_TRUE(three.success);
  // The match was created with an empty address, and the directory's answer gives the loopback
  // address in its place.
  EXPECT_EQ(three.info.address, "127.0.0.1");
  EXPECT_EQ(three.info.port, 7001);
  auto j1 = d.Join(other, three.info.networkId, "", 1);
  ASSERT_TRUE(j1.success);
  EXPECT_EQ(j1.info.port, 7001);
  EXPECT_TRUE(d.Join(third, three.info.networkId, "", 1).success);
  // The host, other and third already make three of three. The text is checked as well, so a
  // refusal for another reason would not pass.
  auto full = d.Join(fourth, three.info.networkId, "", 1);
  EXPECT_FALSE(full.success);
  EXPECT_EQ(full.extendedInfo, "the match is full");
  EXPECT_FALSE(d.Join(fourth, 12345, "", 1).success);
  auto locked = d.Create(host, "locked", 2, true, "pw", "", 7002, 0, 1);
  // The wrong password leaves the client outside the match, so the same client can join with the
  // right one on the next line.
  EXPECT_FALSE(d.Join(fourth, locked.info.networkId, "", 1).success);
  EXPECT_TRUE(d.Join(fourth, locked.info.networkId, "pw", 1).success);
  // The client named other is a player in this match but did not create it, and being a player is
  // not enough to destroy it.
  EXPECT_FALSE(d.Destroy(other, three.info.networkId, 1).success);
  EXPECT_TRUE(d.Destroy(host, three.info.networkId, 1).success);
  // What is left is the locked match. The refused creates at the top left no entries behind, or
  // the count would be higher than 1.
  EXPECT_EQ(d.matchCount(), 1u);
  // The locked match still has a guest in it, yet it goes when the client that hosts it is
  // dropped.
  d.DropClient(host);
  EXPECT_EQ(d.matchCount(), 0u);
}

// Answers through NetworkMatch, from the in-process directory or over TCP.
class NetworkMatchTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the way to the directory: true is TCP, false the shared object in this
  // process. Listening on port 0 lets the system choose a free port, which is then read back, so
  // parallel runs do not compete for a fixed one.
  void SetUp() override {
    if (GetParam()) {
      ASSERT_EQ(server.Listen("127.0.0.1", 0), NetworkError::Ok);
      NetworkMatch::UseDirectoryServer("127.0.0.1", server.listenPort());
    } else {
      NetworkMatch::UseDirectory(directory);
    }
    match = GameObject::New("Matcher")->AddComponent<NetworkMatch>();
  }
  // Steps frames (serving the directory) until `done`: at most 2000 frames.
  bool StepUntil(const std::function<bool()>& done) {
    // The condition is tested before each frame, so one that already holds costs no step. Over TCP
    // the sleeps make the wait at least about two seconds before it gives up.
    for (int i = 0; i < 2000; ++i) {
      if (done()) return true;
      server.Poll();
      Engine::Step();
      // Sockets need real time to carry bytes, while the in-process directory advances with the
      // frames alone and needs no sleep.
      if (GetParam()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last frame of the loop may have been the one that brought the answer, so the condition
    // gets a final look.
    return done();
  }
  // Members are destroyed in reverse order, so the engine, declared first, is still there while
  // the match reference, server and directory are released.
  testing::ScopedEngine engine;
  std::shared_ptr<MatchDirectory> directory = std::make_shared<MatchDirectory>();
  MatchDirectoryServer server;
  Ref<NetworkMatch> match;
};

// Each flag is checked right after its request, while still false, and then again after stepping.
// That shows the callback runs from a later frame and not from within the call. The requests
// follow one match from creation through list and join to its end, so each part depends on the
// network id from the first.
TEST_P(NetworkMatchTest, AnswersComeAtALaterFrameNeverInsideTheCall) {
  bool created = false, listed = false, joined = false, destroyed = false;
  MatchInfo info;
  std::vector<MatchInfoSnapshot> list;
  // Taken before the request, so that a callback run in the same frame would fail the later
  // comparison with answeredAt.
  const int frame = Time::frameCount();
  int answeredAt = -1;
  // A match is listed once its host answers on its game port.
  nettest::GamePortStub game;
  const int gamePort = game.port();
  ASSERT_NE(gamePort, 0);
  // The match names this port, not one passed to CreateMatch. The answers to both the create and
  // the join are compared with it below.
  match->hostPort = gamePort;
  match->CreateMatch("1.0+pub:me#1500", 2, true, "", "127.0.0.1", "127.0.0.1", 0, 1,
                     [&](bool ok, const std::string&, const MatchInfo& i) {
                       created = ok;
                       info = i;
                       answeredAt = Time::frameCount();
                     });
  EXPECT_FALSE(created);
  ASSERT_TRUE(StepUntil([&] { return created; }));
  EXPECT_GT(answeredAt, frame);
  EXPECT_EQ(info.port, gamePort);
  match->ListMatches(0, 20, "", true, 0, 1, [&](bool ok, const std::string&, const std::vector<MatchInfoSnapshot>& l) {
    listed = ok;
    list = l;
  });
  EXPECT_FALSE(listed);
  ASSERT_TRUE(StepUntil([&] { return listed; }));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "1.0+pub:me#1500");
  EXPECT_EQ(list[0].networkId, info.networkId);
  // The id 77 above the real one belongs to no match, as the directory holds a single match here.
  // The failing join and the good one are both under way at once, and each callback must receive
  // its own answer.
  bool failedJoin = false;
  std::string why;
  match->JoinMatch(info.networkId + 77, "", "", "", 0, 1, [&](bool ok, const std::string& w, const MatchInfo&) {
    failedJoin = !ok;
    why = w;
  });
  match->JoinMatch(info.networkId, "", "", "", 0, 1, [&](bool ok, const std::string&, const MatchInfo& i) {
    // A join that succeeds but names another port leaves the flag false, so the wait below runs
    // out and the test fails.
    joined = ok && i.port == gamePort;
  });
  ASSERT_TRUE(StepUntil([&] { return joined && failedJoin; }));
  EXPECT_EQ(why, "no such match");
  match->DestroyMatch(info.networkId, 1, [&](bool ok, const std::string&) { destroyed = ok; });
  ASSERT_TRUE(StepUntil([&] { return destroyed; }));
}

// Destroying the component stands for a device that goes without calling DestroyMatch. The
// directory must then drop the match on its own.
TEST_P(NetworkMatchTest, ADeviceThatGoesTakesItsMatchesWithIt) {
  bool created = false;
  nettest::GamePortStub game;  // the host's game port, which the directory checks
  ASSERT_NE(game.port(), 0);
  match->hostPort = game.port();
  match->CreateMatch("gone soon", 2, true, "", "", "", 0, 1,
                     [&](bool ok, const std::string&, const MatchInfo&) { created = ok; });
  // Without this wait the final check could pass trivially, since the directory also counts 0
  // matches before the create has arrived.
  ASSERT_TRUE(StepUntil([&] { return created; }));
  Object::DestroyImmediate(match);
  // The directory under test is the server's own over TCP and the shared one in process, so the
  // count must be read from the matching one.
  MatchDirectory& d = GetParam() ? server.directory() : *directory;
  // Over TCP the server learns of the closed connection when it is polled, so the match may take
  // some frames to go.
  ASSERT_TRUE(StepUntil([&] { return d.matchCount() == 0; }));
}

// Runs each test of the fixture twice, and the name generator ends the test names in InProcess or
// Tcp instead of an index, so a failure shows which way to the directory broke.
INSTANTIATE_TEST_SUITE_P(Directories, NetworkMatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Tcp") : std::string("InProcess"); });

// The malformed messages and one good request travel over the same connection. An answer to the
// good one shows that both the server and that connection outlived the refusals.
TEST(MatchDirectoryServerTest, MalformedRequestsAreRefusedAndTheServerGoesOn) {
  MatchDirectoryServer server;
  ASSERT_EQ(server.Listen("127.0.0.1", 0), NetworkError::Ok);
  net::TcpTransport client;
  NetworkError e;
  const int c = client.Connect("127.0.0.1", server.listenPort(), e);
  std::vector<net::TransportEvent> events;
  // Moves both ends by turns, since neither the server nor the client advances without its own
  // Poll. It gives up after 2000 rounds and reports whether the condition holds.
  auto pump = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      server.Poll();
      client.Poll(events);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  ASSERT_TRUE(pump([&] { return server.clientCount() == 1; }));
  classlib::LogCapture log;
  const std::vector<std::vector<uint8_t>> bad = {
      {1, 0, 9, 0, 0},                   // unknown request type
      {9, 0, 1, 0, 1},                   // wrong body length
      {2, 0, 2, 0, 1, 1},                // a create cut short
      {3, 0, 1, 0, 1, 1, 0},             // a list cut short
  };
  for (auto& m : bad) client.Send(c, m);
  MatchService::Request q;
  q.kind = MatchService::Kind::List;
  q.domain = 1;
  // Sent last and under the id 42, so that its answer can be told apart from anything the bad
  // messages might bring.
  client.Send(c, net::EncodeMatchRequest(42, q));
  ASSERT_TRUE(pump([&] {
    for (auto& ev : events)
      if (ev.kind == net::TransportEvent::Kind::Data) return true;
    return false;
  }));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "refused a malformed request"));
  uint32_t id = 0;
  // Each answer received must decode as a success, so a failure answer to a bad message would be
  // caught here. The id starts at 0, so it equals 42 afterwards only if the good request was
  // answered.
  for (auto& ev : events) {
    if (ev.kind == net::TransportEvent::Kind::Data) {
      EXPECT_TRUE(net::DecodeMatchAnswer(ev.data, id).success);
    }
  }
  EXPECT_EQ(id, 42u);
}

// The port belongs to a stub that keeps it closed, so the connection attempt fails. The caller
// must still get its callback, with a reason, instead of waiting for ever.
TEST(MatchServiceTest, AnUnreachableDirectoryAnswersWithAFailure) {
  testing::ScopedEngine engine;
  const nettest::ClosedLoopbackPort closed;
  ASSERT_NE(closed.port(), 0);
  NetworkMatch::UseDirectoryServer("127.0.0.1", closed.port());
  auto match = GameObject::New("Matcher")->AddComponent<NetworkMatch>();
  bool answered = false;
  std::string why;
  match->ListMatches(0, 20, "", true, 0, 1, [&](bool ok, const std::string& w, const std::vector<MatchInfoSnapshot>&) {
    // Set by a failure alone: a successful answer would leave the flag false and fail the test
    // after the 2000 frames.
    answered = !ok;
    why = w;
  });
  for (int i = 0; i < 2000 && !answered; ++i) {
    Engine::Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(answered);
  EXPECT_NE(why.find("cannot be reached"), std::string::npos);
}

// The manager's OnMatchCreate is what turns an answer into a running host, so it is given one
// refusal and one success. The server must stay inactive after the first and start after the
// second.
TEST(NetworkManagerMatchTest, ACreatedMatchStartsTheHostAndAFailedOneIsLogged) {
  testing::ScopedEngine engine;
  net::MemoryNetwork network;
  // The game's own traffic goes over the in-memory network, so this test opens no sockets for
  // hosting and can count frames instead of waiting for real time.
  NetworkTransport::UseMemoryNetwork(&network);
  auto directory = std::make_shared<MatchDirectory>();
  NetworkMatch::UseDirectory(directory);
  auto manager = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
  manager->networkPort = 0;  // one the system picks
  manager->StartMatchMaker();
  ASSERT_TRUE(manager->matchMaker);
  classlib::LogCapture log;
  // Nine players is outside the accepted 2 or 3, so the directory itself refuses and its reason
  // has to reach the log through OnMatchCreate.
  manager->matchMaker->CreateMatch("bad", 9, true, "", "", "", 0, 1,
                                   [&](bool ok, const std::string& why, const MatchInfo& info) {
                                     manager->OnMatchCreate(ok, why, info);
                                   });
  Engine::RunFrames(2);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "Create Failed: a match is for 2 or 3 players"));
  EXPECT_FALSE(NetworkServer::active());
  const uint16_t port = manager->ListenForMatch();  // listened on before the match names it
  ASSERT_NE(port, 0);
  manager->matchMaker->CreateMatch("good", 2, true, "", "", "", 0, 1,
                                   [&](bool ok, const std::string& why, const MatchInfo& info) {
                                     manager->OnMatchCreate(ok, why, info);
                                   });
  // Listening and asking for the match do not start the host; that waits for the answer, which
  // comes within the next two frames.
  EXPECT_FALSE(NetworkServer::active());
  Engine::RunFrames(2);
  EXPECT_TRUE(NetworkServer::active());
  ASSERT_TRUE(manager->matchInfo.has_value());
  // The match must name the port that was opened beforehand, or guests would be sent to a port
  // where this host does not listen.
  EXPECT_EQ(manager->matchInfo->port, port);
  manager->matchMaker->ListMatches(0, 20, "", true, 0, 1,
                                   [&](bool ok, const std::string& why, const std::vector<MatchInfoSnapshot>& l) {
                                     manager->OnMatchList(ok, why, l);
                                   });
  // The optional tells no answer yet from an answer with an empty list. The one entry found
  // afterwards is the good match, as the refused one was never stored.
  EXPECT_FALSE(manager->matches.has_value());
  Engine::RunFrames(2);
  ASSERT_TRUE(manager->matches.has_value());
  EXPECT_EQ(manager->matches->size(), 1u);
  manager->StopHost();
  manager->StopMatchMaker();
  // One frame is given for the removal of the match maker component to take effect before the
  // reference and the directory are checked.
  Engine::Step();
  EXPECT_FALSE(manager->matchMaker);
  EXPECT_EQ(directory->matchCount(), 0u);  // the service went with the component
}

// A host that asks for any port listens before its match is created: the
// match names the port the system picked, which no other program can take
// in between; a guest that connects before the host has started is greeted
// at once, waits and is served once it has; a connection that is greeted
// and goes before the start (the match directory's check) leaves nothing.
// A socket whose host never starts closes with StopServer.
TEST(NetworkManagerMatchTest, AHostListensOnAPortTheSystemPicksBeforeItsMatchNamesIt) {
  testing::ScopedEngine engine;
  classlib::LogCapture log;  // the refused second listen, the host without a player prefab
  auto directory = std::make_shared<MatchDirectory>();
  NetworkMatch::UseDirectory(directory);
  auto manager = GameObject::New("NetworkManager")->AddComponent<NetworkManager>();
  manager->networkPort = 0;
  manager->serverBindAddress = "127.0.0.1";
  manager->StartMatchMaker();
  const uint16_t port = manager->ListenForMatch();
  ASSERT_NE(port, 0);
  // The picked port is written back to both the manager and its match maker, so the host and the
  // match it creates agree on it.
  EXPECT_EQ(manager->networkPort, port);
  EXPECT_EQ(manager->matchMaker->hostPort, port);
  EXPECT_FALSE(NetworkServer::active());  // open, not served yet
  net::TcpTransport other;
  EXPECT_NE(other.Listen("127.0.0.1", port), NetworkError::Ok) << "the port is held from the start";
  // Without keep-alives of their own, the greeting comes to these as a frame.
  net::TcpTransport guest, check;
  NetworkError error = NetworkError::Ok;
  const int connection = guest.Connect("127.0.0.1", port, error);
  ASSERT_GT(connection, 0);
  const int probe = check.Connect("127.0.0.1", port, error);
  ASSERT_GT(probe, 0);
  bool guestGreeted = false, checkGreeted = false, guestConnected = false;
  for (int i = 0; i < 2000 && !(guestGreeted && checkGreeted); ++i) {
    Engine::Step();
    // Each transport is paired with a pointer to its own flag, so the assignment in the loop
    // reaches guestGreeted or checkGreeted.
    for (auto [transport, greeted] : {std::pair{&guest, &guestGreeted}, std::pair{&check, &checkGreeted}}) {
      std::vector<net::TransportEvent> events;
      transport->Poll(events);
      for (const auto& e : events) {
        // The Connected event may come in this loop or in the later one, so both collect it into
        // the same flag. Missing it here would lose it, as this event list is dropped after each
        // round.
        if (transport == &guest) guestConnected |= e.kind == net::TransportEvent::Kind::Connected;
        if (e.kind != net::TransportEvent::Kind::Data) continue;
        EXPECT_TRUE(net::IsKeepAlive(e.data));
        *greeted = true;
      }
    }
    check.Wait(1);
  }
  EXPECT_TRUE(guestGreeted && checkGreeted) << "a port that listens for a match greets at once";
  EXPECT_FALSE(NetworkServer::active());
  // Closed before the match is created, so the host starts with one waiting connection and one
  // that has already gone.
  check.Close();
  Engine::Step();  // its close is there at once on loopback
  manager->matchMaker->CreateMatch("early", 2, true, "", "127.0.0.1", "", 0, 1,
                                   [&](bool ok, const std::string& why, const MatchInfo& info) {
                                     manager->OnMatchCreate(ok, why, info);
                                   });
  std::optional<MatchInfo> joined;
  for (int i = 0; i < 200 && !(joined && NetworkServer::connections().size() >= 2); ++i) {
    // The join waits for the third round, after two frames, so that the match is in the directory
    // to be looked up. Should the list still be empty, at() throws instead of reading past the
    // end.
    if (i == 2 && !joined) {
      manager->matchMaker->JoinMatch(directory->List(0, 20, "", true, 1).list.at(0).networkId, "", "", "", 0, 1,
                                     [&](bool ok, const std::string&, const MatchInfo& info) {
                                       if (ok) joined = info;
                                     });
    }
    Engine::Step();
    std::vector<net::TransportEvent> events;
    guest.Poll(events);
    for (const auto& e : events) guestConnected |= e.kind == net::TransportEvent::Kind::Connected;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(NetworkServer::active());
  ASSERT_TRUE(joined.has_value());
  EXPECT_EQ(joined->port, port);
  EXPECT_TRUE(guestConnected);
  EXPECT_EQ(NetworkServer::connections().size(), 2u) << "the host's own connection and the early guest's, not the check's";
  guest.Close();
  manager->StopHost();
  // The same transport was refused this port at the start, so its success now shows that StopHost
  // released it.
  EXPECT_EQ(other.Listen("127.0.0.1", port), NetworkError::Ok) << "the host let the port go";
  other.Close();

  // A socket opened for a match whose host never started.
  const uint16_t second = manager->ListenForMatch();
  ASSERT_NE(second, 0);
  manager->StopServer();
  // A listen port of 0 means nothing is open: StopServer must close the socket even though no host
  // ever ran on it.
  EXPECT_EQ(NetworkServer::listenPort(), 0);
  manager->StopMatchMaker();
}

TEST(DnsTest, TheHostNameAndAddressesAlwaysGiveSomethingUsable) {
  // Only names this machine answers itself (numeric, localhost, empty), so
  // the test asks no name server.
  EXPECT_FALSE(Dns::GetHostName().empty());
  const IPHostEntry loop = Dns::GetHostEntry("127.0.0.1");
  ASSERT_EQ(loop.AddressList.size(), 1u);
  EXPECT_EQ(loop.AddressList.back().ToString(), "127.0.0.1");
  const IPHostEntry local = Dns::GetHostEntry("localhost");
  // How many addresses localhost has, and of which family, depends on the machine, so only an
  // empty list counts as wrong.
  ASSERT_FALSE(local.AddressList.empty());
  const IPHostEntry six = Dns::GetHostEntry("::1");
  ASSERT_EQ(six.AddressList.size(), 1u);
  EXPECT_TRUE(six.AddressList[0].isIPv6);
  // Nothing to resolve falls back to the loopback address.
  const IPHostEntry none = Dns::GetHostEntry("");
  ASSERT_EQ(none.AddressList.size(), 1u);
  EXPECT_EQ(none.AddressList[0].ToString(), "127.0.0.1");
}

}  // namespace
}  // namespace platform
