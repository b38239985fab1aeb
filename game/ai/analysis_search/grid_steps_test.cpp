// The computer opponent's step rules and walks. The single-step check is
// the controller's, answered from the live match (workers placed on a flat
// board); the walks run on the search state's own heights.
#include "game/ai/analysis_search/grid_steps.h"

#include <gtest/gtest.h>

#include "game/testing/analysis_search_fixture.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/controller/controller_fields.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using namespace ai_cards;
using testing::ControllerFixture;

// A live match with the workers placed, and the search state copied from it.
class GridStepsTest : public ::testing::Test {
 protected:
  // The live match, which answers the single-step rules through ctx().
  ControllerFixture fx;
  AiSearchState s;
  GameManager& gm() { return fx.gm(); }
  ControllerSearchContext ctx() { return ControllerSearchContext(gm()); }

  // Places the workers in the order of the cells; the tests rely on the first cell going to worker
  // 0 of player 0. card0 and card1 are the two players' cards, empty for none.
  void Start(const std::vector<std::pair<int, int>>& cells, const std::string& card0 = "",
             const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    std::vector<std::string> names;
    for (auto [x, y] : cells) names.push_back(ControllerFixture::Cell(x, y));
    fx.PlaceAll(names);
    // The copy is taken after placing, and the heights a test sets later go into the copy. The
    // single-step check still sees level ground, which is why a step from level 0 onto level 3 can
    // pass in the tests below.
    s.CopyFrom(gm().Board().players, gm().Board().heights, gm().Turn().currentPlayer);
  }
  Worker& W(int p, int w) { return *s.WorkerAt(p, w); }
};

TEST_F(GridStepsTest, TheWalkDirectionsRepeatEverySixLevels) {
  // Rows 1 and 5 are the same and so are rows 2 and 4, but row 0 has no twin, so no shorter period
  // fits. Depth runs to 11 to read each row twice: depth 7 must give row 1 again.
  const std::vector<std::vector<std::pair<int, int>>> table = {
      {{1, 1}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}},
      {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
      {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}},
      {{-1, 1}, {-1, 0}, {-1, -1}, {0, 1}, {0, -1}, {1, 1}, {1, 0}, {1, -1}},
      {{1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}},
      {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
  };
  for (int depth = 0; depth < 12; ++depth) {
    for (int k = 0; k < 8; ++k) {
      const auto [x, y] = table[static_cast<std::size_t>(depth % 6)][static_cast<std::size_t>(k)];
      EXPECT_EQ(AiGridSteps::WalkDirection(depth, k), Vector2(static_cast<float>(x), static_cast<float>(y)))
          << depth << " " << k;
    }
  }
}

TEST_F(GridStepsTest, ASlideStopsBeforeAHigherOccupiedOrOffBoardCell) {
  Start({{0, 0}, {-2, -2}, {-2, 2}, {2, -2}}, "", std::string(CardSlideOpponents.name()));
  auto slide = [&](int x, int y, int dx, int dy) {
    return AiGridSteps::SlideDisplacement(s.players, s.heights, 0, ctx(), static_cast<float>(x), static_cast<float>(y),
                                          {static_cast<float>(dx), static_cast<float>(dy)});
  };
  EXPECT_EQ(slide(0, 0, 1, 0), Vector2(2, 0));   // over level ground to the edge
  EXPECT_EQ(slide(0, 0, -1, -1), Vector2(-1, -1));  // (-2, -2) is taken
  s.HeightAt(2, 0) = 1;
  EXPECT_EQ(slide(0, 0, 1, 0), Vector2(1, 0));   // a higher cell ends it
  // Heights along the row are now 0, 2, 1. The first step goes up two levels and still counts, so
  // height ends a slide from the second cell on, and there 1 is below 2.
  s.HeightAt(1, 0) = 2;
  EXPECT_EQ(slide(0, 0, 1, 0), Vector2(2, 0));   // downhill goes on
  // The holder's own steps do not slide.
  EXPECT_EQ(AiGridSteps::SlideDisplacement(s.players, s.heights, 1, ctx(), 0, 0, {0, 1}), Vector2(0, 1));
}

TEST_F(GridStepsTest, ALinkedCellWithoutAFreePartnerKeepsTheWorker) {
  Start({{0, 0}, {-2, -2}, {-2, 2}, {2, -2}});
  // A list holding just the worker's own cell offers no partner; in the next list the partner is
  // taken by another worker. Both leave the worker where it is.
  ControllerFields::Markers(gm()).linkedCellLists[0] = {{0, 0}};
  EXPECT_FALSE(AiGridSteps::ApplyCellLink(s.players, s.heights, W(0, 0), ctx()));
  ControllerFields::Markers(gm()).linkedCellLists[0] = {{0, 0}, {-2, 2}};
  EXPECT_FALSE(AiGridSteps::ApplyCellLink(s.players, s.heights, W(0, 0), ctx()));
  ControllerFields::Markers(gm()).linkedCellLists[0] = {{0, 0}, {1, 2}};
  // Raised in the search state alone: the worker's new level 2 must come from there, and the link
  // lifts it two levels at once.
  s.HeightAt(1, 2) = 2;
  EXPECT_TRUE(AiGridSteps::ApplyCellLink(s.players, s.heights, W(0, 0), ctx()));
  EXPECT_EQ(W(0, 0).cellX, 1);
  EXPECT_EQ(W(0, 0).cellY, 2);
  EXPECT_EQ(W(0, 0).level, 2);
}

TEST_F(GridStepsTest, TheClimbWalkNeedsAReachableLevelThreeGoal) {
  Start({{0, 0}, {-2, -2}, {-2, 2}, {2, -2}});
  const int p = gm().Turn().currentPlayer;
  ASSERT_EQ(p, 0);
  StepPath path;
  VisitedGrid visited{};
  // This overload looks for a level-3 goal before it walks, so on flat ground the visited grid
  // stays empty.
  EXPECT_FALSE(AiGridSteps::FindReachable(s.players, s.heights, 0, 0, 0, path, visited, ctx()));
  EXPECT_EQ(visited, VisitedGrid{});  // it returned at once
  EXPECT_EQ(W(0, 0).cellX, 0);
  // A level-3 cell next to the worker: one step reaches it.
  s.HeightAt(1, 0) = 3;
  visited = {};
  EXPECT_TRUE(AiGridSteps::FindReachable(s.players, s.heights, 0, 0, 0, path, visited, ctx()));
  // The path lists steps, not cells. On success the worker is left standing on the goal in the
  // search state.
  EXPECT_EQ(path, (StepPath{{1, 0}}));
  EXPECT_EQ(W(0, 0).cellX, 1);
  EXPECT_EQ(W(0, 0).level, 3);
}

TEST_F(GridStepsTest, WithThePerimeterRuleOnlyInnerGoalsCount) {
  Start({{1, 1}, {-2, -2}, {-2, 2}, {2, -2}}, "", std::string(CardNoPerimeterWin.name()));
  // A corner cell: with the card held by player 1 it is no goal for player 0, though the worker at
  // (1, 1) stands next to it.
  s.HeightAt(2, 2) = 3;
  StepPath path;
  VisitedGrid visited{};
  EXPECT_FALSE(AiGridSteps::FindReachable(s.players, s.heights, 0, 0, 0, path, visited, ctx()));
  EXPECT_EQ(visited, VisitedGrid{});
  s.HeightAt(1, 0) = 3;
  EXPECT_TRUE(AiGridSteps::FindReachable(s.players, s.heights, 0, 0, 0, path, visited, ctx()));
  EXPECT_EQ(W(0, 0).cellX, 1);
  EXPECT_EQ(W(0, 0).cellY, 0);
}

TEST_F(GridStepsTest, ThePerimeterWalkLooksForTheHighestOuterLevel) {
  Start({{2, 0}, {-2, -2}, {-2, 2}, {2, -2}});
  StepPath path;
  VisitedGrid visited{};
  // (1, 1) is an inner cell, so its level does not count and the outer ring is still flat.
  s.HeightAt(1, 1) = 1;
  EXPECT_FALSE(AiGridSteps::FindReachable(s.players, s.heights, 0, 0, 0, 0, path, visited, ctx()));
  EXPECT_EQ(visited, VisitedGrid{});
  s.HeightAt(2, 1) = 2;
  EXPECT_TRUE(AiGridSteps::FindReachable(s.players, s.heights, 0, 0, 0, 0, path, visited, ctx()));
  EXPECT_EQ(path, (StepPath{{0, 1}}));
  EXPECT_EQ(W(0, 0).level, 2);
}

TEST_F(GridStepsTest, TwoGroundWorkersEnumerateOnlySingleSteps) {
  Start({{0, 0}, {-2, -2}, {-2, 2}, {2, -2}});
  std::vector<StepPath> paths;
  StepPath path;
  VisitedGrid visited{};
  // Nine paths are the empty one plus the eight neighbours, since the other workers stand in
  // corners out of reach.
  AiGridSteps::FindReachable(s.players, s.heights, visited, 0, 0, 0, 0, 0, paths, path, ctx());
  ASSERT_EQ(paths.size(), 9u);
  EXPECT_TRUE(paths[0].empty());
  for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i].size(), 1u);
  EXPECT_EQ(paths[1], (StepPath{{-1, -1}}));
  EXPECT_EQ(W(0, 0).cellX, 0);
  EXPECT_EQ(W(0, 0).cellY, 0);
  // A step onto another level is not taken.
  s.HeightAt(1, 1) = 1;
  // Emptied so that the count covers this walk alone: the empty path and the seven neighbours
  // still level with the worker.
  paths.clear();
  AiGridSteps::FindReachable(s.players, s.heights, visited, 0, 0, 0, 0, 0, paths, path, ctx());
  EXPECT_EQ(paths.size(), 8u);
}

TEST_F(GridStepsTest, ResizeArrayKeepsTheFrontElements) {
  // Added elements are zero; a smaller size drops the tail.
  EXPECT_EQ(AiGridSteps::ResizeArray(std::vector<int>{1, 2}, 4), (std::vector<int>{1, 2, 0, 0}));
  EXPECT_EQ(AiGridSteps::ResizeArray(std::vector<int>{1, 2, 3}, 2), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace game
