// A small scene that uses the services together, frame by frame: a
// component's coroutine tweens its object across the screen, waits, plays a
// sound and reports an achievement; a screen capture of the result is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/coroutine.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/render/render.h"
#include "platform/render/screen_capture.h"
#include "platform/services/social.h"
#include "platform/tween/lean_tween.h"
#include "platform/ui/ui.h"

namespace platform {
namespace {

constexpr const char* kAchievement = "demo_crossing";
constexpr const char* kSound = "event:/UI/Reward";

class Courier : public MonoBehaviour {
 public:
  bool reported = false;
  bool reportResult = false;
  void Start() override { StartCoroutine(Run()); }

  IEnumerator Run() {
    LeanTween::moveX(gameObject(), 100.0f, 1.0f).setEase(LeanTweenType::easeInOutQuad);
    co_yield WaitForSeconds(1.0f);
    co_yield WaitForSeconds(0.5f);
    EventInstance sound = RuntimeManager::CreateInstance(kSound);
    sound.setVolume(0.8f);
    sound.start();
    sound.release();
    Social::ReportProgress(kAchievement, 100.0, [self = Ref<Courier>(this)](bool ok) {
      if (!self) return;  // the answer may come after the object is gone
      self->reported = true;
      self->reportResult = ok;
    });
  }
};

TEST(DemoSceneTest, CoroutineTweenSoundAchievementAndCapture) {
  testing::ScopedEngine engine;
  Screen::SetResolution(320, 180);
  Social::localUser().Authenticate(nullptr);

  // A backdrop panel on an overlay canvas, and the courier in the world.
  auto canvasObject = GameObject::NewUI("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto canvasRect = canvasObject->GetComponent<RectTransform>();
  canvasRect->set_sizeDelta({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
  canvasRect->set_position({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
  auto banner = GameObject::NewUI("Banner");
  banner->transform()->SetParent(canvasObject->transform(), false);
  auto bannerRect = banner->GetComponent<RectTransform>();
  bannerRect->set_sizeDelta({100, 30});
  bannerRect->set_anchoredPosition({0, 60});  // above the middle
  banner->AddComponent<Image>()->set_color({0.2f, 0.6f, 1.0f, 1.0f});

  auto cameraObject = GameObject::New("Main Camera");
  cameraObject->set_tag("MainCamera");
  auto camera = cameraObject->AddComponent<Camera>();
  camera->set_orthographic(true);
  camera->set_orthographicSize(60.0f);  // 120 units high, 213 wide at 16:9
  camera->set_backgroundColor(Color::gray());
  cameraObject->transform()->set_position({50, 0, -10});

  auto courierObject = GameObject::New("Courier");
  courierObject->transform()->set_localScale({10, 10, 10});
  auto renderer = courierObject->AddComponent<MeshRenderer>();
  renderer->set_sharedMaterial(Material::New());
  renderer->material()->set_color(Color::red());
  auto courier = courierObject->AddComponent<Courier>();

  std::vector<float> xs;
  for (int frame = 0; frame < 20; ++frame) {
    Engine::Step(0.1f);
    xs.push_back(courierObject->transform()->position().x);
  }
  // The tween began in the first frame (Start, then the tween step) and took
  // ten frames of 0.1 s with an in-out curve: slow, fast, slow.
  EXPECT_NEAR(xs[0], 2.0f, 1e-3f);
  EXPECT_NEAR(xs[4], 50.0f, 1e-3f);
  EXPECT_NEAR(xs[9], 100.0f, 1e-3f);
  EXPECT_LT(xs[1] - xs[0], xs[5] - xs[4]);
  EXPECT_FLOAT_EQ(xs[19], 100.0f);

  // The sound played 1.5 s after the start, once.
  ASSERT_EQ(RuntimeManager::StartedPaths(), std::vector<std::string>{kSound});
  const auto& calls = RuntimeManager::Calls();
  auto start = std::find_if(calls.begin(), calls.end(), [](const AudioCall& c) { return c.op == "start"; });
  EXPECT_FLOAT_EQ(start->value, 0.8f);
  EXPECT_NEAR(start->time, 1.5, 0.11);

  // The achievement answered and is stored in the data folder.
  EXPECT_TRUE(courier->reported);
  EXPECT_TRUE(courier->reportResult);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(engine.dataFolder()) / "social.txt"));
  Social::Reset();  // as after a restart
  EXPECT_DOUBLE_EQ(Social::Progress(kAchievement), 100.0);

  ScreenCapture::CaptureScreenshot("captures/demo.png");
  const std::filesystem::path png = std::filesystem::path(engine.dataFolder()) / "captures" / "demo.png";
  ASSERT_TRUE(std::filesystem::exists(png));
  std::ifstream in(png, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(bytes[1], 'P');
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
  };
  EXPECT_EQ(be32(16), static_cast<std::uint32_t>(Screen::width()));
  EXPECT_EQ(be32(20), static_cast<std::uint32_t>(Screen::height()));

  // The banner shows above the middle of the picture in its colour, the
  // courier as a red box where it stopped (x = 100, right of the centre), on
  // the camera's grey.
  int w = 0, h = 0;
  const std::vector<std::uint8_t> pixels = ScreenCapture::CapturePixels(w, h);
  auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4]; };
  EXPECT_EQ(at(w / 2, h / 2 + 60)[2], 255);  // blue banner
  EXPECT_EQ(at(w / 2, h / 2 + 60)[0], 51);
  const Vector3 courierOnScreen = camera->WorldToScreenPoint({100, 0, 0});
  const std::uint8_t* red = at(static_cast<int>(courierOnScreen.x), static_cast<int>(courierOnScreen.y));
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  EXPECT_EQ(at(2, 2)[0], 128);  // grey background
}

}  // namespace
}  // namespace platform
