// Node expansion: children ordered best-first for the side to move, the
// decided and build-less moves, the double moves found from either worker,
// and the snapshot that leaves the state and the controller as they were.
#include "game/ai/analysis_search/node_expansion.h"

#include <gtest/gtest.h>

#include "game/testing/analysis_search_fixture.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/controller/controller_fields.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"

namespace game {
namespace {

using namespace ai_cards;
using testing::AiBoard;

Vector2 V(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

class NodeExpansionTest : public ::testing::Test {
 protected:
  AiBoard b;
  GameManager& gm() { return b.gm(); }
  // The context of the controller of the board made (made at the first call).
  const SearchContext& ctx() {
    if (context_ == nullptr) context_ = std::make_unique<ControllerSearchContext>(gm());
    return *context_;
  }
  std::unique_ptr<ControllerSearchContext> context_;

  // Plain steps onto free cells at most one level up, and plain builds on
  // free undomed neighbours: enough of a generator to expand with.
  std::vector<AiMoveCandidate> Steps(AiSearchState& s, int w) {
    std::vector<AiMoveCandidate> out;
    const Worker* m = s.WorkerAt(s.currentPlayer, w);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int x = m->cellX + dx;
        const int y = m->cellY + dy;
        if ((dx == 0 && dy == 0) || !IsOnBoard(x, y) || !gm().IsCellFree(s.players, x, y)) continue;
        if (s.HeightAt(x, y) > m->level + 1 || s.HeightAt(x, y) >= 4) continue;
        AiMoveCandidate c;
        c.direction = V(dx, dy);
        out.push_back(c);
      }
    }
    return out;
  }
  std::vector<TurnRecord> Builds(AiSearchState& s, int w) {
    std::vector<TurnRecord> out;
    const Worker* m = s.WorkerAt(s.currentPlayer, w);
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int x = m->cellX + dx;
        const int y = m->cellY + dy;
        if ((dx == 0 && dy == 0) || !IsOnBoard(x, y) || !gm().IsCellFree(s.players, x, y) || s.HeightAt(x, y) >= 4)
          continue;
        TurnRecord r;
        r.buildOffset = V(dx, dy);
        out.push_back(r);
      }
    }
    return out;
  }
  // Scores the mover's cell: x + 10 y of worker 0 of player 0, the same for
  // many children (so ties show the insertion order).
  AiExpansionHooks Hooks(bool withBuilds = true) {
    AiExpansionHooks h;
    h.generateMoves = [this](AiSearchState& s, int w, int) { return Steps(s, w); };
    h.generateBuilds = [this, withBuilds](AiSearchState& s, int w, int) {
      return withBuilds ? Builds(s, w) : std::vector<TurnRecord>{};
    };
    h.evaluate = [](AiSearchState& s, int, const std::string&, bool, bool, bool, int, int, int) {
      const Worker* w = s.WorkerAt(0, 0);
      return w->cellX + 10 * w->cellY;
    };
    h.checkSpecialOutcome = [](const std::vector<PlayerState>&, int, int) { return 1; };
    AddControllerTrials(h, gm());
    return h;
  }
};

TEST_F(NodeExpansionTest, ChildrenComeBestFirstAndTiesKeepTheirOrder) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}});
  AiNodeExpander e(ctx(), Hooks());
  for (const bool maximising : {true, false}) {
    const std::vector<AiSearchNode> nodes = e.ExpandNode(b.s, 0, maximising, 1, false, 0);
    ASSERT_FALSE(nodes.empty());
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      if (maximising) {
        EXPECT_GE(nodes[i - 1].score, nodes[i].score);
      } else {
        EXPECT_LE(nodes[i - 1].score, nodes[i].score);
      }
      // Equal scores: worker, then move, then build in generation order.
      if (nodes[i - 1].score == nodes[i].score && nodes[i - 1].worker == nodes[i].worker &&
          nodes[i - 1].move.direction == nodes[i].move.direction) {
        const Vector2 a = nodes[i - 1].build.buildOffset;
        const Vector2 c = nodes[i].build.buildOffset;
        EXPECT_TRUE(a.x < c.x || (a.x == c.x && a.y < c.y));
      }
    }
  }
  EXPECT_GT(e.expandSeconds, 0.0f);
}

TEST_F(NodeExpansionTest, TheStateAndTheControllerAreLeftAsTheyWere) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardMarkedBuild, CardFiveTowers);
  b.SetHeight(1, 0, 3);
  b.SetHeight(0, 1, 3);
  ControllerFields::Markers(gm()).guardedCellLists[0] = {{1, 0}};
  ControllerFields::CardRules(gm()).completeTowers = 2;
  ControllerFields::CardRules(gm()).guardCounts = {1, 2, 0, 0};
  const AiControllerValues before = ControllerSearchContext(gm()).CaptureValues();
  const AiStateSnapshot board = AiNodeExpander::CloneState(b.s);
  AiNodeExpander e(ctx(), Hooks());
  const std::vector<AiSearchNode> nodes = e.ExpandNode(b.s, 0, true, 1, false, 0);
  EXPECT_FALSE(nodes.empty());
  const AiStateSnapshot after = AiNodeExpander::CloneState(b.s);
  EXPECT_EQ(after.heights, board.heights);
  for (std::size_t p = 0; p < 2; ++p) {
    for (std::size_t w = 0; w < 2; ++w) {
      EXPECT_EQ(after.players[p].workers[w].x, board.players[p].workers[w].x);
      EXPECT_EQ(after.players[p].workers[w].y, board.players[p].workers[w].y);
      EXPECT_EQ(b.s.WorkerAt(static_cast<int>(p), static_cast<int>(w))->level, board.players[p].workers[w].level);
    }
  }
  const AiControllerValues now = ControllerSearchContext(gm()).CaptureValues();
  EXPECT_EQ(now.completeTowers, before.completeTowers);
  EXPECT_EQ(now.guardCounts, before.guardCounts);
  EXPECT_EQ(now.guardedCellLists, before.guardedCellLists);
}

TEST_F(NodeExpansionTest, AMoveWithoutBuildsGivesAChildOnlyWhenItDecides) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}});
  b.SetHeight(0, 0, 2);
  b.SetHeight(1, 0, 3);
  AiNodeExpander e(ctx(), Hooks(false));
  const std::vector<AiSearchNode> nodes = e.ExpandNode(b.s, 0, true, 1, false, 0);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].worker, 0);
  EXPECT_EQ(nodes[0].move.direction, V(1, 0));
  EXPECT_EQ(nodes[0].score, 1000000);
  EXPECT_EQ(nodes[0].build.worker, kNone);
  EXPECT_FALSE(IsSet(nodes[0].build.buildOffset));
}

TEST_F(NodeExpansionTest, AClimbOnThePerimeterScoresNothingWhileAnotherPlayerForbidsIt) {
  b.Make({{1, 0}, {-2, -2}}, {{-2, 2}, {0, -2}}, CardNoPerimeterWin, CardNone);
  // The state's mover is player 1, the controller's player (the root) is 0,
  // who holds the perimeter card.
  b.s.currentPlayer = 1;
  b.SetHeight(0, -2, 2);
  b.SetHeight(1, -2, 3);
  b.SetHeight(-1, -1, 3);
  AiNodeExpander e(ctx(), Hooks(false));
  const std::vector<AiSearchNode> nodes = e.ExpandNode(b.s, 1, false, 1, false, 0);
  // The perimeter climb is no win for player 1 here; its inner climb is
  // decided against the root.
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].move.direction, V(-1, 1));
  EXPECT_EQ(nodes[0].score, -1000000);
  // Five towers decide every move of the root player; while the other
  // player holds the perimeter card, a decided move that ends on the
  // perimeter is worth nothing.
  b.Make({{1, 1}, {-2, -2}}, {{-2, 2}, {0, -2}}, CardFiveTowers, CardNoPerimeterWin);
  ControllerFields::CardRules(gm()).completeTowers = 5;
  const std::vector<AiSearchNode> decided = AiNodeExpander(ctx(), Hooks(false)).ExpandNode(b.s, 0, true, 1, false, 0);
  int edge = 0;
  int inner = 0;
  for (const AiSearchNode& n : decided) {
    if (n.worker != 0) continue;
    const int x = 1 + Trunc(n.move.direction.x);
    const int y = 1 + Trunc(n.move.direction.y);
    const bool perimeter = x == 2 || y == 2;
    EXPECT_EQ(n.score, perimeter ? 0 : 1000000) << x << "," << y;
    (perimeter ? edge : inner) += 1;
  }
  EXPECT_EQ(edge, 5);
  EXPECT_EQ(inner, 3);
}

TEST_F(NodeExpansionTest, ADoubleMoveFoundFromEitherWorkerGivesOneChild) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}}, CardMoveBoth);
  AiExpansionHooks h = Hooks();
  // Worker 0 steps north with worker 1 stepping east, and worker 1 finds
  // the same double move (east, then north for worker 0) plus one of its own.
  h.generateMoves = [](AiSearchState&, int w, int) {
    AiMoveCandidate a;
    a.direction = w == 0 ? V(0, 1) : V(1, 0);
    a.secondDirection = w == 0 ? V(1, 0) : V(0, 1);
    std::vector<AiMoveCandidate> out{a};
    if (w == 1) {
      AiMoveCandidate own;
      own.direction = V(1, 1);
      own.secondDirection = V(-1, 0);
      out.push_back(own);
    }
    return out;
  };
  h.generateBuilds = [](AiSearchState&, int, int) {
    TurnRecord r;
    r.buildOffset = V(0, -1);
    return std::vector<TurnRecord>{r};
  };
  const std::vector<AiSearchNode> nodes = AiNodeExpander(ctx(), h).ExpandNode(b.s, 0, true, 1, false, 0);
  ASSERT_EQ(nodes.size(), 2u);
  int fromWorker1 = 0;
  for (const AiSearchNode& n : nodes) fromWorker1 += n.worker == 1 ? 1 : 0;
  EXPECT_EQ(fromWorker1, 1);
}

TEST_F(NodeExpansionTest, TheSnapshotTakesTheHeightUnderEachWorker) {
  b.Make({{0, 0}, {-2, -2}}, {{2, 2}, {2, -2}});
  b.s.HeightAt(0, 0) = 2;
  b.W(0, 0).level = 0;
  const AiStateSnapshot snap = AiNodeExpander::CloneState(b.s);
  EXPECT_EQ(snap.players[0].workers[0].level, 2);
  b.W(0, 0).cellX = 1;
  ControllerFields::CardRules(gm()).completeTowers = 9;
  b.s.hasSavedValues = true;
  b.s.savedValues.completeTowers = 3;
  RestoreTrialState(snap, b.s, false, gm());
  EXPECT_EQ(b.W(0, 0).cellX, 0);
  EXPECT_EQ(b.W(0, 0).level, 2);
  EXPECT_EQ(gm().CardRules().completeTowers, 9);
  RestoreTrialState(snap, b.s, true, gm());
  EXPECT_EQ(gm().CardRules().completeTowers, 3);
  // A worker taken off the board (parked outside the grid) keeps its level
  // and reads no height outside the grid.
  b.W(1, 0).cellX = 4;
  b.W(1, 0).cellY = 4;
  b.W(1, 0).level = 1;
  EXPECT_EQ(AiNodeExpander::CloneState(b.s).players[1].workers[0].level, 1);
}

}  // namespace
}  // namespace game
