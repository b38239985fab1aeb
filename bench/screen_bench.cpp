// What a person sees, drawn headless at 1280x720: a frame of the match scene
// mid-match, a frame of the menu, and a capture (drawing and the PNG file).
// Each benchmark brings the whole game to its screen through a script, as a
// person's taps would, then draws that frame again and again. The time is the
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

void Draw(benchmark::State& state, const std::string& name, const std::string& scene, const std::string& script,
          bool midMatch, double goalMs) {
  platform::testing::ScopedEngine engine;
  if (!Reach(scene, script) || (midMatch && !PlaySomeTurns())) {
    state.SkipWithError("the screen was not reached");
    return;
  }
  if (const char* dir = std::getenv("TOWERS_BENCH_FRAMES"); dir != nullptr && *dir != '\0') {
    platform::ScreenCapture::CaptureScreenshot((std::filesystem::path(dir) / (name + ".png")).string());
  }
  int w = 0, h = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> pixels = platform::ScreenCapture::CapturePixels(w, h);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["goal_ms"] = goalMs;
}

void BM_MatchFrameMidMatch(benchmark::State& state) { Draw(state, "match", "", kMidMatch, true, kMatchFrameGoalMs); }
void BM_MenuFrame(benchmark::State& state) { Draw(state, "menu", "Menu", "wait 240\n", false, kMenuFrameGoalMs); }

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
BENCHMARK(BM_CaptureMatchFramePng)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
