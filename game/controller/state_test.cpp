/*
 * Checks the controller's shared state at three moments: as first built, after a match reset, and
 * after the per-turn reset of card state. The reset tests first fill fields with values that
 * neither start nor reset would give, then run the reset and compare, so a field wrongly cleared
 * shows up as well as one wrongly kept. State is read through the manager's accessors and mostly
 * written through `ControllerFields`. The turn backup is a separate copy, so it is filled and
 * checked beside the live state. Smaller tests cover the busy flag table, the stored play mode,
 * the synchronised value and colour texts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/protected_prefs.h"
#include "game/controller/match_steps.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/names/controller_config.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/model/display_texts.h"
#include "game/model/marker_lists.h"
#include "game/model/presentation_state.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/turn_backup.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/extra_card_flags.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/timers_messages.h"
#include "game/model/turn_state.h"
#include "game/model/turn_switches.h"

namespace game {
namespace {

class ControllerStateTest : public ::testing::Test {
 protected:
  // Must stay declared before `gm`: members are initialised in declaration order, and the
  // reference is taken from this fixture.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

// Does not call the match reset, because start and reset values are not the same everywhere. For
// example `reportEligible` is true here but false after the reset in the later test.
TEST_F(ControllerStateTest, AFreshControllerHoldsTheInitialValuesOfEveryGroup) {
  // 1. scene settings
  EXPECT_EQ(gm.Scene().playerCount, 2);
  EXPECT_EQ(gm.Scene().workersPerPlayer, 2);
  EXPECT_FALSE(gm.Scene().evaluationEnabled || gm.Scene().evaluationReady || gm.Scene().evaluationShown);
  // 2. marker lists: all empty
  EXPECT_EQ(gm.Markers(), MarkerLists{});
  // 3. presentation
  EXPECT_TRUE(gm.Presentation().markerObjects.empty());
  EXPECT_TRUE(gm.Presentation().outcomeCache.empty());
  // 4. board
  EXPECT_TRUE(gm.Board().players.empty());
  for (int x = 0; x < kBoardSize; ++x) {
    for (int y = 0; y < kBoardSize; ++y) {
      // The board arrays are checked cell by cell, so an array left without an initialiser is
      // caught at whichever cell holds a stray value.
      EXPECT_EQ(gm.Board().heights[x][y], 0);
      EXPECT_EQ(gm.Board().cellRotations[x][y], 0.0f);
      EXPECT_FALSE(gm.Board().cellFlags[x][y]);
    }
  }
  // 5. turn and selection
  EXPECT_EQ(gm.Turn().currentPlayer, -1);
  EXPECT_EQ(gm.Turn().placingPlayer, -1);
  EXPECT_EQ(gm.Turn().selectedWorker, -1);
  EXPECT_EQ(gm.Turn().previousWorker, -1);
  // -10 marks "no cell" while -1 marks "no player or worker". The two must not be swapped: a
  // tapped coordinate compared with -1 would not be recognised as empty.
  EXPECT_EQ(gm.Turn().tappedCellX, -10);
  EXPECT_EQ(gm.Turn().tappedCellY, -10);
  EXPECT_EQ(gm.Turn().placedWorkers, 0);
  // 6. geometry
  EXPECT_EQ(gm.Geometry().placementScale, 1.0f);
  // 7. turn switches
  EXPECT_EQ(gm.Switches().turnTimer, 45.0f);
  EXPECT_EQ(gm.SyncedInt(), 0);
  EXPECT_FALSE(gm.Switches().cardPanelOpen);
  // 8. seats
  EXPECT_TRUE(gm.Seats().isOnline);
  EXPECT_TRUE(gm.Seats().reportEligible);
  EXPECT_EQ(gm.Seats().localPlayer, 0);
  EXPECT_EQ(gm.Seats().handOverTarget, -1);
  EXPECT_EQ(gm.Seats().savedLocalPlayer, -1);
  EXPECT_EQ(gm.Seats().totalWorkers, 0);
  // card rule state of the turn
  EXPECT_EQ(gm.CardRules().bannedCellX, -10);
  // The extra parentheses are needed: without them the preprocessor would split the macro argument
  // at the comma inside the braces. Both entries are spelled out because an array initialiser with
  // one value would leave the second entry at 0, which is a real player index.
  EXPECT_EQ(gm.CardRules().climbBlockedBy, (PerPair<int>{-1, -1}));
  EXPECT_EQ(gm.CardRules().taggedObjectCounts, kSlotStartCounts);
  EXPECT_EQ(gm.CardRules().trackedPointSingle, kNoCellPoint);
  EXPECT_EQ(gm.CardRules().otherSecondBuildFirstCell, (CellPair{-10, -10}));
  EXPECT_EQ(gm.CardRules().scriptStep, -1);
  EXPECT_EQ(gm.CardRules().stepStartLevel, -10);
  // A null pointer means that no option list has been drawn, which differs from a list that exists
  // but is empty. Code that reads the options has to test the pointer first.
  EXPECT_EQ(gm.CardRules().slotEntries, nullptr);
  // 9. busy flags: only the ready flag is set
  for (std::size_t i = 0; i < kBusyFlagCount; ++i) {
    // Compares each flag with "is this the ready flag", so one loop proves both that `boardReady`
    // is set and that the others are clear. The streamed name tells which flag failed, as the
    // index alone would be hard to read.
    EXPECT_EQ(gm.Busy().values[i], static_cast<BusyFlag>(i) == BusyFlag::boardReady) << kBusyFlagNames[i];
  }
  // 10. backup: the local seat starts at -1, no computer flags yet
  EXPECT_EQ(gm.turnBackup.seats.localPlayer, -1);
  EXPECT_TRUE(gm.turnBackup.computerFlags.empty());
  EXPECT_FALSE(gm.turnBackup.taken);
  // 11. timers and messages
  EXPECT_EQ(gm.Timers().turnTimeLimit, 45.0f);
  EXPECT_EQ(gm.Timers().settingsStatus, 2);
  EXPECT_EQ(gm.Timers().settingsCount, 3.0f);
  // 12. display texts in the first language
  EXPECT_EQ(gm.Texts().textTable[1], "Player ");
  EXPECT_EQ(gm.Texts().textTable[42], "\n");
  // 13. match, threads, mode
  EXPECT_EQ(gm.Links().match, nullptr);
  EXPECT_TRUE(gm.Links().turnUntouched);
  EXPECT_TRUE(gm.Links().turnChangeSwitch);
  EXPECT_EQ(gm.Links().mode, 1);
  EXPECT_FALSE(gm.Links().pendingMoveText.has_value());
  // second-kind card state and the further flags
  EXPECT_EQ(static_cast<const SecondKindSaved&>(gm.SecondKind()), SecondKindSaved{});
  // Names the value -1 outright. The comparison above uses the struct's own defaults on both
  // sides, so it would still pass if a default were changed to 0.
  EXPECT_EQ(gm.SecondKind().swapRecordedWorker, (PerPair<int>{-1, -1}));
  EXPECT_EQ(gm.SecondKind().previewPoint, kNoCellPoint);
  for (const PerPair<bool>& f : gm.ExtraFlags().extraCardFlags) EXPECT_EQ(f, (PerPair<bool>{false, false}));
  // 14. support
  EXPECT_TRUE(gm.Support().sequenceList.empty());
  EXPECT_FALSE(gm.Support().listSwitch);
}

TEST(BusyFlagsTest, OneEntryPerFlagInDeclarationOrder) {
  // The name table is indexed by the enumerator's number, so a flag inserted in the enum needs its
  // name at the same position in the table. The count and the sampled names below catch a table
  // that has slipped by one.
  EXPECT_EQ(kBusyFlagCount, 24u);
  EXPECT_EQ(kBusyFlagNames[static_cast<std::size_t>(BusyFlag::moveDecisionOpen)], "passStepFFlag");
  EXPECT_EQ(kBusyFlagNames[static_cast<std::size_t>(BusyFlag::boardReady)], "boardReady");
  EXPECT_EQ(kBusyFlagNames[static_cast<std::size_t>(BusyFlag::undoBusy)], "undoBusy");
  EXPECT_EQ(kBusyFlagNames[static_cast<std::size_t>(BusyFlag::shortActionABusy)], "shortActionABusy");
  EXPECT_EQ(kBusyFlagNames[static_cast<std::size_t>(BusyFlag::turnSwitchPending)], "turnSwitchPending");
  // The input gate's step flags are the 18 flags between undoBusy's
  // neighbours, without the ready, undo, presentation and pass flags.
  for (BusyFlag f : kStepBusyFlags) {
    EXPECT_NE(f, BusyFlag::boardReady);
    EXPECT_NE(f, BusyFlag::undoBusy);
    EXPECT_NE(f, BusyFlag::presentationBusy);
    EXPECT_NE(f, BusyFlag::turnSwitchPending);
    // Depends on the numeric order of the enum: a step flag declared before `presentationBusy`
    // fails here even if the input gate still lists it.
    EXPECT_GT(static_cast<int>(f), static_cast<int>(BusyFlag::presentationBusy));
  }
}

// Gives every field of the controller a value other than its initial and
// match reset value.
void Scramble(GameManager& gm) {
  ControllerFields::Scene(gm).workersPerPlayer = 3;
  ControllerFields::Scene(gm).reportValue = 7;
  for (auto& list : ControllerFields::Markers(gm).guardedCellLists) list = {{1, 1}};
  ControllerFields::Markers(gm).markedCells = {{0, 1, 2}};
  for (auto& list : ControllerFields::Markers(gm).linkedCellLists) list = {{2, 2}, {-2, -2}};
  ControllerFields::Markers(gm).markerPoints = {{0, 0}};
  // Copied after the live lists are filled, so the backup holds non-empty lists too and the test
  // can tell whether the reset empties both copies.
  gm.turnBackup.markers = gm.Markers();
  ControllerFields::Presentation(gm).outcomeCache["3"] = true;
  ControllerFields::Presentation(gm).sequenceStep = 4;
  ControllerFields::Board(gm).players.assign(2, PlayerState{});
  ControllerFields::Board(gm).players[0].cardName = "Hare";
  ControllerFields::Board(gm).heights[1][2] = 3;
  ControllerFields::Board(gm).cellRotations[1][2] = 90.0f;
  ControllerFields::Board(gm).cellFlags[4][4] = true;
  ControllerFields::Turn(gm).currentPlayer = 1;
  ControllerFields::Turn(gm).firstPlacingPlayer = 0;
  // Chosen to differ from -1 because the match reset moves this value into `previousWorker` before
  // clearing it. Here 1 must turn up there afterwards.
  ControllerFields::Turn(gm).selectedWorker = 1;
  ControllerFields::Turn(gm).placedWorkers = 4;
  ControllerFields::Turn(gm).tappedCellX = 2;
  ControllerFields::Turn(gm).tappedCellY = -1;
  ControllerFields::Turn(gm).cellTapped = ControllerFields::Turn(gm).seatStepDone = ControllerFields::Turn(gm).stepSwitch = true;
  ControllerFields::Turn(gm).placingPlayer = 1;
  ControllerFields::Geometry(gm).placementScale = 0.5f;
  ControllerFields::Geometry(gm).cellSize = 2.0f;
  ControllerFields::Switches(gm).cardPanelOpen = true;
  ControllerFields::Switches(gm).turnTimer = 12.0f;
  gm.SetSyncedInt(2);
  // Setting the value to 2 marks it dirty, so the bits are cleared at once. A dirty bit seen after
  // the match reset can then only come from the reset's own write of 0.
  gm.ClearAllDirtyBits();
  gm.turnBackup.turnSwitches = {true};
  ControllerFields::Seats(gm).localPlayer = ControllerFields::Seats(gm).localPlayerCopy = 1;
  gm.turnBackup.seats = {1};
  ControllerFields::Seats(gm).handOverTarget = 1;
  ControllerFields::Seats(gm).savedPlayerName = "Ann";
  ControllerFields::Seats(gm).handOverValue = ControllerFields::Seats(gm).evaluationPlayer = 1;
  ControllerFields::Seats(gm).savedLocalPlayer = ControllerFields::Seats(gm).savedCurrentPlayer = ControllerFields::Seats(gm).panelPlayer = 1;
  ControllerFields::Seats(gm).isOnline = false;
  ControllerFields::Seats(gm).reportEligible = false;
  ControllerFields::Seats(gm).syncLogToNetwork = ControllerFields::Seats(gm).randomSeat = ControllerFields::Seats(gm).stepFlag = ControllerFields::Seats(gm).waitDone = true;
  ControllerFields::Seats(gm).isGameOver = true;
  ControllerFields::Seats(gm).totalWorkers = 4;
  CardRuleState& c = ControllerFields::CardRules(gm);
  c.extraWorkerPlayers = {1, 0};
  c.cardStepCounter = 2;
  c.bannedCellX = c.bannedCellY = 1;
  c.climbBlocked = {true, true};
  c.returnBanStaysNear = true;
  c.cardTarget = {3, 3, 3, 3};
  c.taggedObjectCounts = {0, 0, 0, 0};
  c.cardPoints = {Vector2{1, 1}, Vector2{2, 2}};
  // A list with one entry. The pointer is shared, so the backup copy taken further down names this
  // same list object and not a second list with equal contents.
  c.slotEntries = std::make_shared<std::vector<CardOption>>(1, CardOption{"Vole", 13});
  // Empty but not null, so a reset that dropped the pointer would still be noticed.
  c.specialEntryOptions = std::make_shared<std::vector<CardOption>>();
  c.trackedPoint3 = {1, 0};
  c.cardText = "Tide";
  c.bannerSwitch = c.extraWorkerBonusPending = true;
  c.pickedPlayer = 1;
  c.statisticsSwitch = c.cellEffectSwitch = c.directionSwitch = c.matchBegun = true;
  c.actionText = "a1->b2";
  c.scriptStep = 3;
  // Has to come after the assignments through `c`, or the backup would keep start values and its
  // reset would prove nothing.
  gm.turnBackup.cardRules = c;
  gm.turnBackup.computerFlags = {true, false};
  gm.turnBackup.taken = true;
  ControllerFields::Busy(gm).values.fill(true);
  gm.turnBackup.moveDecisionOpen = gm.turnBackup.buildDecisionOpen = true;
  ControllerFields::Timers(gm).turnTimeLimit = 30.0f;
  ControllerFields::Timers(gm).settingsStatus = 3;
  ControllerFields::Timers(gm).settingsCount = 0.0f;
  ControllerFields::Timers(gm).messageText = ControllerFields::Timers(gm).messageDetail = "x";
  ControllerFields::Timers(gm).messagePending = ControllerFields::Timers(gm).messageSwitch = ControllerFields::Timers(gm).messageShown = true;
  ControllerFields::Timers(gm).turnTimeLeftInTurn = 4.0f;
  ControllerFields::Texts(gm).textTable[0] = "changed";
  ControllerFields::Links(gm).mode = 2;
  ControllerFields::SecondKind(gm).swapRecordedWorker = {4, 4};
  ControllerFields::SecondKind(gm).levelAtTurnStart = 2;
  // Taken after `levelAtTurnStart` is set to 2, so the later check can show that the match reset
  // leaves this backup alone.
  gm.turnBackup.secondKind = gm.SecondKind();
  ControllerFields::ExtraFlags(gm).trapAchievementDone() = {true, true};
  // The board input of a match left mid-turn: a cell tap under way, a worker
  // selection sent online and not yet back, a tap held for the opening, the
  // cell token made, a computer's step-by-step move half shown.
  gm.boardInput.tapInProgress = true;
  gm.boardInput.selectionInFlight = 1;
  gm.boardInput.heldTapX = gm.boardInput.heldTapY = 1;
  gm.boardInput.cellTokenSpawned = true;
  gm.boardInput.walkPlayed = gm.boardInput.stepStartFlag = true;
  gm.boardInput.card31MoveText = "a1->b2";
  gm.boardInput.card7StepCount = 2;
  gm.boardInput.suppressComputerDirection = true;
}

TEST_F(ControllerStateTest, TheMatchResetWritesItsValuesGroupByGroupAndLeavesTheRestAlone) {
  Scramble(gm);
  gm.ResetMatchState();

  // 1
  EXPECT_EQ(gm.Scene().workersPerPlayer, 2);
  // Within one group, some fields are reset and others stay: `workersPerPlayer` returns from 3 to
  // 2 while `reportValue` keeps its 7.
  EXPECT_EQ(gm.Scene().reportValue, 7);
  // 2: every list new and empty, the backups too
  EXPECT_EQ(gm.Markers(), MarkerLists{});
  EXPECT_EQ(gm.turnBackup.markers, MarkerLists{});
  // 3
  EXPECT_EQ(gm.Presentation().outcomeCache.size(), 1u);  // emptied when the match begins
  EXPECT_EQ(gm.Presentation().sequenceStep, 4);
  // 4: heights and rotations new; players and cell flags kept
  EXPECT_EQ(gm.Board().heights[1][2], 0);
  EXPECT_EQ(gm.Board().cellRotations[1][2], 0.0f);
  EXPECT_TRUE(gm.Board().cellFlags[4][4]);
  ASSERT_EQ(gm.Board().players.size(), 2u);
  EXPECT_EQ(gm.Board().players[0].cardName, "Hare");
  // 5: previousWorker keeps the worker selected when the match ended
  EXPECT_EQ(gm.Turn().previousWorker, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, -1);
  EXPECT_EQ(gm.Turn().currentPlayer, -1);
  EXPECT_EQ(gm.Turn().firstPlacingPlayer, -1);
  EXPECT_EQ(gm.Turn().placedWorkers, 0);
  EXPECT_EQ(gm.Turn().tappedCellX, -10);
  EXPECT_EQ(gm.Turn().tappedCellY, -10);
  EXPECT_FALSE(gm.Turn().cellTapped || gm.Turn().seatStepDone || gm.Turn().stepSwitch);
  // The turn reset does not write `placingPlayer`, so the 1 set by `Scramble` is still there. Code
  // that starts a new match cannot take it to be -1.
  EXPECT_EQ(gm.Turn().placingPlayer, 1);
  // 6
  EXPECT_EQ(gm.Geometry().placementScale, 1.0f);
  EXPECT_EQ(gm.Geometry().cellSize, 2.0f);
  // 7: the synchronised value goes back to 0 and is marked dirty
  EXPECT_FALSE(gm.Switches().cardPanelOpen);
  EXPECT_EQ(gm.turnBackup.turnSwitches, TurnSwitchesSaved{});
  EXPECT_EQ(gm.SyncedInt(), 0);
  // Going from 2 to 0 is a real change and so sets the dirty bit. If the value had already been 0,
  // the setter would have left the bits alone.
  EXPECT_EQ(gm.syncVarDirtyBits(), 1u);
  // The running timer keeps its 12 seconds, although the limit `turnTimeLimit` goes back from 30
  // to 45. The two are separate values, and resetting the limit does not restart the timer.
  EXPECT_EQ(gm.Switches().turnTimer, 12.0f);
  // 8: the backup's local seat is not reset
  EXPECT_EQ(gm.Seats().localPlayer, 0);
  EXPECT_EQ(gm.Seats().localPlayerCopy, 0);
  EXPECT_EQ(gm.turnBackup.seats, SeatsSaved{1});
  EXPECT_EQ(gm.Seats().handOverTarget, -1);
  EXPECT_EQ(gm.Seats().savedPlayerName, "");
  EXPECT_EQ(gm.Seats().handOverValue, 0);
  EXPECT_EQ(gm.Seats().savedLocalPlayer, -1);
  EXPECT_EQ(gm.Seats().evaluationPlayer, 0);
  EXPECT_EQ(gm.Seats().savedCurrentPlayer, -1);
  EXPECT_EQ(gm.Seats().panelPlayer, -1);
  EXPECT_TRUE(gm.Seats().isOnline);  // no stored play mode
  // Starts as true in a new controller, so this shows that the match reset does not bring back the
  // start value.
  EXPECT_FALSE(gm.Seats().reportEligible);
  EXPECT_FALSE(gm.Seats().syncLogToNetwork || gm.Seats().randomSeat || gm.Seats().stepFlag || gm.Seats().waitDone);
  EXPECT_FALSE(gm.Seats().isGameOver);
  EXPECT_EQ(gm.Seats().totalWorkers, 0);
  // card rule state: reset values, with the fields that have none kept
  CardRuleSaved expected;
  expected.cardTarget = {3, 3, 3, 3};
  // Equality of shared pointers compares addresses, not list contents. The expected pointer comes
  // from the backup, so the check passes only if the live state and the backup still name one and
  // the same list.
  expected.slotEntries = gm.turnBackup.cardRules.slotEntries;
  expected.specialEntryOptions = gm.turnBackup.cardRules.specialEntryOptions;
  EXPECT_EQ(static_cast<const CardRuleSaved&>(gm.CardRules()), expected);
  EXPECT_EQ(gm.turnBackup.cardRules, expected);
  // Closes a gap in the comparisons above, which would also pass if both pointers had become null.
  // It stops the test here, before the next line would read through a null pointer.
  ASSERT_NE(gm.CardRules().slotEntries, nullptr);
  EXPECT_EQ(ControllerFields::CardRules(gm).slotEntries->at(0).cardName, "Vole");
  // The start table holds 1 in each slot, so four zeros prove that the match reset skipped this
  // field. It is set back at each turn instead, as are other values outside the match reset.
  EXPECT_EQ(gm.CardRules().taggedObjectCounts, (PerPlayer<int>{0, 0, 0, 0}));
  EXPECT_EQ(gm.CardRules().cardPoints[1], (Vector2{2, 2}));
  EXPECT_FALSE(gm.CardRules().statisticsSwitch || gm.CardRules().cellEffectSwitch || gm.CardRules().directionSwitch);
  EXPECT_FALSE(gm.CardRules().matchBegun);
  EXPECT_EQ(gm.CardRules().actionText, "");
  EXPECT_EQ(gm.CardRules().scriptStep, -1);
  // 9: only the two pass-step flags are cleared
  for (std::size_t i = 0; i < kBusyFlagCount; ++i) {
    // True for the flags from the first enumerator up to `buildDecisionOpen`, which relies on the
    // pass-step flags leading the enum. A flag added in front of them would be expected to be
    // cleared as well.
    const bool pass = i <= static_cast<std::size_t>(BusyFlag::buildDecisionOpen);
    EXPECT_EQ(gm.Busy().values[i], !pass) << kBusyFlagNames[i];
  }
  // 10: computer flags never reset; the next restore waits for a save
  EXPECT_EQ(gm.turnBackup.computerFlags, (std::vector<bool>{true, false}));
  EXPECT_FALSE(gm.turnBackup.moveDecisionOpen || gm.turnBackup.buildDecisionOpen);
  EXPECT_FALSE(gm.turnBackup.taken);
  // 11
  EXPECT_EQ(gm.Timers().turnTimeLimit, 45.0f);
  EXPECT_EQ(gm.Timers().settingsStatus, 2);
  EXPECT_EQ(gm.Timers().settingsCount, 3.0f);
  EXPECT_EQ(gm.Timers().messageText, "");
  EXPECT_EQ(gm.Timers().messageDetail, "");
  EXPECT_FALSE(gm.Timers().messagePending || gm.Timers().messageSwitch);
  // Only the pending mark and the switch are cleared with the texts; `messageShown` stays as the
  // last match left it.
  EXPECT_TRUE(gm.Timers().messageShown);
  EXPECT_EQ(gm.Timers().turnTimeLeftInTurn, 4.0f);
  // 12, 13: texts and mode kept
  EXPECT_EQ(gm.Texts().textTable[0], "changed");
  EXPECT_EQ(gm.Links().mode, 2);
  // second-kind state and the further flags are not the match reset's
  EXPECT_EQ(gm.SecondKind().swapRecordedWorker, (PerPair<int>{4, 4}));
  // The turn advance clears this state, not the match reset, so the 2 must survive in the backup
  // too.
  EXPECT_EQ(gm.turnBackup.secondKind.levelAtTurnStart, 2);
  EXPECT_EQ(gm.ExtraFlags().trapAchievementDone(), (PerPair<bool>{true, true}));
  // 14: the last match's board input goes; the scene's settings stay
  EXPECT_FALSE(gm.boardInput.tapInProgress);
  EXPECT_EQ(gm.boardInput.selectionInFlight, kNone);
  EXPECT_EQ(gm.boardInput.heldTapX, kNoCell);
  EXPECT_EQ(gm.boardInput.heldTapY, kNoCell);
  EXPECT_FALSE(gm.boardInput.cellTokenSpawned);
  EXPECT_FALSE(gm.boardInput.walkPlayed || gm.boardInput.stepStartFlag);
  EXPECT_EQ(gm.boardInput.card31MoveText, "");
  EXPECT_EQ(gm.boardInput.card7StepCount, 0);
  EXPECT_TRUE(gm.boardInput.suppressComputerDirection);
}

TEST_F(ControllerStateTest, TheStoredOfflinePlayModeMakesTheNextMatchOffline) {
  app::ProtectedPrefs::SetString(std::string(config::kPlayModeKey), std::string(config::kOfflinePlayMode));
  gm.ResetMatchState();
  EXPECT_FALSE(gm.Seats().isOnline);
  // The second reset proves that the stored mode is read again each time: an offline match does
  // not leave later matches offline.
  app::ProtectedPrefs::SetString(std::string(config::kPlayModeKey), "online");
  gm.ResetMatchState();
  EXPECT_TRUE(gm.Seats().isOnline);
}

TEST_F(ControllerStateTest, SettingTheSameSyncedValueDoesNotMarkItDirty) {
  // The value is already 0 in a new controller, so this call changes nothing and must not cause
  // the value to be sent.
  gm.SetSyncedInt(0);
  EXPECT_EQ(gm.syncVarDirtyBits(), 0u);
  gm.SetSyncedInt(2);
  EXPECT_EQ(gm.SyncedInt(), 2);
  EXPECT_EQ(gm.syncVarDirtyBits(), 1u);
}

// Gives each test two players and a set of per-card entries in which nothing has its reset value.
// The live state and the backup begin identical, so a reset that reaches only one of them is
// noticed.
class CardTurnResetTest : public ControllerStateTest {
 protected:
  void SetUp() override {
    ControllerFields::Board(gm).players.assign(2, PlayerState{});
    SecondKindSaved filled;
    filled.levelAtTurnStart = 1;
    filled.levelAfterStep = 2;
    // The two entries differ, 5 for player 0 and 6 for player 1, so a reset that hits the wrong
    // player or swaps the pair changes the comparison.
    filled.swapRecordedWorker = filled.pushRecordedWorker = filled.passRecordedWorker = filled.countedRecordedWorker = {5, 6};
    filled.cardState = filled.cardStateCounts = {7, 8};
    filled.turnFlagCardFlags = {true, true};
    // No card in the tests below is expected to clear these, so they are filled to expose a reset
    // that reaches too far.
    for (auto& flags : filled.sparePlayerFlags) flags = {true, true};
    for (auto& row : filled.threeFlagsPerPlayer) row.fill(true);
    for (auto& row : filled.fourFlagsPerPlayer) row.fill(true);
    for (auto& row : filled.workerPowerFlags) row.fill(true);
    filled_ = filled;
    // Assigning through the base reference replaces only the backed-up part; the path lists and
    // preview fields of the live object keep their values.
    static_cast<SecondKindSaved&>(ControllerFields::SecondKind(gm)) = filled;
    gm.turnBackup.secondKind = filled;
  }
  // Returns a copy of the base part only, which leaves the derived fields out and gives both sides
  // of the comparisons one type.
  SecondKindSaved Live() const { return gm.SecondKind(); }
  SecondKindSaved filled_;
};

TEST_F(CardTurnResetTest, WithoutACurrentPlayerOnlyTheLevelsAreReset) {
  ControllerFields::Turn(gm).currentPlayer = -1;
  // The last argument chooses between the normal turn advance (false) and clearing both players'
  // entries (true). With no current player there is no card to look up, yet the two level fields
  // still go back to -1, live and in the backup.
  game::GameManager::MatchSteps::ResetCardTurnState(gm, false);
  SecondKindSaved expected = filled_;
  expected.levelAtTurnStart = expected.levelAfterStep = -1;
  EXPECT_EQ(Live(), expected);
  EXPECT_EQ(gm.turnBackup.secondKind, expected);
}

TEST_F(CardTurnResetTest, EachOwningCardResetsOnlyTheCurrentPlayersOwnEntry) {
  // Pairs a card with the one change it should make to the filled state. The functions capture
  // nothing, so they convert to plain function pointers. They write index 1 because the current
  // player is 1 in each case.
  struct Case {
    cards::CardId card;
    void (*apply)(SecondKindSaved&);
  };
  const Case cases[] = {
      {cards::SwapIntoCard, [](SecondKindSaved& s) { s.swapRecordedWorker[1] = -1; }},
      {cards::TurnFlagCard, [](SecondKindSaved& s) { s.turnFlagCardFlags[1] = false; }},
      {cards::PushThroughCard, [](SecondKindSaved& s) { s.pushRecordedWorker[1] = -1; }},
      {cards::PassStepCard, [](SecondKindSaved& s) { s.passRecordedWorker[1] = -1; }},
      {cards::TurnValueCard, [](SecondKindSaved& s) { s.countedRecordedWorker[1] = -1; }},
      {cards::DeepDropCard, [](SecondKindSaved&) {}},  // owns nothing
  };
  for (const Case& c : cases) {
    // Refills the state by hand, since the framework runs this once per test and not once per
    // case. Otherwise an entry cleared by one case would look wrong in the next.
    SetUp();
    ControllerFields::Turn(gm).currentPlayer = 1;
    ControllerFields::Board(gm).players[1].cardName = std::string(c.card.name());
    // The other player also holds a card that owns an entry, and that entry must stay. In the
    // first case both hold the same card, and `swapRecordedWorker` goes from {5, 6} to {5, -1}:
    // the reset follows the current player, not each holder.
    ControllerFields::Board(gm).players[0].cardName = std::string(cards::SwapIntoCard.name());
    game::GameManager::MatchSteps::ResetCardTurnState(gm, false);
    SecondKindSaved expected = filled_;
    expected.levelAtTurnStart = expected.levelAfterStep = -1;
    c.apply(expected);
    EXPECT_EQ(Live(), expected) << c.card.name();
    EXPECT_EQ(gm.turnBackup.secondKind, expected) << c.card.name();
  }
}

// Neither player is given a card here, so the full reset cannot depend on card ownership as the
// normal one does.
TEST_F(CardTurnResetTest, AllResetsEveryEntryOfBothPlayersLiveAndBackup) {
  ControllerFields::Turn(gm).currentPlayer = 0;
  game::GameManager::MatchSteps::ResetCardTurnState(gm, true);
  EXPECT_EQ(Live(), SecondKindSaved{});
  EXPECT_EQ(gm.turnBackup.secondKind, SecondKindSaved{});
  // Pins the number itself, since the two checks above compare with the struct's defaults and
  // would follow a changed default.
  EXPECT_EQ(gm.SecondKind().swapRecordedWorker, (PerPair<int>{-1, -1}));
}

// The per-card tables have room for players 0 and 1 only. Player 2 holds a card that normally
// clears an entry, so the reset has to check the index before writing, or it would write past the
// end of the array.
TEST_F(CardTurnResetTest, ACurrentPlayerBeyondTheTwoPlayerTablesTouchesOnlyTheLevels) {
  ControllerFields::Board(gm).players.assign(3, PlayerState{});
  ControllerFields::Board(gm).players[2].cardName = std::string(cards::SwapIntoCard.name());
  ControllerFields::Turn(gm).currentPlayer = 2;
  game::GameManager::MatchSteps::ResetCardTurnState(gm, false);
  SecondKindSaved expected = filled_;
  expected.levelAtTurnStart = expected.levelAfterStep = -1;
  EXPECT_EQ(Live(), expected);
}

TEST(PlayerStateTest, ColourTextsOfNineDigits) {
  const auto c = PlayerState::ParseColour("255000051");
  // Stops the test when parsing fails, because reading through an empty optional below would be
  // undefined behaviour.
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->r, 1.0f);
  EXPECT_EQ(c->g, 0.0f);
  // Three digits make one channel, divided by 255: "255" gives 1, "000" gives 0 and "051" gives
  // 0.2. This one is not an exact binary fraction, so it is compared with a small tolerance. Alpha
  // is not in the text and comes out as 1.
  EXPECT_FLOAT_EQ(c->b, 51.0f / 255.0f);
  EXPECT_EQ(c->a, 1.0f);
  // In order: empty, eight digits, ten digits, a channel above 255, a letter as the last
  // character, and a minus sign. The last has the right length and "-55" would pass as a number in
  // a plain integer parse, so each character must be checked as a digit.
  for (const char* bad : {"", "25500005", "2550000510", "256000000", "25500005x", "-55000000"}) {
    EXPECT_FALSE(PlayerState::ParseColour(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace game
