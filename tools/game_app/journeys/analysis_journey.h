#pragma once
// What the analysis board's journeys share: the screen shapes they run at,
// the game's options for a run, and the script's way from the title to the
// analysis board as a person goes (Play, then the menu's analysis button).
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/game_app/app_runner.h"

namespace game_app::analysis_journey {

struct Shape {
  int width, height;
  const char* name;
};

// A fast run of seed 3 at the shape, on the test's data folder; with
// `keepCaptures`, the script's captures go to TOWERS_CAPTURE_DIR when set.
inline AppOptions Options(const std::string& dataFolder, const Shape& shape, bool keepCaptures) {
  AppOptions o;
  o.dataFolder = dataFolder;
  o.fast = true;
  o.maxFrames = 20000;
  o.randomSeed = 3;
  o.screenWidth = shape.width;
  o.screenHeight = shape.height;
  if (const char* keep = std::getenv("TOWERS_CAPTURE_DIR"); keepCaptures && keep != nullptr) o.captureFolder = keep;
  return o;
}

// From the title to the analysis board with its panel up.
inline constexpr std::string_view kToTheAnalysisBoard =
    "until scene Title 600\nseconds 9.5\ntap PlayButton\nuntil scene Menu 600\nseconds 2\n"
    "tap AnalysisButton\nuntil scene Match 600\nuntil object ExecuteButton 120\n";

}  // namespace game_app::analysis_journey
