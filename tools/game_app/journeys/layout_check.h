#pragma once
// The layout check of the screens: the game runs at a screen size through a
// script that brings a screen (or a panel or dialog of it) up, then the
// `layout` command checks it as a person meets it (every shown control on the
// screen, tappable, not overlapping another, buttons with captions, text large
// enough). Each test of a screen runs it at the five sizes people use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/core/testing.h"
#include "tools/game_app/app_runner.h"

namespace game_app::layout_check {

struct ScreenSize {
  int width;
  int height;
  const char* name;
};

// A laptop, a desktop, a large desktop, a phone and a 4:3 tablet.
inline constexpr ScreenSize kScreenSizes[] = {
    {1280, 720, "Laptop"}, {1920, 1080, "Desktop"}, {2560, 1440, "LargeDesktop"}, {1334, 750, "Phone"},
    {2048, 1536, "Tablet"}};

inline void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

inline std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) { return info.param.name; }

// Runs `script` from `firstScene` (empty: the title) at the size, then checks
// the layout. Returns "" when the screen passes, else the program's lines
// (each fault, or the script line that failed before the check). With
// TOWERS_CAPTURE_DIR set, the checked frame is kept there as
// <capture>-<size>.png.
inline std::string CheckLayout(const std::string& firstScene, const std::string& script, const ScreenSize& size,
                               const std::string& capture = "") {
  platform::testing::ScopedEngine engine;
  AppOptions o;
  o.dataFolder = engine.dataFolder();
  o.fast = true;
  o.maxFrames = 20000;
  o.randomSeed = 5;
  o.firstScene = firstScene;
  o.screenWidth = size.width;
  o.screenHeight = size.height;
  std::string tail = "layout\nquit\n";
  if (const char* dir = std::getenv("TOWERS_CAPTURE_DIR"); dir != nullptr && *dir != '\0' && !capture.empty()) {
    o.captureFolder = dir;
    tail = "capture " + capture + "-" + size.name + ".png\n" + tail;
  }
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script + "\n" + tail), log);
  return run.exitCode == 0 ? std::string() : log.str();
}

}  // namespace game_app::layout_check
