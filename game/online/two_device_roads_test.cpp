// Person roads of the cards in an online match, on two devices in one
// process (each with its own engine world, controller, board and match,
// joined by the in-process network and the real relay): the tap that hands
// the step to the other worker (Thunder, Tongs, Winch), the card word buttons
// (Prism, Abacus, Breeze's wind back), Breeze's wind swung out by a cell's
// click, the drill card's turn end after the opposing move, the
// extra build Magpie's button arms, a walk held on the board, and the
// builds after both moves of the card that builds with each worker, by the
// cells' clicks alone on the holder's device, guest or host. A
// person acts on the device whose seat is on turn; the other device follows
// through the relay. After each road both devices' histories are equal and
// each device's presented board and player to move are its rules engine's.
// A word or a tap of the seat not on turn, and a word the match does not
// offer, change nothing on either device.
// And the person's driver on the guest, whose winning move comes back late
// over a held link, builds nothing after the win; a host's winning climb that
// reaches the guest while it still shows its own build, or right after its
// hand-over, ends the match there with the host's seat the winner, also
// where the host leaves while the guest still shows that climb.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "classlib/log.h"
#include "game/controller/frame/end_step.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/controller/actions/card_word_config.h"
#include "game/controller/actions/card_words.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/follower_choice.h"
#include "game/controller/frame/held_walk.h"
#include "game/controller/game_manager.h"
#include "game/names/network_config.h"
#include "game/online/network_relay.h"
#include "game/scenes/card_word_buttons.h"
#include "game/scenes/match_hint_panel.h"
#include "game/scenes/match_scene_driver.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/online_side.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using testing::ControllerFixture;

struct Side : testing::OnlineSide {
  using OnlineSide::OnlineSide;
  platform::Ref<platform::GameObject> words;  // the card word buttons' holder
};

class TwoDeviceRoads : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Side* s : {&guest, &host}) {
      s->Run([&] {
        if (s->manager != nullptr) {
          s->manager->StopHost();
          s->manager->StopClient();
        }
        s->words = nullptr;
        s->fx.reset();
      });
    }
  }

  // Both devices connected, then the same match on each: the cards, the
  // opening texts played, the board shown, this device's seat.
  void Begin(const std::string& card0, const std::string& card1, const std::vector<std::string>& opening) {
    for (Side* s : {&host, &guest}) {
      testing::PrepareOnlineSide(*s, s == &host, "Online/TestPlayer", &network, 7420);
      s->Run([] { rules::GameState::SetVerbose(false); });
    }
    guest.seat = 1;
    ASSERT_NE(host.Run([&] { return host.manager->StartHost(); }), nullptr);
    guest.Run([&] { guest.manager->StartClient(); });
    ASSERT_TRUE(StepUntil([&] {
      return Relays(host) == 2 && Relays(guest) == 2 && testing::LocalRelayOf(guest) != nullptr;
    }));
    for (Side* s : {&host, &guest}) {
      s->Run([&] {
        s->fx->StartMatch(card0, card1);
        s->fx->BuildBoard();
        s->fx->UseBuildingPrefabs();
        for (const std::string& t : opening) s->fx->Play(t);
        // The word buttons of the match scene, at the foot of the screen.
        auto canvas = platform::GameObject::NewUI("Canvas");
        canvas->AddComponent<platform::Canvas>();
        scenes::AddCardWordButtons(canvas, s->gm());
        s->words = canvas;
      });
    }
    Present();
  }

  static int Relays(Side& s) { return testing::RelayCount(s); }
  void StepAll() {
    host.device->Step();
    guest.device->Step();
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      StepAll();
    }
    return done();
  }
  // A few frames for the relay's messages, then until both boards are quiet.
  bool Settle() {
    for (int i = 0; i < 6; ++i) StepAll();
    return StepUntil([&] {
      return !host.Run([&] { return host.gm().IsInputBlocked(false); }) &&
             !guest.Run([&] { return guest.gm().IsInputBlocked(false); });
    });
  }
  // Both devices show the position their matches hold and are ready for the
  // taps of the player to move (what the turn advance of the step
  // coroutines presents in the game).
  void Present() {
    ASSERT_TRUE(Settle());
    for (Side* s : {&host, &guest}) {
      s->Run([&] {
        s->fx->Mirror();
        s->fx->ReadyForTaps();
        ControllerFields::Seats(s->gm()).isOnline = true;
        ControllerFields::Seats(s->gm()).localPlayer = s->seat;
        ControllerFields::Seats(s->gm()).localPlayerCopy = s->seat;
      });
    }
    // The screens read the new turn.
    StepAll();
    StepAll();
  }

  Side& OnTurn() { return host.Run([&] { return host.fx->match().GetSnapshot().CurrentPlayer; }) == 2 ? guest : host; }
  Side& Other(Side& s) { return &s == &host ? guest : host; }
  std::vector<std::string> History(Side& s) { return s.Run([&] { return s.fx->match().GetHistoryCopy(); }); }

  // Where the device's presented board or player to move differs from its
  // rules engine's, or empty.
  std::string Difference(Side& s) {
    return s.Run([&]() -> std::string {
      const match::GameSnapshot m = s.fx->match().GetSnapshot();
      GameManager& g = s.gm();
      for (int c = 0; c < kBoardSize; ++c) {
        for (int r = 0; r < kBoardSize; ++r) {
          const match::CellView& cell = m.CellAt(c, r);
          if (g.Board().heights[c][r] != (cell.Domed ? 4 : cell.Height)) return "height of " + ControllerFixture::Cell(c - 2, r - 2);
        }
      }
      for (std::size_t p = 0; p < g.Board().players.size(); ++p) {
        const std::vector<match::WorkerView>& views = (*m.Workers)[p + 1];
        for (std::size_t k = 0; k < views.size() && k < g.Board().players[p].workers.size(); ++k) {
          const Worker* w = g.Board().players[p].workers[k].get();
          if (w == nullptr || w->cellX != views[k].X - 2 || w->cellY != views[k].Y - 2) {
            return "worker " + std::to_string(p) + "/" + std::to_string(k);
          }
        }
      }
      if (g.Turn().currentPlayer != m.CurrentPlayer - 1) return "player to move " + std::to_string(g.Turn().currentPlayer);
      return {};
    });
  }
  void ExpectInStep(const std::string& what) {
    EXPECT_EQ(History(host), History(guest)) << what;
    EXPECT_EQ(Difference(host), "") << what << " (host)";
    EXPECT_EQ(Difference(guest), "") << what << " (guest)";
  }

  int WorkerOn(Side& s, const std::string& cell, int* player = nullptr) {
    return s.Run([&] {
      const Vector2 c = GameManager::NotationToCell(cell);
      const int x = static_cast<int>(c.x) - 2, y = static_cast<int>(c.y) - 2;
      if (player != nullptr) *player = GameManager::GetPlayerIndexAt(s.gm().Board().players, x, y);
      return GameManager::GetWorkerIndexAt(s.gm().Board().players, x, y);
    });
  }
  std::string StateOn(Side& s, const std::string& cell) {
    int p = kNone;
    const int w = WorkerOn(s, cell, &p);
    return s.Run([&] { return s.gm().Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]->stateText; });
  }
  // A tap through the camera on the worker standing on the cell.
  void TapWorker(Side& s, const std::string& cell) {
    int p = kNone;
    const int w = WorkerOn(s, cell, &p);
    ASSERT_NE(w, kNone) << cell;
    s.Run([&] { s.fx->TapWorker(p, w); });
    Settle();
  }
  // The step the device composes from the tapped cell (the frame's stages
  // after the cell was accepted), played there; it is sent to the other.
  void Compose(Side& s, const std::string& cell) {
    s.Run([&] {
      const Vector2 c = GameManager::NotationToCell(cell);
      GameManager& g = s.gm();
      ControllerFields::Turn(g).tappedCellX = static_cast<int>(c.x) - 2;
      ControllerFields::Turn(g).tappedCellY = static_cast<int>(c.y) - 2;
      g.frame.cellAccepted = true;
      if (!g.UpdatePendingTarget() && !g.UpdatePendingTargetUse()) g.UpdateStepChain();
    });
  }
  // The composed step, with both devices settled after it.
  void StepTo(Side& s, const std::string& cell) {
    Compose(s, cell);
    Settle();
  }
  // A step of a walk that may go on is held on the board: the end-step
  // button on the device on turn ends the move there.
  void StepAndEnd(Side& s, const std::string& cell) {
    const std::size_t before = History(s).size();
    StepTo(s, cell);
    if (History(s).size() == before) {
      s.Run([&] { end_step::Press(s.gm()); });
      Settle();
    }
  }
  // The card word's button as the device shows it (null while hidden).
  platform::Ref<platform::Button> WordButton(Side& s, std::string_view word) {
    return s.Run([&]() -> platform::Ref<platform::Button> {
      for (std::size_t k = 0; k < std::size(config::card_words::kWords); ++k) {
        if (config::card_words::kWords[k] != word) continue;
        auto holder = s.words->transform()->Find("CardWordButtons");
        auto b = holder != nullptr ? holder->Find(std::string(config::card_words::kWordHints[k])) : nullptr;
        if (b == nullptr || !b->gameObject()->activeSelf()) return nullptr;
        return b->gameObject()->GetComponent<platform::Button>();
      }
      return nullptr;
    });
  }
  void PressWord(Side& s, std::string_view word) {
    const platform::Ref<platform::Button> b = WordButton(s, word);
    ASSERT_NE(b, nullptr) << word << " is not shown on the device on turn";
    EXPECT_EQ(WordButton(Other(s), word), nullptr) << word << " is shown on the device not on turn";
    s.Run([&] { b->onClick().Invoke(); });
    Settle();
  }

  platform::net::MemoryNetwork network;
  Side host{"host"};
  Side guest{"guest"};
};

// ---- the card word buttons ----

struct WordRoad {
  std::string name;
  std::string card0, card1;
  std::vector<std::string> opening;
  std::string word;
  bool endsTurn;  // the word hands the turn on
  std::string next;  // then, where the turn goes on: the cell of the worker offered a step ("" none)
};

void PrintTo(const WordRoad& r, std::ostream* os) { *os << r.name; }

class TwoDeviceWordRoads : public TwoDeviceRoads, public ::testing::WithParamInterface<WordRoad> {};

TEST_P(TwoDeviceWordRoads, TheWordPressedOnTheDeviceOnTurnIsPlayedAndFollowedOnBoth) {
  const WordRoad& r = GetParam();
  Begin(r.card0, r.card1, r.opening);
  Side& mover = OnTurn();
  const int seat = mover.seat;
  PressWord(mover, r.word);
  ASSERT_EQ(History(mover).back(), r.word);
  ExpectInStep(r.word);
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(s->Run([&] { return s->gm().Turn().currentPlayer; }), r.endsTurn ? 1 - seat : seat) << s->device->name();
    if (!r.next.empty()) {
      EXPECT_NE(StateOn(*s, r.next), std::string(WorkerState::Idle)) << s->device->name();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, TwoDeviceWordRoads,
    ::testing::Values(
        // Every building lowered (the opposing worker on d3 comes down): the
        // holder then moves.
        WordRoad{"PrismLowerAll", "Prism", "",
                 {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3", "e4->d4", "blok:d3", "a1->b1", "blok:a1", "d4->d3",
                  "blok:d4"},
                 "lower all", false, "c2"},
        // A charge banked instead of the move: the worker on c3 builds next.
        WordRoad{"AbacusCountUp", "Abacus", "", {"c3", "a1", "e5", "e4"}, "count up", false, "c3"},
        // The same on the guest's seat: its command passes the host's check.
        WordRoad{"AbacusCountUpOnTheGuest", "", "Abacus", {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3"}, "count up",
                 false, ""},
        // Banked again instead of the build: the turn goes on to the other seat.
        WordRoad{"AbacusSaveOne", "Abacus", "",
                 {"c3", "a1", "e5", "e4", "count up", "blok:b4 using c3", "e4->e3", "blok:d4", "count up"}, "save one",
                 true, ""},
        // The wind swung out after an earlier build goes back to the centre
        // after this one: the turn goes on to the other seat.
        WordRoad{"BreezeWindBack", "Breeze", "",
                 {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3", "north", "e4->d4", "blok:e4", "c2->b2", "blok:c2"},
                 "stay", true, ""},
        WordRoad{"BreezeWindBackOnTheGuest", "", "Breeze",
                 {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3", "e4->d4", "blok:e4", "south", "c2->b2", "blok:c2",
                  "d4->c4", "blok:d4"},
                 "stay", true, ""}),
    [](const ::testing::TestParamInfo<WordRoad>& i) { return i.param.name; });

// A word of the seat not on turn, and a word the match does not offer,
// change nothing on either device; the button shows only on the device on
// turn.
TEST_F(TwoDeviceRoads, AWordOfTheSeatNotOnTurnOrNotOfferedChangesNothing) {
  Begin("Abacus", "", {"c3", "a1", "e5", "e4"});
  Side& mover = OnTurn();
  Side& other = Other(mover);
  ASSERT_NE(WordButton(mover, "count up"), nullptr);
  EXPECT_EQ(WordButton(other, "count up"), nullptr);
  const std::vector<std::string> before = History(host);
  classlib::LogCapture log;
  // The other device's person: its controller refuses, and a forged word
  // from it is refused by the host and by each device.
  other.Run([&] {
    EXPECT_FALSE(card_words::PlayCardWord(other.gm(), "count up"));
    GameManager::FindLocalRelay()->CallCmdApplyRemoteMoveText(std::string("count up"), std::string("forged"), other.seat,
                                                              false, false);
  });
  // On turn, a word the match does not offer here.
  mover.Run([&] {
    EXPECT_FALSE(card_words::PlayCardWord(mover.gm(), "save one"));
    GameManager::FindLocalRelay()->CallCmdApplyRemoteMoveText(std::string("save one"), std::string("forged"), mover.seat,
                                                              false, false);
  });
  Settle();
  EXPECT_EQ(History(host), before);
  EXPECT_EQ(History(guest), before);
  ExpectInStep("refused words");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "refused"));
}

// ---- the wind swing card ----

// After its build the holder's turn waits on both devices; the click on the
// cell beside the builder swings the wind out that way on the holder's
// device, and the other follows with the same blocked step; the turn then
// goes on to the other seat on both. A forged wind from the other seat
// changes nothing.
TEST_F(TwoDeviceRoads, BreezeSwingsTheWindOutByTheHoldersCellClickOnBothDevices) {
  Begin("Breeze", "", {"c3", "a1", "e5", "e4"});
  Side& mover = OnTurn();
  Side& other = Other(mover);
  const int seat = mover.seat;
  auto current = [&](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  TapWorker(mover, "c3");
  StepTo(mover, "c2");
  StepTo(mover, "d3");
  ASSERT_EQ(History(mover).back(), "blok:d3");
  ExpectInStep("the build");
  EXPECT_EQ(current(host), seat);
  EXPECT_EQ(current(guest), seat);
  EXPECT_EQ(StateOn(mover, "c2"), std::string(WorkerState::DirectionStep));
  {
    classlib::LogCapture log;
    other.Run([&] { GameManager::FindLocalRelay()->CallCmdApplyRemoteMoveText("north", "forged", other.seat, false, false); });
    Settle();
    EXPECT_EQ(History(host).back(), "blok:d3");
    ExpectInStep("the forged wind");
  }
  StepTo(mover, "c1");
  ASSERT_EQ(History(mover).back(), "south");
  ExpectInStep("the wind");
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(current(*s), 1 - seat) << s->device->name();
    EXPECT_EQ(s->Run([&] { return s->gm().CardRules().directionY; }), -1) << s->device->name();
    EXPECT_EQ(s->Run([&] { return s->gm().CardRules().directionX; }), 0) << s->device->name();
  }
}

// ---- the drill card's opposing move ----

// After its build the holder's turn waits on both devices for the opposing
// worker's move; the opposing move and the build beside it are played by
// taps on the holder's device and followed on the other; that build ends the
// turn on both. A forged move from the other seat changes nothing.
TEST_F(TwoDeviceRoads, DrillKeepsTheTurnForTheOpposingMoveOnBothDevicesAndTheBuildBesideItEndsIt) {
  Begin("Drill", "", {"c3", "a1", "e5", "e4"});
  Side& mover = OnTurn();
  Side& other = Other(mover);
  const int seat = mover.seat;
  auto current = [&](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  TapWorker(mover, "c3");
  StepTo(mover, "c2");
  StepTo(mover, "d3");
  ASSERT_EQ(History(mover).back(), "blok:d3");
  ExpectInStep("the build");
  EXPECT_EQ(current(host), seat);
  EXPECT_EQ(current(guest), seat);
  // The seat not on turn forges the opposing worker's move: refused.
  {
    classlib::LogCapture log;
    int p = kNone;
    const int w = WorkerOn(other, "e4", &p);
    other.Run([&] { GameManager::FindLocalRelay()->CallCmdWorkerMove(p, w, 2, 0); });
    Settle();
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "WorkerMove of seat " + std::to_string(other.seat) + " refused"));
    ExpectInStep("the forged move");
    EXPECT_NE(WorkerOn(host, "e4"), kNone);
  }
  // The opposing worker, then its cell; then the build beside it.
  StepTo(mover, "e4");
  StepTo(mover, "e3");
  ASSERT_EQ(History(mover).back(), "e4->e3");
  ExpectInStep("the opposing move");
  StepTo(mover, "d2");
  ASSERT_EQ(History(mover).back(), "blok:d2");
  ExpectInStep("the build beside it");
  // The build beside it is the turn's last: the turn goes on to the other
  // seat on both.
  EXPECT_EQ(current(host), 1 - seat);
  EXPECT_EQ(current(guest), 1 - seat);
}

// ---- the beacon's shift ----

// After the holder's build with its worker on the beacon, both devices keep
// the turn for the shift; the tap on the holder's device shifts the beacon
// with the worker, and both devices show it there and hand the turn on.
TEST_F(TwoDeviceRoads, BeaconShiftByTheHoldersTapIsShownAndEndsTheTurnOnBothDevices) {
  Begin("Beacon", "", {"b3", "b2", "c1", "e1", "tokn:c3", "done"});
  for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::CardRules(s->gm()).trackedPointSingle = {0.0f, 0.0f}; });
  Side& mover = OnTurn();
  const int seat = mover.seat;
  auto current = [&](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  TapWorker(mover, "b3");
  StepTo(mover, "c3");
  ASSERT_EQ(History(mover).back(), "b3->c3");
  StepTo(mover, "b4");
  ASSERT_EQ(History(mover).back(), "blok:b4");
  ExpectInStep("the build");
  EXPECT_EQ(current(host), seat);
  EXPECT_EQ(current(guest), seat);
  StepTo(mover, "d3");
  ASSERT_EQ(History(mover).back(), "c3<>d3");
  ExpectInStep("the shift");
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(current(*s), 1 - seat) << s->device->name();
    EXPECT_NE(WorkerOn(*s, "d3"), kNone) << s->device->name();
    const Vector2 point = s->Run([&] { return s->gm().CardRules().trackedPointSingle; });
    EXPECT_EQ(point.x, 1.0f) << s->device->name();
    EXPECT_EQ(point.y, 0.0f) << s->device->name();
  }
}

// ---- the linked tokens after the build ----

struct TokenRoad {
  std::string name;
  int holder;  // the seat holding the linked-token card
  std::vector<std::string> opening;
  std::string worker, move, build;  // the holder's worker, its move's target, its build's cell
  bool declined;  // the end-of-step button declines the token; else a tap sets it
};

void PrintTo(const TokenRoad& r, std::ostream* os) { *os << r.name; }

class TwoDeviceTokenRoads : public TwoDeviceRoads, public ::testing::WithParamInterface<TokenRoad> {};

// After the holder's build both devices keep the turn for its token (the
// device that does not hold the seat declines nothing on its own); the
// holder's tap on a marked cell sets it, or its end-of-step button declines
// it, on both devices, and both hand the turn on together: the other seat's
// device then takes its taps.
TEST_P(TwoDeviceTokenRoads, TheHoldersTokensAreSetOrDeclinedOnBothDevicesAndTheTurnGoesOnTogether) {
  const TokenRoad& r = GetParam();
  Begin(r.holder == 0 ? "Chain" : "", r.holder == 1 ? "Chain" : "", r.opening);
  for (Side* s : {&host, &guest}) s->Run([&] { s->gm().SetNetworkFlagPair(true); });
  Side& mover = OnTurn();
  ASSERT_EQ(mover.seat, r.holder);
  Side& other = Other(mover);
  auto current = [&](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  auto tokens = [&](Side& s) {
    std::vector<std::string> offered;
    for (const std::string& t : s.Run([&] { return s.fx->LegalTexts(); }))
      if (t.starts_with("tokn:")) offered.push_back(t);
    return offered;
  };
  TapWorker(mover, r.worker);
  StepTo(mover, r.move);
  ASSERT_EQ(History(mover).back(), r.worker + "->" + r.move);
  StepTo(mover, r.build);
  ASSERT_EQ(History(mover).back(), "blok:" + r.build);
  ExpectInStep("the build");
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(current(*s), r.holder) << s->device->name() << " ended the holder's turn before its tokens";
    EXPECT_FALSE(tokens(*s).empty()) << s->device->name();
  }
  if (r.declined) {
    mover.Run([&] { end_step::Press(mover.gm()); });
    Settle();
    ASSERT_EQ(History(mover).back(), "done");
  } else {
    const std::string token = tokens(mover).front();
    const Vector2 c = GameManager::NotationToCell(token.substr(5, 2));
    mover.Run([&] { mover.fx->TapCell(static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2); });
    Settle();
    ASSERT_EQ(History(mover).back(), token) << "the tap on the marked cell set no token";
  }
  ExpectInStep("the token");
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(current(*s), 1 - r.holder) << s->device->name();
    EXPECT_TRUE(s->Run([&] { return s->gm().Switches().playerOneHistoryCount == s->gm().Switches().playerTwoHistoryCount; }))
        << s->device->name() << "'s taps wait for the other's count";
  }
  // The other seat's worker takes its tap on its own device.
  const std::string next = r.holder == 0 ? "e4" : "c2";
  TapWorker(other, next);
  EXPECT_EQ(other.Run([&] { return other.gm().Turn().selectedWorker; }), WorkerOn(other, next));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, TwoDeviceTokenRoads,
    ::testing::Values(
        TokenRoad{"TheGuestSetsOne", 1, {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3"}, "e4", "d4", "d5", false},
        TokenRoad{"TheHostSetsOne", 0, {"c3", "a1", "e5", "e4"}, "c3", "c2", "c3", false},
        TokenRoad{"TheGuestDeclines", 1, {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3"}, "e4", "d4", "d5", true}),
    [](const ::testing::TestParamInfo<TokenRoad>& i) { return i.param.name; });

// ---- the other worker takes the step over ----

struct OtherWorkerRoad {
  std::string name;
  std::string card0, card1;
  std::vector<std::string> opening;
  std::string worker, move;       // the first worker's cell and its move's target
  std::string other, otherCell;   // the other worker's cell, tapped next, and its step's cell
  std::string text;               // the step the other worker plays
};

void PrintTo(const OtherWorkerRoad& r, std::ostream* os) { *os << r.name; }

class TwoDeviceOtherWorkerRoads : public TwoDeviceRoads, public ::testing::WithParamInterface<OtherWorkerRoad> {};

TEST_P(TwoDeviceOtherWorkerRoads, TheTapOnTheOtherWorkerHandsItTheStepOnBothDevices) {
  const OtherWorkerRoad& r = GetParam();
  Begin(r.card0, r.card1, r.opening);
  Side& mover = OnTurn();
  TapWorker(mover, r.worker);
  StepAndEnd(mover, r.move);
  ASSERT_EQ(History(mover).back(), r.worker + "->" + r.move);
  ExpectInStep("the first move");
  // The other worker's tap: both devices give it the step.
  TapWorker(mover, r.other);
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(s->Run([&] { return s->gm().Turn().selectedWorker; }), WorkerOn(*s, r.other)) << s->device->name();
    EXPECT_EQ(StateOn(*s, r.move), std::string(WorkerState::Idle)) << s->device->name();
    EXPECT_NE(StateOn(*s, r.other), std::string(WorkerState::Idle)) << s->device->name();
  }
  StepAndEnd(mover, r.otherCell);
  EXPECT_EQ(History(mover).back(), r.text);
  ExpectInStep(r.text);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, TwoDeviceOtherWorkerRoads,
    ::testing::Values(
        // After the move the other worker moves (on the host's seat).
        OtherWorkerRoad{"ThunderOtherMove", "Thunder", "", {"c3", "a1", "e5", "e4"}, "c3", "c2", "a1", "b1", "a1->b1"},
        // After the move the other worker moves in place of the build, which
        // ends the turn (on the guest's seat).
        OtherWorkerRoad{"TongsOtherMove", "", "Tongs", {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3"}, "e4", "d4", "e5",
                        "d5", "e5->d5"},
        // After the move a worker that did not move builds (the card's
        // holder has a third worker).
        OtherWorkerRoad{"WinchNamedBuild", "", "Winch", {"c3", "a1", "e5", "e4", "a5", "c3->c2", "blok:c3"}, "e4", "d4",
                        "e5", "d5", "blok:d5 using e5"}),
    [](const ::testing::TestParamInfo<OtherWorkerRoad>& i) { return i.param.name; });

// The other worker's tap by the seat not on turn, forged, and an index
// outside the mover's workers change nothing: the step stays with the
// worker that moved.
TEST_F(TwoDeviceRoads, AForgedOrOutOfRangeOtherWorkerTapChangesNothing) {
  Begin("Thunder", "", {"c3", "a1", "e5", "e4"});
  Side& mover = OnTurn();
  Side& other = Other(mover);
  TapWorker(mover, "c3");
  StepAndEnd(mover, "c2");
  ASSERT_EQ(History(mover).back(), "c3->c2");
  const std::string otherState = StateOn(mover, "a1");
  classlib::LogCapture log;
  const int otherWorker = WorkerOn(mover, "a1");
  other.Run([&] { GameManager::FindLocalRelay()->CallCmdApplyCellActionFromNetwork(otherWorker, std::string("Player"), -2, -2); });
  mover.Run([&] { GameManager::FindLocalRelay()->CallCmdApplyCellActionFromNetwork(7, std::string("Player"), -2, -2); });
  Settle();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "of seat " + std::to_string(other.seat) + " refused"));
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(s->Run([&] { return s->gm().Turn().selectedWorker; }), WorkerOn(*s, "c2")) << s->device->name();
    EXPECT_EQ(StateOn(*s, "c2"), std::string(WorkerState::Build)) << s->device->name();
    EXPECT_EQ(StateOn(*s, "a1"), otherState) << s->device->name();
  }
  ExpectInStep("the refused taps");
}

// ---- the card pass steps F and G ----

// The pass step pressed on the device on turn is sent through the relay and
// runs on both devices (its flag set, nothing left waiting for an echo); the
// same command sent by the seat not on turn is refused everywhere.
TEST_F(TwoDeviceRoads, PassStepsFAndGRunOnBothDevicesOnlyFromTheSeatOnTurn) {
  Begin("", "", {"c3", "a1", "e5", "e4"});
  Side& mover = OnTurn();
  Side& other = Other(mover);
  struct Step {
    const char* name;
    void (GameManager::*action)(bool);
    void (NetworkRelay::*command)();
    BusyFlag flag;
  };
  const Step steps[] = {{"F", &GameManager::OpenMoveDecision, &NetworkRelay::CallCmdPassStepF, BusyFlag::moveDecisionOpen},
                        {"G", &GameManager::OpenBuildDecision, &NetworkRelay::CallCmdPassStepG, BusyFlag::buildDecisionOpen}};
  auto ran = [&](Side& s, BusyFlag flag) {
    return s.Run([&] { return s.gm().Busy()[flag] && !s.gm().Turn().awaitingNetwork; });
  };
  for (const Step& step : steps) {
    {
      classlib::LogCapture log;
      other.Run([&] { (GameManager::FindLocalRelay().get()->*step.command)(); });
      for (int i = 0; i < 12; ++i) StepAll();
      EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "of seat " + std::to_string(other.seat) + " refused")) << step.name;
      EXPECT_FALSE(host.Run([&] { return host.gm().Busy()[step.flag]; })) << step.name;
      EXPECT_FALSE(guest.Run([&] { return guest.gm().Busy()[step.flag]; })) << step.name;
    }
    mover.Run([&] { (mover.gm().*step.action)(false); });
    EXPECT_TRUE(StepUntil([&] { return ran(host, step.flag) && ran(guest, step.flag); }, 60)) << step.name;
    for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::Busy(s->gm())[step.flag] = false; });
  }
  ExpectInStep("the pass steps");
}

// ---- the winning move's echo held back ----

// The guest's winning climb comes back from the host some frames late (a
// loaded link): the person's driver on the guest waits for the game to show
// the win and taps no build (the rules engine lists none after the climb
// either).
TEST_F(TwoDeviceRoads, TheGuestsDriverTapsNoBuildAfterItsWinningMoveWhoseEchoIsLate) {
  // The guest's worker stands on d4 (two high) beside d3 (three high).
  Begin("", "",
        {"c3",      "a1",     "e5",      "e4",     "a1->b1",  "blok:a1", "e5->d5",  "blok:e5", "b1->b2",
         "blok:b1", "e4->e3", "blok:d4", "b2->a3", "blok:b2", "d5->e5",  "blok:d4", "a3->a4",  "blok:a3",
         "e3->e4",  "blok:d3", "a4->b5", "blok:a4", "e5->d4", "blok:d3", "b5->c5",  "blok:b5", "e4->e3",
         "blok:d3", "c5->b4", "blok:c5"});
  ASSERT_EQ(&OnTurn(), &guest);
  // The online scene lets board taps through once both devices are in.
  for (Side* s : {&host, &guest}) s->Run([&] { s->gm().SetNetworkFlagPair(true); });
  network.SetDelay(8, platform::net::MemoryNetwork::Toward::Clients);
  // While the driver waits on the guest, each guest frame composes the step
  // of a tapped cell (as StepTo does: the fixture's frames leave that to the
  // test) and the host's frame runs beside it.
  const int hook = guest.Run([&] {
    return platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
      GameManager& g = guest.gm();
      if (g.Turn().tappedCellX != kNoCell && !g.Turn().awaitingNetwork) {
        g.frame.cellAccepted = true;
        if (!g.UpdatePendingTarget() && !g.UpdatePendingTargetUse()) g.UpdateStepChain();
      }
      host.device->Step();
    });
  });
  std::string why;
  bool goesOn = true;
  guest.Run([&] {
    scenes::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Find());
    driver.online = true;
    std::mt19937 random(1);
    goesOn = driver.TurnByTaps(random, why);
  });
  guest.Run([&] { platform::Engine::RemoveHook(hook); });
  network.SetDelay(0);
  Settle();
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(why, "");
  ASSERT_EQ(History(guest).back(), "d4->d3");
  EXPECT_EQ(History(host), History(guest));
  for (Side* s : {&host, &guest}) EXPECT_TRUE(s->Run([&] { return s->gm().Seats().isGameOver; })) << s->device->name();
}

// ---- the winning move that comes around the slower device's hand-over ----

// Where the slower device stands when the other's winning climb reaches it.
enum class WinArrives {
  WhileItShowsItsBuild,  // held until its own last step is shown
  RightAfterItsHandOver,  // the first frame after its turn has passed on
};

struct LateHandOverWin {
  std::string name;
  int hostSeat;
  std::vector<std::string> opening;  // the host's worker on d4 (two high) beside d3 (three high)
  std::string guestWorker, guestTo, guestBuild;  // the guest's turn that hands over
  WinArrives arrives;
  // The host leaves while the guest still shows the climb (its end panel
  // is up before the slower guest has shown the step): the guest's link
  // and the relay objects it brought go.
  bool hostLeavesDuringTheClimb = false;
};

void PrintTo(const LateHandOverWin& w, std::ostream* os) { *os << w.name; }

class TwoDeviceLateHandOverWin : public TwoDeviceRoads, public ::testing::WithParamInterface<LateHandOverWin> {};

// The guest builds and hands the turn over; the host shows that build and
// climbs to the top level at once, while the guest stands still, either
// still showing its build or in the frame right after its hand-over. The guest ends the match too, with the
// host's seat the winner, and shows its end; also where the host leaves (its
// link and relay objects gone) while the guest still shows the climb.
TEST_P(TwoDeviceLateHandOverWin, TheHostsWinEndsTheMatchOnTheGuestOnEitherSideOfItsHandOver) {
  const LateHandOverWin& road = GetParam();
  Begin("", "", road.opening);
  host.seat = road.hostSeat;
  guest.seat = 1 - road.hostSeat;
  Present();
  ASSERT_EQ(host.Run([&] { return host.fx->match().GetSnapshot().CurrentPlayer; }), guest.seat + 1);
  // Frames of one device only: the other stands still, its messages wait.
  auto only = [&](Side& s, const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) s.device->Step();
    return done();
  };
  auto idle = [&](Side& s) { return !s.Run([&] { return s.gm().IsInputBlocked(false); }); };
  auto current = [&](Side& s) { return s.Run([&] { return s.gm().Turn().currentPlayer; }); };
  auto over = [&](Side& s) { return s.Run([&] { return s.gm().Seats().isGameOver; }); };
  TapWorker(guest, road.guestWorker);
  StepTo(guest, road.guestTo);
  ASSERT_EQ(History(guest).back(), road.guestWorker + "->" + road.guestTo);
  // The guest's build is sent; the host shows it and takes the turn.
  Compose(guest, road.guestBuild);
  only(guest, [] { return false; }, 2);
  ASSERT_TRUE(only(host, [&] { return current(host) == host.seat && idle(host); }));
  if (road.arrives == WinArrives::RightAfterItsHandOver) {
    ASSERT_TRUE(only(guest, [&] { return current(guest) == host.seat && idle(guest); }));
  } else {
    ASSERT_NE(current(guest), host.seat);
  }
  // The host's winning climb, on the host alone.
  int player = kNone;
  const int climber = WorkerOn(host, "d4", &player);
  ASSERT_EQ(player, host.seat);
  host.Run([&] { host.fx->TapWorker(host.seat, climber); });
  ASSERT_TRUE(only(host, [&] { return host.Run([&] { return host.gm().Turn().selectedWorker; }) == climber; }));
  Compose(host, "d3");
  ASSERT_TRUE(only(host, [&] { return over(host) && idle(host); }));
  ASSERT_EQ(History(host).back(), "d4->d3");
  ASSERT_TRUE(host.Run([&] { return host.gm().Board().players[static_cast<std::size_t>(host.seat)].won; }));
  ASSERT_FALSE(over(guest));
  if (road.hostLeavesDuringTheClimb) {
    ASSERT_TRUE(only(guest, [&] { return guest.Run([&] { return guest.gm().Busy()[BusyFlag::resolveActionBusy]; }); }));
    ASSERT_FALSE(over(guest));
    host.Run([&] { host.manager->StopHost(); });
  }
  // The guest catches up.
  StepUntil([&] { return over(guest) && idle(guest) && guest.Run([&] { return guest.gm().endPresentationShown; }); });
  EXPECT_EQ(History(guest), History(host));
  guest.Run([&] {
    EXPECT_TRUE(guest.gm().Seats().isGameOver);
    EXPECT_TRUE(guest.gm().Board().players[static_cast<std::size_t>(host.seat)].won);
    EXPECT_FALSE(guest.gm().Board().players[static_cast<std::size_t>(guest.seat)].won);
    EXPECT_TRUE(guest.gm().endPresentationShown);
  });
}

std::vector<LateHandOverWin> LateHandOverWins() {
  const std::vector<std::string> hostFirst = {
      "e5",     "e4",      "c3",     "a1",      "e5->d5", "blok:e5", "a1->b1", "blok:a1", "e4->e3",
      "blok:d4", "b1->b2", "blok:b1", "d5->e5", "blok:d4", "b2->a3", "blok:b2", "e3->e4", "blok:d3",
      "a3->a4", "blok:a3", "e5->d4", "blok:d3", "a4->b5", "blok:a4", "e4->e3", "blok:d3"};
  // The creator of a friend match hosts on the second seat.
  const std::vector<std::string> hostSecond = {
      "c3",     "a1",      "e5",     "e4",      "a1->b1", "blok:a1", "e5->d5", "blok:e5", "b1->b2", "blok:b1",
      "e4->e3", "blok:d4", "b2->a3", "blok:b2", "d5->e5", "blok:d4", "a3->a4", "blok:a3", "e3->e4", "blok:d3",
      "a4->b5", "blok:a4", "e5->d4", "blok:d3", "b5->c5", "blok:b5", "e4->e3", "blok:d3"};
  std::vector<LateHandOverWin> roads;
  for (const auto& [when, name] : {std::pair{WinArrives::WhileItShowsItsBuild, "WhileTheGuestShowsItsBuild"},
                                   std::pair{WinArrives::RightAfterItsHandOver, "RightAfterTheGuestsHandOver"}}) {
    roads.push_back({std::string("HostOnTheFirstSeat") + name, 0, hostFirst, "b5", "c5", "b5", when});
    roads.push_back({std::string("HostOnTheSecondSeat") + name, 1, hostSecond, "c5", "b4", "c5", when});
  }
  roads.push_back({"HostOnTheFirstSeatLeavesWhileTheGuestShowsTheClimb", 0, hostFirst, "b5", "c5", "b5",
                   WinArrives::RightAfterItsHandOver, true});
  roads.push_back({"HostOnTheSecondSeatLeavesWhileTheGuestShowsTheClimb", 1, hostSecond, "c5", "b4", "c5",
                   WinArrives::RightAfterItsHandOver, true});
  return roads;
}

INSTANTIATE_TEST_SUITE_P(HostSeats, TwoDeviceLateHandOverWin, ::testing::ValuesIn(LateHandOverWins()),
                         [](const ::testing::TestParamInfo<LateHandOverWin>& info) { return info.param.name; });

// ---- the area token's confirm ----

class TwoDeviceAreaConfirm : public TwoDeviceRoads, public ::testing::WithParamInterface<int> {};

// Before the placements the area token is confirmed by its card's holder
// alone, and once: the holder's confirm is taken on both devices; the
// other seat's, a second one and one after the first turn has begun are
// refused by the host and change nothing on either device.
TEST_P(TwoDeviceAreaConfirm, OnlyTheHoldersFirstConfirmBeforeTheFirstTurnIsTaken) {
  const int holder = GetParam();
  Begin(holder == 0 ? "Flock" : "", holder == 1 ? "Flock" : "", {});
  Side& holding = holder == 0 ? host : guest;
  Side& other = Other(holding);
  using Four = std::array<Vector2, 4>;
  // Before the placements nobody is on turn and the first seat places.
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      ControllerFields::Turn(s->gm()).currentPlayer = kNone;
      ControllerFields::Turn(s->gm()).placingPlayer = 0;
    });
  }
  auto zone = [&](Side& s) {
    return s.Run([&] {
      const CardRuleState& r = s.gm().CardRules();
      return std::make_pair(r.zonePlaced, Four{r.trackedPoint1, r.trackedPoint2, r.trackedPoint3, r.trackedPoint4});
    });
  };
  auto refused = [&](Side& s, const Four& cells, const std::string& why) {
    SCOPED_TRACE(why);
    const auto before = zone(host);
    ASSERT_EQ(zone(guest), before);
    classlib::LogCapture log;
    s.Run([&] { GameManager::FindLocalRelay()->CallCmdSyncFourPoints(cells[0], cells[1], cells[2], cells[3]); });
    Settle();
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Error,
                             "SyncFourPoints of seat " + std::to_string(s.seat) + " refused: " + why));
    EXPECT_EQ(zone(host), before);
    EXPECT_EQ(zone(guest), before);
  };
  const Four first = {{{1, 1}, {1, 0}, {0, 1}, {0, 0}}};
  const Four second = {{{-1, 2}, {-1, 1}, {-2, 2}, {-2, 1}}};
  refused(other, first, "only the area token's holder confirms it");
  EXPECT_FALSE(zone(host).first);
  holding.Run([&] { GameManager::FindLocalRelay()->CallCmdSyncFourPoints(first[0], first[1], first[2], first[3]); });
  Settle();
  for (Side* s : {&host, &guest}) EXPECT_EQ(zone(*s), std::make_pair(true, first)) << s->device->name();
  refused(holding, second, "the area token is confirmed already");
  // Every worker placed, the first seat to move: even a token taken for
  // unconfirmed is not confirmed now.
  for (int k = 0; k < 5; ++k) {
    const std::vector<std::string> legal = host.Run([&] { return host.fx->LegalTexts(); });
    const auto place = std::find_if(legal.begin(), legal.end(), [](const std::string& t) { return t.size() == 2; });
    ASSERT_NE(place, legal.end());
    for (Side* s : {&host, &guest}) s->Run([&] { s->fx->Play(*place); });
  }
  for (Side* s : {&host, &guest}) {
    s->Run([&] { ControllerFields::CardRules(s->gm()).zonePlaced = false; });
    ASSERT_EQ(s->Run([&] { return s->gm().Turn().currentPlayer; }), 0) << s->device->name();
  }
  refused(holding, second, "the match has begun");
}

INSTANTIATE_TEST_SUITE_P(Holders, TwoDeviceAreaConfirm, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 0 ? "Host" : "Guest"; });

// ---- the set-up choice once the workers stand ----

class TwoDeviceSetupChoice : public TwoDeviceRoads, public ::testing::WithParamInterface<int> {};

// The seal card's holder chooses an opposing worker once every worker
// stands, by a tap on its cell on its own device; the other seat has only its
// "done" (its end-of-step button). Each choice is played on both devices
// and both hand the set-up on to the rules engine's next player, so the
// seat that answers next is on turn on its own device too, and play opens
// on both. (The device that did not choose kept the chooser on turn: the
// other seat's "done" was then offered on neither device.)
TEST_P(TwoDeviceSetupChoice, EachChoiceHandsTheSetUpOnOnBothDevices) {
  const int holder = GetParam();
  Begin(holder == 0 ? "Sextant" : "", holder == 1 ? "Sextant" : "", {"a5", "b3", "e2", "d1"});
  auto settingUp = [&](Side& s) {
    return s.Run([&] {
      const rules::GameState* state = s.fx->match().CurrentState();
      return state != nullptr && state->Phase != nullptr && state->Phase->Is(rules::PhaseId::SETUP_CHOICE);
    });
  };
  ASSERT_TRUE(settingUp(host));
  bool sealed = false;
  for (int step = 0; step < 4 && settingUp(host); ++step) {
    Side& chooser = OnTurn();
    const std::size_t before = History(chooser).size();
    const std::vector<std::string> legal = chooser.Run([&] { return chooser.fx->LegalTexts(); });
    const auto seal = std::find_if(legal.begin(), legal.end(), [](const std::string& t) { return t.starts_with("take:"); });
    if (seal != legal.end()) {
      const Vector2 c = GameManager::NotationToCell(seal->substr(5));
      // The cell the person tapped, as the board hands it to the controller.
      chooser.Run([&] {
        ControllerFields::Turn(chooser.gm()).tappedCellX = static_cast<int>(c.x) - 2;
        ControllerFields::Turn(chooser.gm()).tappedCellY = static_cast<int>(c.y) - 2;
        ControllerFields::Turn(chooser.gm()).cellTapped = true;
        EXPECT_TRUE(chooser.gm().PlayTappedSetupChoice());
      });
      sealed = true;
    } else {
      chooser.Run([&] { end_step::Press(chooser.gm()); });
    }
    Settle();
    ASSERT_EQ(History(chooser).size(), before + 1) << "step " << step << ": the chooser's step was not played";
    ExpectInStep("set-up step " + std::to_string(step));
  }
  EXPECT_TRUE(sealed);
  for (Side* s : {&host, &guest}) EXPECT_FALSE(settingUp(*s)) << s->device->name() << " is still setting up";
  ExpectInStep("the first turn");
}

INSTANTIATE_TEST_SUITE_P(Holders, TwoDeviceSetupChoice, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 0 ? "Host" : "Guest"; });

// ---- the follow card's move ----

// The guest holds the follow card, whose every move another worker may
// follow: each of its three workers stands beside the other two, so each
// move has two followers to choose from. The person's driver on the guest,
// as the game program's `ask play` uses it, clicks the worker, the target
// and then the follower the board marks: the move is played with that
// follower on both devices, and no click is asked twice (a second click on
// the target only dropped the choice and opened it again, so the step was
// asked for again and again).
TEST_F(TwoDeviceRoads, TheGuestsDriverPicksAFollowerAndTheFollowMoveIsPlayedOnBothDevices) {
  Begin("", "Flock", {"b5", "e1", "c3", "c2", "d2", "b5->b4", "blok:c4"});
  ASSERT_EQ(&OnTurn(), &guest);
  // The card's area token was confirmed before the placements.
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      s->gm().SetNetworkFlagPair(true);
      ControllerFields::CardRules(s->gm()).zonePlaced = true;
      ControllerFields::CardRules(s->gm()).scriptFlag = true;
    });
  }
  // Each guest frame takes a tapped cell as the frame's stages do (the
  // open follower choice first), and the host's frame runs beside it.
  const int hook = guest.Run([&] {
    return platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
      GameManager& g = guest.gm();
      if (g.Turn().tappedCellX != kNoCell && !g.Turn().awaitingNetwork) {
        follower_choice::TakeTappedCell(g);
        g.frame.cellAccepted = true;
        if (!g.UpdatePendingTarget() && !g.UpdatePendingTargetUse()) g.UpdateStepChain();
      }
      host.device->Step();
    });
  });
  std::vector<std::string> asked;
  const std::size_t before = History(guest).size();
  guest.Run([&] {
    scenes::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Find());
    driver.online = true;
    std::mt19937 random(1);
    for (int k = 0; k < 12 && driver.History().size() == before; ++k) {
      const std::optional<scenes::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random);
      if (tap) {
        asked.push_back(tap->what);
        driver.TapScreen(tap->at);
      }
      platform::Engine::RunFrames(20);
    }
  });
  guest.Run([&] { platform::Engine::RemoveHook(hook); });
  Settle();
  ASSERT_EQ(History(guest).size(), before + 1) << ::testing::PrintToString(asked);
  // "c3->d3&d2=>c3": the move, the follower, back to the cell it left.
  const std::string played = History(guest).back();
  ASSERT_EQ(played.size(), 13u) << played;
  ASSERT_EQ(played[6], '&') << played;
  const std::string left = played.substr(0, 2), follower = played.substr(7, 2);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "follower " + follower), asked.end()) << ::testing::PrintToString(asked);
  for (const std::string& a : asked)
    EXPECT_EQ(std::count(asked.begin(), asked.end(), a), 1) << ::testing::PrintToString(asked);
  ExpectInStep(played);
  // The follower stands on the cell the mover left, on both devices.
  for (Side* s : {&host, &guest}) {
    int p = kNone;
    EXPECT_NE(WorkerOn(*s, left, &p), kNone) << s->device->name();
    EXPECT_EQ(p, 1) << s->device->name();
    EXPECT_EQ(WorkerOn(*s, follower), kNone) << s->device->name();
  }
}

// ---- the extra build armed by the card's button ----

// The host holds Magpie: after its move and build the rules engine offers it
// a build again beside the end of the step. Both devices keep the host on
// turn for it (the device not on turn does not end the turn on its own
// match); armed on the host, the extra build is played on both, the end of
// the step declined there is played on both, and the guest is on turn on
// both.
TEST_F(TwoDeviceRoads, AnExtraBuildOnOfferKeepsTheTurnOnBothDevicesUntilTheHolderEndsIt) {
  Begin("Magpie", "", {"b3", "b2", "c1", "e1"});
  ASSERT_EQ(&OnTurn(), &host);
  TapWorker(host, "b3");
  StepTo(host, "c3");
  ASSERT_EQ(History(host).back(), "b3->c3");
  StepTo(host, "d3");
  ASSERT_EQ(History(host).back(), "blok:d3");
  ExpectInStep("blok:d3");
  ASSERT_TRUE(host.Run([&] { return host.gm().IsLegalText("done"); })) << "no build again on offer";
  for (Side* s : {&host, &guest}) {
    EXPECT_EQ(s->Run([&] { return s->gm().Turn().currentPlayer; }), 0) << s->device->name();
    EXPECT_EQ(s->Run([&] { return s->fx->match().GetSnapshot().CurrentPlayer; }), 1) << s->device->name();
  }
  // Armed on the host, the extra build is played on both devices.
  host.Run([&] { armed_extra::Arm(host.gm()); });
  StepTo(host, "d2");
  ASSERT_EQ(History(host).back(), "blok:d2");
  ExpectInStep("blok:d2");
  if (host.Run([&] { return host.gm().IsLegalText("done"); })) {
    host.Run([&] { host.gm().EndSpecialStep(false); });
    Settle();
    ASSERT_EQ(History(host).back(), "done");
  }
  ExpectInStep("done");
  EXPECT_EQ(&OnTurn(), &guest);
  for (Side* s : {&host, &guest}) EXPECT_EQ(s->Run([&] { return s->gm().Turn().currentPlayer; }), 1) << s->device->name();
}

// ---- the builds after both moves ----

// The holder of the card that moves both workers and then builds with each
// plays its turn by clicks on its device: its workers' moves, then a cell
// only the first builder may build on and one beside the other worker.
struct BothBuildsRoad {
  std::string name;
  std::string card0, card1;
  std::vector<std::string> opening;
  std::string worker1, to1, worker2, to2;  // the moves, each by the worker's click and its cell's
  std::string cellBy1, cellBy2;             // a cell beside the first worker's new cell alone, and the second's
};

void PrintTo(const BothBuildsRoad& r, std::ostream* os) { *os << r.name; }

class TwoDeviceBothBuilds : public TwoDeviceRoads, public ::testing::WithParamInterface<BothBuildsRoad> {};

// After both moves the holder's prompt asks for a cell, and the person's
// clicks on cells alone play the builds: a cell only the worker not
// selected may build on hands that worker the build (its selection goes
// through the host and back first), then a cell beside the other worker its
// build. Both devices show both builds, and the turn goes on to the other
// seat.
TEST_P(TwoDeviceBothBuilds, TheHoldersBuildsWithEachWorkerByTheCellsClicksAloneAreShownOnBothDevices) {
  const BothBuildsRoad& r = GetParam();
  Begin(r.card0, r.card1, r.opening);
  Side& mover = OnTurn();
  for (Side* s : {&host, &guest}) s->Run([&] { ControllerFields::Switches(s->gm()).onlineTapsOpen = true; });
  // Each frame of the holder's device takes a tapped cell as the frame's
  // stages do and shows the card's controls.
  const int hook = mover.Run([&] {
    return platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
      GameManager& g = mover.gm();
      card_controls::Refresh(g, true);
      if (g.Turn().tappedCellX != kNoCell && !g.Turn().awaitingNetwork) {
        g.frame.cellAccepted = true;
        if (!g.UpdatePendingTarget() && !g.UpdatePendingTargetUse()) g.UpdateStepChain();
      }
    });
  });
  auto click = [&](const std::string& cell) {
    const Vector2 c = GameManager::NotationToCell(cell);
    mover.Run([&] { mover.fx->TapCell(static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2); });
    Settle();
  };
  TapWorker(mover, r.worker1);
  click(r.to1);
  ASSERT_EQ(History(mover).back(), r.worker1 + "->" + r.to1);
  TapWorker(mover, r.worker2);
  click(r.to2);
  ASSERT_EQ(History(mover).back(), r.worker2 + "->" + r.to2);
  ExpectInStep("both moves");
  EXPECT_EQ(mover.Run([&] { return std::string(card_controls::Prompt(mover.gm()).value_or("")); }),
            card_controls::Text(card_controls::Words::kPromptBuildWithEach));
  // The first click is on the cell of the worker the selection does not
  // rest on.
  const bool onFirst = mover.Run([&] { return mover.gm().Turn().selectedWorker; }) == WorkerOn(mover, r.to1);
  const std::string first = onFirst ? r.cellBy2 : r.cellBy1, builder = onFirst ? r.to2 : r.to1;
  const std::string second = onFirst ? r.cellBy1 : r.cellBy2;
  click(first);
  ASSERT_EQ(History(mover).back(), "blok:" + first + " using " + builder);
  ExpectInStep("the build with the worker not selected");
  click(second);
  EXPECT_EQ(History(mover).back(), "blok:" + second);
  ExpectInStep("the other worker's build");
  mover.Run([&] { platform::Engine::RemoveHook(hook); });
  for (Side* s : {&host, &guest}) {
    for (const std::string& cell : {first, second}) {
      const Vector2 c = GameManager::NotationToCell(cell);
      EXPECT_EQ(s->Run([&] { return s->gm().Board().HeightAt(static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2); }), 1)
          << cell << " on the " << s->device->name();
    }
  }
  EXPECT_EQ(&OnTurn(), &Other(mover));
}

INSTANTIATE_TEST_SUITE_P(
    Holders, TwoDeviceBothBuilds,
    ::testing::Values(BothBuildsRoad{"TheGuest", "", "Vise", {"c3", "a1", "e5", "e4", "c3->c2", "blok:c3"}, "e4", "e3",
                                     "e5", "d5", "d2", "c5"},
                      BothBuildsRoad{"TheHost", "Vise", "", {"c3", "a1", "e5", "e4"}, "c3", "c2", "a1", "b1", "d2",
                                     "a2"}),
    [](const ::testing::TestParamInfo<BothBuildsRoad>& i) { return i.param.name; });

// ---- a walk held on the board ----

// The host holds the ground walker, whose first step from the ground may go
// on. The person's driver on the host, as the game program's `ask play`
// uses it, clicks the worker and a cell beside it: the walk is held there
// (the piece on the cell, nothing played), and the driver ends the move
// there by the end-step button where the screen draws it. The move is
// played on both devices, and the turn goes on by the host's build.
TEST_F(TwoDeviceRoads, TheHostsDriverEndsAHeldWalkByTheButtonAndItIsPlayedOnBothDevices) {
  Begin("Cyclone", "Flock", {"a5", "b3", "e2", "d1", "c5"});
  ASSERT_EQ(&OnTurn(), &host);
  for (Side* s : {&host, &guest}) {
    s->Run([&] {
      s->gm().SetNetworkFlagPair(true);
      ControllerFields::CardRules(s->gm()).zonePlaced = true;
      ControllerFields::CardRules(s->gm()).scriptFlag = true;
    });
  }
  // The match scene's hint column, with its end-step button, on the host.
  host.Run([&] {
    platform::Ref<platform::GameObject> canvas = platform::GameObject::Find(config::kInterfaceRootName);
    if (canvas == nullptr) canvas = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    scenes::BuildHintPanel(canvas, host.gm());
  });
  // Each host frame takes a tapped cell as the frame's stages do and shows
  // the card's controls; the guest's frame runs beside it.
  const int hook = host.Run([&] {
    return platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
      GameManager& g = host.gm();
      card_controls::Refresh(g, true);
      if (g.Turn().tappedCellX != kNoCell && !g.Turn().awaitingNetwork) {
        g.frame.cellAccepted = true;
        if (!g.UpdatePendingTarget() && !g.UpdatePendingTargetUse()) g.UpdateStepChain();
      }
      guest.device->Step();
    });
  });
  std::vector<std::string> asked;
  bool held = false;
  const std::size_t before = History(host).size();
  host.Run([&] {
    scenes::MatchSceneDriver driver;
    ASSERT_TRUE(driver.Find());
    driver.online = true;
    std::mt19937 random(6);
    for (int k = 0; k < 12 && driver.History().size() == before; ++k) {
      held = held || held_walk::Holding(host.gm(), 0);
      const std::optional<scenes::MatchSceneDriver::Tap> tap = driver.NextPersonTap(random);
      if (tap) {
        asked.push_back(tap->what);
        driver.TapScreen(tap->at);
      }
      platform::Engine::RunFrames(20);
    }
  });
  host.Run([&] { platform::Engine::RemoveHook(hook); });
  Settle();
  EXPECT_TRUE(held) << "no walk was held: " << ::testing::PrintToString(asked);
  ASSERT_EQ(History(host).size(), before + 1) << ::testing::PrintToString(asked);
  const std::string played = History(host).back();
  EXPECT_EQ(played.size(), 6u) << played;
  EXPECT_NE(std::find_if(asked.begin(), asked.end(), [](const std::string& a) { return a.starts_with("button end the walk"); }),
            asked.end())
      << ::testing::PrintToString(asked);
  ExpectInStep(played);
  EXPECT_EQ(&OnTurn(), &host) << "the host builds next";
  for (Side* s : {&host, &guest}) EXPECT_EQ(s->Run([&] { return s->gm().CardRules().actionText; }), "") << s->device->name();
}

}  // namespace
}  // namespace game
