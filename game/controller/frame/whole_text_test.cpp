// A computer text played whole brings the presented board to the rules
// engine's position, also for a player whose worker was taken off earlier
// (the engine's list keeps the gap, the controller's is closed up), and ends
// the match where the text won it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/controller/frame/dispatch_internal.h"
#include "game/controller/frame/frame_stages.h"
#include "game/controller/undo_and_slots.h"
#include "game/testing/computer_match_runner.h"
#include "game/testing/controller_fixture.h"
#include "game/names/shared_texts.h"
#include "platform/ui/ui.h"
#include "rules/game_state.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

// The jump of the position ReachTheWinningJump sets up: onto the token on
// c3, on to its pair on a4 at the top level.
constexpr const char* kWinningJump = "c2->c3,c3=>a4";

// The first legal text, played: the set-up choices nobody here cares about.
void PlayFirstLegal(testing::ControllerFixture& fx) { fx.Play(fx.LegalTexts().front()); }

// A controller with the computer's bridge, whose accepted choice each test
// sets by hand.
class WholeText : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  const platform::Ref<AIEngineBridge> bridge = gm.gameObject()->AddComponent<AIEngineBridge>();

  void SetUp() override { ControllerFields::Support(gm).aiBridge = bridge; }
};

TEST_F(WholeText, PiecesOfAPlayerWithAWorkerTakenOffFollowTheEngine) {
  // Player 1 plays the walk card, player 2 the removal card (a worker two
  // levels above one of the remover's, beside it, is taken off after its build).
  fx.StartMatch("Plumb", "Quail");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"b1", "a5", "d3", "e5"});
  for (int guard = 0; guard < 12 && fx.LegalTexts().front().find("->") == std::string::npos; ++guard) {
    PlayFirstLegal(fx);
  }
  // Player 1's first worker climbs to c2 at level 2, beside player 2's d3 (level 0).
  for (const char* text : {"b1->b2", "blok:c2", "e5->e4", "blok:e5", "b2->b1", "blok:b2", "e4->e5", "blok:e4",
                           "b1->b2", "blok:c2", "e5->e4", "blok:e5", "b2->c2"}) {
    ASSERT_TRUE(fx.match().IsLegal(text)) << text;
    fx.Play(text);
  }
  for (const char* text : {"blok:b1", "d3->d2", "blok:e1"}) {
    ASSERT_TRUE(fx.match().IsLegal(text)) << text;
    fx.Play(text);
  }
  std::string legal;
  for (const std::string& t : fx.LegalTexts()) legal += t + " ";
  ASSERT_TRUE(fx.match().IsLegal("kick:c2")) << legal;
  fx.Mirror();  // the presented board as the engine has it
  fx.Play("kick:c2");
  game::GameManager::UndoAndSlots::RemoveWorkerSlot(gm, 0, 0, false);  // the removal's road: the slot goes, the list closes up
  ASSERT_EQ(gm.Board().players[0].workers.size(), 1u);
  ASSERT_NE(gm.Board().players[0].workers[0], nullptr);
  ASSERT_TRUE(bridge->ResyncMatches(""));
  ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1);
  ControllerFields::Turn(gm).currentPlayer = 0;
  bridge->chosenMove = "a5->a4";
  bridge->state.store(kBridgeAccepted);
  ASSERT_TRUE(dispatch::PlayWholeText(gm, *bridge, 0));
  EXPECT_EQ(gm.Board().players[0].workers.size(), 1u);
  EXPECT_EQ(testing::ComputerBoardDifference(gm, fx.match()), "");
}

// A text that brings a worker onto the board (the last placement here; the
// bonus worker placed after a dome in play) gives that worker its piece.
TEST_F(WholeText, AWorkerTheTextBringsInGetsItsPiece) {
  fx.StartMatch("", "");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"b1", "a5", "d3"});
  const int cp = fx.match().GetSnapshot().CurrentPlayer - 1;
  ASSERT_GE(cp, 0);
  ASSERT_TRUE(fx.match().IsLegal("e5"));
  ControllerFields::Turn(gm).currentPlayer = cp;
  bridge->chosenMove = "e5";
  bridge->state.store(kBridgeAccepted);
  ASSERT_TRUE(dispatch::PlayWholeText(gm, *bridge, cp));
  EXPECT_EQ(testing::ComputerBoardDifference(gm, fx.match()), "");
  EXPECT_NE(GameManager::GetWorkerIndexAt(gm.Board().players, 2, 2), kNone);
}

// Player 1 holds the linked tokens and has raised a4 to the top level and
// linked it with c3; player 2 (the computer, to move) has climbed to c2 at
// level 2, beside c3: its step onto c3 goes on to a4 and wins.
void ReachTheWinningJump(testing::ControllerFixture& fx, AIEngineBridge& bridge) {
  GameManager& gm = fx.gm();
  fx.StartMatch("Chain", "");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"a3", "e1", "c1", "d3"});
  for (const char* text : {"a3->b3", "blok:a4", "done",    "c1->d1", "blok:c1", "b3->a3", "blok:a4", "done",
                           "d1->c1", "blok:c2", "a3->b3",  "blok:a4", "tokn:c3", "d3->d2", "blok:c2", "b3->a3",
                           "blok:b3", "tokn:a4", "c1->c2", "blok:d1", "e1->e2",  "blok:e1", "done"}) {
    ASSERT_TRUE(fx.match().IsLegal(text)) << text;
    fx.Play(text);
  }
  fx.Mirror();
  ASSERT_TRUE(bridge.ResyncMatches(""));
  ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
  ASSERT_TRUE(fx.match().IsLegal(kWinningJump));
  ControllerFields::Turn(gm).currentPlayer = 1;
  ControllerFields::Board(gm).players[1].isComputer = true;
}

// The computer's winning jump is played whole, and the match ends there with
// the winner marked; the computer is not set to decide a step the match no
// longer has.
TEST_F(WholeText, AStepOntoALinkedTokenThatWinsEndsTheMatch) {
  ReachTheWinningJump(fx, *bridge);
  if (HasFatalFailure()) return;
  bridge->chosenMove = kWinningJump;
  bridge->state.store(kBridgeAccepted);
  ASSERT_TRUE(dispatch::PlayWholeText(gm, *bridge, 1));
  ASSERT_EQ(fx.match().GetSnapshot().Winner, 2);
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(gm.Board().players[1].won);
  EXPECT_FALSE(gm.Board().players[0].won);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
  EXPECT_EQ(testing::ComputerBoardDifference(gm, fx.match()), "");
}

// Whatever road missed the rules engine's decision, the start of a computer
// turn on a decided match ends it with the rules engine's winner, rather than
// set the computer to decide on a match that offers nothing.
TEST_F(WholeText, AComputerTurnOnAMatchTheRulesDecidedEndsIt) {
  ReachTheWinningJump(fx, *bridge);
  if (HasFatalFailure()) return;
  ControllerFields::Seats(gm).randomSeat = true;
  fx.Play(kWinningJump);  // on the match alone: no road of the controller followed it
  ASSERT_TRUE(bridge->ResyncMatches(""));
  ASSERT_FALSE(gm.Seats().isGameOver);
  ControllerFields::Turn(gm).stepTaken = false;
  bridge->state.store(kBridgeIdle);
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateComputerTurnStart(gm));
  EXPECT_TRUE(gm.Seats().isGameOver);
  EXPECT_TRUE(gm.Board().players[1].won);
  EXPECT_EQ(bridge->state.load(), kBridgeIdle);
}

// The first legal text played at the rules engine's last ply: the match is
// over with no winner. The player the rules engine would have next is the
// computer, on turn.
int ReachThePlyLimit(testing::ControllerFixture& fx, AIEngineBridge& bridge) {
  GameManager& gm = fx.gm();
  fx.StartMatch("", "");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"b1", "a5", "d3", "e5"});
  EXPECT_TRUE(bridge.ResyncMatches(""));  // (it rebuilds the matches from their history)
  fx.match().CurrentState()->SetPlyCount(rules::GameBase::kPlyLimit - 1);
  PlayFirstLegal(fx);
  EXPECT_EQ(fx.match().CurrentState()->Result, rules::GameBase::kPlyLimitReached);
  const int cp = fx.match().GetSnapshot().CurrentPlayer - 1;
  ControllerFields::Turn(gm).currentPlayer = cp;
  ControllerFields::Board(gm).players[static_cast<std::size_t>(cp)].isComputer = true;
  ControllerFields::Presentation(gm).playerInfoLabel = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
  return cp;
}

void ExpectEndedUndecided(GameManager& gm, AIEngineBridge& bridge) {
  EXPECT_TRUE(gm.Seats().isGameOver);
  for (const PlayerState& p : gm.Board().players) EXPECT_FALSE(p.won);
  EXPECT_EQ(gm.Presentation().playerInfoLabel->text(), config::kUndecidedMessage);
  EXPECT_EQ(bridge.state.load(), kBridgeIdle);
}

// The computer's turn on a match the rules engine ended at its ply limit
// ends the match undecided: the computer is not asked to choose again and
// again on a match that offers nothing.
TEST_F(WholeText, AComputerTurnOnAMatchAtThePlyLimitEndsItUndecided) {
  ReachThePlyLimit(fx, *bridge);
  if (HasFatalFailure()) return;
  ControllerFields::Seats(gm).randomSeat = true;
  ControllerFields::Turn(gm).stepTaken = false;
  bridge->state.store(kBridgeIdle);
  EXPECT_FALSE(game::GameManager::FrameStages::UpdateComputerTurnStart(gm));
  ExpectEndedUndecided(gm, *bridge);
}

// The computer's own text that plays the last ply the rules allow ends the
// match there, undecided.
TEST_F(WholeText, AComputerTextThatReachesThePlyLimitEndsTheMatchUndecided) {
  fx.StartMatch("", "");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"b1", "a5", "d3", "e5"});
  ASSERT_TRUE(bridge->ResyncMatches(""));
  fx.match().CurrentState()->SetPlyCount(rules::GameBase::kPlyLimit - 1);
  const int cp = fx.match().GetSnapshot().CurrentPlayer - 1;
  ASSERT_GE(cp, 0);
  ControllerFields::Turn(gm).currentPlayer = cp;
  ControllerFields::Board(gm).players[static_cast<std::size_t>(cp)].isComputer = true;
  ControllerFields::Presentation(gm).playerInfoLabel = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
  bridge->chosenMove = fx.LegalTexts().front();
  bridge->state.store(kBridgeAccepted);
  ASSERT_TRUE(dispatch::PlayWholeText(gm, *bridge, cp));
  ASSERT_EQ(fx.match().CurrentState()->Result, rules::GameBase::kPlyLimitReached);
  ExpectEndedUndecided(gm, *bridge);
}

}  // namespace
}  // namespace game
