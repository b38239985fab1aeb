// The board as a person plays it: taps on workers and cells go through the
// camera's ray onto the colliders; the test reads what the screen shows (the
// selected piece, the target marks, the build glow) and what the controller
// holds (the pending cell).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <set>
#include <utility>

#include "app/protected_prefs.h"
#include "platform/core/core.h"
#include "platform/render/screen_capture.h"
#include "game/controller/controller_fields.h"
#include "game/testing/relay_trace.h"
#include "game/names/board_config.h"
#include "game/board/cell_marker.h"
#include "game/board/player_hud.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/model/board_geometry_state.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using Cell = std::pair<int, int>;

class BoardPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }

  // The cells under the move marks a person sees (the cell indicators).
  std::set<std::pair<int, int>> MarkedCells() {
    std::set<std::pair<int, int>> cells;
    for (const auto& object : platform::GameObject::FindGameObjectsWithTag(effects::kIndicatorTag)) {
      const platform::Vector3 p = object->transform()->position();
      cells.insert({static_cast<int>(std::lround(p.x / gm.Geometry().cellSize)),
                    static_cast<int>(std::lround(p.z / gm.Geometry().cellSize))});
    }
    return cells;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(BoardPlayTest, TappingAWorkerSelectsItAndMarksItsMoves) {
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  fx.TapWorker(0, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  EXPECT_TRUE(W(0, 0).selected);
  EXPECT_FALSE(W(0, 1).selected);
  // Every neighbour of (-1, -1) is free and marked.
  const std::set<std::pair<int, int>> expected = {{-2, -2}, {-2, -1}, {-2, 0}, {-1, -2},
                                                  {-1, 0},  {0, -2},  {0, -1}, {0, 0}};
  EXPECT_EQ(MarkedCells(), expected);
  const std::string png = fx.CaptureFrame("board_selected.png");
  EXPECT_FALSE(png.empty());
  if (const char* keep = std::getenv("BOARD_PNG_DIR")) {
    std::filesystem::copy_file(png, std::string(keep) + "/board_selected.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(BoardPlayTest, TappingAMarkedCellWritesThePendingCellForTheUpdate) {
  fx.TapWorker(0, 0);
  fx.TapCell(0, 0);
  EXPECT_EQ(gm.Turn().tappedCellX, 0);
  EXPECT_EQ(gm.Turn().tappedCellY, 0);
  EXPECT_TRUE(gm.Turn().cellTapped);
  EXPECT_FALSE(gm.boardInput.tapInProgress);
  // Offline, a later tap replaces a pending one.
  fx.TapCell(-2, -2);
  EXPECT_EQ(gm.Turn().tappedCellX, -2);
  EXPECT_EQ(gm.Turn().tappedCellY, -2);
}

TEST_F(BoardPlayTest, TappingTheOtherOwnWorkerMovesTheSelectionAndItsMarks) {
  fx.TapWorker(0, 0);
  fx.TapWorker(0, 1);  // on (1, 1)
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_TRUE(W(0, 1).selected);
  // Its free neighbours: (1, 1)'s ring without the opponent on (1, 2)? no:
  // the opponent stands on (-1, 1) and (1, -1), both two cells away.
  const std::set<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  EXPECT_EQ(MarkedCells(), expected);
  // Only the selected worker has no active collider.
  EXPECT_TRUE(W(0, 0).GetComponent<platform::Collider>()->enabled());
  EXPECT_FALSE(W(0, 1).GetComponent<platform::Collider>()->enabled());
}

TEST_F(BoardPlayTest, TapsAreIgnoredWhileInputIsBlockedOrBeforeThePostPlacementSteps) {
  ControllerFields::Busy(gm)[BusyFlag::workerTurnBusy] = true;
  fx.TapWorker(0, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_TRUE(MarkedCells().empty());
  ControllerFields::Busy(gm)[BusyFlag::workerTurnBusy] = false;
  gm.boardInput.turnGateReached = false;
  fx.TapWorker(0, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  // Before the second step, a tap on a piece names its cell instead.
  EXPECT_EQ(gm.Turn().tappedCellX, -1);
  EXPECT_EQ(gm.Turn().tappedCellY, -1);
  gm.boardInput.turnGateReached = true;
  gm.boardInput.tapsDisabled = true;
  fx.TapWorker(0, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
}

TEST_F(BoardPlayTest, AnOpponentsWorkerIsNoTargetUnderPlainRules) {
  fx.TapWorker(0, 0);
  fx.TapWorker(1, 1);  // on (1, -1)
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  EXPECT_TRUE(W(0, 0).selected);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
}

TEST_F(BoardPlayTest, TheBuildStateGlowsOnTheBuildCells) {
  fx.Play(Cell(-1, -1) + "->" + Cell(0, 0));
  fx.ReadyForTaps();
  ControllerFields::Turn(gm).currentPlayer = 0;
  W(0, 0).stateText = std::string(WorkerState::Build);
  fx.TapWorker(0, 0);
  ASSERT_EQ(gm.Turn().selectedWorker, 0);
  std::set<std::pair<int, int>> glowing;
  for (int x = -2; x <= 2; ++x) {
    for (int y = -2; y <= 2; ++y) {
      auto marker = gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)]
                        ->GetComponent<CellMarker>();
      if (marker->glow->isPlaying()) glowing.insert({x, y});
      if (marker->glow->isPlaying()) {
        EXPECT_FLOAT_EQ(marker->GlowChild(board_config::kMarkerGlowChildB)->main().startColor().color().b, 181.0f);
      }
    }
  }
  // The legal builds: the free ring of (0, 0), without the other pieces.
  std::set<std::pair<int, int>> builds;
  for (const std::string& t : fx.LegalTexts()) {
    const Vector2 c = GameManager::NotationToCell(std::string_view(t).substr(t.size() - 2));
    builds.insert({static_cast<int>(c.x) - 2, static_cast<int>(c.y) - 2});
  }
  EXPECT_EQ(glowing, builds);
  EXPECT_EQ(glowing.size(), 5u);  // the ring of (0, 0) less the three other pieces
}

TEST_F(BoardPlayTest, OnlineTheSelectionTravelsThroughTheRelay) {
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  app::ProtectedPrefs::SetString(std::string(config::kNetworkRoleKey), std::string(config::kHostRole));
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 0;
  fx.TapWorker(0, 0);
  // The tap applies nothing itself: the host's client call comes back in
  // the frames the tap steps and selects the piece on every device.
  const std::vector<std::string> traced = relay->TracedNames();
  EXPECT_NE(std::find(traced.begin(), traced.end(), "RpcApplyCellActionFromNetwork"), traced.end());
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  const std::vector<std::string> tap = {"PlayBoardEffects", "ApplyCellActionFromNetwork"};
  EXPECT_EQ(testing::RelayCommands(*relay, {"PlayBoardEffects", "ApplyCellActionFromNetwork"}), tap);
  const auto action = testing::RelayCommandArgs<relay::args::ApplyCellActionFromNetwork>(*relay, "ApplyCellActionFromNetwork");
  ASSERT_EQ(action.size(), 1u);
  EXPECT_EQ(std::get<0>(action[0]), 0);
  EXPECT_EQ(std::get<2>(action[0]), -1);
  EXPECT_EQ(std::get<3>(action[0]), -1);
  // The other seat's turn: nothing goes out.
  ControllerFields::Seats(gm).localPlayer = 1;
  fx.TapWorker(0, 0);
  EXPECT_EQ(testing::RelayCommands(*relay, {"PlayBoardEffects", "ApplyCellActionFromNetwork"}), tap);
}

// --- card situations of the tap ---

class BoardCardTapTest : public BoardPlayTest {
 protected:
  void SetUp() override {}
  // Player 0 on (-1, -1) and (1, 1) (and (2, 2) with a third worker),
  // player 1 on (0, -1) and (1, -1).
  void Start(const std::string& card0, const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    std::vector<std::string> cells = {Cell(-1, -1), Cell(1, 1)};
    if (gm.Board().players[0].workers.size() > 2) cells.push_back(Cell(2, 2));
    cells.insert(cells.end(), {Cell(0, -1), Cell(1, -1)});
    fx.PlaceAll(cells);
    fx.ReadyForTaps();
    ASSERT_EQ(gm.Turn().currentPlayer, 0);
  }
};

TEST_F(BoardCardTapTest, UnderRaspTheBuildersOwnCellIsItsTarget) {
  Start(std::string(CatalogCardName(43)));
  fx.TapWorker(0, 0);
  W(0, 0).stateText = std::string(WorkerState::Build);
  // The selected worker's collider is off; the tap reaches it directly.
  W(0, 0).OnTapped();
  EXPECT_EQ(gm.Turn().tappedCellX, -1);
  EXPECT_EQ(gm.Turn().tappedCellY, -1);
}

TEST_F(BoardCardTapTest, WithoutTheCardATapOnTheSelectedWorkerOnlySelectsItAgain) {
  Start("");
  fx.TapWorker(0, 0);
  W(0, 0).stateText = std::string(WorkerState::Build);
  const int before = W(0, 0).selectCalls;
  W(0, 0).OnTapped();
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  EXPECT_EQ(W(0, 0).selectCalls, before + 1);
}

TEST_F(BoardCardTapTest, UnderDrillTheFirstTapMarksTheEnemyTheSecondOffersItsStepsAndUnmarks) {
  Start(std::string(CatalogCardName(57)));
  // Player 1 stands on (0, -1) next to player 0's worker on (-1, -1).
  fx.TapWorker(0, 0);
  ASSERT_EQ(gm.Turn().selectedWorker, 0);
  fx.TapWorker(1, 0);
  EXPECT_EQ(gm.CardRules().pickedPlayer, 1);
  EXPECT_EQ(gm.CardRules().pickedWorker, 0);
  EXPECT_EQ(gm.Turn().tappedCellX, kNoCell);
  StartedEffectRoutines().clear();
  fx.TapWorker(1, 0);
  EXPECT_EQ(gm.CardRules().pickedPlayer, kNone);
  EXPECT_EQ(gm.CardRules().pickedWorker, kNone);
  // The card steps were offered on the enemy piece (their cell effects).
  const auto n = std::count_if(StartedEffectRoutines().begin(), StartedEffectRoutines().end(),
                               [](const StartedEffectRoutine& r) { return r.name == "SpawnEffectAtPointScaled"; });
  EXPECT_GT(n, 0);
}

TEST_F(BoardCardTapTest, UnderWinchTappingTheSelectedOrTheMarkedWorkerDoesNothing) {
  Start(std::string(CatalogCardName(58)));
  fx.TapWorker(0, 0);
  W(0, 0).OnTapped();  // the selected one
  EXPECT_EQ(gm.CardRules().cellEffectPlayer, kNone);
  fx.TapWorker(0, 1);
  EXPECT_EQ(gm.CardRules().cellEffectPlayer, 0);
  EXPECT_EQ(gm.CardRules().cellEffectWorker, 1);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);  // the choice keeps the selection
  StartedEffectRoutines().clear();
  fx.TapWorker(0, 1);  // marked already
  // Only the frame's own prompt refresh of the card panel runs.
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    EXPECT_TRUE(r.name == "SlideInPlayerCardPanel" || r.name == "SetPlayerCardPanelText" ||
                r.name == "HidePlayerCardPanel")
        << r.name;
  }
}

TEST_F(BoardCardTapTest, SelectingAnotherWorkerDropsOnlyItsOwnCardsMark) {
  // The mark card's marked enemy and the pull card's worker to pull belong to
  // the selection they were made for.
  struct Case {
    int card;
    bool dropsMark;
    bool dropsPull;
  };
  for (const Case c : {Case{57, true, false}, Case{64, false, true}, Case{43, false, false}}) {
    SCOPED_TRACE(c.card);
    Start(std::string(CatalogCardName(c.card)));
    fx.TapWorker(0, 0);
    ASSERT_EQ(gm.Turn().selectedWorker, 0);
    ControllerFields::CardRules(gm).pickedPlayer = 1;
    ControllerFields::CardRules(gm).pickedWorker = 0;
    gm.resolution.pullPlayer = 1;
    gm.resolution.pullWorker = 1;
    fx.TapWorker(0, 1);
    ASSERT_EQ(gm.Turn().selectedWorker, 1);
    EXPECT_EQ(gm.CardRules().pickedPlayer, c.dropsMark ? kNone : 1);
    EXPECT_EQ(gm.CardRules().pickedWorker, c.dropsMark ? kNone : 0);
    EXPECT_EQ(gm.resolution.pullPlayer, c.dropsPull ? kNone : 1);
    EXPECT_EQ(gm.resolution.pullWorker, c.dropsPull ? kNone : 1);
  }
}

TEST_F(BoardCardTapTest, ARestrictedPieceTakesTapsOnlyInItsCardSituations) {
  struct Case {
    int card;
    std::string_view selectedState;
    int tapPlayer;
    bool taken;
  };
  const Case cases[] = {
      {58, WorkerState::Move, 0, true},        {58, WorkerState::Move, 1, false},
      {52, WorkerState::PickOther, 1, true},   {52, WorkerState::Build, 1, false},
      {31, WorkerState::DoubleMove, 1, true},  {0, WorkerState::Move, 0, false},
  };
  for (const Case& c : cases) {
    Start(std::string(CatalogCardName(c.card)));
    ControllerFields::Turn(gm).selectedWorker = 0;
    W(0, 0).stateText = std::string(c.selectedState);
    Worker& tapped = c.tapPlayer == 0 ? W(0, 1) : W(1, 0);
    tapped.tapRestricted = true;
    StartedEffectRoutines().clear();
    const int calls = tapped.selectCalls;
    tapped.OnTapped();
    const bool anything = !StartedEffectRoutines().empty() || tapped.selectCalls != calls ||
                          gm.Turn().tappedCellX != kNoCell || gm.CardRules().cellEffectPlayer != kNone;
    EXPECT_EQ(anything, c.taken) << c.card << " " << c.selectedState;
  }
}

TEST_F(BoardCardTapTest, TheScriptedSequenceTakesOnlyThePieceOnItsStartCell) {
  Start("");
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), std::string(board_config::kScriptModeOnText));
  // Four placements played: ply 4 names the worker on (0, -1)... of player 0's
  // second worker? No: the start cell of the scripted text.
  ControllerFields::Support(gm).sequenceList = {"a1", "a1", "a1", "a1", Cell(1, 1) + "->" + Cell(2, 2), "x", "y"};
  ControllerFields::Presentation(gm).sequenceFastForwarding = true;  // the tutorial's own routine is not started here
  fx.TapWorker(0, 0);  // on (-1, -1): not the scripted one
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  fx.TapWorker(0, 1);  // on (1, 1)
  EXPECT_EQ(gm.Turn().selectedWorker, 1) << fx.match().GetHistoryCopy().size();
  // Past the script's end any piece may be tapped.
  ControllerFields::Support(gm).sequenceList.resize(3);
  fx.TapWorker(0, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  app::ProtectedPrefs::SetString(std::string(board_config::kScriptModeKey), "");
}

TEST_F(BoardCardTapTest, WithNobodyHoldingOtterNoExtraMarksAreLookedFor) {
  Start("");
  fx.TapWorker(0, 0);
  const bool looked = std::any_of(StartedEffectRoutines().begin(), StartedEffectRoutines().end(),
                                  [](const StartedEffectRoutine& r) { return r.name == "ReplaceTaggedWithEffectB"; });
  EXPECT_FALSE(looked);
  EXPECT_TRUE(W(0, 0).selected);
}

// --- what the selection shows for card states ---

// The cells of the effects the selection's routines started, by name.
std::set<std::pair<int, int>> EffectCells(const GameManager& gm, std::string_view name) {
  std::set<std::pair<int, int>> cells;
  for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
    if (r.name != name) continue;
    cells.insert({static_cast<int>(std::lround(r.point.x / gm.Geometry().cellSize)),
                  static_cast<int>(std::lround(r.point.z / gm.Geometry().cellSize))});
  }
  return cells;
}

TEST_F(BoardCardTapTest, MagnetPicksAmongTheOtherPiecesWithThePickOwnText) {
  Start(std::string(CatalogCardName(52)));
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::PickOther);
  StartedEffectRoutines().clear();
  W(0, 0).SelectWorker(true);
  // The PickOwn text's effect, on each of player 1's pieces.
  const std::set<std::pair<int, int>> expected = {{0, -1}, {1, -1}};
  EXPECT_EQ(EffectCells(gm, "SpawnEffectAtPointScaled"), expected);
}

TEST_F(BoardCardTapTest, ZebuReachesFourCellsButMovesOnlyOneStep) {
  Start(std::string(CatalogCardName(49)));
  fx.TapWorker(0, 1);  // on (1, 1)
  ASSERT_EQ(gm.Turn().selectedWorker, 1);
  for (const auto& [x, y] : MarkedCells()) {
    EXPECT_LE(std::abs(x - 1), 1) << x << "," << y;
    EXPECT_LE(std::abs(y - 1), 1) << x << "," << y;
  }
  EXPECT_FALSE(MarkedCells().empty());
}

TEST_F(BoardCardTapTest, KestrelsTwoPartMoveOffersTheOtherPiecesAndTheActingOne) {
  Start(std::string(CatalogCardName(31)));
  fx.TapWorker(0, 0);
  W(0, 0).stateText = std::string(WorkerState::DoubleMove);
  W(0, 0).canAct = true;
  StartedEffectRoutines().clear();
  W(0, 0).SelectWorker(true);
  // The enemy pieces get no effect while the double-move flag is clear; the
  // acting piece itself, being the current player's, gets one.
  EXPECT_EQ(EffectCells(gm, "SpawnEffectAtPointScaled"), (std::set<std::pair<int, int>>{{-1, -1}}));
  for (const auto& w : gm.Board().players[0].workers) w->doubleMoveFlag = true;
  StartedEffectRoutines().clear();
  W(0, 0).SelectWorker(true);
  EXPECT_EQ(EffectCells(gm, "SpawnEffectBelowPoint"), (std::set<std::pair<int, int>>{{-1, -1}}));
  EXPECT_EQ(EffectCells(gm, "SpawnEffectAtPointScaled"), (std::set<std::pair<int, int>>{{0, -1}, {1, -1}}));
}

TEST_F(BoardCardTapTest, AnIdlePieceIsNeitherSelectedNorShown) {
  Start("");
  fx.TapWorker(0, 0);
  W(0, 1).stateText = std::string(WorkerState::Idle);
  StartedEffectRoutines().clear();
  W(0, 1).SelectWorker(true);
  EXPECT_TRUE(W(0, 0).selected);
  EXPECT_FALSE(W(0, 1).selected);
  EXPECT_TRUE(StartedEffectRoutines().empty());
  // Nor is a piece whose object is inactive.
  W(0, 1).stateText = std::string(WorkerState::Move);
  W(0, 1).gameObject()->SetActive(false);
  W(0, 1).SelectWorker(true);
  EXPECT_TRUE(W(0, 0).selected);
}

}  // namespace
}  // namespace game
