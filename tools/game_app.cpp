// towers_game: the game as a device runs it, headless or in a window, from
// the title screen on. It plays a script of a person's input (see
// tools/game_app/script.h), in real time or as fast as possible, and can
// capture PNG frames.
//
//   towers_game --data-dir ~/towers-data --script match.txt --fast
//   towers_game --window
//
// Exit codes: 0 done, 1 the script stopped, 2 bad options, 3 no window,
// 4 another copy is running on the same data folder.
//
// With --online it takes one seat of an online match instead (see
// tools/game_app/online_seat.h).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "platform/core/data_folder_lock.h"
#include "platform/core/device.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/online_seat.h"

namespace {

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: towers_game [--data-dir FOLDER] [--script FILE] [--fast] [--fps N] [--captures FOLDER]\n"
               "                   [--max-frames N] [--scene NAME] [--size WIDTHxHEIGHT] [--keep-running] [--verbose]\n"
               "                   [--window] [--seed N]\n"
               "%s"
               "--fps N paces the frames at N a second; with --fast the frames are not paced and each is\n"
               "1/N s of game time (default 60).\n"
               "Without a script the game runs until it is stopped (Ctrl+C). With --window it plays in a\n"
               "window on the desktop (the size is the window's) until the window is closed or the game quits.\n",
               game_app::kOnlineSeatUsage);
}

// A wrong command line: what is wrong, then the usage, on stderr; code 2.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "towers_game: %s\n", why.c_str());
  PrintUsage(stderr);
  return 2;
}

bool Whole(const char* text, long lo, long hi, long& out) {
  if (!text) return false;
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      PrintUsage(stdout);
      return 0;
    }
  }
  platform::DataFolder::ParseCommandLine(argc, argv);
  {
    // The online seat plays in a temporary data folder of its own and
    // touches no saved data.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (game_app::WantsOnlineSeat(args)) return game_app::RunOnlineSeat(args, std::cout, std::cerr);
  }
  game_app::AppOptions options;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    if (a == "--script" && v) {
      scriptPath = v;
      ++i;
    } else if (a == "--fast") {
      options.fast = true;
    } else if (a == "--fps" && Whole(v, 1, 1000, n)) {
      options.framesPerSecond = static_cast<float>(n);
      ++i;
    } else if (a == "--captures" && v) {
      options.captureFolder = v;
      ++i;
    } else if (a == "--max-frames" && Whole(v, 1, 100000000, n)) {
      options.maxFrames = static_cast<int>(n);
      ++i;
    } else if (a == "--seed" && Whole(v, 0, 1000000000, n)) {
      // The game's random draws (the set-up's offer, the cards drawn) repeat.
      options.randomSeed = static_cast<int>(n);
      ++i;
    } else if (a == "--scene" && v) {
      options.firstScene = v;
      ++i;
    } else if (a == "--size" && v) {
      const std::string s = v;
      const auto x = s.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !Whole(s.substr(0, x).c_str(), 16, 8192, w) ||
          !Whole(s.substr(x + 1).c_str(), 16, 8192, h))
        return Refuse("--size takes WIDTHxHEIGHT, each from 16 to 8192, not '" + s + "'");
      options.screenWidth = static_cast<int>(w);
      options.screenHeight = static_cast<int>(h);
      ++i;
    } else if (a == "--verbose") {
      classlib::Log::SetEchoLevel(classlib::LogLevel::Info);
    } else if (a == "--keep-running") {
      options.keepRunning = true;
    } else if (a == "--window") {
      // A person plays on after the script's taps: the window stays open.
      options.window = true;
      options.keepRunning = true;
    } else if (a == "--script" || a == "--fps" || a == "--captures" || a == "--max-frames" || a == "--seed" ||
               a == "--scene" || a == "--size" || a == "--data-dir") {
      return Refuse(v ? "bad value for " + a + ": '" + std::string(v) + "'" : a + " needs a value");
    } else {
      return Refuse("unknown option '" + a + "'");
    }
  }
  game_app::Script script;
  if (scriptPath.empty()) {
    options.keepRunning = true;
  } else {
    try {
      script = game_app::LoadScript(scriptPath);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 2;
    }
  }
  // A second copy on the same data folder would overwrite the first one's
  // settings and records: it says so and ends before it reads or writes any.
  platform::DataFolderLock lock;
  std::string lockError;
  if (!lock.Acquire(platform::DataFolder::path(), lockError)) {
    std::fprintf(stderr, "towers_game: %s\n", lockError.c_str());
    return 4;
  }
  const game_app::AppRun run = game_app::RunGameApp(options, script, std::cout);
  if (run.exitCode == 3) {
    std::fprintf(stderr, "towers_game: %s\n", run.error.c_str());
    return 3;
  }
  if (run.exitCode == 2) {
    std::fprintf(stderr, "%s\n", run.error.c_str());
    return 2;
  }
  if (run.exitCode == 1) std::fprintf(stderr, "the script stopped: %s\n", run.error.c_str());
  std::printf("%d frames; frame time median %.3f ms, worst %.3f ms; ", run.frames, run.frameMedianMs,
              run.frameWorstMs);
  // A script that leaves the first scene before its first frame ends has no
  // start-up to show (a zero would read as a figure).
  if (run.startupMs > 0)
    std::printf("start-up %.1f ms\n", run.startupMs);
  else
    std::printf("start-up not measured (the first scene did not draw a frame)\n");
  return run.exitCode;
}
