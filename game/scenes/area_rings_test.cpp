// The movable area of the card that claims four cells before play, as its
// holder meets it in the real match scene: the gold frame on the board, a
// pulsing ring beyond each side it can still go to, a click on a ring where
// it is drawn steps the area one cell that way (a ring at the board's edge is
// gone), and the confirm button claims the four cells under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/panels/direction_rings.h"
#include "game/records/card_names.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/match_scene.h"
#include "game/testing/scene_driver.h"
#include "platform/core/core.h"
#include "platform/core/testing.h"
#include "platform/render/screen_capture.h"
#include "platform/services/png.h"
#include "game/model/board_geometry_state.h"
#include "game/model/card_rule_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

struct ScreenShape {
  int width, height;
};

class AreaRings : public ::testing::TestWithParam<ScreenShape> {
 protected:
  void SetUp() override {
    platform::Screen::SetResolution(GetParam().width, GetParam().height, false);
    testing::MatchSceneDriver::StoreOfflineMatchSettings(std::string(cards::WinCellClaimCard.name()), "");
    scenes::RegisterGameScenes();
    platform::SceneManager::LoadScene(std::string(scenes::kMatchSceneName));
    platform::Engine::RunFrames(2);
    ASSERT_TRUE(driver.Find());
    // The area waits for its holder once the cards' panel has slid away.
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return Area() != nullptr && Area()->activeInHierarchy(); }, 1200));
    platform::Engine::RunFrames(30);
  }

  Ref<GameObject> Area() { return driver.gm().CardRules().zoneObject; }
  // The area's middle in cells.
  std::pair<float, float> AreaCell() {
    const platform::Vector3 p = Area()->transform()->position();
    const float s = driver.gm().Geometry().cellSize;
    return {p.x / s, p.z / s};
  }
  static Ref<GameObject> Ring(int index) {
    return GameObject::Find(std::string(scenes::kAreaRingsName) + "/" + std::string(scenes::kAreaRingNames[index]));
  }
  static bool Shown(int index) {
    const Ref<GameObject> ring = Ring(index);
    return ring != nullptr && ring->activeInHierarchy();
  }
  // A click where the object is drawn now.
  static void ClickOn(const Ref<GameObject>& object) {
    ASSERT_NE(object, nullptr);
    platform::Vector3 c[4];
    object->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    platform::Input::InjectClick({(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f});
    platform::Engine::RunFrames(3);
  }
  void Keep(const std::string& name) {
    const char* dir = std::getenv("TOWERS_CAPTURE_DIR");
    if (dir == nullptr || *dir == '\0' || !platform::ScreenCapture::rendererAvailable()) return;
    int w = 0, h = 0;
    const auto pixels = platform::ScreenCapture::CapturePixels(w, h);
    if (pixels.empty()) return;
    platform::WritePng((std::filesystem::path(dir) / (name + "-" + std::to_string(GetParam().width) + "x" +
                                                      std::to_string(GetParam().height) + ".png"))
                           .string(),
                       w, h, pixels);
  }

  platform::testing::ScopedEngine engine;
  testing::MatchSceneDriver driver;
};

TEST_P(AreaRings, ClicksOnTheRingsWhereDrawnStepTheAreaAndTheButtonClaimsItsCells) {
  // At the start the area stands on the middle's corner point: every way is
  // open, each ring drawn on the screen and pulsing.
  EXPECT_EQ(AreaCell(), std::make_pair(0.5f, 0.5f));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Shown(i)) << scenes::kAreaRingNames[i];
    platform::Vector3 c[4];
    Ring(i)->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    EXPECT_GE(c[0].x, 0.0f);
    EXPECT_GE(c[0].y, 0.0f);
    EXPECT_LE(c[2].x, static_cast<float>(GetParam().width));
    EXPECT_LE(c[2].y, static_cast<float>(GetParam().height));
    EXPECT_GT(Ring(i)->GetComponentInChildren<platform::Slider>()->value(), 0.0f) << "ring " << i << " does not pulse";
  }
  const Ref<GameObject> confirm = GameObject::Find(config::frame::kAreaTokenButton);
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->activeInHierarchy());
  Keep("area-rings");

  // x + 1 once: the area reaches the board's edge, and that ring is gone.
  ClickOn(Ring(1));
  EXPECT_EQ(AreaCell(), std::make_pair(1.5f, 0.5f));
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(Shown(1));
  EXPECT_TRUE(Shown(0));
  // z - 1 twice: the other edge.
  ClickOn(Ring(2));
  ClickOn(Ring(2));
  EXPECT_EQ(AreaCell(), std::make_pair(1.5f, -1.5f));
  platform::Engine::RunFrames(2);
  EXPECT_FALSE(Shown(2));
  EXPECT_TRUE(Shown(3));
  // Back one way: its ring pulses again from the start.
  ClickOn(Ring(0));
  EXPECT_EQ(AreaCell(), std::make_pair(0.5f, -1.5f));
  platform::Engine::RunFrames(10);
  ASSERT_TRUE(Shown(1));
  EXPECT_GT(Ring(1)->GetComponentInChildren<platform::Slider>()->value(), 0.0f);
  Keep("area-rings-moved");

  // The button claims the four cells under the area; the rings go.
  ClickOn(confirm);
  platform::Engine::RunFrames(2);
  GameManager& gm = driver.gm();
  EXPECT_TRUE(gm.CardRules().zonePlaced);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(i)) << i;
  EXPECT_FALSE(confirm->activeInHierarchy());
  const platform::Vector2 cells[4] = {gm.CardRules().trackedPoint1, gm.CardRules().trackedPoint2,
                                      gm.CardRules().trackedPoint3, gm.CardRules().trackedPoint4};
  for (const platform::Vector2& c : cells) {
    EXPECT_TRUE(c.x == 0.0f || c.x == 1.0f) << c.x;
    EXPECT_TRUE(c.y == -2.0f || c.y == -1.0f) << c.y;
  }
  // The placements begin.
  EXPECT_TRUE(platform::Engine::RunUntil([&] { return gm.CardRules().scriptFlag; }, 300));

  // A new match (as "Play again" begins it) brings a new area to the middle,
  // with its rings, and the old one is gone from the board.
  gm.BeginMatch(false);
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return Area() != nullptr && Area()->activeInHierarchy(); }, 1200));
  platform::Engine::RunFrames(30);
  EXPECT_EQ(AreaCell(), std::make_pair(0.5f, 0.5f));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Shown(i)) << i;
  int areas = 0;
  for (const auto& o : platform::Object::FindObjectsOfType<platform::Transform>(true))
    areas += o->gameObject()->name() == Area()->name() ? 1 : 0;
  EXPECT_EQ(areas, 1);
  ClickOn(Ring(3));
  EXPECT_EQ(AreaCell(), std::make_pair(0.5f, 1.5f));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AreaRings, ::testing::Values(ScreenShape{1280, 720}, ScreenShape{750, 1334}),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace game
