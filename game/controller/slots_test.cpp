/*
 * Checks that marker lists, worker slots and cell objects stay in step with the scene when the
 * slot operations run. Each test starts from a fresh offline match with a cell size of 2, writes
 * the state it needs through ControllerFields and reads the result through the controller's own
 * accessors. Destroyed objects are checked only after an engine step, since their references
 * compare equal to null from then on. The online rule is tested by switching isOnline back on
 * inside a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controller/undo_and_slots.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/board/board_cell_input.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

class SlotsTest : public ::testing::Test, public testing::ControllerFixture {
 protected:
  void SetUp() override {
    StartMatch();
    // Offline, the slot calls take effect directly instead of waiting for the relay.
    ControllerFields::Seats(gm()).isOnline = false;
    // A size other than 1 makes world and cell coordinates differ, so a forgotten multiplication
    // or division shows up.
    ControllerFields::Geometry(gm()).cellSize = 2.0f;
  }
  Ref<GameObject> Marker(std::string_view tag, float x, float z, const std::string& name = "marker") {
    auto m = GameObject::New(name);
    m->set_tag(std::string(tag));
    m->transform()->set_position({x, 0.0f, z});
    return m;
  }
  // Destruction takes effect in the engine step, so tests call this before comparing a destroyed
  // object with null.
  static void EndFrame() { platform::Engine::Step(); }
};

TEST_F(SlotsTest, MarkerListsLoseEveryEntryOfTheCellAndKeepTheOrderOfTheRest) {
  // Two neighbouring entries of the cell and one at the very end would expose a loop that steps on
  // after erasing or stops too early.
  ControllerFields::Markers(gm()).guardedCellLists[1] = {{1, 1}, {1, 1}, {0, 2}, {1, 1}, {-2, 0}};
  // A second list shows that every player's list is searched, not just the first that matches.
  ControllerFields::Markers(gm()).guardedCellLists[3] = {{1, 1}};
  game::GameManager::UndoAndSlots::DestroyTaggedObjectsNear(gm(), 1, 1, false);
  EXPECT_EQ(gm().Markers().guardedCellLists[1], (std::vector<Vector2>{{0, 2}, {-2, 0}}));
  EXPECT_TRUE(gm().Markers().guardedCellLists[3].empty());

  // The two entries of cell (0, 0) differ in z, and both have to go.
  ControllerFields::Markers(gm()).markedCells = {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}};
  game::GameManager::UndoAndSlots::DestroyTaggedObjectsAtCell(gm(), 0, 0);
  EXPECT_EQ(gm().Markers().markedCells, (std::vector<Vector3>{{0, 1, 0}}));
}

TEST_F(SlotsTest, RaisedMarkersReportTheLastPlayerListThatLostAnEntry) {
  ControllerFields::Markers(gm()).linkedCellLists[0] = {{2, -1}, {0, 0}};
  ControllerFields::Markers(gm()).linkedCellLists[2] = {{2, -1}};
  auto on = Marker(config::kRaisedMarkerTag, 4.0f, -2.0f);
  // 4.5 divided by the cell size of 2 is 2.25, which is no whole cell.
  auto between = Marker(config::kRaisedMarkerTag, 4.5f, -2.0f);
  // Lists 0 and 2 both hold the cell, and the higher index is reported.
  EXPECT_EQ(game::GameManager::UndoAndSlots::DestroyTaggedObjectsAt(gm(), 2, -1, true), 2);
  EXPECT_EQ(gm().Markers().linkedCellLists[0], (std::vector<Vector2>{{0, 0}}));
  EXPECT_TRUE(gm().Markers().linkedCellLists[2].empty());
  // No list holds the cell any more; a marker standing there still goes.
  auto again = Marker(config::kRaisedMarkerTag, 4.0f, -2.0f);
  // The result speaks of the lists alone, so it is -1 although the new marker is destroyed as
  // well.
  EXPECT_EQ(game::GameManager::UndoAndSlots::DestroyTaggedObjectsAt(gm(), 2, -1, true), -1);
  EndFrame();
  EXPECT_EQ(on, nullptr);
  EXPECT_EQ(again, nullptr);
  EXPECT_NE(between, nullptr);  // between cells: never matched
}

TEST_F(SlotsTest, FindTaggedObjectAtCellRemovesTheCellOfTheNamedMarker) {
  ControllerFields::Markers(gm()).markedCells = {{1, -1, 0}, {2, 2, 1}};
  // World (2, -2) is cell (1, -1), the first of the two marked cells.
  Marker(config::kNamedMarkerTag, 2.0f, -2.0f, "NamedMarker1");
  game::GameManager::UndoAndSlots::FindTaggedObjectAtCell(gm(), "NamedMarker1");
  EXPECT_EQ(gm().Markers().markedCells, (std::vector<Vector3>{{2, 2, 1}}));
  // An unknown name must leave the remaining entry in place.
  game::GameManager::UndoAndSlots::FindTaggedObjectAtCell(gm(), "nothing of that name");
  EXPECT_EQ(gm().Markers().markedCells.size(), 1u);
}

TEST_F(SlotsTest, ThreeWorkerSlotsAddToTheTotalOnlyOnce) {
  ASSERT_EQ(gm().Seats().totalWorkers, 4);
  gm().SetThreeWorkerSlots(0, false);
  // Player 0 now has 3 slots and player 1 still has 2, making 5.
  EXPECT_EQ(gm().Seats().totalWorkers, 5);
  // The card resolution and the relay can both reach the same player.
  gm().SetThreeWorkerSlots(0, true);
  gm().SetThreeWorkerSlots(0, false);
  EXPECT_EQ(gm().Seats().totalWorkers, 5);
  EXPECT_EQ(gm().Board().players[0].workerCount, 3);
  EXPECT_EQ(gm().Board().players[0].workers.size(), 3u);
  gm().SetThreeWorkerSlots(1, false);
  // Both players have 3 slots by now.
  EXPECT_EQ(gm().Seats().totalWorkers, 6);
}

TEST_F(SlotsTest, OnlineOnlyTheRelayChangesSlotsAndAnUnknownPlayerChangesNothing) {
  // From here a call counts only when its last argument marks it as coming from the network.
  ControllerFields::Seats(gm()).isOnline = true;
  gm().SetThreeWorkerSlots(0, false);
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, false);
  EXPECT_EQ(gm().Board().players[0].workerCount, 2);
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, true);
  EXPECT_EQ(gm().Board().players[0].workerCount, 3);
  // One index below the range, the first one past two players, and one far outside.
  for (int player : {-1, 2, 1000}) {
    gm().SetThreeWorkerSlots(player, true);
    game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), player, true);
  }
  // The one accepted call made it 3 and 2; the refused ones added nothing.
  EXPECT_EQ(gm().Seats().totalWorkers, 5);
}

TEST_F(SlotsTest, AnExtraSlotKeepsTheWorkersAtTheirIndexes) {
  // The workers have to stand before the slot is added, otherwise the comparison below would only
  // be between empty slots.
  PlaceAll({"b2", "d4", "b4", "d2"});
  Worker* first = ControllerFields::Board(gm()).players[0].workers[0].get();
  Worker* second = ControllerFields::Board(gm()).players[0].workers[1].get();
  game::GameManager::UndoAndSlots::AddOneWorkerSlot(gm(), 0, false);
  const auto& workers = gm().Board().players[0].workers;
  ASSERT_EQ(workers.size(), 3u);
  EXPECT_EQ(workers[0].get(), first);
  EXPECT_EQ(workers[1].get(), second);
  EXPECT_EQ(workers[2], nullptr);
  EXPECT_EQ(gm().Seats().totalWorkers, 5);
}

TEST_F(SlotsTest, ACellObjectIsCreatedOnItsCellWithItsInputAndLayer) {
  auto prefab = GameObject::New("cell prefab");
  // CreateCellObject asks for a CellTapInput, and this component has to be found by that request.
  prefab->AddComponent<BoardCellInput>();
  // The child is there to show that the layer reaches below the cell's root object.
  auto child = GameObject::New("indicator");
  child->transform()->SetParent(prefab->transform(), false);
  auto container = GameObject::New(std::string(config::kCellsContainerName));
  auto target = GameObject::New("tap target");
  ControllerFields::Scene(gm()).cellPrefab = prefab;
  ControllerFields::Scene(gm()).cellInputTarget = target;
  ControllerFields::Geometry(gm()).groundHeight = 0.5f;
  // A height left on the cell, so that the reset to 0 can be seen. Heights are offset by 2, which
  // makes cell (1, -1) entry [3][1].
  ControllerFields::Board(gm()).heights[3][1] = 2;

  gm().CreateCellObject(4, 2);  // board cell (1, -1)
  const Ref<GameObject> cell = gm().Board().cellMarkers[4][2];
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(gm().Board().heights[3][1], 0);
  EXPECT_EQ(cell->name(), config::CellObjectName(4, 2));
  // The height is the ground's 0.5 plus the 0.1 by which a cell is raised; x and z are the cell
  // times 2.
  EXPECT_EQ(cell->transform()->position(), (Vector3{2.0f, 0.6f, -2.0f}));
  EXPECT_TRUE(cell->transform()->IsChildOf(container->transform()));
  const Ref<BoardCellInput> input = cell->GetComponent<BoardCellInput>();
  EXPECT_EQ(input->cellSize, 2.0f);
  EXPECT_EQ(input->target.get(), target.get());
  const int layer = platform::LayerMask::NameToLayer(config::kBoardCellLayerName);
  EXPECT_EQ(cell->layer(), layer);
  EXPECT_EQ(cell->transform()->GetChild(0)->gameObject()->layer(), layer);

  // The outer ring has no height entry; outside the grid nothing happens.
  const BoardTable<int> heights = gm().Board().heights;
  // Grid (0, 6) is board cell (-3, 3), on the outer ring: it gets an object but touches no height.
  // The two calls after it lie outside the grid.
  gm().CreateCellObject(0, 6);
  gm().CreateCellObject(7, 0);
  gm().CreateCellObject(-1, 3);
  EXPECT_EQ(gm().Board().heights, heights);
  EXPECT_NE(gm().Board().cellMarkers[0][6], nullptr);

  game::GameManager::UndoAndSlots::RefreshCellMarkers(gm());
  EndFrame();
  // The table itself is not cleared; the entry reads as null because its object is gone after the
  // frame.
  EXPECT_EQ(gm().Board().cellMarkers[4][2], nullptr);
  EXPECT_EQ(gm().Board().cellMarkers[0][6], nullptr);
}

TEST_F(SlotsTest, PlacementCountsAndWorkerPositions) {
  ControllerFields::Board(gm()).players[1].cardName = std::string(cards::PlacementSpacingCard.name());
  EXPECT_EQ(game::GameManager::UndoAndSlots::PlacementSpacingHolderCount(gm()), 1);
  EXPECT_EQ(game::GameManager::UndoAndSlots::PlacementSpacingHolderOrNone(gm(), 1), 1);
  EXPECT_EQ(game::GameManager::UndoAndSlots::PlacementSpacingHolderOrNone(gm(), 0), -1);
  // Player 5 does not exist and gets the same answer as a player without the card.
  EXPECT_EQ(game::GameManager::UndoAndSlots::PlacementSpacingHolderOrNone(gm(), 5), -1);
  // Placing a single worker leaves other slots without one, which the search has to pass over.
  PlaceAll({"b2"});
  gm().Board().players[0].workers[0]->transform()->set_position({-2.0f, 1.0f, -2.0f});
  // The height 99 does not matter, whereas half a unit off in z is already a miss.
  EXPECT_TRUE(game::GameManager::UndoAndSlots::IsWorkerAtPosition(gm(), -2.0f, 99.0f, -2.0f));
  EXPECT_FALSE(game::GameManager::UndoAndSlots::IsWorkerAtPosition(gm(), -2.0f, 1.0f, -2.5f));
}

}  // namespace
}  // namespace game
