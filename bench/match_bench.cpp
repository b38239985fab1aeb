// Cost of the match object's operations on a long match: undo and undo-turn
// (each replays the history from the starting position), redo, replay,
// snapshots and saving and loading.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "match/eval/ai_evaluator.h"
#include "match/game_match.h"
#include "match/snapshot.h"
#include "rules/game_state.h"

namespace {

// The states below are set up directly, so the match evaluator goes in first.
[[maybe_unused]] const bool kEvaluatorInstalled = (match::InstallEvaluator(), true);

using match::GameMatch;

// Heights of the target cells decide: never climb to the top level and
// build low, so that the game lasts as long as the board allows.
int LongGameScore(rules::GameState& s, const rules::GameAction& a) {
  const int to = a.To(s);
  if (to < 0) return 0;
  const int h = s.HeightAt(to);
  switch (a.Class()) {
    case rules::ActionClass::kMove:
      return h >= 3 ? -100 : 10 - h;
    case rules::ActionClass::kBuildDome:
      return -10;
    case rules::ActionClass::kBuildBlock:
      return 10 - h;
    default:
      return 0;
  }
}

// The longest match this strategy reaches: every move text, oldest first.
const std::vector<std::string>& LongMatchMoves() {
  static const std::vector<std::string> moves = [] {
    rules::GameState::SetVerbose(false);
    GameMatch m;
    m.NewGame(&match::AgentKind::Kind0(), nullptr, 1, 0, std::nullopt, std::nullopt, -1, -1);
    while (!m.CurrentState()->IsGameOver()) {
      rules::GameState& s = *m.CurrentState();
      const auto& legal = s.LegalActions();
      int best = 0;
      int bestScore = -1000;
      for (int i = 0; i < static_cast<int>(legal.size()); ++i) {
        const int score = LongGameScore(s, *legal[static_cast<std::size_t>(i)]);
        if (score > bestScore) {
          bestScore = score;
          best = i;
        }
      }
      m.PlayMove(s.MoveText(best));
    }
    return m.GetHistoryCopy();
  }();
  return moves;
}

GameMatch& LongMatch() {
  static GameMatch* m = [] {
    auto* match = new GameMatch();
    match->NewGame(&match::AgentKind::Kind0(), nullptr, 1, 0, std::nullopt, std::nullopt, -1, -1);
    match->ReplayMoves(LongMatchMoves());
    return match;
  }();
  return *m;
}

void BM_UndoRedo(benchmark::State& state) {
  GameMatch& m = LongMatch();
  const double plies = static_cast<double>(m.GetHistoryCopy().size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.Undo());
    benchmark::DoNotOptimize(m.Redo());
  }
  state.counters["plies"] = plies;
  // Time per replayed ply of one undo (redo plays one ply).
  state.counters["per_ply"] = benchmark::Counter(plies, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

void BM_UndoTurn(benchmark::State& state) {
  GameMatch& m = LongMatch();
  const std::vector<std::string> moves = LongMatchMoves();
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.UndoTurn());
    state.PauseTiming();
    m.ReplayMoves(moves);
    state.ResumeTiming();
  }
  state.counters["plies"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_UndoTurn)->Unit(benchmark::kMicrosecond);

void BM_ReplayMoves(benchmark::State& state) {
  GameMatch& m = LongMatch();
  const std::vector<std::string> moves = LongMatchMoves();
  for (auto _ : state) benchmark::DoNotOptimize(m.ReplayMoves(moves));
  state.counters["plies"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_ReplayMoves)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state) {
  GameMatch& m = LongMatch();
  for (auto _ : state) benchmark::DoNotOptimize(m.GetSnapshot());
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

void BM_SnapshotJson(benchmark::State& state) {
  const match::GameSnapshot s = LongMatch().GetSnapshot();
  for (auto _ : state) benchmark::DoNotOptimize(s.ToJson());
}
BENCHMARK(BM_SnapshotJson)->Unit(benchmark::kMicrosecond);

void BM_SaveAndLoad(benchmark::State& state) {
  GameMatch& m = LongMatch();
  GameMatch other;
  for (auto _ : state) benchmark::DoNotOptimize(other.FromJson(m.ToJson()));
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
