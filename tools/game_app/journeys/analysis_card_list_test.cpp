// The analysis board's first card list, picked from with the mouse as a
// person does: a click on the list where it is drawn opens its rows, the ▼
// row pages until the wanted card's row shows, and a click on that row
// chooses it; the list then shows the card. TOWERS_CAPTURE_DIR keeps a frame
// of the open list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/controller/analysis/analysis_panel.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/journeys/analysis_journey.h"

namespace game_app {
namespace {

namespace cfg = game::ai_config;
using platform::GameObject;

using analysis_journey::Shape;

// The middle of an interface object on the screen (pixels, y up).
platform::Vector2 MiddleOf(const platform::Ref<GameObject>& go) {
  platform::Vector3 c[4];
  go->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// The open list's row showing `text`, when it is on the screen.
platform::Ref<GameObject> RowShowing(const platform::Dropdown& d, const std::string& text) {
  if (d.list() == nullptr) return nullptr;
  for (platform::Transform* row : d.list()->transformRaw()->childrenRaw()) {
    for (platform::Transform* label : row->childrenRaw()) {
      const auto t = label->owner()->GetComponent<platform::Text>();
      if (t == nullptr || t->text() != text) continue;
      const platform::Vector2 at = MiddleOf(platform::Ref<GameObject>(row->owner()));
      if (at.x >= 0 && at.y >= 0 && at.x < platform::Screen::width() && at.y < platform::Screen::height())
        return platform::Ref<GameObject>(row->owner());
    }
  }
  return nullptr;
}

class AnalysisCardList : public ::testing::TestWithParam<Shape> {};

TEST_P(AnalysisCardList, ACardIsChosenFromTheOpenListWithTheMouse) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  const AppOptions o = analysis_journey::Options(engine.dataFolder(), shape, false);
  const char* keep = std::getenv("TOWERS_CAPTURE_DIR");

  // The direction card, entry 20 (the no-card entry is 0).
  const std::string wanted = game::AnalysisCardList().at(20);
  int standing = 0, wait = 0, pages = 0;
  bool opened = false, rowsBelowOrAbove = false, clickedRow = false, captured = false;
  std::string caption;
  const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (platform::SceneManager::GetActiveScene().name != "Match") return;
    const auto go = GameObject::Find(cfg::kFirstCardDropdown);
    if (go == nullptr || GameObject::Find(cfg::kExecuteButton) == nullptr) return;
    const auto d = go->GetComponent<platform::Dropdown>();
    caption = platform::GetGraphicText(d->captionText());
    if (++standing < 60 || clickedRow || ++wait < 6) return;
    wait = 0;
    if (!d->IsExpanded()) {
      if (opened) return;
      opened = true;
      platform::Input::InjectClick(MiddleOf(go));  // where the list is drawn
      return;
    }
    if (!captured) {
      captured = true;
      rowsBelowOrAbove = d->list() != nullptr;
      if (keep != nullptr && platform::ScreenCapture::rendererAvailable())
        platform::ScreenCapture::CaptureScreenshot(
            (std::filesystem::path(keep) / (std::string("analysis-card-list-") + shape.name + ".png")).string());
    }
    if (const auto row = RowShowing(*d, wanted)) {
      clickedRow = true;
      platform::Input::InjectClick(MiddleOf(row));
    } else if (const auto down = RowShowing(*d, "\xE2\x96\xBC"); down != nullptr && pages < 60) {
      ++pages;
      platform::Input::InjectClick(MiddleOf(down));
    }
  });
  struct Unhook {
    int id;
    ~Unhook() { platform::Engine::RemoveHook(id); }
  } unhook{hook};

  const std::string script = std::string(analysis_journey::kToTheAnalysisBoard) + "wait 900\nquit\n";
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script), log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(rowsBelowOrAbove) << "a click on the list drew no rows";
  EXPECT_TRUE(clickedRow) << "the row of " << wanted << " never showed on the screen (" << pages << " pages)";
  EXPECT_EQ(caption, wanted);
  const auto go = GameObject::Find(cfg::kFirstCardDropdown);
  if (go != nullptr) {
    EXPECT_FALSE(go->GetComponent<platform::Dropdown>()->IsExpanded());
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnalysisCardList,
                         ::testing::Values(Shape{1280, 720, "1280x720"}, Shape{750, 1334, "750x1334"}),
                         [](const auto& info) { return std::string("S") + info.param.name; });

}  // namespace
}  // namespace game_app
