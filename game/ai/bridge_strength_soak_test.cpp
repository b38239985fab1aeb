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
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/ai/bridge_config.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace game {
namespace {

bool Soak() {
  const char* soak = std::getenv("TOWERS_SOAK");
  return soak != nullptr && std::string(soak) == "1";
}

std::vector<std::string> ListFromEnv(const char* key) {
  std::vector<std::string> out;
  const char* text = std::getenv(key);
  if (text == nullptr) return out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

bool Picked(const std::vector<std::string>& list, std::string_view name) {
  return list.empty() || std::find(list.begin(), list.end(), std::string(name)) != list.end();
}

// One side of a match: a level, within its budget or without one.
struct Side {
  const match::AiLevel* level;
  bool budgeted;
};

// The first side's points of one match (1 a win, 0.5 a capped match).
double Play(const std::string& card, const Side& first, const Side& second, int firstSeat, int maxPlies,
            int seed) {
  match::GameMatch m;
  m.SetAgentSeed(seed);
  m.NewGame(&match::AgentKind::Kind0(), first.level, -1, 0, GameManager::MapCardName(card), std::nullopt, -1.0,
            -1.0);
  for (int ply = 0; ply < maxPlies; ++ply) {
    const match::GameSnapshot s = m.GetSnapshot();
    if (s.Winner != 0) return s.Winner == firstSeat ? 1.0 : 0.0;
    const Side& side = s.CurrentPlayer == firstSeat ? first : second;
    const std::optional<std::string> move =
        side.budgeted ? AIEngineBridge::ChooseMoveForLevel(m, *side.level)
                      : AIEngineBridge::ChooseMoveWithin(m, *side.level, 0.0);
    // A side with no legal move to offer loses.
    if (!move || *move == bridge::kFallbackText || !m.IsLegal(*move)) return s.CurrentPlayer == firstSeat ? 0.0 : 1.0;
    m.PlayMove(*move);
  }
  return 0.5;
}

TEST(BridgeStrengthSoak, BudgetedChoiceScoresAtLeastAsWell) {
  if (!Soak()) GTEST_SKIP() << "a soak: TOWERS_SOAK=1 runs it";
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> cards = ListFromEnv("TOWERS_SOAK_CARDS");
  const std::vector<std::string> modes = ListFromEnv("TOWERS_SOAK_MODES");
  const char* pliesText = std::getenv("TOWERS_SOAK_PLIES");
  const int maxPlies = pliesText != nullptr ? std::max(1, std::atoi(pliesText)) : 120;
  const char* seedText = std::getenv("TOWERS_SOAK_SEED");
  const int seed = seedText != nullptr ? std::atoi(seedText) : 1;
  const char* orderText = std::getenv("TOWERS_SOAK_ORDER");
  const bool order = orderText != nullptr && std::string(orderText) == "1";
  for (std::size_t k = 0; k < bridge::kModes.size(); ++k) {
    if (!Picked(modes, bridge::kModes[k]) || (order && k == 0)) continue;
    const Side first{AIEngineBridge::LevelOfMode(bridge::kModes[k]), true};
    const Side second = order ? Side{AIEngineBridge::LevelOfMode(bridge::kModes[k - 1]), true}
                              : Side{first.level, false};
    double points = 0.0;
    int played = 0;
    for (const CardRow& row : kCardRows) {
      if (row.powerRawName.empty() || !Picked(cards, row.name)) continue;
      for (int seat = 1; seat <= 2; ++seat) {
        points += Play(std::string(row.name), first, second, seat, maxPlies, seed + played);
        ++played;
      }
    }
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
