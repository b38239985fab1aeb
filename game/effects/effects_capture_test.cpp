// A frame of three effects at once, 0.4 s in: a worker's hop, a block growing
// in and a dome descending. The picture is written for a person to look at
// (set EFFECTS_CAPTURE_OUT to a folder to keep a copy); the test compares
// the positions that the picture shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/render/screen_capture.h"
#include "game/effects/board_effects.h"
#include "game/effects/effect_animations.h"
#include "game/testing/effect_scene.h"

namespace game {
namespace {

using platform::Vector3;
using testing::EffectScene;

// Where the centre of the object's model box lands on the picture.
Vector3 OnScreen(const platform::CaptureView& view, const platform::Ref<platform::GameObject>& object) {
  auto renderer = BoardEffects::ModelChild(object)->GetComponent<platform::Renderer>();
  return view.worldToScreen(renderer->bounds().center);
}

bool Inside(const platform::CaptureView& view, const Vector3& p) {
  return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(view.width) && p.y < static_cast<float>(view.height);
}

TEST(EffectsCapture, AHopAGrowInAndADescentMidway) {
  EffectScene scene;
  platform::Screen::SetResolution(360, 640, false);  // a phone held upright
  auto worker = scene.Worker("Worker0_0", {-4, 0, 0});
  auto block = scene.Piece("Level1_0_2", {0.85f, 0.85f, 0.8f, 1});
  auto dome = scene.Piece("Dome2_0", {0.2f, 0.35f, 0.9f, 1});
  scene.host->StartCoroutine(BoardEffects::MoveWorkerJump(worker, -4, 0, 0, -2, 0, 0));
  scene.host->StartCoroutine(EffectAnimations::GrowInEffectLinear(block, 0, 0, 4, 0));
  scene.host->StartCoroutine(EffectAnimations::DescendOntoDropInLandingEffect(dome, 4, 0.95f, 0, 0));
  EffectScene::RunFor(0.4f);

  // Midway: the worker coming down past the middle of its hop, the block
  // part grown on its cell, the dome still falling onto its cell.
  const Vector3 w = worker->transform()->position();
  EXPECT_NEAR(w.x, -2.4f, 0.3f);
  EXPECT_GT(w.y, 4.0f);
  EXPECT_LT(w.y, 8.0f);
  const float grown = block->transform()->localScale().x;
  EXPECT_GT(grown, 0.4f);
  EXPECT_LT(grown, 0.8f);
  EXPECT_NEAR(block->transform()->position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(block->transform()->position().z, 4.0f, 1e-4f);
  const Vector3 d = dome->transform()->position();
  EXPECT_NEAR(d.x, 4.0f, 1e-4f);
  EXPECT_NEAR(d.z, 0.0f, 1e-4f);
  EXPECT_GT(d.y, 5.0f);
  EXPECT_LT(d.y, 15.0f);

  // The picture shows each piece, the airborne ones above the cells they
  // are bound for.
  const platform::CaptureView view = platform::ScreenCapture::MainView();
  auto cell = [](const char* name) { return platform::GameObject::Find(name); };
  const Vector3 workerAt = OnScreen(view, worker), hopCell = OnScreen(view, cell("Cell-2_0"));
  const Vector3 domeAt = OnScreen(view, dome), domeCell = OnScreen(view, cell("Cell2_0"));
  const Vector3 blockAt = OnScreen(view, block), blockCell = OnScreen(view, cell("Cell0_2"));
  for (const Vector3& p : {workerAt, hopCell, domeAt, domeCell, blockAt, blockCell})
    EXPECT_TRUE(Inside(view, p)) << p.x << ", " << p.y << ", " << p.z;
  EXPECT_GT(workerAt.y, hopCell.y + 40);
  EXPECT_GT(domeAt.y, domeCell.y + 40);
  EXPECT_NEAR(blockAt.x, blockCell.x, 3.0f);
  EXPECT_NEAR(blockAt.y, blockCell.y, 15.0f);

  const std::string path = "effects_midway.png";
  platform::ScreenCapture::CaptureScreenshot(path);
  ASSERT_FALSE(platform::ScreenCapture::written().empty());
  const std::string written = platform::ScreenCapture::written().back();
  EXPECT_TRUE(std::filesystem::exists(written)) << written;
  if (const char* out = std::getenv("EFFECTS_CAPTURE_OUT"); out != nullptr) {
    std::filesystem::copy_file(written, std::filesystem::path(out) / path,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace game
