// The match agent's choice in a hand-over step, run frame by frame on a real
// match: its answer is acted on (the pass played, or the turn handed to the
// owner of the named worker), answers naming nothing are not used, and a
// request that cannot be set up is given up after a bounded number of tries.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "classlib/log.h"
#include "game/ai/ai_engine_bridge.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/routines/agent_config.h"
#include "game/controller/routines/routine_steps.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "rules/game_state.h"
#include "game/model/match_links.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace ac = agent_routines;
using platform::Ref;

class AgentRoutinesTest : public ::testing::Test {
 protected:
  classlib::LogCapture log_;
  testing::ControllerFixture fx;
  Ref<AIEngineBridge> bridge;

  void SetUp() override {
    bridge = fx.gm().gameObject()->AddComponent<AIEngineBridge>();
    ControllerFields::Support(fx.gm()).aiBridge = bridge;
    fx.StartMatch();
    ControllerFields::Seats(fx.gm()).isOnline = false;
    ControllerFields::Links(fx.gm()).modeText = "0";
    fx.PlaceAll({"b2", "d4", "b4", "d2"});
    ASSERT_TRUE(bridge->ResyncMatches(""));
    fx.OpenLog();
  }

  // Frames (with a millisecond each for the agent's thread) until the
  // condition holds, at most the limit.
  template <class Condition>
  bool StepUntil(Condition condition, int limit = 5000) {
    for (int frame = 0; frame < limit; ++frame) {
      if (condition()) return true;
      platform::Engine::Step(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }
  bool Logged(std::string_view text) {
    for (const std::string& line : fx.LogLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(AgentRoutinesTest, AnAnswerNamingAWorkerHandsTheTurnToItsOwnerWithoutPlayingIt) {
  GameManager& gm = fx.gm();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  // The cell of player 1's first worker.
  const Ref<Worker> w = gm.Board().players[1].workers[0];
  const std::string cell = testing::ControllerFixture::Cell(w->cellX, w->cellY);
  ControllerFields::Seats(gm).handOverTarget = kNone;
  EXPECT_TRUE(game::GameManager::RoutineSteps::ApplyAgentAnswer(gm, cell + "->c3"));
  EXPECT_EQ(gm.Seats().handOverTarget, 1);
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
  EXPECT_TRUE(Logged(std::string(ac::kAgentHandOverMid) + "2"));
}

// The move-other card's holder (the second player) is to move, and the
// agent's answer moves an opposing worker (as it may after the charge card's
// dome): the turn goes to the holder it was chosen for, not to the owner of
// the worker it names; the text is not played.
TEST_F(AgentRoutinesTest, AnAnswerMovingAnOpposingWorkerHandsTheTurnToThePlayerItWasChosenFor) {
  GameManager& gm = fx.gm();
  fx.StartMatch("", "Lodestone");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"b2", "d4", "b4", "d2"});
  fx.Play("b2->b3");
  fx.Play("blok:b2");
  ASSERT_TRUE(bridge->ResyncMatches(""));
  ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
  std::string opposing;
  for (const match::LegalMoveText& legal : fx.match().GetLegalMoveTexts()) {
    const Vector2 from = GameManager::NotationToCell(legal.Text.substr(0, 2));
    if (legal.Text.size() == 6 && legal.Text.substr(2, 2) == "->" &&
        GameManager::GetPlayerIndexAt(gm.Board().players, static_cast<int>(from.x) - 2, static_cast<int>(from.y) - 2) == 0) {
      opposing = legal.Text;
    }
  }
  ASSERT_FALSE(opposing.empty()) << "no move of an opposing worker is listed";
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  ControllerFields::Seats(gm).handOverTarget = kNone;
  EXPECT_TRUE(game::GameManager::RoutineSteps::ApplyAgentAnswer(gm, opposing));
  EXPECT_EQ(gm.Seats().handOverTarget, 1) << opposing;
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
}

// The charge card's holder (player 1) completes a tower with a dome; the
// rules engine offers the opponent a pass, which the agent chooses for it
// while the holder is still the presented player. The pass is the
// opponent's step: the holder moves next, in the rules engine and here.
TEST_F(AgentRoutinesTest, APassChosenForTheOpponentAfterADomeLeavesTheHolderToMove) {
  GameManager& gm = fx.gm();
  fx.StartMatch("Hourglass", "");
  ControllerFields::Seats(gm).isOnline = false;
  fx.PlaceAll({"b2", "a5", "e5", "e1"});
  for (const char* text : {"b2->b1", "blok:c2", "e5->e4", "blok:d5", "b1->b2", "blok:c2", "e4->e5", "blok:d4",
                           "b2->b1", "blok:c2", "e5->e4", "blok:d5", "b1->b2", "dome:c2"}) {
    fx.Play(text);
  }
  ASSERT_TRUE(bridge->ResyncMatches(""));
  ASSERT_EQ(fx.match().GetSnapshot().CurrentPlayer, 2);
  ASSERT_TRUE(fx.match().IsLegal("pass"));
  ControllerFields::Turn(gm).currentPlayer = 0;
  EXPECT_TRUE(game::GameManager::RoutineSteps::ApplyAgentAnswer(gm, "pass"));
  EXPECT_EQ(fx.match().GetHistoryCopy().back(), "pass");
  EXPECT_EQ(fx.match().GetSnapshot().CurrentPlayer, 1);
  EXPECT_EQ(gm.Turn().currentPlayer, 0);
}

TEST_F(AgentRoutinesTest, AnswersThatNameNothingToDoAreNotUsed) {
  GameManager& gm = fx.gm();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  ControllerFields::Seats(gm).handOverTarget = kNone;
  // An empty cell (its owner would be -1), a cell off the board, a text that
  // is no cell, and a pass the position does not allow.
  for (const std::string& text : std::vector<std::string>{"c3", "z9", "?", std::string(ac::kAgentPassText)}) {
    EXPECT_FALSE(game::GameManager::RoutineSteps::ApplyAgentAnswer(gm, text)) << text;
    EXPECT_EQ(gm.Seats().handOverTarget, kNone) << text;
    EXPECT_EQ(fx.match().GetHistoryCopy(), history) << text;
  }
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, std::string(ac::kAgentNoWorkerAt) + "c3"));
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, std::string(ac::kAgentNotLegal) + "pass"));
}

TEST_F(AgentRoutinesTest, TheAgentIsAskedOnAFreshMatchAndItsAnswerIsActedOn) {
  GameManager& gm = fx.gm();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  const int mover = fx.match().CurrentState()->GetCurrentPlayer() - 1;  // the rules engine counts from 1
  ControllerFields::Seats(gm).handOverTarget = kNone;
  gm.StartCoroutine(game::GameManager::RoutineSteps::AgentMoveRoutine(gm));
  // Asked: the thread searches while the frames go on.
  EXPECT_EQ(gm.Links().pendingMoveText, std::optional<std::string>(""));
  ASSERT_NE(gm.Links().agentAnswer, nullptr);
  ASSERT_TRUE(StepUntil([&] { return gm.Links().pendingMoveText.has_value() && !gm.Links().pendingMoveText->empty(); }));
  platform::Engine::RunFrames(2, 0.02f);
  // A move of the player to move starts on one of its own workers: the turn
  // goes to that player, and the text is not played.
  const std::string answer = *gm.Links().pendingMoveText;
  EXPECT_EQ(gm.Seats().handOverTarget, mover) << answer;
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
  EXPECT_TRUE(Logged(std::string(ac::kAgentHandOverMid) + std::to_string(mover + 1)));
  // The controller's match and the choice match are untouched by the request.
  EXPECT_EQ(bridge->match1->GetHistoryCopy(), history);
}

TEST_F(AgentRoutinesTest, ARequestThatCannotBeSetUpIsTriedABoundedNumberOfTimesAndTheRoutineEnds) {
  GameManager& gm = fx.gm();
  // A match that was never set up: no fresh match can replay it.
  auto unset = std::make_unique<match::GameMatch>();
  std::swap(ControllerFields::Links(gm).match, unset);
  ControllerFields::Seats(gm).handOverTarget = kNone;
  gm.StartCoroutine(game::GameManager::RoutineSteps::AgentMoveRoutine(gm));
  // Each request's set-up is tried on a frame of its own; nothing holds a frame.
  const int frames = ac::kAgentMaxRequests * (ac::kAgentSetupTries + 3) + 5;
  platform::Engine::RunFrames(frames, 0.02f);
  EXPECT_TRUE(log_.Contains(classlib::LogLevel::Error, std::string(ac::kAgentGaveUp)));
  EXPECT_FALSE(gm.Links().pendingMoveText.has_value());
  EXPECT_EQ(gm.Seats().handOverTarget, kNone);
  std::swap(ControllerFields::Links(gm).match, unset);
}

}  // namespace
}  // namespace game
