#pragma once
// The layout check of the screens: the game runs at a screen size through a
// script that brings a screen (or a panel or dialog of it) up, then the
// `layout` command checks it as a person meets it (every shown control and
// text on the screen, tappable, not overlapping another, buttons with
// captions, text large enough and fitting its box). Each test of a screen
// runs it at the five sizes people use. A check given a capture name also
// compares the frame with its reference frame in reference/screens/ (see
// reference_frames.h); TOWERS_UPDATE_REFERENCES=1 writes those anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "game/menu/match_setup/local_clock.h"
#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/journeys/reference_frames.h"

namespace game_app::layout_check {

struct ScreenSize {
  int width;
  int height;
  const char* name;
};

// A laptop, a desktop, a phone held both ways and a tablet held upright.
inline constexpr ScreenSize kScreenSizes[] = {{1280, 720, "Laptop"},
                                              {1920, 1080, "Desktop"},
                                              {1334, 750, "Phone"},
                                              {750, 1334, "PhoneUpright"},
                                              {1536, 2048, "TabletUpright"}};

inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

inline std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) { return info.param.name; }

inline bool Env(const char* name, std::string& value) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return false;
  value = v;
  return true;
}

// Runs `script` from `firstScene` (empty: the title) at the size, then checks
// the layout and, given a capture name (and Frame::Compared), the frame
// against its reference.
// `prepare` may fill the data folder first. Returns "" when the screen
// passes, else the screen, the size and what failed, then the program's lines.
// With TOWERS_CAPTURE_DIR set, the checked frame is kept there as
// <capture>-<size>.png, and a frame that differs from its reference is saved
// there too (else in the build's reference-diffs folder).
enum class Frame { Compared, NotCompared };

using Prepare = std::function<void(const std::filesystem::path&)>;

inline std::string CheckScreen(const std::string& firstScene, const std::string& script, const ScreenSize& size,
                               const std::string& capture, const Prepare& prepare, Frame frame) {
  platform::testing::ScopedEngine engine;
  if (prepare) prepare(engine.dataFolder());
  // The card of the week and its countdown follow the date: a fixed one.
  game::match_setup::SetLocalDateSource([] { return game::match_setup::LocalDate{100, 6}; });
  struct RestoreClock {
    ~RestoreClock() { game::match_setup::SetLocalDateSource({}); }
  } restoreClock;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  o.randomSeed = 5;
  o.firstScene = firstScene;
  o.screenWidth = size.width;
  o.screenHeight = size.height;
  std::string dir;
  const bool keep = Env("TOWERS_CAPTURE_DIR", dir);
  if (keep) o.captureFolder = dir;
  const std::string stem = capture + "-" + size.name;
  const std::string tail = (capture.empty() ? std::string() : "capture " + stem + ".png\n") + "layout\nquit\n";
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script + "\n" + tail), log);
  const std::string where = "screen '" + (capture.empty() ? std::string("(unnamed)") : capture) + "' at " +
                            std::to_string(size.width) + "x" + std::to_string(size.height);
  std::string faults;
  if (run.exitCode != 0) {
    // Each fault a line of its own: the screen, the size, the names.
    std::istringstream lines(log.str());
    bool checked = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("layout: ", 0) != 0) continue;
      checked = true;
      faults += where + ": " + line.substr(8) + "\n";
    }
    if (!checked) faults = where + ": the script failed before the check\n";
  }
  if (frame == Frame::Compared && !capture.empty() && run.captures.size() == 1) {
    std::string update;
    const std::string diffs = keep ? dir : std::string(TOWERS_REFERENCE_DIFFS);
    const std::string differs = reference_frames::CheckAgainstReference(
        run.captures.front(), std::filesystem::path(TOWERS_REFERENCE_CAPTURES) / "screens" / (stem + ".png"),
        Env("TOWERS_UPDATE_REFERENCES", update) && update == "1", diffs);
    if (!differs.empty()) faults += where + ": " + differs + "\n";
  }
  return faults.empty() ? std::string() : faults + log.str();
}

inline std::string CheckLayout(const std::string& firstScene, const std::string& script, const ScreenSize& size,
                               const std::string& capture = "", const Prepare& prepare = {}) {
  return CheckScreen(firstScene, script, size, capture, prepare, Frame::Compared);
}

// The layout check alone, for a screen whose frame does not repeat from run
// to run (the computer's search runs on a thread and may choose another of
// its equal moves): the same screen between two people has the reference.
inline std::string CheckLayoutOnly(const std::string& firstScene, const std::string& script, const ScreenSize& size,
                                   const std::string& capture) {
  return CheckScreen(firstScene, script, size, capture, {}, Frame::NotCompared);
}

}  // namespace game_app::layout_check
