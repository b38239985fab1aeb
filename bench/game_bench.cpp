// Cost of the match controller's achievement board predicates, which the
// per-frame update evaluates every frame while their cards are in play, and
// of one turn advance in a middle-game position with powers. Each benchmark
// also reports the heap allocations per call (expected: none for the
// predicates).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "game/controller/game_manager.h"
#include "game/testing/board_effects_stand_in.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/neighbour_calls_stand_in.h"

// The replacement below pairs malloc with free; GCC's check cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Counting allocator for this program only.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A mid-game board: four workers placed through the match, a built-up
// presented board, and a path list of five points.
class Board {
 public:
  Board() {
    fx_.StartMatch("Hare", "Vole");
    fx_.PlaceAll({"a1", "b2", "e5", "d4"});
    game::GameManager& gm = fx_.gm();
    for (int x = 0; x < game::kBoardSize; ++x) {
      for (int y = 0; y < game::kBoardSize; ++y) gm.board.heights[x][y] = (x * 3 + y) % 4;
    }
    gm.board.heights[3][3] = 2;  // player 1's worker on level 2
    gm.secondKind.pathLists[0] = {{-2, -2}, {0, 1}, {1, -1}, {2, 2}, {-1, 0}};
  }
  game::GameManager& gm() { return fx_.gm(); }
  game::testing::ControllerFixture& fixture() { return fx_; }

 private:
  game::testing::ControllerFixture fx_;
};

Board& TheBoard() {
  static Board board;
  return board;
}

template <typename Predicate>
void Run(benchmark::State& state, Predicate predicate) {
  game::GameManager& gm = TheBoard().gm();
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(predicate(gm));
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_HasUniformHeightLine(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.HasUniformHeightLine(); }); }
void BM_IsCentreFullyDomed(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.IsCentreFullyDomed(); }); }
void BM_IsWholeBoardBuilt(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.IsWholeBoardBuilt(); }); }
void BM_CheckWorkerSurroundings(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.CheckWorkerSurroundings(0); }); }
void BM_AnyWorkerNotFlagged(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.AnyWorkerNotFlagged(0); }); }
void BM_CheckWorkerPairHeights(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.CheckWorkerPairHeights(1); }); }
void BM_HasCrowdedLevelTwo(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.HasCrowdedLevelTwo(1); }); }
void BM_AnyWorkerOnGround(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.AnyWorkerOnGround(1); }); }
void BM_CheckPathCondition(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.CheckPathCondition(0); }); }
void BM_OtherPlayerHasCard(benchmark::State& s) { Run(s, [](game::GameManager& g) { return g.OtherPlayerHasCard(0); }); }
// All ten in one frame, as the update would call them at most.
void BM_AllPredicatesOneFrame(benchmark::State& s) {
  Run(s, [](game::GameManager& g) {
    return g.HasUniformHeightLine() + g.IsCentreFullyDomed() + g.IsWholeBoardBuilt() +
           g.CheckWorkerSurroundings(0) + g.AnyWorkerNotFlagged(0) + g.CheckWorkerPairHeights(1) +
           g.HasCrowdedLevelTwo(1) + g.AnyWorkerOnGround(1) + g.CheckPathCondition(0) + g.OtherPlayerHasCard(0);
  });
}

// The after-step handler in a middle-game position with powers: a step that
// ends the turn (the turn advance is the test stand-in's), and a step of a
// two-step card that sets up its further step.
class Midgame {
 public:
  Midgame(const char* card0, const char* card1) {
    fx_.StartMatch(card0, card1);
    fx_.gm().seats.isOnline = false;
    fx_.PlaceAll({"a1", "c3", "e5", "e1"});
    for (const char* t : {"c3->b3", "blok:b2", "e1->d1", "blok:c1", "b3->b2", "blok:c3", "d1->c2", "blok:c3"}) {
      fx_.Play(t);
    }
    fx_.Play("b2->b1");
  }
  void Step() {
    game::GameManager& gm = fx_.gm();
    gm.turn.currentPlayer = 0;
    gm.turn.selectedWorker = 0;
    gm.HandleCellSelection(0, 0, -1, -1, 0, -1, true);
    game::NeighbourCalls::Reset();
  }

 private:
  game::testing::ControllerFixture fx_;
};

void BM_CellSelectionTurnEnd(benchmark::State& state) {
  static Midgame position("Hare", "Vole");
  for (auto _ : state) position.Step();
}
void BM_CellSelectionFurtherStep(benchmark::State& state) {
  static Midgame position("Monsoon", "Vole");
  for (auto _ : state) position.Step();
}

BENCHMARK(BM_CellSelectionTurnEnd);
BENCHMARK(BM_CellSelectionFurtherStep);

// One turn advance (the turn-start checks, the card hooks, the movable
// worker scan) after twenty plies of the two powers, the opponent's move next.
void BM_AdvanceTurn(benchmark::State& state) {
  game::testing::ControllerFixture& fx = TheBoard().fixture();
  game::GameManager& gm = fx.gm();
  gm.seats.isOnline = false;
  if (fx.match().GetHistoryCopy().size() < 20) {
    for (std::size_t ply = 0; ply < 16; ++ply) {
      const std::vector<std::string> legal = fx.LegalTexts();
      if (legal.empty()) break;
      fx.Play(legal[(ply * 7) % legal.size()]);
    }
  }
  const int mover = fx.match().GetSnapshot().CurrentPlayer - 1;
  const long before = g_allocations.load();
  for (auto _ : state) {
    gm.turn.currentPlayer = 1 - mover;
    gm.AdvanceTurn(game::kNone, false, true, false, true);
    game::StartedEffectRoutines().clear();
  }
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_HasUniformHeightLine);
BENCHMARK(BM_IsCentreFullyDomed);
BENCHMARK(BM_IsWholeBoardBuilt);
BENCHMARK(BM_CheckWorkerSurroundings);
BENCHMARK(BM_AnyWorkerNotFlagged);
BENCHMARK(BM_CheckWorkerPairHeights);
BENCHMARK(BM_HasCrowdedLevelTwo);
BENCHMARK(BM_AnyWorkerOnGround);
BENCHMARK(BM_CheckPathCondition);
BENCHMARK(BM_OtherPlayerHasCard);
BENCHMARK(BM_AllPredicatesOneFrame);
BENCHMARK(BM_AdvanceTurn);

}  // namespace

BENCHMARK_MAIN();
