// The level removal, the worker swap and the three short card steps run
// frame by frame on the presented board, started as the per-frame update
// starts them: what moves, what is recorded, when the turn goes on, and the
// refusals of values that name no player on turn, no worker or no cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/board/board_worker.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_object_names.h"
#include "game/controller/game_manager.h"
#include "game/names/outcome_config.h"
#include "game/controller/presentation_config.h"
#include "game/controller/routines/card_steps_config.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_animations.h"
#include "game/effects/effect_config.h"
#include "game/effects/effect_log.h"
#include "game/testing/controller_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/transform.h"
#include "platform/services/social.h"
#include "game/model/board_geometry_state.h"
#include "game/model/marker_lists.h"
#include "match/game_match.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace s = routines::steps;
using platform::GameObject;
using platform::Ref;

// Checks each step in two phases: StartCoroutine runs a routine up to its first wait, so the
// expectations right after it see the immediate changes, and Finish then steps the engine until
// the busy flags clear. The removal, linked cell and direction routines take an offset from the
// acting worker, while the swap and token routines take the target cell itself. The log of started
// effects is shared and grows, so it is cleared wherever a count must belong to one step. A
// finished step can hand the turn on, which is why tests set currentPlayer back to 0 before player
// 0 acts again.
std::string S(std::string_view t) { return std::string(t); }

class CardStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.BuildBoard();
    fx.UseBuildingPrefabs();
    // Player 0 on (-1, -1) and (1, 1), player 1 on (-1, 1) and (1, -1).
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
    // Step sounds play only with the switch on, so Sounded would find nothing without this. The
    // calls and effects logged while the board was set up are then dropped, so counts start at
    // zero.
    platform::PlayerPrefs::SetString(S(config::kSoundSwitchKey), S(config::kSoundOnValue));
    platform::RuntimeManager::ClearCalls();
    StartedEffectRoutines().clear();
    ControllerFields::Turn(gm).currentPlayer = 0;
    ControllerFields::Turn(gm).selectedWorker = 0;
  }
  // The social service is static and outlives the fixture; without the reset a sign-in would carry
  // over into the next test.
  void TearDown() override { platform::Social::Reset(); }

  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  // Indices are not checked here: the player and the worker must exist.
  Worker& W(int p, int w) { return *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]; }
  // Cells run from -2 to 2 and the array from 0 to 4, hence the shift by 2: H(0, -1) is
  // heights[2][1]. It returns a reference, so tests can set a height with it, and it must not be
  // called for a cell off the board.
  int& H(int x, int y) { return ControllerFields::Board(gm).heights[static_cast<std::size_t>(x + 2)][static_cast<std::size_t>(y + 2)]; }
  // Writes the same name into both card fields, so the holder has the card whichever of the two a
  // routine reads.
  void Give(int p, cards::CardId c) {
    ControllerFields::Board(gm).players[static_cast<std::size_t>(p)].cardName = std::string(c.name());
    ControllerFields::Board(gm).players[static_cast<std::size_t>(p)].secondCardName = std::string(c.name());
  }
  // Puts a worker on a cell (its fields and its piece).
  void Stand(int p, int w, int x, int y) {
    W(p, w).cellX = x;
    W(p, w).cellY = y;
    // The piece has to move along with the fields, because a step may work out its target from the
    // piece's position. The height is read now, so set H before calling Stand; off the board it is
    // taken as 0, since H would index outside the array.
    W(p, w).transform()->set_position(Point(x, y, IsOnBoard(x, y) ? H(x, y) : 0));
  }
  // The board's y becomes the world's z, and the world's y is the height: cell (0, -1) on level 0
  // lies at x 0 and z -cellSize.
  Vector3 Point(int x, int y, int level) {
    return {gm.Geometry().cellSize * static_cast<float>(x), gm.GetBuildingHeight(static_cast<float>(level)),
            gm.Geometry().cellSize * static_cast<float>(y)};
  }
  // Finish relies on this list: a routine that raises a flag missing here would not keep the
  // frames running.
  bool AnyBusy() const {
    for (BusyFlag f : {BusyFlag::moveAndBuildBusy, BusyFlag::applyMoveWithSoundBusy, BusyFlag::shortActionABusy,
                       BusyFlag::shortActionBBusy, BusyFlag::shortActionCBusy, BusyFlag::cardPowerEffectsBusy}) {
      if (gm.Busy()[f]) return true;
    }
    return false;
  }
  // Runs no frame at all when nothing is busy. The limit keeps a step that never ends from hanging
  // the test, so callers check AnyBusy afterwards to tell a finished step from a cut-off one.
  int Finish(int limit = 1200) {
    int frames = 0;
    while (AnyBusy() && frames < limit) {
      platform::Engine::Step();
      ++frames;
    }
    return frames;
  }
  // Builds levels on a cell through the build step, as the game does.
  void BuildUp(int x, int y, int levels) {
    // Worker 0 of player 0 is borrowed as the builder. It stands on the left neighbour and builds
    // with offset (1, 0), so x must be at least -1 for it to be on the board. BuildUp(0, -1, 2)
    // puts it on (-1, -1) and builds twice on (0, -1).
    const int px = W(0, 0).cellX;
    const int py = W(0, 0).cellY;
    Stand(0, 0, x - 1, y);
    for (int k = 0; k < levels; ++k) {
      // Set again for each level, because the build before it may have handed the turn on and the
      // next one acts for player 0.
      ControllerFields::Turn(gm).currentPlayer = 0;
      gm.StartCoroutine(gm.CardPowerEffectsRoutine(0, 0, 1.0f, 0.0f, true));
      Finish();
    }
    Stand(0, 0, px, py);
    ControllerFields::Turn(gm).currentPlayer = 0;
    ControllerFields::Turn(gm).selectedWorker = 0;
    // Drops the effects and sounds of the building, so that a test counts those of its own step.
    StartedEffectRoutines().clear();
    platform::RuntimeManager::ClearCalls();
  }
  static int Started(std::string_view name) {
    const auto& log = StartedEffectRoutines();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const StartedEffectRoutine& r) { return r.name == name; }));
  }
  // Gives the first entry of that name, or null. The pointer leads into the log itself, so it must
  // not be used after the log is cleared.
  static const StartedEffectRoutine* Effect(std::string_view name) {
    for (const StartedEffectRoutine& r : StartedEffectRoutines()) {
      if (r.name == name) return &r;
    }
    return nullptr;
  }
  static bool Sounded(std::string_view path) {
    const std::vector<std::string> paths = platform::RuntimeManager::StartedPaths();
    return std::find(paths.begin(), paths.end(), std::string(path)) != paths.end();
  }
  // The length of the match history; comparing it before and after a step shows whether a text was
  // played.
  std::size_t Played() { return fx.match().GetHistoryCopy().size(); }
  void SignIn() {
    platform::Social::Reset();
    platform::Social::localUser().Authenticate(nullptr);
    platform::Social::Update();
    ControllerFields::Seats(gm).reportEligible = true;
  }

  testing::ControllerFixture fx;
  // Bound to the fixture's manager, so fx has to stay declared above it: members are initialised
  // in the order of their declaration.
  GameManager& gm = fx.gm();
};

// --- the level removal ---

TEST_F(CardStepsTest, EachRemovalTakesOneLevelAndTheWorkerGoesDownWithIt) {
  BuildUp(0, -1, 2);
  ASSERT_EQ(H(0, -1), 2);
  ASSERT_NE(GameObject::Find(config::PieceName(2, 0, -1)), nullptr);
  Stand(1, 1, 0, -1);  // player 1's worker on the two-level cell
  Give(0, s::kLowerCellsCard);
  // The per-frame update starts one instance per level in the same frame.
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, false));
  // The last argument marks the final instance. Both start from worker 0 on (-1, -1) with offset
  // (1, 0) and so aim at (0, -1); the second has to wait for the first, which is why the height
  // reads 1 and not 0 right after the start.
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, true));
  EXPECT_TRUE(gm.Busy()[BusyFlag::moveAndBuildBusy]);
  EXPECT_TRUE(gm.IsInputBlocked(false));
  EXPECT_EQ(H(0, -1), 1);  // only the first took its level
  EXPECT_EQ(Started("DashToPointEffect"), 1);
  EXPECT_TRUE(Sounded(s::kRemovalSound));
  // Indexed by the player, with the worker as the value: worker 1 of player 1 was the one standing
  // on the cell.
  EXPECT_EQ(gm.CardRules().steps.loweredWorker[1], 1);
  EXPECT_TRUE(gm.CardRules().steps.lowerCellsUsed[0]);
  EXPECT_TRUE(gm.CardRules().steps.lowerCellsThisTurn[0]);
  EXPECT_EQ(W(0, 0).stateText, s::kRemovalActorState);
  platform::Engine::Step();
  EXPECT_EQ(GameObject::Find(config::PieceName(2, 0, -1)), nullptr);  // the dash removed the piece

  Finish();
  EXPECT_FALSE(AnyBusy());
  // Two instances took the height from 2 over 1 to 0, each with its own dash, and piece 1 is gone
  // as piece 2 was before.
  EXPECT_EQ(H(0, -1), 0);
  EXPECT_EQ(Started("DashToPointEffect"), 2);
  EXPECT_EQ(GameObject::Find(config::PieceName(1, 0, -1)), nullptr);
  EXPECT_NEAR(W(1, 1).transform()->position().y, gm.GetBuildingHeight(0.0f), 1e-3f);
  // The marker array is shifted by 3 where the heights are shifted by 2, so cell (0, -1) is [3][2]
  // here. The marker comes down with the level and lies 0.1 above the ground.
  const Vector3 marker = gm.Board().cellMarkers[3][2]->transform()->position();
  EXPECT_NEAR(marker.y, gm.GetBuildingHeight(0.0f) + 0.1f, 1e-4f);
  // Only the last instance ends the worker's step and hands the turn on.
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_FALSE(gm.Turn().awaitingNetwork);
}

TEST_F(CardStepsTest, AnInstanceThatIsNotTheLastLeavesTheTurnToThePlayer) {
  BuildUp(0, -1, 1);
  Stand(1, 1, 0, -1);
  // With false as the last argument the level still falls, but the step is not closed: the
  // selection, the player on turn and the two worker states stay for a later instance to settle.
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, false));
  Finish();
  EXPECT_EQ(H(0, -1), 0);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
  EXPECT_EQ(gm.Turn().selectedWorker, 0);
  EXPECT_EQ(W(0, 0).stateText, s::kRemovalActorState);
  EXPECT_EQ(W(1, 1).stateText, s::kLoweredState);
  EXPECT_NEAR(W(1, 1).transform()->position().y, gm.GetBuildingHeight(0.0f), 1e-3f);
}

TEST_F(CardStepsTest, ARemovalClearsTheMarkersOfTheCellAndAnEmptyCellLosesItsPieceWithoutADash) {
  BuildUp(0, -1, 1);
  ControllerFields::Markers(gm).guardedCellLists[1].push_back({0.0f, -1.0f});
  ControllerFields::Markers(gm).linkedCellLists[1].push_back({0.0f, -1.0f});
  // The third component is the owner, here player 1. The cell now sits in three kinds of record,
  // and the removal has to take it out of each.
  ControllerFields::Markers(gm).markedCells.push_back({0.0f, -1.0f, 1.0f});
  ControllerFields::CardRules(gm).steps.tokenPlaced = true;
  // Read before the removal, as the linked cell lies in player 1's list and that player's count is
  // expected to rise by exactly one.
  const int counter = gm.boardInput.card26Counts[1];
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, true));
  Finish();
  EXPECT_EQ(H(0, -1), 0);
  EXPECT_EQ(Started("DashToPointEffect"), 0);
  platform::Engine::Step();  // a destroyed object goes at the frame's end
  EXPECT_EQ(GameObject::Find(config::PieceName(1, 0, -1)), nullptr);
  EXPECT_FALSE(gm.IsGuardedCell(0, -1));
  EXPECT_FALSE(gm.IsLinkedCell(0, -1));
  EXPECT_EQ(gm.boardInput.card26Counts[1], counter + 1);  // the link goes back to its owner
  EXPECT_FALSE(gm.ContainsMarkedCell(0, -1));
  EXPECT_FALSE(gm.CardRules().steps.tokenPlaced);
  EXPECT_EQ(gm.CardRules().steps.loweredWorker[1], kNone);  // nobody went down
}

TEST_F(CardStepsTest, ARemovalNeverTakesTheGroundAndRefusesPlayersNotOnTurn) {
  // The cell is still on the ground: the height must stay 0 and not become -1, yet the step runs
  // to its end and hands the turn on.
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, true));
  Finish();
  EXPECT_EQ(H(0, -1), 0);
  // One level makes a wrongly accepted removal visible as a fall to 0. Player 1's worker on (-1,
  // 1) with offset (1, -2) aims at this very cell, so the turn check is what must stop it.
  H(0, -1) = 1;
  ControllerFields::Turn(gm).currentPlayer = 0;  // the removal handed the turn on
  gm.StartCoroutine(gm.MoveAndBuildRoutine(1, 0, 1.0f, -2.0f, true));  // player 1 is not on turn
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 5, 1.0f, 0.0f, true));   // no such worker
  // From x = -1 an offset of -3 gives -4, outside the range of -2 to 2.
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, -3.0f, 0.0f, true));  // off the board
  Finish();
  EXPECT_EQ(H(0, -1), 1);
  EXPECT_FALSE(AnyBusy());
  EXPECT_FALSE(gm.CardRules().steps.lowerCellsUsed[1]);
}

TEST_F(CardStepsTest, AStoppedStepLeavesNoBusyFlag) {
  BuildUp(0, -1, 1);
  Stand(1, 1, 0, -1);
  gm.StartCoroutine(gm.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, true));
  gm.StartCoroutine(gm.LinkedCellActionRoutine(0, 0, 0.0f, 1.0f));
  ASSERT_TRUE(AnyBusy());
  // Stopping cuts the removal off before its normal end, so its flag has to be released by the
  // stop itself; a flag left standing would keep Finish running to its limit.
  gm.StopAllCoroutines();
  EXPECT_FALSE(AnyBusy());
  EXPECT_FALSE(gm.IsInputBlocked(false) && gm.Busy()[BusyFlag::moveAndBuildBusy]);
}

// --- the worker swap ---

TEST_F(CardStepsTest, TheFirstOfTwoSwapsSelectsTheOtherWorkerAndTheSecondEndsTheTurn) {
  Give(0, s::kSwapCard);
  // Both positions are kept from before the swap, because afterwards each piece is compared with
  // the place the other one had.
  const Vector3 a = W(0, 0).transform()->position();
  const Vector3 b = W(1, 0).transform()->position();
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, -1.0f, 1.0f));
  EXPECT_TRUE(gm.Busy()[BusyFlag::applyMoveWithSoundBusy]);
  // The cell fields change in the first frame, while the pieces are still on their way; their
  // positions are checked after Finish.
  EXPECT_EQ(W(0, 0).cellX, -1);
  EXPECT_EQ(W(0, 0).cellY, 1);
  EXPECT_EQ(W(1, 0).cellY, -1);
  EXPECT_EQ(W(1, 0).stateText, s::kSwappedState);
  EXPECT_EQ(W(0, 0).stateText, s::kSwappingState);
  // The texts hold the cells from before the swap: (-1, -1) for the holder and (-1, 1) for the
  // partner, each with its separator, ready for the second pair to be added.
  EXPECT_EQ(gm.CardRules().steps.swapTextOwn, Cell(-1, -1) + S(s::kSwapCellSeparator));
  EXPECT_EQ(gm.CardRules().steps.swapTextOther, Cell(-1, 1) + S(s::kSwapCellSeparator));
  EXPECT_EQ(Started("SwapWorkerListsWithSpin"), 1);
  EXPECT_TRUE(Sounded(s::kSwapSound));
  Finish();
  EXPECT_FALSE(AnyBusy());
  // The pieces changed places on the board.
  EXPECT_NEAR(W(0, 0).transform()->position().z, b.z, 1e-3f);
  EXPECT_NEAR(W(1, 0).transform()->position().z, a.z, 1e-3f);
  EXPECT_EQ(W(0, 0).stateText, s::kInactiveState);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_TRUE(W(0, 1).selected);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);

  const std::size_t played = Played();
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 1, 1.0f, -1.0f));
  Finish();
  EXPECT_FALSE(AnyBusy());
  // The two swaps make no legal text of this match: nothing is played, the
  // step closes and the turn goes on all the same.
  EXPECT_EQ(Played(), played);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  // The collected cells are dropped with the step, otherwise the next swap would add its own to
  // those of this turn.
  EXPECT_TRUE(gm.CardRules().steps.swapTextOwn.empty());
  EXPECT_TRUE(gm.turnStepDone);
}

TEST_F(CardStepsTest, AHolderWithThreeWorkersGoesOnToTheNextAndEndsAfterTheLast) {
  Give(0, s::kSwapCard);
  PlayerState& p = ControllerFields::Board(gm).players[0];
  Ref<GameObject> extra = platform::Object::Instantiate(W(0, 0).gameObject(), Point(-2, -2, 0),
                                                         platform::Quaternion::identity());
  // The copy of worker 0 becomes worker 2. It carries its original's cell, so Stand and the state
  // below give it its own before the first swap.
  p.workers.push_back(extra->GetComponent<Worker>());
  Stand(0, 2, -2, -2);
  W(0, 2).stateText = std::string(WorkerState::Move);
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, -1.0f, 1.0f));
  Finish();
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 1, 1.0f, -1.0f));
  Finish();
  EXPECT_EQ(gm.Turn().selectedWorker, 2);  // not left waiting
  // The first swap put player 1's worker 0 on (-1, -1), which is next to worker 2 on (-2, -2).
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 2, -1.0f, -1.0f));  // with its own first partner
  Finish();
  EXPECT_FALSE(AnyBusy());
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
}

TEST_F(CardStepsTest, ALoneWorkersSwapEndsTheTurnAndAComputersTextIsNotPlayedAgain) {
  Give(0, s::kSwapCard);
  // One worker is left, so its first swap is also the last and no other worker can be selected
  // next.
  ControllerFields::Board(gm).players[0].workers.resize(1);
  const std::size_t played = Played();
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, -1.0f, 1.0f));
  Finish();
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(Played(), played);  // the composed text is not legal here: not played
  EXPECT_TRUE(gm.turnStepDone);

  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::Board(gm).players[0].isComputer = true;
  // Cleared after the first swap, so the check at the end speaks for the computer's step alone.
  gm.turnStepDone = false;
  // Worker 0 now stands on (-1, 1) and its partner on (-1, -1), so this names the same partner and
  // swaps the two back.
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, -1.0f, -1.0f));
  Finish();
  EXPECT_EQ(Played(), played);
  EXPECT_TRUE(gm.turnStepDone);
}

TEST_F(CardStepsTest, ASwapFromTheGroundOntoLevelTwoEarnsTheAchievementOnce) {
  SignIn();
  Give(0, s::kSwapCard);
  // The partner's cell is raised to 2 while worker 0 stays at 0, which is the climb the
  // achievement asks for.
  H(-1, 1) = 2;
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, -1.0f, 1.0f));
  Finish();
  EXPECT_TRUE(gm.CardRules().buildStep.swapAchieved[0]);
  // The done value is stored once the report has succeeded, so the pending report must be
  // delivered before the preference is read.
  platform::Social::DeliverPending();
  EXPECT_EQ(app::ProtectedPrefs::GetString(S(s::kSwapAchievementKey)), config::kAchievementDoneMarker);
  // A swap the other way round earns nothing.
  SignIn();
  // The mark and the stored value are both cleared, so that an award already made cannot be what
  // keeps the mark false at the end.
  ControllerFields::CardRules(gm).buildStep.swapAchieved = {};
  app::ProtectedPrefs::SetString(S(s::kSwapAchievementKey), "");
  ControllerFields::Turn(gm).currentPlayer = 0;
  // Worker 1 on (1, 1) and its partner on (1, -1) both stand at height 0, so this swap has no
  // climb to level two.
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 1, 1.0f, -1.0f));
  Finish();
  EXPECT_FALSE(gm.CardRules().buildStep.swapAchieved[0]);
}

TEST_F(CardStepsTest, ASwapWithoutAPartnerOrForAPlayerNotOnTurnChangesNothing) {
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, 0.0f, 0.0f));   // an empty cell
  // Player 0's worker stands on (-1, -1), so there is a partner to swap with and the refusal comes
  // from the turn alone.
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(1, 0, -1.0f, -1.0f));  // not on turn
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, 7.0f, 0.0f));   // off the board
  gm.StartCoroutine(gm.ApplyMoveWithSoundRoutine(0, 0, -1.0f, -1.0f));  // itself
  // Returns at once if the four starts were refused, since none of them may have raised a busy
  // flag.
  Finish();
  EXPECT_FALSE(AnyBusy());
  EXPECT_EQ(W(0, 0).cellX, -1);
  EXPECT_EQ(W(0, 0).cellY, -1);
  EXPECT_EQ(W(1, 0).cellY, 1);
  EXPECT_EQ(Started("SwapWorkerListsWithSpin"), 0);
  EXPECT_TRUE(gm.CardRules().steps.swapTextOwn.empty());
}

// --- the token ---

TEST_F(CardStepsTest, ATokenDropsOntoItsCellAndASecondOneMovesTheSameToken) {
  // The card the computer opponent places its token with.
  Give(0, ai_cards::CardBlockerToken);
  // The two numbers are the cell itself: worker 0 stands on (-1, -1), yet the token lands on (-2,
  // -2).
  gm.StartCoroutine(gm.TokenActionRoutine(0, 0, -2.0f, -2.0f));
  EXPECT_TRUE(gm.Busy()[BusyFlag::shortActionABusy]);
  EXPECT_EQ(Started("DestroyTaggedE"), 1);  // the holder's sweep
  const StartedEffectRoutine* drop = Effect("DropNamedObjectWithShake");
  ASSERT_NE(drop, nullptr);
  // Token names count players from 1, so player 0 has the number 1.
  EXPECT_EQ(drop->text, S(s::kTokenNamePrefix) + "1");
  // The turn is closed while the token is still falling; the busy flag alone marks the step as
  // running until the drop is done.
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_EQ(gm.Turn().previousWorker, 0);
  EXPECT_TRUE(gm.CardRules().steps.tokenPlaced);
  EXPECT_TRUE(gm.Markers().markedCells.empty());  // appended after the drop
  EXPECT_EQ(W(0, 0).stateText, s::kInactiveState);
  EXPECT_FALSE(W(0, 0).canAct);
  Finish();
  ASSERT_EQ(gm.Markers().markedCells.size(), 1u);
  EXPECT_EQ(gm.Markers().markedCells[0].x, -2.0f);
  EXPECT_EQ(gm.Markers().markedCells[0].y, -2.0f);
  EXPECT_EQ(gm.Markers().markedCells[0].z, 0.0f);  // the owner
  const Ref<GameObject> token = GameObject::Find(S(s::kTokenNamePrefix) + "1");
  ASSERT_NE(token, nullptr);

  StartedEffectRoutines().clear();
  ControllerFields::Turn(gm).currentPlayer = 0;
  gm.StartCoroutine(gm.TokenActionRoutine(0, 1, 0.0f, -1.0f));
  // The token already exists by its name, so it is moved with a slam and no second one is dropped.
  EXPECT_EQ(Started("SlamWorkerDown"), 1);
  EXPECT_EQ(Started("DropNamedObjectWithShake"), 0);
  Finish();
  // The old cell left the list before the new one came in.
  ASSERT_EQ(gm.Markers().markedCells.size(), 1u);
  EXPECT_EQ(gm.Markers().markedCells[0].x, 0.0f);
  EXPECT_EQ(gm.Markers().markedCells[0].y, -1.0f);
  // The reference taken after the first drop is still the same object, now on (0, -1).
  EXPECT_NEAR(token->transform()->position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(token->transform()->position().z, -gm.Geometry().cellSize, 1e-3f);
}

TEST_F(CardStepsTest, ATokenOfAnotherCardSweepsNothingAndBadValuesAreRefused) {
  // No card was given in this test, so the sweep that belongs to the holder does not start.
  gm.StartCoroutine(gm.TokenActionRoutine(0, 0, 0.0f, 0.0f));
  EXPECT_EQ(Started("DestroyTaggedE"), 0);
  Finish();
  ControllerFields::Turn(gm).currentPlayer = 0;  // the token handed the turn on
  gm.StartCoroutine(gm.TokenActionRoutine(1, 0, 1.0f, 0.0f));  // not on turn
  gm.StartCoroutine(gm.TokenActionRoutine(0, 0, 3.0f, 0.0f));  // off the board
  Finish();
  EXPECT_FALSE(AnyBusy());
  // The one entry comes from the accepted token on (0, 0); the two refused calls added nothing.
  EXPECT_EQ(gm.Markers().markedCells.size(), 1u);
}

// --- the linked cell ---

TEST_F(CardStepsTest, ALinkedCellIsRecordedAndItsMarkerRises) {
  // A level under the target shows that the marker rises from the height of its cell and not from
  // the ground.
  H(0, -1) = 1;
  // The rising marker reports at once, so the step ends in its first frame.
  gm.StartCoroutine(gm.LinkedCellActionRoutine(0, 0, 1.0f, 0.0f));
  // The offset (1, 0) from (-1, -1) gives (0, -1), stored in the list of the acting player.
  ASSERT_EQ(gm.Markers().linkedCellLists[0].size(), 1u);
  EXPECT_TRUE(PointIsCell(gm.Markers().linkedCellLists[0][0], 0, -1));
  const StartedEffectRoutine* raise = Effect("RaiseNamedObjectFromCell");
  ASSERT_NE(raise, nullptr);
  EXPECT_EQ(raise->text, S(s::kLinkMarkerPrefix) + "0" + S(s::kLinkMarkerSeparator) + "-1");
  EXPECT_NEAR(raise->point.y, gm.GetBuildingHeight(1.0f), 1e-4f);
  EXPECT_NEAR(raise->point.x, 0.0f, 1e-4f);
  EXPECT_NEAR(raise->point.z, -gm.Geometry().cellSize, 1e-4f);
  EXPECT_TRUE(Sounded(s::kLinkSound));
  Finish();
  EXPECT_FALSE(AnyBusy());
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);
  EXPECT_NE(GameObject::Find(S(s::kLinkMarkerPrefix) + "0" + S(s::kLinkMarkerSeparator) + "-1"), nullptr);
}

TEST_F(CardStepsTest, TheLinkedCellIsTheNearestCellOfTheTargetPoint) {
  // A piece a hair left of its cell centre: the target point of a step to
  // the right lies a hair short of the next centre.
  Stand(0, 0, 0, 0);
  // One step to the right ends at cellSize - 0.001, just under 1 when divided by the cell size:
  // cutting off the fraction would give cell 0, rounding gives cell 1.
  W(0, 0).transform()->set_position({-0.001f, 0.0f, 0.0f});
  gm.StartCoroutine(gm.LinkedCellActionRoutine(0, 0, 1.0f, 0.0f));
  ASSERT_EQ(gm.Markers().linkedCellLists[0].size(), 1u);
  EXPECT_TRUE(PointIsCell(gm.Markers().linkedCellLists[0][0], 1, 0));
  Finish();
}

// --- the named direction ---

TEST_F(CardStepsTest, ANamedDirectionIsTheBlockedStepAndWaitsForMarkerAndArrow) {
  // The step starts two effects, a marker and an arrow, and must stay busy until both have
  // reported; the two finished flags are checked once it ends.
  gm.StartCoroutine(gm.DirectionActionRoutine(0, 0, 1.0f, -1.0f));
  EXPECT_TRUE(gm.Busy()[BusyFlag::shortActionCBusy]);
  EXPECT_EQ(gm.CardRules().directionX, 1);
  EXPECT_EQ(gm.CardRules().directionY, -1);
  EXPECT_EQ(gm.CardRules().steps.directionCounts[0], 1);
  // No marker stands on the board yet, and the step notes this for itself.
  EXPECT_TRUE(gm.CardRules().steps.noDirectionMarker);
  const std::string direction = BoardEffects::DirectionName(1, -1);
  ASSERT_FALSE(direction.empty());
  ASSERT_NE(Effect("DropDirectionMarkerA"), nullptr);
  EXPECT_EQ(Effect("DropDirectionMarkerA")->text, direction);
  ASSERT_NE(Effect("SpawnDirectionArrowC"), nullptr);
  EXPECT_EQ(Effect("SpawnDirectionArrowC")->text, direction);
  EXPECT_EQ(W(0, 0).stateText, s::kDirectionNamerState);
  EXPECT_TRUE(Sounded(s::kDirectionSound));
  Finish();
  EXPECT_FALSE(AnyBusy());
  EXPECT_TRUE(BoardEffects::EffectFinished);
  EXPECT_TRUE(BoardEffects::ArrowFinished);
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_EQ(gm.Turn().selectedWorker, kNone);

  // A marker on the board now: the second naming finds it.
  ControllerFields::Turn(gm).currentPlayer = 0;
  // Set to false by hand so that the second naming has to work the value out again.
  ControllerFields::CardRules(gm).steps.noDirectionMarker = false;
  // Taken from the board before the step starts, so the expectation holds whether or not the first
  // marker is still there.
  const bool markerStands = !GameObject::FindGameObjectsWithTag(S(effects::kDirectionIndicatorTag)).empty();
  gm.StartCoroutine(gm.DirectionActionRoutine(0, 1, 0.0f, 1.0f));
  EXPECT_EQ(gm.CardRules().steps.noDirectionMarker, !markerStands);
  EXPECT_EQ(gm.CardRules().directionX, 0);
  EXPECT_EQ(gm.CardRules().directionY, 1);
  EXPECT_EQ(gm.CardRules().steps.directionCounts[0], 2);
  Finish();
}

TEST_F(CardStepsTest, AnOffsetOutsideTheEightDirectionsHandsOnAnEmptyName) {
  // An offset of 2 has no name, so the effects get an empty text, while the recorded x step is 1.
  // The step must still end and release its flag.
  gm.StartCoroutine(gm.DirectionActionRoutine(0, 0, 2.0f, 0.0f));
  ASSERT_NE(Effect("DropDirectionMarkerA"), nullptr);
  EXPECT_EQ(Effect("DropDirectionMarkerA")->text, "");
  EXPECT_EQ(gm.CardRules().directionX, 1);
  Finish();
  EXPECT_FALSE(AnyBusy());
}

TEST_F(CardStepsTest, ATappedPartnerStartsTheSwapAsTheFrameDoes) {
  Give(0, s::kSwapCard);
  fx.TapWorker(0, 0);
  W(0, 0).stateText = std::string(WorkerState::DoubleMove);
  W(0, 0).doubleMoveFlag = true;
  fx.TapCell(-2, -1);  // no partner there: nothing happens
  // The tap is also written straight into the turn and marked as accepted, so the update calls
  // below find it without a whole frame being run.
  ControllerFields::Turn(gm).tappedCellX = -2;
  ControllerFields::Turn(gm).tappedCellY = -1;
  gm.frame.cellAccepted = true;
  // The updates run in order and the first one that handles the tap keeps it from the rest; the
  // step chain gets its turn when both have passed.
  if (!gm.UpdatePendingTarget() && !gm.UpdatePendingTargetUse()) gm.UpdateStepChain();
  Finish();
  EXPECT_EQ(Started("SwapWorkerListsWithSpin"), 0);
  EXPECT_EQ(W(0, 0).cellX, -1);
  // A worker of player 1 put next to it, on (-2, -2), is a partner.
  Stand(1, 0, -2, -2);
  // The selection and the state are set again because the pass before may have changed them. The
  // partner on (-2, -2) is the diagonal neighbour of worker 0 on (-1, -1).
  ControllerFields::Turn(gm).selectedWorker = 0;
  W(0, 0).stateText = std::string(WorkerState::DoubleMove);
  ControllerFields::Turn(gm).tappedCellX = -2;
  ControllerFields::Turn(gm).tappedCellY = -2;
  gm.frame.cellAccepted = true;
  if (!gm.UpdatePendingTarget() && !gm.UpdatePendingTargetUse()) gm.UpdateStepChain();
  EXPECT_EQ(Started("SwapWorkerListsWithSpin"), 1);
  Finish();
  EXPECT_FALSE(AnyBusy());
  // The two have traded cells: worker 0 is on (-2, -2) and the partner on (-1, -1).
  EXPECT_EQ(W(0, 0).cellX, -2);
  EXPECT_EQ(W(0, 0).cellY, -2);
  EXPECT_EQ(W(1, 0).cellX, -1);
  EXPECT_EQ(W(1, 0).cellY, -1);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);  // the holder's other worker swaps next
}

}  // namespace
}  // namespace game
