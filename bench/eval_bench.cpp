// Evaluations per second of the position evaluator on a few middle-game
// positions reached by seeded random play, with plain powers and with a few
// powers whose terms the evaluation computes; also the short evaluation and
// the move ordering.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/system_random.h"
#include "match/eval/ai_evaluator.h"
#include "rules/game_state.h"
#include "rules/powers/power_definition.h"

namespace {

// The states below are set up directly, so the match evaluator goes in first.
[[maybe_unused]] const bool kEvaluatorInstalled = (match::InstallEvaluator(), true);

uint64_t Next(uint64_t& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

// Places the workers, then plays random moves until about `plies` plies are
// played; a game that ends early is started again with the next draws.
rules::GameState MiddleGame(const std::string& settings, uint64_t seed, int plies) {
  rules::GameState::SetVerbose(false);
  uint64_t rng = seed;
  for (;;) {
    rules::GameState s = rules::GameState::FromSettingsJson(settings);
    for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
    bool over = false;
    while (s.PlyCount < plies) {
      if (s.IsGameOver()) {
        over = true;
        break;
      }
      s.PlayMoveAt(static_cast<int>(Next(rng) % static_cast<uint64_t>(s.LegalMoveCount())));
    }
    if (!over && !s.IsGameOver()) return s;
  }
}

std::vector<rules::GameState> Positions(const std::string& settings) {
  std::vector<rules::GameState> out;
  for (uint64_t seed : {0x1234567ull, 0x9E3779B9ull, 0xDEADBEEFull, 0xC0FFEEull}) {
    out.push_back(MiddleGame(settings, seed, 24));
  }
  return out;
}

const std::vector<rules::GameState>& PlainPositions() {
  static const std::vector<rules::GameState> positions = Positions(R"({"players": 2})");
  return positions;
}

// Full evaluations into one buffer, cycling through the positions.
void TimedEvaluations(benchmark::State& state, std::vector<rules::GameState>& positions) {
  std::vector<int> scores(4);
  std::size_t i = 0;
  for (auto _ : state) {
    rules::GameState& s = positions[i++ % positions.size()];
    s.Evaluator->Evaluate(s, scores);
    benchmark::DoNotOptimize(scores.data());
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Evaluate(benchmark::State& state) {
  std::vector<rules::GameState> positions(PlainPositions());
  TimedEvaluations(state, positions);
}
BENCHMARK(BM_Evaluate);

void BM_EvaluateAllocating(benchmark::State& state) {
  std::vector<rules::GameState> positions(PlainPositions());
  std::size_t i = 0;
  for (auto _ : state) {
    rules::GameState& s = positions[i++ % positions.size()];
    benchmark::DoNotOptimize(s.EvaluateAll());
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateAllocating);

// The same positions with powers whose terms scan the board or the records
// (towers, group tokens, windows, sliding steps).
void BM_EvaluateWithPowerTerms(benchmark::State& state) {
  std::vector<rules::GameState> positions(PlainPositions());
  const char* powers[][2] = {{"Chisel", "Raven"}, {"Lantern", "Lynx"}, {"Scythe", "Yak"}, {"Trowel", "Plain"}};
  for (std::size_t k = 0; k < positions.size(); ++k) {
    rules::GameState& s = positions[k];
    for (int p = 1; p <= 2; ++p) {
      s.SetPower(p, rules::PowerDefinition::ByName(powers[k][p - 1]));
    }
  }
  positions[0].SetFlagBits(1, 0x10000);  // slides
  TimedEvaluations(state, positions);
}
BENCHMARK(BM_EvaluateWithPowerTerms);

// Positions where both players hold a power that moves several steps at a
// time, so that the evaluation asks the rules' multi-step search for the
// landing cells of every worker.
void BM_EvaluateMultiStep(benchmark::State& state) {
  std::vector<rules::GameState> positions;
  const char* pairs[][2] = {{"Drizzle", "Monsoon"}, {"Sleet", "Cyclone"}, {"Whirlwind", "Thunder"},
                            {"Plumb", "Thaw"}};
  for (const auto& pair : pairs) {
    const std::string settings = std::string(R"({"players": 2, "namesGiven": true, "names": [")") + pair[0] +
                                 R"(", ")" + pair[1] + R"("]})";
    for (rules::GameState& s : Positions(settings)) positions.push_back(std::move(s));
  }
  TimedEvaluations(state, positions);
}
BENCHMARK(BM_EvaluateMultiStep);

void BM_EvaluateShort(benchmark::State& state) {
  std::vector<rules::GameState> positions(PlainPositions());
  std::vector<int> scores(4);
  std::size_t i = 0;
  for (auto _ : state) {
    const rules::GameState& s = positions[i++ % positions.size()];
    s.Evaluator->EvaluateShort(s, scores);
    benchmark::DoNotOptimize(scores.data());
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateShort);

void BM_OrderMoves(benchmark::State& state) {
  std::vector<rules::GameState> positions(PlainPositions());
  classlib::SystemRandom random(11);
  std::vector<int> order;
  std::size_t i = 0;
  for (auto _ : state) {
    rules::GameState& s = positions[i++ % positions.size()];
    s.Evaluator->OrderMoves(s, random, order);
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["orders/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrderMoves);

}  // namespace

BENCHMARK_MAIN();
