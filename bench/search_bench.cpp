// Search speed: nodes per second of both engines at fixed depths from fixed
// middle-game positions, and the depth each reaches in one second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

#include "match/eval/ai_evaluator.h"
#include "classlib/log.h"
#include "classlib/system_random.h"
#include "match/agents.h"
#include "match/search/search_engine_one.h"
#include "match/search/search_engine_two.h"
#include "rules/game_state.h"

namespace {

// The states below are set up directly, so the match evaluator goes in first.
[[maybe_unused]] const bool kEvaluatorInstalled = (match::InstallEvaluator(), true);

// A position after seeded random play from a plain two-player set-up: the
// placements and then `plies` more actions, the game still running.
rules::GameState MiddleGame(int seed, int plies, const std::string& names = "") {
  for (int attempt = 0;; ++attempt) {
    rules::GameState s = rules::GameState::FromSettingsJson(
        R"({"players": 2, "seed": )" + std::to_string(seed * 131 + attempt + 1) +
        (names.empty() ? "" : R"(, "namesGiven": true, "names": )" + names) + "}");
    classlib::SystemRandom random(seed * 7919 + attempt);
    int target = 4 + plies;
    bool alive = true;
    while (s.PlyCount < target) {
      if (s.IsGameOver() || s.LegalMoveCount() == 0) {
        alive = false;
        break;
      }
      s.PlayMoveAt(random.Next(s.LegalMoveCount()));
    }
    if (alive && !s.IsGameOver() && s.LegalMoveCount() > 1) return s;
  }
}

const std::vector<rules::GameState>& Positions() {
  static const std::vector<rules::GameState> positions = [] {
    rules::GameState::SetVerbose(false);
    std::vector<rules::GameState> out;
    for (int seed = 1; seed <= 4; ++seed) out.push_back(MiddleGame(seed, 16));
    return out;
  }();
  return positions;
}

// The same with both players holding powers that move several steps a turn.
const std::vector<rules::GameState>& MultiStepPositions() {
  static const std::vector<rules::GameState> positions = [] {
    rules::GameState::SetVerbose(false);
    const char* names[] = {R"(["Drizzle", "Monsoon"])", R"(["Sleet", "Cyclone"])", R"(["Whirlwind", "Thunder"])",
                           R"(["Plumb", "Thaw"])"};
    std::vector<rules::GameState> out;
    for (int seed = 1; seed <= 4; ++seed) out.push_back(MiddleGame(seed, 16, names[seed - 1]));
    return out;
  }();
  return positions;
}

template <typename Engine, bool kMultiStep = false>
void FixedDepth(benchmark::State& bench) {
  const auto& positions = kMultiStep ? MultiStepPositions() : Positions();
  Engine engine;
  engine.Configure(static_cast<int>(bench.range(0)), 0.0);
  engine.SetSeed(1);
  std::int64_t nodes = 0;
  for (auto _ : bench) {
    for (const rules::GameState& p : positions) {
      benchmark::DoNotOptimize(engine.ChooseMove(nullptr, p));
      nodes += engine.NodeCount();
    }
  }
  bench.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
  bench.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  // The goal beside the figure: engine two searches at least 3M nodes a
  // second on one core.
  if constexpr (std::is_same_v<Engine, match::SearchEngineTwo>) bench.counters["goal_nodes_per_s"] = 3.0e6;
}

template <typename Engine>
void DepthInOneSecond(benchmark::State& bench) {
  const auto& positions = Positions();
  Engine engine;
  engine.Configure(-1, 1.0);
  engine.SetSeed(1);
  double depthSum = 0;
  std::int64_t nodes = 0;
  int searches = 0;
  for (auto _ : bench) {
    for (const rules::GameState& p : positions) {
      benchmark::DoNotOptimize(engine.ChooseMove(nullptr, p));
      depthSum += engine.CompletedDepth();
      nodes += engine.NodeCount();
      ++searches;
    }
  }
  bench.counters["depth"] = depthSum / searches;
  bench.counters["nodes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

// The time-limited levels: SearchEngineTwo with the level's limits from each
// position once; the depth it reaches and how far past its time it runs.
void BM_TimeLimitedLevel(benchmark::State& bench) {
  const match::AiLevel& level = match::AiLevel::Level(static_cast<int>(bench.range(0)));
  const auto& positions = Positions();
  match::SearchEngineTwo engine;
  engine.Configure(level.MaxDepth(), level.TimeLimit());
  engine.SetRandomness(level.Randomness());
  engine.SetSeed(1);
  double depthSum = 0, worstOverrun = 0;
  int searches = 0;
  for (auto _ : bench) {
    for (const rules::GameState& p : positions) {
      auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(engine.ChooseMove(nullptr, p));
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      worstOverrun = std::max(worstOverrun, (seconds - level.TimeLimit()) / level.TimeLimit());
      depthSum += engine.CompletedDepth();
      ++searches;
    }
  }
  bench.counters["limit_s"] = level.TimeLimit();
  bench.counters["depth"] = depthSum / searches;
  bench.counters["worst_overrun_pct"] = 100.0 * worstOverrun;
}

void BM_EngineTwoFixedDepth(benchmark::State& s) { FixedDepth<match::SearchEngineTwo>(s); }
void BM_EngineTwoOneSecond(benchmark::State& s) { DepthInOneSecond<match::SearchEngineTwo>(s); }
void BM_EngineOneFixedDepth(benchmark::State& s) { FixedDepth<match::SearchEngineOne>(s); }
void BM_EngineTwoFixedDepthMultiStep(benchmark::State& s) { FixedDepth<match::SearchEngineTwo, true>(s); }
void BM_EngineOneOneSecond(benchmark::State& s) { DepthInOneSecond<match::SearchEngineOne>(s); }

}  // namespace

BENCHMARK(BM_EngineTwoFixedDepth)->DenseRange(3, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOneFixedDepth)->DenseRange(3, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOneOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineTwoFixedDepthMultiStep)->DenseRange(3, 4)->Unit(benchmark::kMillisecond);

// Levels with a time budget (the others are depth-limited).
void TimeLimitedLevels(benchmark::internal::Benchmark* b) {
  for (const match::AiLevel* level : match::AiLevel::All())
    if (level->TimeLimit() > 0) b->Arg(level->Index());
}
BENCHMARK(BM_TimeLimitedLevel)->Apply(TimeLimitedLevels)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
