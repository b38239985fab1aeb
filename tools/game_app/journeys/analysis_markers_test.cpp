// The analysis board's two direction cards, as a person meets them: the
// board opened from the menu's analysis button, its card lists full at once,
// the direction card chosen in the first card list and the second direction
// card in the second, each list then showing its card. Each card's arrow
// must be drawn on the board at its place, clear of the analysis panel, in a
// frame of the screen. Checked at the shapes the
// layout tests use for the match; TOWERS_CAPTURE_DIR keeps the frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/controller/analysis/analysis_panel.h"
#include "platform/core/core.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/render/draw_list.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "tools/game_app/app_runner.h"
#include "tools/game_app/journeys/analysis_journey.h"

namespace game_app {
namespace {

namespace cfg = game::ai_config;
using platform::GameObject;

using analysis_journey::Shape;

// What the frame showed of one arrow, read once it had stood for a while.
struct ArrowSeen {
  bool read = false;
  bool drawn = false;          // a mesh of its object is in the camera's draws
  std::string tag;             // its tag, which the search reads
  platform::Vector3 world;     // its place on the board
  platform::Vector3 at;        // its place on the screen (pixels, y up; z > 0 in front)
  bool underPanel = false;     // that place lies under the analysis panel
  int rgb[3] = {-1, -1, -1};   // the frame's colour there (-1: no renderer)
};

class AnalysisMarkers : public ::testing::TestWithParam<Shape> {};

TEST_P(AnalysisMarkers, BothDirectionCardsDrawTheirArrowOnTheBoard) {
  const Shape shape = GetParam();
  platform::testing::ScopedEngine engine;
  const AppOptions o = analysis_journey::Options(engine.dataFolder(), shape, true);

  ArrowSeen seen[2];
  int standing[2] = {0, 0};
  // The card lists' entries on the first frame the panel shows, and each
  // list's caption when its card's arrow is read.
  int firstEntries = -1, secondEntries = -1;
  std::string caption[2];
  const auto dropdown = [](std::string_view name) {
    const auto go = GameObject::Find(name);
    return go != nullptr ? go->GetComponent<platform::Dropdown>() : nullptr;
  };
  const auto captionOf = [&](std::string_view name) {
    const auto d = dropdown(name);
    return d != nullptr ? platform::GetGraphicText(d->captionText()) : std::string();
  };
  const int hook = platform::Engine::AddHook(platform::FramePhase::FrameEnd, [&] {
    if (platform::SceneManager::GetActiveScene().name != "Match") return;
    if (GameObject::Find(cfg::kExecuteButton) == nullptr) return;
    if (firstEntries < 0) {
      const auto first = dropdown(cfg::kFirstCardDropdown), second = dropdown(cfg::kSecondCardDropdown);
      firstEntries = first != nullptr ? static_cast<int>(first->options().size()) : 0;
      secondEntries = second != nullptr ? static_cast<int>(second->options().size()) : 0;
    }
    const std::string_view names[2] = {cfg::kDirectionArrowName, cfg::kPickArrowName};
    for (int k = 0; k < 2; ++k) {
      const auto arrow = GameObject::Find(names[k]);
      // Read on the 20th frame it stands, before the other card's arrow may
      // stand over it.
      if (arrow == nullptr || seen[k].read || ++standing[k] < 20) continue;
      ArrowSeen& s = seen[k];
      s.read = true;
      caption[k] = captionOf(k == 0 ? cfg::kFirstCardDropdown : cfg::kSecondCardDropdown);
      const platform::render::DrawList frame =
          platform::render::CollectDrawList(platform::Screen::width(), platform::Screen::height());
      for (const auto& pass : frame.cameras)
        for (const auto& draw : pass.meshes) s.drawn = s.drawn || draw.name == names[k];
      s.tag = arrow->tag();
      s.world = arrow->transform()->position();
      s.at = platform::ScreenCapture::MainView().worldToScreen(s.world);
      if (const auto panel = GameObject::Find(cfg::kAnalysisPanelName)) {
        platform::Vector3 c[4];
        panel->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
        s.underPanel = s.at.x >= c[0].x && s.at.x <= c[2].x && s.at.y >= c[0].y && s.at.y <= c[2].y;
      }
      if (!platform::ScreenCapture::rendererAvailable()) continue;
      int w = 0, h = 0;
      const auto pixels = platform::ScreenCapture::CapturePixels(w, h);
      const int x = static_cast<int>(s.at.x), y = h - 1 - static_cast<int>(s.at.y);
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      for (int i = 0; i < 3; ++i) s.rgb[i] = pixels[(static_cast<std::size_t>(y) * w + x) * 4 + i];
    }
  });
  struct Unhook {
    int id;
    ~Unhook() { platform::Engine::RemoveHook(id); }
  } unhook{hook};

  // The direction card is entry 20 of the card lists, the second direction
  // card entry 37 (the no-card entry is 0).
  const std::string tag = std::string("analysis-markers-") + shape.name;
  std::ostringstream script;
  script << analysis_journey::kToTheAnalysisBoard << "seconds 2\n"
            "choose FirstCardDropdown 20\nuntil object DirectionArrow 60\nseconds 1\n"
            "capture "
         << tag << "-blocked.png\nchoose SecondCardDropdown 37\nuntil object PickDirectionArrow 60\nseconds 1\n"
         << "capture " << tag << "-both.png\nquit\n";
  std::ostringstream log;
  const AppRun run = RunGameApp(o, ParseScript(script.str()), log);
  ASSERT_EQ(run.exitCode, 0) << run.error << "\n" << log.str();
  // Both lists hold the cards as the board opens, and each shows the card
  // chosen in it.
  const auto& cards = game::AnalysisCardList();
  EXPECT_EQ(firstEntries, static_cast<int>(cards.size()));
  EXPECT_EQ(secondEntries, static_cast<int>(cards.size()));
  EXPECT_EQ(caption[0], cards.at(20));
  EXPECT_EQ(caption[1], cards.at(37));

  // The direction card's arrow is orange, the second card's teal.
  const char* what[2] = {"the direction card's arrow", "the second direction card's arrow"};
  const std::string_view tags[2] = {cfg::kDirectionArrowTag, cfg::kPickArrowTag};
  for (int k = 0; k < 2; ++k) {
    const ArrowSeen& s = seen[k];
    ASSERT_TRUE(s.read) << what[k] << " never stood on the board";
    EXPECT_EQ(s.tag, tags[k]) << what[k];
    EXPECT_NEAR(s.world.x, -7.86f, 1e-3f) << what[k];
    EXPECT_NEAR(s.world.y, 3.26f, 1e-3f) << what[k];
    EXPECT_NEAR(s.world.z, -7.47f, 1e-3f) << what[k];
    EXPECT_TRUE(s.drawn) << what[k] << " is not drawn";
    EXPECT_GT(s.at.z, 0.0f) << what[k] << " is behind the camera";
    EXPECT_TRUE(s.at.x >= 0 && s.at.y >= 0 && s.at.x < shape.width && s.at.y < shape.height)
        << what[k] << " lies off the screen at " << s.at.x << "," << s.at.y;
    EXPECT_FALSE(s.underPanel) << what[k] << " lies under the analysis panel at " << s.at.x << "," << s.at.y;
    if (s.rgb[0] < 0) continue;
    const int r = s.rgb[0], g = s.rgb[1], b = s.rgb[2];
    if (k == 0) {
      EXPECT_TRUE(r > 150 && r > b + 70) << what[k] << " shows " << r << "," << g << "," << b;
    } else {
      EXPECT_TRUE(b > 120 && g > 120 && b > r + 50) << what[k] << " shows " << r << "," << g << "," << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, AnalysisMarkers,
                         ::testing::Values(Shape{1280, 720, "1280x720"}, Shape{1334, 750, "1334x750"},
                                           Shape{750, 1334, "750x1334"}),
                         [](const auto& info) { return std::string("S") + info.param.name; });

}  // namespace
}  // namespace game_app
