// A soak, run on request (TOWERS_SOAK=1): the computer's choice within its
// decision budget against the same choice without one (every search to its
// level's own limit, the probes one after another), whole matches of every
// catalogue card against the plain rules, each side in both seats, at each
// of the five modes; the budgeted side's score and its margin are printed
// per mode. TOWERS_SOAK_ORDER=1 plays each mode against the one below it
// instead (both within their budgets), so that the modes keep their order.
// TOWERS_SOAK_CARDS and TOWERS_SOAK_MODES pick cards and modes,
// TOWERS_SOAK_PLIES caps a match (120; a capped match counts half),
// TOWERS_SOAK_SEED seeds the searches (1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/ai/bridge_config.h"
#include "game/testing/card_matches.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {
namespace {

using testing::FlagFromEnv;
using testing::ListFromEnv;
using testing::Picked;

// One side of a match: a level, within its budget or without one.
struct Side {
  const match::AiLevel* level;
  bool budgeted;
};

// The first side's points of one match (1 a win, 0.5 a capped match; a side
// with no legal move to offer loses).
double Play(const std::string& card, const Side& first, const Side& second, int firstSeat, int maxPlies,
            int seed) {
  const testing::CardMatchEnd end = testing::PlayCardMatch(
      card, "", first.level, seed, maxPlies, [&](match::GameMatch& m, const match::GameSnapshot& s) {
        const Side& side = s.CurrentPlayer == firstSeat ? first : second;
        return side.budgeted ? AIEngineBridge::ChooseMoveForLevel(m, *side.level)
                             : AIEngineBridge::ChooseMoveWithin(m, *side.level, 0.0);
      });
  switch (end.kind) {
    case testing::CardMatchEnd::Kind::kWon:
      return end.winner == firstSeat ? 1.0 : 0.0;
    case testing::CardMatchEnd::Kind::kNoMove:
      return end.mover == firstSeat ? 0.0 : 1.0;
    default:
      return 0.5;
  }
}

TEST(BridgeStrengthSoak, BudgetedChoiceScoresAtLeastAsWell) {
  if (!FlagFromEnv("TOWERS_SOAK")) GTEST_SKIP() << "a soak: TOWERS_SOAK=1 runs it";
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> cards = ListFromEnv("TOWERS_SOAK_CARDS");
  const std::vector<std::string> modes = ListFromEnv("TOWERS_SOAK_MODES");
  const int maxPlies = testing::IntFromEnv("TOWERS_SOAK_PLIES", 120);
  const int seed = testing::IntFromEnv("TOWERS_SOAK_SEED", 1);
  const bool order = FlagFromEnv("TOWERS_SOAK_ORDER");
  for (std::size_t k = 0; k < bridge::kModes.size(); ++k) {
    if (!Picked(modes, bridge::kModes[k]) || (order && k == 0)) continue;
    const Side first{AIEngineBridge::LevelOfMode(bridge::kModes[k]), true};
    const Side second = order ? Side{AIEngineBridge::LevelOfMode(bridge::kModes[k - 1]), true}
                              : Side{first.level, false};
    double points = 0.0;
    int played = 0;
    testing::ForEachPowerCard(cards, [&](const std::string& card) {
      for (int seat = 1; seat <= 2; ++seat) {
        points += Play(card, first, second, seat, maxPlies, seed + played);
        ++played;
      }
    });
    ASSERT_GT(played, 0);
    const double p = points / played;
    const double margin = 1.96 * std::sqrt(std::max(p * (1.0 - p), 0.25 / played) / played);
    std::printf("%s %s %s: %.1f of %d matches, score %.3f +- %.3f (at least as well: 0.5 or more)\n",
                std::string(bridge::kModes[k]).c_str(), order ? "against" : "within its budget against",
                order ? std::string(bridge::kModes[k - 1]).c_str() : "no budget", points, played, p, margin);
    std::fflush(stdout);
    EXPECT_GE(p + margin, 0.5) << bridge::kModes[k];
  }
}

}  // namespace
}  // namespace game
