// What a person sees, drawn headless at 1280x720: a frame of the match scene
// mid-match, a frame of the menu, and a capture (drawing and the PNG file).
// Each benchmark brings the whole game to its screen through a script, as a
// person's taps would, then draws that frame again and again: the same
// picture (a still screen), or with one button's tint changed every frame as
// under a pointer that passes over it (the interface changing; in the match,
// over a board that stays still). The time is the
// wall clock's; the CPU column counts every thread of the process (the
// software rasteriser draws on threads of its own), which a loaded machine
// disturbs less. A frame's goal is printed beside it (goal_ms). With
// TOWERS_BENCH_FRAMES set to a folder, each benchmark's frame is written there
// as a PNG first (to compare the pictures of two builds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene_driver.h"
#include "tools/game_app/app_runner.h"

namespace {

// Runs the game from `scene` through `script` (frames stepped as fast as
// possible); false when the script failed.
bool Reach(const std::string& scene, const std::string& script) {
  game_app::AppOptions o;
  o.fast = true;
  o.firstScene = scene;
  o.randomSeed = 3;
  std::string error;
  if (!game_app::StartGame(o, error)) {
    std::cerr << error << "\n";
    return false;
  }
  std::ostringstream log;
  game_app::ScriptRunner runner(game_app::ParseScript(script), platform::DataFolder::path(), log);
  for (int frame = 0; frame < 100000 && runner.Advance(); ++frame) platform::Engine::Step(1.0f / 60.0f);
  if (runner.failed()) std::cerr << log.str();
  return !runner.failed();
}

constexpr const char* kMidMatch = game_app::kTwoPeopleMatchScript;

// Both people place their workers and play six turns by taps on the board.
bool PlaySomeTurns() {
  game::scenes::MatchSceneDriver driver;
  if (!driver.Attach()) return false;
  std::mt19937 random(7);
  std::string why;
  if (!driver.PlaceByTaps(random, why)) return false;
  for (int turn = 0; turn < 6; ++turn) {
    if (!driver.TurnByTaps(random, why)) break;
  }
  platform::Engine::RunFrames(120, 1.0f / 60.0f);
  return true;
}

constexpr double kMatchFrameGoalMs = 8.0, kMenuFrameGoalMs = 4.0;

// The graphic of the first active, interactable button shown (null: none).
platform::Ref<platform::Graphic> HoveredGraphic() {
  for (const platform::Ref<platform::Button>& b : platform::Object::FindObjectsOfType<platform::Button>()) {
    if (b == nullptr || !b->interactable()) continue;
    platform::Ref<platform::Graphic> g = b->targetGraphic();
    if (g != nullptr && g->gameObject()->activeInHierarchy() && g->EffectiveAlpha() > 0.0f) return g;
  }
  return nullptr;
}

void Draw(benchmark::State& state, const std::string& name, const std::string& scene, const std::string& script,
          bool midMatch, double goalMs, bool changing = false) {
  platform::testing::ScopedEngine engine;
  if (!Reach(scene, script) || (midMatch && !PlaySomeTurns())) {
    state.SkipWithError("the screen was not reached");
    return;
  }
  if (const char* dir = std::getenv("TOWERS_BENCH_FRAMES"); dir != nullptr && *dir != '\0') {
    platform::ScreenCapture::CaptureScreenshot((std::filesystem::path(dir) / (name + ".png")).string());
  }
  platform::Ref<platform::Graphic> hovered = changing ? HoveredGraphic() : nullptr;
  if (changing && hovered == nullptr) {
    state.SkipWithError("no button is shown");
    return;
  }
  const platform::Color plain = hovered != nullptr ? hovered->color() : platform::Color::white();
  const platform::Color tinted{plain.r * 0.9f, plain.g * 0.9f, plain.b * 0.9f, plain.a};
  int w = 0, h = 0;
  bool tint = false;
  for (auto _ : state) {
    if (hovered != nullptr) hovered->set_color((tint = !tint) ? tinted : plain);
    std::vector<std::uint8_t> pixels = platform::ScreenCapture::CapturePixels(w, h);
    benchmark::DoNotOptimize(pixels.data());
  }
  if (hovered != nullptr) hovered->set_color(plain);
  state.counters["goal_ms"] = goalMs;
}

void BM_MatchFrameMidMatch(benchmark::State& state) { Draw(state, "match", "", kMidMatch, true, kMatchFrameGoalMs); }
void BM_MenuFrame(benchmark::State& state) { Draw(state, "menu", "Menu", "wait 240\n", false, kMenuFrameGoalMs); }
void BM_MatchFrameInterfaceChanging(benchmark::State& state) {
  Draw(state, "match_changing", "", kMidMatch, true, kMatchFrameGoalMs, true);
}
void BM_MenuFrameChanging(benchmark::State& state) {
  Draw(state, "menu_changing", "Menu", "wait 240\n", false, kMenuFrameGoalMs, true);
}

void BM_CaptureMatchFramePng(benchmark::State& state) {
  platform::testing::ScopedEngine engine;
  if (!Reach("", kMidMatch) || !PlaySomeTurns()) {
    state.SkipWithError("the screen was not reached");
    return;
  }
  const std::string path = (std::filesystem::path(engine.dataFolder()) / "frame.png").string();
  for (auto _ : state) platform::ScreenCapture::CaptureScreenshot(path);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

BENCHMARK(BM_MatchFrameMidMatch)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrame)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrameInterfaceChanging)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameChanging)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureMatchFramePng)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
