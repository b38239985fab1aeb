// Taps on board cells, as a person makes them through the camera.
#include "game/board/board_cell_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "app/protected_prefs.h"
#include "platform/core/core.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/names/network_config.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/local_host_relay.h"
#include "rules/game_state.h"
#include "rules/turn_phase.h"
#include "game/model/board_geometry_state.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

using platform::Ref;

// Drives taps through the fixture's camera and checks what they leave in the controller: the
// pending cell, its tapped flag, the notice text and the tap-in-progress flag. Start sets up a
// match with its board, and Placed adds the workers for tests of play after placement. Each test
// then writes the controller's fields directly to reach the state it needs before it taps. With
// the controller's own update off, a pending cell stays until a test calls Clear or runs the
// consuming step itself, such as UpdateCellToken or PlayTappedSetupChoice.
class CellInputTest : public ::testing::Test {
 protected:
  // The cell input alone: the controller's per-frame update, which would
  // take the pending cell at once, is switched off.
  void Start(const std::string& card0 = "", const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    fx.ReadyForTaps();
    gm.set_enabled(false);
  }
  // The four workers leave (0,0) and (-2,-2) free, which the tests tap later. A worker is selected
  // because an offline tap is refused without one.
  void Placed() {
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(0, -1), Cell(1, -1)});
    fx.ReadyForTaps();
    ControllerFields::Turn(gm).selectedWorker = 0;
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  // Compares the coordinates alone, not cellTapped, so Pending(kNoCell, kNoCell) is the check that
  // no tap is held.
  bool Pending(int x, int y) const { return gm.Turn().tappedCellX == x && gm.Turn().tappedCellY == y; }
  // Also drops the message, so a notice seen after the next tap must come from that tap. It leaves
  // tapInProgress as it is.
  void Clear() {
    ControllerFields::Turn(gm).tappedCellX = ControllerFields::Turn(gm).tappedCellY = kNoCell;
    ControllerFields::Turn(gm).cellTapped = false;
    ControllerFields::Timers(gm).messagePending = false;
    ControllerFields::Timers(gm).messageText.clear();
  }

  // Must stay declared before gm: members are initialised in declaration order, and gm is bound by
  // a call on fx.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST(CellInputRounding, TheCellOfAPositionRoundsHalfToEven) {
  platform::testing::ScopedEngine engine;
  struct Case {
    float at;
    int cell;
  };
  // The ties tell the rounding modes apart: 0.5 goes down to 0 and 2.5 to 2, while 1.5 goes up to
  // 2. Rounding halves away from zero would give 1 and 3 for the first two.
  for (const Case& c : {Case{0.5f, 0}, {1.5f, 2}, {-1.5f, -2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.49f, 0}}) {
    auto object = platform::GameObject::New("Cell");
    // z is the negated x, so each case also checks its mirror image: 1.5 puts the object at x = 6
    // and z = -6, which must read as cells 2 and -2. The factor must equal the cellSize set below.
    object->transform()->set_position({c.at * 4.0f, 0.0f, -c.at * 4.0f});
    auto input = object->AddComponent<BoardCellInput>();
    input->cellSize = 4.0f;
    EXPECT_EQ(input->CellX(), c.cell) << c.at;
    EXPECT_EQ(input->CellY(), -c.cell) << c.at;
  }
}

TEST_F(CellInputTest, OnlineASecondTapBeforeTheFirstIsConsumedIsDropped) {
  Start();
  Placed();
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 0;
  ControllerFields::Switches(gm).onlineTapsOpen = true;
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(0, 0));
  fx.TapCell(-2, -2);
  EXPECT_TRUE(Pending(0, 0));
  // Without this the tap still pending would itself hold off the next ones, and the two network
  // causes below would go untested.
  Clear();
  ControllerFields::Turn(gm).awaitingNetwork = true;  // an action waits for its echo
  fx.TapCell(-2, -2);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  // Switched off again so that the differing histories are the sole reason left for the next drop.
  ControllerFields::Turn(gm).awaitingNetwork = false;
  ControllerFields::Switches(gm).playerOneHistoryCount = 3;  // the devices' histories differ
  ControllerFields::Seats(gm).syncLogToNetwork = true;
  fx.TapCell(-2, -2);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  // A dropped tap must not leave the in-progress flag set either.
  EXPECT_FALSE(gm.boardInput.tapInProgress);
}

// Online the board takes no tap while one is pending: a tap the cell
// token's walk cannot use (a cell not beside the token) must not hold the
// next one off, or the holder could never walk the token again.
TEST_F(CellInputTest, OnlineACellTokenHolderWhoTapsAFarCellMayStillWalkTheToken) {
  Start(std::string(cards::PlaceNextCard.name()));
  Placed();
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 0;
  ControllerFields::Switches(gm).onlineTapsOpen = true;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  ControllerFields::CardRules(gm).scriptFlag = true;
  ControllerFields::Turn(gm).placementActive = true;
  gm.boardInput.cellTokenStepDone = false;
  ASSERT_EQ(gm.GetPlayerIndexWithCard(cards::PlaceNextCard), 0);
  gm.UpdateCellToken();
  const platform::Ref<platform::GameObject> token = gm.CardRules().cellMarkerObject;
  ASSERT_NE(token, nullptr);
  ASSERT_TRUE(token->activeSelf());
  const float s = gm.Geometry().cellSize;
  // Puts the token on the centre cell at its own height, so the distances below do not depend on
  // where it first appeared.
  token->transform()->set_position({0.0f, token->transform()->position().y, 0.0f});
  // Reads the token's cell back from its world position: at x = -s the quotient is -1, and
  // rounding absorbs small float errors.
  auto on = [&] {
    const platform::Vector3 p = token->transform()->position();
    return std::pair{static_cast<int>(std::lround(p.x / s)), static_cast<int>(std::lround(p.z / s))};
  };
  fx.TapCell(-2, 2);  // free, but two cells away
  gm.UpdateCellToken();
  EXPECT_EQ(on(), (std::pair{0, 0}));
  // The token did not move, yet the tap was cleared; left pending, it would block the tap on
  // (-1,0).
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  fx.TapCell(-1, 0);  // the free cell beside it
  gm.UpdateCellToken();
  EXPECT_EQ(on(), (std::pair{-1, 0}));
  // This cell is next to the token, now at (-1,0), so distance cannot be why the tap is refused.
  fx.TapCell(-1, -1);  // a worker stands there
  gm.UpdateCellToken();
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  fx.TapCell(-2, 0);
  gm.UpdateCellToken();
  EXPECT_EQ(on(), (std::pair{-2, 0}));
}

// The same online for a set-up choice the rules engine waits for once the
// workers stand (Plumb's marks): a tap on a cell it lists no choice for
// (one marked already) is dropped on the chooser's device, and the next
// tap, on another cell, places the next mark.
TEST_F(CellInputTest, OnlineASetupChooserWhoTapsACellWithoutAChoiceMayStillChoose) {
  Start("Plumb");
  Placed();
  ASSERT_NE(StartLocalHostRelay(), nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kClientRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = ControllerFields::Seats(gm).localPlayerCopy = 0;
  ControllerFields::Switches(gm).onlineTapsOpen = true;
  ControllerFields::Turn(gm).selectedWorker = kNone;
  const rules::GameState* state = fx.match().CurrentState();
  ASSERT_TRUE(state != nullptr && state->Phase != nullptr && state->Phase->Is(rules::PhaseId::SETUP_CHOICE));
  ASSERT_EQ(state->GetCurrentPlayer(), 1);
  // Counts the whole history, placements included, so later checks compare it with the count taken
  // before the first mark.
  auto marks = [&] { return fx.match().GetHistoryCopy().size(); };
  const std::size_t before = marks();
  fx.TapCell(0, 0);
  ASSERT_TRUE(Pending(0, 0));
  ASSERT_TRUE(gm.PlayTappedSetupChoice());
  ASSERT_EQ(marks(), before + 1);
  // Proves the precondition of the next tap: no legal move ends with (0,0) any more.
  for (const std::string& t : fx.LegalTexts()) ASSERT_FALSE(t.ends_with(Cell(0, 0))) << t << " is listed again";
  fx.TapCell(0, 0);  // marked already: no choice is listed for it
  ASSERT_TRUE(Pending(0, 0));
  EXPECT_FALSE(gm.PlayTappedSetupChoice());
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  fx.TapCell(1, 0);
  ASSERT_TRUE(Pending(1, 0)) << "the tap after it was not taken";
  EXPECT_TRUE(gm.PlayTappedSetupChoice());
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  // Two entries more, not three: the refused tap added nothing to the history.
  ASSERT_EQ(history.size(), before + 2);
  EXPECT_TRUE(history.back().ends_with(Cell(1, 0))) << history.back();
}

TEST_F(CellInputTest, ATapOverTheInterfaceShieldNeverReachesTheBoard) {
  Start();
  Placed();
  // The panel is centred on the very screen point that the tap on (0,0) uses.
  const platform::Vector2 at = fx.ScreenPointOfCell(0, 0);
  auto panel = platform::GameObject::NewUI("Shield");
  panel->set_layer(platform::LayerMask::NameToLayer(board_config::kShieldLayerName));
  panel->GetComponent<platform::RectTransform>()->set_position({at.x, at.y, 0.0f});
  panel->GetComponent<platform::RectTransform>()->set_sizeDelta({100.0f, 100.0f});
  panel->AddComponent<platform::Image>();
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  EXPECT_FALSE(gm.boardInput.tapInProgress);
  fx.TapCell(-2, -2);  // beside the panel
  EXPECT_TRUE(Pending(-2, -2));
}

TEST_F(CellInputTest, DisabledTapsAreIgnoredAlsoDuringPlacement) {
  Start();
  // With randomSeat set the tap takes the placement path, which also sets cellTapped, as the last
  // check shows.
  ControllerFields::Seats(gm).randomSeat = true;
  gm.boardInput.tapsDisabled = true;
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  gm.boardInput.tapsDisabled = false;
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(0, 0));
  EXPECT_TRUE(gm.Turn().cellTapped);
}

TEST_F(CellInputTest, TrowelPlacesTheFirstWorkerOnTheRimAndTheSecondOnTheOppositeSide) {
  const std::string trowel(CatalogCardName(34));
  // Both seats get the card, so the rule applies whichever seat places first.
  Start(trowel, trowel);
  ControllerFields::Seats(gm).randomSeat = true;
  const int placer = gm.GetPlacementPlayerIndex();
  ASSERT_GE(placer, 0);
  // An inner cell: coordinates run from -2 to 2, and a rim cell has at least one of them at either
  // end.
  fx.TapCell(1, 1);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  // The notice (the controller's frame shows the pending message at once).
  EXPECT_EQ(gm.Timers().messageText, "Player " + std::to_string(placer + 1) +
                                       std::string(board_config::kNoticeTextsFirst.edgePair));
  Clear();
  fx.TapCell(2, 1);
  EXPECT_TRUE(Pending(2, 1));
  // The tap merely left a pending cell; the move has to be played into the match before the second
  // worker's rule can apply.
  fx.Play(Cell(2, 1));
  fx.ReadyForTaps();
  struct Case {
    int x, y;
    bool accepted;
  };
  // The first worker stands on the edge x = 2, so x = -2 is the opposite side. (0,-2) and (1,2)
  // are rim cells on the wrong sides, and (0,0) is not on the rim. A refusal must also leave a
  // notice.
  for (const Case& c : {Case{-2, 0, true}, {-2, 2, true}, {0, -2, false}, {1, 2, false}, {0, 0, false}}) {
    Clear();
    fx.TapCell(c.x, c.y);
    EXPECT_EQ(Pending(c.x, c.y), c.accepted) << c.x << "," << c.y;
    EXPECT_EQ(gm.Timers().messageText.empty(), c.accepted) << c.x << "," << c.y;
  }
}

TEST_F(CellInputTest, AfterACornerTrowelTakesEitherOppositeEdge) {
  const std::string trowel(CatalogCardName(34));
  Start(trowel, trowel);
  ControllerFields::Seats(gm).randomSeat = true;
  fx.Play(Cell(2, 2));
  fx.ReadyForTaps();
  // The corner (2,2) lies on both x = 2 and y = 2, so either x = -2 or y = -2 will do: the first
  // cell meets one, the second the other, and the third both.
  for (auto [x, y] : {std::pair{-2, 1}, {1, -2}, {-2, -2}}) {
    Clear();
    fx.TapCell(x, y);
    EXPECT_TRUE(Pending(x, y)) << x << "," << y;
  }
  Clear();
  // On the rim, but it shares the edge x = 2 with the first worker and touches neither opposite
  // edge.
  fx.TapCell(2, -1);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
}

TEST_F(CellInputTest, GullTakesOnlyRimCellsOnceTheMatchHasBegun) {
  const std::string gull(CatalogCardName(15));
  Start(gull, gull);
  ControllerFields::Seats(gm).randomSeat = true;
  ControllerFields::CardRules(gm).matchBegun = true;
  const int placer = gm.GetPlacementPlayerIndex();
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  EXPECT_EQ(gm.Timers().messageText, "Player " + std::to_string(placer + 1) +
                                       std::string(board_config::kNoticeTextsFirst.perimeter));
  Clear();
  fx.TapCell(2, 0);
  EXPECT_TRUE(Pending(2, 0));
  // Before the match has begun the ordinary path takes any cell, and only
  // the coordinates are written.
  Clear();
  ControllerFields::CardRules(gm).matchBegun = false;
  ControllerFields::Seats(gm).randomSeat = false;
  // The ordinary path needs a selected worker offline, or the turn gate would refuse the tap.
  ControllerFields::Turn(gm).selectedWorker = 0;
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(0, 0));
  // Clear reset the flag after the tap on (2,0), so false here means that this tap did not set it.
  EXPECT_FALSE(gm.Turn().cellTapped);
}

TEST_F(CellInputTest, TheScriptedSequenceTakesOnlyItsFirstCellAtPlyZero) {
  Start();
  ControllerFields::Seats(gm).randomSeat = true;
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), std::string(board_config::kScriptModeOnText));
  ControllerFields::Support(gm).sequenceList = {Cell(0, 0), Cell(1, 1)};
  // (1,1) is in the sequence, but second; with no move played yet the first entry, (0,0), is the
  // one expected.
  fx.TapCell(1, 1);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(0, 0));
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), "");
}

TEST_F(CellInputTest, WithoutASelectedWorkerOfflineTheTurnGateRefuses) {
  Start();
  Placed();
  // Undoes the selection made by Placed, which leaves the missing worker as the reason for the
  // refusal.
  ControllerFields::Turn(gm).selectedWorker = kNone;
  fx.TapCell(0, 0);
  EXPECT_TRUE(Pending(kNoCell, kNoCell));
  EXPECT_FALSE(gm.boardInput.tapInProgress);
}

}  // namespace
}  // namespace game
