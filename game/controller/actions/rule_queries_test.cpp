#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "game/controller/actions/action_steps.h"
#include "rules/game_state.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/actions/scratch_match.h"
#include "game/controller/controller_fields.h"
#include "game/testing/controller_fixture.h"
#include "game/panels/card_info_panel.h"
#include "platform/tween/lean_tween.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

std::string Name(cards::CardId card) { return std::string(card.name()); }
int X(const std::string& cell) { return cell[0] - 'a' - 2; }
int Y(const std::string& cell) { return cell[1] - '1' - 2; }

class RuleQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override { scratch::Forget(); }
  void TearDown() override { scratch::Forget(); }
  // Plays random legal moves of matches of the two cards until the position
  // passes `wanted` (bounded); false when none did.
  bool PlayUntil(const std::string& card0, const std::string& card1, const std::function<bool()>& wanted) {
    std::mt19937 rng(11);
    for (int game = 0; game < 60; ++game) {
      fx.StartMatch(card0, card1);
      ControllerFields::Seats(gm).isOnline = false;
      for (int ply = 0; ply < 60; ++ply) {
        if (wanted()) return true;
        const std::vector<std::string> legal = fx.LegalTexts();
        if (legal.empty()) break;
        fx.Play(legal[rng() % legal.size()]);
      }
    }
    return false;
  }
  bool Listed(const std::string& text) {
    for (const std::string& t : fx.LegalTexts()) {
      if (t == text) return true;
    }
    return false;
  }
  bool Move(int p, int w, int dx, int dy) {
    const Worker& worker = *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)];
    return gm.CheckMoveRules(gm.Board().players, gm.Board().heights, p, w, worker.cellX, worker.cellY, dx, dy, false, false,
                             false, false);
  }
  bool Build(int p, int w, int tx, int ty) {
    const Worker& worker = *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)];
    return gm.CheckBuildRules(gm.Board().players, gm.Board().heights, p, w, worker.cellX, worker.cellY, tx - worker.cellX,
                              ty - worker.cellY);
  }
  ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(RuleQueriesTest, AMoveIsAllowedWhenListedFromThisWorkersCellWhateverBoardIsPassed) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  EXPECT_TRUE(Move(0, 0, 0, 1));    // b2->b3
  EXPECT_FALSE(Move(0, 0, 1, 1));   // b2->c3: its own other worker stands there
  EXPECT_FALSE(Move(0, 0, -2, 0));  // no such step; and off the board
  EXPECT_FALSE(Move(0, 0, -3, 0));
  // The board and the other cells of the players array are not read.
  GameManager::Heights domes{};
  for (auto& row : domes) row.fill(4);
  const Worker& w = *gm.Board().players[0].workers[0];
  EXPECT_TRUE(gm.CheckMoveRules(gm.Board().players, domes, 0, 0, w.cellX, w.cellY, 0, 1, false, false, false, false));
  // A text that starts at another cell does not count for this worker.
  fx.Play("b2->b3");
  EXPECT_FALSE(Move(0, 1, 0, -1));  // after the move, nothing moves (builds are listed)
}

TEST_F(RuleQueriesTest, TheEdgeWrappingCardsStepOffTheEdgeIsAskedAcrossTheBoard) {
  fx.StartMatch(Name(cards::EdgeWrapCard), "");
  fx.PlaceAll({"e3", "c1", "c5", "b5"});
  ASSERT_TRUE(Listed("e3->a3"));
  EXPECT_TRUE(Move(0, 0, 1, 0));    // e3 -> (3, 0) comes back in on a3
  EXPECT_TRUE(Move(0, 0, 1, 1));    // e3 -> a4
  EXPECT_EQ(Move(0, 1, 0, -1), Listed("c1->c5"));  // c5 is taken: refused across the edge too
  fx.Play("e3->a3");
  // The build goes across the edge as well.
  EXPECT_EQ(Build(0, 0, -3, 0), Listed("blok:e3"));
}

TEST_F(RuleQueriesTest, StepByStepCardsAskTheHintsOfACopyAndLeaveTheLogSwitchAsItWas) {
  fx.StartMatch(Name(cards::ReturnBanCard), "");
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  for (bool verbose : {true, false}) {
    rules::GameState::SetVerbose(verbose);
    EXPECT_TRUE(Move(0, 0, 0, 1));  // the first of up to two steps
    EXPECT_EQ(rules::GameState::Verbose(), verbose);
  }
  rules::GameState::SetVerbose(false);
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);  // the live match is untouched
  // A two-cell move ending next to the worker is not its first step.
  EXPECT_FALSE(Move(0, 0, 2, 0));
}

TEST_F(RuleQueriesTest, AHistoryThatDoesNotReplayGivesNoAnswerAndNoError) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  // The presented cards disagree with the match: the edge-placing card
  // cannot have placed on d4, so the copy cannot replay the history.
  ControllerFields::Board(gm).players[0].cardName = Name(cards::ReturnBanCard);
  ControllerFields::Board(gm).players[1].cardName = "Gull";
  classlib::LogCapture log;
  bool allowed = true;
  EXPECT_NO_THROW(allowed = Move(0, 0, 0, 1));
  EXPECT_FALSE(allowed);
  EXPECT_FALSE(log.Lines().empty());
}

TEST_F(RuleQueriesTest, ABuildTextNamingItsBuilderCountsForThatWorkerOnly) {
  std::string named;
  ASSERT_TRUE(PlayUntil("Anvil", "", [&] {
    for (const std::string& t : fx.LegalTexts()) {
      if (t.size() == 16 && t.substr(7, 7) == config::kBuilderSeparator && gm.Turn().currentPlayer >= 0) {
        named = t;
        return true;
      }
    }
    return false;
  }));
  const std::string target = named.substr(5, 2);
  const std::string builder = named.substr(14, 2);
  const int p = gm.Turn().currentPlayer;
  for (int w = 0; w < 2; ++w) {
    const Worker& worker = *gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)];
    const std::string at = ControllerFixture::Cell(worker.cellX, worker.cellY);
    const bool expected = Listed("blok:" + target) || Listed("dome:" + target) ||
                          Listed("blok:" + target + " using " + at) || Listed("dome:" + target + " using " + at);
    EXPECT_EQ(Build(p, w, X(target), Y(target)), expected) << named << " asked for " << at;
    if (at == builder) {
      EXPECT_TRUE(expected);
    }
  }
}

TEST_F(RuleQueriesTest, TheStackingCardsSecondBuildGoesOnTheFirstBuildsCellOnly) {
  fx.StartMatch(Name(cards::StackSecondBuildCard), "");
  fx.PlaceAll({"b2", "c3", "e5", "d4"});
  fx.Play("b2->b3");
  ASSERT_TRUE(Listed("blok:a3") && Listed("blok:a4"));
  ControllerFields::CardRules(gm).stackBuildCount = 1;
  ControllerFields::CardRules(gm).firstBuildX = X("a3");
  ControllerFields::CardRules(gm).firstBuildY = Y("a3");
  EXPECT_TRUE(Build(0, 0, X("a3"), Y("a3")));
  EXPECT_FALSE(Build(0, 0, X("a4"), Y("a4")));
  ControllerFields::CardRules(gm).stackBuildCount = 0;
  EXPECT_TRUE(Build(0, 0, X("a4"), Y("a4")));
}

TEST_F(RuleQueriesTest, TheOpponentsSecondCardPanelFadesInOnceWithinReach) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "c3", "d4", "e5"});
  ControllerFields::Board(gm).players[1].cardName = ControllerFields::Board(gm).players[1].secondCardName = Name(cards::HoldNearCard);
  ControllerFields::Turn(gm).selectedWorker = 1;  // c3, two cells from e5 and next to d4
  auto panel = CardInfoPanel::Build(nullptr, "PlayerCardPanel2", 1);
  // The details group has faded in once the tweens started so far end.
  auto lit = [&] {
    platform::LeanTween::update(0.6f, 0.6f);
    return panel->infoGroup->alpha() > 0.99f;
  };
  fx.Play("c3->c2");
  ControllerFields::Turn(gm).selectedWorker = 1;
  Build(0, 1, X("c1"), Y("c1"));
  EXPECT_TRUE(lit());  // the opponent's card panel shows its details
  panel->infoGroup->set_alpha(0.0f);
  Build(0, 1, X("b1"), Y("b1"));
  EXPECT_TRUE(gm.CardRules().opponentCardEffectShown);
  EXPECT_FALSE(lit());  // once per turn only
}

TEST_F(RuleQueriesTest, NeighbourRuleOnTheExplicitBoard) {
  fx.StartMatch(Name(cards::LowerTargetCard), "Plain");
  fx.PlaceAll({"b2", "c3", "c4", "d3"});
  GameManager::Players P = gm.Board().players;
  GameManager::Heights H{};
  H[X("c3") + 2][Y("c3") + 2] = 1;  // c3 stands above c4 and d3
  EXPECT_TRUE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 0, 1));   // c4, lower, an opponent
  EXPECT_FALSE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), -1, -1));  // b2, its own worker
  EXPECT_FALSE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 0, -1));  // c2, nobody
  EXPECT_FALSE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 3, 0));   // off the board
  ControllerFields::Markers(gm).guardedCellLists[0] = {{static_cast<float>(X("c4")), static_cast<float>(Y("c4"))}};
  EXPECT_FALSE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 0, 1));  // a marked cell is spared
  // A worker of a player without a card counts as any other (the rules
  // engine offers the card's action on it).
  P[1].cardName.clear();
  EXPECT_TRUE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 1, 0));
  // The two-levels-higher card.
  P = gm.Board().players;
  P[0].cardName = Name(cards::HigherTargetCard);
  H = {};
  H[X("d3") + 2][Y("d3") + 2] = 2;
  EXPECT_TRUE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 1, 0));
  H[X("d3") + 2][Y("d3") + 2] = 3;
  EXPECT_FALSE(gm.CheckNeighbourRule(P, H, 0, X("c3"), Y("c3"), 1, 0));
}

TEST_F(RuleQueriesTest, TheHighestWorkerRuleWhileItsCardIsInPlay) {
  fx.StartMatch("Plain", Name(cards::HighestWorkerCard));
  fx.PlaceAll({"b2", "c3", "c4", "d3"});
  GameManager::Heights H{};
  H[X("b2") + 2][Y("b2") + 2] = 2;
  H[X("c3") + 2][Y("c3") + 2] = 1;
  EXPECT_FALSE(game::GameManager::ActionSteps::CheckCardMoveRule(gm, gm.Board().players, H, 0, 0));  // b2 stands above c3
  EXPECT_TRUE(game::GameManager::ActionSteps::CheckCardMoveRule(gm, gm.Board().players, H, 0, 1));
  H[X("c3") + 2][Y("c3") + 2] = 2;
  EXPECT_TRUE(game::GameManager::ActionSteps::CheckCardMoveRule(gm, gm.Board().players, H, 0, 0));  // level with it
  GameManager::Players one = gm.Board().players;
  one[0].workers.resize(1);
  H[X("c3") + 2][Y("c3") + 2] = 0;
  EXPECT_TRUE(game::GameManager::ActionSteps::CheckCardMoveRule(gm, one, H, 0, 0));  // no other worker
  EXPECT_TRUE(game::GameManager::ActionSteps::CheckCardMoveRule(gm, gm.Board().players, H, kNone, 0));
  ControllerFields::Board(gm).players[1].cardName = ControllerFields::Board(gm).players[1].secondCardName = "Plain";
  EXPECT_TRUE(game::GameManager::ActionSteps::CheckCardMoveRule(gm, gm.Board().players, H, 0, 0));  // the card is not in play
}

TEST_F(RuleQueriesTest, ASlideEndsOnTheBoardBeforeAHigherCellOrAWorker) {
  fx.StartMatch();
  fx.PlaceAll({"c3", "a1", "e1", "e5"});
  const int x = X("c3"), y = Y("c3");
  EXPECT_EQ(game::GameManager::ActionSteps::FindSlideEnd(gm, 0, 0, x, y, 1, 0), (Vector2{2.0f, 0.0f}));  // over free cells to e3
  ControllerFields::Board(gm).heights[X("e3") + 2][Y("e3") + 2] = 1;
  EXPECT_EQ(game::GameManager::ActionSteps::FindSlideEnd(gm, 0, 0, x, y, 1, 0), (Vector2{1.0f, 0.0f}));  // stops before the higher cell
  EXPECT_EQ(game::GameManager::ActionSteps::FindSlideEnd(gm, 0, 0, x, y, 1, -1), (Vector2{1.0f, -1.0f}));  // e1 is taken: stops on d2
  // From the edge there is nowhere to go: the slide ends where it starts,
  // never on a cell off the board.
  EXPECT_EQ(game::GameManager::ActionSteps::FindSlideEnd(gm, 0, 0, 2, 0, 1, 0), (Vector2{2.0f, 0.0f}));
  // A zero or longer offset does not slide (and ends at once).
  EXPECT_EQ(game::GameManager::ActionSteps::FindSlideEnd(gm, 0, 0, x, y, 0, 0), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(game::GameManager::ActionSteps::FindSlideEnd(gm, 0, 0, x, y, 2, 0), (Vector2{0.0f, 0.0f}));
}

TEST_F(RuleQueriesTest, CandidateTestAndTheWinFlag) {
  fx.StartMatch();
  fx.PlaceAll({"c3", "a1", "e1", "e5"});
  EXPECT_FALSE(game::GameManager::ActionSteps::AiCandidateTest(gm, 0, X("c3"), Y("c3")));  // its own worker
  EXPECT_TRUE(game::GameManager::ActionSteps::AiCandidateTest(gm, 1, X("c3"), Y("c3")));
  EXPECT_FALSE(game::GameManager::ActionSteps::AiCandidateTest(gm, 1, X("b3"), Y("b3")));
  EXPECT_FALSE(game::GameManager::ActionSteps::AnyPlayerFlagSet(gm));
  ControllerFields::Board(gm).players[1].won = true;
  EXPECT_TRUE(game::GameManager::ActionSteps::AnyPlayerFlagSet(gm));
  ControllerFields::Board(gm).players.clear();
  EXPECT_FALSE(game::GameManager::ActionSteps::AnyPlayerFlagSet(gm));
}

}  // namespace
}  // namespace game
