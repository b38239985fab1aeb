#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/controller_fields.h"
#include "game/testing/controller_fixture.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"

namespace game {
namespace {

using testing::ControllerFixture;

class LegalMoveQueriesTest : public ::testing::Test {
 protected:
  ControllerFixture fx;
  GameManager& gm = fx.gm();
  // A players array and a board unlike the controller's: the queries must
  // not read them.
  GameManager::Players otherPlayers;
  GameManager::Heights otherHeights{};

  // Plays random legal moves of a match of the two cards until a legal text
  // passes `wanted` (bounded); the text, or nothing.
  std::optional<std::string> PlayUntil(const std::string& card0, const std::string& card1,
                                       const std::function<bool(const std::string&)>& wanted) {
    std::mt19937 rng(5);
    for (int game = 0; game < 40; ++game) {
      fx.StartMatch(card0, card1);
      for (int ply = 0; ply < 60; ++ply) {
        const std::vector<std::string> legal = fx.LegalTexts();
        if (legal.empty()) break;
        for (const std::string& t : legal) {
          if (wanted(t)) return t;
        }
        fx.Play(legal[rng() % legal.size()]);
      }
    }
    return std::nullopt;
  }
};

TEST(NotationTest, CellNamesDirectionNamesAndTheirBadForms) {
  EXPECT_EQ(GameManager::NotationToCell("c3"), (Vector2{2.0f, 2.0f}));
  EXPECT_EQ(GameManager::NotationToCell("a5"), (Vector2{0.0f, 4.0f}));
  EXPECT_EQ(GameManager::NotationToCell("e1->e2"), (Vector2{4.0f, 0.0f}));  // only two characters read
  EXPECT_EQ(GameManager::NotationToCell("z3"), (Vector2{-1.0f, 2.0f}));    // unknown column, valid row
  EXPECT_EQ(GameManager::NotationToCell("cx"), (Vector2{-10.0f, 10.0f}));  // a row that is no digit
  EXPECT_EQ(GameManager::NotationToCell("c"), (Vector2{-10.0f, 10.0f}));
  for (const config::DirectionName& d : config::kDirectionNames) {
    const Vector2 offset = GameManager::OffsetFromDirectionName(d.name);
    EXPECT_EQ(offset, (Vector2{static_cast<float>(d.dx), static_cast<float>(d.dy)})) << d.name;
    EXPECT_EQ(GameManager::DirectionNameFromOffset(static_cast<int>(offset.x), static_cast<int>(offset.y)), d.name);
  }
  EXPECT_EQ(GameManager::OffsetFromDirectionName("up"), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(GameManager::DirectionNameFromOffset(0, 0), "");
  EXPECT_EQ(GameManager::DirectionNameFromOffset(2, 0), "");
}

TEST_F(LegalMoveQueriesTest, DirectionNamesAreTheRulesEnginesOwnTexts) {
  // A card that turns a wind token lists the directions as move texts.
  const std::optional<std::string> direction = PlayUntil("Gale", "", [](const std::string& t) {
    return GameManager::DirectionNameFromOffset(1, 1) == t;
  });
  EXPECT_TRUE(direction.has_value());
}

TEST_F(LegalMoveQueriesTest, MarkedCellsAndMarkerListsB) {
  EXPECT_EQ(game::GameManager::ActionSteps::IndexToCell(gm, 3), kNoCellPoint);  // no marked cells
  ControllerFields::Markers(gm).markedCells = {{1.0f, -1.0f, 2.0f}, {0.0f, 2.0f, 3.0f}, {2.0f, 2.0f, 3.0f}};
  EXPECT_EQ(game::GameManager::ActionSteps::IndexToCell(gm, 3), (Vector2{0.0f, 2.0f}));  // the first entry under the number
  EXPECT_EQ(game::GameManager::ActionSteps::IndexToCell(gm, 7), kNoCellPoint);
  EXPECT_FALSE(gm.IsGuardedCell(1, 1));
  ControllerFields::Markers(gm).guardedCellLists[2] = {{1.0f, 1.0f}};  // lists 0 and 1 empty
  EXPECT_TRUE(gm.IsGuardedCell(1, 1));
  EXPECT_FALSE(gm.IsGuardedCell(1, -1));
}

TEST_F(LegalMoveQueriesTest, PlacementsStepsAndCornersOnAPlayedPosition) {
  fx.StartMatch();
  // Placement: every free cell is a one-cell action.
  EXPECT_TRUE(gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, 0, 0));
  fx.PlaceAll({"b2", "c3"});
  EXPECT_FALSE(gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, -1, -1));  // b2 is taken
  EXPECT_FALSE(gm.HasOneCellActionWithOrigin(gm.Board().players, 0, 0, 0, 0, 0));
  EXPECT_TRUE(gm.HasOneCellActionWithOrigin(otherPlayers, 0, 0, 0, 2, 2));
  fx.PlaceAll({"e5", "d5"});
  // Moves: b2 and c3 of player 0 may step; a1 is a corner next to b2.
  EXPECT_TRUE(gm.HasMoveOnto(-2, -2));  // b2->a1
  EXPECT_TRUE(gm.HasStepOntoCorner());
  EXPECT_FALSE(gm.HasMoveOnto(2, 2));  // e5 is occupied
  EXPECT_FALSE(gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, 0, 0));  // no placement any more
  // An off-board cell matches nothing.
  EXPECT_FALSE(gm.HasMoveOnto(3, 0));
  fx.Play("b2->b1");
  fx.Play("blok:a1");
  fx.Play("e5->e4");
  fx.Play("blok:e5");
  // No worker of player 0 next to a free corner any more: a1 is built on,
  // b1 -> a1 climbs one level and stays legal.
  EXPECT_TRUE(gm.HasStepOntoCorner());
  fx.Play("b1->a1");
  fx.Play("blok:b1");
  fx.Play("e4->e3");
  fx.Play("blok:e4");
  // Player 0's workers on a1 (corner) and c3: no one-step move onto a
  // corner is left (a1 is taken, c3 is two cells from every corner).
  EXPECT_FALSE(gm.HasStepOntoCorner());
}

TEST_F(LegalMoveQueriesTest, TwoCellActionsAreReadFromTheirSixCharacterForm) {
  // The swapping card lists "from<>to" for a swap with a neighbouring opponent.
  const std::optional<std::string> swap =
      PlayUntil("Vole", "", [](const std::string& t) { return t.size() == 6 && t.substr(2, 2) == "<>"; });
  ASSERT_TRUE(swap.has_value());
  const Vector2 from = GameManager::NotationToCell(swap->substr(0, 2));
  const Vector2 to = GameManager::NotationToCell(swap->substr(4, 2));
  const int fx0 = static_cast<int>(from.x) - 2, fy0 = static_cast<int>(from.y) - 2;
  const int tx = static_cast<int>(to.x) - 2, ty = static_cast<int>(to.y) - 2;
  EXPECT_TRUE(gm.HasTwoCellActionFrom(gm.Board().players, gm.Board().heights, 0, 0, fx0, fy0));
  EXPECT_TRUE(gm.HasTwoCellActionFrom(otherPlayers, otherHeights, 0, 0, fx0, fy0));  // the arrays are not read
  // The target is named second: no pair action starts there unless another
  // swap does.
  bool otherStarts = false;
  for (const std::string& t : fx.LegalTexts()) otherStarts = otherStarts || (t.size() == 6 && t.substr(0, 4) == swap->substr(4, 2) + "<>");
  EXPECT_EQ(gm.HasTwoCellActionFrom(gm.Board().players, gm.Board().heights, 0, 0, tx, ty), otherStarts);
}

TEST_F(LegalMoveQueriesTest, ACardStepAfterTheMoveIsReadAtPositionSix) {
  // The linked-token card's move continues past the token: "a3->b3,b3=>e5".
  const std::optional<std::string> chained = PlayUntil(
      "Chain", "", [](const std::string& t) { return t.size() == 13 && t[6] == config::kChainSeparator; });
  ASSERT_TRUE(chained.has_value());
  const Vector2 via = GameManager::NotationToCell(chained->substr(7, 2));
  const int vx = static_cast<int>(via.x) - 2, vy = static_cast<int>(via.y) - 2;
  EXPECT_TRUE(gm.HasChainStepThrough(gm.Board().players, 0, vx, vy, 0, 0));
  EXPECT_TRUE(gm.HasChainStepThrough(otherPlayers, 0, 0, 0, vx, vy));
  // The move text's first cell is not a chained cell.
  const Vector2 start = GameManager::NotationToCell(chained->substr(0, 2));
  bool startChained = false;
  for (const std::string& t : fx.LegalTexts()) startChained = startChained || (t.size() > 12 && t.substr(7, 2) == chained->substr(0, 2));
  EXPECT_EQ(gm.HasChainStepThrough(gm.Board().players, 0, static_cast<int>(start.x) - 2, static_cast<int>(start.y) - 2, 0, 0),
            startChained);
}

TEST_F(LegalMoveQueriesTest, EachFormTheQueriesReadIsListedAndPlayedByTheRulesEngine) {
  auto cellAt = [](const std::string& t, std::size_t at) {
    const Vector2 c = GameManager::NotationToCell(t.substr(at, 2));
    return c.x >= 0.0f && c.x <= 4.0f && c.y >= 0.0f && c.y <= 4.0f;
  };
  struct Form {
    const char* what;
    std::string card;
    std::function<bool(const std::string&)> is;
  };
  const std::vector<Form> forms = {
      {"one cell", "", [&](const std::string& t) { return t.size() == 2 && cellAt(t, 0); }},
      {"move", "", [&](const std::string& t) { return t.size() == 6 && t.substr(2, 2) == config::kMoveSeparator; }},
      {"two-cell action", "Vole",
       [&](const std::string& t) { return t.size() == 6 && t.substr(2, 2) == config::kPairSeparator; }},
      {"move with a card step", "Chain",
       [&](const std::string& t) { return t.size() == 13 && t[6] == config::kChainSeparator && cellAt(t, 7); }},
      {"block", "", [&](const std::string& t) { return t.size() == 7 && t.rfind(config::kBuildBlockPrefix, 0) == 0; }},
      {"dome", "", [&](const std::string& t) { return t.size() == 7 && t.rfind(config::kBuildDomePrefix, 0) == 0; }},
      {"build by a named worker", "Anvil",
       [&](const std::string& t) {
         return t.size() == 16 && t.substr(7, 7) == config::kBuilderSeparator &&
                t.substr(config::kCardMoveTokenAt, config::kCardMoveToken.size()) == config::kCardMoveToken;
       }},
      {"direction", "Gale",
       [&](const std::string& t) {
         const Vector2 d = GameManager::OffsetFromDirectionName(t);
         return d.x != 0.0f || d.y != 0.0f;
       }},
  };
  for (const Form& form : forms) {
    const std::optional<std::string> text = PlayUntil(form.card, "", form.is);
    ASSERT_TRUE(text.has_value()) << form.what;
    EXPECT_NO_THROW(fx.Play(*text)) << form.what << ": " << *text;
  }
}

TEST_F(LegalMoveQueriesTest, ShortFormsAreNotReadFromLongerTexts) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "c3", "e5", "d5"});
  // The plain engine lists no short actions.
  EXPECT_FALSE(gm.HasShortActionShapedOn(gm.Board().players, gm.Board().heights, 0, 0, -1, -1));
  EXPECT_FALSE(gm.HasShortActionTextOn(gm.Board().players, gm.Board().heights, 0, 0, -1, -1));
  // Player 0's worker on b2 has its one-step moves listed, player 1's on e5 none.
  EXPECT_TRUE(gm.HasLegalMoveAt(gm.Board().players, gm.Board().heights, -1, -1));
  EXPECT_FALSE(gm.HasLegalMoveAt(gm.Board().players, gm.Board().heights, 2, 2));
  // Without a match nothing is legal.
  ControllerFields::Links(gm).match.reset();
  EXPECT_FALSE(gm.HasMoveOnto(0, 0));
  EXPECT_FALSE(gm.HasOneCellActionAt(gm.Board().players, gm.Board().heights, 0, 0));
}

}  // namespace
}  // namespace game
