// The search state's move and build halves: the card blocks, the win tests,
// the step operations, and that trials leave the live controller as they
// found it.
#include "game/ai/analysis_search/search_state.h"

#include <gtest/gtest.h>

#include "game/testing/analysis_search_fixture.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/ai/analysis_search/search_state_config.h"
#include "game/controller/controller_fields.h"
#include "game/records/card_option.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using namespace ai_cards;
using testing::AiBoard;

// Sets the direction alone. The other fields keep their defaults, so a card's extra parts (a
// chosen worker, a second direction, placements) stay unset until a test fills them in.
AiMoveCandidate Step(int dx, int dy) {
  AiMoveCandidate m;
  m.direction = {static_cast<float>(dx), static_cast<float>(dy)};
  return m;
}
// Sets the build offset alone, counted from the builder's cell: Build(1, 0) from a worker on (0,
// 0) builds on (1, 0). Card sections of the record stay at their defaults.
TurnRecord Build(int dx, int dy) {
  TurnRecord r;
  r.buildOffset = {static_cast<float>(dx), static_cast<float>(dy)};
  return r;
}

// The tests share one pattern: Make lays out player 0's workers, player 1's workers and their
// cards, SetHeight shapes the cells, and one ApplyMove or ApplyBuild runs. Results are read from
// the search state b.s and from the live controller gm(), because card rules such as tower counts
// and linked cells are kept in the controller and not in the state.
class SearchStateTest : public ::testing::Test {
 protected:
  AiBoard b;
  GameManager& gm() { return b.gm(); }
  // The context of the controller of the board made (made at the first call).
  SearchContext& ctx() {
    // The context outlives later Make calls in the same test, so tests that lay out several boards
    // rely on Make keeping the same GameManager.
    if (context_ == nullptr) context_ = std::make_unique<ControllerSearchContext>(gm());
    return *context_;
  }
  // Declared after b, so it is destroyed first, while the board it was built from still exists.
  std::unique_ptr<ControllerSearchContext> context_;
};

TEST_F(SearchStateTest, AnUnsetMoveOfACardWithoutABlockChangesNothing) {
  b.Make({{0, 0}, {1, 1}}, {{-2, -2}, {2, 2}});
  // Both results start at values that differ from the cleared ones. A move that really ran would
  // overwrite them, so finding them intact proves that the unset candidate returned before any
  // bookkeeping.
  b.s.winText = "kept";
  b.s.downWinWorker = 1;
  const BoardTable<int> heights = b.s.heights;
  // The second of the two flags is execute mode, which also carries out effects meant for the real
  // board. The first is true only in the trial test further down.
  b.s.ApplyMove(0, AiMoveCandidate{}, false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(0, 0));
  EXPECT_EQ(b.s.heights, heights);
  EXPECT_EQ(b.s.winText, "kept");
  EXPECT_EQ(b.s.downWinWorker, 1);
}

// The win tests of the standard move: (card of the mover, card of the other
// player, start level, end level, end cell, expected win text).
struct WinCase {
  // Goes to SCOPED_TRACE, so a failure inside the loop names the case it came from.
  const char* what;
  CardId mover;
  CardId other;
  int from;
  int to;
  std::pair<int, int> end;
  // The digits give the player and then the worker: "01" is worker 1 of player 0. An empty text
  // means no win.
  const char* win;
};

// Reaching level 3 is not enough. The step has to climb (3 to 3 gives nothing), by one level
// unless the mover holds the high step card, and an edge cell does not count while the opponent
// holds the perimeter card. Holding that card oneself is no hindrance.
TEST_F(SearchStateTest, TheStandardMoveWinsByClimbingToLevelThree) {
  const WinCase cases[] = {
      {"2 to 3", CardNone, CardNone, 2, 3, {1, 0}, "01"},
      {"3 to 3", CardNone, CardNone, 3, 3, {1, 0}, ""},
      {"1 to 3, plain", CardNone, CardNone, 1, 3, {1, 0}, ""},
      {"1 to 3, high step", CardClimbTwo, CardNone, 1, 3, {1, 0}, "01"},
      {"perimeter held by the opponent, edge cell", CardNone, CardNoPerimeterWin, 2, 3, {2, 0}, ""},
      {"perimeter held by the opponent, inner cell", CardNone, CardNoPerimeterWin, 2, 3, {1, 1}, "01"},
      {"perimeter holder itself on the edge", CardNoPerimeterWin, CardNone, 2, 3, {2, 0}, "01"},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The start is the cell west of the end, so the same step (1, 0) fits each case: end (2, 0)
    // starts from (1, 0), and end (1, 1) from (0, 1). None of these starts meets the other three
    // workers, which stand in corners.
    const int sx = c.end.first - 1;
    const int sy = c.end.second;
    // The mover is worker 1, so a win text that wrongly used index 0 would show up.
    b.Make({{-2, -2}, {sx, sy}}, {{-2, 2}, {2, -2}}, c.mover, c.other);
    b.SetHeight(sx, sy, c.from);
    b.SetHeight(c.end.first, c.end.second, c.to);
    b.s.ApplyMove(1, Step(1, 0), false, false, ctx());
    EXPECT_EQ(b.Cell(0, 1), c.end);
    EXPECT_EQ(b.W(0, 1).level, c.to);
    EXPECT_EQ(b.s.winText, c.win);
  }
}

// A drop from 3 to 1 is exactly two levels and records the worker in downWinWorker, while winText
// stays empty. The two results are separate, and a reader of the state has to look at both.
TEST_F(SearchStateTest, AStepDownTwoLevelsSetsTheDownWinWorkerOnly) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardStepDownWin);
  b.SetHeight(0, 0, 3);
  b.SetHeight(1, 0, 1);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.s.downWinWorker, 0);
  EXPECT_EQ(b.s.winText, "");
  // Three levels down is not two.
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardStepDownWin);
  b.SetHeight(0, 0, 3);
  // Seeded with a worker so that the check proves the move resets the field to kNone. The drop
  // here is from 3 to 0, as the target cell keeps height 0.
  b.s.downWinWorker = 1;
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.s.downWinWorker, kNone);
}

TEST_F(SearchStateTest, TheWrapCardCrossesTheEdges) {
  // Each axis wraps by itself on cells -2 to 2: from x = 2 a step of 1 gives 3, which becomes -2.
  // A target inside the board is unchanged, and without the card the result is the plain sum, even
  // when that is off the board, as with (3, 0).
  EXPECT_EQ(AiSearchState::WrapStep(CardWrapAround.name(), 2, 0, 1, 0), Vector2(-2, 0));
  EXPECT_EQ(AiSearchState::WrapStep(CardWrapAround.name(), 2, 2, 1, 1), Vector2(-2, -2));
  EXPECT_EQ(AiSearchState::WrapStep(CardWrapAround.name(), 2, 0, 0, 1), Vector2(2, 1));
  EXPECT_EQ(AiSearchState::WrapStep(CardNone.name(), 2, 0, 1, 0), Vector2(3, 0));
  b.Make({{2, 0}, {-1, -1}}, {{0, 2}, {0, -2}}, CardWrapAround);
  // The height across the edge differs from the start's, so the level check shows that the worker
  // takes its level from the wrapped cell.
  b.SetHeight(-2, 0, 1);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(-2, 0));
  EXPECT_EQ(b.W(0, 0).level, 1);
}

// The card belongs to player 1 and acts on player 0's steps. The first case goes on from (1, 0) to
// (2, 0), the last column; the others each give one reason for staying on (1, 0).
TEST_F(SearchStateTest, AnOpponentsSlideCardLengthensSteps) {
  // From (0, 0) at height 2 eastwards over free cells of height 1.
  b.Make({{0, 0}, {-2, -2}}, {{-2, 2}, {0, -2}}, CardNone, CardSlideOpponents);
  b.SetHeight(0, 0, 2);
  b.SetHeight(1, 0, 1);
  b.SetHeight(2, 0, 1);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(2, 0));
  // A higher last cell stops the slide before it.
  b.Make({{0, 0}, {-2, -2}}, {{-2, 2}, {0, -2}}, CardNone, CardSlideOpponents);
  b.SetHeight(0, 0, 2);
  b.SetHeight(1, 0, 1);
  b.SetHeight(2, 0, 2);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 0));
  // An occupied cell stops it too.
  b.Make({{0, 0}, {2, 0}}, {{-2, 2}, {0, -2}}, CardNone, CardSlideOpponents);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 0));
  // The holder's own steps never slide.
  b.Make({{-2, 2}, {0, -2}}, {{0, 0}, {-2, -2}}, CardNone, CardSlideOpponents, 1);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(1, 0));
}

TEST_F(SearchStateTest, AWorkerOnALinkedCellMovesToTheFreePartner) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardNone, CardLinkCells);
  // The list sits under index 1, the holder of the card, yet it moves player 0's worker: a link
  // acts on whoever lands on it. ControllerFields gives the writable fields, and the list is
  // filled again after the second Make.
  ControllerFields::Markers(gm()).linkedCellLists[1] = {{1, 0}, {-1, 2}};
  // Only the partner cell is raised, so level 2 proves that the level is read after the transfer
  // and not at the landing cell (1, 0).
  b.SetHeight(-1, 2, 2);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(-1, 2));
  EXPECT_EQ(b.W(0, 0).level, 2);
  // A taken partner keeps the worker on the landing cell.
  b.Make({{0, 0}, {-1, 2}}, {{2, 2}, {2, -2}}, CardNone, CardLinkCells);
  ControllerFields::Markers(gm()).linkedCellLists[1] = {{1, 0}, {-1, 2}};
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 0));
}

// A step that stays level counts as not moved up, just like a step down, so the flag is written on
// each move and not merely set on a climb.
TEST_F(SearchStateTest, TheMovedUpFlagFollowsTheLastStep) {
  const struct {
    int from, to;
    bool flag;
  } cases[] = {{1, 2, true}, {1, 1, false}, {2, 1, false}};
  for (const auto& c : cases) {
    b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardMovedUpFlag);
    // Starts as the opposite of the expected value; a move that left the flag alone would fail the
    // case.
    ControllerFields::CardRules(gm()).movedUpFlags[0] = !c.flag;
    b.SetHeight(0, 0, c.from);
    b.SetHeight(1, 0, c.to);
    b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
    EXPECT_EQ(gm().CardRules().movedUpFlags[0], c.flag) << c.from << " to " << c.to;
  }
}

// The mover goes from (0, 0) to (1, 0) and the opponent stands on (2, 0), next in the same line.
// Without execute mode it stays there. With it, the worker goes to (4, 4), a cell outside the
// range -2 to 2, which is how a removed worker is stored.
TEST_F(SearchStateTest, TheStrikeCardTakesTheWorkerAheadOffTheBoardInExecuteModeOnly) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 0}, {2, -2}}, CardStrikeBeyond);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(2, 0));
  b.Make({{0, 0}, {-2, -2}}, {{2, 0}, {2, -2}}, CardStrikeBeyond);
  b.s.ApplyMove(0, Step(1, 0), false, true, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 0));
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(4, 4));
}

// Unlike the first test, the mover's card has a set of its own to read from the candidate. The
// default candidate leaves that set empty, and the move must then end without touching workers or
// heights.
TEST_F(SearchStateTest, AnEmptyOpponentSetChangesNothing) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 0}, {2, -2}}, CardPickOpponents);
  const BoardTable<int> heights = b.s.heights;
  b.s.ApplyMove(0, AiMoveCandidate{}, false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(0, 0));
  EXPECT_EQ(b.s.heights, heights);
}

TEST_F(SearchStateTest, CardMovesOfTheOtherWorkersFollowTheirRecords) {
  // The pulled worker takes the mover's cell.
  b.Make({{0, 0}, {-2, -2}}, {{-1, 0}, {2, -2}}, CardPullOpponent);
  AiMoveCandidate pull = Step(1, 0);
  // Player and worker index together name the worker to pull. It stands on (-1, 0), behind the
  // mover, and ends on (0, 0), the cell the mover has just left.
  pull.chosenPlayer = 1;
  pull.chosenWorker = 0;
  b.s.ApplyMove(0, pull, false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 0));
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(0, 0));
  // The swap puts the occupant on the mover's cell.
  b.Make({{0, 0}, {-2, -2}}, {{1, 0}, {2, -2}}, CardSwap);
  // Raises the cell the mover leaves, so the swapped opponent must take level 1 from it and not
  // keep its old level.
  b.SetHeight(0, 0, 1);
  b.s.ApplyMove(0, Step(1, 0), false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 0));
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(0, 0));
  EXPECT_EQ(b.W(1, 0).level, 1);
  // Both workers step; a win of the other worker names it.
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardMoveBoth);
  b.SetHeight(-2, -2, 2);
  b.SetHeight(-1, -2, 3);
  AiMoveCandidate both = Step(0, 1);
  // The second direction belongs to the mover's partner: worker 1 goes from (-2, -2) to (-1, -2),
  // climbing from 2 to 3. The call names worker 0, but the win text has to name worker 1.
  both.secondDirection = {1, 0};
  b.s.ApplyMove(0, both, false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(0, 1));
  EXPECT_EQ(b.Cell(0, 1), std::make_pair(-1, -2));
  EXPECT_EQ(b.s.winText, "01");
  // The second step goes on from the first step's end.
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardSecondStep);
  AiMoveCandidate twice = Step(1, 0);
  // Counted from where the first step ended: (0, 0) to (1, 0), then (0, 1) more, gives (1, 1).
  twice.extraStep = {0, 1};
  b.s.ApplyMove(0, twice, false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 1));
  // Corner placements.
  b.Make({{0, 0}, {-2, -2}}, {{1, 1}, {2, -2}}, CardCornerOpponents);
  b.SetHeight(2, 2, 2);
  AiMoveCandidate corner = Step(-1, 0);
  // The four numbers are player, worker, x and y: worker 0 of player 1 is put on (2, 2) and takes
  // that cell's level 2.
  corner.placements.push_back({1, 0, 2, 2});
  b.s.ApplyMove(0, corner, false, false, ctx());
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(2, 2));
  EXPECT_EQ(b.W(1, 0).level, 2);
}

// Blocks placed as part of a move must follow the same rules as those of ApplyBuild. A height
// going from 3 to 4 adds to completeTowers, since player 1 holds the counting card, and a block on
// a linked cell takes that cell off the holder's list.
TEST_F(SearchStateTest, StateBuildsCountTowersAndTakeLinkedCellsOutOfTheLists) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardRaiseThenMove, CardFiveTowers);
  b.SetHeight(1, 1, 3);
  b.SetHeight(1, 0, 2);
  AiMoveCandidate raise = Step(0, 1);
  raise.raiseBeforeMove = {1, 1};
  b.s.ApplyMove(0, raise, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(1, 1), 4);
  EXPECT_EQ(gm().CardRules().completeTowers, 1);
  // Puts the worker back on (0, 0) by hand instead of calling Make, so the tower count of 1
  // carries over. The second raise goes from 2 to 3, which is no tower, and must leave the count
  // at 1.
  b.W(0, 0).cellY = 0;
  raise.raiseBeforeMove = {1, 0};
  b.s.ApplyMove(0, raise, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(1, 0), 3);
  EXPECT_EQ(gm().CardRules().completeTowers, 1);

  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardBuildBeforeMove, CardLinkCells);
  ControllerFields::Markers(gm()).linkedCellLists[1] = {{1, 0}, {-1, 2}};
  AiMoveCandidate pre = Step(0, 1);
  // The block goes on one end of the link. Only that end leaves the list, so the partner (-1, 2)
  // remains alone in it.
  pre.buildBeforeMove = {1, 0};
  b.s.ApplyMove(0, pre, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(1, 0), 1);
  EXPECT_EQ(gm().Markers().linkedCellLists[1], (std::vector<Vector2>{{-1, 2}}));
}

// --- builds ---

TEST_F(SearchStateTest, ADefaultRecordBuildsNothing) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardMarkedBuild);
  const BoardTable<int> heights = b.s.heights;
  b.s.ApplyBuild(0, TurnRecord{}, false, false, ctx());
  EXPECT_EQ(b.s.heights, heights);
  // The guarded-cell card still counts the build.
  EXPECT_EQ(gm().CardRules().guardCounts[0], 1);
}

// One level on top of 3 gives 4, a finished tower. It is counted although player 0 builds and
// player 1 holds the counting card, and the state also notes the cell of the dome.
TEST_F(SearchStateTest, AnOrdinaryBuildOnLevelThreeCompletesATower) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardNone, CardFiveTowers);
  b.SetHeight(1, 0, 3);
  b.s.ApplyBuild(0, Build(1, 0), false, true, ctx());
  EXPECT_EQ(b.s.HeightAt(1, 0), 4);
  EXPECT_EQ(gm().CardRules().completeTowers, 1);
  EXPECT_TRUE(b.s.domeBuilt);
  EXPECT_EQ(b.s.domeCellX, 1);
  EXPECT_EQ(b.s.domeCellY, 0);
}

TEST_F(SearchStateTest, DomesOnLowLevelsKeepTheirLevelInExecuteMode) {
  for (const bool execute : {false, true}) {
    // A listed dome on a level-1 cell and no ordinary build.
    b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardBlockAllThreats);
    b.SetHeight(-1, 1, 1);
    TurnRecord domes;
    domes.domeCells = {{-1, 1}};
    b.s.ApplyBuild(0, domes, false, execute, ctx());
    // From level 1 a trial stores the plain dome height 4, while execute mode stores 6, a value
    // that still tells which level lies under the dome. Code reading heights after an executed
    // build must therefore expect values above 4.
    EXPECT_EQ(b.s.HeightAt(-1, 1), execute ? 6 : 4);
    // An any-level dome, then the ordinary build on the same cell.
    b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardDomeAnyLevel);
    b.SetHeight(1, 0, 1);
    TurnRecord dome = Build(1, 0);
    dome.domeBuild = true;
    b.s.ApplyBuild(0, dome, false, execute, ctx());
    // The ordinary build adds one to whatever the dome left: 4 + 1 = 5 in a trial, 6 + 1 = 7 in
    // execute mode.
    EXPECT_EQ(b.s.HeightAt(1, 0), execute ? 7 : 5);
  }
}

// The order of the list decides which cells get a dome. The sum 8 with the third cell at 0 means 4
// on the first two. The same record under the other dome card covers the third cell as well.
TEST_F(SearchStateTest, TheTwoDomesCardDomesOnlyTwoListedCells) {
  TurnRecord domes;
  domes.domeCells = {{-1, 1}, {1, 1}, {1, -1}};
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardBlockTwoThreats);
  b.s.ApplyBuild(0, domes, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(-1, 1) + b.s.HeightAt(1, 1) + b.s.HeightAt(1, -1), 8);
  EXPECT_EQ(b.s.HeightAt(1, -1), 0);
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardBlockAllThreats);
  b.s.ApplyBuild(0, domes, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(1, -1), 4);
}

// The offset (1, 0) is applied to worker 1 on (-2, -2), which gives (-1, -2), and the dome
// replaces worker 0's ordinary build. With three workers the same offset counts from worker 0
// again and adds a single level on (1, 0).
TEST_F(SearchStateTest, TheSecondWorkerDomeNeedsExactlyTwoWorkers) {
  TurnRecord dome = Build(1, 0);
  dome.secondWorkerDome = true;
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardWorkerOneDomes);
  b.s.ApplyBuild(0, dome, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(-1, -2), 4);
  EXPECT_EQ(b.s.HeightAt(1, 0), 0);
  // With three workers the ordinary build runs.
  b.Make({{0, 0}, {-2, -2}, {0, -2}}, {{2, 2}, {2, -2}}, CardWorkerOneDomes);
  b.s.ApplyBuild(0, dome, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(-1, -2), 0);
  EXPECT_EQ(b.s.HeightAt(1, 0), 1);
}

// The controls carry their configured names or tag and are built before the first build runs, so
// that the state can find them in the scene. Both sliders get a maximum of 10 to leave room for
// the values tested.
TEST_F(SearchStateTest, TheCounterAndDirectionDisplaysFollowTheirCards) {
  // The analysis panel's counter slider and label, the direction slider
  // and the arrow.
  const platform::Ref<platform::GameObject> panel = platform::GameObject::NewUI(std::string(ai_config::kAnalysisPanelName));
  const platform::Ref<platform::GameObject> counter = platform::GameObject::NewUI(std::string(ai_config::kCounterSliderName));
  counter->transform()->SetParent(panel->transform());
  const platform::Ref<platform::Slider> counterSlider = counter->AddComponent<platform::Slider>();
  counterSlider->set_maxValue(10);
  const platform::Ref<platform::GameObject> labelObject = platform::GameObject::NewUI("Label");
  labelObject->transform()->SetParent(counter->transform());
  const platform::Ref<platform::Text> label = labelObject->AddComponent<platform::Text>();
  const platform::Ref<platform::GameObject> direction = platform::GameObject::NewUI(std::string(ai_config::kDirectionSliderName));
  const platform::Ref<platform::Slider> directionSlider = direction->AddComponent<platform::Slider>();
  directionSlider->set_maxValue(10);
  const platform::Ref<platform::GameObject> arrow = platform::GameObject::New("Arrow");
  arrow->set_tag(std::string(ai_config::kDirectionArrowTag));

  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardMarkedBuild);
  // The build itself raises the counter, so 2 shows as 3 on both slider and label. Starting from
  // 4, the slider shows 4 and the label changes to the full text.
  ControllerFields::CardRules(gm()).guardCounts[0] = 2;
  b.s.ApplyBuild(0, Build(1, 0), false, true, ctx());
  EXPECT_EQ(counterSlider->value(), 3.0f);
  EXPECT_EQ(label->text(), "3");
  ControllerFields::CardRules(gm()).guardCounts[0] = 4;
  b.s.ApplyBuild(0, Build(1, 0), false, true, ctx());
  EXPECT_EQ(counterSlider->value(), 4.0f);
  EXPECT_EQ(label->text(), ai_config::kCounterFullText);

  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardBlockDirection);
  TurnRecord dir = Build(1, 0);
  dir.direction = {0, -1};
  b.s.ApplyBuild(0, dir, false, true, ctx());
  EXPECT_EQ(gm().CardRules().directionX, 0);
  EXPECT_EQ(gm().CardRules().directionY, -1);
  EXPECT_EQ(directionSlider->value(), 3.0f);
  // The angle is read back from a rotation in floating point, hence the tolerance.
  EXPECT_NEAR(arrow->transform()->rotation().eulerAngles().y, 67.5f, 0.01f);
  // (0, 0) is stored, the slider stays and the arrow turns to 0.
  dir.direction = {0, 0};
  b.s.ApplyBuild(0, dir, false, true, ctx());
  EXPECT_EQ(gm().CardRules().directionX, 0);
  EXPECT_EQ(gm().CardRules().directionY, 0);
  EXPECT_EQ(directionSlider->value(), 3.0f);
  EXPECT_NEAR(arrow->transform()->rotation().eulerAngles().y, 0.0f, 0.01f);
}

TEST_F(SearchStateTest, ExecuteModeSwitchesOnThePowerTogglesOfTheDomeCards) {
  const platform::Ref<platform::GameObject> panel = platform::GameObject::NewUI(std::string(ai_config::kAnalysisPanelName));
  const platform::Ref<platform::GameObject> t = platform::GameObject::NewUI(std::string(ai_config::kBlockTwoThreatsToggle));
  t->transform()->SetParent(panel->transform());
  const platform::Ref<platform::Toggle> toggle = t->AddComponent<platform::Toggle>();
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardBlockTwoThreats);
  // The trial has to come first: once execute mode has switched the toggle on, the false check
  // would prove nothing. The record is empty both times, so the toggle depends on the card and the
  // mode, not on a dome being placed.
  b.s.ApplyBuild(0, TurnRecord{}, false, false, ctx());
  EXPECT_FALSE(toggle->isOn());
  b.s.ApplyBuild(0, TurnRecord{}, false, true, ctx());
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(SearchStateTest, BuildCardSectionsChangeCellsAndWorkers) {
  // Lowered cells next to the other worker take the worker standing there down.
  b.Make({{0, 0}, {-1, -1}}, {{-1, 0}, {2, -2}}, CardLowerNeighbourCells);
  b.SetHeight(-1, 0, 2);
  TurnRecord lower;
  // The offset counts from worker 1 on (-1, -1), so it names (-1, 0). That cell drops from 2 to 1,
  // and the opponent's worker standing on it must drop to level 1 too.
  lower.loweredCells = {{0, 1}};
  b.s.ApplyBuild(0, lower, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(-1, 0), 1);
  EXPECT_EQ(b.W(1, 0).level, 1);
  // Workers 0 and 1 swap with the named workers.
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}}, CardSwapWithOpponents);
  b.SetHeight(1, 1, 2);
  TurnRecord swap;
  // Player 1, worker 0. The two workers trade cells, and worker 0 takes level 2 from the cell it
  // arrives on.
  swap.swapWithFirst = {1, 0};
  b.s.ApplyBuild(0, swap, false, false, ctx());
  EXPECT_EQ(b.Cell(0, 0), std::make_pair(1, 1));
  EXPECT_EQ(b.W(0, 0).level, 2);
  EXPECT_EQ(b.Cell(1, 0), std::make_pair(0, 0));
  // A removal lowers an absolute cell, a counted tower going with it.
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}}, CardRemoveBlock, CardFiveTowers);
  b.SetHeight(2, 2, 4);
  // Starts at 3 so that the count can be seen to fall: the finished tower goes from 4 to 3 and the
  // count from 3 to 2.
  ControllerFields::CardRules(gm()).completeTowers = 3;
  TurnRecord removal;
  removal.removedCell = {2, 2};
  b.s.ApplyBuild(0, removal, false, false, ctx());
  EXPECT_EQ(b.s.HeightAt(2, 2), 3);
  EXPECT_EQ(gm().CardRules().completeTowers, 2);
  // A build under the builder itself lifts it.
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}}, CardBuildUnderSelf);
  // Here (0, 0) is a real target, the builder's own cell. Its height rises from 0 to 1 and the
  // worker's level has to follow.
  b.s.ApplyBuild(0, Build(0, 0), false, false, ctx());
  EXPECT_EQ(b.W(0, 0).level, 1);
  // The marking card keeps its pair; the token card moves the last marked cell.
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}}, CardMarkOpponent);
  TurnRecord mark;
  mark.chosenPair = {1, 0};
  b.s.ApplyBuild(0, mark, false, false, ctx());
  EXPECT_EQ(gm().CardRules().rememberedCellX, 1);
  EXPECT_EQ(gm().CardRules().rememberedCellY, 0);
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}}, CardBlockerToken);
  // Only x and y change: the offset (0, 1) from the builder on (0, 0) replaces (-2, 2), while the
  // third number 7 stays with the entry.
  ControllerFields::Markers(gm()).markedCells = {{-2, 2, 7}};
  TurnRecord token;
  token.markedCellOffset = {0, 1};
  b.s.ApplyBuild(0, token, false, false, ctx());
  EXPECT_EQ(gm().Markers().markedCells.back(), Vector3(0, 1, 7));
}

// Options of the drawn-power card, held by player 1.
void GiveOptions(GameManager& gm) {
  ControllerFields::CardRules(gm).slotEntries = std::make_shared<std::vector<CardOption>>();
  for (CardId c : {CardClimbTwo, CardSwap, CardWrapAround}) {
    CardOption o;
    o.cardName = std::string(c.name());
    ControllerFields::CardRules(gm).slotEntries->push_back(o);
  }
  ControllerFields::CardRules(gm).optionIndex = 0;
  ControllerFields::Board(gm).players[1].secondCardName = std::string(CardDrawnPower.name());
  ControllerFields::Board(gm).players[1].cardName = std::string(CardClimbTwo.name());
}

// Player 0 builds the dome, but it is player 1, the holder, whose option moves on. The index goes
// from 0 to 1 and cardName becomes the second entry; a double step would give index 2 and the wrap
// card.
TEST_F(SearchStateTest, ADomeStepsTheDrawnPowerOptionOnce) {
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}});
  GiveOptions(gm());
  b.SetHeight(1, 0, 3);
  b.s.ApplyBuild(0, Build(1, 0), false, false, ctx());
  EXPECT_EQ(gm().CardRules().optionIndex, 1);
  EXPECT_EQ(gm().Board().players[1].cardName, CardSwap.name());
}

TEST_F(SearchStateTest, ATrialOnlineSendsNothingAndItsRestoreLeavesTheControllerAsItWas) {
  b.Make({{0, 0}, {-1, -1}}, {{1, 1}, {2, -2}}, CardMarkedBuild, CardLinkCells);
  GiveOptions(gm());
  // The card no longer matches option 0, so a restore that took the name from the option list
  // would bring back the wrong card. It has to return the name that was saved.
  ControllerFields::Board(gm()).players[1].cardName = std::string(CardLinkCells.name());  // the option in effect
  ControllerFields::Seats(gm()).isOnline = true;  // no relay: a relay call would be refused and logged
  ControllerFields::Markers(gm()).linkedCellLists[1] = {{1, 0}, {-1, 2}};
  ControllerFields::Markers(gm()).guardedCellLists[0] = {{1, 0}};
  ControllerFields::CardRules(gm()).movedUpFlags = {true, false};
  // Taken after the last marker, flag and card value is set, and before the trial, so it is the
  // exact picture that the restore must give back.
  const AiControllerValues before = ControllerSearchContext(gm()).CaptureValues();
  // One build on (1, 0) sets off all the effects at once: height 3 becomes a dome, and the cell is
  // both linked and guarded.
  b.SetHeight(1, 0, 3);
  b.s.currentPlayer = 0;
  // With the two players different, the last two checks tell which one each saved value belongs
  // to: the moved-up flag goes by the state's player 0, the guard values by the controller's
  // player 1. A restore using one player for both would write to the wrong slot.
  ControllerFields::Turn(gm()).currentPlayer = 1;  // the controller's player differs from the state's
  b.s.ApplyMove(0, AiMoveCandidate{}, true, false, ctx());
  b.s.ApplyBuild(0, Build(1, 0), true, false, ctx());
  // The trial changed the controller: a tower dome stepped the option, the
  // linked cell left its list, the guard counter rose.
  EXPECT_EQ(gm().CardRules().optionIndex, 1);
  EXPECT_FALSE(gm().Turn().awaitingNetwork);
  EXPECT_TRUE(gm().Markers().linkedCellLists[1].size() == 1);
  EXPECT_TRUE(b.s.guardedBuild);
  b.s.RestoreSavedValues(ctx());
  const AiControllerValues after = ControllerSearchContext(gm()).CaptureValues();
  EXPECT_EQ(after.optionIndex, before.optionIndex);
  EXPECT_EQ(after.cardNames, before.cardNames);
  EXPECT_EQ(after.linkedCellLists, before.linkedCellLists);
  EXPECT_EQ(after.guardedCellLists, before.guardedCellLists);
  EXPECT_EQ(after.guardCounts, before.guardCounts);
  EXPECT_EQ(after.movedUpFlags, before.movedUpFlags);
  EXPECT_EQ(b.s.savedMovedUpPlayer, 0);
  EXPECT_EQ(b.s.savedGuardPlayer, 1);
}

// Rows run from y = 2 down to y = -2, and x from -2 to 2 within a row. A plain cell prints its
// height, while a worker's cell prints the player's mark for that level, so the worker on (0, 0)
// at height 2 uses mark 2. Each row, the last included, closes with the row end.
TEST_F(SearchStateTest, TheBoardPictureMarksWorkersByPlayerAndLevel) {
  b.Make({{-2, 2}, {0, 0}}, {{2, -2}, {1, 1}});
  b.SetHeight(0, 0, 2);
  b.SetHeight(-1, 2, 3);
  const std::string picture = b.s.DescribeBoard();
  const std::string row = std::string(ai_config::kRowEnd);
  const std::string a0(ai_config::kFirstPlayerMarks[0]);
  const std::string a2(ai_config::kFirstPlayerMarks[2]);
  const std::string b0(ai_config::kSecondPlayerMarks[0]);
  EXPECT_EQ(picture, a0 + "3000" + row + "000" + b0 + "0" + row + "00" + a2 + "00" + row + "00000" + row + "0000" +
                         b0 + row);
}

}  // namespace
}  // namespace game
