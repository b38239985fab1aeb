#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "game/controller/state/marker_lists.h"
#include "match/game_match.h"

namespace game {
namespace {

// The backed-up part of every group, as it stands in the live fields.
struct LiveSaved {
  MarkerLists markers;
  TurnSwitchesSaved switches;
  SeatsSaved seats;
  bool passF = false, passG = false;
  CardRuleSaved cardRules;
  SecondKindSaved secondKind;
  std::vector<bool> computer;
};

LiveSaved Capture(const GameManager& gm) {
  LiveSaved s{gm.Markers(), gm.switches, gm.seats, gm.busy[BusyFlag::moveDecisionOpen],
              gm.busy[BusyFlag::buildDecisionOpen], gm.cardRules, gm.secondKind, {}};
  for (const PlayerState& p : gm.board.players) s.computer.push_back(p.isComputer);
  return s;
}

void ExpectSameGroups(const LiveSaved& a, const LiveSaved& b) {
  EXPECT_EQ(a.markers, b.markers) << "marker lists";
  EXPECT_EQ(a.switches, b.switches) << "turn switches";
  EXPECT_EQ(a.seats, b.seats) << "seats";
  EXPECT_EQ(a.passF, b.passF) << "passStepFFlag";
  EXPECT_EQ(a.passG, b.passG) << "passStepGFlag";
  EXPECT_EQ(a.cardRules, b.cardRules) << "card rule state";
  EXPECT_EQ(a.secondKind, b.secondKind) << "second-kind card state";
  EXPECT_EQ(a.computer, b.computer) << "computer flags";
}

// A turn's worth of changes to every backed-up field (and a few that are not).
void PlayATurn(GameManager& gm, int salt) {
  const float f = static_cast<float>(salt);
  for (auto& list : ControllerFields::Markers(gm).guardedCellLists) list.push_back({f, 0});
  ControllerFields::Markers(gm).markedCells.push_back({f, 1, 2});
  ControllerFields::Markers(gm).linkedCellLists[1].push_back({0, f});
  ControllerFields::Markers(gm).markerPoints.push_back({f, f});
  gm.switches.cardPanelOpen = !gm.switches.cardPanelOpen;
  gm.switches.cardTurnSwitchB = !gm.switches.cardTurnSwitchB;
  gm.seats.localPlayer = 1 - gm.seats.localPlayer;
  gm.seats.turnSwitchC = !gm.seats.turnSwitchC;
  gm.seats.turnSwitchD = !gm.seats.turnSwitchD;
  gm.busy[BusyFlag::moveDecisionOpen] = !gm.busy[BusyFlag::moveDecisionOpen];
  gm.busy[BusyFlag::buildDecisionOpen] = !gm.busy[BusyFlag::buildDecisionOpen];
  CardRuleState& c = gm.cardRules;
  c.extraWorkerPlayers.push_back(salt);
  c.cardStepCounter += salt;
  c.bannedCellX = salt;
  c.climbBlocked[1] = !c.climbBlocked[1];
  c.climbBlockedBy[0] = salt;
  c.otherSecondBuildFirstCell = {salt, -salt};
  c.aiLevels[1] = salt;
  c.cardCounter[3] = salt;
  c.doubleClimbUsed[2] = !c.doubleClimbUsed[2];
  c.cardTarget[0] = salt;
  c.directionX = 1;
  c.cardPlayerCellsY[1] = salt;
  c.specialStepArmed = !c.specialStepArmed;
  c.cardPlayerCountsE[3] = salt;
  c.trackedPoint4 = {f, -f};
  c.trackedPointSingle = {-f, f};
  c.cardText = "turn " + std::to_string(salt);
  c.powerTakenFrom = salt;
  c.slotEntries = std::make_shared<std::vector<CardOption>>(1, CardOption{"Vole", salt});
  c.optionIndexB = salt;
  c.cardCellE = {salt, salt};
  c.cellEffectWorker = salt;
  c.specialEntryPending[1] = !c.specialEntryPending[1];
  c.cardTurnSwitchK = c.cardTurnSwitchL = true;
  c.cardPlayerCountsF[0] = salt;  // not backed up
  SecondKindCardState& s = gm.secondKind;
  s.levelAtTurnStart = salt;
  s.levelAfterStep = salt + 1;
  s.cardStateInts[1] = salt;
  s.cardStateIntsD[0] = salt;
  s.cardState[0] = salt;
  s.cardStateTableA[1][2] = !s.cardStateTableA[1][2];
  s.cardStateTableB[0][3] = !s.cardStateTableB[0][3];
  for (auto& row : s.cardStateTableC) row = {true, true};
  s.cardStateFlagsG[1] = !s.cardStateFlagsG[1];
  s.cardStateCounts[1] = salt;
  s.pathLists[0].push_back({f, f});  // not backed up
  for (PlayerState& p : gm.board.players) p.isComputer = !p.isComputer;
  gm.board.heights[0][0] = salt % 5;  // the board is not part of the backup
  gm.turn.selectedWorker = salt % 2;
}

class TurnBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch("Hare", "Vole");
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
  }
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(TurnBackupTest, ARestoreGivesBackEveryBackedUpGroupAsSavedAndNothingElse) {
  PlayATurn(gm, 3);
  gm.board.players[1].cardName = std::string(cards::HandOverCard.name());
  gm.turn.currentPlayer = 1;  // the undo brings the computer flags back for this card
  const LiveSaved atSave = Capture(gm);
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  gm.SaveTurnState();

  PlayATurn(gm, 5);
  gm.turn.currentPlayer = 1;
  const auto heights = gm.board.heights;
  const auto countsF = gm.cardRules.cardPlayerCountsF;
  const auto pathLists = gm.secondKind.pathLists;
  gm.RestoreTurnState(true);

  ExpectSameGroups(Capture(gm), atSave);
  EXPECT_FALSE(gm.cardRules.cardTurnSwitchK);
  EXPECT_FALSE(gm.cardRules.cardTurnSwitchL);
  // Not in the backup: the board, the selection, the unsaved card fields, the
  // rules-engine match.
  EXPECT_EQ(gm.board.heights, heights);
  EXPECT_EQ(gm.turn.selectedWorker, 1);
  EXPECT_EQ(gm.cardRules.cardPlayerCountsF, countsF);
  EXPECT_EQ(gm.secondKind.pathLists, pathLists);
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
}

TEST_F(TurnBackupTest, TwoRestoresAfterOneSaveGiveTheSameStateEvenWhenTheTurnAppendedToTheLists) {
  PlayATurn(gm, 2);
  gm.SaveTurnState();
  const LiveSaved saved = Capture(gm);
  PlayATurn(gm, 4);
  gm.RestoreTurnState(false);
  ExpectSameGroups(Capture(gm), saved);
  // The restored turn appends to its lists again: the backup keeps its own.
  ControllerFields::Markers(gm).linkedCellLists[1].push_back({9, 9});
  ControllerFields::Markers(gm).markerPoints.push_back({9, 9});
  gm.cardRules.extraWorkerPlayers.push_back(9);
  gm.RestoreTurnState(false);
  ExpectSameGroups(Capture(gm), saved);
}

TEST_F(TurnBackupTest, TheOptionListIsSavedByReference) {
  gm.cardRules.slotEntries = std::make_shared<std::vector<CardOption>>(2, CardOption{"Tide", 18});
  gm.SaveTurnState();
  // An entry changed in place stays changed: the backup names the same list.
  (*gm.cardRules.slotEntries)[0].cardName = "Otter";
  gm.RestoreTurnState(false);
  EXPECT_EQ((*gm.cardRules.slotEntries)[0].cardName, "Otter");
  // A new list put in its place is replaced by the saved one.
  const CardOptionList saved = gm.cardRules.slotEntries;
  gm.cardRules.slotEntries = std::make_shared<std::vector<CardOption>>();
  gm.RestoreTurnState(false);
  EXPECT_EQ(gm.cardRules.slotEntries, saved);
}

TEST_F(TurnBackupTest, AnUndoKeepsTheComputerFlagsUnlessTheMoverHoldsTheHandOverCard) {
  gm.board.players[0].isComputer = true;
  gm.SaveTurnState();
  gm.board.players[0].isComputer = false;
  gm.turn.currentPlayer = 0;  // holds "Hare"
  gm.RestoreTurnState(true);
  EXPECT_FALSE(gm.board.players[0].isComputer);
  // The analysis reset always brings them back.
  gm.RestoreTurnState(false);
  EXPECT_TRUE(gm.board.players[0].isComputer);
  gm.board.players[0].isComputer = false;
  gm.board.players[0].cardName = std::string(cards::HandOverCard.name());
  gm.RestoreTurnState(true);
  EXPECT_TRUE(gm.board.players[0].isComputer);
}

TEST_F(TurnBackupTest, TheComputerFlagsOfEveryPlayerAreKeptWhateverTheNumberOfPlayers) {
  gm.board.players.resize(4);
  for (std::size_t i = 0; i < 4; ++i) gm.board.players[i].isComputer = (i % 2 == 1);
  gm.SaveTurnState();
  for (PlayerState& p : gm.board.players) p.isComputer = !p.isComputer;
  gm.RestoreTurnState(false);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(gm.board.players[i].isComputer, i % 2 == 1) << i;
  // Fewer players at the restore than at the save: only those are written.
  gm.board.players.resize(2);
  gm.RestoreTurnState(false);
  EXPECT_FALSE(gm.board.players[0].isComputer);
  EXPECT_TRUE(gm.board.players[1].isComputer);
}

TEST_F(TurnBackupTest, ARestoreBeforeAnySaveLeavesTheMatchAsItIs) {
  PlayATurn(gm, 6);
  gm.seats.localPlayer = 1;
  const LiveSaved before = Capture(gm);
  gm.RestoreTurnState(true);
  gm.RestoreTurnState(false);
  LiveSaved after = Capture(gm);
  // Even the two flags without a backup stay: nothing was taken back.
  EXPECT_TRUE(gm.cardRules.cardTurnSwitchK);
  ExpectSameGroups(after, before);
  EXPECT_EQ(gm.seats.localPlayer, 1);

  // The same in the next match: its first restore waits for its first save.
  gm.SaveTurnState();
  fx.StartMatch("Hare", "Vole");
  gm.seats.localPlayer = 1;
  const LiveSaved nextMatch = Capture(gm);
  gm.RestoreTurnState(true);
  ExpectSameGroups(Capture(gm), nextMatch);
}

TEST_F(TurnBackupTest, AnEmptyWorkerListAndTheWholeFlagTableComeBack) {
  gm.cardRules.extraWorkerPlayers.clear();
  gm.secondKind.cardStateTableC = {{{true, false}, {false, true}}};
  gm.SaveTurnState();
  gm.cardRules.extraWorkerPlayers = {1, 0, 1};
  gm.secondKind.cardStateTableC = {{{false, true}, {true, false}}};
  gm.RestoreTurnState(true);
  EXPECT_TRUE(gm.cardRules.extraWorkerPlayers.empty());
  EXPECT_EQ(gm.secondKind.cardStateTableC, (std::array<std::array<bool, 2>, 2>{{{true, false}, {false, true}}}));
}

TEST(CopyArraysTest, CopiesShareNothingWithTheirSource) {
  std::vector<Vector2> points = {{1, 2}, {-2, 0}};
  std::vector<Vector2> copy = GameManager::CopyPointArray(points);
  points[0] = {0, 0};
  EXPECT_EQ(copy, (std::vector<Vector2>{{1, 2}, {-2, 0}}));
  std::vector<Vector3> cells = {{1, 2, 3}};
  std::vector<Vector3> cellCopy = GameManager::CopyCellArray(cells);
  cells.clear();
  EXPECT_EQ(cellCopy.size(), 1u);
  EXPECT_TRUE(GameManager::CopyPointArray({}).empty());
}

}  // namespace
}  // namespace game
