#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "match/eval/ai_evaluator.h"
#include "match/eval/eval_test_support.h"
#include "rules/powers/power_definition.h"

namespace match {
namespace {

using eval_test::Position;
using eval_test::PowerSettings;

class EvaluationTest : public eval_test::QuietTest {};

constexpr const char* kPlain = R"({"players": 2})";

// Player 1 on a1 and c1, player 2 on a5 and c5, all on the ground. Each side
// has 8 step candidates (3 + 5) onto 6 distinct cells, because both workers
// reach b1/b2 (b5/b4); nothing is contested.
//   6 x 209 (cell values 1) + 6 x 27 + 2 x 93 + 10 x 30 = 1902
//   climb: ground to ground = 1 x 230; denied: 6 x 14
constexpr int kSymmetricScore = 1902 + 230 + 84;

TEST_F(EvaluationTest, SharedTargetsCountOnceAsCellsAndTwiceAsOptions) {
  rules::GameState s = Position(kPlain, {0, 2}, {20, 22});
  std::vector<int> scores = s.EvaluateAll();
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0], 0);
  EXPECT_EQ(scores[1], kSymmetricScore);
  EXPECT_EQ(scores[2], kSymmetricScore);
}

TEST_F(EvaluationTest, HeightsChangeCellValuesAndTheClimb) {
  rules::GameState s = Position(kPlain, {0, 2}, {20, 22});
  s.PutHeight(6, 1);  // b2: value 3 instead of 1, and a climb worth 3
  EXPECT_EQ(s.EvaluateAll()[1], kSymmetricScore + 2 * 209 + 2 * 230);
  EXPECT_EQ(s.EvaluateAll()[2], kSymmetricScore);

  // A reachable cell with flag 0x10000 still counts as a new cell, but adds
  // no cell value.
  s.Cells[6] |= rules::CellCodec::kFlag16;
  EXPECT_EQ(s.EvaluateAll()[1], kSymmetricScore - 209 + 2 * 230);
}

TEST_F(EvaluationTest, CallerBufferGivesTheSameScores) {
  rules::GameState s = Position(kPlain, {0, 2}, {20, 22});
  std::vector<int> buffer = {-5, -5, -5, -5};
  s.Evaluator->Evaluate(s, buffer);
  EXPECT_EQ(std::vector<int>(buffer.begin(), buffer.begin() + 3), s.EvaluateAll());
}

TEST_F(EvaluationTest, PlayerWithoutWorkersKeepsOnlyBonusAndDenial) {
  // Player 2 has nothing on the board yet: no reach, workers, options or
  // climb; player 1's 6 cells are denied to it.
  rules::GameState s = Position(kPlain, {0, 2}, {});
  std::vector<int> scores = s.EvaluateAll();
  EXPECT_EQ(scores[2], 6 * 14);
  EXPECT_EQ(scores[1], 1902 + 230);
}

TEST_F(EvaluationTest, FlagsSwitchOffBonusAndClimb) {
  rules::GameState s = Position(PowerSettings("Tide", "Plain"), {0, 2}, {20, 22});
  const int bonus = EvaluatorOf(s).BonusFor(rules::ToInt(rules::PowerId::TIDE));
  ASSERT_EQ(bonus, 16 * 137);
  const int withBonus = s.EvaluateAll()[1];
  s.PlayerFlags[1] |= 0x2000;  // power used: no bonus (and the old climb table)
  EXPECT_EQ(s.EvaluateAll()[1], withBonus - bonus);
  s.PlayerFlags[1] &= ~0x2000;
  s.PlayerFlags[1] |= 0x400;   // no climb term
  EXPECT_EQ(s.EvaluateAll()[1], withBonus - 230);
}

TEST_F(EvaluationTest, PowersOutsideTheBonusMapGetNoBonus) {
  // Drought (id 93) is a once-per-game power whose own table entry holds a
  // weight, but its id is not in the bonus map: whether its power is used
  // changes nothing, while Tide (id 16) loses its bonus.
  auto gain = [](const char* power) {
    rules::GameState s = Position(PowerSettings(power, "Plain"), {0, 2}, {20, 22});
    const int unused = s.EvaluateAll()[1];
    s.PlayerFlags[1] |= 0x2000;
    return unused - s.EvaluateAll()[1];
  };
  EXPECT_EQ(gain("Drought"), 0);
  EXPECT_EQ(gain("Tide"), 16 * 137);
}

// The power term of a power id: the score with the power minus the score of
// the same position played without it and minus the power's bonus.
struct TermCase {
  const char* power;
  int counter;
  std::vector<std::pair<int, int>> heights;
  int expected;
};

class PowerTermTest : public EvaluationTest, public ::testing::WithParamInterface<TermCase> {};

TEST_P(PowerTermTest, TermOfThePower) {
  const TermCase& c = GetParam();
  rules::GameState plain = Position(kPlain, {0, 2}, {20, 22});
  rules::GameState s = Position(PowerSettings(c.power, "Plain"), {0, 2}, {20, 22});
  for (auto [cell, h] : c.heights) {
    plain.PutHeight(cell, h);
    s.PutHeight(cell, h);
  }
  s.SetCounterBits(1, c.counter);
  plain.SetCounterBits(1, c.counter);
  const int bonus = EvaluatorOf(s).BonusFor(rules::ToInt(s.PowerIdOf(1)));
  EXPECT_EQ(s.EvaluateAll()[1] - plain.EvaluateAll()[1] - bonus, c.expected) << c.power;
}

INSTANTIATE_TEST_SUITE_P(
    Terms, PowerTermTest,
    ::testing::Values(
        // id 20: 450 per complete tower (cells far from every worker).
        TermCase{"Chisel", 0, {{14, 7}, {19, 7}, {13, 6}}, 2 * 450},
        // id 51: 500 per dome on two or more blocks.
        TermCase{"Yak", 0, {{14, 7}, {19, 5}, {13, 4}}, 2 * 500},
        // id 34: 670 per counter step.
        TermCase{"Hourglass", 2, {}, 2 * 670},
        // id 74 with W = 320: z = 2 adds 640, z = 3 adds 960 - 160, z = 4 adds 960 - 80.
        TermCase{"Scythe", 2, {}, 640}, TermCase{"Scythe", 3, {}, 800},
        TermCase{"Scythe", 4, {}, 880},
        // id 35: (500 x (2 + level-2 neighbours)) / 3 per complete tower.
        TermCase{"Raven", 0, {{18, 7}, {19, 2}, {14, 2}}, 500 * 4 / 3}));

int Mask(std::initializer_list<int> cells) {
  int m = 0;
  for (int c : cells) m |= 1 << c;
  return m;
}

TEST_F(EvaluationTest, SlidingStepsEndWhereTheLineStops) {
  // Player 1 alone on a1; its steps slide on (player flag 0x10000) until a
  // higher cell, a worker or the edge stops them.
  rules::GameState s = Position(kPlain, {0}, {18});
  s.PlayerFlags[1] |= 0x10000;
  EXPECT_EQ(EvaluatorOf(s).ReachMask(s, 1), Mask({4, 20, 12}));  // d4 holds a worker
  // From level 2: a step onto level 3 never slides; one onto level 2 slides
  // on down to the ground and along it.
  s.PutHeight(0, 2);
  s.PutHeight(1, 3);
  s.PutHeight(5, 2);
  EXPECT_EQ(EvaluatorOf(s).ReachMask(s, 1), Mask({1, 20, 12}));
}

TEST_F(EvaluationTest, ReturnTokensAddStartsAndMultiStepPowersReachFurther) {
  // Power 40 holds return tokens: the recorded cell of worker 0 (with its
  // token, slot 0) is a further start of that worker.
  rules::GameState s = Position(PowerSettings("Tortoise", "Plain"), {0, 4}, {24, 23});
  const int plainReach = EvaluatorOf(s).ReachMask(s, 1);
  s.SetRecord(1, {12, -1, -1});
  s.Cells[12] |= 1 << 9;
  EXPECT_EQ(EvaluatorOf(s).ReachMask(s, 1), plainReach | Mask({6, 7, 8, 11, 13, 16, 17, 18}));
  // Without its token the recorded cell is no start.
  s.Cells[12] &= ~(1 << 9);
  EXPECT_EQ(EvaluatorOf(s).ReachMask(s, 1), plainReach);

  // Power 82 moves up to two steps: every cell within two king steps.
  rules::GameState m = Position(PowerSettings("Monsoon", "Plain"), {0}, {24});
  EXPECT_EQ(EvaluatorOf(m).ReachMask(m, 1), Mask({1, 2, 5, 6, 7, 10, 11, 12}));
}

TEST_F(EvaluationTest, LinkedTokenOptionRewardsReachingTheFreeToken) {
  // Power 11 sets the game option 0x100. Its record names its two token
  // cells; the first holds no token, so the second (b2, with its token) is
  // the one to reach.
  auto scores = [](int height, bool record) {
    rules::GameState s = Position(PowerSettings("Chain", "Plain"), {0, 2}, {20, 22});
    EXPECT_NE(s.PlayerFlags[0] & 0x100, 0);
    s.PutHeight(6, height);
    if (record) {
      s.SetRecord(1, {5, 6});
      s.Cells[6] |= 1 << 9;
    }
    return s.EvaluateAll();
  };
  std::vector<int> without = scores(0, false);
  std::vector<int> with = scores(0, true);
  EXPECT_EQ(with[1] - without[1], 1150);  // within player 1's reach
  EXPECT_EQ(with[2] - without[2], 0);
  // On level 3 and out of the holder's reach: the miss term, for the holder only.
  without = scores(3, false);
  with = scores(3, true);
  EXPECT_EQ(with[1] - without[1], 500);
  EXPECT_EQ(with[2] - without[2], 0);
}

TEST_F(EvaluationTest, GuardedRecordsAndCountersDoNotFail) {
  // Power 13's counter is a cell; a counter off the board marks none.
  rules::GameState beacon = Position(PowerSettings("Beacon", "Plain"), {0, 2}, {20, 22});
  beacon.SetCounterBits(1, 30);
  EXPECT_NO_THROW(beacon.EvaluateAll());
  // Power 40 (return tokens) without a record yet.
  rules::GameState tortoise = Position(PowerSettings("Tortoise", "Plain"), {0, 2}, {20, 22});
  EXPECT_NO_THROW(tortoise.EvaluateAll());
}

TEST_F(EvaluationTest, CopiesOnSeveralThreadsEvaluateAndOrderAlike) {
  rules::GameState s = Position(kPlain, {0, 12}, {20, 22});
  s.PutHeight(7, 2);
  s.PutHeight(13, 1);
  const std::vector<int> expected = s.EvaluateAll();
  std::vector<std::thread> threads;
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      rules::GameState copy(s);
      bool same = true;
      const std::size_t moves = static_cast<std::size_t>(copy.LegalMoveCount());
      for (int i = 0; i < 200; ++i) {
        same = same && copy.EvaluateAll() == expected;
        // The random order draws from a generator of this thread.
        same = same && copy.Evaluator->OrderMoves(copy).size() == moves;
      }
      ok[static_cast<std::size_t>(t)] = same ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ok, std::vector<int>(4, 1));
}

}  // namespace
}  // namespace match
