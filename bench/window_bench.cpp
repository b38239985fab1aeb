// The game in a window on an X display of its own (Xvfb), mid-match between
// two people, at a laptop's size (1280x720) and a desktop's (1920x1080): the time of a whole frame in the window (the game's work,
// drawing into the window and showing it, taking the window's events), and
// the frames from a click sent through X (xdotool, on a worker of the player
// to move) to the first frame whose picture shows the worker selected. Each
// figure is printed beside its goal. Skips where Xvfb or xdotool is missing
// or the build has no window.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/scenes/match_scene_driver.h"
#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"
#ifdef TOWERS_HAVE_WINDOW
#include "platform/window/window.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameGoalMs = 1000.0 / 60.0;  // a display's refresh at 60 Hz
constexpr double kClickGoalFrames = 2;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// Runs a program to its end (at most 10 s, output dropped); its exit code.
int Run(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::usleep(2000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// Xvfb on a free display number, which it names; DISPLAY is set to it.
struct Display {
  pid_t pid = -1;
  bool Start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
      if (::poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  ~Display() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

#ifdef TOWERS_HAVE_WINDOW

void BM_WindowMidMatch(benchmark::State& state) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) {
    state.SkipWithError("Xvfb or xdotool is not installed");
    return;
  }
  // One display for every size: SDL's video, once started, stays on the
  // display it first met.
  static Display display;
  static const bool started = display.Start();
  if (!started) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  platform::testing::ScopedEngine engine;
  platform::window::WindowOptions wo;
  wo.width = static_cast<int>(state.range(0));
  wo.height = static_cast<int>(state.range(1));
  wo.stillFrameWaitMs = 0;  // each frame's own cost, a still one's too
  std::string error;
  std::unique_ptr<platform::window::Window> window = platform::window::Window::Open(wo, error);
  if (window == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  game_app::AppOptions o;
  o.fast = true;
  o.randomSeed = 3;
  o.firstScene = "Match";
  o.screenWidth = wo.width;
  o.screenHeight = wo.height;
  if (!game_app::StartGame(o, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::ostringstream log;
  const std::string script = std::string(game_app::kTwoPeopleMatchScript) + "turns 6 7\nwait 120\n";
  game_app::ScriptRunner runner(game_app::ParseScript(script), platform::DataFolder::path(), log);

  std::vector<double> frameMs, shownMs;
  std::vector<int> clickFrames;
  int misses = 0;
  // The click in flight: the worker clicked and the frames since.
  platform::Ref<game::Worker> clicked;
  int sinceClick = 0, workerIndex = 0;
  Clock::time_point last = Clock::now();
  game::scenes::MatchSceneDriver driver;
  constexpr int kMeasuredFrames = 600, kClicks = 12;
  for (auto _ : state) {
    platform::RunOptions ro;
    ro.framesPerSecond = 0;  // as fast as the frames are made and shown
    ro.maxFrames = 100000;
    bool scripted = false;
    ro.stop = [&] {
      if (!scripted) {
        if (runner.Advance()) return false;
        if (runner.failed()) return true;
        scripted = true;
        last = Clock::now();
        return false;
      }
      const Clock::time_point now = Clock::now();
      if (static_cast<int>(frameMs.size()) < kMeasuredFrames) {
        frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        if (window->lastFrameShown()) shownMs.push_back(frameMs.back());
        last = now;
        return false;
      }
      if (clicked != nullptr) {
        ++sinceClick;
        if (clicked->selected) {
          clickFrames.push_back(sinceClick);
          clicked = nullptr;
        } else if (sinceClick > 60) {
          ++misses;
          clicked = nullptr;
        }
        return false;
      }
      if (static_cast<int>(clickFrames.size()) + misses >= kClicks) return true;
      // The next worker of the player to move that is not selected.
      if (!driver.Find()) return true;
      game::GameManager& gm = driver.gm();
      const int p = gm.Turn().currentPlayer;
      if (p < 0 || gm.IsInputBlocked(true)) return false;
      const auto& workers = gm.Board().players[static_cast<std::size_t>(p)].workers;
      platform::Ref<game::Worker> w = workers[static_cast<std::size_t>(workerIndex++ % workers.size())];
      if (w == nullptr || w->selected) return false;
      const platform::Vector3 s =
          platform::Camera::main()->WorldToScreenPoint(w->transform()->position() + platform::Vector3{0.0f, 1.2f, 0.0f});
      const int x = static_cast<int>(std::lround(s.x));
      const int y = platform::Screen::height() - static_cast<int>(std::lround(s.y));
      if (Run({"xdotool", "search", "--name", "^Towers$", "mousemove", "--window", "%1", std::to_string(x),
               std::to_string(y), "click", "1"}) != 0)
        return true;
      clicked = w;
      sinceClick = 0;
      return false;
    };
    window->Run(ro);
  }
  if (runner.failed() || frameMs.empty()) {
    state.SkipWithError(("the match was not reached: " + log.str()).c_str());
    return;
  }
  const double median = Percentile(frameMs, 0.5), p99 = Percentile(frameMs, 0.99);
  std::vector<double> clicks(clickFrames.begin(), clickFrames.end());
  const double clickMedian = clicks.empty() ? -1 : Percentile(clicks, 0.5);
  const double clickWorst = clicks.empty() ? -1 : *std::max_element(clicks.begin(), clicks.end());
  state.counters["frame_median_ms"] = median;
  state.counters["frame_p99_ms"] = p99;
  state.counters["click_frames_median"] = clickMedian;
  state.counters["click_frames_worst"] = clickWorst;
  std::printf("window %dx%d, %s\n", window->drawableWidth(), window->drawableHeight(),
              window->vsync() ? "vsync offered (off while measuring)" : "no vsync");
  std::printf("frame time in the window, median: %.2f ms (goal: at most %.1f ms)\n", median, kFrameGoalMs);
  std::printf("frame time in the window, 99th percentile: %.2f ms (goal: at most %.1f ms)\n", p99, 2 * kFrameGoalMs);
  // A frame just like the last is not shown again: the frames that were.
  if (!shownMs.empty())
    std::printf("frames that showed a changed picture: %zu of %zu, median %.2f ms, 99th percentile %.2f ms\n",
                shownMs.size(), frameMs.size(), Percentile(shownMs, 0.5), Percentile(shownMs, 0.99));
  std::printf("click to the first frame that shows it: median %.0f, worst %.0f frames over %zu clicks, %d missed "
              "(goal: at most %.0f)\n",
              clickMedian, clickWorst, clicks.size(), misses, kClickGoalFrames);
}
BENCHMARK(BM_WindowMidMatch)->Args({1280, 720})->Args({1920, 1080})->Iterations(1)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
