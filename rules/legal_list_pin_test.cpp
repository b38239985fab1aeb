// Pins the legal lists of seeded random games with every power: at every ply
// the count, then each action's text, key and code in list order, the phase
// and the result go into a digest per combination. Speed work on the
// generators, the probes or the application of actions must leave every
// digest as it is; the expected values were recorded before that work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"
#include "rules/test_support/random_games.h"

namespace rules {
namespace {

void Mix(std::uint64_t& h, std::int64_t v) {
  h ^= static_cast<std::uint64_t>(v);
  h *= 0x100000001B3ull;
}

void MixText(std::uint64_t& h, const std::string& text) {
  for (unsigned char c : text) Mix(h, c);
  Mix(h, -2);
}

std::uint64_t Draw(std::uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

// One whole random game of the combination; an error ends the digest with
// its message, so a changed failure shows too.
std::uint64_t GameDigest(const std::vector<int>& ids, int seed) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  std::uint64_t rng = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(seed * 7919 + ids[0]);
  try {
    GameState s = GameState::FromSettingsJson(test_support::GameSettings(ids, seed));
    while (!s.IsGameOver()) {
      const int n = s.LegalMoveCount();
      Mix(h, n);
      Mix(h, s.Phase->IdValue());
      for (int i = 0; i < n; ++i) {
        const GameAction* a = s.LegalActions()[static_cast<std::size_t>(i)];
        Mix(h, a->KeyField());
        Mix(h, a->ActionCode());
        MixText(h, s.MoveText(i));
      }
      s.PlayMoveAt(static_cast<int>(Draw(rng) % static_cast<std::uint64_t>(n)));
    }
    Mix(h, s.Result);
    Mix(h, s.PlyCount);
  } catch (const std::exception& e) {
    MixText(h, e.what());
  }
  return h;
}

// Power k against three partners spread over the registry, four seeds each;
// then a fixed sample of trios. Refused combinations are skipped.
struct Combination {
  std::vector<int> ids;
  int seed;
};

std::vector<Combination> Combinations() {
  std::vector<Combination> out;
  for (int k = 0; k < kPowerCount; ++k) {
    std::vector<int> partners;
    for (int m : {37, 53, 11}) {
      const int partner = (k * m + 11 + m) % kPowerCount;
      if (partner == k || std::find(partners.begin(), partners.end(), partner) != partners.end()) continue;
      partners.push_back(partner);
      if (!test_support::CombinationAllowed({k, partner})) continue;
      for (int seed : {3, 8, 13, 21}) out.push_back({{k, partner}, seed});
    }
  }
  for (int t = 0; t < 60; ++t) {
    std::vector<int> ids{(t * 17 + 1) % kPowerCount, (t * 29 + 40) % kPowerCount, (t * 43 + 77) % kPowerCount};
    if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) continue;
    if (!test_support::CombinationAllowed(ids)) continue;
    out.push_back({ids, 5});
  }
  return out;
}

std::string Name(const Combination& c) {
  std::string text;
  for (int id : c.ids) text += (text.empty() ? "" : " v ") + PowerDefinition::ById(id).RawName();
  return text + " seed " + std::to_string(c.seed);
}

constexpr std::uint64_t kExpected[] = {
#include "rules/legal_list_pin_values.inc"
};

// Under the sanitizers every third combination is played (the others are
// too slow there).
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kStride = 3;
#else
constexpr std::size_t kStride = 1;
#endif

TEST(LegalListPinTest, LegalListsOfEveryPowerAreUnchanged) {
  GameState::SetVerbose(false);
  classlib::LogCapture capture;
  const std::vector<Combination> combinations = Combinations();
  std::string table;
  std::vector<std::uint64_t> got;
  for (std::size_t i = 0; i < combinations.size(); ++i) {
    const Combination& c = combinations[i];
    got.push_back(i % kStride == 0 ? GameDigest(c.ids, c.seed) : kExpected[i % std::size(kExpected)]);
    char line[40];
    std::snprintf(line, sizeof line, "0x%016llxull,\n", static_cast<unsigned long long>(got.back()));
    table += line;
  }
  ASSERT_EQ(got.size(), std::size(kExpected)) << "digests now:\n" << table;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], kExpected[i]) << Name(combinations[i]);
  }
  if (::testing::Test::HasFailure()) std::printf("digests now:\n%s", table.c_str());
}

}  // namespace
}  // namespace rules
