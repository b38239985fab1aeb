// Cost of one engine frame with a typical busy scene. Other parts of the layer
// add their load (tweens, interface) through the `extras` list below.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/tween/lean_tween.h"

namespace {

using namespace platform;

class Spinner : public MonoBehaviour {
 public:
  float angle = 0;
  void Update() override {
    angle += 90.0f * Time::deltaTime();
    if (angle > 360) angle -= 360;
  }
};

class Pulser : public MonoBehaviour {
 public:
  int beats = 0;
  IEnumerator Pulse() {
    for (;;) {
      ++beats;
      co_yield nullptr;
      co_yield WaitForSeconds(0.05f);
    }
  }
};

// Extra per-frame load added by other parts of the layer (e.g. 500 tweens).
// Each entry sets its objects up once, before timing starts.
std::vector<std::function<void()>>& Extras() {
  static std::vector<std::function<void()>> extras;
  return extras;
}

// 500 running tweens: endless ping-pong moves, each on its own object.
const bool kTweensAdded = [] {
  Extras().push_back([] {
    for (int i = 0; i < 500; ++i) {
      auto go = GameObject::New("Tweened");
      LeanTween::moveX(go, 10.0f, 1.0f + 0.001f * static_cast<float>(i))
          .setEase(LeanTweenType::easeInOutQuad)
          .setLoopPingPong();
    }
  });
  return true;
}();

void BuildScene(int components, int coroutines) {
  Engine::Reset();
  const int perObject = 4;
  for (int i = 0; i < components / perObject; ++i) {
    auto go = GameObject::New("Piece");
    if (i % 10 != 0) go->transform()->SetParent(GameObject::Find("Piece")->transform(), false);
    for (int k = 0; k < perObject; ++k) go->AddComponent<Spinner>();
  }
  for (int i = 0; i < coroutines; ++i) {
    auto p = GameObject::New("Pulser")->AddComponent<Pulser>();
    p->StartCoroutine(p->Pulse());
  }
  for (auto& extra : Extras()) extra();
  Engine::RunFrames(3);  // starts run, routines settle
}

void BM_Frame(benchmark::State& state) {
  BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) Engine::Step(1.0f / 60);
  state.counters["components"] = static_cast<double>(state.range(0));
  state.counters["coroutines"] = static_cast<double>(state.range(1));
  state.counters["tweens"] = LeanTween::tweensRunning();
  Engine::Reset();
}
BENCHMARK(BM_Frame)->Args({2000, 500})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
