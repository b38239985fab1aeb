// Cost of the match controller's achievement board predicates, which the
// per-frame update evaluates every frame while their cards are in play, and
// of one turn advance in a middle-game position with powers; then the cost
// of the legal-move queries, the move and build predicates and the move
// hints in that position (target: well under a millisecond per call on one
// core). Each benchmark also reports the heap allocations per call
// (expected: none for the predicates).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/ai/ai_engine_bridge.h"
#include "game/controller/actions/queries_config.h"
#include "rules/game_state.h"
#include "game/controller/actions/scratch_match.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "game/board/board_worker.h"
#include "app/protected_prefs.h"
#include "game/names/board_config.h"
#include "game/controller/frame/frame_config.h"
#include "platform/ui/ui.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/model/presentation_state.h"
#include "game/model/support_refs.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/second_kind_card_state.h"
#include "game/model/turn_state.h"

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
      for (int y = 0; y < game::kBoardSize; ++y) game::ControllerFields::Board(gm).heights[x][y] = (x * 3 + y) % 4;
    }
    game::ControllerFields::Board(gm).heights[3][3] = 2;  // player 1's worker on level 2
    game::ControllerFields::SecondKind(gm).pathLists[0] = {{-2, -2}, {0, 1}, {1, -1}, {2, 2}, {-1, 0}};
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

// Between two timed calls, the frames that let the effects and routines the
// call started run out (at most 120), as they would in play; untimed. The
// scene would otherwise fill with effects that never end, and every search
// by name or type would slow down with them.
// The scene's live objects, active or not: searches by name, tag or type
// visit them.
std::size_t LiveObjects() { return platform::Object::FindObjectsOfType<platform::GameObject>(true).size(); }

void SettleFrames(benchmark::State& state) {
  state.PauseTiming();
  const int baseline = 0;
  for (int frame = 0; frame < 120 && platform::Engine::coroutineCount() > baseline; ++frame) {
    platform::Engine::Step(0.05f);
  }
  game::StartedEffectRoutines().clear();
  state.ResumeTiming();
}

// The after-step handler in a middle-game position with powers: a step that
// ends the turn (with its turn advance), and a step of a
// two-step card that sets up its further step.
// The two-step card counts its steps in the turn (`cardStepCount`): its second
// step ends the turn, and the turn advance starts the count afresh. So each
// further-step call starts from the count of the turn's first step, or every
// other call would be a turn end.
class Midgame {
 public:
  Midgame(const char* card0, const char* card1) {
    fx_.StartMatch(card0, card1);
    game::ControllerFields::Seats(fx_.gm()).isOnline = false;
    fx_.PlaceAll({"a1", "c3", "e5", "e1"});
    for (const char* t : {"c3->b3", "blok:b2", "e1->d1", "blok:c1", "b3->b2", "blok:c3", "d1->c2", "blok:c3"}) {
      fx_.Play(t);
    }
    fx_.Play("b2->b1");
  }
  void Step() {
    game::GameManager& gm = fx_.gm();
    game::ControllerFields::Turn(gm).currentPlayer = 0;
    game::ControllerFields::Turn(gm).selectedWorker = 0;
    gm.HandleCellSelection(0, 0, -1, -1, 0, -1, true);
  }
  game::GameManager& gm() { return fx_.gm(); }

 private:
  game::testing::ControllerFixture fx_;
};

void BM_CellSelectionTurnEnd(benchmark::State& state) {
  static Midgame position("Hare", "Vole");
  for (auto _ : state) {
    position.Step();
    SettleFrames(state);
  }
  state.counters["objects"] = static_cast<double>(LiveObjects());
}
void BM_CellSelectionFurtherStep(benchmark::State& state) {
  static Midgame position("Monsoon", "Vole");
  game::GameManager& gm = position.gm();
  long furtherSteps = 0;
  for (auto _ : state) {
    game::ControllerFields::CardRules(gm).cardStepCount = 0;
    const int turns = gm.Turn().turnCounter;
    position.Step();
    // The turn stays with the holder for its further step.
    furtherSteps += gm.Turn().turnCounter == turns && gm.CardRules().cardStepCount == 1 ? 1 : 0;
  }
  state.counters["further steps"] =
      static_cast<double>(furtherSteps) / static_cast<double>(state.iterations());  // 1: every call set up the further step
  state.counters["objects"] = static_cast<double>(LiveObjects());
}

BENCHMARK(BM_CellSelectionTurnEnd);
BENCHMARK(BM_CellSelectionFurtherStep);

// One turn advance (the turn-start checks, the card hooks, the movable
// worker scan) after twenty plies of the two powers, the opponent's move next.
void BM_AdvanceTurn(benchmark::State& state) {
  game::testing::ControllerFixture& fx = TheBoard().fixture();
  game::GameManager& gm = fx.gm();
  game::ControllerFields::Seats(gm).isOnline = false;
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
    game::ControllerFields::Turn(gm).currentPlayer = 1 - mover;
    gm.AdvanceTurn(game::kNone, false, true, false, true);
    SettleFrames(state);
  }
  state.counters["objects"] = static_cast<double>(LiveObjects());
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

// --- legal-move queries, rule predicates and move hints ---
// A middle-game position with powers: random legal moves (a fixed sequence)
// until at least 20 moves are played and the given seat is to move. With
// `thenMove` the seat's first listed move is played as well, so builds are
// due.
class MidGame {
 public:
  // One engine per program: the positions are set up on the board's fixture.
  MidGame(const std::string& card0, const std::string& card1, int seat, bool thenMove)
      : fx_(TheBoard().fixture()) {
    for (unsigned seed = 1;; ++seed) {
      fx_.StartMatch(card0, card1);
      game::ControllerFields::Seats(fx_.gm()).isOnline = false;
      unsigned r = seed;
      for (int ply = 0; ply < 80; ++ply) {
        const std::vector<std::string> legal = fx_.LegalTexts();
        if (legal.empty()) break;
        const bool moving = fx_.match().GetSnapshot().StatusText.find(game::config::kStatusMarkerHints) != std::string::npos;
        if (ply >= 20 && fx_.gm().Turn().currentPlayer == seat && moving) {
          if (thenMove) {
            for (const std::string& t : legal) {
              if (t.find("->") != std::string::npos) {
                fx_.Play(t);
                break;
              }
            }
          }
          return;
        }
        r = r * 1103515245u + 12345u;
        fx_.Play(legal[(r >> 8) % legal.size()]);
      }
    }
  }
  game::GameManager& gm() { return fx_.gm(); }
  // The mover's worker w.
  const game::Worker& worker(int w) {
    const game::PlayerState& p = gm().Board().players[static_cast<std::size_t>(gm().Turn().currentPlayer)];
    return *p.workers[static_cast<std::size_t>(w)];
  }
  // A step from worker 0 towards the centre column (on the board).
  int towardsCentre() { return worker(0).cellX <= 0 ? 1 : -1; }

 private:
  game::testing::ControllerFixture& fx_;
};

// The edge-wrapping card to move: the legal texts are scanned.
MidGame ScanPosition() { return MidGame("Ferret", "Cyclone", 0, false); }
// The two-step card to move: the match copy's hints are asked.
MidGame StepPosition() { return MidGame("Monsoon", "Ferret", 0, false); }
MidGame BuildPosition() { return MidGame("Ferret", "Cyclone", 0, true); }

// Every target around worker 0: the eight moves (or builds) a tap on the
// worker shows.
template <typename Ask>
int AroundWorker(MidGame& g, Ask ask) {
  const game::Worker& w = g.worker(0);
  int allowed = 0;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx != 0 || dy != 0) allowed += ask(g.gm(), w, dx, dy) ? 1 : 0;
    }
  }
  return allowed;
}

bool AskMove(game::GameManager& gm, const game::Worker& w, int dx, int dy) {
  return gm.CheckMoveRules(gm.Board().players, gm.Board().heights, gm.Turn().currentPlayer, 0, w.cellX, w.cellY, dx, dy,
                           false, false, false, false);
}
bool AskBuild(game::GameManager& gm, const game::Worker& w, int dx, int dy) {
  return gm.CheckBuildRules(gm.Board().players, gm.Board().heights, gm.Turn().currentPlayer, 0, w.cellX, w.cellY, dx, dy);
}

void BM_CheckMoveRules_Scan(benchmark::State& s) {
  MidGame g = ScanPosition();
  for (auto _ : s) benchmark::DoNotOptimize(AskMove(g.gm(), g.worker(0), g.towardsCentre(), 0));
}
void BM_CheckMoveRules_StepCard(benchmark::State& s) {
  MidGame g = StepPosition();
  for (auto _ : s) benchmark::DoNotOptimize(AskMove(g.gm(), g.worker(0), g.towardsCentre(), 0));
}
// The same question with no kept copy: the whole history is replayed.
void BM_CheckMoveRules_StepCardReplay(benchmark::State& s) {
  MidGame g = StepPosition();
  for (auto _ : s) {
    game::scratch::Forget();
    benchmark::DoNotOptimize(AskMove(g.gm(), g.worker(0), g.towardsCentre(), 0));
  }
}
void BM_CheckBuildRules(benchmark::State& s) {
  MidGame g = BuildPosition();
  for (auto _ : s) benchmark::DoNotOptimize(AskBuild(g.gm(), g.worker(0), g.towardsCentre(), 0));
}
void BM_MovesAroundAWorker_Scan(benchmark::State& s) {
  MidGame g = ScanPosition();
  for (auto _ : s) benchmark::DoNotOptimize(AroundWorker(g, AskMove));
}
void BM_MovesAroundAWorker_StepCard(benchmark::State& s) {
  MidGame g = StepPosition();
  for (auto _ : s) benchmark::DoNotOptimize(AroundWorker(g, AskMove));
}
void BM_BuildsAroundAWorker(benchmark::State& s) {
  MidGame g = BuildPosition();
  for (auto _ : s) benchmark::DoNotOptimize(AroundWorker(g, AskBuild));
}
void BM_QueryMoveHints(benchmark::State& s) {
  MidGame g = StepPosition();
  for (auto _ : s) benchmark::DoNotOptimize(g.gm().QueryMoveHints(g.gm().Turn().currentPlayer, 0));
}
void BM_ComputeMoveHints_EdgeWalker(benchmark::State& s) {
  MidGame g("Drizzle", "Ferret", 0, false);
  const game::Worker& w = g.worker(0);
  for (auto _ : s) {
    benchmark::DoNotOptimize(g.gm().ComputeMoveHints(0, game::config::kWorkerStateMove, w.cellX, w.cellY));
  }
}
void BM_HasMoveOnto(benchmark::State& s) {
  MidGame g = ScanPosition();
  for (auto _ : s) benchmark::DoNotOptimize(g.gm().HasMoveOnto(0, 0));
}

BENCHMARK(BM_CheckMoveRules_Scan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckMoveRules_StepCard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckMoveRules_StepCardReplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckBuildRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovesAroundAWorker_Scan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovesAroundAWorker_StepCard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildsAroundAWorker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryMoveHints)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputeMoveHints_EdgeWalker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HasMoveOnto)->Unit(benchmark::kMicrosecond);

// The per-frame update in a quiet frame of a middle game with powers: a
// human's turn, no tap, nothing busy. Quiet frames should allocate nothing.
void BM_UpdateQuietFrame(benchmark::State& state) {
  static game::testing::ControllerFixture* fx = [] {
    auto* f = new game::testing::ControllerFixture();
    f->StartMatch("Hare", "Vole");
    f->PlaceAll({"a1", "c3", "e5", "e1"});
    for (const char* t : {"c3->b3", "blok:b2", "e1->d1", "blok:c1"}) f->Play(t);
    f->ReadyForTaps();
    game::ControllerFields::CardRules(f->gm()).scriptFlag = true;
    game::ControllerFields::Turn(f->gm()).placementActive = true;
    game::ControllerFields::Busy(f->gm())[game::BusyFlag::boardReady] = true;
    game::ControllerFields::Presentation(f->gm()).playerInfoLabel = platform::GameObject::New("InfoLabel")->AddComponent<platform::Text>();
    return f;
  }();
  game::GameManager& gm = fx->gm();
  gm.Update();  // settles anything a first frame does
  const long before = g_allocations.load();
  for (auto _ : state) gm.Update();
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UpdateQuietFrame)->Unit(benchmark::kMicrosecond);

// The per-frame update in a frame that accepts a person's tap: the same
// middle game with powers, player 1's worker tapped through the camera, then
// a free cell next to it tapped. The frame of the cell tap is stepped with
// the controller switched off, so that the engine's hit test hands the cell
// to the board (untimed; its cost is reported as "step us", beside the
// frame before it without a tap, "quiet step us"), then the
// controller's update is timed alone: it accepts the cell and plays the move
// on the match. A fresh position for every tap, set up untimed, so each
// figure is the first tap in a new scene.
void BM_UpdateTapFrame(benchmark::State& state) {
  double played = 0;
  double stepSeconds = 0;
  double quietStepSeconds = 0;
  double updateSeconds = 0;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fx = std::make_unique<game::testing::ControllerFixture>();
    // A played match (an analysis match ends the frame early).
    app::ProtectedPrefs::SetString(std::string(game::board_config::kAnalysisFlagKey),
                                   std::string(app::prefs::kModeFlagOff));
    fx->StartMatch("Hare", "Vole");
    for (game::PlayerState& player : game::ControllerFields::Board(fx->gm()).players) player.secondCardName = player.cardName;
    fx->BuildBoard();
    fx->UseBuildingPrefabs();
    platform::Ref<game::AIEngineBridge> bridge = fx->gm().gameObject()->AddComponent<game::AIEngineBridge>();
    game::ControllerFields::Support(fx->gm()).aiBridge = bridge;
    fx->PlaceAll({"a1", "c3", "e5", "e1"});
    for (const char* t : {"c3->b3", "blok:b2", "e1->d1", "blok:c1"}) fx->Play(t);
    fx->ReadyForTaps();
    game::GameManager& gm = fx->gm();
    game::ControllerFields::Links(gm).modeText = "0";
    bridge->modeName = "Relaxed";
    bridge->ResyncMatches("");
    game::ControllerFields::CardRules(gm).scriptFlag = true;
    game::ControllerFields::Turn(gm).placementActive = true;
    game::ControllerFields::Busy(gm)[game::BusyFlag::boardReady] = true;
    fx->StepUntilIdle(60);
    const std::size_t before = fx->match().GetHistoryCopy().size();
    const game::Worker& w = *gm.Board().players[0].workers[0];
    fx->TapWorker(0, 0);
    const platform::Vector2 cell = fx->ScreenPointOfCell(w.cellX, w.cellY + 1);
    gm.set_enabled(false);
    const auto quietStart = std::chrono::steady_clock::now();
    platform::Engine::Step(0.05f);
    quietStepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - quietStart).count();
    platform::Input::InjectClick(cell);
    const auto stepStart = std::chrono::steady_clock::now();
    platform::Engine::Step(0.05f);
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
    gm.set_enabled(true);
    const long allocationsBefore = g_allocations.load();
    const auto updateStart = std::chrono::steady_clock::now();
    state.ResumeTiming();
    gm.Update();
    state.PauseTiming();
    updateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - updateStart).count();
    allocations += g_allocations.load() - allocationsBefore;
    played += fx->match().GetHistoryCopy().size() > before ? 1 : 0;
    fx.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["played"] = played / n;  // 1: every timed update played the move
  state.counters["step us"] = 1e6 * stepSeconds / n;
  state.counters["quiet step us"] = 1e6 * quietStepSeconds / n;  // the frame before, without a tap
  // The whole frame of the tap: the step that delivers it and the update.
  state.counters["tap frame us"] = 1e6 * (stepSeconds + updateSeconds) / n;
  state.counters["goal tap frame us"] = 1000;
  state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_UpdateTapFrame)->Iterations(50)->Unit(benchmark::kMicrosecond);

// A whole plain match through the controller: two computers at level 0 place
// their workers and play through the per-frame update alone, the bridge
// choosing on its thread. Simulated play runs at 20 frames a second of game
// time; the figures are the frames the loop ran per second of wall time and
// the main thread's cost of one frame (the engine step with the update).
void BM_WholeComputerMatch(benchmark::State& state) {
  double frames = 0;
  double plies = 0;
  double stepSeconds = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    game::testing::ControllerFixture fx;
    game::GameManager& gm = fx.gm();
    platform::Ref<game::AIEngineBridge> bridge = gm.gameObject()->AddComponent<game::AIEngineBridge>();
    game::ControllerFields::Support(gm).aiBridge = bridge;
    fx.StartMatch();
    fx.BuildBoard();
    game::ControllerFields::Seats(gm).isOnline = false;
    game::ControllerFields::Links(gm).modeText = "0";
    bridge->modeName = "Relaxed";
    bridge->ResyncMatches("");
    rules::GameState::SetVerbose(false);
    for (game::PlayerState& p : game::ControllerFields::Board(gm).players) p.isComputer = true;
    game::ControllerFields::Seats(gm).randomSeat = true;
    game::ControllerFields::Turn(gm).currentPlayer = game::kNone;
    game::ControllerFields::CardRules(gm).matchBegun = false;
    game::ControllerFields::CardRules(gm).scriptFlag = false;
    game::ControllerFields::Busy(gm)[game::BusyFlag::boardReady] = true;
    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    for (; frame < 20000 && !gm.Seats().isGameOver; ++frame) {
      const auto before = std::chrono::steady_clock::now();
      platform::Engine::Step(0.05f);
      stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
      std::this_thread::sleep_for(std::chrono::microseconds(100));  // the bridge searches on its thread
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += frame;
    plies += static_cast<double>(fx.match().GetHistoryCopy().size());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames"] = frames / n;
  state.counters["plies"] = plies / n;
  state.counters["frames/s"] = wallSeconds > 0 ? frames / wallSeconds : 0;
  state.counters["us/frame"] = frames > 0 ? 1e6 * stepSeconds / frames : 0;
}
BENCHMARK(BM_WholeComputerMatch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
