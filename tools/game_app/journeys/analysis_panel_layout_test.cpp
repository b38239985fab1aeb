// The analysis board's panel as a person meets it: the board opened from the
// menu's analysis button, every text of the panel large enough to read, fit
// in its box and on the screen, no control of the panel overlapping another;
// then "Play turn" tapped where it is drawn, which must log no error (the
// analyser reads its settings from the panel's controls). Checked at the
// shapes the layout tests use for the match; TOWERS_CAPTURE_DIR keeps the
// frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classlib/log.h"
#include "game/controller/analysis/analysis_panel.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/layout_audit.h"
#include "platform/ui/ui.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/journeys/analysis_journey.h"

namespace game_app {
namespace {

namespace cfg = game::ai_config;
using platform::GameObject;

using analysis_journey::Shape;

class AnalysisPanelLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(AnalysisPanelLayout, EveryTextReadsAndPlayTurnLogsNoError) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  const AppOptions o = analysis_journey::Options(engine.dataFolder(), shape, true);

  std::string errors;
  classlib::Log::SetSink([&errors](classlib::LogLevel level, const std::string& line) {
    if (level == classlib::LogLevel::Error) errors += line + "\n";
  });
  struct Unsink {
    ~Unsink() { classlib::Log::SetSink({}); }
  } unsink;

  // The panel's faults, read on the frame the panel has stood for a while.
  std::string panelFaults;
  int standing = 0;
  bool audited = false;
  const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (audited || platform::SceneManager::GetActiveScene().name != "Match") return;
    if (GameObject::Find(cfg::kExecuteButton) == nullptr || ++standing < 60) return;
    audited = true;
    for (const platform::LayoutFault& fault : platform::AuditLayout()) {
      const bool ours = fault.object.find(cfg::kAnalysisPanelName) != std::string::npos ||
                        fault.other.find(cfg::kAnalysisPanelName) != std::string::npos;
      if (ours) panelFaults += fault.Describe() + "\n";
    }
  });
  struct Unhook {
    int id;
    ~Unhook() { platform::Engine::RemoveHook(id); }
  } unhook{hook};

  const std::string tag = std::string("analysis-panel-") + shape.name;
  std::ostringstream script;
  script << analysis_journey::kToTheAnalysisBoard << "seconds 2\n"
            "capture "
         << tag << ".png\ntap ExecuteButton\nseconds 2\ncapture " << tag << "-played.png\nquit\n";
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script.str()), log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  ASSERT_TRUE(audited) << "the analysis panel never stood on the screen";
  EXPECT_EQ(panelFaults, "");
  EXPECT_EQ(errors, "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnalysisPanelLayout,
                         ::testing::Values(Shape{1280, 720, "1280x720"}, Shape{1334, 750, "1334x750"},
                                           Shape{750, 1334, "750x1334"}),
                         [](const auto& info) { return std::string("S") + info.param.name; });

}  // namespace
}  // namespace game_app
