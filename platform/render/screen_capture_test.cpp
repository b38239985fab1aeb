#include "platform/render/screen_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/render/text_raster.h"
#include "platform/services/png.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

class Snapper : public MonoBehaviour {
 public:
  void Update() override {
    if (Time::frameCount() == 2) ScreenCapture::CaptureScreenshot("shots/frame2.png");
  }
};

class ScreenCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(64, 48);
    auto cam = GameObject::New("Main Camera");
    cam->set_tag("MainCamera");
    camera = cam->AddComponent<Camera>();
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color::black());
    cam->transform()->set_position({0, 0, -10});
  }
  Ref<MeshRenderer> Box(const Vector3& at, const Color& colour) {
    auto go = GameObject::New("box");
    go->transform()->set_position(at);
    auto r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(Material::New());
    r->sharedMaterial()->set_color(colour);
    return r;
  }
  const std::uint8_t* At(const std::vector<std::uint8_t>& px, int w, int h, int x, int y) {
    return &px[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
  }
  testing::ScopedEngine engine;
  Ref<Camera> camera;
};

TEST_F(ScreenCaptureTest, NearBoxesCoverFarOnesAndCulledLayersAreLeftOut) {
  Box({0, 0, 5}, Color::red())->owner()->transform()->set_localScale({4, 4, 1});  // far and large
  Box({0, 0, 0}, Color::green());                                                 // near, in front
  auto hidden = Box({2, 2, 0}, Color::blue());
  hidden->owner()->set_layer(5);
  camera->set_cullingMask(~(1 << 5));
  int w = 0, h = 0;
  const auto px = ScreenCapture::CapturePixels(w, h);
  const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  const std::uint8_t* middle = At(px, w, h, static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_EQ(middle[1], 255);  // green in front
  EXPECT_EQ(middle[0], 0);
  const Vector3 edge = camera->WorldToScreenPoint({1.5f, 0, 5});
  EXPECT_EQ(At(px, w, h, static_cast<int>(edge.x), static_cast<int>(edge.y))[0], 255);  // red around it
  const Vector3 blue = camera->WorldToScreenPoint({2, 2, 0});
  EXPECT_EQ(At(px, w, h, static_cast<int>(blue.x), static_cast<int>(blue.y))[2], 0);  // culled
  EXPECT_EQ(At(px, w, h, 0, 0)[0], 0);  // background
}

TEST_F(ScreenCaptureTest, ACaptureAskedForDuringAFrameIsWrittenAtItsEnd) {
  GameObject::New("snapper")->AddComponent<Snapper>();
  Box({0, 0, 0}, Color::green());
  Engine::RunFrames(3);
  const std::string expected = (std::filesystem::path(engine.dataFolder()) / "shots" / "frame2.png").string();
  ASSERT_EQ(ScreenCapture::written(), std::vector<std::string>{expected});
  EXPECT_TRUE(std::filesystem::exists(expected));
  // The file is compressed and holds the picture the frame showed.
  EXPECT_LT(std::filesystem::file_size(expected), 64u * 48u * 4u / 4);
  std::ifstream in(expected, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const DecodedImage image = DecodePng(bytes);
  int w = 0, h = 0;
  const std::vector<std::uint8_t> shown = ScreenCapture::CapturePixels(w, h);
  EXPECT_EQ(image.width, w);
  EXPECT_EQ(image.height, h);
  EXPECT_EQ(image.rgba, shown);
  const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_EQ(At(image.rgba, w, h, static_cast<int>(centre.x), static_cast<int>(centre.y))[1], 255);
}

// A label on an overlay canvas is drawn in its colour inside its box only:
// centred, its ink lies around the box's middle; a longer text wraps onto
// more rows; a text too big for its box shrinks when it may.
TEST_F(ScreenCaptureTest, LabelsAreDrawnInTheirBoxAndColour) {
  if (!text_raster::Available()) GTEST_SKIP() << "no FreeType font on this machine";
  Screen::SetResolution(200, 100);
  auto canvasObject = GameObject::NewUI("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto canvasRect = canvasObject->GetComponent<RectTransform>();
  canvasRect->set_sizeDelta({200, 100});
  canvasRect->set_position({100, 50, 0});
  auto labelObject = GameObject::NewUI("Label");
  labelObject->transform()->SetParent(canvasObject->transform(), false);
  auto rect = labelObject->GetComponent<RectTransform>();
  rect->set_sizeDelta({120, 40});
  rect->set_anchoredPosition({0, 0});  // x 40..160, y 30..70
  auto label = labelObject->AddComponent<Text>();
  label->set_color(Color::white());
  label->set_fontSize(20);
  label->set_alignment(TextAnchor::MiddleCenter);
  label->set_text("Play");

  struct Ink {
    int inside = 0, outside = 0, rows = 0;
    int minX = 1 << 20, maxX = -1;
  };
  auto ink = [this] {
    int w = 0, h = 0;
    const auto px = ScreenCapture::CapturePixels(w, h);
    Ink out;
    for (int y = 0; y < h; ++y) {
      bool row = false;
      for (int x = 0; x < w; ++x) {
        if (At(px, w, h, x, y)[0] < 100) continue;
        const bool in = x >= 40 && x < 160 && y >= 30 && y < 70;
        (in ? out.inside : out.outside)++;
        out.minX = std::min(out.minX, x);
        out.maxX = std::max(out.maxX, x);
        row = true;
      }
      out.rows += row ? 1 : 0;
    }
    return out;
  };
  const Ink play = ink();
  EXPECT_GT(play.inside, 40);
  EXPECT_EQ(play.outside, 0);
  EXPECT_LT(std::abs((play.minX + play.maxX) / 2 - 100), 6) << "centred";

  label->set_fontSize(12);
  label->set_text("Ready to play the next match");
  const Ink wrapped = ink();
  EXPECT_EQ(wrapped.outside, 0);
  EXPECT_GT(wrapped.rows, play.rows) << "two lines";

  label->set_fontSize(80);
  label->set_resizeTextForBestFit(true);
  label->set_resizeTextMaxSize(80);
  label->set_resizeTextMinSize(8);
  label->set_text("Play");
  const Ink fitted = ink();
  EXPECT_GT(fitted.inside, 40);
  EXPECT_EQ(fitted.outside, 0);
}

}  // namespace
}  // namespace platform
