// The heuristic opponent's search on a copy of the rules engine's position:
// it wins when it can, stops a win in one of the opponent's, leaves the
// position it was given as it was, keeps to its node bound, and the turns it
// chooses are legal through whole matches of every catalogue card.
#include "game/ai/turn_search.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/testing/card_matches.h"
#include "match/game_match.h"
#include "rules/test_support/positions.h"

namespace game {
namespace {

using rules::test_support::Position;
using rules::test_support::PowerSettings;

class HeuristicTurnSearchTest : public rules::test_support::QuietTest {};

// Plays the texts on the state, each one the engine must list.
void PlayAll(rules::GameState& s, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) ASSERT_TRUE(s.PlayMoveTextOrThrow(t)) << t;
}

// Whether any single text of the player to move wins at once.
bool WinsInOne(const rules::GameState& s) {
  const int mover = s.CurrentPlayer;
  const std::vector<const rules::GameAction*>& legal = s.LegalActions();
  for (std::size_t i = 0; i < legal.size(); ++i) {
    rules::GameState copy(s);
    copy.PlayMoveAt(static_cast<int>(i));
    if (copy.Result == mover) return true;
  }
  return false;
}

TEST_F(HeuristicTurnSearchTest, TakesAWinInOneAtEveryDepthAndLeavesItsPositionAlone) {
  // Player 1's worker on c3 (level 2) stands next to a level-3 cell.
  rules::GameState s = Position(PowerSettings("Plain", "Plain"), {12, 0}, {24, 20});
  s.PutHeight(12, 2);
  s.PutHeight(13, 3);
  const std::int64_t key = s.PositionKey;
  for (int depth = 1; depth <= 3; ++depth) {
    HeuristicTurnSearch search;
    const TurnChoice choice = search.Choose(s, depth);
    EXPECT_EQ(s.PositionKey, key) << "depth " << depth;
    EXPECT_EQ(s.PlyCount, 0);
    EXPECT_GE(choice.score, HeuristicTurnSearch::kWin - 2) << "depth " << depth;
    rules::GameState played(s);
    PlayAll(played, choice.texts);
    EXPECT_EQ(played.Result, 1) << "depth " << depth;
  }
}

TEST_F(HeuristicTurnSearchTest, StopsTheOpponentsWinInOneWhenItLooksTwoTurnsAhead) {
  // Player 2's worker on b2 (level 2) would climb onto c2 (level 3); player
  // 1's worker on c3 can reach a cell next to c2 and dome it.
  rules::GameState s = Position(PowerSettings("Plain", "Plain"), {12, 0}, {6, 24});
  s.PutHeight(6, 2);
  s.PutHeight(7, 3);
  rules::GameState before(s);
  before.SetTurn(2, rules::TurnPhase::Get(rules::PhaseId::MOVE));
  ASSERT_TRUE(WinsInOne(before));
  HeuristicTurnSearch search;
  const TurnChoice choice = search.Choose(s, 2);
  ASSERT_FALSE(choice.texts.empty());
  rules::GameState played(s);
  PlayAll(played, choice.texts);
  ASSERT_EQ(played.CurrentPlayer, 2) << "the turn is whole";
  EXPECT_FALSE(WinsInOne(played));
  EXPECT_GT(choice.score, -HeuristicTurnSearch::kWin / 2);
}

TEST_F(HeuristicTurnSearchTest, KeepsToItsNodeBoundAndStillNamesALegalText) {
  rules::GameState s = Position(PowerSettings("Plain", "Plain"), {12, 0}, {24, 20});
  HeuristicTurnSearch bounded(50);
  const TurnChoice choice = bounded.Choose(s, 3);
  EXPECT_TRUE(choice.cut);
  // Past the bound only the root's other children are looked at, each by its
  // static score.
  EXPECT_LT(choice.nodes, 50 + static_cast<long long>(s.LegalActions().size()) * 2);
  ASSERT_FALSE(choice.texts.empty());
  EXPECT_GE(s.IndexOfMoveText(choice.texts.front()), 0);
  HeuristicTurnSearch whole;
  EXPECT_FALSE(whole.Choose(s, 1).cut);
}

TEST_F(HeuristicTurnSearchTest, ADecidedPositionGetsNoTexts) {
  rules::GameState s = Position(PowerSettings("Plain", "Plain"), {12, 0}, {24, 20});
  s.PutHeight(12, 2);
  s.PutHeight(13, 3);
  HeuristicTurnSearch search;
  PlayAll(s, search.Choose(s, 1).texts);
  ASSERT_TRUE(s.IsGameOver());
  EXPECT_TRUE(search.Choose(s, 2).texts.empty());
}

// Both seats chosen by the search: every text it names is one the match
// lists (a text it does not list ends the match as kNoMove), and matches of
// the search against itself end.
TEST_F(HeuristicTurnSearchTest, EveryCardsChosenTurnsAreLegalThroughWholeMatches) {
  int won = 0;
  int matches = 0;
  testing::ForEachPowerCard({}, [&](const std::string& card) {
    for (const std::string& other : {std::string(), card}) {
      ++matches;
      const testing::CardMatchEnd end = testing::PlayCardMatch(
          card, other, nullptr, 1, 80, [](match::GameMatch& m, const match::GameSnapshot&) -> std::optional<std::string> {
            HeuristicTurnSearch search(20000);
            const TurnChoice choice = search.Choose(*m.CurrentState(), 1);
            if (choice.texts.empty()) return std::nullopt;
            return choice.texts.front();
          });
      EXPECT_NE(end.kind, testing::CardMatchEnd::Kind::kNoMove) << card << " vs " << (other.empty() ? "plain" : other)
                                                                << ", seat " << end.mover << " after " << end.plies;
      if (end.kind == testing::CardMatchEnd::Kind::kWon) ++won;
    }
  });
  // Most matches are decided within the cap (a few cards stall each other).
  EXPECT_GT(won, matches / 2) << won << " of " << matches;
}

}  // namespace
}  // namespace game
