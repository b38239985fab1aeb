// The set-up tokens of the per-frame update: the area token of card #42 and
// the cell token of card #55.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "game/controller/frame/frame_stages.h"
#include "game/names/board_config.h"
#include "game/controller/actions/card_actions_config.h"
#include "game/records/card_names.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/presentation_config.h"
#include "game/names/shared_texts.h"
#include "game/panels/direction_rings.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// Player 0 holds the card. The fixture opens the gates of UpdateAreaToken: the match has begun and
// scriptFlag is down. Being offline without a random seat makes the holder local, so the token and
// its button are shown.
class AreaTokenTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  void SetUp() override {
    fx.StartMatch(std::string(cards::WinCellClaimCard.name()), "");
    GameManager& g = fx.gm();
    ControllerFields::Seats(g).isOnline = false;
    ControllerFields::Seats(g).randomSeat = false;
    ControllerFields::CardRules(g).matchBegun = true;
    ControllerFields::CardRules(g).scriptFlag = false;
  }
  // Dereferences zoneObject, so it may be called only after a frame has created the token; the
  // tests assert that first.
  platform::Vector3 Token() { return fx.gm().CardRules().zoneObject->transform()->position(); }
  // Sets the coordinates alone, which is enough here because UpdateAreaToken does not read
  // cellTapped.
  void Tap(int x, int y) {
    ControllerFields::Turn(fx.gm()).tappedCellX = x;
    ControllerFields::Turn(fx.gm()).tappedCellY = y;
  }
};

TEST_F(AreaTokenTest, ATapBesideTheBlockMovesItOneCell) {
  GameManager& g = fx.gm();
  const float s = g.Geometry().cellSize;
  game::GameManager::FrameStages::UpdateAreaToken(g);
  ASSERT_NE(g.CardRules().zoneObject, nullptr);
  // Half a cell on both axes is the corner point shared by columns 0 and 1 and rows 0 and 1, the
  // block the token starts on.
  EXPECT_FLOAT_EQ(Token().x, 0.5f * s);
  EXPECT_FLOAT_EQ(Token().z, 0.5f * s);
  EXPECT_TRUE(g.CardRules().zoneObject->activeSelf());
  // With the centre at (0.5, 0.5) the tap is 1.5 cells away on both axes. Each move needs exactly
  // 0.5 on one of them, so no branch matches, and offline the tap is kept.
  Tap(2, 2);  // diagonal to the block: no move, left pending
  game::GameManager::FrameStages::UpdateAreaToken(g);
  EXPECT_FLOAT_EQ(Token().x, 0.5f * s);
  EXPECT_FLOAT_EQ(Token().z, 0.5f * s);
  EXPECT_EQ(g.Turn().tappedCellX, 2);
  // Here 2 - 0.5 + 0.5 = 2 and the row distance is 0.5, which is the branch that adds one cell to
  // x. A tap that was used is cleared.
  Tap(2, 0);  // right of the block, in its rows: columns 1 and 2 now
  game::GameManager::FrameStages::UpdateAreaToken(g);
  EXPECT_FLOAT_EQ(Token().x, 1.5f * s);
  EXPECT_EQ(g.Turn().tappedCellX, kNoCell);
  // The centre is now (1.5, 0.5). Column 0 and row -1 are both 1.5 away from it, so this is a
  // diagonal tap again.
  Tap(0, -1);  // below column 0, outside the block's columns 1-2: no move
  game::GameManager::FrameStages::UpdateAreaToken(g);
  EXPECT_FLOAT_EQ(Token().z, 0.5f * s);
  // Column 1 is 0.5 from the centre and -1 - 0.5 + 0.5 = -1, so z goes down by one cell, from 0.5
  // to -0.5.
  Tap(1, -1);  // below, in its columns
  game::GameManager::FrameStages::UpdateAreaToken(g);
  EXPECT_FLOAT_EQ(Token().z, -0.5f * s);
  // Created once.
  const auto first = g.CardRules().zoneObject;
  game::GameManager::FrameStages::UpdateAreaToken(g);
  EXPECT_EQ(g.CardRules().zoneObject, first);
}

TEST_F(AreaTokenTest, AComputerHoldersTokenIsPlacedAtRandomAndConfirmed) {
  GameManager& g = fx.gm();
  // A random seat with a computer holder makes the token not local: it is created inactive, and
  // the branch that shifts it at random and confirms it runs in the same call.
  ControllerFields::Seats(g).randomSeat = true;
  ControllerFields::Board(g).players[0].isComputer = true;
  const float s = g.Geometry().cellSize;
  game::GameManager::FrameStages::UpdateAreaToken(g);
  ASSERT_NE(g.CardRules().zoneObject, nullptr);
  EXPECT_FALSE(g.CardRules().zoneObject->activeSelf());
  // Taking off the starting half cell leaves the random shift. Range(-2, 2) excludes its upper
  // end, so the shift is -2 to 1 and the centre lies between -1.5 and 1.5, which keeps all four
  // cells of the block on the board.
  const float u = Token().x / s - 0.5f;
  const float v = Token().z / s - 0.5f;
  EXPECT_GE(u, -2.0f);
  EXPECT_LE(u, 1.0f);
  EXPECT_GE(v, -2.0f);
  EXPECT_LE(v, 1.0f);
  EXPECT_TRUE(g.CardRules().zonePlaced);
  // The confirmation lets the placement start.
  game::GameManager::FrameStages::UpdateAreaToken(g);
  // It takes a second call because zonePlaced is tested before the token is created and confirmed,
  // so the first call has already passed that test.
  EXPECT_TRUE(g.CardRules().scriptFlag);
}

TEST_F(AreaTokenTest, APersonsConfirmationEndsThePhaseAndTheTokenIsTheZoneTheConfirmationHides) {
  GameManager& g = fx.gm();
  game::GameManager::FrameStages::UpdateAreaToken(g);
  ASSERT_NE(g.CardRules().zoneObject, nullptr);
  // The name matters beyond this check: when a token is created for a new match, the board root's
  // children with this name are destroyed first.
  EXPECT_EQ(g.CardRules().zoneObject->name(), std::string(config::card_actions::kZoneObjectName));
  g.SyncFourPoints(false);  // the confirm button
  // Confirming only records the zone. The next UpdateAreaToken sees zonePlaced and raises
  // scriptFlag.
  EXPECT_FALSE(g.CardRules().scriptFlag);
  game::GameManager::FrameStages::UpdateAreaToken(g);
  EXPECT_TRUE(g.CardRules().scriptFlag);
  // The token was never moved, so its centre is (0.5, 0.5) and (1, 1) is the cell half a step up
  // on both axes.
  EXPECT_EQ(g.CardRules().trackedPoint1, (Vector2{1.0f, 1.0f}));
}

// --- the cell token of card #55 ---

class CellTokenTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  // Must stay declared after fx, since members are initialised in the order of their declaration
  // and this reference is taken from fx.
  GameManager& g = fx.gm();
  platform::Ref<platform::GameObject> button;
  void SetUp() override {
    fx.StartMatch(std::string(cards::PlaceNextCard.name()), "");
    // All four workers stand before the token step runs, at (-2, -2), (-1, -1), (2, 2) and (2, 1),
    // leaving 21 free cells.
    fx.PlaceAll({"a1", "b2", "e5", "e4"});
    ControllerFields::Seats(g).isOnline = false;
    ControllerFields::Seats(g).randomSeat = false;
    for (PlayerState& p : ControllerFields::Board(g).players) p.isComputer = false;
    ControllerFields::CardRules(g).matchBegun = true;
    ControllerFields::CardRules(g).scriptFlag = true;
    ControllerFields::Turn(g).placementActive = true;
    g.boardInput.cellTokenStepDone = false;
    // UpdateCellToken returns early without all workers placed and a current player, and the tests
    // would then fail for a reason of their own.
    ASSERT_EQ(g.Turn().placedWorkers, g.Seats().totalWorkers);
    ASSERT_NE(g.Turn().currentPlayer, kNone);
    platform::GameObject::New(std::string(config::kBoardRootName));
    platform::Ref<platform::GameObject> root = platform::GameObject::New(std::string(config::kInterfaceRootName));
    button = platform::GameObject::New(std::string(config::frame::kCellTokenButton));
    button->transform()->SetParent(root->transform());
    // The button hangs under the interface root, where the step looks it up by name, and starts
    // inactive so that a test can see it being switched on.
    button->SetActive(false);
  }
  std::pair<int, int> Cell() {
    const platform::Vector3 p = g.CardRules().cellMarkerObject->transform()->position();
    const float s = g.Geometry().cellSize;
    // Rounds instead of truncating, so that a quotient just below a whole number still gives the
    // right cell.
    return {static_cast<int>(std::lround(p.x / s)), static_cast<int>(std::lround(p.z / s))};
  }
  bool Free(std::pair<int, int> c) { return g.IsCellFree(g.Board().players, c.first, c.second); }
  void Tap(int x, int y) {
    ControllerFields::Turn(g).tappedCellX = x;
    ControllerFields::Turn(g).tappedCellY = y;
  }
};

TEST_F(CellTokenTest, APersonsTokenStartsOnAFreeCellMovesOntoFreeNeighboursAndIsConfirmed) {
  g.UpdateCellToken();
  ASSERT_NE(g.CardRules().cellMarkerObject, nullptr);
  EXPECT_TRUE(g.CardRules().cellMarkerObject->activeSelf());
  EXPECT_TRUE(button->activeSelf());
  EXPECT_TRUE(Free(Cell()));
  EXPECT_EQ(g.CardRules().cellMarkerObject->GetComponent<MarkerGroup>()->modeText, std::string(WorkerState::Move));
  // Put it beside the workers of a1 and b2 to see the refusals: on c2.
  const float s = g.Geometry().cellSize;
  // The z value is a whole multiple of the cell size because the step compares the offset on the
  // other axis with exactly 0.
  g.CardRules().cellMarkerObject->transform()->set_position({0.0f, 0.1f, -1.0f * s});
  Tap(-1, -1);  // b2, a worker: no move, left pending
  g.UpdateCellToken();
  EXPECT_EQ(Cell(), (std::pair{0, -1}));
  EXPECT_EQ(g.Turn().tappedCellX, -1);
  // Both offsets are 1 here. The cell is free, but a move needs the other axis to be 0.
  Tap(1, 0);  // diagonal: no move
  g.UpdateCellToken();
  EXPECT_EQ(Cell(), (std::pair{0, -1}));
  Tap(1, -1);  // d2, free: one cell right
  g.UpdateCellToken();
  EXPECT_EQ(Cell(), (std::pair{1, -1}));
  EXPECT_EQ(g.Turn().tappedCellX, kNoCell);
  Tap(1, 0);  // above, free
  g.UpdateCellToken();
  EXPECT_EQ(Cell(), (std::pair{1, 0}));
  const auto token = g.CardRules().cellMarkerObject;
  g.UpdateCellToken();
  EXPECT_EQ(g.CardRules().cellMarkerObject, token);  // created once
  // The confirm button: the cell is recorded and the first turn may start.
  g.SyncOnePoint(false);
  // For a person the confirmation only records the cell, and the step is closed by the next call.
  EXPECT_FALSE(g.boardInput.cellTokenStepDone);
  g.UpdateCellToken();
  EXPECT_TRUE(g.boardInput.cellTokenStepDone);
  // The recorded point is d3, where the last move left the token.
  EXPECT_EQ(g.CardRules().trackedPointSingle, (Vector2{1.0f, 0.0f}));
  EXPECT_FALSE(token->activeSelf());
}

TEST_F(CellTokenTest, AComputerHoldersTokenIsPutOnAFreeCellAndConfirmedAtOnce) {
  // The cell is drawn at random, so the check is repeated on twenty fresh matches, each with a
  // fixture of its own.
  for (int seed = 0; seed < 20; ++seed) {
    testing::ControllerFixture f;
    GameManager& m = f.gm();
    f.StartMatch(std::string(cards::PlaceNextCard.name()), "");
    f.PlaceAll({"a1", "b2", "e5", "e4"});
    ControllerFields::Seats(m).isOnline = false;
    ControllerFields::Seats(m).randomSeat = true;
    ControllerFields::Board(m).players[0].isComputer = true;
    ControllerFields::CardRules(m).matchBegun = true;
    ControllerFields::CardRules(m).scriptFlag = true;
    ControllerFields::Turn(m).placementActive = true;
    m.boardInput.cellTokenStepDone = false;
    m.UpdateCellToken();
    ASSERT_NE(m.CardRules().cellMarkerObject, nullptr);
    EXPECT_FALSE(m.CardRules().cellMarkerObject->activeSelf());
    // Done after a single call, unlike for a person: the computer's branch confirms the cell and
    // closes the step itself.
    EXPECT_TRUE(m.boardInput.cellTokenStepDone);
    const Vector2 c = m.CardRules().trackedPointSingle;
    EXPECT_TRUE(m.IsCellFree(m.Board().players, static_cast<int>(c.x), static_cast<int>(c.y))) << c.x << "," << c.y;
  }
}

TEST_F(CellTokenTest, WithoutAHolderOrBeforeAllArePlacedNothingIsCreated) {
  // Holder present but one worker missing, then all placed but no holder: each half leaves just
  // one condition unmet.
  ControllerFields::Turn(g).placedWorkers = g.Seats().totalWorkers - 1;
  g.UpdateCellToken();
  EXPECT_EQ(g.CardRules().cellMarkerObject, nullptr);
  ControllerFields::Turn(g).placedWorkers = g.Seats().totalWorkers;
  ControllerFields::Board(g).players[0].cardName.clear();
  // Both card slots are emptied, so that no holder is found through either.
  ControllerFields::Board(g).players[0].secondCardName.clear();
  g.UpdateCellToken();
  EXPECT_EQ(g.CardRules().cellMarkerObject, nullptr);
}

}  // namespace
}  // namespace game
