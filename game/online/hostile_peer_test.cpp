// Hostile peers against a real host over loopback TCP: the host's device
// (controller, board, rules match) and its real guest's, each with the real
// relay on its player objects, and beside them sockets that never join,
// joiners beyond the seats, and a guest device that sends what a person's
// taps never would. The match goes on for the real guest, and the host's
// match changes only by the rules.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/game_manager.h"
#include "game/names/network_config.h"
#include "game/names/shared_texts.h"
#include "game/online/network_relay.h"
#include "game/names/online_config.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/online_side.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_writer.h"
#include "platform/net/raw_tcp_peer.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using testing::ControllerFixture;

using Side = testing::OnlineSide;

class HostilePeerTest : public ::testing::Test {
 protected:
  static constexpr int kJoinTimeoutMs = 150;

  // The host listens (one guest seat, a short join time); nobody has joined.
  void SetUp() override {
    for (Side* s : {&host, &guest}) testing::PrepareOnlineSide(*s, s == &host, "Online/HostilePlayer");
    guest.seat = 1;
    port = host.Run([&] {
      host.manager->maxConnections = 1;
      host.manager->joinTimeoutMs = kJoinTimeoutMs;
      return host.manager->ListenForMatch();
    });
    ASSERT_NE(port, 0);
    ASSERT_NE(host.Run([&] { return host.manager->StartHost(); }), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Relays(host) == 1; }));
  }
  void TearDown() override {
    for (Side* s : {&guest, &host}) {
      s->Run([&] {
        s->manager->StopHost();
        s->manager->StopClient();
        s->fx.reset();
      });
    }
  }
  // The real guest connects and joins; both devices then hold the same
  // match, workers placed, the host's seat to move.
  void GuestJoins() {
    guest.Run([&] {
      guest.manager->networkPort = port;
      guest.manager->StartClient();
    });
    ASSERT_TRUE(StepUntil([&] { return Relays(host) == 2 && Relays(guest) == 2 && Local(guest) != nullptr; }));
    for (Side* s : {&host, &guest}) testing::StartPlacedOnlineMatch(*s);
  }

  static std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }
  static int Relays(Side& s) { return testing::RelayCount(s); }
  static platform::Ref<NetworkRelay> Local(Side& s) { return testing::LocalRelayOf(s); }
  // The seat the host gives the real guest's relay.
  int GuestSeatOnHost() {
    return host.Run([&] {
      for (const auto& o : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
        auto r = o->GetComponent<NetworkRelay>();
        if (r->connectionToClient() != nullptr && !r->connectionToClient()->isLocal()) return r->OwnerSeat();
      }
      return -2;
    });
  }
  int HostConnections() {
    return host.Run([] { return static_cast<int>(platform::NetworkServer::connections().size()); });
  }
  // A peer past the seats says it is ready (a guest asking in), then the
  // frames run until the host has closed it (at most 40).
  bool AskToJoin(platform::nettest::RawTcpPeer& peer) {
    platform::NetworkWriter ready;
    ready.StartMessage(platform::MsgType::Ready);
    ready.FinishMessage();
    if (!peer.Send(ready.ToArray())) return false;
    for (int i = 0; i < 40 && !peer.closedByPeer; ++i) {
      StepAll();
      peer.Read(0);
    }
    return true;
  }
  void StepAll() {
    host.device->Step();
    guest.device->Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }
  void Frames(int n) {
    for (int i = 0; i < 8 * n; ++i) StepAll();
  }
  std::vector<std::string> History(Side& s) {
    return s.Run([&] { return s.fx->match().GetHistoryCopy(); });
  }
  // The device of `s` plays the first legal text of its match and publishes it.
  std::string PlayFirstLegal(Side& s) {
    return s.Run([&] {
      const std::vector<std::string> legal = s.fx->LegalTexts();
      if (legal.empty()) return std::string();
      s.gm().PlayAndPublishMove(legal.front(), "online ", {});
      return legal.front();
    });
  }

  Side host{"host"};
  Side guest{"guest"};
  uint16_t port = 0;
};

// Sockets that connect before the real guest and never join take no seat:
// the guest is seat 1, the idle sockets are closed once the join time has
// passed, and the match has its two player objects on both devices.
TEST_F(HostilePeerTest, SocketsThatNeverJoinTakeNoSeatAndAreClosed) {
  classlib::LogCapture log;
  std::vector<std::unique_ptr<platform::nettest::RawTcpPeer>> idle;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(std::make_unique<platform::nettest::RawTcpPeer>(port));
    StepAll();
  }
  GuestJoins();
  EXPECT_EQ(GuestSeatOnHost(), 1);
  ASSERT_TRUE(StepUntil([&] { return HostConnections() == 2; }, 2000)) << HostConnections();
  for (auto& peer : idle) {
    peer->Read(0);
    EXPECT_TRUE(peer->closedByPeer);
  }
  EXPECT_TRUE(log.Contains("did not join within"));
  EXPECT_EQ(GuestSeatOnHost(), 1);
  EXPECT_EQ(Relays(host), 2);
  EXPECT_EQ(Relays(guest), 2);
}

// Once every seat is taken, a new connection that asks to join is told so and
// closed, and one that asks for a player beyond the seats is closed: nothing
// reaches the match.
TEST_F(HostilePeerTest, ConnectionsBeyondTheSeatsAreRefusedWithoutDisturbingTheMatch) {
  GuestJoins();
  const std::vector<std::string> before = History(host);
  classlib::LogCapture log;
  platform::nettest::RawTcpPeer late(port);
  ASSERT_TRUE(AskToJoin(late));
  EXPECT_TRUE(late.closedByPeer);
  EXPECT_TRUE(log.Contains("every seat is taken"));
  // Told why in words before the close.
  bool told = false;
  for (const std::vector<uint8_t>& frame : late.frames)
    told = told || std::string(frame.begin(), frame.end()).find("the match is full") != std::string::npos;
  EXPECT_TRUE(told);
  // A second guest device that joins as the first did.
  Side intruder("intruder");
  testing::PrepareOnlineSide(intruder, false, "Online/HostilePlayer");
  intruder.Run([&] {
    intruder.manager->networkPort = port;
    intruder.manager->StartClient();
  });
  for (int i = 0; i < 80; ++i) {
    StepAll();
    intruder.device->Step();
  }
  EXPECT_EQ(Relays(host), 2);
  EXPECT_EQ(Relays(guest), 2);
  EXPECT_EQ(Relays(intruder), 0);
  EXPECT_EQ(GuestSeatOnHost(), 1);
  EXPECT_EQ(History(host), before);
  intruder.Run([&] {
    intruder.manager->StopClient();
    intruder.fx.reset();
  });
}

// While the match is full, the match directory checks the host's port every
// few seconds: it reads the host's first frame and closes without a word.
// That is logged once, quietly, as what it is, never as a refused guest; a
// connection that says nothing and stays is closed within a bound; a guest
// that then asks to join is still refused in words.
TEST_F(HostilePeerTest, TheDirectorysChecksOfAFullMatchAreNotLoggedAsRefusedGuests) {
  GuestJoins();
  classlib::LogCapture log;
  for (int check = 0; check < 3; ++check) {
    platform::nettest::RawTcpPeer checker(port);
    ASSERT_TRUE(checker.connected());
    for (int i = 0; i < 40 && checker.frames.empty() && !checker.closedByPeer; ++i) {
      StepAll();
      checker.Read(0);
    }
    ASSERT_FALSE(checker.frames.empty()) << "the host sent no first frame";
    checker.Close();
    for (int i = 0; i < 5; ++i) StepAll();
  }
  for (const auto& line : log.Lines())
    EXPECT_TRUE(line.level != classlib::LogLevel::Warning || line.text.find("Network:") == std::string::npos) << line.text;
  EXPECT_FALSE(log.Contains("every seat is taken"));
  int told = 0;
  for (const auto& line : log.Lines()) told += line.text.find("the match directory checking this port") != std::string::npos;
  EXPECT_EQ(told, 1);
  // A connection that neither speaks nor goes is closed within a bound.
  platform::nettest::RawTcpPeer silent(port);
  const auto start = std::chrono::steady_clock::now();
  while (!silent.closedByPeer && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    StepAll();
    silent.Read(10);
  }
  EXPECT_TRUE(silent.closedByPeer);
  EXPECT_FALSE(log.Contains("every seat is taken"));
  // A second guest that asks to join is refused as before.
  platform::nettest::RawTcpPeer late(port);
  ASSERT_TRUE(AskToJoin(late));
  EXPECT_TRUE(late.closedByPeer);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "Network: a connection is refused: every seat is taken"));
  EXPECT_EQ(GuestSeatOnHost(), 1);
}

// The guest ends its turn with its build and asks for an undo at once,
// before the host's controller has handed the turn on: the host's rules
// match has the host's seat to move, so the undo is refused and both
// devices keep the build. An undo within the guest's turn is taken.
TEST_F(HostilePeerTest, AnUndoAfterTheGuestsTurnHasEndedInTheMatchIsRefused) {
  GuestJoins();
  // The host's move and build, followed by the guest.
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(PlayFirstLegal(host).empty());
    const size_t n = History(host).size();
    ASSERT_TRUE(StepUntil([&] { return History(guest).size() == n; }));
  }
  for (Side* s : {&host, &guest}) s->Run([&] { s->fx->Mirror(); });
  ASSERT_EQ(host.Run([&] { return host.gm().Turn().currentPlayer; }), 1);
  // The guest's move, then an undo within its turn: taken on both devices.
  const size_t start = History(host).size();
  ASSERT_FALSE(PlayFirstLegal(guest).empty());
  ASSERT_TRUE(StepUntil([&] { return History(host).size() == start + 1; }));
  guest.Run([&] { Local(guest)->CallCmdUndoLastTurn(); });
  ASSERT_TRUE(StepUntil([&] { return History(host).size() == start && History(guest).size() == start; }))
      << History(host).size() << " " << History(guest).size();
  for (Side* s : {&host, &guest}) s->Run([&] { s->fx->Mirror(); });
  // The move again and the build, with the undo sent in the same frame as
  // the build; the host's controller still has the guest on turn.
  ASSERT_FALSE(PlayFirstLegal(guest).empty());
  ASSERT_TRUE(StepUntil([&] { return History(host).size() == start + 1; }));
  classlib::LogCapture log;
  guest.Run([&] {
    const std::vector<std::string> legal = guest.fx->LegalTexts();
    ASSERT_FALSE(legal.empty());
    guest.gm().PlayAndPublishMove(legal.front(), "online ", {});
    Local(guest)->CallCmdUndoLastTurn();
  });
  Frames(6);
  EXPECT_EQ(host.Run([&] { return host.gm().Turn().currentPlayer; }), 1) << "the host's controller lags the match";
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "UndoLastTurn of seat 1 refused: seat 1's turn has ended"));
  EXPECT_EQ(History(host).size(), start + 2);
  EXPECT_EQ(History(guest), History(host));
}

// The host's turn has ended and the guest is on turn but has played
// nothing: an undo from the guest would take back the host's turn, so it is
// refused and both devices keep the host's move and build.
TEST_F(HostilePeerTest, AnUndoBeforeTheSenderHasPlayedInItsTurnIsRefused) {
  GuestJoins();
  for (int i = 0; i < 2; ++i) {
    ASSERT_FALSE(PlayFirstLegal(host).empty());
    const size_t n = History(host).size();
    ASSERT_TRUE(StepUntil([&] { return History(guest).size() == n; }));
  }
  for (Side* s : {&host, &guest}) s->Run([&] { s->fx->Mirror(); });
  ASSERT_EQ(host.Run([&] { return host.gm().Turn().currentPlayer; }), 1);
  const std::vector<std::string> before = History(host);
  classlib::LogCapture log;
  guest.Run([&] { Local(guest)->CallCmdUndoLastTurn(); });
  Frames(6);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "UndoLastTurn of seat 1 refused: seat 1 has played nothing"));
  EXPECT_EQ(History(host), before);
  EXPECT_EQ(History(guest), before);
}

// Messages a person's device sends only in the set-up, only from the host
// or only with some values change nothing when a guest sends them mid-match.
TEST_F(HostilePeerTest, SetUpMessagesFromAGuestChangeNothingInARunningMatch) {
  GuestJoins();
  const std::string card0 = host.Run([&] { return host.gm().Board().players[0].cardName; });
  host.Run([&] {
    host.gm().SetNetworkFlagPair(true);
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), card0);
  });
  const std::string other = std::string(CatalogCardName(card0 == CatalogCardName(3) ? 4 : 3));
  struct Case {
    const char* name;
    std::function<void(NetworkRelay&)> send;
  };
  const Case cases[] = {
      {"StoreCardChoice", [&](NetworkRelay& r) { r.CallCmdStoreCardChoice(std::string(config::kCardKeyFirst), other); }},
      {"SetNetworkFlagPair", [](NetworkRelay& r) { r.CallCmdSetNetworkFlagPair(false); }},
      {"SetSharedStatus",
       [](NetworkRelay& r) { r.CallCmdSetSharedStatus(std::string(config::online::kStatusWaiting)); }},
      {"ResolveRandomCards", [](NetworkRelay& r) { r.CallCmdResolveRandomCards(); }},
  };
  // (The mirrored toggle is switched from either device: every device sets
  // only that one toggle, whoever sends it.)
  for (const Case& c : cases) {
    classlib::LogCapture log;
    guest.Run([&] { c.send(*Local(guest)); });
    Frames(3);
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, std::string(c.name) + " of seat 1 refused")) << c.name;
    host.Run([&] {
      EXPECT_EQ(host.gm().Board().players[0].cardName, card0) << c.name;
      EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kCardKeyFirst)), card0) << c.name;
      EXPECT_TRUE(host.gm().Switches().onlineTapsOpen) << c.name;
    });
  }
  // A sound from a seated guest still goes to every device.
  {
    classlib::LogCapture log;
    guest.Run([&] { Local(guest)->CallCmdPlaySoundOneShot(std::string("event:/none")); });
    Frames(3);
    EXPECT_FALSE(log.Contains("PlaySoundOneShot of seat 1 refused"));
  }
}

// A flood of refused commands makes a bounded number of log lines and one
// summary of the rest; the match goes on.
TEST_F(HostilePeerTest, AFloodOfRefusedCommandsIsSummedUpInTheLog) {
  GuestJoins();
  const std::vector<std::string> before = History(host);
  classlib::LogCapture log;
  constexpr int kFlood = 2000;
  guest.Run([&] {
    const platform::Ref<NetworkRelay> relay = Local(guest);
    for (int i = 0; i < kFlood; ++i) relay->CallCmdPlayPassMove();  // seat 0 is on turn
  });
  Frames(10);
  guest.Run([&] { guest.manager->StopClient(); });
  ASSERT_TRUE(StepUntil([&] { return Relays(host) == 1; }));
  Frames(2);
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.text.find("PlayPassMove of seat 1 refused") != std::string::npos;
  EXPECT_GT(lines, 0);
  EXPECT_LE(lines, NetworkRelay::kRefusalLines);
  EXPECT_TRUE(log.Contains("more lines like the last were not logged"));
  EXPECT_EQ(History(host), before);
}

}  // namespace
}  // namespace game
