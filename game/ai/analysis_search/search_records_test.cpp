// The plain search records, the subset enumeration and the card tests.
#include "game/ai/analysis_search/search_records.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shared_types.h"
#include "game/testing/analysis_search_fixture.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/controller/analysis/controller_search_context.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"

namespace game {
namespace {

using namespace ai_cards;
using app::ListUtil;

// Index i of the result holds the subset whose bits are those of i + 1, bit 0 standing for the
// first element. With {a, b, c}, index 4 is mask 5 (binary 101), which gives {a, c}.
TEST(NonEmptySubsetsTest, ListsEverySubsetInBitOrder) {
  EXPECT_TRUE(ListUtil::NonEmptySubsets(std::vector<int>{}).empty());
  EXPECT_EQ(ListUtil::NonEmptySubsets(std::vector<int>{7}), (std::vector<std::vector<int>>{{7}}));
  EXPECT_EQ(ListUtil::NonEmptySubsets(std::vector<char>{'a', 'b', 'c'}),
            (std::vector<std::vector<char>>{{'a'}, {'b'}, {'a', 'b'}, {'c'}, {'a', 'c'}, {'b', 'c'}, {'a', 'b', 'c'}}));
  const std::vector<std::vector<int>> four = ListUtil::NonEmptySubsets(std::vector<int>{1, 2, 3, 4});
  ASSERT_EQ(four.size(), 15u);
  // Index 7 is mask 8, where bit 3 alone is set, so the subset is the fourth element by itself.
  EXPECT_EQ(four[7], (std::vector<int>{4}));
  // A list of 31 elements would have 2^31 - 1 subsets, so the call has to throw instead of
  // enumerating them.
  EXPECT_THROW(ListUtil::NonEmptySubsets(std::vector<int>(31, 0)), classlib::ArgumentOutOfRangeError);
}

TEST(SearchRecordsTest, NewRecordsHoldTheirUnsetValues) {
  const TurnRecord r;
  // The pairs are listed by hand, so a CellPair field added to TurnRecord is checked only once it
  // is named here.
  for (const CellPair& p : {r.removedCell, r.secondBuildElsewhere, r.secondBuildSameCell, r.secondBuildInner,
                            r.otherWorkerFirstBuild, r.otherWorkerSecondBuild, r.otherWorkerThirdBuild, r.removeBuild,
                            r.removedWorker, r.direction, r.multiBuildFirst, r.multiBuildSecond}) {
    EXPECT_EQ(p, (CellPair{kNoCell, kNoCell}));
  }
  for (const Vector2& v : {r.buildOffset, r.secondBuild, r.generatorCell, r.markedCellOffset, r.swapWithFirst,
                           r.swapWithSecond, r.chosenPair}) {
    EXPECT_EQ(v, kNoCellPoint);
  }
  EXPECT_EQ(r.worker, kNone);
  EXPECT_FALSE(r.domeBuild || r.secondWorkerDome);
  EXPECT_TRUE(r.domeCells.empty() && r.loweredCells.empty());

  const AiMoveCandidate m;
  for (const Vector2& v : {m.direction, m.secondDirection, m.placedWorker, m.placedCell, m.worker0Build,
                           m.worker1Build, m.edgeBuildCell, m.edgeBuildDirection}) {
    EXPECT_EQ(v, kNoCellPoint);
  }
  EXPECT_EQ(m.chosenPlayer, kNone);
  EXPECT_EQ(m.chosenWorker, kNone);
  // IsSet on a pair needs both halves set, so this passes as soon as one half is -10, while the
  // build record's pairs above are compared half by half.
  EXPECT_FALSE(IsSet(m.extraStep) || IsSet(m.raiseBeforeMove) || IsSet(m.buildBeforeMove));
  EXPECT_FALSE(m.climbWalkUsed || m.perimeterWalkUsed);
  EXPECT_TRUE(m.climbWalk.empty() && m.workerSet.empty() && m.perimeterWalk.empty() && m.worker0Steps.empty() &&
              m.worker1Steps.empty() && m.placements.empty());

  const AiSearchNode n;
  EXPECT_EQ(n.worker, kNone);
  EXPECT_EQ(n.score, 0);
  EXPECT_EQ(n.build.worker, kNone);
  EXPECT_EQ(n.move.direction, kNoCellPoint);
}

TEST(SearchRecordsTest, AStepRecordCopyEqualsItsSource) {
  StepRecord s(2, 1, 0, 3, 4, 2, 1, 1, 17);
  // The flag is set apart from the constructor arguments, so that the comparison below covers it
  // too.
  s.priority = true;
  const StepRecord c = StepRecord::CopyFrom(s);
  // The two ties must name the same fields in the same order. A field left out of both would go
  // unchecked.
  EXPECT_EQ(std::tie(c.kind, c.player, c.worker, c.fromX, c.fromY, c.toX, c.toY, c.mover, c.score, c.priority),
            std::tie(s.kind, s.player, s.worker, s.fromX, s.fromY, s.toX, s.toY, s.mover, s.score, s.priority));
}

TEST(CardTestsTest, TheThreeCardTests) {
  testing::AiBoard b;
  b.Make({{0, 0}, {1, 1}}, {{-2, -2}, {2, 2}}, CardSwap, CardWrapAround);
  GameManager& gm = b.gm();
  // A second card counts for the holder test, not for the player's own card.
  ControllerFields::Board(gm).players[0].secondCardName = std::string(CardMoveBoth.name());
  // The second card goes into the state's players as well as the match's, because HolderOf reads
  // the match and PlayerHolds the players it is given. The two checks below then differ by their
  // rule, not by their data.
  b.s.players[0].secondCardName = std::string(CardMoveBoth.name());
  EXPECT_EQ(HolderOf(gm, CardMoveBoth), 0);
  EXPECT_FALSE(PlayerHolds(b.s.players, 0, CardMoveBoth));
  EXPECT_TRUE(PlayerHolds(b.s.players, 0, CardSwap));
  // Index 5 lies outside the two players and must answer false without reading past the array.
  EXPECT_FALSE(PlayerHolds(b.s.players, 5, CardSwap));
  // Two holders: the lower index.
  ControllerFields::Board(gm).players[1].cardName = std::string(CardSwap.name());
  EXPECT_EQ(HolderOf(gm, CardSwap), 0);
  EXPECT_FALSE(SomebodyHolds(gm, CardClimbTwo));
  // The occupant's card; a free cell holds none, the no-card entry included.
  EXPECT_TRUE(OccupantHolds(gm, b.s.players, 2, 2, CardWrapAround));
  // CardSwap is held by player 0, and by now by player 1 in the match, but player 1's card in the
  // state's players is still CardWrapAround.
  EXPECT_FALSE(OccupantHolds(gm, b.s.players, 2, 2, CardSwap));
  EXPECT_FALSE(OccupantHolds(gm, b.s.players, 0, 1, CardNone));
  b.s.players[0].cardName.clear();
  // No worker stands on (0, 1), so even an id of -1 must not match there.
  EXPECT_FALSE(OccupantHolds(gm, b.s.players, 0, 1, CardId{-1}));
}

}  // namespace
}  // namespace game
