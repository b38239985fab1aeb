// Soaks, run on request (TOWERS_SOAK=1), of whole matches of every catalogue
// card against the plain rules, each side in both seats, at each of the five
// modes; the first side's score and its margin are printed per mode.
// BudgetedChoiceScoresAtLeastAsWell plays the computer's choice within its
// decision budget against the same choice without one (every search to its
// level's own limit, the probes one after another);
// StrongerModeScoresAtLeastAsWell plays each mode against the one below it
// (both within their budgets), so that the modes keep their order.
// Each card and seat is played TOWERS_SOAK_ROUNDS times (2: 260 matches a
// mode), each time with another seed. TOWERS_SOAK_CARDS and TOWERS_SOAK_MODES
// pick cards and modes, TOWERS_SOAK_PLIES caps a match (120; a capped match
// counts half), TOWERS_SOAK_SEED seeds the searches (1). A match's seed
// follows from its round, its card's place in the catalogue and its seat, so
// a run on some of the cards plays the same matches as the whole run does on
// those cards, and runs on parts of the catalogue add up to the whole.
//
// At the strongest mode a match takes a minute and a half (two seconds a
// decision on one side, the other's searches to their own limit), so the
// whole set would take hours on one core: there, unless
// TOWERS_SOAK_CARDS names cards, every fourth card of the catalogue is played
// (17 cards), in one round (34 matches).
#include <gtest/gtest.h>

#include <algorithm>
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

// The strongest mode plays every this many cards of the catalogue.
constexpr int kStrongestCardStride = 4;
// A round's seeds lie this far apart (more than twice the cards).
constexpr int kRoundSeedStep = 1000;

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

// Plays the first side against the second on the picked cards, both seats
// each, and prints and checks the first side's score: at least as well (0.5
// or more, within the margin).
void PlayMode(std::string_view mode, std::string_view against, const Side& first, const Side& second,
              bool strongest) {
  const std::vector<std::string> cards = ListFromEnv("TOWERS_SOAK_CARDS");
  const int maxPlies = testing::IntFromEnv("TOWERS_SOAK_PLIES", 120);
  const int seed = testing::IntFromEnv("TOWERS_SOAK_SEED", 1);
  const bool fewer = strongest && cards.empty();
  const int stride = fewer ? kStrongestCardStride : 1;
  const int rounds = fewer ? 1 : testing::IntFromEnv("TOWERS_SOAK_ROUNDS", 2);
  double points = 0.0;
  int played = 0;
  for (int round = 0; round < rounds; ++round) {
    int place = 0;
    testing::ForEachPowerCard({}, [&](const std::string& card) {
      const int at = place++;
      if (!Picked(cards, card) || at % stride != 0) return;
      for (int seat = 1; seat <= 2; ++seat) {
        points += Play(card, first, second, seat, maxPlies, seed + round * kRoundSeedStep + 2 * at + seat - 1);
        ++played;
      }
    });
  }
  ASSERT_GT(played, 0);
  const double p = points / played;
  const double margin = 1.96 * std::sqrt(std::max(p * (1.0 - p), 0.25 / played) / played);
  std::printf("%s %s: %.1f of %d matches, score %.3f +- %.3f (at least as well: 0.5 or more)\n",
              std::string(mode).c_str(), std::string(against).c_str(), points, played, p, margin);
  std::fflush(stdout);
  EXPECT_GE(p + margin, 0.5) << mode << " " << against;
}

TEST(BridgeStrengthSoak, BudgetedChoiceScoresAtLeastAsWell) {
  if (!FlagFromEnv("TOWERS_SOAK")) GTEST_SKIP() << "a soak: TOWERS_SOAK=1 runs it";
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> modes = ListFromEnv("TOWERS_SOAK_MODES");
  for (std::size_t k = 0; k < bridge::kModes.size(); ++k) {
    if (!Picked(modes, bridge::kModes[k])) continue;
    const match::AiLevel* level = AIEngineBridge::LevelOfMode(bridge::kModes[k]);
    PlayMode(bridge::kModes[k], "within its budget against no budget", Side{level, true}, Side{level, false},
             k + 1 == bridge::kModes.size());
  }
}

TEST(BridgeStrengthSoak, StrongerModeScoresAtLeastAsWell) {
  if (!FlagFromEnv("TOWERS_SOAK")) GTEST_SKIP() << "a soak: TOWERS_SOAK=1 runs it";
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> modes = ListFromEnv("TOWERS_SOAK_MODES");
  for (std::size_t k = 1; k < bridge::kModes.size(); ++k) {
    if (!Picked(modes, bridge::kModes[k])) continue;
    PlayMode(bridge::kModes[k], "against " + std::string(bridge::kModes[k - 1]),
             Side{AIEngineBridge::LevelOfMode(bridge::kModes[k]), true},
             Side{AIEngineBridge::LevelOfMode(bridge::kModes[k - 1]), true}, k + 1 == bridge::kModes.size());
  }
}

}  // namespace
}  // namespace game
