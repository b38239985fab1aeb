// The analysis board's panel as a person meets it: the board opened from the
// menu's analysis button, every text of the panel large enough to read, fit
// in its box and on the screen, no control of the panel overlapping another;
// then "Play turn" tapped where it is drawn, which must log no error (the
// analyser reads its settings from the panel's controls) nor miss the card
// catalogue its option cards are drawn from, and leaves the board editor's
// fields holding the position played from (nothing could move on the empty
// board). Every switch shown says what it switches: the analyser's two, and
// a card's once the card is chosen. Checked at the shapes the layout tests
// use for the match; TOWERS_CAPTURE_DIR keeps the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>
#include <string>

#include "classlib/log.h"
#include "game/ai/analyzer_config.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/ai/analysis_search/card_ids.h"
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
    if (level == classlib::LogLevel::Error || line.find("catalogue") != std::string::npos) errors += line + "\n";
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

  // What the panel shows on its last frame: the editor's fields, and each
  // switch shown with its caption.
  std::vector<std::string> fields;
  std::map<std::string, std::string> switches;
  std::string lastFaults;
  const int watch = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    const auto panel = GameObject::Find(cfg::kAnalysisPanelName);
    if (panel == nullptr || platform::SceneManager::GetActiveScene().name != "Match") return;
    fields.clear();
    for (int n = 1; n <= 25; ++n) {
      const auto f = GameObject::Find(game::CellFieldName(n));
      fields.push_back(f != nullptr ? f->GetComponent<platform::InputField>()->text() : "(none)");
    }
    const auto player = GameObject::Find(cfg::kCurrentPlayerField);
    fields.push_back(player != nullptr ? player->GetComponent<platform::InputField>()->text() : "(none)");
    switches.clear();
    for (const auto& toggle : panel->GetComponentsInChildren<platform::Toggle>()) {
      std::string caption;
      for (const auto& text : toggle->gameObject()->GetComponentsInChildren<platform::Text>()) caption += text->text();
      switches[toggle->gameObject()->name()] = caption;
    }
    lastFaults.clear();
    for (const platform::LayoutFault& fault : platform::AuditLayout()) {
      if (fault.object.find(cfg::kAnalysisPanelName) != std::string::npos ||
          fault.other.find(cfg::kAnalysisPanelName) != std::string::npos)
        lastFaults += fault.Describe() + "\n";
    }
  });
  struct Unwatch {
    int id;
    ~Unwatch() { platform::Engine::RemoveHook(id); }
  } unwatch{watch};
  const auto& cards = game::AnalysisCardList();
  const auto entry = [&](const game::cards::CardId& card) {
    return std::find(cards.begin(), cards.end(), std::string(card.name())) - cards.begin();
  };

  const std::string tag = std::string("analysis-panel-") + shape.name;
  std::ostringstream script;
  script << analysis_journey::kToTheAnalysisBoard << "seconds 2\n"
            "capture "
         << tag << ".png\ntap ExecuteButton\nseconds 2\ncapture " << tag << "-played.png\n"
         << "choose FirstCardDropdown " << entry(game::ai_cards::CardClimbTwo) << "\nchoose SecondCardDropdown "
         << entry(game::ai_cards::CardExtraTurn) << "\nseconds 1\ncapture " << tag << "-switches.png\nquit\n";
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script.str()), log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  ASSERT_TRUE(audited) << "the analysis panel never stood on the screen";
  EXPECT_EQ(panelFaults, "");
  EXPECT_EQ(errors, "");
  // The fields keep the empty board and its player to move.
  EXPECT_EQ(fields, std::vector<std::string>(26, "0"));
  // Every switch shown has its caption, the chosen cards' too.
  EXPECT_EQ(switches, (std::map<std::string, std::string>{{std::string(game::analyzer::kOrderingToggleName), "Ordering"},
                                                          {std::string(game::analyzer::kCutoffToggleName), "Cutoffs"},
                                                          {std::string(cfg::kClimbTwoToggle), "Power used"},
                                                          {std::string(cfg::kExtraTurnToggle), "Extra turn"}}));
  EXPECT_EQ(lastFaults, "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnalysisPanelLayout,
                         ::testing::Values(Shape{1280, 720, "1280x720"}, Shape{1334, 750, "1334x750"},
                                           Shape{750, 1334, "750x1334"}),
                         [](const auto& info) { return std::string("S") + info.param.name; });

}  // namespace
}  // namespace game_app
