/*
 * Checks the turn backup by driving SaveTurnState and RestoreTurnState on a live GameManager. The
 * usual path is to change the live fields through ControllerFields, save, change them again,
 * restore, and compare a snapshot from Capture with an earlier one. PlayATurn supplies bulk
 * changes whose values depend on a salt, so two turns with different salts leave different state
 * behind. Other cases set single fields by hand to pin down the rules for computer flags, shared
 * lists and a restore without a save. The final test needs no match and covers the array copy
 * functions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/match_steps.h"
#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "game/model/marker_lists.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

// The backed-up part of every group, as it stands in the live fields.
struct LiveSaved {
  MarkerLists markers;
  // The Saved types are the parts of the live groups that a restore writes back. Copying a live
  // group into one drops its remaining fields, so a comparison of snapshots ignores what the
  // backup does not hold.
  TurnSwitchesSaved switches;
  SeatsSaved seats;
  // These hold moveDecisionOpen and buildDecisionOpen, in that order.
  bool passF = false, passG = false;
  CardRuleSaved cardRules;
  SecondKindSaved secondKind;
  std::vector<bool> computer;
};

LiveSaved Capture(const GameManager& gm) {
  // The values are matched to the fields by position. The two busy flags are both bool, so
  // swapping them would still compile and only mislabel a failure. The computer flags start empty
  // and are filled by the loop.
  LiveSaved s{gm.Markers(), gm.Switches(), gm.Seats(), gm.Busy()[BusyFlag::moveDecisionOpen],
              gm.Busy()[BusyFlag::buildDecisionOpen], gm.CardRules(), gm.SecondKind(), {}};
  for (const PlayerState& p : gm.Board().players) s.computer.push_back(p.isComputer);
  return s;
}

// EXPECT rather than ASSERT lets the comparison go on after a mismatch, so one run names every
// group that differs.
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
  // Lists grow and flags flip, so calls add up: a second call lengthens the lists further and
  // turns a flipped flag back to where it began.
  for (auto& list : ControllerFields::Markers(gm).guardedCellLists) list.push_back({f, 0});
  ControllerFields::Markers(gm).markedCells.push_back({f, 1, 2});
  ControllerFields::Markers(gm).linkedCellLists[1].push_back({0, f});
  ControllerFields::Markers(gm).markerPoints.push_back({f, f});
  ControllerFields::Switches(gm).cardPanelOpen = !gm.Switches().cardPanelOpen;
  // Swaps seats 0 and 1, which presumes that localPlayer is one of the two.
  ControllerFields::Seats(gm).localPlayer = 1 - gm.Seats().localPlayer;
  ControllerFields::Busy(gm)[BusyFlag::moveDecisionOpen] = !gm.Busy()[BusyFlag::moveDecisionOpen];
  ControllerFields::Busy(gm)[BusyFlag::buildDecisionOpen] = !gm.Busy()[BusyFlag::buildDecisionOpen];
  CardRuleState& c = ControllerFields::CardRules(gm);
  c.extraWorkerPlayers.push_back(salt);
  // Added to, not set: after salts 3 and 5 the counter is 8 above its start, and a restore to a
  // save made between them must bring it back to 3 above.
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
  c.trackedPoint4 = {f, -f};
  c.trackedPointSingle = {-f, f};
  c.cardText = "turn " + std::to_string(salt);
  c.powerTakenFrom = salt;
  // A new list object each time, so the pointer changes as well as the entry, and a restore has to
  // bring the earlier pointer back.
  c.slotEntries = std::make_shared<std::vector<CardOption>>(1, CardOption{"Vole", salt});
  c.specialEntryOptionIndex = salt;
  c.cellEffectWorker = salt;
  c.specialEntryPending[1] = !c.specialEntryPending[1];
  c.taggedObjectCounts[0] = salt;  // not backed up
  SecondKindCardState& s = ControllerFields::SecondKind(gm);
  s.levelAtTurnStart = salt;
  s.levelAfterStep = salt + 1;
  s.swapRecordedWorker[1] = salt;
  s.countedRecordedWorker[0] = salt;
  s.cardState[0] = salt;
  s.threeFlagsPerPlayer[1][2] = !s.threeFlagsPerPlayer[1][2];
  s.fourFlagsPerPlayer[0][3] = !s.fourFlagsPerPlayer[0][3];
  for (auto& row : s.workerPowerFlags) row = {true, true};
  s.sparePlayerFlags[5][1] = !s.sparePlayerFlags[5][1];
  s.cardStateCounts[1] = salt;
  s.pathLists[0].push_back({f, f});  // not backed up
  for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = !p.isComputer;
  // The remainder keeps the height between 0 and 4: salt 3 writes 3, salt 5 writes 0.
  ControllerFields::Board(gm).heights[0][0] = salt % 5;  // the board is not part of the backup
  ControllerFields::Turn(gm).selectedWorker = salt % 2;
}

class TurnBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch("Hare", "Vole");
    fx.PlaceAll({"a1", "b2", "e5", "d4"});
  }
  testing::ControllerFixture fx;
  // Bound to the manager inside fx, so fx has to be declared first: members are initialised in the
  // order of their declaration.
  GameManager& gm = fx.gm();
};

TEST_F(TurnBackupTest, ARestoreGivesBackEveryBackedUpGroupAsSavedAndNothingElse) {
  // A first turn before the save moves the fields off their starting values, so a restore that
  // merely reset them would not match.
  PlayATurn(gm, 3);
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::HandOverCard.name());
  ControllerFields::Turn(gm).currentPlayer = 1;  // the undo brings the computer flags back for this card
  const LiveSaved atSave = Capture(gm);
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  game::GameManager::MatchSteps::SaveTurnState(gm);

  PlayATurn(gm, 5);
  // RestoreTurnState looks at the live current player and that player's card name at the moment of
  // the call; the backup holds neither.
  ControllerFields::Turn(gm).currentPlayer = 1;
  // Taken after the second turn, since these fields must keep their latest values: the corner
  // height stays 0 from salt 5 and does not return to the 3 it had at the save.
  const auto heights = gm.Board().heights;
  const auto tagged = gm.CardRules().taggedObjectCounts;
  const auto pathLists = gm.SecondKind().pathLists;
  game::GameManager::MatchSteps::RestoreTurnState(gm, true);

  ExpectSameGroups(Capture(gm), atSave);
  // Not in the backup: the board, the selection, the unsaved card fields, the
  // rules-engine match.
  EXPECT_EQ(gm.Board().heights, heights);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_EQ(gm.CardRules().taggedObjectCounts, tagged);
  EXPECT_EQ(gm.SecondKind().pathLists, pathLists);
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
}

TEST_F(TurnBackupTest, TwoRestoresAfterOneSaveGiveTheSameStateEvenWhenTheTurnAppendedToTheLists) {
  PlayATurn(gm, 2);
  game::GameManager::MatchSteps::SaveTurnState(gm);
  const LiveSaved saved = Capture(gm);
  PlayATurn(gm, 4);
  // With isUndo false the computer flags come back whatever card the mover holds, so all groups
  // can be compared.
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  ExpectSameGroups(Capture(gm), saved);
  // The restored turn appends to its lists again: the backup keeps its own.
  ControllerFields::Markers(gm).linkedCellLists[1].push_back({9, 9});
  ControllerFields::Markers(gm).markerPoints.push_back({9, 9});
  ControllerFields::CardRules(gm).extraWorkerPlayers.push_back(9);
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  ExpectSameGroups(Capture(gm), saved);
}

TEST_F(TurnBackupTest, TheOptionListIsSavedByReference) {
  ControllerFields::CardRules(gm).slotEntries = std::make_shared<std::vector<CardOption>>(2, CardOption{"Tide", 18});
  game::GameManager::MatchSteps::SaveTurnState(gm);
  // An entry changed in place stays changed: the backup names the same list.
  (*gm.CardRules().slotEntries)[0].cardName = "Otter";
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  EXPECT_EQ((*gm.CardRules().slotEntries)[0].cardName, "Otter");
  // A new list put in its place is replaced by the saved one.
  const CardOptionList saved = gm.CardRules().slotEntries;
  ControllerFields::CardRules(gm).slotEntries = std::make_shared<std::vector<CardOption>>();
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  // Compares the pointers, so a different list with equal entries would not pass.
  EXPECT_EQ(gm.CardRules().slotEntries, saved);
}

TEST_F(TurnBackupTest, AnUndoKeepsTheComputerFlagsUnlessTheMoverHoldsTheHandOverCard) {
  ControllerFields::Board(gm).players[0].isComputer = true;
  game::GameManager::MatchSteps::SaveTurnState(gm);
  ControllerFields::Board(gm).players[0].isComputer = false;
  ControllerFields::Turn(gm).currentPlayer = 0;  // holds "Hare"
  game::GameManager::MatchSteps::RestoreTurnState(gm, true);
  EXPECT_FALSE(gm.Board().players[0].isComputer);
  // The analysis reset always brings them back.
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  EXPECT_TRUE(gm.Board().players[0].isComputer);
  // The restore before this set the flag to true. It is cleared again so that the last expectation
  // can only be met by a further restore.
  ControllerFields::Board(gm).players[0].isComputer = false;
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::HandOverCard.name());
  game::GameManager::MatchSteps::RestoreTurnState(gm, true);
  EXPECT_TRUE(gm.Board().players[0].isComputer);
}

TEST_F(TurnBackupTest, TheComputerFlagsOfEveryPlayerAreKeptWhateverTheNumberOfPlayers) {
  // Resized before the save because SaveTurnState takes the length of its flag list from the
  // current number of players.
  ControllerFields::Board(gm).players.resize(4);
  for (std::size_t i = 0; i < 4; ++i) ControllerFields::Board(gm).players[i].isComputer = (i % 2 == 1);
  game::GameManager::MatchSteps::SaveTurnState(gm);
  for (PlayerState& p : ControllerFields::Board(gm).players) p.isComputer = !p.isComputer;
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(gm.Board().players[i].isComputer, i % 2 == 1) << i;
  // Fewer players at the restore than at the save: only those are written.
  ControllerFields::Board(gm).players.resize(2);
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  EXPECT_FALSE(gm.Board().players[0].isComputer);
  EXPECT_TRUE(gm.Board().players[1].isComputer);
}

TEST_F(TurnBackupTest, ARestoreBeforeAnySaveLeavesTheMatchAsItIs) {
  PlayATurn(gm, 6);
  // Set outright because PlayATurn flips the seat, which would leave the value expected at the end
  // dependent on the starting one.
  ControllerFields::Seats(gm).localPlayer = 1;
  const LiveSaved before = Capture(gm);
  game::GameManager::MatchSteps::RestoreTurnState(gm, true);
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  LiveSaved after = Capture(gm);
  ExpectSameGroups(after, before);
  EXPECT_EQ(gm.Seats().localPlayer, 1);

  // The same in the next match: its first restore waits for its first save.
  game::GameManager::MatchSteps::SaveTurnState(gm);
  // Starting a match has to clear the taken mark; otherwise the restore below would write the
  // previous match's groups over the new ones.
  fx.StartMatch("Hare", "Vole");
  ControllerFields::Seats(gm).localPlayer = 1;
  const LiveSaved nextMatch = Capture(gm);
  game::GameManager::MatchSteps::RestoreTurnState(gm, true);
  ExpectSameGroups(Capture(gm), nextMatch);
}

// A restore replaces a list rather than merging it, so a saved empty list must empty a filled one.
// Every cell of the table is inverted after the save, so each one shows whether it was written
// back. Passing isUndo as true makes no difference here, as it governs the computer flags alone.
TEST_F(TurnBackupTest, AnEmptyWorkerListAndTheWholeFlagTableComeBack) {
  ControllerFields::CardRules(gm).extraWorkerPlayers.clear();
  ControllerFields::SecondKind(gm).workerPowerFlags = {{{true, false}, {false, true}}};
  game::GameManager::MatchSteps::SaveTurnState(gm);
  ControllerFields::CardRules(gm).extraWorkerPlayers = {1, 0, 1};
  ControllerFields::SecondKind(gm).workerPowerFlags = {{{false, true}, {true, false}}};
  game::GameManager::MatchSteps::RestoreTurnState(gm, true);
  EXPECT_TRUE(gm.CardRules().extraWorkerPlayers.empty());
  // The parentheses around the expected array are needed: the preprocessor would otherwise split
  // the macro's arguments at the commas inside the angle brackets and braces.
  EXPECT_EQ(gm.SecondKind().workerPowerFlags, (std::array<std::array<bool, 2>, 2>{{{true, false}, {false, true}}}));
}

TEST(CopyArraysTest, CopiesShareNothingWithTheirSource) {
  std::vector<Vector2> points = {{1, 2}, {-2, 0}};
  std::vector<Vector2> copy = GameManager::CopyPointArray(points);
  // Changing the source after the copy would show through if the two shared storage.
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
