// Two devices in one process, each with its own engine world, match
// controller and board, connected through the in-process network with the
// real relay on every player object. A person taps on the device whose seat
// is to move; the other device follows through the relay's messages; after
// every move both devices' boards and matches are equal. Messages forged by
// a peer (another seat, out of turn, out-of-range indices, an illegal move
// text) change nothing on either device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/controller_fields.h"
#include "game/records/card_table.h"
#include "classlib/log.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/names/board_config.h"
#include "game/board/player_hud.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/turn_config.h"
#include "game/controller/game_manager.h"
#include "game/effects/board_effects.h"
#include "game/names/network_config.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/frame/dome_toggle.h"
#include "game/controller/frame/step_chain_config.h"
#include "game/online/network_relay.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/online_side.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "game/names/shared_texts.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/display_texts.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using testing::ControllerFixture;

using Side = testing::OnlineSide;

// Over the in-process network (false) and over real TCP on loopback (true).
class TwoDeviceOnlineTest : public ::testing::TestWithParam<bool> {
 protected:
  bool tcp() const { return GetParam(); }
  void SetUp() override {
    for (Side* s : {&host, &guest}) testing::PrepareOnlineSide(*s, s == &host, "Online/TestPlayer", tcp() ? nullptr : &network);
    guest.seat = 1;
    // The host listens on a port the system picks and holds it; the guest is
    // told that port, so tests run side by side never meet on one.
    const uint16_t port = host.Run([&] { return host.manager->ListenForMatch(); });
    ASSERT_NE(port, 0);
    guest.Run([&] { guest.manager->networkPort = port; });
    ASSERT_NE(host.Run([&] { return host.manager->StartHost(); }), nullptr);
    guest.Run([&] { guest.manager->StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return Relays(host) == 2 && Relays(guest) == 2 && Local(guest) != nullptr; }));
    // The same match on both devices, workers placed, the host's seat to move.
    for (Side* s : {&host, &guest}) testing::StartPlacedOnlineMatch(*s);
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

  static std::string Cell(int x, int y) { return ControllerFixture::Cell(x, y); }
  static int Relays(Side& s) { return testing::RelayCount(s); }
  static platform::Ref<NetworkRelay> Local(Side& s) { return testing::LocalRelayOf(s); }
  // Over TCP with a short pause, since the kernel carries the bytes.
  void StepAll() {
    host.device->Step();
    guest.device->Step();
    if (tcp()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }
  // A few frames; over TCP until the bytes have arrived (bounded).
  void Frames(int n) {
    for (int i = 0; i < (tcp() ? 8 * n : n); ++i) StepAll();
  }

  // What a person sees of a device's board and what its match holds.
  struct View {
    std::vector<std::string> history;
    std::vector<int> heights;
    std::vector<std::pair<int, int>> workers;
    int selected = kNone;
    friend bool operator==(const View&, const View&) = default;
  };
  static View See(Side& s) {
    return s.Run([&] {
      View v;
      v.history = s.fx->match().GetHistoryCopy();
      for (const auto& row : s.gm().Board().heights) v.heights.insert(v.heights.end(), row.begin(), row.end());
      for (const PlayerState& p : s.gm().Board().players) {
        for (const auto& w : p.workers) v.workers.emplace_back(w ? w->cellX : 99, w ? w->cellY : 99);
      }
      v.selected = s.gm().Turn().selectedWorker;
      return v;
    });
  }
  void ExpectInStep() {
    const View a = See(host), b = See(guest);
    EXPECT_EQ(a.history, b.history);
    EXPECT_EQ(a.heights, b.heights);
    EXPECT_EQ(a.workers, b.workers);
  }
  // The mover's device: a tap on its worker through the camera, which the
  // relay echoes to both devices.
  void TapWorker(Side& s, int worker) {
    s.Run([&] { s.fx->TapWorker(s.seat, worker); });
    Frames(4);
  }
  // The mover's device plays the step it composed from the tapped cell
  // (the per-frame stages after acceptance), the text goes to the other
  // device, which replays it.
  void Step(Side& s, int x, int y) {
    Compose(s, x, y);
    Frames(6);
  }
  // The step composed from a tapped cell on the mover's device alone (no
  // device's frames run).
  static void Compose(Side& s, int x, int y) {
    s.Run([&] {
      GameManager& g = s.gm();
      ControllerFields::Turn(g).tappedCellX = x;
      ControllerFields::Turn(g).tappedCellY = y;
      g.frame.cellAccepted = true;
      if (!g.UpdatePendingTarget() && !g.UpdatePendingTargetUse()) g.UpdateStepChain();
    });
  }
  // Both devices show the position their matches hold now (the turn advance
  // of the step coroutines does this in the game).
  void Present() {
    // The steps' coroutines run out on both devices first.
    StepUntil([&] {
      return !host.Run([&] { return host.gm().IsInputBlocked(false); }) &&
             !guest.Run([&] { return guest.gm().IsInputBlocked(false); });
    });
    for (Side* s : {&host, &guest}) {
      s->Run([&] {
        s->fx->Mirror();
        s->fx->ReadyForTaps();
        ControllerFields::Seats(s->gm()).isOnline = true;
      });
    }
  }

  // The host's move and build, shown on both devices, after which the host
  // holds back the hand-over (a slow host still shows its build) while the
  // guest's device is on turn already. The guest's relay on the host.
  platform::Ref<NetworkRelay> PlayTheHostsTurnWithoutHandingItOn() {
    TapWorker(host, 0);
    Step(host, -2, -2);
    Present();
    host.Run([&] {
      ControllerFields::Turn(host.gm()).selectedWorker = 0;
      ControllerFields::Board(host.gm()).players[0].workers[0]->stateText = std::string(WorkerState::Build);
    });
    Step(host, -2, -1);
    Present();
    if (guest.Run([&] { return guest.gm().Turn().currentPlayer; }) != 1) return nullptr;
    host.Run([&] { ControllerFields::Turn(host.gm()).currentPlayer = 0; });
    // The guest's person has picked its first worker.
    for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::Turn(s->gm()).selectedWorker = 0; });
    return host.Run([&] {
      for (const auto& o : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
        auto r = o->GetComponent<NetworkRelay>();
        if (r != nullptr && r->OwnerSeat() == 1) return r;
      }
      return platform::Ref<NetworkRelay>();
    });
  }

  // The guest's step comes while the host has not handed the turn on; the
  // devices then run at `rate` frames a second.
  void CheckTheHoldsBoundAt(float rate) {
    const platform::Ref<NetworkRelay> held = PlayTheHostsTurnWithoutHandingItOn();
    ASSERT_NE(held, nullptr);
    classlib::LogCapture log;
    guest.Run([&] { GameManager::FindLocalRelay()->CallCmdSelectWorker(1); });
    Frames(6);
    ASSERT_EQ(host.Run([&] { return held->heldCount(); }), 1u);
    const auto run = [&](double seconds) {
      for (int frame = 0; frame < static_cast<int>(seconds * rate); ++frame) {
        host.device->Step(1.0f / rate);
        guest.device->Step(1.0f / rate);
      }
    };
    run(NetworkRelay::kHeldSeconds - 1.0);
    EXPECT_EQ(host.Run([&] { return held->heldCount(); }), 1u) << "let go before its time";
    run(2.0);
    EXPECT_EQ(host.Run([&] { return held->heldCount(); }), 0u) << "still held past its time";
    EXPECT_TRUE(log.Contains("SelectWorker of seat 1 refused: seat 0 is on turn"));
    EXPECT_NE(See(host).selected, 1);
  }

  platform::net::MemoryNetwork network;
  Side host{"host"};
  Side guest{"guest"};
};

TEST_P(TwoDeviceOnlineTest, BothDevicesHaveBothPlayersAndFindTheirOwnRelay) {
  const platform::Ref<NetworkRelay> h = Local(host);
  const platform::Ref<NetworkRelay> g = Local(guest);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(host.Run([&] { return h->OwnerSeat(); }), 0);
  // The guest's relay as the host sees it belongs to seat 1.
  const int guestSeatOnHost = host.Run([&] {
    for (const auto& o : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
      auto r = o->GetComponent<NetworkRelay>();
      if (r->connectionToClient() != nullptr && !r->connectionToClient()->isLocal()) return r->OwnerSeat();
    }
    return -1;
  });
  EXPECT_EQ(guestSeatOnHost, 1);
  ExpectInStep();
}

TEST_P(TwoDeviceOnlineTest, AMoveAndABuildTappedOnEachDeviceAreReplayedOnTheOther) {
  namespace sc = step_config;
  // Seat 0 (the host) taps its first worker: the selection comes back to
  // both devices through the relay.
  TapWorker(host, 0);
  EXPECT_EQ(See(host).selected, 0);
  EXPECT_EQ(See(guest).selected, 0);
  // The move to (-2, -2), played on the host's match and replayed on the guest's.
  Step(host, -2, -2);
  EXPECT_EQ(See(host).history.back(), Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-2, -2));
  ExpectInStep();
  Present();
  ExpectInStep();
  // The build next to it.
  host.Run([&] {
    ControllerFields::Turn(host.gm()).selectedWorker = 0;
    ControllerFields::Board(host.gm()).players[0].workers[0]->stateText = std::string(WorkerState::Build);
  });
  Step(host, -2, -1);
  EXPECT_EQ(See(host).history.back(), std::string(sc::kBlockPrefix) + Cell(-2, -1));
  ExpectInStep();
  Present();
  ExpectInStep();
  EXPECT_EQ(See(guest).heights, See(host).heights);
  // Now seat 1, on the guest: its tap and move reach the host.
  ASSERT_EQ(guest.Run([&] { return guest.gm().Turn().currentPlayer; }), 1);
  TapWorker(guest, 1);
  EXPECT_EQ(See(host).selected, 1);
  Step(guest, 2, -2);
  EXPECT_EQ(See(guest).history.back(), Cell(1, -1) + std::string(sc::kMoveCode) + Cell(2, -2));
  ExpectInStep();
  Present();
  ExpectInStep();
}

// The computer's bridge sits on every match scene's controller, online too,
// and its first match is the one the evaluator reads: it follows the moves
// this device publishes and the moves the peer's device sends alike, so it
// stays move for move with the device's own match and never refuses a text.
TEST_P(TwoDeviceOnlineTest, TheBridgesMatchFollowsTheMovesOfBothSeatsOnEachDevice) {
  namespace sc = step_config;
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      auto bridge = s->gm().gameObject()->AddComponent<AIEngineBridge>();
      ControllerFields::Support(s->gm()).aiBridge = bridge;
      bridge->modeName = "Relaxed";
      ASSERT_TRUE(bridge->ResyncMatches(""));
    });
  }
  auto bridgeHistory = [](Side& s) {
    return s.Run([&] {
      auto* bridge = dynamic_cast<AIEngineBridge*>(s.gm().Support().aiBridge.get());
      return bridge != nullptr && bridge->match1 != nullptr ? bridge->match1->GetHistoryCopy()
                                                            : std::vector<std::string>{"no bridge"};
    });
  };
  auto expectBridgesInStep = [&](const char* after) {
    for (Side* s : {&host, &guest}) EXPECT_EQ(bridgeHistory(*s), See(*s).history) << s->device->name() << " after " << after;
  };
  classlib::LogCapture log;
  auto build = [&](Side& s, int worker, int x, int y) {
    s.Run([&] {
      ControllerFields::Turn(s.gm()).selectedWorker = worker;
      ControllerFields::Board(s.gm()).players[static_cast<std::size_t>(s.seat)].workers[static_cast<std::size_t>(worker)]->stateText =
          std::string(WorkerState::Build);
    });
    Step(s, x, y);
  };
  // Seat 0's move and build on the host, then seat 1's on the guest, then
  // seat 0's next move.
  TapWorker(host, 0);
  Step(host, -2, -2);
  Present();
  expectBridgesInStep("seat 0's move");
  build(host, 0, -2, -1);
  Present();
  expectBridgesInStep("seat 0's build");
  TapWorker(guest, 1);
  Step(guest, 2, -2);
  Present();
  expectBridgesInStep("seat 1's move");
  build(guest, 1, 2, -1);
  Present();
  expectBridgesInStep("seat 1's build");
  ASSERT_EQ(host.Run([&] { return host.gm().Turn().currentPlayer; }), 0);
  TapWorker(host, 1);
  Step(host, 0, 0);
  Present();
  ExpectInStep();
  expectBridgesInStep("seat 0's second move");
  EXPECT_EQ(See(host).history.size(), 4u + 5u);
  EXPECT_FALSE(log.Contains(std::string(config::kDebugIllegalText)));
  EXPECT_FALSE(log.Contains("is refused"));
}

// On the host's turn the seat not on turn asks for an undo as the popup's
// undo button does (its log line, then the request): the host refuses it for
// its seat, neither device takes anything back, and the host's taps are not
// held up by the history count that the asking device's log line reported
// (its peer answers with its own, equal count).
TEST_P(TwoDeviceOnlineTest, AnUndoAskedByTheSeatNotOnTurnIsRefusedAndTheTurnGoesOnByTaps) {
  namespace sc = step_config;
  for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::Seats(s->gm()).syncLogToNetwork = true; });
  const View before = See(host);
  classlib::LogCapture log;
  guest.Run([] { BoardEffects::RequestUndoLastTurn("undo asked out of turn"); });
  Frames(6);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "UndoLastTurn of seat 1 refused: seat 0 is on turn"));
  EXPECT_EQ(See(host), before);
  EXPECT_EQ(See(guest).history, before.history);
  for (Side* s : {&host, &guest})
    EXPECT_EQ(s->Run([&] { return s->gm().Switches().playerOneHistoryCount; }), s->Run([&] { return s->gm().Switches().playerTwoHistoryCount; }))
        << s->device->name();
  // The host's move, by a tap on its worker, then its build.
  TapWorker(host, 0);
  EXPECT_EQ(See(host).selected, 0);
  Step(host, -2, -2);
  Present();
  host.Run([&] {
    ControllerFields::Turn(host.gm()).selectedWorker = 0;
    ControllerFields::Board(host.gm()).players[0].workers[0]->stateText = std::string(WorkerState::Build);
  });
  Step(host, -2, -1);
  EXPECT_EQ(See(host).history.back(), std::string(sc::kBlockPrefix) + Cell(-2, -1));
  EXPECT_EQ(See(host).history.size(), before.history.size() + 2);
  ExpectInStep();
}

// A slow device (a loaded machine) shows the steps later than the device
// that plays them. Here the guest builds, which ends its turn, and is then
// not stepped while the host shows that build, takes the turn and plays its
// whole turn: the host's selection, texts and steps reach the guest together,
// while the guest still shows its own build. Taken at once, they met a turn
// the guest had not yet handed over (its build's end read a match already
// past it), and the guest's controller kept seat 0 on turn while the host
// waited for seat 1. The guest takes them as it would have seen them come:
// after its own build has ended its turn, each text after the step before has
// been shown. Both devices then agree on the board, the history and who
// moves, and the guest plays on.
TEST_P(TwoDeviceOnlineTest, TheNextTurnsMessagesWaitOnASlowDeviceUntilItHasShownItsOwnLastStep) {
  // Frames of one device only: the other stands still, its messages wait.
  auto only = [&](Side& s, const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) {
      s.device->Step();
      if (tcp()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  };
  auto idle = [&](Side& s) { return !s.Run([&] { return s.gm().IsInputBlocked(false); }); };
  auto current = [&](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  auto state = [&](Side& s) {
    return s.Run([&] {
      GameManager& g = s.gm();
      std::string t = std::string(s.device->name()) + ": current " + std::to_string(g.Turn().currentPlayer) +
                      ", mover " + std::to_string(s.fx->match().GetSnapshot().CurrentPlayer - 1) + ", selected " +
                      std::to_string(g.Turn().selectedWorker) + ", workers";
      for (const PlayerState& p : g.Board().players)
        for (const auto& w : p.workers) t += " [" + (w ? w->stateText : std::string("-")) + "]";
      return t;
    });
  };
  auto play = [&](Side& s, int x, int y) { Compose(s, x, y); };
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      ControllerFields::Seats(s->gm()).isOnline = true;
      s->fx->UseBuildingPrefabs();  // a build shows its piece, which takes frames
    });
  }
  // The host's turn, both devices in step; the controllers hand the turn on.
  TapWorker(host, 0);
  Step(host, -2, -2);
  ASSERT_TRUE(StepUntil([&] { return idle(host) && idle(guest); }));
  Step(host, -2, -1);
  ASSERT_TRUE(StepUntil([&] { return idle(host) && idle(guest); }));
  ASSERT_EQ(current(host), 1) << state(host);
  ASSERT_EQ(current(guest), 1) << state(guest);
  // The guest's move, then its build; from the build on the guest stands
  // still while the host shows it and plays a move and a build.
  TapWorker(guest, 1);
  Step(guest, 2, -2);
  ASSERT_TRUE(StepUntil([&] { return idle(host) && idle(guest); }));
  play(guest, 2, -1);
  only(guest, [] { return false; }, 2);
  ASSERT_TRUE(only(host, [&] { return current(host) == 0 && idle(host); })) << state(host);
  host.Run([&] { host.fx->TapWorker(0, 1); });
  ASSERT_TRUE(only(host, [&] { return host.Run([&] { return host.gm().Turn().selectedWorker; }) == 1; }));
  play(host, 0, 0);
  only(host, [] { return false; }, 6);
  ASSERT_TRUE(only(host, [&] { return idle(host); }));
  play(host, 0, 1);
  ASSERT_TRUE(only(host, [&] { return current(host) == 1 && idle(host); })) << state(host);
  ASSERT_EQ(See(host).history.size(), 4u + 6u);
  ASSERT_EQ(guest.Run([&] { return guest.gm().Turn().currentPlayer; }), 1) << "the guest shows its build still";
  // The guest catches up.
  StepUntil([&] {
    return idle(host) && idle(guest) && See(guest).history == See(host).history && current(guest) == current(host);
  });
  Frames(6);
  ExpectInStep();
  EXPECT_EQ(See(guest).selected, See(host).selected);
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(current(*s), 1) << state(*s);
    EXPECT_EQ(s->Run([&] { return s->fx->match().GetSnapshot().CurrentPlayer; }), 2) << state(*s);
  }
  EXPECT_EQ(state(guest).substr(state(guest).find(", selected")), state(host).substr(state(host).find(", selected")));
  // Seat 1 plays on by taps on the guest; the host follows.
  TapWorker(guest, 1);
  EXPECT_EQ(See(host).selected, 1);
  Step(guest, 1, -2);
  EXPECT_EQ(See(guest).history.back(), Cell(2, -2) + std::string(step_config::kMoveCode) + Cell(1, -2));
  ExpectInStep();
}

// A friend match whose creator chooses its card: the creator's device hosts
// and holds the second seat. The host's connection holds that seat and the
// guest's the first: the guest's tap and move on its turn reach both
// devices, the host's own out of turn and its claim of the first seat are
// refused, and only the hosting device's set-up messages are taken.
TEST_P(TwoDeviceOnlineTest, AHostOnTheSecondSeatGivesTheGuestTheFirst) {
  host.seat = 1;
  guest.seat = 0;
  for (Side* s : {&host, &guest})
    s->Run([&] { ControllerFields::Seats(s->gm()).localPlayer = ControllerFields::Seats(s->gm()).localPlayerCopy = s->seat; });
  const platform::Ref<NetworkRelay> h = Local(host), g = Local(guest);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(host.Run([&] { return h->OwnerSeat(); }), 1);
  EXPECT_EQ(host.Run([&] {
    for (const auto& o : platform::GameObject::FindGameObjectsWithTag(config::kPlayerTag)) {
      auto r = o->GetComponent<NetworkRelay>();
      if (r->connectionToClient() != nullptr && !r->connectionToClient()->isLocal()) return r->OwnerSeat();
    }
    return -1;
  }), 0);
  const View before = See(host);
  classlib::LogCapture log;
  host.Run([&] {
    h->CallCmdSelectWorker(0);
    h->CallCmdShowCardInfo(0, std::string("Mallory"), platform::Color{}, 3000);
  });
  guest.Run([&] { g->CallCmdStoreCardChoice(std::string(config::kCardKeySecond), std::string(CatalogCardName(3))); });
  Frames(6);
  EXPECT_EQ(See(host), before);
  EXPECT_EQ(See(guest), before);
  EXPECT_NE(host.Run([&] { return host.gm().Board().players[0].displayName; }), "Mallory");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "of seat 1 refused"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "StoreCardChoice of seat 0 refused: only the host sends it"));
  // Seat 0, on the guest, is to move: its tap and move reach the host.
  TapWorker(guest, 0);
  EXPECT_EQ(See(host).selected, 0);
  Step(guest, -2, -2);
  EXPECT_EQ(See(host).history.back(), Cell(-1, -1) + std::string(step_config::kMoveCode) + Cell(-2, -2));
  ExpectInStep();
}

TEST_P(TwoDeviceOnlineTest, ForgedMessagesChangeNothingOnEitherDevice) {
  const platform::Ref<NetworkRelay> g = Local(guest);
  ASSERT_NE(g, nullptr);
  const View before = See(host);
  classlib::LogCapture log;
  // Out of turn: seat 0 is to move, the guest is seat 1.
  guest.Run([&] {
    g->CallCmdPlayPassMove();
    g->CallCmdSelectWorker(0);
    g->CallCmdApplyRemoteMoveText(Cell(1, -1) + "->" + Cell(2, -2), "forged", 1, false, false);
  });
  // Another seat: a leave and a card panel claimed for seat 0.
  guest.Run([&] {
    g->CallCmdHandlePlayerLeft(0);
    g->CallCmdShowCardInfo(0, std::string("Mallory"), platform::Color{}, 3000);
    g->CallCmdDestroyPlayerObject(0);
  });
  Frames(6);
  EXPECT_EQ(See(host), before);
  EXPECT_EQ(See(guest), before);
  EXPECT_FALSE(host.Run([&] { return host.gm().Seats().isGameOver; }));
  EXPECT_NE(host.Run([&] { return host.gm().Board().players[0].displayName; }), "Mallory");
  EXPECT_EQ(Relays(host), 2);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "of seat 1 refused"));

  // On its turn, the guest's out-of-range index and illegal text are refused
  // by the bodies on both devices.
  for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::Turn(s->gm()).currentPlayer = 1; });
  guest.Run([&] {
    g->CallCmdSelectWorker(99);
    g->CallCmdApplyCellActionFromNetwork(7, std::string("Player"), 9, 9);
    g->CallCmdApplyRemoteMoveText(std::string("zz->zz"), std::string("forged"), 1, false, false);
    g->CallCmdPlacePiece(1, 0, 5, 5);
    g->CallCmdApplyMoveList(1, std::vector<int>{0, 1}, std::vector<int>{1}, std::vector<int>{0});
    g->CallCmdSetToggleByName(std::string("AnyOtherToggle"), true);
    g->CallCmdStoreCardChoice(std::string(config::kCardKeySecond), std::string("not a card"));
  });
  Frames(6);
  const View hostAfter = See(host), guestAfter = See(guest);
  EXPECT_EQ(hostAfter.history, before.history);
  EXPECT_EQ(hostAfter.workers, before.workers);
  EXPECT_EQ(guestAfter.history, before.history);
  EXPECT_EQ(guestAfter.workers, before.workers);
  EXPECT_EQ(hostAfter.selected, before.selected);
  EXPECT_NE(host.Run([] { return app::ProtectedPrefs::GetString(std::string(config::kCardKeySecond)); }), "not a card");

  // The host's drawn card travels by its key, in capitals, and is taken.
  const platform::Ref<NetworkRelay> h = Local(host);
  host.Run([&] { h->CallCmdStoreCardChoice(std::string(config::kCardKeySecond), std::string("IBEX")); });
  Frames(6);
  EXPECT_EQ(guest.Run([] { return app::ProtectedPrefs::GetString(std::string(config::kCardKeySecond)); }), "IBEX");
}

TEST_P(TwoDeviceOnlineTest, TheStartHandshakeCountsEachDeviceAndDealsTheSameCardsEverywhere) {
  // Each device counts itself twice (a repeat, or a peer's forgery): the
  // join counter lives on the host and counts each connection once (the
  // host's own without going on the wire), so it reaches the player count
  // and stays there.
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      s->gm().SetSyncedInt(0);
      if (auto r = GameManager::FindLocalRelay()) {
        r->CallCmdIncrementSyncedInt();
        r->CallCmdIncrementSyncedInt();
      }
    });
  }
  ASSERT_TRUE(StepUntil([&] { return host.Run([&] { return host.gm().SyncedInt(); }) == 2; }, 60));
  Frames(6);
  EXPECT_EQ(host.Run([&] { return host.gm().SyncedInt(); }), 2);
  // The count reaches the guest's controller, the scene object paired with the host's.
  EXPECT_TRUE(StepUntil([&] { return guest.Run([&] { return guest.gm().SyncedInt(); }) == 2; }, 60));
  // Seat 0 asks for the cards; the host decides and announces them seat by seat.
  host.Run([&] {
    app::ProtectedPrefs::SetString(std::string(config::kCardKeyFirst), std::string(CatalogCardName(1)));
    app::ProtectedPrefs::SetString(std::string(config::kCardKeySecond), std::string(CatalogCardName(2)));
    GameManager::FindLocalRelay()->CallCmdResolveRandomCards();
  });
  Frames(4);
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      EXPECT_EQ(s->gm().Board().players[0].cardName, CatalogCardName(1));
      EXPECT_EQ(s->gm().Board().players[1].cardName, CatalogCardName(2));
      EXPECT_TRUE(s->gm().setup.matchCreated);
    });
  }
  // Seat 1 opens the board on every device.
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdSetNetworkFlagPair(true); });
  Frames(4);
  for (Side* s : {&host, &guest}) {
    EXPECT_TRUE(s->Run([&] { return s->gm().Switches().onlineTapsOpen; }));
  }
}

// What one device sets reaches the other: the join counter the host keeps,
// each device's own player's name and rating (the guest's start of the set-up
// waits for the counter to announce its card panel), the dome toggle a
// person switches, and a move played on one device, which the other writes
// into its match log and shows on its turn indicator.
TEST_P(TwoDeviceOnlineTest, WhatEachDeviceSetsArrivesOnTheOther) {
  const int ratings[2] = {1640, 1480};
  const char* names[2] = {"Ada", "Brook"};
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      GameManager& g = s->gm();
      // The build prompt's dome toggle, which online only tells the network.
      s->fx->AddHintPanel({std::string(config::kToggleHint)});
      auto hint = platform::GameObject::Find(std::string(config::kInterfaceRootName))
                      ->transform()
                      ->Find(std::string(config::kHintContainerName) + "/" + std::string(config::kToggleHint));
      auto toggleObject = platform::GameObject::NewUI("Toggle");
      toggleObject->transform()->SetParent(hint, false);
      toggleObject->AddComponent<platform::Toggle>();
      ControllerFields::Seats(g).isOnline = true;
      g.SetupMatchPanels();
      // A fresh match (the counter at 0), the workers placed.
      s->fx->StartMatch();
      s->fx->PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
      s->fx->ReadyForTaps();
      ControllerFields::Seats(g).isOnline = true;
      ControllerFields::Seats(g).localPlayer = s->seat;
      ControllerFields::Board(g).players[static_cast<std::size_t>(s->seat)].rating = ratings[s->seat];
      ControllerFields::Board(g).players[static_cast<std::size_t>(s->seat)].displayName = names[s->seat];
      g.setup.cardInfoSent = false;
      s->fx->OpenLog();
      GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt();
    });
  }
  // Each device's set-up step announces its player once it sees both counted.
  ASSERT_TRUE(StepUntil([&] {
    for (Side* s : {&host, &guest}) s->Run([&] { s->gm().UpdateMatchSetUp(); });
    return host.Run([&] { return host.gm().setup.cardInfoSent; }) &&
           guest.Run([&] { return guest.gm().setup.cardInfoSent; });
  }, 120)) << "the guest never saw the count reach the players";
  Frames(6);
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(s->Run([&] { return s->gm().SyncedInt(); }), 2) << s->device->name();
    for (int seat : {0, 1}) {
      EXPECT_EQ(s->Run([&] { return s->gm().Board().players[static_cast<std::size_t>(seat)].rating; }), ratings[seat])
          << s->device->name() << ", seat " << seat;
      EXPECT_EQ(s->Run([&] { return s->gm().Board().players[static_cast<std::size_t>(seat)].displayName; }), names[seat])
          << s->device->name() << ", seat " << seat;
    }
  }
  // The person on the guest switches the dome toggle on: both devices' toggles are on.
  auto toggleOn = [](Side& s) { return s.Run([] { return dome_toggle::SceneToggle()->isOn(); }); };
  guest.Run([] { dome_toggle::SceneToggle()->set_isOn(true); });
  EXPECT_TRUE(StepUntil([&] { return toggleOn(host); }, 60));
  Frames(6);
  EXPECT_TRUE(toggleOn(host));
  EXPECT_TRUE(toggleOn(guest));
  // Switched off and on and off again at once on the host: every device
  // ends with its last state, and the states stop going round.
  host.Run([] {
    for (bool on : {false, true, false}) dome_toggle::SceneToggle()->set_isOn(on);
  });
  Frames(12);
  EXPECT_FALSE(toggleOn(host));
  EXPECT_FALSE(toggleOn(guest));
  auto toggleSends = [](Side& s) {
    return s.Run([] {
      int n = 0;
      for (const auto& e : GameManager::FindLocalRelay()->trace()) n += e.command && e.name == "SetToggleByName";
      return n;
    });
  };
  const int sent = toggleSends(host) + toggleSends(guest);
  Frames(12);
  EXPECT_EQ(toggleSends(host) + toggleSends(guest), sent);
  // A move of the host's seat: the guest logs it and refreshes its indicator.
  const int refreshes = guest.Run([] { return ControllerFixture::TurnIndicatorRefreshes(); });
  ASSERT_GE(refreshes, 0);
  const std::string move = Cell(-1, -1) + std::string(step_config::kMoveCode) + Cell(-2, -2);
  host.Run([&] { host.gm().PlayAndPublishMove(move, "online ", {}); });
  ASSERT_TRUE(StepUntil([&] { return See(guest).history == See(host).history; }, 60));
  Frames(2);
  for (Side* s : {&host, &guest}) {
    const std::vector<std::string> lines = s->Run([&] { return s->fx->LogLines(); });
    const bool logged = std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind("online " + move, 0) == 0; });
    EXPECT_TRUE(logged) << s->device->name() << " has no line of the move in its match log";
  }
  EXPECT_GT(guest.Run([] { return ControllerFixture::TurnIndicatorRefreshes(); }), refreshes);
}

TEST_P(TwoDeviceOnlineTest, ANewMatchCountsEveryDeviceAgain) {
  for (Side* s : {&host, &guest}) s->Run([&] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  ASSERT_TRUE(StepUntil([&] { return host.Run([&] { return host.gm().SyncedInt(); }) == 2; }, 60));
  host.Run([&] { host.gm().ResetMatchState(); });
  EXPECT_EQ(host.Run([&] { return host.gm().SyncedInt(); }), 0);
  for (Side* s : {&host, &guest}) s->Run([&] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  EXPECT_TRUE(StepUntil([&] { return host.Run([&] { return host.gm().SyncedInt(); }) == 2; }, 60));
}

// "Play again" pressed on the guest first: its count for the next match
// reaches the host while the host's match is still decided. It is kept, once,
// and the host's next match starts with it; a further count is refused.
TEST_P(TwoDeviceOnlineTest, AGuestsCountForTheNextMatchWhileTheHostsIsDecidedIsKeptOnce) {
  auto hostCount = [&] { return host.Run([&] { return host.gm().SyncedInt(); }); };
  for (Side* s : {&host, &guest}) s->Run([&] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  ASSERT_TRUE(StepUntil([&] { return hostCount() == 2; }, 60));
  host.Run([&] { ControllerFields::Seats(host.gm()).isGameOver = true; });
  for (int i = 0; i < 2; ++i) guest.Run([&] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  Frames(6);
  EXPECT_EQ(hostCount(), 2);
  host.Run([&] {
    host.gm().ResetMatchState();
    GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt();
  });
  EXPECT_TRUE(StepUntil([&] { return hostCount() == 2; }, 60));
  // Counted in this match: a repeat is refused, also once it is decided.
  host.Run([&] { ControllerFields::Seats(host.gm()).isGameOver = false; });
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  Frames(6);
  host.Run([&] { host.gm().ResetMatchState(); });
  EXPECT_EQ(hostCount(), 0);
}

// The guest's scene loaded and started before the host's: its count reaches
// the host before the host's own start-up resets the match and counts
// itself. The reset keeps that count (else the count stays one short and
// neither device ever begins the match); a count of an earlier match, once
// the host had counted itself, is still cleared.
TEST_P(TwoDeviceOnlineTest, APeersCountThatComesBeforeTheHostsOwnStartUpIsKeptByItsReset) {
  auto hostCount = [&] { return host.Run([&] { return host.gm().SyncedInt(); }); };
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt(); });
  ASSERT_TRUE(StepUntil([&] { return hostCount() == 1; }, 60));
  host.Run([&] {
    host.gm().ResetMatchState();
    GameManager::FindLocalRelay()->CallCmdIncrementSyncedInt();
  });
  EXPECT_TRUE(StepUntil([&] { return hostCount() == 2; }, 60));
  host.Run([&] { host.gm().ResetMatchState(); });
  EXPECT_EQ(hostCount(), 0);
}

// The HUD's active panel and the controller's current player on a device.
struct PanelState {
  int panel = kNone;
  int current = kNone;
  friend bool operator==(const PanelState&, const PanelState&) = default;
};

TEST_P(TwoDeviceOnlineTest, OnlyTheSeatOfTheEndingTurnSwitchesThePanelAndAdvancesTheTurn) {
  auto panels = [&](Side& s) {
    return s.Run([&] {
      auto* hud = dynamic_cast<PlayerHud*>(s.gm().Support().hud.get());
      return PanelState{hud != nullptr ? hud->activePanelIndex : kNone, s.gm().Turn().currentPlayer};
    });
  };
  const PanelState before = panels(host);
  ASSERT_NE(before.panel, kNone);
  ASSERT_EQ(before.current, 0);
  ASSERT_EQ(panels(guest), before);
  // Seat 1 forges the switch while seat 0's turn is the one ending: refused
  // on the host, so neither device switches or advances.
  classlib::LogCapture log;
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdSwitchPlayerPanel(); });
  Frames(6);
  EXPECT_EQ(panels(host), before);
  EXPECT_EQ(panels(guest), before);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "SwitchPlayerPanel of seat 1 refused"));
  // Before the first turn only the placing seat may start it, and the panel
  // switch of a turn needs a turn.
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdSwitchPlayerPanelB(); });
  Frames(6);
  EXPECT_EQ(panels(host), before);
  EXPECT_EQ(panels(guest), before);
  // Seat 0's device ends its turn: both devices switch the panel and give
  // the turn to seat 1 through the controller's routine.
  for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::Turn(s->gm()).deferredNextPlayer = 1; });
  host.Run([&] { GameManager::FindLocalRelay()->CallCmdSwitchPlayerPanel(); });
  ASSERT_TRUE(StepUntil([&] { return panels(host).current == 1 && panels(guest).current == 1; }, 120));
  EXPECT_EQ(panels(host).panel, 1 - before.panel);
  EXPECT_EQ(panels(guest).panel, 1 - before.panel);
}

TEST_P(TwoDeviceOnlineTest, APlayerLeavingIsRecordedOnBothDevicesWithTheSameSeat) {
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdHandlePlayerLeft(1); });
  Frames(6);
  // Both devices end the match on the leave, and the host (seat 0) is told
  // its opponent left.
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(s->Run([&] { return s->gm().Timers().settingsStatus; }), 3) << s->device->name();
    EXPECT_EQ(s->Run([] { return app::ProtectedPrefs::GetString(std::string(config::kOnlineMatchStateKey)); }),
              config::kMatchStateEndNow);
  }
  EXPECT_EQ(host.Run([] { return app::ProtectedPrefsCopy::GetString(std::string(config::kOpponentLeftKey)); }),
            config::kSwitchOn);
  EXPECT_NE(guest.Run([] { return app::ProtectedPrefsCopy::GetString(std::string(config::kOpponentLeftKey)); }),
            config::kSwitchOn);
}

TEST_P(TwoDeviceOnlineTest, AResignationOnTurnEndsTheMatchOnBothDevicesAndTheClockFollowsTheMover) {
  // The mover's clock reaches the other device.
  host.Run([&] { GameManager::FindLocalRelay()->CallCmdSyncRemainingTime(12.5f); });
  Frames(4);
  EXPECT_EQ(guest.Run([&] { return guest.gm().Switches().turnTimer; }), 12.5f);
  // Out of turn, the guest's clock and resignation are refused.
  guest.Run([&] {
    GameManager::FindLocalRelay()->CallCmdSyncRemainingTime(1.0f);
    guest.gm().Resign(false);
  });
  Frames(4);
  EXPECT_EQ(host.Run([&] { return host.gm().Switches().turnTimer; }), 12.5f);
  EXPECT_FALSE(host.Run([&] { return host.gm().Seats().isGameOver; }));
  EXPECT_FALSE(guest.Run([&] { return guest.gm().Seats().isGameOver; }));
  // On its turn the host resigns: both devices end the match with seat 1 the winner.
  host.Run([&] { host.gm().Resign(false); });
  Frames(4);
  for (Side* s : {&host, &guest}) {
    EXPECT_TRUE(s->Run([&] { return s->gm().Seats().isGameOver; })) << s->device->name();
    EXPECT_TRUE(s->Run([&] { return s->gm().Board().players[1].won; })) << s->device->name();
  }
}

// The host's move plays the last ply the rules allow, on the host's match
// and, replayed, on the guest's: each device ends the match there with
// nobody the winner, its label saying the match ended undecided, and
// records a match not won.
TEST_P(TwoDeviceOnlineTest, AMoveAtThePlyLimitEndsTheMatchUndecidedOnBothDevices) {
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      s->fx->match().CurrentState()->SetPlyCount(rules::GameBase::kPlyLimit - 1);
      ControllerFields::Presentation(s->gm()).playerInfoLabel = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
      app::ProtectedPrefs::SetString(std::string(config::kLossNoticeKey), "");
    });
  }
  TapWorker(host, 0);
  Step(host, -2, -2);
  ASSERT_TRUE(StepUntil([&] {
    return host.Run([&] { return host.gm().Seats().isGameOver; }) && guest.Run([&] { return guest.gm().Seats().isGameOver; });
  })) << "the match goes on past the ply limit";
  ExpectInStep();
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      SCOPED_TRACE(s->device->name());
      EXPECT_EQ(s->fx->match().CurrentState()->Result, rules::GameBase::kPlyLimitReached);
      for (const PlayerState& p : s->gm().Board().players) EXPECT_FALSE(p.won);
      EXPECT_EQ(s->gm().Presentation().playerInfoLabel->text(), config::kUndecidedMessage);
      EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kLossNoticeKey)), config::kNoticeFlag);
    });
  }
}

// The controller's turn clock reads this time, which only the test moves,
// until the end of the scope.
struct HeldTurnClock {
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
  HeldTurnClock() { GameManager::SetTurnClockSource([this] { return now; }); }
  ~HeldTurnClock() { GameManager::SetTurnClockSource(nullptr); }
  HeldTurnClock(const HeldTurnClock&) = delete;
  HeldTurnClock& operator=(const HeldTurnClock&) = delete;
};

// The mover's turn clock runs out on its own device, the last frame longer
// than the time that was left: that device ends the match and sends its
// clock at zero, never below, so the other device's clock reaches zero too
// and ends the match there in the same words, with the same winner. No
// device refuses the last time sent.
TEST_P(TwoDeviceOnlineTest, ATurnClockThatRunsOutEndsTheMatchOnBothDevicesInWords) {
  HeldTurnClock heldClock;
  auto& now = heldClock.now;
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      TimersMessages& t = ControllerFields::Timers(s->gm());
      t.turnTimeLimit = t.turnTimeLeftInTurn = t.turnTimeLeftOutOfTurn = 45.0f;
      ControllerFields::Switches(s->gm()).turnTimer = 45.0f;
      ControllerFields::Switches(s->gm()).onlineTapsOpen = true;
      t.messageText.clear();
    });
  }
  auto refresh = [&] {
    for (Side* s : {&host, &guest}) s->Run([&] { s->gm().RefreshTurnUi(); });
    Frames(4);
  };
  classlib::LogCapture log;
  refresh();
  now += std::chrono::seconds(40);
  refresh();
  EXPECT_NEAR(guest.Run([&] { return guest.gm().Switches().turnTimer; }), 5.0f, 0.01f);
  EXPECT_FALSE(guest.Run([&] { return guest.gm().Seats().isGameOver; }));
  // The host's last frame takes longer than the five seconds left.
  now += std::chrono::seconds(7);
  refresh();
  refresh();
  for (Side* s : {&host, &guest}) {
    SCOPED_TRACE(s->device->name());
    s->Run([&] {
      GameManager& g = s->gm();
      EXPECT_TRUE(g.Seats().isGameOver);
      EXPECT_TRUE(g.Board().players[1].won);
      EXPECT_FALSE(g.Board().players[0].won);
      EXPECT_EQ(g.Switches().turnTimer, 0.0f);
      // The time-out's words, queued for the message popup.
      EXPECT_EQ(g.Timers().messageText, g.Texts().textTable[0]);
      EXPECT_FALSE(g.Timers().messageText.empty());
    });
  }
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("refused"), std::string::npos) << line.text;
}

// A slow host hands the turn on a while after the guest's device has taken
// it: meanwhile the guest's clock, sent every frame, and its first steps
// wait on the host for the hand-over. However many frames that takes, the
// clock keeps one place in the hold; the steps before and after it are held,
// not refused, and run on both devices once the hand-over has come.
TEST_P(TwoDeviceOnlineTest, TheGuestsClockDoesNotCrowdItsStepsOutOfTheHoldOfALateHandOver) {
  const platform::Ref<NetworkRelay> held = PlayTheHostsTurnWithoutHandingItOn();
  ASSERT_NE(held, nullptr);
  classlib::LogCapture log;
  const auto guestSends = [&](const std::function<void(NetworkRelay&)>& send) {
    guest.Run([&] { send(*GameManager::FindLocalRelay()); });
  };
  // The guest's person switches to its second worker and back, its clock
  // going out every frame.
  guestSends([](NetworkRelay& r) { r.CallCmdSelectWorker(1); });
  for (int frame = 0; frame < 3 * static_cast<int>(NetworkRelay::kHeldLimit); ++frame) {
    guestSends([&](NetworkRelay& r) { r.CallCmdSyncRemainingTime(30.0f - 0.05f * static_cast<float>(frame)); });
    StepAll();
  }
  guestSends([](NetworkRelay& r) { r.CallCmdSelectWorker(0); });
  Frames(6);
  EXPECT_GE(host.Run([&] { return held->heldCount(); }), 2u);
  EXPECT_LE(host.Run([&] { return held->heldCount(); }), 3u) << "the two steps and the newest clock";
  // The hand-over comes: the steps run in order, on both devices.
  host.Run([&] { ControllerFields::Turn(host.gm()).currentPlayer = 1; });
  Frames(6);
  EXPECT_EQ(host.Run([&] { return held->heldCount(); }), 0u);
  const std::vector<std::string> passedOn = host.Run([&] { return held->TracedNames(); });
  EXPECT_EQ(std::count(passedOn.begin(), passedOn.end(), "RpcSelectWorker"), 2) << "both steps passed on";
  EXPECT_EQ(See(host).selected, 0);
  EXPECT_EQ(See(guest).selected, 0);
  const float clock = host.Run([&] { return host.gm().Switches().turnTimer; });
  EXPECT_GT(clock, 0.0f);
  EXPECT_LE(clock, 30.0f);
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find("refused"), std::string::npos) << "a held command was refused: " << line.text;
}

// A hand-over that never comes holds the peer's early step for a bounded
// time, the same at any frame rate: still held a moment before the bound,
// checked as it is (and refused, its seat not on turn) a moment after it.
TEST_P(TwoDeviceOnlineTest, AStepHeldForAHandOverThatNeverComesIsCheckedAfterItsTimeAt20FramesASecond) {
  CheckTheHoldsBoundAt(20.0f);
}

TEST_P(TwoDeviceOnlineTest, AStepHeldForAHandOverThatNeverComesIsCheckedAfterItsTimeAt300FramesASecond) {
  CheckTheHoldsBoundAt(300.0f);
}

// Beyond the hold's limit (far more steps than a turn sends) the hold keeps
// its order no longer: what it holds and the next step meet the ordinary
// check at once, with an error that says so, and each refusal is logged.
TEST_P(TwoDeviceOnlineTest, StepsBeyondTheHoldsLimitAreCheckedAtOnceAndTheirRefusalsLogged) {
  const platform::Ref<NetworkRelay> held = PlayTheHostsTurnWithoutHandingItOn();
  ASSERT_NE(held, nullptr);
  classlib::LogCapture log;
  guest.Run([&] {
    for (std::size_t i = 0; i <= NetworkRelay::kHeldLimit; ++i) GameManager::FindLocalRelay()->CallCmdSelectWorker(1);
  });
  Frames(6);
  EXPECT_EQ(host.Run([&] { return held->heldCount(); }), 0u);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "the most the hold keeps")) << "the give-up is logged";
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "SelectWorker of seat 1 refused: seat 0 is on turn"));
  EXPECT_NE(See(host).selected, 1);
}

TEST_P(TwoDeviceOnlineTest, GarbageFromAPeerIsDroppedWithALogAndTheMatchGoesOn) {
  namespace sc = step_config;
  const platform::Ref<NetworkRelay> g = Local(guest);
  ASSERT_NE(g, nullptr);
  const View before = See(host);
  const std::uint32_t relayId = guest.Run([&] { return g->netId().value; });
  // The guest's device sends bytes no device of the game makes: for every
  // command of the relay, bodies of random bytes and bodies cut short; then
  // an unknown command and an unknown message type.
  std::mt19937 random(11);
  std::vector<std::vector<std::uint8_t>> garbage;
  const auto message = [](std::int16_t type, const platform::NetworkWriter& body) {
    platform::NetworkWriter w;
    w.StartMessage(type);
    w.WriteBytes(body.AsArraySegment());
    w.FinishMessage();
    return w.ToArray();
  };
  for (const relay::MessageInfo& info : relay::Messages()) {
    if (info.commandId == 0) continue;
    for (int round = 0; round < 6; ++round) {
      platform::NetworkWriter body;
      body.WritePackedUInt32(static_cast<std::uint32_t>(info.commandId));
      body.WritePackedUInt32(relayId);
      const int length = round == 0 ? 0 : static_cast<int>(random() % 24);
      for (int i = 0; i < length; ++i) body.Write(static_cast<std::uint8_t>(random()));
      garbage.push_back(message(platform::MsgType::Command, body));
    }
  }
  {
    platform::NetworkWriter body;
    body.WritePackedUInt32(0x0badf00du);
    body.WritePackedUInt32(relayId);
    garbage.push_back(message(platform::MsgType::Command, body));
    garbage.push_back(message(99, platform::NetworkWriter()));
  }
  classlib::LogCapture log;
  guest.Run([&] {
    const auto clients = platform::NetworkClient::allClients();
    ASSERT_FALSE(clients.empty());
    for (const auto& bytes : garbage) clients.front()->connection()->SendBytes(bytes);
  });
  Frames(10);
  // Refused and logged; nothing changed on either device, nobody left.
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "refused"));
  EXPECT_EQ(See(host), before);
  EXPECT_EQ(See(guest).history, before.history);
  EXPECT_EQ(Relays(host), 2);
  EXPECT_EQ(Relays(guest), 2);
  EXPECT_FALSE(host.Run([&] { return host.gm().Seats().isGameOver; }));
  EXPECT_FALSE(guest.Run([&] { return guest.gm().Seats().isGameOver; }));

  // The match goes on: the host's move reaches the guest, and the guest's
  // own move reaches the host.
  TapWorker(host, 0);
  Step(host, -2, -2);
  EXPECT_EQ(See(host).history.back(), Cell(-1, -1) + std::string(sc::kMoveCode) + Cell(-2, -2));
  ExpectInStep();
  Present();
  host.Run([&] {
    ControllerFields::Turn(host.gm()).selectedWorker = 0;
    ControllerFields::Board(host.gm()).players[0].workers[0]->stateText = std::string(WorkerState::Build);
  });
  Step(host, -2, -1);
  ExpectInStep();
  Present();
  ASSERT_EQ(guest.Run([&] { return guest.gm().Turn().currentPlayer; }), 1);
  TapWorker(guest, 1);
  Step(guest, 2, -2);
  EXPECT_EQ(See(host).history.back(), Cell(1, -1) + std::string(sc::kMoveCode) + Cell(2, -2));
  ExpectInStep();
}

// A person taps a worker and then, quickly, where it goes. Online the new
// selection comes back through the relay: a cell tap before it is not taken,
// or it would move the worker that was selected before (here the one the
// turn began with). Once the selection is back, the tap moves the tapped
// worker.
TEST_P(TwoDeviceOnlineTest, ACellTapBeforeTheTappedWorkersSelectionIsBackMovesNothing) {
  namespace sc = step_config;
  TapWorker(host, 0);
  Step(host, -2, -2);
  Present();
  host.Run([&] {
    ControllerFields::Turn(host.gm()).selectedWorker = 0;
    ControllerFields::Board(host.gm()).players[0].workers[0]->stateText = std::string(WorkerState::Build);
  });
  Step(host, -2, -1);
  Present();
  ASSERT_EQ(guest.Run([&] { return guest.gm().Turn().currentPlayer; }), 1);
  const std::vector<std::string> before = See(guest).history;
  // The guest's first worker is selected as its turn begins; the person
  // taps the second and then (2, 0), a cell both could move to, while the
  // host has not yet run a frame.
  guest.Run([&] {
    GameManager& g = guest.gm();
    ControllerFields::Switches(g).onlineTapsOpen = true;
    ControllerFields::Turn(g).selectedWorker = 0;
    guest.fx->TapWorker(1, 1);
    guest.fx->TapCell(2, 0);
  });
  EXPECT_EQ(guest.Run([&] { return guest.gm().Turn().tappedCellX; }), kNoCell);
  EXPECT_EQ(See(guest).selected, 0);
  Frames(6);
  EXPECT_EQ(See(guest).selected, 1);
  EXPECT_EQ(See(guest).history, before);
  guest.Run([&] { guest.fx->TapCell(2, 0); });
  EXPECT_EQ(guest.Run([&] { return guest.gm().Turn().tappedCellX; }), 2);
  Step(guest, 2, 0);
  EXPECT_EQ(See(guest).history.back(), Cell(1, -1) + std::string(sc::kMoveCode) + Cell(2, 0));
  ExpectInStep();
}

// At the start of an online match the host shows its placement turn before
// the guest's device has opened the board (the guest sends the flag pair
// once its own match is set up). The host's person taps where the first
// worker goes at once: the tap is kept and placed, on both devices, when the
// board opens; until then the host's turn clock stands at its full time,
// and from then on it runs.
TEST_P(TwoDeviceOnlineTest, AFirstPlacementTapBeforeTheBoardOpensIsPlacedOnceItOpensAndTheClockWaitsForIt) {
  HeldTurnClock heldClock;
  auto& now = heldClock.now;
  // A fresh match on both devices, nobody placed, the board not yet open.
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      GameManager& g = s->gm();
      s->fx->StartMatch();
      s->fx->BuildBoard();
      s->fx->ReadyForTaps();
      ControllerFields::Seats(g).isOnline = true;
      ControllerFields::Seats(g).localPlayer = ControllerFields::Seats(g).localPlayerCopy = s->seat;
      ControllerFields::Switches(g).onlineTapsOpen = false;
      TimersMessages& t = ControllerFields::Timers(g);
      t.turnTimeLimit = t.turnTimeLeftInTurn = t.turnTimeLeftOutOfTurn = 45.0f;
      ControllerFields::Switches(g).turnTimer = 45.0f;
    });
  }
  auto presented = [&] {
    return host.Run([&] { return host.gm().Turn().placementActive && host.gm().Turn().placingPlayer == 0; });
  };
  ASSERT_TRUE(StepUntil(presented, 120)) << "the host never showed its placement turn";
  auto clock = [&] { return host.Run([&] { return host.gm().Timers().turnTimeLeftInTurn; }); };
  host.Run([&] { host.fx->TapCell(0, 0); });
  // Half a minute passes with the board shut.
  for (int i = 0; i < 3; ++i) {
    now += std::chrono::seconds(10);
    Frames(4);
  }
  EXPECT_TRUE(See(host).history.empty());
  EXPECT_FLOAT_EQ(clock(), 45.0f) << "the clock ran while the board took no tap";
  EXPECT_FALSE(host.Run([&] { return host.gm().Seats().isGameOver; }));
  // The guest's device opens the board: the tap kept on the host places
  // its worker there, and the other device shows it too.
  guest.Run([&] { GameManager::FindLocalRelay()->CallCmdSetNetworkFlagPair(true); });
  ASSERT_TRUE(StepUntil([&] { return See(host).history.size() == 1 && See(guest).history.size() == 1; }, 600))
      << "the tap before the board opened was lost";
  EXPECT_EQ(See(host).history, std::vector<std::string>{Cell(0, 0)});
  EXPECT_EQ(See(guest).history, See(host).history);
  // The clock counts from the opening on: it has its full time once the
  // placement is shown, and runs from there.
  Frames(30);
  ExpectInStep();
  EXPECT_EQ(See(host).workers.front(), std::make_pair(0, 0));
  // Once the turn bubble's count-down (which the scene runs) is over, the
  // host's next placement turn is shown and its clock runs, a tenth of a
  // second a frame.
  host.Run([&] { host.fx->CountDownTurnBubble(); });
  EXPECT_TRUE(StepUntil([&] {
    now += std::chrono::milliseconds(100);
    return clock() < 44.0f;
  }, 300)) << "the clock did not run once the board opened";
  EXPECT_FALSE(host.Run([&] { return host.gm().Seats().isGameOver; }));
}

TEST_P(TwoDeviceOnlineTest, TheHandOverToTheFirstTurnIsTakenFromEitherSeatOnlyOnceEveryWorkerIsPlaced) {
  // After the placements and before the first turn nobody is on turn.
  auto beforeTheFirstTurn = [&](int placed) {
    for (Side* s : {&host, &guest}) {
      s->Run([&] {
        ControllerFields::Turn(s->gm()).currentPlayer = kNone;
        ControllerFields::Turn(s->gm()).placingPlayer = kNone;
        ControllerFields::Turn(s->gm()).placedWorkers = placed;
      });
    }
  };
  const int total = host.Run([&] { return host.gm().Seats().totalWorkers; });
  ASSERT_GT(total, 0);
  auto current = [](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  classlib::LogCapture log;
  // A worker still to place: the hand-over is refused.
  beforeTheFirstTurn(total - 1);
  guest.Run([] { GameManager::FindLocalRelay()->CallCmdRebuildBoardAndAdvance(); });
  Frames(6);
  EXPECT_EQ(current(host), kNone);
  EXPECT_EQ(current(guest), kNone);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "RebuildBoardAndAdvance of seat 1 refused"));
  // Every worker placed: the guest's hand-over is taken, and the first turn
  // begins on both devices.
  beforeTheFirstTurn(total);
  guest.Run([] { GameManager::FindLocalRelay()->CallCmdRebuildBoardAndAdvance(); });
  Frames(6);
  EXPECT_NE(current(host), kNone);
  EXPECT_EQ(current(guest), current(host));
}

// Two programs present a placement turn each at their own pace: the peer
// that presented it first may place before the host has. The host takes the
// placement from the seat its own match has place next, and still refuses
// any other seat.
TEST(HostPlacementCheck, APlacementIsTakenFromTheSeatTheHostsMatchHasPlaceBeforeTheHostPresentsIt) {
  testing::ControllerFixture fx;
  fx.StartMatch();
  fx.BuildBoard();
  const int first = fx.match().GetSnapshot().CurrentPlayer - 1;
  fx.PlaceAll({testing::ControllerFixture::Cell(-1, -1), testing::ControllerFixture::Cell(1, 1)});
  const int next = fx.match().GetSnapshot().CurrentPlayer - 1;
  ASSERT_NE(next, first) << "the second seat places after the first one's two workers";
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Turn(gm).currentPlayer = kNone;
  ControllerFields::Turn(gm).placingPlayer = first;  // the host still presents the first seat's placement
  using relay::MessageId;
  for (MessageId id : {MessageId::PlacePiece, MessageId::ApplyRemoteMoveText, MessageId::SwitchPlayerPanelB})
    EXPECT_TRUE(NetworkRelay::HostAccepts(id, next, nullptr)) << relay::Info(id).name;
  // A seat outside the match, and every seat but the mover once a turn has
  // begun, stay refused.
  classlib::LogCapture log;
  EXPECT_FALSE(NetworkRelay::HostAccepts(MessageId::PlacePiece, 2, nullptr));
  ControllerFields::Turn(gm).currentPlayer = first;
  EXPECT_FALSE(NetworkRelay::HostAccepts(MessageId::PlacePiece, next, nullptr));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "PlacePiece of seat " + std::to_string(next) + " refused"));
}

// A placement is taken only for the sender's own seat, on a board cell the
// host's match offers; once every worker is placed the seat that placed the
// last one may present the hand-over even before the host has presented its
// placement turn, and no other seat may.
TEST(HostPlacementCheck, APlacementIsTheSendersOwnOnACellTheMatchOffersAndTheLastPlacerPresentsTheHandOver) {
  testing::ControllerFixture fx;
  fx.StartMatch();
  fx.BuildBoard();
  using Fx = testing::ControllerFixture;
  const int first = fx.match().GetSnapshot().CurrentPlayer - 1;
  const int other = 1 - first;
  {
    classlib::LogCapture log;
    EXPECT_TRUE(NetworkRelay::HostAcceptsPlacement(first, first, -1, -1));
    EXPECT_FALSE(NetworkRelay::HostAcceptsPlacement(first, other, -1, -1));
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "it names seat " + std::to_string(other)));
    EXPECT_FALSE(NetworkRelay::HostAcceptsPlacement(first, first, 3, 0));
    EXPECT_FALSE(NetworkRelay::HostAcceptsPlacement(first, first, 0, -3));
  }
  fx.PlaceAll({Fx::Cell(-1, -1)});
  {
    classlib::LogCapture log;
    // The cell is taken now.
    EXPECT_FALSE(NetworkRelay::HostAcceptsPlacement(first, first, -1, -1));
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "offers no placement on " + Fx::Cell(-1, -1)));
    EXPECT_TRUE(NetworkRelay::HostAcceptsPlacement(first, first, 1, 1));
  }
  fx.PlaceAll({Fx::Cell(1, 1), Fx::Cell(0, 2), Fx::Cell(2, 0)});
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).totalWorkers = 4;
  ControllerFields::Turn(gm).placedWorkers = 4;
  ControllerFields::Turn(gm).currentPlayer = kNone;
  ControllerFields::Turn(gm).placingPlayer = first;  // the host still presents the first seat's placement
  const int last = fx.match().GetSnapshot().CellAt(4, 2).WorkerOwner - 1;
  ASSERT_GE(last, 0);
  EXPECT_TRUE(NetworkRelay::PlacedLast(gm, last));
  EXPECT_FALSE(NetworkRelay::PlacedLast(gm, 1 - last));
  EXPECT_FALSE(NetworkRelay::PlacedLast(gm, 2));
  if (last != first) {
    EXPECT_TRUE(NetworkRelay::HostAccepts(relay::MessageId::SwitchPlayerPanelB, last, nullptr));
  }
  ControllerFields::Turn(gm).placingPlayer = last;
  {
    classlib::LogCapture log;
    EXPECT_FALSE(NetworkRelay::HostAccepts(relay::MessageId::SwitchPlayerPanelB, 1 - last, nullptr));
    // A turn has begun: nobody presents a placement hand-over.
    ControllerFields::Turn(gm).currentPlayer = first;
    EXPECT_FALSE(NetworkRelay::PlacedLast(gm, last));
    EXPECT_FALSE(NetworkRelay::HostAccepts(relay::MessageId::SwitchPlayerPanelB, last, nullptr));
  }
}

// The placement hand-over's presentation follows the relay's message as
// soon as the board is quiet: the turn-switch flag that the hand-over set
// (and that only this presentation clears) does not hold it to its bound.
TEST(HostPlacementCheck, ThePlacementHandOverIsPresentedOnceTheBoardIsQuiet) {
  testing::ControllerFixture fx;
  fx.StartMatch();
  GameManager& gm = fx.gm();
  ControllerFields::Busy(gm)[BusyFlag::turnSwitchPending] = true;
  ControllerFields::Turn(gm).placementActive = false;
  ControllerFields::Turn(gm).placingPlayer = kNone;
  gm.StartCoroutine(gm.SwitchPanelThenPresentTurnRoutine());
  platform::Engine::RunFrames(5);
  EXPECT_FALSE(gm.Busy()[BusyFlag::turnSwitchPending]);
  EXPECT_TRUE(gm.Turn().placementActive);
  EXPECT_EQ(gm.Turn().placingPlayer, gm.GetPlacementPlayerIndex());
}

// At a turn's start the peer may present its turn before the host has
// handed it on: its turn commands are held while the host's match has that
// seat play next and the host's controller has not yet put it on turn, and
// only then; anything else goes to the ordinary check at once.
TEST(HostHandOverHold, APeersTurnCommandsWaitOnlyWhileTheHostsMatchHasThatSeatNext) {
  testing::ControllerFixture fx;
  fx.StartMatch();
  fx.BuildBoard();
  using Fx = testing::ControllerFixture;
  using relay::MessageId;
  GameManager& gm = fx.gm();
  ControllerFields::Seats(gm).isOnline = true;
  // Placement: nothing is held.
  const int first = fx.match().GetSnapshot().CurrentPlayer - 1;
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::PlacePiece, first));
  fx.PlaceAll({Fx::Cell(-1, -1), Fx::Cell(1, 1), Fx::Cell(0, 2), Fx::Cell(2, 0)});
  ControllerFields::Seats(gm).totalWorkers = 4;
  ControllerFields::Turn(gm).placedWorkers = 4;
  const int next = fx.match().GetSnapshot().CurrentPlayer - 1;
  ASSERT_GE(next, 0);
  // The host still has the other seat on turn.
  ControllerFields::Turn(gm).currentPlayer = 1 - next;
  for (MessageId id : {MessageId::SelectWorker, MessageId::ApplyRemoteMoveText, MessageId::SwitchPlayerPanel})
    EXPECT_TRUE(NetworkRelay::AwaitsHandOver(id, next)) << relay::Info(id).name;
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::ApplyRemoteMoveText, 1 - next));
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::ApplyRemoteMoveText, 2));
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::ApplyRemoteMoveText, -1));
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::SetSharedStatus, next)) << "not a turn command";
  // An undo asked before the hand-over is checked as it comes: held, it would
  // run once the asking seat is on turn and take back the turn just ended.
  for (MessageId id : {MessageId::UndoLastTurn, MessageId::HudUndo})
    EXPECT_FALSE(NetworkRelay::AwaitsHandOver(id, next)) << relay::Info(id).name;
  // Handed over, or the match over: the ordinary check.
  ControllerFields::Turn(gm).currentPlayer = next;
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::ApplyRemoteMoveText, next));
  ControllerFields::Turn(gm).currentPlayer = 1 - next;
  ControllerFields::Seats(gm).isGameOver = true;
  EXPECT_FALSE(NetworkRelay::AwaitsHandOver(MessageId::ApplyRemoteMoveText, next));
}

INSTANTIATE_TEST_SUITE_P(Transports, TwoDeviceOnlineTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "InProcess"; });

}  // namespace
}  // namespace game
