/*
 * Checks which seat has to place the next worker, and how the countdown of an online turn is
 * taken, shown, sent and ended. Both fixtures force the state they need through ControllerFields,
 * call the GameManager and read the result back. The placement tests vary the cards and the count
 * of placed workers. The clock tests swap the time source for a value they own, so time moves only
 * when Frame is called, and each Frame gives one refresh. A first frame of zero length sets the
 * reading that later steps are measured from.
 */
#include "game/testing/relay_trace.h"
#include "game/testing/local_host_relay.h"
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/board/player_hud.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using namespace std::chrono_literals;

// --- placement order ---

class PlacementOrderTest : public ::testing::Test {
 protected:
  // Two players with two worker slots each, holding the given cards.
  void Seat(const std::string& card0, const std::string& card1) {
    // Fresh player records for each call: the table test seats several cases on one manager, and
    // no card of the last case may remain.
    ControllerFields::Board(gm).players.assign(2, PlayerState{});
    ControllerFields::Board(gm).players[0].cardName = card0;
    ControllerFields::Board(gm).players[1].cardName = card1;
    // The slots exist but stay null, so the order has to come from the cards and the counts, not
    // from worker objects.
    for (PlayerState& p : ControllerFields::Board(gm).players) p.workers.assign(2, nullptr);
    ControllerFields::Seats(gm).totalWorkers = 4;
    // Cleared here because asking for the placing seat can write this field; a value left by the
    // previous case would spoil the check made after Order().
    ControllerFields::Turn(gm).firstPlacingPlayer = kNone;
  }
  // Asks with 0, 1, 2, 3 and 4 workers placed. The fifth answer is for a full board, where -1 is
  // expected. The calls also leave firstPlacingPlayer behind for the caller to check.
  std::vector<int> Order() {
    std::vector<int> seats;
    for (int n = 0; n <= 4; ++n) {
      ControllerFields::Turn(gm).placedWorkers = n;
      seats.push_back(gm.GetPlacementPlayerIndex());
    }
    return seats;
  }

  // Must stay declared before gm, which is bound to this fixture's manager while the members are
  // initialised in order.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(PlacementOrderTest, TheCardsThatChangeTheOrder) {
  struct Case {
    const char* what;
    std::string card0;
    std::string card1;
    std::vector<int> order;  // placing seat for n = 0..4
    // Expected firstPlacingPlayer after all five calls. It is not the index of the seat that
    // starts: in the rows with order 1, 1, 0, 0 seat 1 starts and the field is 0.
    int firstPlacing;
  };
  // Moves its holder to the front: held by seat 1 it turns 0, 0, 1, 1 into 1, 1, 0, 0.
  const std::string first(cards::PlacementSpacingCard.name());
  const std::string next(cards::PlaceNextCard.name());
  // Sends its holder to the back, so held by seat 0 it gives the same order as the first card held
  // by seat 1.
  const std::string last(cards::TransparentWorkersCard.name());
  const std::vector<Case> cases = {
      {"no placement card", "", "", {0, 0, 1, 1, -1}, kNone},
      {"player 1 places first", "", first, {1, 1, 0, 0, -1}, 0},
      {"player 0 places first", first, "", {0, 0, 1, 1, -1}, -1},
      {"player 1 places next", "", next, {1, 1, 0, 0, -1}, 0},
      // With every worker placed nobody is due, or the first turn never begins.
      {"player 0 places last", last, "", {1, 1, 0, 0, -1}, 0},
      {"player 1 places last", "", last, {0, 0, 1, 1, -1}, kNone},
  };
  for (const Case& c : cases) {
    Seat(c.card0, c.card1);
    // Order() has to run before the next check, since its calls set the field read there.
    EXPECT_EQ(Order(), c.order) << c.what;
    EXPECT_EQ(gm.Turn().firstPlacingPlayer, c.firstPlacing) << c.what;
  }
}

// Two holders cancel out: seat 0 starts, as it does with no card at all.
TEST_F(PlacementOrderTest, BothHoldingThePlaceFirstCard) {
  Seat(std::string(cards::PlacementSpacingCard.name()), std::string(cards::PlacementSpacingCard.name()));
  EXPECT_EQ(Order(), (std::vector<int>{0, 0, 1, 1, -1}));
}

// --- the turn clock ---

class TurnClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    // The source is static and the lambda keeps a pointer to this test, so TearDown has to take it
    // out again before the test object goes.
    GameManager::SetTurnClockSource([this] { return now; });
    ControllerFields::Seats(gm).isOnline = true;
    // The board is open for taps, as in every online match once both devices are ready.
    ControllerFields::Switches(gm).onlineTapsOpen = true;
    ControllerFields::Seats(gm).localPlayer = 0;
    ControllerFields::Turn(gm).currentPlayer = 0;
    ControllerFields::Timers(gm).turnTimeLimit = 45.0f;
    ControllerFields::Timers(gm).turnTimeLeftInTurn = 45.0f;
    ControllerFields::Timers(gm).turnTimeLeftOutOfTurn = 45.0f;
    // The time exchanged with the peer: written from the own clock while this side moves, and read
    // for display while the other side does.
    ControllerFields::Switches(gm).turnTimer = 45.0f;
    auto hudObject = platform::GameObject::New("Hud");
    hud = hudObject->AddComponent<PlayerHud>();
    ControllerFields::Support(gm).hud = hud;
    hud->BuildPanels();
    ControllerFields::Presentation(gm).statusLabel = platform::GameObject::New("Status")->AddComponent<platform::Text>();
    ControllerFields::Presentation(gm).playerInfoLabel = platform::GameObject::New("Info")->AddComponent<platform::Text>();
    fx.PlaceAll({testing::ControllerFixture::Cell(-2, -2), testing::ControllerFixture::Cell(2, 2),
                 testing::ControllerFixture::Cell(-2, 2), testing::ControllerFixture::Cell(2, -2)});
    // Set again after the placing, so that seat 0 is on the move whatever PlaceAll leaves here.
    ControllerFields::Turn(gm).currentPlayer = 0;
  }
  void TearDown() override { GameManager::SetTurnClockSource(nullptr); }

  // One frame, `step` after the previous one.
  void Frame(std::chrono::milliseconds step) {
    now += step;
    gm.RefreshTurnUi();
  }
  // Looked up on each call, because it follows whichever panel is active at that moment.
  const TurnBubble& Bubble() const { return hud->bubbles[static_cast<std::size_t>(hud->activePanelPlayer)]; }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  platform::Ref<PlayerHud> hud;
  // Well away from the clock's zero point, so no reading equals a default time_point.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1000h;
};

TEST_F(TurnClockTest, TheMoversClockCountsDownAndIsSentToThePeer) {
  auto relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kClientRole));

  Frame(0ms);  // the turn has just started: nothing measurable is taken
  EXPECT_NEAR(gm.Timers().turnTimeShown, 45.0f, 0.01f);
  Frame(2500ms);
  EXPECT_NEAR(gm.Timers().turnTimeShown, 42.5f, 0.01f);
  EXPECT_EQ(gm.Switches().turnTimer, gm.Timers().turnTimeShown);
  EXPECT_EQ(Bubble().childText, "43");  // 42.501: the nearest whole number
  // The alpha sits on the bubble's parent, so the panel as a whole must be fully opaque.
  EXPECT_EQ((hud->activePanelPlayer == 0 ? hud->playerOneBubble : hud->playerTwoBubble)->transform()->parent()->GetComponent<platform::CanvasGroup>()->alpha(), 1.0f);
  EXPECT_EQ(gm.Presentation().statusLabel->text(), "43" + std::string(config::kTimeUnitPlural));
  const auto times = testing::RelayCommandArgs<relay::args::SyncRemainingTime>(*relay, "SyncRemainingTime");
  // One message for each refreshed frame, the zero-length one included; the second carries the
  // time left after 2.5 s.
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(std::get<0>(times[1]), gm.Switches().turnTimer);
  EXPECT_FALSE(gm.Seats().isGameOver);
}

TEST_F(TurnClockTest, AFrameLongerThanAMinuteCountsInFullAndTimesOut) {
  Frame(0ms);
  Frame(30s);
  EXPECT_NEAR(gm.Timers().turnTimeShown, 15.0f, 0.01f);
  // Only the time left is put back. The zero-length frame that follows checks in at the current
  // time, so the 30 s already spent are not taken twice.
  ControllerFields::Timers(gm).turnTimeLeftInTurn = 45.0f;  // a new turn
  ControllerFields::CardRules(gm).statisticsSwitch = false;
  Frame(0ms);
  Frame(61s);  // a minute and a second: 45 s are gone
  // 45 - 61 leaves -16. Were only the seconds part of the step counted, 1 s would go and 44 would
  // remain.
  EXPECT_LE(gm.Timers().turnTimeShown, 0.0f);
  EXPECT_TRUE(gm.Seats().isGameOver);
}

TEST_F(TurnClockTest, TimeOutLosesTheMatchForTheMover) {
  // Held by its own reference, because the time-out empties the player's worker list and the
  // checks below still need the piece.
  const platform::Ref<Worker> worker = gm.Board().players[0].workers[0];
  // A cell highlight of the mover's turn is showing.
  const platform::Ref<platform::GameObject> marker = platform::GameObject::New("CellHighlight");
  const auto highlight = marker->AddComponent<platform::ParticleSystem>();
  highlight->Play();
  ControllerFields::Board(gm).cellMarkers[3][3] = marker;
  // Setting up may already have selected the worker, so only a rise above this count tells
  // anything.
  const int selections = worker->selectCalls;
  Frame(0ms);
  Frame(46s);
  // The mover's workers went through the selection as a tap does, and the
  // highlights are gone.
  EXPECT_GT(worker->selectCalls, selections);
  EXPECT_FALSE(highlight->isPlaying());
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(gm.Board().players[1].won);
  EXPECT_FALSE(gm.Board().players[0].won);
  EXPECT_TRUE(gm.Board().players[0].workers.empty());
  EXPECT_TRUE(gm.Board().players[0].outFlag);
  EXPECT_EQ(worker->cellX, kNoCell);
  EXPECT_EQ(worker->stateTag, config::kDoneTag);
  // The winner is named by its index + 1.
  EXPECT_EQ(gm.Presentation().playerInfoLabel->text(),
            std::string(config::kWinPrefix) + "2" + std::string(config::kWinSuffix));
  // The bubble, the status line and the message say that the time is up.
  EXPECT_EQ(Bubble().childText, "Time is up");
  EXPECT_EQ(gm.Presentation().statusLabel->text(), "Time is up");
  EXPECT_TRUE(gm.Timers().messagePending);
  EXPECT_FALSE(gm.Timers().messageSwitch);
  EXPECT_EQ(gm.Timers().messageText, "Time is up");
  // Online: the statistics ran (signed out, so only the loss notice).
  EXPECT_EQ(app::ProtectedPrefs::GetString(std::string(config::kLossNoticeKey)), config::kNoticeFlag);
  // Nothing refreshes once the match is over.
  hud->bubbles[0].childText.clear();
  Frame(1s);
  // Bubble 0 was cleared above, so a refresh of the still active panel would have filled it again.
  EXPECT_EQ(Bubble().childText, "");
}

TEST_F(TurnClockTest, TheSideNotMovingShowsThePeersValue) {
  // Seat 0 stays on the move while this side is seat 1, so the time shown comes from turnTimer.
  ControllerFields::Seats(gm).localPlayer = 1;
  struct Case {
    float peerTime;
    std::string text;
    // The sizes fit 140 less 7 for each whole second, with the fraction cut off: 3.6 gives 140 -
    // 21 = 119, although the text rounds to 4.
    int fontSize;
    // Decided by the unrounded time: 10.4 and 10.0 both read "10", but only 10.0 is red.
    bool red;
    std::string unit;
  };
  const std::vector<Case> cases = {
      {10.4f, "10", 70, false, std::string(config::kTimeUnitPlural)},
      {10.0f, "10", 70, true, std::string(config::kTimeUnitPlural)},
      {3.6f, "4", 119, true, std::string(config::kTimeUnitPlural)},
      {1.0f, "1", 133, true, std::string(config::kTimeUnitSingular)},
      {0.5f, "0", 140, true, std::string(config::kTimeUnitPlural)},
      {2.5f, "2", 126, true, std::string(config::kTimeUnitPlural)},  // halves to even
  };
  Frame(0ms);
  for (const Case& c : cases) {
    ControllerFields::Switches(gm).turnTimer = c.peerTime;
    Frame(100s);  // its own clock runs out, but it is not shown here
    EXPECT_EQ(Bubble().childText, c.text) << c.peerTime;
    EXPECT_EQ(Bubble().text, c.text) << c.peerTime;
    EXPECT_EQ(Bubble().childFontSize, c.fontSize) << c.peerTime;
    EXPECT_EQ(Bubble().fontSize, c.fontSize) << c.peerTime;
    EXPECT_EQ(Bubble().childColour == platform::Color::red(), c.red) << c.peerTime;
    EXPECT_EQ(gm.Presentation().statusLabel->text(), c.text + c.unit) << c.peerTime;
    // Each frame takes 100 s from a 45 s limit, yet the match goes on: the own clock cannot end
    // the other side's turn.
    EXPECT_FALSE(gm.Seats().isGameOver) << c.peerTime;
  }
  // The peer's value reaching 0 ends it: the mover (seat 0) loses.
  ControllerFields::Switches(gm).turnTimer = 0.0f;
  Frame(16ms);
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(gm.Board().players[1].won);
}

TEST_F(TurnClockTest, GatesStopTheRefresh) {
  struct Gate {
    const char* what;
    std::function<void()> close;
    // Must undo close completely, or the next gate would be tested with this one still shut.
    std::function<void()> open;
  };
  const std::vector<Gate> gates = {
      {"settings being read", [&] { ControllerFields::Timers(gm).settingsStatus = 0; }, [&] { ControllerFields::Timers(gm).settingsStatus = 2; }},
      {"input blocked", [&] { ControllerFields::Busy(gm)[BusyFlag::undoBusy] = true; }, [&] { ControllerFields::Busy(gm)[BusyFlag::undoBusy] = false; }},
      {"card panel shown", [&] { fx.cardPanel().isHidden = false; }, [&] { fx.cardPanel().isHidden = true; }},
      {"bubble shown", [&] { hud->Popup(0)->PlayParentState(); }, [&] { hud->Popup(0)->Hide(); }},
      {"panel raised", [&] { hud->Popup(0)->PlayShowState(); }, [&] { hud->Popup(0)->parentShown = false; }},
  };
  for (const Gate& g : gates) {
    g.close();
    // A marker value that a refresh would overwrite.
    ControllerFields::Timers(gm).turnTimeShown = -7.0f;
    Frame(1s);
    EXPECT_EQ(gm.Timers().turnTimeShown, -7.0f) << g.what;
    // Holds only because no frame has run with the gates open yet; a Frame before the loop would
    // leave text here.
    EXPECT_EQ(Bubble().childText, "") << g.what;
    g.open();
  }
  // With every gate open the same frame does refresh, so it was the gates that held it back.
  Frame(1s);
  EXPECT_NE(Bubble().childText, "");
}

TEST_F(TurnClockTest, DuringPlacementTheMoverIsThePlacingPlayer) {
  // Without a current player the mover is taken from the placement order.
  ControllerFields::Turn(gm).currentPlayer = kNone;
  ControllerFields::Turn(gm).placedWorkers = 2;  // seat 1 places: the peer's value is shown
  ControllerFields::Switches(gm).turnTimer = 33.0f;
  Frame(0ms);
  Frame(5s);
  // Exactly 33, not 28: the peer's value is shown as received and not counted down here.
  EXPECT_EQ(gm.Timers().turnTimeShown, 33.0f);
  EXPECT_NEAR(gm.Timers().turnTimeLeftInTurn, 40.0f, 0.01f);  // the own clock still runs
  ControllerFields::Turn(gm).placedWorkers = 0;  // seat 0, this side, places
  Frame(1s);
  // Goes on from the own clock, 40 - 1 = 39, and not from the peer's 33, which the next check
  // shows has been replaced.
  EXPECT_NEAR(gm.Timers().turnTimeShown, 39.0f, 0.01f);
  EXPECT_EQ(gm.Switches().turnTimer, gm.Timers().turnTimeShown);
}

}  // namespace
}  // namespace game
