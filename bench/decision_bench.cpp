// The computer opponent's decision time: whole matches of every catalogue
// card against the plain rules (the computer's choice for a mode playing both
// seats), each decision timed, and the worst decision per card and mode
// printed beside its goal. Options (environment): TOWERS_BENCH_CARDS=Lever,
// Magpie picks cards, TOWERS_BENCH_MODES=Keen picks modes,
// TOWERS_BENCH_PLIES caps a match (60), TOWERS_BENCH_SEED seeds the
// searches (1), TOWERS_BENCH_OTHER names the second seat's card (none: the
// plain rules), TOWERS_BENCH_UNBOUNDED=1 times the choice without its budget
// (every search to its level's own limit, the probes one after another: the
// opponent as it was before decisions had a budget). TOWERS_BENCH_HEURISTIC=1
// times the heuristic opponent's turn search instead, at each of its depths
// (TOWERS_BENCH_DEPTHS=3 caps them), one decision a turn.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/ai/bridge_config.h"
#include "game/ai/turn_search.h"
#include "game/testing/card_matches.h"
#include "match/game_match.h"
#include "rules/game_state.h"

namespace {

using game::testing::IntFromEnv;
using game::testing::ListFromEnv;
using game::testing::Picked;

// The worst decision of one match: the card's holder in seat 1, the plain
// rules in seat 2.
double WorstDecision(const std::string& card, const std::string& other, const match::AiLevel& level, int maxPlies,
                     int seed, bool unbounded) {
  double worst = 0.0;
  game::testing::PlayCardMatch(card, other, &level, seed, maxPlies, [&](match::GameMatch& m, const match::GameSnapshot&) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::optional<std::string> move = unbounded ? game::AIEngineBridge::ChooseMoveWithin(m, level, 0.0)
                                                     : game::AIEngineBridge::ChooseMoveForLevel(m, level);
    worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return move;
  });
  return worst;
}

// The worst decision of the heuristic opponent in one match, both seats
// its own: each turn is searched once, and its texts are played in turn.
double WorstHeuristicDecision(const std::string& card, const std::string& other, int depth, int maxPlies) {
  double worst = 0.0;
  std::deque<std::string> turn;
  game::testing::PlayCardMatch(card, other, nullptr, 1, maxPlies, [&](match::GameMatch& m, const match::GameSnapshot&) {
    if (turn.empty() || !m.IsLegal(turn.front())) {
      const auto t0 = std::chrono::steady_clock::now();
      game::HeuristicTurnSearch search;
      const game::TurnChoice choice = search.Choose(*m.CurrentState(), depth);
      worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      turn.assign(choice.texts.begin(), choice.texts.end());
    }
    if (turn.empty()) return std::optional<std::string>();
    std::optional<std::string> text = turn.front();
    turn.pop_front();
    return text;
  });
  return worst;
}

// The heuristic opponent's table: the worst decision per card and depth,
// beside the goal (1 s; 2 s at the deepest).
int HeuristicTable(const std::vector<std::string>& cards, const std::string& other, int plies) {
  const int depths = std::min(3, game::testing::IntFromEnv("TOWERS_BENCH_DEPTHS", 3));
  std::printf("the heuristic opponent, one decision a turn\ncard");
  for (int d = 1; d <= depths; ++d) std::printf(" | depth %d", d);
  std::printf("\n");
  std::vector<double> depthWorst(static_cast<std::size_t>(depths), 0.0);
  game::testing::ForEachPowerCard(cards, [&](const std::string& card) {
    std::string line(card);
    for (int d = 1; d <= depths; ++d) {
      const double w = WorstHeuristicDecision(card, other, d, plies);
      depthWorst[static_cast<std::size_t>(d - 1)] = std::max(depthWorst[static_cast<std::size_t>(d - 1)], w);
      char figure[32];
      std::snprintf(figure, sizeof figure, " | %.3f", w);
      line += figure;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  bool met = true;
  for (int d = 1; d <= depths; ++d) {
    const double goal = d == 3 ? 2.0 : 1.0;
    met = met && depthWorst[static_cast<std::size_t>(d - 1)] < goal;
    std::printf("worst decision at depth %d: %.3f s (goal: under %.0f s)\n", d, depthWorst[static_cast<std::size_t>(d - 1)],
                goal);
  }
  std::printf("%s\n", met ? "every worst decision meets its goal" : "a worst decision misses its goal");
  return 0;
}

}  // namespace

int main() {
  rules::GameState::SetVerbose(false);
  const std::vector<std::string> cards = ListFromEnv("TOWERS_BENCH_CARDS");
  const std::vector<std::string> modes = ListFromEnv("TOWERS_BENCH_MODES");
  const int plies = IntFromEnv("TOWERS_BENCH_PLIES", 60);
  const int seed = IntFromEnv("TOWERS_BENCH_SEED", 1);
  const char* otherText = std::getenv("TOWERS_BENCH_OTHER");
  const std::string other = otherText != nullptr ? otherText : "";
  if (game::testing::FlagFromEnv("TOWERS_BENCH_HEURISTIC")) return HeuristicTable(cards, other, plies);
  const bool unbounded = game::testing::FlagFromEnv("TOWERS_BENCH_UNBOUNDED");
  std::printf("%s\n", unbounded ? "each decision without a budget" : "each decision within its budget");
  std::vector<double> modeWorst(game::bridge::kModes.size(), 0.0);
  std::string header = "card";
  for (std::string_view mode : game::bridge::kModes) header += " | " + std::string(mode);
  std::printf("%s\n", header.c_str());
  game::testing::ForEachPowerCard(cards, [&](const std::string& card) {
    std::string line(card);
    for (std::size_t k = 0; k < game::bridge::kModes.size(); ++k) {
      const std::string_view mode = game::bridge::kModes[k];
      if (!Picked(modes, mode)) {
        line += " | -";
        continue;
      }
      const double w = WorstDecision(card, other, *game::AIEngineBridge::LevelOfMode(mode), plies, seed, unbounded);
      modeWorst[k] = std::max(modeWorst[k], w);
      char figure[32];
      std::snprintf(figure, sizeof figure, " | %.2f", w);
      line += figure;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  bool met = true;
  for (std::size_t k = 0; k < game::bridge::kModes.size(); ++k) {
    if (!Picked(modes, game::bridge::kModes[k])) continue;
    const double goal = game::AIEngineBridge::DecisionBudget(*game::AIEngineBridge::LevelOfMode(game::bridge::kModes[k]));
    met = met && modeWorst[k] < goal;
    std::printf("worst decision at %s: %.2f s (goal: under %.0f s)\n", std::string(game::bridge::kModes[k]).c_str(),
                modeWorst[k], goal);
  }
  std::printf("%s\n", met ? "every worst decision meets its goal" : "a worst decision misses its goal");
  return 0;
}
