// The confirmation of the zone and the marker, and the hand-over of the turn.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/protected_prefs.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/controller_fields.h"
#include "game/testing/relay_trace.h"
#include "game/testing/card_actions_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/panels/direction_rings.h"
#include "game/model/board_geometry_state.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace CA = config::card_actions;

// Builds the scene both confirmations act on: a board root with the zone and the marker under it,
// a ring on each, and both prompts showing. Offline tests call the Sync methods directly; online
// tests start a relay through Relay() and deliver the echo themselves through the FromNetwork
// methods.
class SetupMarkersTest : public testing::CardActionsTest {
 protected:
  void SetUp() override {
    testing::CardActionsTest::SetUp();
    // The confirmation finds the root by name and then its child by name before hiding it, so the
    // configured names and the parent link both matter.
    boardRoot = platform::GameObject::New(std::string(config::kBoardRootName));
    zone = platform::GameObject::New(std::string(CA::kZoneObjectName));
    zone->transform()->SetParent(boardRoot->transform(), false);
    tracker = zone->AddComponent<TransformTracker>();
    tracker->ringXPlus = Ring(zone);
    marker = platform::GameObject::New(std::string(CA::kCellMarkerObjectName));
    marker->transform()->SetParent(boardRoot->transform(), false);
    group = marker->AddComponent<MarkerGroup>();
    group->markerZPlus = Ring(marker);
    Start(std::string(CA::kZoneCard.name()), std::string(CA::kMarkedCellCard.name()), {});
    ControllerFields::CardRules(gm()).zoneObject = zone;
    ControllerFields::CardRules(gm()).cellMarkerObject = marker;
    // With a cell size of 1 a world position reads directly as cell coordinates. A size of 0 would
    // put every point on cell 0.
    ControllerFields::Geometry(gm()).cellSize = 1.0f;
    // The prompts start switched on so that a test can see the confirmation switch them off.
    Hint(CA::kZonePromptHint)->SetActive(true);
    Hint(CA::kMarkerPromptHint)->SetActive(true);
  }
  // A ring slider (0..100) under the token, shown part-way.
  static platform::Ref<platform::Slider> Ring(const platform::Ref<platform::GameObject>& token) {
    auto object = platform::GameObject::NewUI("Ring");
    object->transform()->SetParent(token->transform(), false);
    auto ring = object->AddComponent<platform::Slider>();
    ring->set_maxValue(100.0f);
    return ring;
  }
  // Reads the points back in the order A, B, C, D in which they are stored, so comparing with an
  // array checks the order as well.
  std::array<Vector2, 4> ZoneCells() {
    const CardRuleState& r = gm().CardRules();
    return {r.trackedPoint1, r.trackedPoint2, r.trackedPoint3, r.trackedPoint4};
  }
  platform::Ref<NetworkRelay> Relay() {
    app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
    return StartLocalHostRelay();
  }

  platform::Ref<platform::GameObject> boardRoot, zone, marker;
  platform::Ref<TransformTracker> tracker;
  platform::Ref<MarkerGroup> group;
};

TEST_F(SetupMarkersTest, CellsUnderAWorldPointRoundHalvesToEven) {
  EXPECT_EQ(GameManager::CellUnderWorldPoint(2.0f, 0.5f, 1.0f), 2);   // 2.5
  // Rounding halves away from zero would give 3 here and -3 for -2.5; truncation would give 3 for
  // 3.5.
  EXPECT_EQ(GameManager::CellUnderWorldPoint(3.0f, 0.5f, 1.0f), 4);   // 3.5
  EXPECT_EQ(GameManager::CellUnderWorldPoint(-3.0f, 0.5f, 1.0f), -2); // -2.5
  EXPECT_EQ(GameManager::CellUnderWorldPoint(1.2f, 0.0f, 1.0f), 1);
  EXPECT_EQ(GameManager::CellUnderWorldPoint(3.0f, 0.0f, 2.0f), 2);   // 1.5 cells
}

TEST_F(SetupMarkersTest, TheConfirmedZoneRecordsItsFourCellsAndHidesItsControls) {
  struct Case {
    Vector3 at;
    std::array<Vector2, 4> cells;
  };
  // At (0.5, 0.5) the offsets of plus and minus half a cell give 1 and 0 on both axes, hence A (1,
  // 1) to D (0, 0). At (1.5, -0.5) x gives 2 and 1 while z gives 0 and -1.
  for (const Case& c : {Case{{0.5f, 0.0f, 0.5f}, {{{1, 1}, {1, 0}, {0, 1}, {0, 0}}}},
                        Case{{1.5f, 0.0f, -0.5f}, {{{2, 0}, {2, -1}, {1, 0}, {1, -1}}}}}) {
    // The first pass leaves the zone inactive and zonePlaced set; both are undone so the second
    // pass cannot succeed on leftovers.
    zone->SetActive(true);
    ControllerFields::CardRules(gm()).zonePlaced = false;
    zone->transform()->set_position(c.at);
    tracker->ringXPlus->set_value(40.0f);
    gm().SyncFourPoints(false);
    EXPECT_EQ(ZoneCells(), c.cells);
    EXPECT_TRUE(gm().CardRules().zonePlaced);
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_FALSE(HintActive(CA::kZonePromptHint));
    EXPECT_EQ(tracker->modeText, CA::kWorkerStateIdle);
    EXPECT_EQ(tracker->ringXPlus->value(), 0.0f);  // the rings are cleared at once
  }
  // The prompt is switched off directly: no re-layout through the hint call.
  EXPECT_EQ(testing::PresentationCalls::Get().HintCount(CA::kZonePromptHint, false), 0);
}

TEST_F(SetupMarkersTest, TheConfirmedMarkerRecordsItsCell) {
  // Both coordinates lie on a half: 2.5 goes to 2 and -1.5 to -2, the even neighbours.
  marker->transform()->set_position({2.5f, 0.0f, -1.5f});
  group->markerZPlus->set_value(40.0f);
  gm().SyncOnePoint(false);
  EXPECT_EQ(gm().CardRules().trackedPointSingle, (Vector2{2.0f, -2.0f}));
  // Had the rules engine been waiting for a token placement without listing this cell,
  // SyncOnePoint would have returned early and left this false.
  EXPECT_TRUE(gm().CardRules().cellMarkerPlaced);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(HintActive(CA::kMarkerPromptHint));
  EXPECT_EQ(group->modeText, CA::kWorkerStateIdle);
  EXPECT_EQ(group->markerZPlus->value(), 0.0f);
}

TEST_F(SetupMarkersTest, OnlineTheSenderSendsItsCellsAndEveryPeerAppliesTheEchoWithTheSendersCells) {
  ControllerFields::Seats(gm()).isOnline = true;
  const platform::Ref<NetworkRelay> relay = Relay();
  ASSERT_NE(relay, nullptr);
  zone->transform()->set_position({0.5f, 0.0f, 0.5f});
  // The sender already stores its four cells in this call; the placed flag, the prompt and the
  // zone object wait for the echo.
  gm().SyncFourPoints(false);
  const auto four = testing::RelayCommandArgs<relay::args::SyncFourPoints>(*relay, "SyncFourPoints");
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(four[0], std::make_tuple(Vector2{1, 1}, Vector2{1, 0}, Vector2{0, 1}, Vector2{0, 0}));
  EXPECT_FALSE(gm().CardRules().zonePlaced);  // nothing applied before the echo
  EXPECT_TRUE(zone->activeSelf());
  EXPECT_TRUE(HintActive(CA::kZonePromptHint));
  // Unlike the hand-over of the turn, sending the zone does not set the waiting flag.
  EXPECT_FALSE(gm().Turn().awaitingNetwork);

  // The echo carries the sender's cells, stored after the confirmation.
  const std::array<Vector2, 4> sent = {{{-1, 2}, {-1, 1}, {-2, 2}, {-2, 1}}};
  // These cells pass the shape check: from A (-1, 2), B is one less in y, C one less in x and D
  // one less in both. They differ from the cells under the local zone, so storing those instead
  // would fail the comparison below.
  EXPECT_TRUE(gm().SyncFourPointsFromNetwork(sent));
  EXPECT_TRUE(gm().CardRules().zonePlaced);
  EXPECT_FALSE(zone->activeSelf());
  EXPECT_EQ(ZoneCells(), sent);

  marker->transform()->set_position({0.0f, 0.0f, 1.0f});
  gm().SyncOnePoint(false);
  const auto one = testing::RelayCommandArgs<relay::args::SyncOnePoint>(*relay, "SyncOnePoint");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(std::get<0>(one[0]), (Vector2{0, 1}));
  EXPECT_FALSE(gm().CardRules().cellMarkerPlaced);
  // The local marker stands on (0, 1), which the sending call stored; the echo's cell has to
  // replace it.
  EXPECT_TRUE(gm().SyncOnePointFromNetwork({-2.0f, 0.0f}));
  EXPECT_TRUE(gm().CardRules().cellMarkerPlaced);
  EXPECT_EQ(gm().CardRules().trackedPointSingle, (Vector2{-2.0f, 0.0f}));
}

TEST_F(SetupMarkersTest, CellsFromAPeerOffTheBoardOrNotASquareAreRefused) {
  // Both FromNetwork methods refuse everything while offline, so without this line the refusals
  // would say nothing about the cells.
  ControllerFields::Seats(gm()).isOnline = true;
  const std::array<Vector2, 4> zoneBefore = ZoneCells();
  // Each set fails a different check. The first has the right shape, but x = 3 is beyond the last
  // cell, 2. The second has valid cells, but B's y should be 0 when A's is 1. The third has the
  // right shape but fractional coordinates.
  for (const std::array<Vector2, 4>& cells :
       {std::array<Vector2, 4>{{{3, 1}, {3, 0}, {2, 1}, {2, 0}}},      // off the board
        std::array<Vector2, 4>{{{1, 1}, {1, 1}, {1, 1}, {1, 1}}},      // not four cells
        std::array<Vector2, 4>{{{1.5f, 1}, {1.5f, 0}, {0.5f, 1}, {0.5f, 0}}}}) {
    EXPECT_FALSE(gm().SyncFourPointsFromNetwork(cells));
  }
  // The cells are checked before SyncFourPoints(true) runs, so a refusal leaves the points, the
  // flag and the zone object untouched.
  EXPECT_EQ(ZoneCells(), zoneBefore);
  EXPECT_FALSE(gm().CardRules().zonePlaced);
  EXPECT_TRUE(zone->activeSelf());
  EXPECT_FALSE(gm().SyncOnePointFromNetwork({0.0f, -7.0f}));
  EXPECT_FALSE(gm().CardRules().cellMarkerPlaced);
  EXPECT_EQ(gm().CardRules().trackedPointSingle, kNoCellPoint);
}

TEST_F(SetupMarkersTest, OnlineWithoutARelayTheConfirmationWaitsAndThePlayerIsTold) {
  // No relay is started here, so the online branch finds none, sets the message and returns before
  // anything is marked as placed.
  ControllerFields::Seats(gm()).isOnline = true;
  zone->transform()->set_position({0.5f, 0.0f, 0.5f});
  gm().SyncFourPoints(false);
  EXPECT_FALSE(gm().CardRules().zonePlaced);
  EXPECT_TRUE(gm().Timers().messagePending);
  EXPECT_EQ(gm().Timers().messageText, CA::kNoRelayText);
}

TEST_F(SetupMarkersTest, TheHandOverGoesToTheOtherPlayerOrBackWhileAPassIsPending) {
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  ControllerFields::Seats(gm()).isOnline = true;
  const platform::Ref<NetworkRelay> relay = Relay();
  ASSERT_NE(relay, nullptr);
  struct Case {
    int current;
    bool pending;
    int target;
  };
  // A pending pass targets the current player, so 1 stays 1; otherwise 0 and 1 swap. Online the
  // action only sends the target, so the table runs without the turn changing hands.
  for (const Case& c : {Case{0, false, 1}, Case{1, false, 0}, Case{1, true, 1}, Case{0, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.current) + (c.pending ? " pending" : ""));
    // Clears the counts so that the single call expected for each hint belongs to this case.
    testing::PresentationCalls::Reset();
    ControllerFields::Turn(gm()).currentPlayer = c.current;
    ControllerFields::CardRules(gm()).passPending = c.pending;
    game::GameManager::ActionSteps::HandOverTurnAction(gm());
    const testing::PresentationCalls& hints = testing::PresentationCalls::Get();
    EXPECT_EQ(hints.HintCount(CA::kPassPromptChoicesHint, false), 1);
    EXPECT_EQ(hints.HintCount(CA::kPassPromptOfferHint, false), 1);
    const auto handOvers = testing::RelayCommandArgs<relay::args::HandOverTurn>(*relay, "HandOverTurn");
    ASSERT_FALSE(handOvers.empty());
    EXPECT_EQ(std::get<0>(handOvers.back()), c.target);
  }
  // Offline the hand-over itself runs: from player 0 to player 1.
  ControllerFields::Seats(gm()).isOnline = false;
  ControllerFields::Turn(gm()).currentPlayer = 0;
  // The last case left a pass pending, which would make player 0 the target again instead of
  // player 1.
  ControllerFields::CardRules(gm()).passPending = false;
  game::GameManager::ActionSteps::HandOverTurnAction(gm());
  EXPECT_EQ(gm().Turn().currentPlayer, 1);
  EXPECT_EQ(gm().Seats().handOverTarget, 1);
}

TEST_F(SetupMarkersTest, TheHandOverCardRefreshesTheTurnIndicatorOfflineOnlyAndOnlineOnlySends) {
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  ControllerFields::Board(gm()).players[0].cardName = std::string(CA::kHandOverCard.name());
  ControllerFields::Turn(gm()).currentPlayer = 0;
  ControllerFields::Seats(gm()).isOnline = true;
  fx.AddHud();
  const platform::Ref<NetworkRelay> relay = Relay();
  ASSERT_NE(relay, nullptr);
  // The history length is taken before the call to show that the online hand-over plays no move.
  const std::size_t plies = fx.match().GetHistoryCopy().size();
  game::GameManager::ActionSteps::HandOverTurnAction(gm());
  const auto handOver = testing::RelayCommandArgs<relay::args::HandOverTurn>(*relay, "HandOverTurn");
  ASSERT_EQ(handOver.size(), 1u);
  EXPECT_EQ(std::get<0>(handOver[0]), 1);
  EXPECT_TRUE(gm().Turn().awaitingNetwork);
  // The online branch returns before the card is looked at, so holding it brings no refresh there.
  EXPECT_EQ(testing::ControllerFixture::TurnIndicatorRefreshes(), 0);
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), plies);
  EXPECT_EQ(gm().Turn().currentPlayer, 0);

  ControllerFields::Seats(gm()).isOnline = false;
  // The online call left player 0 in turn, so the target is 1 again; this time the indicator is
  // refreshed and the turn really moves.
  game::GameManager::ActionSteps::HandOverTurnAction(gm());
  EXPECT_EQ(testing::ControllerFixture::TurnIndicatorRefreshes(), 1);
  EXPECT_EQ(gm().Turn().currentPlayer, 1);
}

}  // namespace
}  // namespace game
