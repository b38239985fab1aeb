/*
 * Drives SearchAnalyzer from its static helpers up to whole Analyze runs on a started match. The
 * fixture attaches an analyzer to the game manager's object with hashing, cutoff table and
 * ordering off, and a test switches on what it needs. Board builds positions by hand, and HashOf
 * recomputes a hash from a board's text as the reference for the one MakeMove and UnmakeMove carry
 * along. Tests that call a search routine directly first load board and driverBoard themselves
 * and, with hashing on, currentHash and rootHash too. Cells are compared as x * 10 + y, so 32 is
 * (3,2), or d3.
 */
#include "game/ai/search_analyzer.h"

#include <gtest/gtest.h>

#include <random>

#include "app/protected_prefs.h"
#include "classlib/errors.h"
#include "classlib/log.h"
#include "game/ai/analyzer_config.h"
#include "game/testing/controller_fixture.h"
#include "game/ui/progress_bar.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "rules/board/board_hash.h"
#include "match/game_match.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace cfg = analyzer;
using platform::GameObject;
using platform::Ref;

// A board copy of two players with two workers each at the given cells.
AiSearchContext Board(std::vector<std::pair<int, int>> first, std::vector<std::pair<int, int>> second,
                      int current = 0) {
  // Cells are 0..4 here and index the arrays directly, so callers must stay in that range. Heights
  // start at 0 and workers in phase 0; a test raises levels afterwards.
  AiSearchContext b;
  b.playerCount = 2;
  b.currentPlayer = current;
  b.players.resize(2);
  const std::vector<std::pair<int, int>>* cells[2] = {&first, &second};
  for (int p = 0; p < 2; ++p) {
    for (auto [x, y] : *cells[p]) {
      b.players[static_cast<std::size_t>(p)].workers.push_back(SearchWorker{x, y, 0, ""});
      // Occupancy is stored apart from the worker list, so both are filled; a worker without its
      // flag would leave its cell looking free.
      b.occupancy[x][y] = true;
    }
  }
  return b;
}

uint64_t HashOf(const AiSearchContext& b) {
  // Works from the whole board and ignores the analyzer's currentHash, so an error in the
  // step-by-step update shows up as a difference.
  return rules::BoardHash::HashOfBoardText(SearchAnalyzer::BoardToText(b));
}

class AnalyzerTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<SearchAnalyzer> analyzer;

  void SetUp() override {
    analyzer = fx.gm().gameObject()->AddComponent<SearchAnalyzer>();
    analyzer->gameManager = Ref<GameManager>(&fx.gm());
    // Test bodies call the step generator and the searches directly, so the neighbour lists must
    // exist before they start.
    analyzer->BuildNeighbourLists();
    // With these three off, no score or table entry reorders the steps; the tests that compare
    // exact target lists rely on that.
    analyzer->hashingEnabled = false;
    analyzer->cutoffTableEnabled = false;
    analyzer->orderingEnabled = false;
  }
};

// The letter gives x and the digit minus one gives y: e5 is (4,4). Reading looks at two
// characters, so the x in c4x is ignored.
TEST(AnalyzerNotation, NamesAndReadsCells) {
  EXPECT_EQ(SearchAnalyzer::CellToNotation(0, 0), "a1");
  EXPECT_EQ(SearchAnalyzer::CellToNotation(4, 4), "e5");
  EXPECT_EQ(SearchAnalyzer::NotationToCell("a1"), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(SearchAnalyzer::NotationToCell("e5"), std::make_pair(4.0f, 4.0f));
  // An unknown column yields -1 but does not stop the row from being read: 3 still becomes 2.
  EXPECT_EQ(SearchAnalyzer::NotationToCell("z3"), std::make_pair(-1.0f, 2.0f));
  EXPECT_EQ(SearchAnalyzer::NotationToCell("c4x"), std::make_pair(2.0f, 3.0f));
  // A column that is not a whole number gets no letter, while the row is still written.
  EXPECT_EQ(SearchAnalyzer::CellToNotation(2.5f, 0), "1");
  EXPECT_EQ(SearchAnalyzer::CellToNotation(0, 9), "a10");
  // Writing row 9 gives two digits but reading takes the first one, so a10 comes back as row 0.
  // The round trip holds for rows 0 to 8.
  EXPECT_EQ(SearchAnalyzer::NotationToCell("a10"), std::make_pair(0.0f, 0.0f));
  // Text that is too short and a row that is not a digit raise different errors, and callers can
  // tell them apart.
  EXPECT_THROW(SearchAnalyzer::NotationToCell("a"), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(SearchAnalyzer::NotationToCell("ax"), classlib::FormatError);
}

TEST(AnalyzerPhases, CycleThroughATurn) {
  // Phases 0 to 3 form a ring, and an index on either side of it maps to 4. The phase streamed
  // after the check names the failing pair.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 4}, {-1, 4}};
  for (auto [phase, next] : cases) EXPECT_EQ(SearchAnalyzer::NextCycleIndex("", phase), next) << phase;
}

// The lists run by rising x, then rising y, leaving out the cell itself: the corner (0,0) has
// (0,1), (1,0), (1,1). Step generation is checked against the same order below, so a change here
// changes those results too. An edge cell such as (0,2) has 5 neighbours and an inner one 8.
TEST_F(AnalyzerTest, NeighbourListsKeepTheirOrder) {
  const auto& corner = analyzer->neighbours[0][0];
  ASSERT_EQ(corner.size(), 3u);
  EXPECT_EQ(corner[0].First * 10 + corner[0].Second, 1);
  EXPECT_EQ(corner[1].First * 10 + corner[1].Second, 10);
  EXPECT_EQ(corner[2].First * 10 + corner[2].Second, 11);
  const auto& inner = analyzer->neighbours[2][2];
  ASSERT_EQ(inner.size(), 8u);
  EXPECT_EQ(inner[0].First * 10 + inner[0].Second, 11);
  EXPECT_EQ(inner[1].First * 10 + inner[1].Second, 12);
  EXPECT_EQ(inner[2].First * 10 + inner[2].Second, 13);
  EXPECT_EQ(inner[3].First * 10 + inner[3].Second, 21);
  EXPECT_EQ(analyzer->neighbours[0][2].size(), 5u);
}

TEST_F(AnalyzerTest, MovesClimbOneLevelAndBuildsStopAtDomes) {
  // The worker under test stands on (2,2) at level 1, so level 2 at (1,2) is within reach. The
  // second worker on (0,0) is there to show that steps of both are generated together.
  AiSearchContext b = Board({{2, 2}, {0, 0}}, {{4, 4}, {4, 3}});
  b.heights[2][2] = 1;
  b.heights[1][1] = 0;
  b.heights[1][2] = 2;
  b.heights[1][3] = 3;
  b.heights[2][1] = 4;
  b.heights[3][3] = 1;
  auto steps = analyzer->GenerateSteps(b, 0, 1);
  ASSERT_TRUE(steps.has_value());
  std::vector<int> targets;
  // Steps of both workers share one list; starting column 2 picks those of the worker on (2,2).
  for (const StepRecord& s : *steps)
    if (s.fromX == 2) targets.push_back(s.toX * 10 + s.toY);
  // Level 3 and the dome are out of reach from level 1.
  EXPECT_EQ(targets, (std::vector<int>{11, 12, 23, 31, 32, 33}));
  // Both workers are idle, so a turn opens with moves and no builds.
  for (const StepRecord& s : *steps) EXPECT_EQ(s.kind, 1);
  // Generation leaves the workers idle.
  EXPECT_EQ(b.players[0].workers[0].phase, 0);

  // After the move of the first worker only its builds are offered.
  StepRecord move(1, 0, 0, 2, 2, 1, 2, 0, 0);
  // The StepRecord constructor takes kind, player, worker, from, to, mover and score, which is not
  // the order of its fields. Here worker 0 of player 0 goes from (2,2) to (1,2).
  analyzer->MakeMove(b, move);
  EXPECT_EQ(b.players[0].workers[0].phase, 2);
  // The worker now stands on (1,2), so targets 1, 2 and 3 stand for (0,1), (0,2) and (0,3). Builds
  // have no climbing limit, which is why level 3 at (1,3) is listed now although the move could
  // not reach it.
  steps = analyzer->GenerateSteps(b, 0, 1);
  ASSERT_TRUE(steps.has_value());
  std::vector<int> builds;
  for (const StepRecord& s : *steps) {
    EXPECT_EQ(s.kind, 2);
    EXPECT_EQ(s.worker, 0);
    builds.push_back(s.toX * 10 + s.toY);
  }
  // (2,1) is a dome; (2,2) is free again; (1,3) on level 3 can take a dome.
  EXPECT_EQ(builds, (std::vector<int>{1, 2, 3, 11, 13, 22, 23}));

  // A build on level 3 makes a dome and hands the turn over; its take-back
  // gives it back to the builder, ready to build.
  StepRecord dome(2, 0, 0, 1, 2, 1, 3, 0, 0);
  analyzer->MakeMove(b, dome);
  EXPECT_EQ(b.heights[1][3], 4);
  EXPECT_EQ(b.currentPlayer, 1);
  EXPECT_EQ(b.players[0].workers[0].phase, 0);
  // Steps are taken back in reverse order, the build before the move, because each take-back
  // expects the board its step left behind.
  analyzer->UnmakeMove(b, dome);
  EXPECT_EQ(b.heights[1][3], 3);
  EXPECT_EQ(b.currentPlayer, 0);
  EXPECT_EQ(b.players[0].workers[0].phase, 2);
  analyzer->UnmakeMove(b, move);
  EXPECT_EQ(b.players[0].workers[0].phase, 0);
  EXPECT_EQ(b.players[0].workers[0].x, 2);
  // The start cell must be taken again and the target free again; a flag left over would block or
  // open a cell for later steps.
  EXPECT_TRUE(b.occupancy[2][2]);
  EXPECT_FALSE(b.occupancy[1][2]);

  // The second player's build wraps the turn back to the first.
  AiSearchContext c = Board({{0, 0}}, {{4, 4}}, 1);
  StepRecord m2(1, 1, 0, 4, 4, 3, 3, 1, 0);
  // With two players the turn goes from 1 back to 0, but the move alone leaves it with player 1
  // until the build is made.
  analyzer->MakeMove(c, m2);
  StepRecord b2(2, 1, 0, 3, 3, 4, 4, 1, 0);
  analyzer->MakeMove(c, b2);
  EXPECT_EQ(c.currentPlayer, 0);
}

TEST_F(AnalyzerTest, TheHashFollowsEveryStep) {
  analyzer->hashingEnabled = true;
  // The fixed seed and the plain remainder below make the same games on each run, so a failure can
  // be repeated.
  std::mt19937 random(7);
  for (int game = 0; game < 20; ++game) {
    AiSearchContext b = Board({{1, 1}, {3, 3}}, {{1, 3}, {3, 1}});
    // Steps change the hash relative to its current value, so it has to match the start position
    // before the first one.
    analyzer->currentHash = static_cast<int64_t>(HashOf(b));
    std::vector<StepRecord> made;
    // A move and a build count as one ply each, so 30 plies are at most 15 full turns.
    for (int ply = 0; ply < 30; ++ply) {
      auto steps = analyzer->GenerateSteps(b, b.currentPlayer, 1);
      if (!steps || steps->empty()) break;
      const StepRecord s = (*steps)[random() % steps->size()];
      const int64_t before = analyzer->currentHash;
      // Each step is made, taken back and made again. This checks the hash in both directions at
      // every position reached, and the second make leaves the board ready for the next ply.
      analyzer->MakeMove(b, s);
      ASSERT_EQ(static_cast<uint64_t>(analyzer->currentHash), HashOf(b));
      analyzer->UnmakeMove(b, s);
      ASSERT_EQ(analyzer->currentHash, before);
      analyzer->MakeMove(b, s);
      made.push_back(s);
      bool won = false;
      for (const auto& p : b.players)
        for (const auto& w : p.workers) won = won || b.heights[w.x][w.y] == 3;
      // A worker on level 3 has decided the game, so no further steps are drawn from that
      // position.
      if (won) break;
    }
    // Taking every step back restores the start.
    for (auto it = made.rbegin(); it != made.rend(); ++it) analyzer->UnmakeMove(b, *it);
    // The reference board is built afresh, since b itself is what the take-backs are being checked
    // on.
    EXPECT_EQ(static_cast<uint64_t>(analyzer->currentHash), HashOf(Board({{1, 1}, {3, 3}}, {{1, 3}, {3, 1}})));
    EXPECT_EQ(b.currentPlayer, 0);
  }
}

TEST_F(AnalyzerTest, OrderingTriesTheBestFirstAndCutoffStepsBeforeAll) {
  // The controller's turn state names the same side as the hand-made board, so scores are seen
  // from player 0.
  ControllerFields::Turn(fx.gm()).currentPlayer = 0;
  analyzer->orderingEnabled = true;
  analyzer->searchDepth = 4;
  analyzer->orderingPlies = 4;
  AiSearchContext b = Board({{2, 2}}, {{0, 0}});
  // Two cells one level up, (1,2) and (3,3), are equally good climbs, so the check below asks for
  // the level of the first target and not for a particular cell.
  b.heights[1][2] = 1;
  b.heights[3][3] = 1;
  auto steps = analyzer->GenerateSteps(b, 0, 4);
  ASSERT_TRUE(steps.has_value());
  // Equal scores may stand side by side; what is required is that no later step scores higher.
  for (std::size_t i = 1; i < steps->size(); ++i) EXPECT_GE((*steps)[i - 1].score, (*steps)[i].score);
  // Climbing scores best for the side to move.
  EXPECT_EQ(b.heights[(*steps)[0].toX][(*steps)[0].toY], 1);

  // Beyond the ordered plies generation order holds.
  auto deep = analyzer->GenerateSteps(b, 0, 0);
  ASSERT_TRUE(deep.has_value());
  // A score of 0 on each step shows that the ordering pass was skipped, not just that it kept the
  // order.
  for (const StepRecord& s : *deep) EXPECT_EQ(s.score, 0);

  // A step held in the cutoff table (another worker index still counts) goes first.
  analyzer->cutoffTableEnabled = true;
  // The held step names worker 5 while the generated one belongs to worker 0. The match therefore
  // rests on the cells (2,2) to (3,1), and a flat step moves ahead of both climbs.
  StepRecord held(1, 0, 5, 2, 2, 3, 1, 0, 0);
  // The key contains the current hash, so the entry is found as long as currentHash stays
  // unchanged until the next generation.
  analyzer->cutoffTable[SearchAnalyzer::CutoffKey(1, analyzer->currentHash)] = held;
  steps = analyzer->GenerateSteps(b, 0, 4);
  ASSERT_TRUE(steps.has_value());
  EXPECT_TRUE((*steps)[0].priority);
  EXPECT_EQ((*steps)[0].toX * 10 + (*steps)[0].toY, 31);
  EXPECT_EQ(analyzer->cutoffHits, 1);
  // The two numbers are joined without a separator: the minus sign is the hash's own, and a
  // separator would have given a second one.
  EXPECT_EQ(SearchAnalyzer::CutoffKey(2, -5), "2-5");
}

TEST_F(AnalyzerTest, EvaluationCountsNeighboursAndDistance) {
  ControllerFields::Turn(fx.gm()).currentPlayer = 0;
  // One worker on flat ground with no opponent leaves out the distance weighting, so this pins the
  // plain value of a central worker.
  AiSearchContext own;
  own.playerCount = 1;
  own.players.resize(1);
  own.players[0].workers.push_back(SearchWorker{2, 2, 0, ""});
  own.occupancy[2][2] = true;
  EXPECT_EQ(analyzer->Evaluate(own, 0), 88);

  // An opposing worker on level 1 with its nearest own worker at squared
  // distance 8 weighs -200 per neighbour unit; at distance 1, -100.
  auto Opponent = [&](int ownX, int ownY) {
    // Evaluates the board with and without the opposing worker and returns the difference, so
    // everything the two boards share cancels out. The worker and its occupancy flag are both
    // removed; leaving the flag would still close (2,2) to the own worker.
    AiSearchContext b = Board({{ownX, ownY}}, {{2, 2}});
    b.heights[2][2] = 1;
    AiSearchContext lone = b;
    lone.players[1].workers.clear();
    lone.occupancy[2][2] = false;
    return analyzer->Evaluate(b, 0) - analyzer->Evaluate(lone, 0);
  };
  // The eight neighbours of (2,2) are on level 0: 10 units each.
  EXPECT_EQ(Opponent(0, 0), -200 * 80);
  // Beside it, the own worker also loses its free cell one level up (20 -> 10).
  EXPECT_EQ(Opponent(1, 2), -100 * 80 - 10);

  AiSearchContext won = Board({{1, 1}}, {{3, 3}});
  won.heights[3][3] = 3;
  // A worker on level 3 decides the value outright, and its sign follows the player asked about:
  // the same board is a loss for 0 and a win for 1.
  EXPECT_EQ(analyzer->Evaluate(won, 0), -1000000);
  EXPECT_EQ(analyzer->Evaluate(won, 1), 1000000);
  EXPECT_EQ(SearchAnalyzer::EvaluateMobility(won, 1), 1000000);
  // Two hex digits F with four bits each make 8.
  EXPECT_EQ(SearchAnalyzer::PopCount(0xF0F0u), 8);
}

// Combines the analyzer fixture with a search kind as parameter, so each kind runs the same body
// on a fresh fixture.
class AnalyzerKinds : public AnalyzerTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(AnalyzerKinds, FindTheWinningClimbAndNothingWithoutSteps) {
  ControllerFields::Turn(fx.gm()).currentPlayer = 0;
  analyzer->searchKind = std::string(GetParam());
  analyzer->searchDepth = 3;
  analyzer->timeLimit = 0;
  analyzer->hashingEnabled = true;
  analyzer->cutoffTableEnabled = true;
  analyzer->orderingEnabled = true;
  // Worker 0 stands on level 2 beside (3,2) on level 3, so one step wins and each kind must find
  // it.
  AiSearchContext b = Board({{2, 2}, {0, 4}}, {{4, 0}, {4, 4}});
  b.heights[2][2] = 2;
  b.heights[3][2] = 3;
  analyzer->board = b;
  // The iterative drivers take no board argument and work from the analyzer's own members, so both
  // boards and both hashes must describe the same position before any kind starts.
  analyzer->driverBoard = SearchAnalyzer::CopyBoard(b);
  analyzer->currentHash = analyzer->rootHash = static_cast<int64_t>(HashOf(b));
  analyzer->bestStep.reset();
  // Starting from 0 means that a kind without a branch below fails the value check instead of
  // passing unnoticed.
  int value = 0;
  const std::string_view kind = GetParam();
  // The window spans exactly the loss and win scores, so no value is cut off at the root. The
  // trailing 1 of the next two kinds gives the side's sign.
  if (kind == cfg::kMinimaxKind) value = analyzer->MinimaxSearch(analyzer->board, 3, 3, -1000000, 1000000);
  if (kind == cfg::kNegamaxKind) value = analyzer->NegamaxSearch(analyzer->board, 3, 3, -1000000, 1000000, 1);
  if (kind == cfg::kPrincipalVariationKind) value = analyzer->PrincipalVariationSearch(analyzer->board, 3, 3, -1000000, 1000000, 1);
  if (kind == cfg::kDescendingWindowsKind) value = analyzer->RunDescendingSearch(3);
  if (kind == cfg::kIterativeMtdfKind) value = analyzer->RunIterativeMtdf();
  if (kind == cfg::kIterativeDeepeningKind) value = analyzer->RunIterativeDeepening();
  EXPECT_EQ(value, 1000000);
  ASSERT_TRUE(analyzer->bestStep.has_value());
  EXPECT_EQ(analyzer->bestStep->toX * 10 + analyzer->bestStep->toY, 32);
  EXPECT_EQ(analyzer->progress, 100.0f);

  // Boxed in by domes: no step.
  AiSearchContext stuck = Board({{0, 0}}, {{4, 4}});
  stuck.heights[0][1] = stuck.heights[1][0] = stuck.heights[1][1] = 4;
  // Entries from the winning position are dropped so that the second search starts from empty
  // tables.
  analyzer->ClearTables();
  analyzer->board = stuck;
  analyzer->driverBoard = SearchAnalyzer::CopyBoard(stuck);
  analyzer->currentHash = analyzer->rootHash = static_cast<int64_t>(HashOf(stuck));
  analyzer->bestStep.reset();
  if (kind == cfg::kMinimaxKind) value = analyzer->MinimaxSearch(analyzer->board, 3, 3, -1000000, 1000000);
  if (kind == cfg::kNegamaxKind) value = analyzer->NegamaxSearch(analyzer->board, 3, 3, -1000000, 1000000, 1);
  if (kind == cfg::kPrincipalVariationKind) value = analyzer->PrincipalVariationSearch(analyzer->board, 3, 3, -1000000, 1000000, 1);
  if (kind == cfg::kDescendingWindowsKind) value = analyzer->RunDescendingSearch(3);
  // These two kinds are checked on the winning position alone; value still holds that earlier
  // result here, so the checks below would not apply to them.
  if (kind == cfg::kIterativeMtdfKind || kind == cfg::kIterativeDeepeningKind) return;
  // A side that cannot step is scored as having lost, and there is no step to report.
  EXPECT_EQ(value, -1000000);
  EXPECT_FALSE(analyzer->bestStep.has_value());
}

// A kind added to this list also needs its branch in the test body, for the winning board and for
// the boxed-in one.
INSTANTIATE_TEST_SUITE_P(EveryKind, AnalyzerKinds,
                         ::testing::Values(cfg::kMinimaxKind, cfg::kNegamaxKind, cfg::kPrincipalVariationKind, cfg::kDescendingWindowsKind, cfg::kIterativeMtdfKind,
                                           cfg::kIterativeDeepeningKind));

TEST_F(AnalyzerTest, DeepeningRunsEveryDepthWithoutATimeLimitAndCountsNodes) {
  ControllerFields::Turn(fx.gm()).currentPlayer = 0;
  analyzer->searchKind = std::string(cfg::kIterativeDeepeningKind);
  analyzer->searchDepth = 3;
  // A limit of 0 means no limit, so all three depths run however slow the machine is. Hashing
  // stays off, which is why no hash is prepared here.
  analyzer->timeLimit = 0;
  analyzer->board = Board({{1, 1}, {3, 3}}, {{1, 3}, {3, 1}});
  analyzer->driverBoard = SearchAnalyzer::CopyBoard(analyzer->board);
  // The capture has to exist before the search starts, or the line for depth 1 would be missed.
  classlib::LogCapture log;
  analyzer->RunIterativeDeepening();
  for (int depth = 1; depth <= 3; ++depth) {
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, std::string(cfg::kIterationText) + std::to_string(depth) +
                                                           std::string(cfg::kElapsedText)))
        << depth;
  }
  EXPECT_GT(analyzer->depthNodeCounts[2], 0);
  // Depth 3 is the deepest search, so a slot far beyond it must stay untouched.
  EXPECT_EQ(analyzer->depthNodeCounts[7], 0);
  EXPECT_TRUE(analyzer->bestStep.has_value());
}

TEST_F(AnalyzerTest, ATimedOutDeepeningKeepsTheLastFinishedStepAndASoundHash) {
  ControllerFields::Turn(fx.gm()).currentPlayer = 0;
  analyzer->hashingEnabled = true;
  analyzer->searchKind = std::string(cfg::kIterativeDeepeningKind);
  analyzer->searchDepth = 12;
  analyzer->timeLimit = 1;
  analyzer->board = Board({{1, 1}, {3, 3}}, {{1, 3}, {3, 1}});
  analyzer->driverBoard = SearchAnalyzer::CopyBoard(analyzer->board);
  analyzer->currentHash = analyzer->rootHash = static_cast<int64_t>(HashOf(analyzer->board));
  // The start is set two seconds back, past the limit of 1, so the search is out of time from the
  // outset and the test need not wait.
  analyzer->searchStart = std::chrono::steady_clock::now() - std::chrono::seconds(2);
  // A step is already in place, as if an earlier depth had found it, so running out of time at
  // once must not leave the result empty.
  analyzer->bestStep = StepRecord(1, 0, 0, 1, 1, 1, 2, 0, 0);
  analyzer->RunIterativeDeepening();
  ASSERT_TRUE(analyzer->bestStep.has_value());
  // Breaking off in the middle of a line must not leave half a line's changes in the hash; it has
  // to fit the driver's board again.
  EXPECT_EQ(static_cast<uint64_t>(analyzer->currentHash), HashOf(analyzer->driverBoard));
}

TEST_F(AnalyzerTest, AnOwnSearchRunFindsTheWinAndTakesItsStepsBack) {
  fx.StartMatch();
  fx.PlaceAll({"c3", "a1", "e5", "e4"});
  GameManager& gm = fx.gm();
  // Levels are written straight into the controller's board, indexed [x][y], which saves playing
  // the builds that would raise them.
  ControllerFields::Board(gm).heights[2][2] = 2;  // c3 stands on level 2
  ControllerFields::Board(gm).heights[3][2] = 3;  // d3 on level 3
  analyzer->analysisMode = std::string(cfg::kOwnSearchMode);
  analyzer->searchKind = std::string(cfg::kNegamaxKind);
  analyzer->searchDepth = 3;
  analyzer->hashingEnabled = true;
  analyzer->cutoffTableEnabled = true;
  analyzer->orderingEnabled = true;
  analyzer->Analyze();
  ASSERT_TRUE(analyzer->firstStepReady);
  EXPECT_EQ(analyzer->firstStep->toX * 10 + analyzer->firstStep->toY, 32);
  // The second search's root is decided: no build.
  EXPECT_FALSE(analyzer->secondStepReady);
  // The search leaves the worker on its start cell and idle, with a matching hash, so the found
  // step is reported and not left on the analyzer's board.
  EXPECT_EQ(analyzer->board.players[0].workers[0].x, 2);
  EXPECT_EQ(analyzer->board.players[0].workers[0].phase, 0);
  EXPECT_EQ(static_cast<uint64_t>(analyzer->currentHash), HashOf(analyzer->board));

  // A second run finds the first one's table entries; clearing empties them.
  analyzer->Analyze();
  // The position is the same as in the first run and so has the same hash, which is what lets the
  // stored entries be found.
  EXPECT_GT(analyzer->tableHits, 0);
  ASSERT_TRUE(analyzer->firstStepReady);
  EXPECT_EQ(analyzer->firstStep->toX * 10 + analyzer->firstStep->toY, 32);
  analyzer->ClearTables();
  EXPECT_TRUE(analyzer->transpositionTable.empty());
  EXPECT_TRUE(analyzer->cutoffTable.empty());

  // An empty mode changes nothing, not even the ready flags.
  analyzer->analysisMode.clear();
  analyzer->Analyze();
  // The flag is still true from the second run.
  EXPECT_TRUE(analyzer->firstStepReady);
}

TEST_F(AnalyzerTest, AnAgentRunPlaysTheAgentsMoveAndBuildOnTheMatch) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "d4", "b4", "d2"});
  // Counted before the run, because Analyze itself plays on the match.
  const std::size_t before = fx.match().GetHistoryCopy().size();
  analyzer->analysisMode = std::string(cfg::kAgentModes[0]);
  classlib::LogCapture log;
  analyzer->Analyze();
  EXPECT_TRUE(analyzer->firstStepReady);
  EXPECT_TRUE(analyzer->secondStepReady);
  // The move and the build are recorded as separate entries, hence two more.
  EXPECT_EQ(fx.match().GetHistoryCopy().size(), before + 2);
  EXPECT_EQ(analyzer->firstStep->kind, 1);
  EXPECT_GE(analyzer->firstStep->worker, 0);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, std::string(cfg::kAgentLogPlayed)));
}

// Bad agent text ends in one of two ways: an empty result when the text is absent, unreadable or
// of an unknown kind, and an exception when it is too short to hold its cells. Callers have to
// handle both.
TEST_F(AnalyzerTest, AgentStepsThatDoNotReadAreRefused) {
  fx.StartMatch();
  classlib::LogCapture log;
  EXPECT_FALSE(analyzer->ParseAgentStep(cfg::kMoveStepKind, std::nullopt).has_value());
  EXPECT_FALSE(analyzer->ParseAgentStep(cfg::kMoveStepKind, std::string("b2=>b3x")).has_value());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, std::string(cfg::kUnparsedStepPrefix) + "b2=>b3x"));
  EXPECT_THROW(analyzer->ParseAgentStep(cfg::kMoveStepKind, std::string("b2")), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(analyzer->ParseAgentStep(cfg::kBuildStepKind, std::string("blok:")),
               classlib::ArgumentOutOfRangeError);
  // The text is a well-formed step, so it is the unknown kind that causes the refusal.
  EXPECT_FALSE(analyzer->ParseAgentStep("other", std::string("b2->b3")).has_value());
  const auto build = analyzer->ParseAgentStep(cfg::kBuildStepKind, std::string("blok:c4"));
  ASSERT_TRUE(build.has_value());
  // c4 is column 2 and row 3, counted from 0.
  EXPECT_EQ(build->toX * 10 + build->toY, 23);
}

// The analysis panel as the scene holds it.
struct Panel {
  // BuildPanel fills either depth or typedDepth; the other stays null, so a test must use the one
  // that fits its argument.
  Ref<platform::Slider> depth, time, plies;
  Ref<platform::Toggle> ordering, cutoff, hashing;
  Ref<platform::InputField> typedDepth;
  Ref<platform::Text> depthLabel, timeLabel, pliesLabel;
  Ref<ProgressBar> bar;
};

Panel BuildPanel(bool typed) {
  Panel p;
  // The progress bar is an object of its own and not a child of the panel, and Setup finds it by
  // name.
  p.bar = GameObject::New(std::string(cfg::kProgressBarObjectName))->AddComponent<ProgressBar>();
  auto panel = GameObject::New(std::string(cfg::kPanelObjectName));
  auto child = [&](std::string_view name) {
    auto go = GameObject::New(std::string(name));
    go->transform()->SetParent(panel->transform());
    return go;
  };
  // All labels share one object name, so it is the parent control that tells them apart.
  auto label = [&](const Ref<GameObject>& parent) {
    auto go = GameObject::New(std::string(cfg::kSliderLabelName));
    go->transform()->SetParent(parent->transform());
    return go->AddComponent<platform::Text>();
  };
  auto depth = child(cfg::kDepthControlName);
  // Both variants use the same control name; what differs is the component on it.
  if (typed) {
    p.typedDepth = depth->AddComponent<platform::InputField>();
  } else {
    p.depth = depth->AddComponent<platform::Slider>();
    p.depth->set_maxValue(20);
  }
  p.depthLabel = label(depth);
  auto time = child(cfg::kTimeSliderName);
  p.time = time->AddComponent<platform::Slider>();
  p.time->set_maxValue(60);
  p.timeLabel = label(time);
  auto plies = child(cfg::kPliesSliderName);
  p.plies = plies->AddComponent<platform::Slider>();
  p.plies->set_maxValue(20);
  p.pliesLabel = label(plies);
  p.ordering = child(cfg::kOrderingToggleName)->AddComponent<platform::Toggle>();
  p.cutoff = child(cfg::kCutoffToggleName)->AddComponent<platform::Toggle>();
  p.hashing = child(cfg::kHashingToggleName)->AddComponent<platform::Toggle>();
  return p;
}

TEST_F(AnalyzerTest, SetupReadsThePanel) {
  app::ProtectedPrefs::SetString(std::string(cfg::kModeKey), "");
  Panel p = BuildPanel(false);
  p.depth->set_value(6);
  p.time->set_value(0);
  p.plies->set_value(3);
  p.ordering->set_isOn(false);
  p.cutoff->set_isOn(true);
  p.hashing->set_isOn(false);
  // Set opposite to the panel's toggle, so if Setup read the switch the change would show.
  analyzer->hashingEnabled = true;
  analyzer->Setup();
  EXPECT_EQ(analyzer->searchDepth, 6);
  EXPECT_EQ(p.depthLabel->text(), std::string(cfg::kDepthLabelPrefix) + "6");
  // The ordered plies cannot exceed the search depth, so Setup lowers this slider's maximum from
  // 20 to 6.
  EXPECT_EQ(p.plies->maxValue(), 6.0f);
  EXPECT_FALSE(analyzer->orderingEnabled);
  EXPECT_FALSE(p.plies->enabled());
  EXPECT_FALSE(p.plies->gameObject()->activeSelf());
  EXPECT_EQ(analyzer->timeLimit, 0);
  EXPECT_EQ(p.timeLabel->text(), cfg::kNoTimeLimitText);
  // The value is read even though the slider has just been disabled and hidden.
  EXPECT_EQ(analyzer->orderingPlies, 3);
  EXPECT_TRUE(analyzer->cutoffTableEnabled);
  // The hashing switch is read only on request.
  EXPECT_TRUE(analyzer->hashingEnabled);
  analyzer->ReadHashingSwitch();
  EXPECT_FALSE(analyzer->hashingEnabled);
  EXPECT_EQ(analyzer->progressBar, p.bar);
}

TEST_F(AnalyzerTest, SetupWithTheTypedDepthReadsOnlyTheDepth) {
  app::ProtectedPrefs::SetString(std::string(cfg::kModeKey), std::string(cfg::kTypedDepthMode));
  Panel p = BuildPanel(true);
  p.typedDepth->set_text("5");
  // Ordering and time on the panel differ from the analyzer's values below, so reading either by
  // mistake would be noticed.
  p.ordering->set_isOn(false);
  p.time->set_value(30);
  analyzer->orderingEnabled = true;
  analyzer->timeLimit = 10;
  analyzer->Setup();
  EXPECT_EQ(analyzer->searchDepth, 5);
  EXPECT_TRUE(analyzer->orderingEnabled);
  EXPECT_EQ(analyzer->timeLimit, 10);
  // A well-formed number beyond the 16-bit range is an overflow, while a word is a format error.
  p.typedDepth->set_text("70000");
  EXPECT_THROW(analyzer->Setup(), classlib::OverflowError);
  p.typedDepth->set_text("deep");
  EXPECT_THROW(analyzer->Setup(), classlib::FormatError);
  // The stored mode outlives this test, so it is put back. The checks above do not abort on
  // failure, which lets the function reach this line.
  app::ProtectedPrefs::SetString(std::string(cfg::kModeKey), "");
}

TEST_F(AnalyzerTest, SetupWithoutItsSceneObjectsSaysWhatIsMissing) {
  // A plain try block is used because the message is checked too: it must name the missing
  // progress bar, although the panel is absent as well.
  try {
    analyzer->Setup();
    FAIL() << "no progress bar in the scene";
  } catch (const classlib::NullReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find(cfg::kProgressBarObjectName), std::string::npos);
  }
}

}  // namespace
}  // namespace game
