/*
 * Checks what the controller answers about a match: whether input is blocked, who may report
 * achievements, how a cell is written, who holds a card, which cells are linked and what stands on
 * a cell. State is written straight into the controller through ControllerFields, or built by real
 * placements through the fixture, and then the query is asked on GameManager or MatchSteps. Cells
 * appear in two numberings: CellToNotation counts columns and rows from 0, while board cells run
 * from -2 to 2, so a1 is (0, 0) in the first and (-2, -2) in the second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "platform/services/social.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// gm refers into fx, and members are initialised in declaration order, so fx has to stay above it.
class QueriesTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

// --- the input gate ---

TEST_F(QueriesTest, InputIsFreeWhenEverythingIsIdleAndThePendingTurnSwitchCanBeIgnored) {
  EXPECT_FALSE(gm.IsInputBlocked(false));
  // The argument says whether a pending turn switch may be ignored: with this flag set, false
  // blocks the input and true lets it through.
  ControllerFields::Busy(gm)[BusyFlag::turnSwitchPending] = true;
  EXPECT_TRUE(gm.IsInputBlocked(false));
  EXPECT_FALSE(gm.IsInputBlocked(true));
}

TEST_F(QueriesTest, EveryBusyFlagBlocksInputButThePassStepFlags) {
  for (std::size_t i = 0; i < kBusyFlagCount; ++i) {
    const BusyFlag flag = static_cast<BusyFlag>(i);
    // Two flags do not fit the rule tested by the loop. boardReady blocks when it is false, which
    // is checked after the loop, and turnSwitchPending is ignored because the query is asked with
    // true.
    if (flag == BusyFlag::boardReady || flag == BusyFlag::turnSwitchPending) continue;
    // The flags are put back after each round. Otherwise the first blocking flag would stay set,
    // and the two pass flags would look as if they blocked too.
    BusyFlags saved = gm.Busy();
    ControllerFields::Busy(gm)[flag] = true;
    const bool pass = flag == BusyFlag::moveDecisionOpen || flag == BusyFlag::buildDecisionOpen;
    EXPECT_EQ(gm.IsInputBlocked(true), !pass) << kBusyFlagNames[i];
    ControllerFields::Busy(gm) = saved;
  }
  ControllerFields::Busy(gm)[BusyFlag::boardReady] = false;
  EXPECT_TRUE(gm.IsInputBlocked(true));
}

TEST_F(QueriesTest, InputWaitsForTheCardPanelAndTheEffects) {
  fx.cardPanel().isHidden = false;
  EXPECT_TRUE(gm.IsInputBlocked(true));
  fx.cardPanel().isHidden = true;
  // This setter is static, so the flag does not belong to gm. It is set back to true below, so
  // that the last check of the test can fail only because of the missing panel.
  BoardEffects::set_effectsReady(false);
  EXPECT_TRUE(gm.IsInputBlocked(true));
  BoardEffects::set_effectsReady(true);
  EXPECT_FALSE(gm.IsInputBlocked(true));
  // A scene without the card panel never lets input through.
  platform::Object::DestroyImmediate(platform::GameObject::Find(config::kCardPanelObjectName));
  EXPECT_TRUE(gm.IsInputBlocked(true));
}

// --- reports ---

TEST_F(QueriesTest, ReportsNeedASignedInUserAndAHumanOrTheLocalSeatOfAPublicMatch) {
  ControllerFields::Board(gm).players.assign(2, PlayerState{});
  ControllerFields::Board(gm).players[1].isComputer = true;
  ControllerFields::Seats(gm).isOnline = false;
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 0));  // not signed in
  platform::Social::localUser().Authenticate(nullptr);
  platform::Social::Update();
  // Later positive answers depend on the sign-in, so the test stops here if it did not take
  // effect.
  ASSERT_TRUE(platform::Social::localUser().authenticated());
  EXPECT_TRUE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 0));
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 1));  // the computer
  // Indices outside the two players, below and above, must answer false instead of reading past
  // the list.
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, -1));
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 5));
  // Online: only the local seat, and only in a public match, with the
  // map-mode switch on as a missing stored value leaves it (the other seat's
  // person earns achievements on that person's own device).
  ControllerFields::Seats(gm).reportEligible = true;
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 1;
  EXPECT_TRUE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 1));
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 0));
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, -1));
  // reportEligible is still true here and seat 1 is still the local one, so the stored
  // private-match value alone turns the answer from true to false.
  app::ProtectedPrefs::SetString(std::string(config::kPrivateMatchKey), std::string(config::kPrivateMatchOn));
  EXPECT_FALSE(game::GameManager::MatchSteps::ShouldReportForPlayer(gm, 1));
}

// --- cell names ---

TEST(CellToNotationTest, ColumnTokenAndOneBasedRow) {
  struct Case {
    float column, row;
    const char* name;
  };
  // Columns 0 to 4 give the letters a to e. A column outside that range or between two whole
  // numbers gives no letter, so (5, 0) and (0.5, 0) are both "1". The row is written plus one
  // without rounding or clamping: 1.5 becomes 2.5 and -1 becomes 0.
  const Case cases[] = {
      {0, 0, "a1"}, {4, 4, "e5"}, {2, 1, "c2"}, {5, 0, "1"}, {-1, 2, "3"}, {1, 1.5f, "b2.5"},
      {0.5f, 0, "1"}, {3, -1, "d0"},
  };
  for (const Case& c : cases) EXPECT_EQ(GameManager::CellToNotation(c.column, c.row), c.name);
}

TEST_F(QueriesTest, CellNamesAreTheRulesEnginesOwn) {
  fx.StartMatch();
  const std::vector<std::string> legal = fx.LegalTexts();
  ASSERT_EQ(legal.size(), 25u);  // every cell is a placement
  // The legal texts of the first placement must contain the fixture's name for each of the 5 by 5
  // cells, which ties the board's -2 to 2 numbering to the names the rules engine uses.
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) {
      EXPECT_NE(std::find(legal.begin(), legal.end(), testing::ControllerFixture::Cell(x, y)), legal.end());
    }
  }
  fx.Play(testing::ControllerFixture::Cell(-2, 1));
  const Worker& w = *gm.Board().players[0].workers[0];
  EXPECT_EQ(w.cellX, -2);
  EXPECT_EQ(w.cellY, 1);
}

// --- card holders ---

TEST_F(QueriesTest, TheSecondCardIsTestedBeforeTheFirstPlayerByPlayer) {
  EXPECT_EQ(gm.GetPlayerIndexWithCard("Hare"), -1);  // no players yet
  ControllerFields::Board(gm).players.assign(2, PlayerState{});
  ControllerFields::Board(gm).players[0].cardName = "Vole";
  ControllerFields::Board(gm).players[1].cardName = "Hare";
  ControllerFields::Board(gm).players[1].secondCardName = "Vole";
  // Player 0 holds this card as the first card and player 1 as the second. The answer 0 shows that
  // both cards of one player are compared before the next player is looked at; going through all
  // second cards first would give 1.
  EXPECT_EQ(gm.GetPlayerIndexWithCard("Vole"), 0);
  ControllerFields::Board(gm).players[0].secondCardName = "Hare";
  EXPECT_EQ(gm.GetPlayerIndexWithCard("Hare"), 0);
  // One player holding two cards holds both.
  ControllerFields::Board(gm).players[0] = PlayerState{};
  EXPECT_EQ(gm.GetPlayerIndexWithCard("Hare"), 1);
  EXPECT_EQ(gm.GetPlayerIndexWithCard("Vole"), 1);
  EXPECT_EQ(gm.GetPlayerIndexWithCard("Tide"), -1);
  // Card names are compared with upper and lower case kept apart.
  EXPECT_EQ(gm.GetPlayerIndexWithCard("hare"), -1);
}

// --- linked cells ---

TEST_F(QueriesTest, LinkedCellListsAnswerTheFirstListAndThePartnerInTheLast) {
  // Cell (0, 0) is put in two lists on purpose. The list index comes from the first list that has
  // it, 1, while the partner comes from the last, list 3, so it is (-2, 2) and not (1, 1).
  ControllerFields::Markers(gm).linkedCellLists[1] = {{0, 0}, {1, 1}};
  ControllerFields::Markers(gm).linkedCellLists[3] = {{-2, 2}, {0, 0}};
  EXPECT_TRUE(gm.IsLinkedCell(0, 0));
  EXPECT_EQ(game::GameManager::MatchSteps::LinkedCellListIndex(gm, 0, 0), 1);
  EXPECT_EQ(gm.LinkedPartnerOf(0, 0), (Vector2{-2, 2}));
  EXPECT_EQ(gm.LinkedPartnerOf(1, 1), (Vector2{0, 0}));
  EXPECT_FALSE(gm.IsLinkedCell(2, 2));
  EXPECT_EQ(game::GameManager::MatchSteps::LinkedCellListIndex(gm, 2, 2), -1);
  EXPECT_EQ(gm.LinkedPartnerOf(2, 2), kNoCellPoint);
  // A list holding only the cell itself, once or more, has no partner.
  ControllerFields::Markers(gm).linkedCellLists[2] = {{2, 2}, {2, 2}};
  EXPECT_EQ(gm.LinkedPartnerOf(2, 2), kNoCellPoint);
}

// --- occupancy on a board set up through the match ---

class OccupancyTest : public QueriesTest {
 protected:
  // The texts are played in this order, so worker 0 and worker 1 of player 0 stand on a1 and b2,
  // and those of player 1 on e5 and d4. The tests below rely on these worker numbers.
  void SetUp() override {
    fx.StartMatch("Hare", "");
    // Player 0 on (-2,-2) and (-1,-1); player 1, without a card, on (2,2) and (1,1).
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
  }
};

TEST_F(OccupancyTest, TheOccupantIsThePlayersCardNameAndAnEmptyNameStillOccupies) {
  EXPECT_EQ(gm.GetOccupantAt(gm.Board().players, -2, -2), "Hare");
  // An empty text is also the answer for an empty cell, so the occupant's name cannot tell whether
  // a cell is taken. IsCellFree has to be asked for that.
  EXPECT_EQ(gm.GetOccupantAt(gm.Board().players, 2, 2), "");
  EXPECT_FALSE(gm.IsCellFree(gm.Board().players, 2, 2));
  EXPECT_TRUE(gm.IsCellFree(gm.Board().players, 0, 0));
  EXPECT_EQ(GameManager::GetPlayerIndexAt(gm.Board().players, 1, 1), 1);
  EXPECT_EQ(GameManager::GetWorkerIndexAt(gm.Board().players, 1, 1), 1);
  EXPECT_EQ(GameManager::GetPlayerIndexAt(gm.Board().players, -1, -1), 0);
  EXPECT_EQ(GameManager::GetWorkerIndexAt(gm.Board().players, -2, -2), 0);
  EXPECT_EQ(GameManager::GetPlayerIndexAt(gm.Board().players, 0, 0), -1);
  EXPECT_EQ(GameManager::GetWorkerIndexAt(gm.Board().players, 0, 0), -1);
  // A move of the match moves the occupant.
  fx.Play("a1->a2");
  EXPECT_TRUE(gm.IsCellFree(gm.Board().players, -2, -2));
  EXPECT_EQ(gm.GetOccupantAt(gm.Board().players, -2, -1), "Hare");
}

TEST_F(OccupancyTest, ACopyOfThePlayersIsAskedOnlyForTheSlotsTheControllerHasFilled) {
  std::vector<PlayerState> copy = gm.Board().players;  // the heuristic opponent's trial position
  // The copy keeps its own filled slot for this worker, but the query passes over a slot that is
  // null in the controller's own players. Cell (2, 2) therefore counts as free in the copy, while
  // (1, 1), whose slot is still filled, does not.
  ControllerFields::Board(gm).players[1].workers[0] = nullptr;          // not placed on the presented board
  EXPECT_EQ(gm.GetOccupantAt(copy, 2, 2), "");
  EXPECT_TRUE(gm.IsCellFree(copy, 2, 2));
  EXPECT_FALSE(gm.IsCellFree(copy, 1, 1));
}

TEST_F(OccupancyTest, ALinkedCellMayBeNamedWhenItAndItsPartnerAreFreeOrThePartnerHoldsTheSelectedWorker) {
  ControllerFields::Markers(gm).linkedCellLists[0] = {{0, 0}, {-1, -1}};  // partner: player 0's worker 1
  ControllerFields::Markers(gm).linkedCellLists[1] = {{0, 1}, {0, 2}};    // partner free
  ControllerFields::Markers(gm).linkedCellLists[2] = {{-2, 0}, {1, 1}};   // partner: player 1's worker 1
  ControllerFields::Markers(gm).linkedCellLists[3] = {{2, 2}, {0, -2}};   // the cell itself occupied (no card)
  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::Turn(gm).selectedWorker = 1;
  // The cell and its partner (0, 2) are both empty, which is enough without any selected worker
  // being involved.
  EXPECT_TRUE(gm.IsCellActionAllowed(0, 1, "", false));
  EXPECT_TRUE(gm.IsCellActionAllowed(0, 0, "", false));
  // Worker 0 stands on (-2, -2), so the partner cell (-1, -1) now holds a worker that is not the
  // selected one, and the answer for (0, 0) turns to false.
  ControllerFields::Turn(gm).selectedWorker = 0;
  EXPECT_FALSE(gm.IsCellActionAllowed(0, 0, "", false));  // another worker of the mover
  EXPECT_FALSE(gm.IsCellActionAllowed(-2, 0, "", false));  // another player's worker
  // An occupied cell is never free, whatever its player's card name.
  EXPECT_FALSE(gm.IsCellActionAllowed(2, 2, "", false));
  // An unmarked cell.
  EXPECT_FALSE(gm.IsCellActionAllowed(2, -2, "", true));
}

TEST_F(OccupancyTest, ACellNamedByNoLegalMoveAndNoLinkIsRefusedWithCardChecksToo) {
  // Both seats get a card here and the query is asked with its last argument true, yet no linked
  // list is set. The cards alone must not open any of the 25 cells.
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::ChosenWorkerCard.name());
  ControllerFields::Board(gm).players[1].secondCardName = std::string(cards::SelfBuildCombinedCellCard.name());
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) EXPECT_FALSE(gm.IsCellActionAllowed(x, y, "blok", true)) << x << "," << y;
  }
}

}  // namespace
}  // namespace game
