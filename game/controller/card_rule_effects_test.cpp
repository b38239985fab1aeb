// The card rule effects on positions played through a real match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/controller/rule_predicates.h"
#include "match/game_match.h"
#include "game/records/card_names.h"
#include "game/board/board_worker.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/model/marker_lists.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using Started = BoardEffects::StartedEffect;

class CardRuleEffectsTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();

  const std::vector<Started>& started() { return BoardEffects::startedEffects(); }
  int Count(Started::Kind kind, bool destroyNow) {
    int n = 0;
    for (const Started& s : started()) n += s.kind == kind && s.destroyNow == destroyNow;
    return n;
  }
  platform::Ref<platform::GameObject> Object(int p, int w) {
    return gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]->gameObject();
  }
};

// --- pair effects of the hold-near card ---

TEST_F(CardRuleEffectsTest, PairEffectsJoinTheCurrentPlayersWorkersToTheHoldersNeighbours) {
  fx.StartMatch("Plain", "Plain");
  // Player 0 on c3 (0, 0) and a1; player 1 on d3 (1, 0) and d4 (1, 1).
  fx.PlaceAll({"c3", "a1", "d3", "d4"});
  ControllerFields::Board(gm).players[1].secondCardName = cards::HoldNearCard.name();
  ASSERT_EQ(gm.Turn().currentPlayer, 0);
  game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
  ASSERT_EQ(started().size(), 3u);
  EXPECT_EQ(started()[0].kind, Started::kHoldNearFade);
  EXPECT_TRUE(started()[0].destroyNow) << "the previous step's effects are cleared first";
  EXPECT_EQ(started()[1].kind, Started::kHoldNearPair);
  EXPECT_EQ(started()[1].first, Object(1, 0));
  EXPECT_EQ(started()[1].second, Object(0, 0));
  EXPECT_EQ(started()[2].first, Object(1, 1));
  EXPECT_EQ(Count(Started::kHoldNearFade, false), 0);
}

TEST_F(CardRuleEffectsTest, NoPairEffectWithoutTheCardAsTheOtherPlayersSecondCard) {
  fx.StartMatch(std::string(cards::HoldNearCard.name()), "Plain");
  fx.PlaceAll({"c3", "a1", "d3", "d4"});
  ControllerFields::Board(gm).players[0].secondCardName.clear();  // player 0 holds it as the first card only
  ControllerFields::Turn(gm).currentPlayer = 1;  // the first card of player 0 is not a second card
  game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
  EXPECT_TRUE(started().empty());
  ControllerFields::Board(gm).players[0].secondCardName = cards::HoldNearCard.name();
  ControllerFields::Turn(gm).currentPlayer = kNone;  // outside a turn
  game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
  EXPECT_TRUE(started().empty());
}

TEST_F(CardRuleEffectsTest, AMarkedWorkerCountsAsPassedButGetsNoPairEffect) {
  fx.StartMatch("Plain", "Plain");
  fx.PlaceAll({"c3", "a1", "d3", "d4"});
  ControllerFields::Board(gm).players[1].secondCardName = cards::HoldNearCard.name();
  ControllerFields::Markers(gm).guardedCellLists[0].push_back(Vector2{0, 0});  // c3 is list-B marked
  game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
  // The applicability test already refuses a marked cell, so the worker does
  // not count as passed and the effects fade out.
  EXPECT_EQ(Count(Started::kHoldNearPair, false), 0);
  EXPECT_EQ(Count(Started::kHoldNearFade, true), 1);
  EXPECT_EQ(Count(Started::kHoldNearFade, false), 1);
}

TEST_F(CardRuleEffectsTest, NoWorkerNearTheHolderFadesTheEffectsOut) {
  fx.StartMatch("Plain", "Plain");
  fx.PlaceAll({"a1", "a5", "e5", "e1"});
  ControllerFields::Board(gm).players[1].secondCardName = cards::HoldNearCard.name();
  game::GameManager::RulePredicates::ApplyCardRuleEffects(gm);
  ASSERT_EQ(started().size(), 2u);
  EXPECT_TRUE(started()[0].destroyNow);
  EXPECT_FALSE(started()[1].destroyNow);
}

// --- the card-rule marker tests ---

TEST_F(CardRuleEffectsTest, MarkerTestsReadTheHeightsAroundThePlayersWorkers) {
  fx.StartMatch("Plain", "Plain");
  fx.PlaceAll({"c3", "a1", "e5", "e1"});  // player 0 on (0, 0) and (-2, -2)
  EXPECT_FALSE(gm.WorkersStandAtDifferentHeights(0)) << "both on the ground";
  EXPECT_FALSE(gm.AnyWorkerCanStepDown(0)) << "nothing lower than the ground";
  EXPECT_FALSE(gm.AnyWorkerCanClimbOne(0));
  // Played: player 0 builds b2 after moving c3->c2; player 1 moves and builds.
  fx.Play("c3->c2");
  fx.Play("blok:b2");
  fx.Play("e5->e4");
  fx.Play("blok:e5");
  // Player 0's worker on c2 (0, -1) is next to the level-1 cell b2.
  EXPECT_TRUE(gm.AnyWorkerCanClimbOne(0));
  EXPECT_FALSE(gm.WorkersStandAtDifferentHeights(0));
  fx.Play("c2->b2");  // up onto level 1
  fx.Play("blok:c2");
  EXPECT_TRUE(gm.WorkersStandAtDifferentHeights(0)) << "one worker on level 1, the other on the ground";
  EXPECT_TRUE(gm.AnyWorkerCanStepDown(0)) << "b2 can step down";
  // A level-2 worker next to a level-3 cell that holds a worker: no climb.
  ControllerFields::Board(gm).heights[1][1] = 2;  // b2
  ControllerFields::Board(gm).heights[0][0] = 3;  // a1, where player 0's other worker stands
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      if (!(x == 0 && y == 0) && !(x == 1 && y == 1)) ControllerFields::Board(gm).heights[x][y] = 0;
    }
  }
  EXPECT_FALSE(gm.AnyWorkerCanClimbOne(0));
  ControllerFields::Board(gm).heights[2][1] = 3;  // c2 is free
  EXPECT_TRUE(gm.AnyWorkerCanClimbOne(0));
  EXPECT_FALSE(gm.WorkersStandAtDifferentHeights(5)) << "no such player";
}

TEST_F(CardRuleEffectsTest, ThreeWorkersOnLevelsOneOneTwoAreNotOnOneLevel) {
  fx.StartMatch("Plain", "Plain");
  fx.PlaceAll({"a1", "a5", "e5", "e1"});
  auto third = platform::GameObject::New("Worker0_2")->AddComponent<WorkerPiece>();
  third->cellX = 0;
  third->cellY = 0;
  ControllerFields::Board(gm).players[0].workers.push_back(third);
  ControllerFields::Board(gm).heights[0][0] = 1;
  ControllerFields::Board(gm).heights[0][4] = 1;
  ControllerFields::Board(gm).heights[2][2] = 1;
  EXPECT_FALSE(gm.WorkersStandAtDifferentHeights(0));
  ControllerFields::Board(gm).heights[2][2] = 2;
  EXPECT_TRUE(gm.WorkersStandAtDifferentHeights(0));
}

// --- moves the opponent's power takes away ---

TEST_F(CardRuleEffectsTest, NothingIsDeniedByAnOpponentWithoutRules) {
  fx.StartMatch("Plain", "Plain");
  fx.PlaceAll({"a1", "e5", "c3", "c1"});
  EXPECT_TRUE(gm.GetMovesDeniedByOpponentPower(fx.match()).empty());
}

TEST_F(CardRuleEffectsTest, ClimbsBlockedByTheOpponentAreDeniedAndTheMatchIsUnchanged) {
  fx.StartMatch("Plain", "Otter");
  fx.PlaceAll({"a1", "e5", "c3", "c1"});
  fx.Play("a1->a2");
  fx.Play("blok:b3");
  fx.Play("c3->b3");   // the climb-blocking power moves up
  fx.Play("blok:a3");  // next to player 0's worker on a2
  const std::vector<std::string> before = fx.LegalTexts();
  const std::vector<std::string> history = fx.match().GetHistoryCopy();
  EXPECT_EQ(std::find(before.begin(), before.end(), "a2->a3"), before.end());
  EXPECT_EQ(gm.GetMovesDeniedByOpponentPower(fx.match()), (std::vector<std::string>{"a2->a3"}));
  EXPECT_EQ(fx.LegalTexts(), before);
  EXPECT_EQ(fx.match().GetHistoryCopy(), history);
}

TEST_F(CardRuleEffectsTest, LevelMovesAreDeniedByAForcedClimb) {
  fx.StartMatch("Plain", std::string(cards::ForcedClimbCard.name()));
  fx.PlaceAll({"a1", "e5", "c3", "c1"});
  fx.Play("a1->a2");
  fx.Play("blok:b3");
  fx.Play("c3->c4");
  fx.Play("blok:d5");
  const std::vector<std::string> now = fx.LegalTexts();
  ASSERT_NE(std::find(now.begin(), now.end(), "a2->b3"), now.end());
  const std::vector<std::string> denied = gm.GetMovesDeniedByOpponentPower(fx.match());
  EXPECT_NE(std::find(denied.begin(), denied.end(), "a2->a3"), denied.end());
  EXPECT_EQ(std::find(denied.begin(), denied.end(), "a2->b3"), denied.end()) << "the climb stays legal";
  for (const std::string& text : denied) EXPECT_EQ(std::find(now.begin(), now.end(), text), now.end()) << text;
}

TEST_F(CardRuleEffectsTest, MovesOfTheHighestWorkerAreDeniedByThatPower) {
  fx.StartMatch("Plain", std::string(cards::HighestWorkerCard.name()));
  fx.PlaceAll({"a1", "e5", "c3", "c1"});
  fx.Play("a1->a2");
  fx.Play("blok:b2");
  fx.Play("c3->c4");
  fx.Play("blok:d5");
  fx.Play("a2->b2");  // player 0's worker on level 1, the other on the ground
  fx.Play("blok:a1");
  fx.Play("c4->c3");
  fx.Play("blok:d4");
  const std::vector<std::string> denied = gm.GetMovesDeniedByOpponentPower(fx.match());
  ASSERT_FALSE(denied.empty());
  for (const std::string& text : denied) EXPECT_EQ(text.substr(0, 2), "b2") << text;
}

}  // namespace
}  // namespace game
