/*
 * Tests the self-play harness and the benchmark partly with real games and partly with made-up
 * results. Whole games check that every level and both agent kinds reach a decided position with
 * legal moves. The arithmetic of trimming, totals and rates is checked through Keep and Record
 * with numbers small enough to work out by hand. Tests on real timings assert only ranges, since
 * the speed of the machine varies.
 */
#include "match/self_play.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/log.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace match {
namespace {

// The log capture is a member, so each test gets its own and it lasts until that test ends.
class SelfPlayTest : public ::testing::Test {
 protected:
  SelfPlayTest() { rules::GameState::SetVerbose(false); }
  classlib::LogCapture log_;
};

TEST_F(SelfPlayTest, EveryLevelFinishesInsideThePlyLimitWithLegalMoves) {
  for (const AiLevel* level : AiLevel::All()) {
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(level->Name());
      GameMatch m;
      // The -1 and -1.0 leave the limits to the level, which the three checks below confirm.
      m.NewGame(&AgentKind::Of(k), level, -1, 0, std::nullopt, std::nullopt, -1.0, -1.0);
      EXPECT_EQ(m.MaxDepth(), level->MaxDepth());
      EXPECT_EQ(m.Randomness(), level->Randomness());
      EXPECT_DOUBLE_EQ(m.AgentTime(), level->TimeLimit());
      // The level's randomness with short limits keeps the games fast.
      m.SetupAgent(&AgentKind::Of(k), nullptr, level->MaxDepth() > 0 ? 1 : -1, level->Randomness(),
                   level->TimeLimit() > 0 ? 0.002 : -1.0);
      const SelfPlayGame game = SelfPlayHarness::PlayOut(m);  // checks each move's legality
      EXPECT_NE(game.Winner, 0);
      EXPECT_LE(game.Plies, rules::GameBase::kPlyLimit);
      // The match keeps its own history, so this shows that PlayOut's list misses no move and adds
      // none.
      EXPECT_EQ(m.GetHistoryCopy(), game.Moves);
    }
  }
}

TEST_F(SelfPlayTest, RateOfTheKeptGames) {
  SelfPlayHarness h;
  EXPECT_EQ(h.Rate(), SelfPlayHarness::kNoRate);
  h.Keep({});
  EXPECT_EQ(h.TotalMoves(), 0);
  EXPECT_EQ(h.Rate(), SelfPlayHarness::kNoRate);

  // Eight results: the two slowest and the two fastest are left out.
  std::vector<TimedGameResult> eight;
  // The time is the same for all, so the rate rises with i and sorting keeps this order; 8 / 4 = 2
  // go at each end.
  for (int i = 1; i <= 8; ++i) eight.emplace_back(i, 10);
  h.Keep(eight);
  EXPECT_EQ(h.TotalMoves(), 3 + 4 + 5 + 6);
  EXPECT_EQ(h.TotalMilliseconds(), 40);

  SelfPlayHarness three;
  three.Keep({TimedGameResult(1, 5), TimedGameResult(2, 5), TimedGameResult(3, 5)});
  // 3 / 4 is 0, so nothing is cut and 1 + 2 + 3 remain.
  EXPECT_EQ(three.TotalMoves(), 6);

  SelfPlayHarness exact;
  exact.Keep({TimedGameResult(400, 2000)});
  EXPECT_DOUBLE_EQ(exact.Rate(), 200.0);
}

TEST_F(SelfPlayTest, AZeroTimeGivesAFiniteRateAndKeepsTheLimits) {
  SelfPlayHarness h;
  // The result's own Rate is infinite, but the harness counts the total as 1 ms and gives 21 *
  // 1000 / 1 = 21000.
  h.Keep({TimedGameResult(21, 0)});
  const double rate = h.Rate();
  EXPECT_TRUE(std::isfinite(rate));
  EXPECT_GT(rate, 0.0);
  GameMatch m;
  // This large rate goes into the match as the device speed, where it must not shrink the level's
  // time limit to nothing.
  m.NewGame(&AgentKind::Kind0(), &AiLevel::Level(7), -1, 0, std::nullopt, std::nullopt, rate, -1.0);
  EXPECT_GT(m.AgentTime(), 0.0);  // a time limit is kept
  EXPECT_TRUE(std::isfinite(m.AgentTime()));
}

TEST_F(SelfPlayTest, TimedGameResultsOrderByRate) {
  TimedGameResult slow(10, 100);
  TimedGameResult fast(10, 10);
  EXPECT_EQ(slow.CompareTo(fast), -1);
  EXPECT_EQ(fast.CompareTo(slow), 1);
  // Equal rates must give 0, as sorting relies on it.
  EXPECT_EQ(slow.CompareTo(slow), 0);
  EXPECT_TRUE(std::isinf(TimedGameResult(3, 0).Rate));
}

TEST_F(SelfPlayTest, RunAddsTimedGames) {
  SelfPlayHarness h;
  h.Run(AgentKind::Kind0(), 4, 1, std::nullopt, std::nullopt);  // depth 1
  EXPECT_GT(h.TotalMoves(), 0);
  // With all four games timed, one is cut at each end and two remain, each counting at most 21.
  EXPECT_LE(h.TotalMoves(), 2 * (SelfPlayHarness::kTimedMoves + 1));
  EXPECT_TRUE(std::isfinite(h.Rate()));
  EXPECT_GT(h.Rate(), 0.0);
  const auto timed = SelfPlayHarness::PlayTimedGame(AgentKind::Kind1(), 1, std::nullopt, std::nullopt);
  // A game may be decided during its untimed moves, so an empty result is allowed.
  if (timed) {
    EXPECT_GE(timed->Moves, 1);
    EXPECT_LE(timed->Moves, SelfPlayHarness::kTimedMoves + 1);
  }
}

TEST_F(SelfPlayTest, BenchmarkRecordsTheMiddleHalf) {
  // With zero games of both sorts the constructor measures nothing, so the statistics start empty.
  AIBenchmark b(0, 0);
  std::vector<std::int64_t> values{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  b.Record(values, 10, "x");
  ASSERT_EQ(b.Statistics().size(), 1u);
  // The input is in falling order, which shows that Record sorts; 1, 2, 9 and 10 are cut.
  EXPECT_EQ(b.Statistics()[0].Sum, 3 + 4 + 5 + 6 + 7 + 8);
  EXPECT_EQ(b.Statistics()[0].Count, 6);
  b.Record({1, 2, 3}, 3, "y");
  EXPECT_EQ(b.Statistics()[1].Sum, 6);
  // Creates a statistic with a count of 0, which the report must print without dividing.
  b.Record({}, 0, "empty");
  b.Report();
  // 33 / 6 is 5.5, cut to 5.
  EXPECT_NE(b.ReportText().find("x: 5 ns"), std::string::npos);
  EXPECT_NE(b.ReportText().find("empty: sum 0, count 0"), std::string::npos);
}

TEST_F(SelfPlayTest, BenchmarkMeasuresRandomGamesAndTheEnginesOrdering) {
  AIBenchmark b(2, 1, 0.001);
  // An exception in any game ends the run early, so a full set of names shows that both parts ran
  // through.
  ASSERT_EQ(b.Statistics().size(), AIBenchmark::StatisticNames().size());
  // Checks the count and not the sum, because a timing of 0 ns is a valid value.
  for (const BenchmarkStatistic& s : b.Statistics()) EXPECT_GT(s.Count, 0) << s.Name;
}

}  // namespace
}  // namespace match
