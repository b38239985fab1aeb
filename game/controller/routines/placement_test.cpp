// The placement of a worker piece: played from taps on the board through the
// per-frame update, and started directly for the roads of the cards, the
// card actions and a cell already taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/board/board_cell_input.h"
#include "game/controller/actions/action_steps.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/records/card_names.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/moves_config.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "game/model/board_geometry_state.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using testing::ControllerFixture;

// Counts the started effect routines called `name` since the log was last cleared. The log is
// shared by the whole program, so a count means something only after Begin, or the test itself,
// has emptied it.
int CountEffects(std::string_view name) {
  const auto& log = StartedEffectRoutines();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.name == name; }));
}

// Counts exact matches of `path` among the sounds started since the last ClearCalls, so a sound
// played twice counts twice.
int CountSounds(std::string_view path) {
  const auto paths = platform::RuntimeManager::StartedPaths();
  return static_cast<int>(std::count(paths.begin(), paths.end(), std::string(path)));
}

// Gives each test a fresh two-player match with a built board. Tests either tap cells through the
// fixture or call Place to run the routine directly, then read the result back from the
// controller's state and from the scene objects.
class PlacementTest : public ::testing::Test {
 protected:
  ControllerFixture fx;

  void SetUp() override { Begin("", ""); }

  // Starts the match again with the given cards. SetUp has already begun one without cards, so a
  // test that needs a card calls this first, before it takes references or places pieces. The logs
  // are cleared last, so that starting the match and building the board leave nothing in the
  // counts.
  void Begin(const std::string& card0, const std::string& card1) {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    GameManager& g = fx.gm();
    // The scene's two piece colours.
    ControllerFields::Board(g).players[0].colour = {104 / 255.0f, 219 / 255.0f, 250 / 255.0f, 1.0f};
    // The two colours differ, so neither player's choice is already worn by the other.
    ControllerFields::Board(g).players[1].colour = {255 / 255.0f, 174 / 255.0f, 136 / 255.0f, 1.0f};
    // Offline is the starting point because the routine's last step shows or hides a piece
    // differently online.
    ControllerFields::Seats(g).isOnline = false;
    platform::PlayerPrefs::SetString(std::string(effects::kSoundSwitchKey), std::string(effects::kSoundOnValue));
    platform::RuntimeManager::ClearCalls();
    StartedEffectRoutines().clear();
  }

  // Starts the placement on the controller and steps frames until it ends.
  void Place(int player, int worker, int x, int y, bool claim = true, int prefab = -1, bool popIn = false,
             bool jump = false) {
    // The routine runs up to its first wait inside StartCoroutine, so the busy flag is already up
    // when RunUntil first looks at it. A refused placement has closed its guard by then, and the
    // wait ends at once. The default prefab of -1 means no choice, which makes the worker index
    // pick the prefab.
    GameManager& g = fx.gm();
    g.StartCoroutine(g.PlacePieceRoutine(player, worker, x, y, claim, prefab, popIn, jump));
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return !g.Busy()[BusyFlag::presentationBusy]; }, 600));
  }

  Ref<GameObject> CellObject(int x, int y) {
    // The marker grid is offset by 3, while the claimed flags are offset by 2: cell (-2, 0) is
    // marker [1][3] but flag [0][2].
    return fx.gm().Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)];
  }
  // Looks the piece up by name under the board object, so a result also proves that the routine
  // named the piece and attached it to the board. Null means that the board or the piece is not
  // there.
  Ref<GameObject> PieceObject(int player, int worker) {
    const Ref<GameObject> board = GameObject::Find(board_config::kBoardObjectName);
    if (board == nullptr) return nullptr;
    const Ref<platform::Transform> child = board->transform()->Find(config::WorkerName(player, worker));
    return child != nullptr ? child->gameObject() : nullptr;
  }
};

TEST_F(PlacementTest, FourTapsOnTheBoardPlaceEveryWorkerWhereItLandsAndTheFirstTurnBegins) {
  GameManager& g = fx.gm();
  ControllerFields::CardRules(g).matchBegun = true;
  ControllerFields::Seats(g).randomSeat = true;  // an offline match: the taps of the human placer count
  // With no current player at the start, the wait near the end can tell when the first turn has
  // been given out.
  ControllerFields::Turn(g).currentPlayer = kNone;
  fx.OpenLog();
  const std::vector<std::pair<int, int>> cells = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
  for (std::size_t k = 0; k < cells.size(); ++k) {
    SCOPED_TRACE(k);
    const auto [x, y] = cells[k];
    // The next placer is presented as the panel switch does it.
    for (int f = 0; f < 3; ++f) {
      // A pending switch holds the next placement back. The test clears it and names the next
      // placer itself, looking on three successive frames because the flag may rise a little after
      // the previous piece lands.
      if (g.Busy()[BusyFlag::turnSwitchPending]) {
        ControllerFields::Busy(g)[BusyFlag::turnSwitchPending] = false;
        ControllerFields::Turn(g).placementActive = true;
        ControllerFields::Turn(g).placingPlayer = g.GetPlacementPlayerIndex();
      }
      platform::Engine::Step();
    }
    ASSERT_TRUE(fx.StepUntilIdle());
    const int placer = g.GetPlacementPlayerIndex();
    ASSERT_GE(placer, 0);
    // Placer and slot are read before the tap, since the tap moves both on to the next placement.
    const int slot = game::GameManager::ActionSteps::GetPlacementWorkerSlot(g);
    fx.TapCell(x, y);
    // Until the piece has landed (the turn switch to the next placer may
    // follow and hold input on its own).
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return !g.IsInputBlocked(true); }, 300));
    // The rules match took the cell, and the piece stands on it.
    ASSERT_EQ(fx.match().GetHistoryCopy().size(), k + 1);
    // One tap must add exactly one entry to the rules history, and the newest entry must name the
    // tapped cell.
    EXPECT_EQ(fx.match().GetHistoryCopy().back(), ControllerFixture::Cell(x, y));
    const Ref<Worker> w = g.Board().players[static_cast<std::size_t>(placer)].workers[static_cast<std::size_t>(slot)];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gameObject(), PieceObject(placer, slot));
    EXPECT_EQ(w->gameObject()->tag(), config::WorkerName(placer, slot));
    EXPECT_EQ(w->cellX, x);
    EXPECT_EQ(w->cellY, y);
    EXPECT_EQ(w->index, slot);
    EXPECT_EQ(w->stateText, WorkerState::Idle);
    EXPECT_TRUE(w->gameObject()->activeSelf());
    const platform::Vector3 at = w->transform()->position();
    EXPECT_NEAR(at.x, g.Geometry().cellSize * static_cast<float>(x), 1e-3f);
    // Nothing is built yet, so the piece stands at the height of level 0.
    EXPECT_NEAR(at.y, g.GetBuildingHeight(0.0f), 1e-3f);
    EXPECT_NEAR(at.z, g.Geometry().cellSize * static_cast<float>(y), 1e-3f);
    // The cell's tap object is gone and the cell is claimed.
    EXPECT_EQ(CellObject(x, y), nullptr);
    EXPECT_TRUE(g.Board().cellFlags[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]);
    EXPECT_EQ(g.Turn().placedWorkers, static_cast<int>(k + 1));
  }
  EXPECT_EQ(CountSounds(moves::kPlacementSound), 4);
  // Every worker is placed and counted: the rules match asks for the first
  // move, and the hand-over to the first turn (what the placement stage
  // calls once the turn change is presented) gives it a player.
  EXPECT_EQ(g.Turn().placedWorkers, g.Seats().totalWorkers);
  for (const std::string& text : fx.LegalTexts()) EXPECT_NE(text.size(), 2u) << text;
  g.RebuildBoardAndAdvance();
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return g.Turn().currentPlayer != kNone; }, 600));
  // The snapshot counts players from 1 and the controller from 0, so snapshot player 1 is index 0
  // here.
  EXPECT_EQ(g.Turn().currentPlayer, fx.match().GetSnapshot().CurrentPlayer - 1);
  const std::string shot = fx.CaptureFrame("placement_end.png");
  EXPECT_FALSE(shot.empty());
  // The claimed cells keep their tiles: only the tap objects went.
  const Ref<GameObject> board = GameObject::Find(board_config::kBoardObjectName);
  for (const auto& [x, y] : cells) {
    // Tile names use the marker offset of 3: cell (-1, 1) is Tile2_4.
    EXPECT_NE(board->transform()->Find("Tile" + std::to_string(x + 3) + "_" + std::to_string(y + 3)), nullptr);
  }
}

TEST_F(PlacementTest, ACellWhoseTapObjectIsGonePlacesNothingAndTheStepStillCloses) {
  GameManager& g = fx.gm();
  // Destroyed immediately, so the routine finds no tap input in this same frame and takes its
  // already claimed branch.
  platform::Object::DestroyImmediate(CellObject(0, 0));
  // Raised beforehand so that the check below shows a refused placement ends the network wait as
  // well.
  ControllerFields::Turn(g).awaitingNetwork = true;
  Place(0, 0, 0, 0);
  EXPECT_EQ(g.Board().players[0].workers[0], nullptr);
  EXPECT_EQ(PieceObject(0, 0), nullptr);
  EXPECT_EQ(g.Turn().placedWorkers, 0);
  EXPECT_FALSE(g.Busy()[BusyFlag::presentationBusy]);
  EXPECT_FALSE(g.Turn().awaitingNetwork);
  EXPECT_EQ(CountSounds(moves::kPlacementSound), 0);
}

TEST_F(PlacementTest, AnIndexOutsideThePlayersOrTheBoardIsRefusedAndChangesNothing) {
  GameManager& g = fx.gm();
  struct Case {
    int player, worker, x, y;
  };
  // The cases are a player past the last and one below zero, a worker slot past the last and one
  // below zero, then x and y one step outside the board's -2 to 2.
  for (const Case c : {Case{2, 0, 0, 0}, Case{-1, 0, 0, 0}, Case{0, 5, 0, 0}, Case{0, -1, 0, 0}, Case{0, 0, 3, 0},
                       Case{0, 0, 0, -3}}) {
    SCOPED_TRACE(std::to_string(c.player) + "/" + std::to_string(c.worker) + "/" + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    Place(c.player, c.worker, c.x, c.y);
    EXPECT_EQ(g.Turn().placedWorkers, 0);
    EXPECT_FALSE(g.Busy()[BusyFlag::presentationBusy]);
  }
  // The range check comes before the claim, so cell (0, 0), named by the first four cases, keeps
  // its tap object.
  EXPECT_NE(CellObject(0, 0), nullptr);
}

TEST_F(PlacementTest, TheInnerPlacementCardMarksAPlacementOffTheEdgeOnly) {
  Begin(std::string(cards::InnerSecondBuildCard.name()), "");
  GameManager& g = fx.gm();
  // A coordinate of 2 or -2 on either axis is the edge: (2, 0) fails on x and (0, -2) on y, so
  // neither sets the mark.
  Place(0, 0, 2, 0);
  Place(0, 1, 0, -2);
  EXPECT_FALSE(g.moveSteps.innerPlacement[0]);
  Place(1, 0, 1, -1);  // the other player has not the card
  EXPECT_FALSE(g.moveSteps.innerPlacement[1]);
  ControllerFields::Board(g).players[0].workers[1] = nullptr;  // a card adds a worker: the slot is filled again
  // Player 1's piece has already used up this cell's tap object, so the placement must not claim
  // the cell again or it would be refused.
  Place(0, 1, 1, -1, false);
  EXPECT_TRUE(g.moveSteps.innerPlacement[0]);
  // The counter counts placements, not occupied slots: emptying slot 1 did not lower it, and
  // filling it again made the fourth.
  EXPECT_EQ(g.Turn().placedWorkers, 4);
}

TEST_F(PlacementTest, TheHiddenWorkersCardHidesItsHoldersPiecesExceptOnItsOwnDevice) {
  Begin("", std::string(cards::TransparentWorkersCard.name()));
  GameManager& g = fx.gm();
  Place(0, 0, -1, -1);
  Place(1, 0, 1, 1);
  EXPECT_TRUE(PieceObject(0, 0)->activeSelf());
  EXPECT_FALSE(PieceObject(1, 0)->activeSelf());
  // Online, the device whose player holds the card sees all of them.
  ControllerFields::Seats(g).isOnline = true;
  // Visibility is decided as each placement ends, so the seat has to be set before Place is
  // called.
  ControllerFields::Seats(g).localPlayer = 1;
  Place(1, 1, 1, -1);
  EXPECT_TRUE(PieceObject(1, 1)->activeSelf());
  ControllerFields::Seats(g).localPlayer = 0;
  // This device does not hold the card, but the new piece belongs to player 0, who does not hold
  // it either, so it stays visible.
  Place(0, 1, -1, 1);
  EXPECT_TRUE(PieceObject(0, 1)->activeSelf());
  // The hidden piece is still registered and counted.
  EXPECT_EQ(g.Board().players[1].workers[0]->cellX, 1);
  EXPECT_EQ(g.Turn().placedWorkers, 4);
}

TEST_F(PlacementTest, APrefabIndexOtherThanTheWorkersPicksThePrefabButNotTheName) {
  GameManager& g = fx.gm();
  const Ref<GameObject> other = platform::Object::Instantiate(g.Scene().workerPrefabs[0]);
  // The extra child marks copies of this prefab, so the test can tell which prefab the piece came
  // from.
  GameObject::New("OtherLook")->transform()->SetParent(other->transform(), false);
  // The template is switched off, and the piece copied from it becomes visible through the
  // routine's final SetActive.
  other->SetActive(false);
  ControllerFields::Scene(g).workerPrefabs[1] = other;
  Place(0, 0, 0, 0, true, 1);
  const Ref<GameObject> piece = PieceObject(0, 0);
  ASSERT_NE(piece, nullptr);
  EXPECT_NE(piece->transform()->Find("OtherLook"), nullptr);
  EXPECT_EQ(g.Board().players[0].workers[0]->gameObject(), piece);
  EXPECT_EQ(g.Board().players[0].workers[0]->index, 0);
  // A missing prefab places nothing.
  ControllerFields::Scene(g).workerPrefabs.resize(1);
  // Index 3 lies past the single prefab left, so the routine stops before it makes or counts a
  // piece.
  Place(0, 1, 1, 0, true, 3);
  EXPECT_EQ(g.Board().players[0].workers[1], nullptr);
  EXPECT_EQ(g.Turn().placedWorkers, 1);
}

TEST_F(PlacementTest, EachAnimationRoadStartsItsEffectAndItsSound) {
  struct Case {
    bool popIn, jump;
    const char* effect;
    std::string_view sound;
  };
  int worker = 0;
  // The last case sets both switches: popIn is tested first, so it wins over jump. The drop has no
  // sound of its own, so both special counts must be 0 there.
  for (const Case c : {Case{false, false, "DropInWorker", {}}, Case{true, false, "PopInWorker", moves::kPopInSound},
                       Case{false, true, "PlaceWorkerJump", moves::kPlacementJumpSound},
                       Case{true, true, "PopInWorker", moves::kPopInSound}}) {
    SCOPED_TRACE(c.effect);
    // Both logs are emptied for each case, otherwise the counts would include the earlier
    // animations.
    StartedEffectRoutines().clear();
    platform::RuntimeManager::ClearCalls();
    const int player = worker / 2;
    // The running number spreads four pieces over the players, slots and cells: 2 gives player 1,
    // slot 0, cell (0, 0). No cell is claimed, so the tap objects play no part.
    Place(player, worker % 2, worker - 2, 0, false, -1, c.popIn, c.jump);
    ++worker;
    EXPECT_EQ(CountEffects("DropInWorker") + CountEffects("PopInWorker") + CountEffects("PlaceWorkerJump"), 1);
    EXPECT_EQ(CountEffects(c.effect), 1);
    EXPECT_EQ(CountSounds(moves::kPlacementSound), 1);
    EXPECT_EQ(CountSounds(moves::kPopInSound), c.sound == moves::kPopInSound ? 1 : 0);
    EXPECT_EQ(CountSounds(moves::kPlacementJumpSound), c.sound == moves::kPlacementJumpSound ? 1 : 0);
    // The routine lowers this flag before it starts the effect, so true here means it was raised
    // again during the placement.
    EXPECT_TRUE(BoardEffects::PlacementFinished);
  }
}

TEST_F(PlacementTest, AStoppedPlacementLeavesNoBusyFlagBehind) {
  GameManager& g = fx.gm();
  g.StartCoroutine(g.PlacePieceRoutine(0, 0, 0, 0, true, -1, false, false));
  EXPECT_TRUE(g.Busy()[BusyFlag::presentationBusy]);
  EXPECT_TRUE(g.IsInputBlocked(false));
  // Stopping the coroutine means the routine never reaches guard.Close(). The flag comes down
  // because the guard is a local of the routine and is destroyed with it; a plain set and clear
  // would leave input blocked.
  g.StopAllCoroutines();
  platform::Engine::Step();
  EXPECT_FALSE(g.Busy()[BusyFlag::presentationBusy]);
}

}  // namespace
}  // namespace game
