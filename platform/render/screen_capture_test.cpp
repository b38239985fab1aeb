#include "platform/render/screen_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/camera.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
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


// An image shows its sprite's pixels, scaled to its rectangle and tinted by
// its colour: a 4x2 sprite sized to its pixels, then drawn 10 times larger at
// its place, each texel a 10x10 block (texel rows from the bottom); a clear
// texel shows what lies under it, an atlas sprite only its share of the
// texture, a filled image its filled share, and an image without sprite
// pixels stays a box of its colour.
TEST_F(ScreenCaptureTest, AnImageShowsItsSpritePixelsScaledToItsRectangleAndTinted) {
  Screen::SetResolution(100, 60);
  auto canvasObject = GameObject::NewUI("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto canvasRect = canvasObject->GetComponent<RectTransform>();
  canvasRect->set_sizeDelta({100, 60});
  canvasRect->set_position({50, 30, 0});
  auto pictureObject = GameObject::NewUI("Picture");
  pictureObject->transform()->SetParent(canvasObject->transform(), false);
  auto rect = pictureObject->GetComponent<RectTransform>();
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});  // stretched over the canvas until sized
  auto image = pictureObject->AddComponent<Image>();

  const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
  const Color32 clear(0, 0, 0, 0);
  auto texture = Texture2D::New(6, 2);
  // Bottom row: red green blue white | 2 atlas texels; top row: white, clear, ...
  texture->SetPixels32({red, green, blue, white, green, green, white, clear, red, blue, green, green});
  image->set_sprite(Sprite::Create(texture, Rect(0, 0, 4, 2), {0.5f, 0.5f}));
  image->SetNativeSize();
  EXPECT_EQ(rect->sizeDelta(), Vector2(4, 2));
  EXPECT_EQ(rect->anchorMax(), rect->anchorMin()) << "the size holds whatever the parent's";
  EXPECT_EQ(image->nativeSizeCalls(), 1);

  // 40 x 20 with its lower left corner at (10, 20) on the screen.
  rect->set_anchorMin({0.5f, 0.5f});
  rect->set_anchorMax({0.5f, 0.5f});
  rect->set_sizeDelta({40, 20});
  rect->set_anchoredPosition({-20, 0});
  camera->set_backgroundColor(Color(0, 0, 0, 1));
  int w = 0, h = 0;
  auto pixel = [&](const std::vector<std::uint8_t>& px, int x, int y) {
    const std::uint8_t* p = At(px, w, h, x, y);
    return Color32(p[0], p[1], p[2], p[3]);
  };
  auto px = ScreenCapture::CapturePixels(w, h);
  struct Spot {
    int x, y;
    Color32 expected;
  };
  for (const Spot& s : {Spot{15, 25, red}, Spot{25, 25, green}, Spot{35, 25, blue}, Spot{45, 25, white},
                        Spot{15, 35, white}, Spot{25, 35, Color32(0, 0, 0, 255)}, Spot{35, 35, red},
                        Spot{45, 35, blue}, Spot{10, 20, red}, Spot{49, 39, blue}, Spot{9, 25, Color32(0, 0, 0, 255)},
                        Spot{50, 25, Color32(0, 0, 0, 255)}, Spot{25, 40, Color32(0, 0, 0, 255)}}) {
    EXPECT_EQ(pixel(px, s.x, s.y), s.expected) << "at " << s.x << ", " << s.y;
  }
  // The colour tints the pixels.
  image->set_color(Color(0.5f, 1, 1, 1));
  px = ScreenCapture::CapturePixels(w, h);
  EXPECT_EQ(pixel(px, 45, 25), Color32(128, 255, 255, 255));
  EXPECT_EQ(pixel(px, 15, 25), Color32(128, 0, 0, 255));
  image->set_color(Color::white());
  // Only the filled share.
  image->set_type(Image::Type::Filled);
  image->set_fillAmount(0.5f);
  px = ScreenCapture::CapturePixels(w, h);
  EXPECT_EQ(pixel(px, 25, 25), green);
  EXPECT_EQ(pixel(px, 35, 25), Color32(0, 0, 0, 255));
  image->set_type(Image::Type::Simple);
  // An atlas sprite: the texture's last two columns, green over green.
  image->set_overrideSprite(Sprite::Create(texture, Rect(4, 0, 2, 2), {0.5f, 0.5f}));
  image->SetNativeSize();
  EXPECT_EQ(rect->sizeDelta(), Vector2(2, 2));
  rect->set_sizeDelta({40, 20});
  px = ScreenCapture::CapturePixels(w, h);
  for (const Spot& s : {Spot{12, 22, green}, Spot{47, 37, green}}) EXPECT_EQ(pixel(px, s.x, s.y), s.expected);
  // No sprite pixels: a box of the colour.
  image->set_overrideSprite(Sprite::Create(nullptr, Rect(0, 0, 4, 2), {0.5f, 0.5f}));
  image->set_color(Color(1, 1, 0, 1));
  px = ScreenCapture::CapturePixels(w, h);
  for (const Spot& s : {Spot{12, 22, Color32(255, 255, 0, 255)}, Spot{47, 37, Color32(255, 255, 0, 255)}})
    EXPECT_EQ(pixel(px, s.x, s.y), s.expected);
  // Without a sprite, the native size leaves the rectangle as it is.
  image->set_overrideSprite(nullptr);
  image->set_sprite(nullptr);
  image->SetNativeSize();
  EXPECT_EQ(rect->sizeDelta(), Vector2(40, 20));
}

}  // namespace
}  // namespace platform
