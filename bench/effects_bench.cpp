// Cost of one frame of a busy board: every worker hopping, ten spawned
// effects playing and a block growing in, restarted as they finish, so that
// each measured frame advances the coroutines, tweens and particle systems
// of a full board.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_animations.h"
#include "game/testing/effect_scene.h"

namespace {

using game::BoardEffects;
using game::EffectAnimations;
using platform::Vector3;

void BM_FrameWithAFullBoardOfEffects(benchmark::State& state) {
  game::testing::EffectScene scene;
  std::vector<platform::Ref<platform::GameObject>> workers;
  std::vector<platform::Coroutine> hops;
  for (int i = 0; i < 4; ++i) {
    workers.push_back(scene.Worker("Worker" + std::to_string(i / 2) + "_" + std::to_string(i % 2),
                                   {-4.0f + 2.0f * static_cast<float>(i), 0, -2}));
    hops.emplace_back();
  }
  auto piece = scene.Piece("Level1_0_0", {0.8f, 0.8f, 0.85f, 1});
  platform::Coroutine grow;
  for (int k = 0; k < 10; ++k)
    scene.host->StartCoroutine(BoardEffects::SpawnPerimeterGuardMarker(-4.0f + static_cast<float>(k), 0, 2));
  int frame = 0;
  long hopsStarted = 0, growsStarted = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < workers.size(); ++i) {
      if (hops[i].running()) continue;
      const Vector3 p = workers[i]->transform()->position();
      const float dz = p.z < 0 ? 2.0f : -2.0f;
      ++hopsStarted;
      hops[i] = scene.host->StartCoroutine(BoardEffects::HopWorker(workers[i], p.x, p.y, p.z, p.x, p.y, p.z + dz));
    }
    if (!grow.running()) {
      ++growsStarted;
      grow = scene.host->StartCoroutine(EffectAnimations::GrowInEffectLinear(piece, 0, 0, 0, 0));
    }
    platform::Engine::Step();
    // Keep the record of started effects from growing over a long run.
    if (++frame % 600 == 0) game::StartedEffectRoutines().clear();
  }
  state.counters["hops/frame"] = benchmark::Counter(static_cast<double>(hopsStarted) / frame);
  state.counters["grows/frame"] = benchmark::Counter(static_cast<double>(growsStarted) / frame);
  state.counters["objects"] = platform::Engine::objectCount();
  state.SetLabel("4 hopping workers, 10 effects, a grow-in");
}
BENCHMARK(BM_FrameWithAFullBoardOfEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
