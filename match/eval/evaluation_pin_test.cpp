// Pins the evaluator's scores and move order over many positions from seeded
// random games, plain and with every power in both seats, so that speed work
// on the evaluator cannot change a single value unnoticed. The expected
// digests were recorded from the evaluator before that work.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/system_random.h"
#include "match/eval/ai_evaluator.h"
#include "match/eval/eval_test_support.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace match {
namespace {

class EvaluationPinTest : public eval_test::QuietTest {};

uint64_t NextDraw(uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

void Mix(uint64_t& h, int64_t v) {
  h ^= static_cast<uint64_t>(v);
  h *= 0x100000001B3ull;
}

// One seeded game from the settings: at every ply the full scores, the short
// scores and the move order (from a generator seeded by the ply) go into the
// digest, then a random legal move is played.
uint64_t GameDigest(const std::string& settings, uint64_t seed) {
  uint64_t h = 0xCBF29CE484222325ull;
  uint64_t rng = seed;
  try {
    rules::GameState s = rules::GameState::FromSettingsJson(settings);
    std::vector<int> scores;
    std::vector<int> order;
    for (int ply = 0; ply < 40 && !s.IsGameOver(); ++ply) {
      const int moves = s.LegalMoveCount();
      Mix(h, moves);
      if (moves <= 0) break;
      scores.assign(static_cast<std::size_t>(s.PlayerCount + 1), -7);
      s.Evaluator->Evaluate(s, scores);
      for (int v : scores) Mix(h, v);
      for (int v : s.Evaluator->EvaluateShort(s)) Mix(h, v);
      classlib::SystemRandom random(static_cast<int32_t>(ply * 7919 + 13));
      s.Evaluator->OrderMoves(s, random, order);
      Mix(h, static_cast<int64_t>(order.size()));
      for (int v : order) Mix(h, v);
      s.PlayMoveAt(static_cast<int>(NextDraw(rng) % static_cast<uint64_t>(moves)));
    }
    Mix(h, s.PlyCount);
  } catch (const std::exception&) {
    Mix(h, -1);
  }
  return h;
}

// Pair k: power k against power (37k + 11) mod 102, so every power plays in
// both seats against a rotation of opponents.
std::string PairSettings(int k) {
  const std::vector<std::string>& names = rules::PowerDefinition::AllNames();
  const int count = static_cast<int>(names.size());
  return eval_test::PowerSettings(names[static_cast<std::size_t>(k % count)],
                                  names[static_cast<std::size_t>((37 * k + 11) % count)]);
}

constexpr int kPairs = 102;

// [0..2]: plain games; [3 + k]: power pair k.
constexpr std::array<uint64_t, 3 + kPairs> kExpected = {
#include "match/eval/evaluation_pin_values.inc"
};

TEST_F(EvaluationPinTest, ScoresAndMoveOrderAreUnchanged) {
  ASSERT_EQ(static_cast<int>(rules::PowerDefinition::AllNames().size()), kPairs);
  std::vector<uint64_t> got;
  for (uint64_t seed : {0x1234567ull, 0x9E3779B9ull, 0xDEADBEEFull}) {
    got.push_back(GameDigest(R"({"players": 2})", seed));
  }
  for (int k = 0; k < kPairs; ++k) got.push_back(GameDigest(PairSettings(k), 0xC0FFEEull + static_cast<uint64_t>(k)));
  std::string table;
  for (uint64_t v : got) {
    char line[40];
    std::snprintf(line, sizeof line, "0x%016llxull,\n", static_cast<unsigned long long>(v));
    table += line;
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], kExpected[i]) << (i < 3 ? "plain game " + std::to_string(i) : PairSettings(static_cast<int>(i) - 3));
  }
  if (::testing::Test::HasFailure()) std::printf("digests now:\n%s", table.c_str());
}

}  // namespace
}  // namespace match
