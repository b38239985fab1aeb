// Random playouts with plain rules through the rules engine's own legal list
// and play calls, beside a bare bitboard loop of the same rules (the
// speed-of-light baseline). Prints plies per second for both, their ratio, and
// the legal-list rebuild and copy rates.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "match/eval/ai_evaluator.h"
#include "bench/bitboard_baseline.h"
#include "rules/game_state.h"
#include "rules/powers/combinations.h"
#include "rules/powers/power_definition.h"

namespace {

// The states below are set up directly, so the match evaluator goes in first.
[[maybe_unused]] const bool kEvaluatorInstalled = (match::InstallEvaluator(), true);

// Player 1 on c3 and a1, player 2 on e5 and e4; player 1 to move.
const rules::GameState& StartPosition() {
  static const rules::GameState start = [] {
    rules::GameState::SetVerbose(false);
    rules::GameState s = rules::GameState::FromSettingsJson(R"({"players": 2, "seed": 7})");
    for (const char* cell : {"c3", "a1", "e5", "e4"}) s.PlayMoveTextOrThrow(cell);
    return s;
  }();
  return start;
}

// One random game from the start position; returns the plies played.
int EnginePlayout(uint64_t& rng) {
  rules::GameState s(StartPosition());
  int plies = 0;
  while (!s.IsGameOver()) {
    int count = s.LegalMoveCount();
    s.PlayMoveAt(static_cast<int>(bench::BitboardBaseline::Next(rng) % static_cast<uint64_t>(count)));
    ++plies;
  }
  return plies;
}

bench::BitboardBaseline& Baseline() {
  static bench::BitboardBaseline baseline(12, 0, 24, 19);
  return baseline;
}

int BaselinePlayout(uint64_t& rng) {
  int winner = 0;
  return Baseline().Playout(rng, &winner);
}

// Playouts one after another from the same generator, counting plies.
void PlayoutBenchmark(benchmark::State& state, int (*playout)(uint64_t&)) {
  uint64_t rng = 0x9E3779B97F4A7C15ull;
  int64_t plies = 0;
  for (auto _ : state) plies += playout(rng);
  state.counters["plies/s"] = benchmark::Counter(static_cast<double>(plies), benchmark::Counter::kIsRate);
}

void BM_EnginePlayout(benchmark::State& state) { PlayoutBenchmark(state, EnginePlayout); }
BENCHMARK(BM_EnginePlayout);

void BM_BaselinePlayout(benchmark::State& state) { PlayoutBenchmark(state, BaselinePlayout); }
BENCHMARK(BM_BaselinePlayout);

// Regenerating the legal list of a middle-game position.
void BM_LegalRebuild(benchmark::State& state) {
  rules::GameState s(StartPosition());
  uint64_t rng = 12345;
  for (int i = 0; i < 12 && !s.IsGameOver(); ++i)
    s.PlayMoveAt(static_cast<int>(bench::BitboardBaseline::Next(rng) % static_cast<uint64_t>(s.LegalMoveCount())));
  for (auto _ : state) {
    rules::GameState copy(s);
    benchmark::DoNotOptimize(copy.LegalMoveCount());
  }
  state.counters["rebuilds/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LegalRebuild);

void BM_Copy(benchmark::State& state) {
  const rules::GameState& s = StartPosition();
  for (auto _ : state) {
    rules::GameState copy(s);
    benchmark::DoNotOptimize(&copy);
  }
  state.counters["copies/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Copy);

// A fixed rotation of power pairs (every power first once, against a partner
// spread over the registry; pairs the combination rules refuse are skipped),
// each set up fresh from its settings, so the playouts include the set-up
// choices and the worker placement.
const std::vector<rules::GameState>& RotationStarts() {
  static const std::vector<rules::GameState> starts = [] {
    rules::GameState::SetVerbose(false);
    std::vector<rules::GameState> out;
    for (int a = 0; a < rules::kPowerCount; ++a) {
      const int b = (a * 37 + 11) % rules::kPowerCount;
      const std::string first = rules::PowerDefinition::ById(a).RawName();
      const std::string second = rules::PowerDefinition::ById(b).RawName();
      if (!rules::CheckCombination({first, second}).empty()) continue;
      rules::GameState s = rules::GameState::FromSettingsJson(
          R"({"players": 2, "seed": 7, "namesGiven": true, "names": [")" + first + R"(", ")" + second + R"("]})");
      if (!s.IsGameOver()) out.push_back(std::move(s));
    }
    return out;
  }();
  return starts;
}

// One random game of the next pair of the rotation; returns the plies played.
int RotationPlayout(uint64_t& rng) {
  static std::size_t next = 0;
  const std::vector<rules::GameState>& starts = RotationStarts();
  rules::GameState s(starts[next++ % starts.size()]);
  int plies = 0;
  while (!s.IsGameOver()) {
    int count = s.LegalMoveCount();
    s.PlayMoveAt(static_cast<int>(bench::BitboardBaseline::Next(rng) % static_cast<uint64_t>(count)));
    ++plies;
  }
  return plies;
}

void BM_PowerRotationPlayout(benchmark::State& state) {
  uint64_t rng = 0x9E3779B97F4A7C15ull;
  int64_t plies = 0;
  for (auto _ : state) plies += RotationPlayout(rng);
  state.counters["plies/s"] = benchmark::Counter(static_cast<double>(plies), benchmark::Counter::kIsRate);
  state.counters["playouts/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PowerRotationPlayout);

// The machine's load over the last minute (the figures are read beside it:
// on a shared machine the ratios hold better than the rates).
void PrintLoad(const char* when) {
  double load[1] = {0.0};
  if (getloadavg(load, 1) == 1) std::printf("machine load %s: %.2f over the last minute\n", when, load[0]);
}

struct PlayoutRates {
  double plies = 0;
  double playouts = 0;
};

// Plies and playouts per second of a playout function over about the given
// time (whole rounds of the power rotation are not needed: 50 games a round).
PlayoutRates Rates(const std::function<int(uint64_t&)>& playout, double seconds) {
  uint64_t rng = 0xD1B54A32D192ED03ull;
  int64_t plies = 0;
  int64_t games = 0;
  auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  do {
    for (int i = 0; i < 50; ++i) plies += playout(rng);
    games += 50;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (elapsed < seconds);
  return {static_cast<double>(plies) / elapsed, static_cast<double>(games) / elapsed};
}

// The two playout kinds measured in turns, several rounds, keeping each
// one's best round: on a shared machine a slow spell then hits one round of
// one kind instead of the ratio.
std::pair<PlayoutRates, PlayoutRates> BestRates(const std::function<int(uint64_t&)>& first,
                                                const std::function<int(uint64_t&)>& second,
                                                double seconds, int rounds) {
  PlayoutRates a, b;
  for (int r = 0; r < rounds; ++r) {
    const PlayoutRates x = Rates(first, seconds);
    const PlayoutRates y = Rates(second, seconds);
    if (x.plies > a.plies) a = x;
    if (y.plies > b.plies) b = y;
  }
  return {a, b};
}

// Where the rotation's time goes: each pair's share of one round, its cost
// per ply and its plies per game, most expensive first.
void PrintRotationDetail(int gamesPerPair) {
  struct Row {
    double nanos;
    double plies;
    std::string name;
  };
  std::vector<Row> rows;
  double total = 0;
  uint64_t rng = 0xD1B54A32D192ED03ull;
  for (const rules::GameState& start : RotationStarts()) {
    int64_t plies = 0;
    auto begin = std::chrono::steady_clock::now();
    for (int g = 0; g < gamesPerPair; ++g) {
      rules::GameState s(start);
      while (!s.IsGameOver()) {
        s.PlayMoveAt(static_cast<int>(bench::BitboardBaseline::Next(rng) % static_cast<uint64_t>(s.LegalMoveCount())));
        ++plies;
      }
    }
    const double nanos =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() / gamesPerPair;
    rows.push_back({nanos, static_cast<double>(plies) / gamesPerPair, start.PowerNamesText()});
    total += nanos;
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.nanos > b.nanos; });
  std::printf("\nrotation detail (%d games per pair): one round %.0f us\n", gamesPerPair, total / 1000);
  std::printf("   share    ns/ply  plies/game  pair\n");
  for (const Row& r : rows) {
    std::printf("  %5.1f%%  %8.0f  %10.1f  %s\n", 100 * r.nanos / total, r.nanos / r.plies, r.plies, r.name.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flags, taken out before the benchmark library reads the rest.
  // "--fixed-games=plain|rotation|bitboard:N" plays N games of one kind,
  // prints their plies and stops: for counting instructions a ply under a
  // profiler.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string prefix = "--fixed-games=";
    if (arg.rfind(prefix, 0) != 0) continue;
    const std::size_t colon = arg.find(':');
    const std::string kind = arg.substr(prefix.size(), colon == std::string::npos ? 0 : colon - prefix.size());
    const int games = colon == std::string::npos ? 0 : std::atoi(arg.c_str() + colon + 1);
    if ((kind != "plain" && kind != "rotation" && kind != "bitboard") || games <= 0) {
      std::fprintf(stderr, "expected --fixed-games=plain:N, rotation:N or bitboard:N\n");
      return 1;
    }
    if (kind == "bitboard") {
      uint64_t rng = 0xD1B54A32D192ED03ull;
      int64_t plies = 0;
      for (int g = 0; g < games; ++g) plies += BaselinePlayout(rng);
      std::printf("bitboard: %d games, %lld plies\n", games, static_cast<long long>(plies));
      return 0;
    }
    int (*playout)(uint64_t&) = kind == "plain" ? EnginePlayout : RotationPlayout;
    if (kind == "rotation") RotationStarts();
    (void)StartPosition();
    uint64_t rng = 0xD1B54A32D192ED03ull;
    int64_t plies = 0;
    for (int g = 0; g < games; ++g) plies += playout(rng);
    // The same games again, counting the legal moves offered (out of the
    // profiled playout functions).
    int64_t offered = 0;
    rng = 0xD1B54A32D192ED03ull;
    std::size_t next = 0;
    for (int g = 0; g < games; ++g) {
      rules::GameState s(kind == "plain" ? StartPosition() : RotationStarts()[next++ % RotationStarts().size()]);
      while (!s.IsGameOver()) {
        const int count = s.LegalMoveCount();
        offered += count;
        s.PlayMoveAt(static_cast<int>(bench::BitboardBaseline::Next(rng) % static_cast<uint64_t>(count)));
      }
    }
    std::printf("%s: %d games, %lld plies, %.1f legal moves a ply\n", kind.c_str(), games,
                static_cast<long long>(plies), static_cast<double>(offered) / static_cast<double>(plies));
    return 0;
  }
  bool detail = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rotation-detail") {
      detail = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  PrintLoad("before the figures");
  const auto [engine, baseline] = BestRates(EnginePlayout, BaselinePlayout, 0.4, 5);
  std::printf("\nplain-rules playouts, plies per second (best of 5 alternating rounds)\n");
  std::printf("  rules engine     %12.0f\n", engine.plies);
  std::printf("  bitboard loop    %12.0f\n", baseline.plies);
  std::printf("  ratio            %12.2fx (goal: within 1.1x)\n", baseline.plies / engine.plies);

  const auto [plain, powers] = BestRates(EnginePlayout, RotationPlayout, 0.3, 9);
  std::printf("\nplain rules against a rotation of %zu power pairs (fresh set-ups; best of 9 alternating rounds)\n",
              RotationStarts().size());
  std::printf("                       plies/s   playouts/s\n");
  std::printf("  plain rules      %12.0f %12.0f\n", plain.plies, plain.playouts);
  std::printf("  power rotation   %12.0f %12.0f\n", powers.plies, powers.playouts);
  std::printf("  ratio            %11.2fx %11.2fx (goal: within 1.5x)\n", plain.plies / powers.plies,
              plain.playouts / powers.playouts);
  PrintLoad("after the figures");
  if (detail) PrintRotationDetail(100);
  return 0;
}
