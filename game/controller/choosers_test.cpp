// The computer choosers on positions played on a real match through the
// controller fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "game/controller/actions/action_steps.h"
#include "game/controller/choosers.h"
#include "platform/core/math.h"
#include "app/protected_prefs.h"
#include "game/records/card_names.h"
#include "game/names/network_config.h"
#include "game/names/turn_flow_config.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/local_host_relay.h"
#include "game/testing/relay_trace.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::ControllerFixture;
using Cell = std::pair<int, int>;

Cell Tapped(const GameManager& gm) { return {gm.Turn().tappedCellX, gm.Turn().tappedCellY}; }
constexpr Cell kNoChoice{kNoCell, kNoCell};

std::set<Cell> Repeat(GameManager& gm, int times, void (GameManager::*choose)()) {
  std::set<Cell> seen;
  for (int i = 0; i < times; ++i) {
    (gm.*choose)();
    seen.insert(Tapped(gm));
  }
  return seen;
}

class ChoosersTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Random::InitState(1234); }
  ControllerFixture fx;
};

TEST_F(ChoosersTest, FirstPlacementIsOneOfTheEightCellsAroundTheCentre) {
  fx.StartMatch();
  ControllerFields::Seats(fx.gm()).stepFlag = true;
  const std::set<Cell> seen = Repeat(fx.gm(), 400, &GameManager::ChoosePlacementCell);
  const std::set<Cell> around = {{-1, 1}, {-1, 0}, {-1, -1}, {0, 1}, {0, -1}, {1, 1}, {1, 0}, {1, -1}};
  EXPECT_EQ(seen, around);
  EXPECT_FALSE(fx.gm().Seats().stepFlag);
}

TEST_F(ChoosersTest, SecondPlacementFollowsTheFirstWorker) {
  fx.StartMatch();
  fx.Play(ControllerFixture::Cell(1, 0));
  ASSERT_EQ(fx.gm().Turn().placedWorkers, 1);
  EXPECT_EQ(Repeat(fx.gm(), 300, &GameManager::ChoosePlacementCell), (std::set<Cell>{{0, 0}, {1, 1}, {-1, 0}}));
  // The other player holds the adjacent-placement card: the mirrored cell is
  // not offered.
  ControllerFields::Board(fx.gm()).players[1].secondCardName = std::string(cards::AdjacentPlacementCard.name());
  EXPECT_EQ(Repeat(fx.gm(), 300, &GameManager::ChoosePlacementCell), (std::set<Cell>{{0, 0}, {1, 1}}));
}

TEST_F(ChoosersTest, SecondPlacementNeverTakesAnOccupiedOrOffBoardCell) {
  // At the centre the mirrored cell is the first worker's own cell; at (2, 1)
  // one step right leaves the board.
  for (Cell first : {Cell{0, 0}, Cell{2, 1}, Cell{1, 2}}) {
    SCOPED_TRACE(testing::ControllerFixture::Cell(first.first, first.second));
    fx.StartMatch();
    fx.Play(ControllerFixture::Cell(first.first, first.second));
    for (int i = 0; i < 300; ++i) {
      fx.gm().ChoosePlacementCell();
      const Cell c = Tapped(fx.gm());
      ASSERT_TRUE(IsOnBoard(c.first, c.second));
      ASSERT_NE(c, first);
    }
  }
}

TEST_F(ChoosersTest, PairWinHolderPlacesOnTheOppositeEdgeLine) {
  fx.StartMatch(std::string(cards::PairWinCard.name()), "");
  const std::set<Cell> firsts = Repeat(fx.gm(), 200, &GameManager::ChoosePlacementCell);
  for (Cell c : firsts) EXPECT_TRUE(std::abs(c.first) == 2 || std::abs(c.second) == 2);
  fx.Play(ControllerFixture::Cell(2, -1));
  for (int i = 0; i < 200; ++i) {
    fx.gm().ChoosePlacementCell();
    EXPECT_EQ(fx.gm().Turn().tappedCellX, -2);
  }
}

TEST_F(ChoosersTest, LaterPlacementsAreGoodFreeCells) {
  fx.StartMatch();
  fx.PlaceAll({ControllerFixture::Cell(0, 0), ControllerFixture::Cell(1, 1)});
  ASSERT_EQ(fx.gm().Turn().placedWorkers, 2);
  for (int i = 0; i < 200; ++i) {
    fx.gm().ChoosePlacementCell();
    const Cell c = Tapped(fx.gm());
    ASSERT_TRUE(fx.gm().IsCellFree(fx.gm().Board().players, c.first, c.second));
    ASSERT_TRUE(game::GameManager::Choosers::IsGoodPlacementCell(fx.gm(), 1, c.first, c.second));
  }
}

TEST_F(ChoosersTest, AdjacentPlacementCardKeepsOthersLaterWorkersTogether) {
  fx.StartMatch();
  fx.PlaceAll({"c3", "d4", "a1"});  // player 1's first worker on (-2, -2)
  ControllerFields::Board(fx.gm()).players[0].secondCardName = std::string(cards::AdjacentPlacementCard.name());
  ASSERT_EQ(game::GameManager::ActionSteps::GetPlacementWorkerSlot(fx.gm()), 1);
  const std::set<Cell> seen = Repeat(fx.gm(), 200, &GameManager::ChoosePlacementCell);
  EXPECT_EQ(seen, (std::set<Cell>{{-2, -1}, {-1, -2}, {-1, -1}}));
}

TEST_F(ChoosersTest, GoodPlacementCells) {
  fx.StartMatch();
  fx.PlaceAll({ControllerFixture::Cell(0, 0), ControllerFixture::Cell(-2, -2)});
  const GameManager& gm = fx.gm();
  EXPECT_TRUE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 1, 0));    // same row, one column away
  EXPECT_TRUE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 0, -1));   // same column
  EXPECT_FALSE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 1, 1));   // diagonal neighbour
  EXPECT_FALSE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 2, 0));   // two away
  EXPECT_FALSE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 0, 1, 0));   // own workers do not count...
  ControllerFields::Board(fx.gm()).players[0].secondCardName = std::string(cards::MarkedTargetCard.name());
  EXPECT_TRUE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 0, 1, 0));    // ...unless the second card says so
}

TEST_F(ChoosersTest, SpacingCardKeepsOthersTwoStepsAwayFromItsHolder) {
  fx.StartMatch();
  fx.PlaceAll({ControllerFixture::Cell(0, 0), ControllerFixture::Cell(1, 2)});
  GameManager& gm = fx.gm();
  // (0, 2) is next to the worker on (1, 2) and two steps straight from (0, 0).
  EXPECT_TRUE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 0, 2));
  ControllerFields::Board(gm).players[0].secondCardName = std::string(cards::PlacementSpacingCard.name());
  EXPECT_FALSE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 0, 2));
  EXPECT_TRUE(game::GameManager::Choosers::IsGoodPlacementCell(gm, 1, 1, 1));  // one step from (0, 0) diagonally: not kept away
}

TEST_F(ChoosersTest, OneCellActionDrawsALegalCellOrReportsThatThereIsNone) {
  fx.StartMatch();
  ControllerFields::Seats(fx.gm()).stepFlag = true;
  EXPECT_TRUE(game::GameManager::Choosers::ChooseLegalOneCellAction(fx.gm()));
  EXPECT_FALSE(fx.gm().Seats().stepFlag);
  const std::vector<std::string> legal = fx.LegalTexts();
  const std::string chosen = ControllerFixture::Cell(fx.gm().Turn().tappedCellX, fx.gm().Turn().tappedCellY);
  EXPECT_NE(std::find(legal.begin(), legal.end(), chosen), legal.end());
  // After the placements no one-cell action is offered: the draw ends.
  fx.PlaceAll({"a1", "b2", "e5", "d4"});
  EXPECT_FALSE(game::GameManager::Choosers::ChooseLegalOneCellAction(fx.gm()));
  EXPECT_EQ(Tapped(fx.gm()), kNoChoice);
  // Nobody is left to place.
  fx.gm().ChoosePlacementCell();
  EXPECT_EQ(Tapped(fx.gm()), kNoChoice);
}

TEST_F(ChoosersTest, GridChoosersStayOnTheBoardAndOffTheWorkersCell) {
  fx.StartMatch();
  fx.PlaceAll({"a1", "c3", "e5", "d4"});  // player 0 at (-2, -2) and (0, 0)
  GameManager& gm = fx.gm();
  // A corner worker: the only neighbour off both edges is the inner diagonal.
  for (int i = 0; i < 50; ++i) {
    game::GameManager::Choosers::ChooseInnerStep(gm, 0, 0);
    ASSERT_EQ(Tapped(gm), (Cell{-1, -1}));
  }
  // No lowering or raising card: no neighbour passes the filter, and no cell
  // is chosen (the worker's own cell in particular).
  for (int i = 0; i < 50; ++i) {
    game::GameManager::Choosers::ChooseAiMove(gm, 0, 1);
    ASSERT_EQ(Tapped(gm), kNoChoice);
  }
  // The opponent's workers, on inner cells: (2, 2) is on two edges, (1, 1) on none.
  game::GameManager::Choosers::ChooseOpponentWorkerCell(gm, 0);
  EXPECT_EQ(Tapped(gm), (Cell{1, 1}));
}

TEST_F(ChoosersTest, LegalStepTargetPrefersAnInnerLevelTwoCell) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "e1", "e5", "d5"});  // player 0 at (-1, -1) and (2, -2)
  GameManager& gm = fx.gm();
  // The scorer reads the presented board: make one target level 2.
  ControllerFields::Board(gm).heights[0 + 2][0 + 2] = 2;
  EXPECT_EQ(game::GameManager::Choosers::ScoreCellByEdgeAndLevel(gm, 0, 0, 0, 0), 4);
  EXPECT_EQ(game::GameManager::Choosers::ScoreCellByEdgeAndLevel(gm, 0, 0, -2, -2), 0);
  for (int i = 0; i < 20; ++i) {
    game::GameManager::Choosers::ChooseLegalStepTarget(gm, 0, 0);
    ASSERT_EQ(Tapped(gm), (Cell{0, 0}));
  }
}

TEST_F(ChoosersTest, BuildTargetIsABuildTheMatchOffers) {
  fx.StartMatch();
  fx.PlaceAll({"a1", "c3", "e5", "d4"});
  fx.Play("c3->c4");  // worker 1 of player 0 now on (0, 1), to build
  GameManager& gm = fx.gm();
  std::set<Cell> seen;
  for (int i = 0; i < 100; ++i) {
    game::GameManager::Choosers::ChooseBuildTarget(gm, 0, 1);
    seen.insert(Tapped(gm));
  }
  // Of the offered builds, the four off the edges score best (2 each).
  EXPECT_EQ(seen, (std::set<Cell>{{1, 0}, {0, 0}, {-1, 0}, {-1, 1}}));
}

TEST_F(ChoosersTest, WorkerToMoveByScore) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "d4", "a5", "e1"});
  GameManager& gm = fx.gm();
  // Both workers have all eight steps free: they score the same, and either
  // is drawn.
  std::set<int> drawn;
  for (int i = 0; i < 100; ++i) drawn.insert(game::GameManager::Choosers::ChooseWorkerToMove(gm, 0));
  EXPECT_EQ(drawn, (std::set<int>{0, 1}));
  // A winning climb of another player near worker 1 only: worker 1 scores
  // 1000 more.
  // Player 1's worker on (2, -2) stands on level 2 next to a free level-3
  // cell (2, -1), which is within two cells of worker 1 on (1, 1) only.
  ControllerFields::Board(gm).heights[2 + 2][-2 + 2] = 2;
  ControllerFields::Board(gm).heights[2 + 2][-1 + 2] = 3;
  const std::vector<Vector2> climbs =
      gm.ListClimbCells(gm.Board().players, gm.Board().heights, 0, config::kTargetCellKind, 2, false);
  ASSERT_FALSE(climbs.empty());
  EXPECT_EQ(game::GameManager::Choosers::ChooseWorkerToMove(gm, 0), 1);
  ControllerFields::Seats(gm).stepFlag = true;
  game::GameManager::Choosers::ChooseWorkerToMove(gm, 0);
  EXPECT_FALSE(gm.Seats().stepFlag);
}

TEST_F(ChoosersTest, BuildTargetScores) {
  fx.StartMatch();
  fx.PlaceAll({"a1", "a2", "c3", "e5"});  // player 1 at (0, 0) and (2, 2)
  GameManager& gm = fx.gm();
  BoardTable<int> h{};
  h[0 + 2][0 + 2] = 2;  // player 1's worker on level 2
  h[1 + 2][0 + 2] = 3;  // a free level-3 cell next to it: a winning climb
  h[0 + 2][1 + 2] = 2;  // a level-2 cell next to it
  // Player 0's worker 1 at (-2, -1) builds; the scorer reads only the board given.
  EXPECT_EQ(game::GameManager::Choosers::ScoreBuildTarget(gm, gm.Board().players, h, 0, 1, 3, 1), 400);
  EXPECT_EQ(game::GameManager::Choosers::ScoreBuildTarget(gm, gm.Board().players, h, 0, 1, 2, 2), -400);
  // Scorers of a step: edge terms, and the height bonus on the board only.
  ControllerFields::Board(gm).heights = h;
  EXPECT_EQ(game::GameManager::Choosers::ScoreBuildStep(gm, 0, 1, 2, 1), 4);       // (0, 0): inner, level 2
  EXPECT_EQ(game::GameManager::Choosers::ScoreStepByEdge(gm, 0, 1, 0, -1), 0);  // (-2, -2): a corner
  EXPECT_EQ(game::GameManager::Choosers::ScoreDomeStep(gm, 0, 1, -1, 0), 2);       // off the board: edge terms, no height read
  ControllerFields::Board(gm).heights[-1 + 2][-1 + 2] = 4;
  EXPECT_EQ(game::GameManager::Choosers::ScoreDomeStep(gm, 0, 1, 1, 0), 7);        // (-1, -1): inner (2), domed (5)
}

// Online each choice only sends its action's command, so the relay's trace
// shows which of the two ran.
TEST_F(ChoosersTest, RandomSpecialActionRunsOneOfTheTwoActions) {
  fx.StartMatch();
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  ControllerFields::Seats(fx.gm()).isOnline = true;
  for (int i = 0; i < 40; ++i) game::GameManager::Choosers::ChooseRandomSpecialAction(fx.gm());
  const std::vector<std::string> sent = testing::RelayCommands(*relay);
  const auto count = [&](std::string_view name) { return std::count(sent.begin(), sent.end(), name); };
  EXPECT_GT(count("PlayerActionD"), 0);
  EXPECT_GT(count("PlaySpecialMoveB"), 0);
  EXPECT_EQ(count("PlayerActionD") + count("PlaySpecialMoveB"), 40);
  EXPECT_EQ(sent.size(), 40u);
}

}  // namespace
}  // namespace game
