// The candidate-cell markers of the four cards, on positions of the rules
// engine: which cells get a marker, where it stands, and the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/testing/card_actions_fixture.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace CA = config::card_actions;
using testing::ControllerFixture;

std::string Name(cards::CardId c) { return std::string(c.name()); }

class CandidateMarkersTest : public testing::CardActionsTest {
 protected:
  // The cells of the markers of one factory, sorted, and their points.
  std::vector<std::string> Marked(std::string_view factory) {
    std::vector<std::string> cells;
    for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
      if (e.name != factory) continue;
      const int x = static_cast<int>(std::lround(e.point.x / gm().Geometry().cellSize));
      const int y = static_cast<int>(std::lround(e.point.z / gm().Geometry().cellSize));
      cells.push_back(ControllerFixture::Cell(x, y));
    }
    std::sort(cells.begin(), cells.end());
    return cells;
  }
  void SetHeight(std::string_view cell, int level) {
    const Vector2 c = GameManager::NotationToCell(cell);
    ControllerFields::Board(gm()).heights[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.y)] = level;
  }
  std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(CandidateMarkersTest, MarkersAStandAroundTheOtherPlayersWorkersOncePerCell) {
  // Player 1 holds the card; player 0's call looks at player 1's workers on
  // b4 and c4, which share their neighbours.
  Start("", "", {"a1", "e1", "b4", "c4"});
  ControllerFields::Board(gm()).players[1].cardName = Name(CA::kOpponentNeighbourMarkerCard);
  ControllerFields::Geometry(gm()).cellSize = 2.0f;
  SetHeight("a5", 3);  // too high
  ControllerFields::Markers(gm()).markedCells.push_back({2.0f, 2.0f, 0.0f});  // e5... not a neighbour
  ControllerFields::Markers(gm()).markedCells.push_back({-1.0f, -1.0f, 0.0f});  // b2 is no neighbour either
  ControllerFields::Markers(gm()).markedCells.push_back({0.0f, 1.0f, 0.0f});  // c4 itself holds a worker
  ControllerFields::Markers(gm()).markedCells.push_back({-1.0f, 0.0f, 0.0f});  // b3: marked
  game::GameManager::ActionSteps::ShowHighestWorkerMarkers(gm(), 0);
  EXPECT_EQ(Marked("SpawnCardCellEffectD"),
            Sorted({"a3", "a4", "b5", "c3", "c5", "d3", "d4", "d5"}));
  EXPECT_EQ(EffectCount("FadeOutTaggedParticlesC"), 1);
  for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
    if (e.name == "SpawnCardCellEffectD") {
      EXPECT_FLOAT_EQ(e.point.y, gm().GetBuildingHeight(0.0f) + 0.3f);
    }
  }
}

TEST_F(CandidateMarkersTest, MarkersAPassCellsHeldByTransparentWorkersOnlyAndTheSweepAlwaysRuns) {
  Start("", "", {"a1", "b5", "b4", "e1"});
  ControllerFields::Board(gm()).players[1].cardName = Name(CA::kOpponentNeighbourMarkerCard);
  // Player 0's worker on b5 blocks its cell, unless player 0's card is the
  // transparent one.
  game::GameManager::ActionSteps::ShowHighestWorkerMarkers(gm(), 0);
  std::vector<std::string> marked = Marked("SpawnCardCellEffectD");
  EXPECT_EQ(std::count(marked.begin(), marked.end(), "b5"), 0);
  StartedEffectRoutines().clear();
  ControllerFields::Board(gm()).players[0].cardName = Name(CA::kTransparentCard);
  game::GameManager::ActionSteps::ShowHighestWorkerMarkers(gm(), 0);
  marked = Marked("SpawnCardCellEffectD");
  EXPECT_EQ(std::count(marked.begin(), marked.end(), "b5"), 1);
  // A call for player 1 looks at player 0, whose card is not the marker card.
  StartedEffectRoutines().clear();
  game::GameManager::ActionSteps::ShowHighestWorkerMarkers(gm(), 1);
  EXPECT_TRUE(Marked("SpawnCardCellEffectD").empty());
  EXPECT_EQ(EffectCount("FadeOutTaggedParticlesC"), 1);
}

TEST_F(CandidateMarkersTest, MarkersBStandOnLevelThreeEdgeCellsThatALegalMoveReachesWithOneSound) {
  SoundOn({CA::kPerimeterGuardMarkerSound});
  Start(Name(CA::kEdgeRingMarkerCard), "");
  // Player 0's workers on b2 and d2 may step onto a1, a3, e1 ... this move.
  for (const char* cell : {"a1", "a3", "c3", "e5", "c1"}) SetHeight(cell, 3);
  ControllerFields::Board(gm()).players[1].workers[0]->cellX = 0;  // a worker on c1
  ControllerFields::Board(gm()).players[1].workers[0]->cellY = -2;
  game::GameManager::ActionSteps::ShowPerimeterGuardMarkers(gm());
  // c3 is inner, e5 is reached by no move, c1 is taken.
  EXPECT_EQ(Marked("SpawnCardCellEffectA"), Sorted({"a1", "a3"}));
  EXPECT_EQ(SoundCount(CA::kPerimeterGuardMarkerSound), 1u);
  // Nothing to mark: no sound.
  StartedEffectRoutines().clear();
  SetHeight("a1", 0);
  SetHeight("a3", 0);
  game::GameManager::ActionSteps::ShowPerimeterGuardMarkers(gm());
  EXPECT_TRUE(Marked("SpawnCardCellEffectA").empty());
  EXPECT_EQ(SoundCount(CA::kPerimeterGuardMarkerSound), 1u);
}

TEST_F(CandidateMarkersTest, MarkersCStandOnGroundCellsNextToALevelTwoWorkerAndFollowTheLinkedCells) {
  SoundOn({CA::kLinkedTokenMarkerSound});
  Start("", "", {"a1", "e5", "c3", "e1"});
  ControllerFields::Board(gm()).players[0].cardName = Name(CA::kLevelTwoNeighbourMarkerCard);
  SetHeight("a1", 2);
  SetHeight("b1", 1);
  // a2 is linked to c3 (a worker stands there): kept; b2 is linked to d5
  // (free): dropped.
  ControllerFields::Markers(gm()).linkedCellLists[0] = {{-2.0f, -1.0f}, {0.0f, 0.0f}};
  ControllerFields::Markers(gm()).linkedCellLists[1] = {{-1.0f, -1.0f}, {1.0f, 2.0f}};
  game::GameManager::ActionSteps::ShowLinkedTokenMarkers(gm(), 0);
  EXPECT_EQ(Marked("SpawnCardCellEffectC"), Sorted({"a2"}));
  EXPECT_EQ(SoundCount(CA::kLinkedTokenMarkerSound), 1u);
  // With the player's counter above 0 the links do not matter.
  StartedEffectRoutines().clear();
  ControllerFields::CardRules(gm()).cardCounter[0] = 1;
  game::GameManager::ActionSteps::ShowLinkedTokenMarkers(gm(), 0);
  EXPECT_EQ(Marked("SpawnCardCellEffectC"), Sorted({"a2", "b2"}));
  // A worker not on level 2 gets none.
  StartedEffectRoutines().clear();
  SetHeight("a1", 1);
  game::GameManager::ActionSteps::ShowLinkedTokenMarkers(gm(), 0);
  EXPECT_TRUE(Marked("SpawnCardCellEffectC").empty());
}

TEST_F(CandidateMarkersTest, MarkersDStandOnReachableNeighboursThatTheRulesRefuse) {
  SoundOn({CA::kForcedApproachMarkerSound});
  // Player 1's card forbids moving down; player 0's worker on b2 stands on
  // level 1.
  Start("", "");
  ControllerFields::Board(gm()).players[1].cardName = Name(cards::NoDescentCard);
  ControllerFields::Board(gm()).players[0].cardName = Name(CA::kRefusedStepMarkerCard);
  SetHeight("b2", 1);
  SetHeight("a1", 2);  // a climb of one: allowed
  SetHeight("a2", 3);  // too high to reach
  SetHeight("a3", 4);  // a dome
  ControllerFields::Turn(gm()).selectedWorker = kNone;
  game::GameManager::ActionSteps::ShowForcedApproachMarkers(gm(), 0);
  EXPECT_EQ(EffectCount("ReplaceTaggedWithEffectA"), 1);
  EXPECT_TRUE(Marked("SpawnCardCellEffectB").empty());
  ControllerFields::Turn(gm()).selectedWorker = 0;
  game::GameManager::ActionSteps::ShowForcedApproachMarkers(gm(), 0);
  // The rules answer from the live match, which has no such heights: what
  // they refuse there is marked, but never a cell out of reach or a dome.
  const std::vector<std::string> marked = Marked("SpawnCardCellEffectB");
  for (const std::string& cell : marked) {
    EXPECT_TRUE(cell == "b1" || cell == "b3" || cell == "c1" || cell == "c2" || cell == "c3") << cell;
  }
  EXPECT_EQ(SoundCount(CA::kForcedApproachMarkerSound), marked.empty() ? 0u : 1u);
  for (const StartedEffectRoutine& e : StartedEffectRoutines()) {
    if (e.name == "SpawnCardCellEffectB") {
      EXPECT_EQ(e.player, 1);  // the marker variant
    }
  }
}

}  // namespace
}  // namespace game
