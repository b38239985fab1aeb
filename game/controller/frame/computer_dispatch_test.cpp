// The computer's dispatch in play: a computer player's worker is selected,
// the bridge holds a chosen text, and the tapped-cell stage plays it on both
// matches and shows it as a tap on its cell. Texts that no case takes, or
// that are not legal here, do not stay in the bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/frame_stages.h"
#include "game/names/board_config.h"
#include "game/board/board_worker.h"
#include "game/records/card_names.h"
#include "game/controller/frame/dispatch_config.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace D = config::dispatch;
using platform::Ref;

class ComputerDispatch : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIEngineBridge> bridge;

  void Start(int card = -1) {
    bridge = gm.gameObject()->AddComponent<AIEngineBridge>();
    ControllerFields::Support(gm).aiBridge = bridge;
    fx.StartMatch(card < 0 ? "" : std::string(CatalogCardName(card)));
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
    fx.ReadyForTaps();
    ControllerFields::Links(gm).modeText = "0";
    ASSERT_TRUE(bridge->ResyncMatches(""));
    ControllerFields::Board(gm).players[0].isComputer = true;
    ControllerFields::Seats(gm).randomSeat = true;
    fx.OpenLog();
    Select(0, WorkerState::Move);
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  Worker& W(int w) { return *gm.Board().players[0].workers[static_cast<std::size_t>(w)]; }
  void Select(int w, std::string_view state) {
    ControllerFields::Turn(gm).selectedWorker = w;
    W(w).selected = true;
    W(w).stateText = std::string(state);
  }
  void Choose(const std::string& text) {
    bridge->chosenMove = text;
    bridge->state = kBridgeAccepted;
  }
  // A legal text of the first worker that starts with `prefix` of its cell.
  std::string LegalFrom(std::string_view start, std::size_t length) {
    for (const std::string& t : fx.LegalTexts()) {
      if (t.size() == length && t.rfind(start, 0) == 0) return t;
    }
    return {};
  }
  bool Logged(std::string_view part) {
    const std::vector<std::string> lines = fx.LogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<std::string> History() { return gm.Links().match->GetHistoryCopy(); }
};

TEST_F(ComputerDispatch, APlainMoveIsPlayedOnBothMatchesShownAsATapAndTheNextDecisionStarts) {
  Start();
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY) + std::string(D::kMoveCode), 6);
  ASSERT_FALSE(move.empty());
  const std::size_t before = History().size();
  Choose(move);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), move);
  EXPECT_EQ(bridge->match1->GetHistoryCopy().back(), move);
  const Vector2 dest = GameManager::NotationToCell(move.substr(4, 2));
  EXPECT_EQ(gm.Turn().tappedCellX, static_cast<int>(dest.x) - 2);
  EXPECT_EQ(gm.Turn().tappedCellY, static_cast<int>(dest.y) - 2);
  // The tapped-cell stage of the same frame takes the destination.
  EXPECT_TRUE(gm.frame.cellAccepted);
  EXPECT_FALSE(gm.Links().turnUntouched);
  EXPECT_TRUE(Logged(std::string(D::kKindMove) + move));
  // The computer's next decision holds the bridge.
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
}

// The move-other holder's turn handed over after the charge card's dome is
// played without its card here, while the rules engine keeps its power: its
// move of an opposing worker is played whole, that worker's piece goes to
// its cell and the selected worker stays where it stands.
TEST_F(ComputerDispatch, AnOpposingWorkersMoveWithoutTheCardIsPlayedWholeAndItsPieceFollows) {
  Start(static_cast<int>(cards::NoReselectCard.index));
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::DefaultCard.name());
  const Worker& opposing = *gm.Board().players[1].workers[0];
  const std::string move = LegalFrom(Cell(opposing.cellX, opposing.cellY) + std::string(D::kMoveCode), 6);
  ASSERT_FALSE(move.empty()) << "no move of the opposing worker is listed";
  const int ownX = W(0).cellX;
  const int ownY = W(0).cellY;
  Choose(move);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  platform::Engine::RunFrames(30, 0.1f);
  ASSERT_FALSE(History().empty());
  EXPECT_EQ(History().back(), move);
  const Vector2 dest = GameManager::NotationToCell(move.substr(4, 2));
  EXPECT_EQ(opposing.cellX, static_cast<int>(dest.x) - 2);
  EXPECT_EQ(opposing.cellY, static_cast<int>(dest.y) - 2);
  EXPECT_EQ(W(0).cellX, ownX);
  EXPECT_EQ(W(0).cellY, ownY);
}

TEST_F(ComputerDispatch, WhileInputIsBlockedTheTextWaitsInTheBridge) {
  Start();
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY), 6);
  ASSERT_FALSE(move.empty());
  const std::size_t before = History().size();
  Choose(move);
  ControllerFields::Busy(gm)[BusyFlag::presentationBusy] = true;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  EXPECT_EQ(bridge->state.load(), kBridgeAccepted);
  EXPECT_EQ(bridge->chosenMove, move);
  ControllerFields::Busy(gm)[BusyFlag::presentationBusy] = false;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before + 1);
}

TEST_F(ComputerDispatch, ATextNoCaseTakesIsDroppedAndDecidedAgainThenTheComputerGivesUp) {
  Start();
  const std::size_t before = History().size();
  Choose("no such text");
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  EXPECT_TRUE(bridge->chosenMove.empty());
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
  EXPECT_TRUE(Logged(std::string(D::kDiscardedText) + "no such text"));
  EXPECT_EQ(gm.boardInput.computerDiscards, 1);
  // After the last allowed fresh decision the computer may not pass here
  // (it must move), so it resigns instead of stalling.
  gm.boardInput.computerDiscards = D::kMaxDiscards - 1;
  bridge->state = kBridgeIdle;
  Choose("no such text");
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_TRUE(Logged(D::kGivesUpResign));
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(bridge->chosenMove.empty());
}

TEST_F(ComputerDispatch, AMoveShapedTextThatIsNotLegalIsNeverPlayed) {
  Start();
  // The first worker's own cell as its destination.
  const std::string self = Cell(W(0).cellX, W(0).cellY);
  const std::string illegal = self + std::string(D::kMoveCode) + self;
  const std::size_t before = History().size();
  Choose(illegal);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  EXPECT_TRUE(Logged(std::string(D::kIllegalText) + illegal));
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
  EXPECT_FALSE(gm.frame.cellAccepted);
}

TEST_F(ComputerDispatch, ABuildTextAfterTheMoveIsPlayedAndItsCellTapped) {
  Start();
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY), 6);
  ASSERT_FALSE(move.empty());
  fx.Play(move);
  bridge->match1->PlayMove(move);
  Select(0, WorkerState::Build);
  std::string build;
  for (const std::string& t : fx.LegalTexts()) {
    if (t.rfind(D::kBlockPrefix, 0) == 0 && t.size() == 7) build = t;
  }
  ASSERT_FALSE(build.empty());
  Choose(build);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().back(), build);
  EXPECT_EQ(bridge->match1->GetHistoryCopy().back(), build);
  const Vector2 cell = GameManager::NotationToCell(build.substr(5, 2));
  EXPECT_EQ(gm.Turn().tappedCellX, static_cast<int>(cell.x) - 2);
  EXPECT_EQ(gm.Turn().tappedCellY, static_cast<int>(cell.y) - 2);
  EXPECT_TRUE(Logged(std::string(D::kKindBuild) + build));
  // A plain card starts no decision after the build.
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
}

// The card at 60: after the move, the other worker's move in place of the
// build; that worker takes the step and its destination is tapped.
TEST_F(ComputerDispatch, TheOtherWorkersMoveInPlaceOfTheBuildIsPlayedByThatWorker) {
  Start(60);
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY) + std::string(D::kMoveCode), 6);
  ASSERT_FALSE(move.empty());
  fx.Play(move);
  bridge->match1->PlayMove(move);
  Select(0, WorkerState::Build);
  const std::string other = LegalFrom(Cell(W(1).cellX, W(1).cellY) + std::string(D::kMoveCode), 6);
  ASSERT_FALSE(other.empty());
  Choose(other);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  ASSERT_FALSE(History().empty());
  EXPECT_EQ(History().back(), other);
  EXPECT_EQ(bridge->match1->GetHistoryCopy().back(), other);
  EXPECT_EQ(gm.Turn().selectedWorker, 1);
  EXPECT_FALSE(W(0).selected);
  const Vector2 dest = GameManager::NotationToCell(other.substr(4, 2));
  EXPECT_EQ(gm.Turn().tappedCellX, static_cast<int>(dest.x) - 2);
  EXPECT_EQ(gm.Turn().tappedCellY, static_cast<int>(dest.y) - 2);
  EXPECT_TRUE(gm.frame.cellAccepted);
  EXPECT_FALSE(Logged(D::kDiscardedText));
}

TEST_F(ComputerDispatch, TheGateLetsAHumanTurnAlone) {
  Start();
  ControllerFields::Board(gm).players[0].isComputer = false;
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY), 6);
  const std::size_t before = History().size();
  Choose(move);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  EXPECT_EQ(bridge->state.load(), kBridgeAccepted);
}

TEST_F(ComputerDispatch, RestartTakesTheModeOfTheSavedPlayerWhileAHandOverIsInForce) {
  Start();
  app::ProtectedPrefs::SetString(std::string(D::kPlayerKeyPrefix) + "1" + std::string(D::kAiModeKeySuffix), "first");
  app::ProtectedPrefs::SetString(std::string(D::kPlayerKeyPrefix) + "2" + std::string(D::kAiModeKeySuffix), "second");
  game::GameManager::FrameStages::RestartComputerTurn(gm);
  EXPECT_EQ(bridge->modeName, "first");
  bridge->state = kBridgeIdle;
  ControllerFields::Seats(gm).savedCurrentPlayer = 1;
  game::GameManager::FrameStages::RestartComputerTurn(gm);
  EXPECT_EQ(bridge->modeName, "second");
}

TEST_F(ComputerDispatch, AStepByStepMoveIsShownFirstAndPlayedWholeOnceTheStepIsResolved) {
  Start(28);
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY) + std::string(D::kMoveCode), 6);
  ASSERT_FALSE(move.empty());
  const std::size_t before = History().size();
  Choose(move);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  // The first frame only shows the step.
  EXPECT_EQ(History().size(), before);
  EXPECT_EQ(gm.CardRules().actionText, move);
  EXPECT_TRUE(bridge->chosenMove.empty());
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  EXPECT_FALSE(gm.boardInput.stepStartFlag);
  const Vector2 dest = GameManager::NotationToCell(move.substr(4, 2));
  EXPECT_EQ(gm.Turn().tappedCellX, static_cast<int>(dest.x) - 2);
  // Until the step is resolved nothing more happens.
  ControllerFields::Turn(gm).tappedCellX = kNoCell;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  // The resolved step: the whole move is played and the next decision starts.
  gm.boardInput.stepStartFlag = true;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), move);
  EXPECT_TRUE(Logged(D::kStepsCommitted));
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
}

// A step-by-step move whose last step climbs onto the top level wins as it
// is shown: the move is played with that step, so that the win the step
// announces is in the rules engine; once the step is resolved it is not
// played again.
TEST_F(ComputerDispatch, AStepByStepMoveThatClimbsOntoTheTopIsPlayedAsItsStepIsShown) {
  Start(28);
  const std::string move = LegalFrom(Cell(W(0).cellX, W(0).cellY) + std::string(D::kMoveCode), 6);
  ASSERT_FALSE(move.empty());
  const Vector2 dest = GameManager::NotationToCell(move.substr(4, 2));
  ControllerFields::Board(gm).heights[static_cast<std::size_t>(W(0).cellX + 2)][static_cast<std::size_t>(W(0).cellY + 2)] = 2;
  ControllerFields::Board(gm).heights[static_cast<std::size_t>(dest.x)][static_cast<std::size_t>(dest.y)] = 3;
  const std::size_t before = History().size();
  Choose(move);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), move);
  EXPECT_EQ(gm.Turn().tappedCellX, static_cast<int>(dest.x) - 2);
  EXPECT_EQ(gm.Turn().tappedCellY, static_cast<int>(dest.y) - 2);
  ControllerFields::Turn(gm).tappedCellX = kNoCell;
  gm.boardInput.stepStartFlag = true;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before + 1);
  EXPECT_TRUE(Logged(D::kStepsCommitted));
}

TEST_F(ComputerDispatch, TheOutOfTurnActionIsCheckedAndAnIllegalTextIsDroppedSilently) {
  Start();
  fx.StartMatch("", std::string(CatalogCardName(9)));
  fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(-1, 1), Cell(1, -1)});
  fx.ReadyForTaps();
  ASSERT_TRUE(bridge->ResyncMatches(""));
  ControllerFields::Seats(gm).randomSeat = false;
  ControllerFields::Board(gm).players[0].isComputer = false;
  ControllerFields::Board(gm).players[1].isComputer = true;
  gm.boardInput.outOfTurnStepActive = true;
  ControllerFields::CardRules(gm).extraWorkerPlayers = {1};
  Select(0, WorkerState::CardCell);
  app::ProtectedPrefs::SetString(std::string(D::kPlayerKeyPrefix) + "1" + std::string(D::kAiModeKeySuffix),
                                 std::string(CatalogCardName(0)));
  app::ProtectedPrefs::SetString(std::string(D::kPlayerKeyPrefix) + "2" + std::string(D::kAiModeKeySuffix), "second");
  // An idle bridge: the decision of the acting player (the queue's first).
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
  EXPECT_EQ(bridge->modeName, "second");
  // A text that is not legal: dropped without a line, asked again with the
  // current player's stored mode.
  bridge->state = kBridgeIdle;
  const std::size_t before = History().size();
  Choose("zz");
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  EXPECT_TRUE(bridge->chosenMove.empty());
  EXPECT_FALSE(Logged("zz"));
  EXPECT_EQ(bridge->modeName, std::string(CatalogCardName(0)));
  EXPECT_EQ(bridge->state.load(), kBridgeRunning);
}

TEST_F(ComputerDispatch, TheSpecialEntryIsShownInThreeFramesAndPlayedInTheLast) {
  Start(49);
  const std::string start = Cell(W(0).cellX, W(0).cellY);
  const std::string move = LegalFrom(start + std::string(D::kAltMoveCode), 6);
  ASSERT_FALSE(move.empty());
  const std::size_t before = History().size();
  Choose(move);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  EXPECT_EQ(gm.Turn().tappedCellX, W(0).cellX);
  EXPECT_EQ(gm.Turn().tappedCellY, W(0).cellY);
  W(0).stateText = std::string(WorkerState::ActionSTarget);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(bridge->state.load(), D::kBridgeCardStep);
  const Vector2 second = GameManager::NotationToCell(move.substr(4, 2));
  EXPECT_EQ(gm.Turn().tappedCellX, static_cast<int>(second.x) - 2);
  EXPECT_EQ(History().size(), before);
  W(0).stateText = std::string(WorkerState::Move);
  ControllerFields::Turn(gm).stepTaken = true;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  ASSERT_EQ(History().size(), before + 1);
  EXPECT_EQ(History().back(), move);
  EXPECT_FALSE(gm.Turn().stepTaken);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
}

TEST_F(ComputerDispatch, ATwoPartMoveTapsTheSelectedWorkersTargetFirstAndWaitsForTheStep) {
  Start(31);
  Select(0, WorkerState::DoubleMove);
  const std::string a = Cell(W(0).cellX, W(0).cellY);
  const std::string b = Cell(W(1).cellX, W(1).cellY);
  const std::string sep(D::kLinkCode);
  const std::string text = std::string(D::kGroupOpen) + b + sep + a + std::string(D::kGroupJoiner) + "e5" + sep + "a1" +
                           std::string(D::kGroupClose);
  ASSERT_EQ(text.size(), 17u);
  gm.boardInput.stepStartFlag = true;
  Choose(text);
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  // The selected worker stands on the second start cell: its target is tapped.
  EXPECT_EQ(gm.Turn().tappedCellX, -2);
  EXPECT_EQ(gm.Turn().tappedCellY, -2);
  EXPECT_EQ(bridge->chosenMove, b + "e5");
  EXPECT_EQ(bridge->state.load(), kBridgeAccepted);
  EXPECT_EQ(gm.boardInput.card31MoveText, text);
  EXPECT_TRUE(W(0).doubleMoveFlag && W(1).doubleMoveFlag);
  EXPECT_FALSE(gm.boardInput.stepStartFlag);
  // The remainder waits while the first worker's step is not resolved.
  const std::size_t before = History().size();
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(bridge->chosenMove, b + "e5");
  // Resolved: the whole text is played only when it is legal (this one is not).
  gm.boardInput.stepStartFlag = true;
  game::GameManager::FrameStages::UpdateTappedCell(gm);
  EXPECT_EQ(History().size(), before);
  EXPECT_TRUE(bridge->chosenMove.empty());
  EXPECT_TRUE(Logged(D::kIllegalText));
}

}  // namespace
}  // namespace game
