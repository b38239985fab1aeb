/*
 * Checks the small data types of the search one at a time, by hand-fed values and without running
 * a search. Nodes take scores with a depth and a window, lines are joined from child to root, and
 * tables are given keys chosen to collide. The later tests cover how scores become bounds,
 * percentages and per-player results. Scores close to INT_MAX or INT_MIN count as decided games,
 * with the distance from the limit giving the length of the win or loss.
 */
#include "match/search/search_types.h"

#include <gtest/gtest.h>

#include <climits>

#include "classlib/errors.h"
#include "match/search/search_base.h"

namespace match {
namespace {

TEST(SearchNodeTest, ScoresByDepthCountSignChangesAndGrow) {
  SearchNode node(1, nullptr, 0, 3);
  int scores[] = {5, -3, -3, 7};
  // The window spans the whole int range, so no score here can fall outside it. The signs run
  // plus, minus, minus, plus, which makes two changes; the repeated -3 adds none.
  for (int d = 0; d < 4; ++d) node.SetResult(scores[d], d, INT_MIN, INT_MAX);
  EXPECT_EQ(node.SignChanges(), 2);
  EXPECT_EQ(node.DeepestDepth(), 3);
  EXPECT_EQ(node.Score(), 7);
  EXPECT_EQ(node.ExtraValue(), -1);

  node.SetResult(1, 150, 0, 10);
  // Storing at depth 150 leaves 200 slots, more than the 151 needed, so the list length is not the
  // deepest depth.
  EXPECT_EQ(node.ScoresByDepth().size(), 200u);
  EXPECT_EQ(node.ScoresByDepth()[150], 1);
  EXPECT_TRUE(node.IsExact());
  // 11 lies above the upper limit of 10, so it is only a bound on the real score, while the 1
  // before it lay inside the window and was exact.
  node.SetResult(11, 151, 0, 10);
  EXPECT_FALSE(node.IsExact());
}

TEST(SearchNodeTest, ChildrenSitInTheSlotOfTheirMove) {
  SearchNode root(1, nullptr, 0, 4);
  EXPECT_EQ(root.GetChild(2), nullptr);
  root.AddChild(std::make_unique<SearchNode>(1, &root, 2, 5));
  ASSERT_NE(root.GetChild(2), nullptr);
  EXPECT_EQ(root.GetChild(2)->Parent(), &root);
  EXPECT_EQ(root.GetChild(1), nullptr);
  // The list holds all four slots although just one child was added, so the list's size says
  // nothing about how many children exist.
  EXPECT_EQ(root.Children().size(), 4u);
  EXPECT_THROW(root.GetChild(4), classlib::IndexOutOfRangeError);
  EXPECT_THROW(root.AddChild(std::make_unique<SearchNode>(1, &root, 7, 0)), classlib::IndexOutOfRangeError);
  EXPECT_FALSE(root.AllChildrenDone());
  // With no slots to fill, the node counts as done at once.
  EXPECT_TRUE(SearchNode(1, nullptr, 0, 0).AllChildrenDone());
}

TEST(SearchNodeTest, LogScaleRunsFromMinusOneToOne) {
  EXPECT_FLOAT_EQ(SearchNode::LogScale(0), 0.0f);
  EXPECT_FLOAT_EQ(SearchNode::LogScale(INT_MAX), 1.0f);
  EXPECT_FLOAT_EQ(SearchNode::LogScale(-INT_MAX), -1.0f);
  // INT_MIN has no positive counterpart in an int, so it is checked apart from -INT_MAX; both must
  // give -1.
  EXPECT_FLOAT_EQ(SearchNode::LogScale(INT_MIN), -1.0f);
  SearchNode won(1, nullptr, 0, 0);
  won.SetResult(INT_MAX - 300000, 1, INT_MIN, INT_MAX);
  won.SetResult(INT_MAX - 300000, 2, INT_MIN, INT_MAX);
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the text stays free.
  EXPECT_EQ(won.ToText().rfind("forced win in 0", 0), 0u);
  // Each 100000 away from the limit is one step: 300000 below INT_MAX reads as 3, and 200000 above
  // INT_MIN as 2.
  EXPECT_EQ(SearchNode::ScoreText("", INT_MAX - 300000), "win in 3 ");
  EXPECT_EQ(SearchNode::ScoreText("", INT_MIN + 200000), "loss in 2 ");
  EXPECT_EQ(SearchNode::ScoreText("> ", 42), "> 42 ");
}

TEST(SearchLineTest, RootTakesTheChildLineAndKeepsSnapshots) {
  std::vector<std::vector<int>> snapshots;
  // A line made with a snapshot list has no move of its own, so Extend gives it the child's whole
  // line, whereas b keeps its own 4 in front of what it takes.
  SearchLine root(&snapshots);
  EXPECT_EQ(root.Length(), 0);
  SearchLine a(3, 30, 300);
  SearchLine b(4, 40, 400);
  SearchLine tail(9, 90, 900);
  b.Extend(tail);
  EXPECT_EQ(b.Moves(), (std::vector<int>{4, 9}));
  EXPECT_EQ(b.Hashes(), (std::vector<std::int64_t>{40, 90}));
  EXPECT_EQ(b.Keys(), (std::vector<std::int64_t>{400, 900}));
  root.Extend(a);
  root.Extend(b);
  EXPECT_EQ(root.Moves(), (std::vector<int>{4, 9}));
  ASSERT_EQ(snapshots.size(), 2u);
  // The first snapshot still reads 3 after the root moved on to 4, 9, so snapshots are copies and
  // do not follow the line.
  EXPECT_EQ(snapshots[0], (std::vector<int>{3}));
  // A shorter child replaces the tail of a longer line.
  b.Extend(SearchLine(5, 50, 500));
  EXPECT_EQ(b.Moves(), (std::vector<int>{4, 5}));
}

TEST(SearchTableTest, KeysSharingAHomeSlotReplaceEachOther) {
  SearchTable<HistoryEntry> table(4);
  std::int64_t first = 0x13, second = 0x23;  // both at slot 3
  table.GetOrCreate(first).cutoffs = 5;
  table.GetOrCreate(second);
  HistoryEntry& again = table.GetOrCreate(first);
  // The third call makes an entry again because second had pushed first out, which is also why the
  // cutoffs of 5 are gone.
  EXPECT_EQ(table.Made(), 3);
  EXPECT_EQ(again.cutoffs, 0);
  EXPECT_EQ(table.SlotIndexOf(again), 3);
  EXPECT_EQ(table.Find(second), nullptr);
  EXPECT_EQ(table.Find(first), &again);
  // Three GetOrCreate calls and two Find calls make five; the Find that missed counts too, and
  // SlotIndexOf does not.
  EXPECT_EQ(table.Lookups(), 5);
}

TEST(SearchTableTest, AFullTableTakesTheNewEntryBeforeItsHome) {
  SearchTable<HistoryEntry> table(2);
  // Keys 0 to 3 occupy all four slots, so the next new key has to displace one of them.
  for (int k = 0; k < 4; ++k) table.Put(HistoryEntry{k, k, 0});
  HistoryEntry& made = table.GetOrCreate(0x42);  // home slot 2
  EXPECT_EQ(table.SlotIndexOf(made), 1);
  EXPECT_EQ(made.key, 0x42);
  EXPECT_EQ(table.Find(0x42), nullptr);  // the slot before home is never probed

  SearchTable<BoundEntry> one(0);
  one.GetOrCreate(7).bestMove = 3;
  BoundEntry& other = one.GetOrCreate(8);
  // The smallest table has a single slot, so key 8 lands on key 7 and must start with a fresh
  // bestMove of -1, not the 3 stored before.
  EXPECT_EQ(one.SlotIndexOf(other), 0);
  EXPECT_EQ(other.bestMove, -1);
  EXPECT_EQ(one.Find(7), nullptr);
}

TEST(SearchTableTest, ResizeEmptiesTheTable) {
  SearchTable<HistoryEntry> table(3);
  table.GetOrCreate(5).passes = 2;
  // The size is unchanged, yet the entries and the count of made entries are still cleared.
  table.Resize(3);
  EXPECT_EQ(table.Find(5), nullptr);
  EXPECT_EQ(table.Made(), 0);
  table.Resize(-2);
  EXPECT_EQ(table.Size(), 1);
}

TEST(BoundEntryTest, StoreKeepsBoundsOfOneDepth) {
  BoundEntry e;
  // -5 is below the window of 0 to 10, so it can only cap the real value: the upper bound becomes
  // -5 and the lower bound stays at INT_MIN.
  EXPECT_EQ(e.Store(2, -5, 0, 10), -5);
  EXPECT_EQ(e.depth, 2);
  EXPECT_EQ(e.lowerBound, INT_MIN);
  EXPECT_EQ(e.upperBound, -5);
  // Inside the window: a lower bound only.
  e.Store(2, 4, 0, 10);
  EXPECT_EQ(e.lowerBound, 4);
  EXPECT_EQ(e.upperBound, -5);
  // A new depth starts over.
  e.Store(3, 20, 0, 10);
  // 20 is above the window, so it sets the lower bound. The upper bound of -5 belonged to depth 2
  // and must not carry over, hence INT_MAX.
  EXPECT_EQ(e.lowerBound, 20);
  EXPECT_EQ(e.upperBound, INT_MAX);
  EXPECT_EQ(e.lastValue, 20);
}

TEST(SearchTextTest, CountsAndPercentages) {
  EXPECT_EQ(SearchText::CountText(1023), "1023");
  EXPECT_EQ(SearchText::CountText(1024), "1K");
  EXPECT_EQ(SearchText::CountText(1048576), "1M");
  EXPECT_EQ(SearchText::CountText(std::int64_t{3} << 30), "3G");
  // Whole shares without a decimal; others keep one.
  EXPECT_EQ(SearchText::PercentText(0), "50%");
  EXPECT_EQ(SearchText::PercentText(INT_MAX), "100%");
  EXPECT_EQ(SearchText::PercentText(INT_MIN), "0%");
  EXPECT_EQ(SearchText::PercentText(-INT_MAX), "0%");
  // A small score already moves the share visibly off 50%, since the scale is logarithmic.
  EXPECT_EQ(SearchText::PercentText(10), "55.4%");
}

TEST(MoveResultTest, ViewsAndOutcomes) {
  SearchNode node(2, nullptr, 1, 0);
  node.SetResult(100, 1, INT_MIN, INT_MAX);
  MoveResult r = MoveResult::FromNode(node, "a1");
  r.logScore = 0.4f;
  // The log score is seen from the node's player 2: (1 + 0.4) / 2 gives 70% for that player, and
  // player 1 gets the remaining 30%.
  EXPECT_EQ(r.ToText(1, 2), "30%");
  EXPECT_EQ(r.ToText(2, 2), "70%");
  EXPECT_EQ(r.Outcome(), 0);
  EXPECT_DOUBLE_EQ(MoveResult::ForPlayer(3, 1.0), -1.0);

  node.SetResult(INT_MAX - 100000, 2, INT_MIN, INT_MAX);
  MoveResult won = MoveResult::FromNode(node, "a1");
  EXPECT_TRUE(won.decided);
  // Winners are a bit mask indexed by player number, so player 2 is bit 2 and bit 0 belongs to no
  // player in this test.
  EXPECT_EQ(won.winners, 1 << 2);
  EXPECT_EQ(won.pliesToDecision, INT_MAX);
  EXPECT_EQ(won.Outcome(), 1);
  EXPECT_EQ(won.ToText(2, 2), "win");
  EXPECT_EQ(won.ToText(1, 2), "loss");

  node.SetResult(INT_MIN + 100000, 3, INT_MIN, INT_MAX);
  MoveResult lost = MoveResult::FromNode(node, "a1");
  // The node's own player must be missing from the mask and the opponent present; other bits are
  // left unchecked.
  EXPECT_EQ(lost.winners & (1 << 2), 0);
  EXPECT_NE(lost.winners & (1 << 1), 0);
  EXPECT_EQ(lost.Outcome(), -1);
}

}  // namespace
}  // namespace match
