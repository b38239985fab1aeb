// The heuristic computer opponent's search: the time of one turn and the
// nodes per second at each depth, from fixed middle-game positions of real
// matches, beside the match layer's engine two on the same positions (a
// whole turn is two of its plies: the step and the build). One core.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "match/search/search_engine_two.h"
#include "rules/game_state.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/testing/controller_fixture.h"
#include "game/model/support_refs.h"
#include "match/game_match.h"
#include "game/model/board_state.h"

namespace {

using game::AIController;
using game::testing::ControllerFixture;

bool InMovePhase(ControllerFixture& fx) {
  for (const std::string& t : fx.LegalTexts()) {
    if (t.find("->") != std::string::npos) return true;
  }
  return false;
}

// A controller with a match after seeded random play: the placements and
// `turns` whole turns, the match still running and a turn about to start.
struct Position {
  std::unique_ptr<ControllerFixture> fx;
  platform::Ref<AIController> ai;
};

Position MiddleGame(unsigned seed, int turns) {
  for (unsigned attempt = 0;; ++attempt) {
    Position p;
    p.fx = std::make_unique<ControllerFixture>();
    ControllerFixture& fx = *p.fx;
    fx.StartMatch("", "");
    for (game::PlayerState& player : game::ControllerFields::Board(fx.gm()).players) player.secondCardName = player.cardName;
    std::mt19937 random(seed * 7919 + attempt);
    bool alive = true;
    for (int ply = 0; ply < 4 + 2 * turns; ++ply) {
      const std::vector<std::string> legal = fx.LegalTexts();
      if (legal.empty() || fx.match().GetSnapshot().Winner != 0) {
        alive = false;
        break;
      }
      fx.Play(legal[random() % legal.size()]);
    }
    if (!alive || !InMovePhase(fx) || fx.match().GetSnapshot().Winner != 0) continue;
    p.ai = fx.gm().gameObject()->AddComponent<AIController>();
    game::ControllerFields::Support(fx.gm()).aiController = p.ai;
    p.ai->Setup();
    return p;
  }
}

// One position at a time: the fixtures each own an engine, and only one
// engine lives at once.
void BM_HeuristicTurn(benchmark::State& bench) {
  rules::GameState::SetVerbose(false);
  const int depth = static_cast<int>(bench.range(0));
  long long nodes = 0;
  int turns = 0;
  for (auto _ : bench) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      bench.PauseTiming();
      Position p = MiddleGame(seed, 8);
      bench.ResumeTiming();
      benchmark::DoNotOptimize(p.ai->ChooseTurnTexts(depth));
      nodes += p.ai->searchNodes;
      ++turns;
      bench.PauseTiming();
      p = Position();
      bench.ResumeTiming();
    }
  }
  bench.counters["nodes_per_turn"] = benchmark::Counter(static_cast<double>(nodes) / turns);
  bench.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  bench.counters["turns"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

void BM_EngineTwoTurn(benchmark::State& bench) {
  rules::GameState::SetVerbose(false);
  const int depth = static_cast<int>(bench.range(0));
  long long nodes = 0;
  int turns = 0;
  for (auto _ : bench) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      bench.PauseTiming();
      Position p = MiddleGame(seed, 8);
      const rules::GameState state = *p.fx->match().CurrentState();
      match::SearchEngineTwo engine;
      engine.Configure(2 * depth, 0.0);
      engine.SetSeed(1);
      bench.ResumeTiming();
      benchmark::DoNotOptimize(engine.ChooseMove(nullptr, state));
      nodes += engine.NodeCount();
      ++turns;
      bench.PauseTiming();
      p = Position();
      bench.ResumeTiming();
    }
  }
  bench.counters["nodes_per_turn"] = benchmark::Counter(static_cast<double>(nodes) / turns);
  bench.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  bench.counters["turns"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_HeuristicTurn)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoTurn)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
