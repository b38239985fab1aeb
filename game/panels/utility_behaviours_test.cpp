// The tap-pop object through taps on the camera, the video text label, the
// loading cover and the viewport placement on the notched phone and others.
#include "game/panels/utility_behaviours.h"

#include <gtest/gtest.h>

#include "app/protected_prefs.h"
#include "game/testing/tap_responder_fixture.h"
#include "platform/audio/audio.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/video.h"

namespace game {
namespace {

namespace cfg = utility_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;

// Puts the helper on the fixture's target and reads the results from outside: effects as children
// of the target, sounds as recorded starts.
class SoundVisibilityHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered under the path the helper loads from, and before any tap, since the pop looks the
    // prefab up when it happens.
    platform::Resources::RegisterPrefab(std::string(cfg::kPopEffectPrefab), [] { return GameObject::New("TapPop"); });
    helper = f.target->AddComponent<SoundVisibilityHelper>();
    platform::RuntimeManager::ClearCalls();
    Engine::Step(0.01f);
  }
  // The effect is instantiated under the tapped object, so the child count is the number of pops.
  int Effects() const { return f.target->transform()->childCount(); }
  std::size_t Sounds() const { return platform::RuntimeManager::Count("start", cfg::kPopSound); }
  testing::TapResponderFixture f;
  Ref<SoundVisibilityHelper> helper;
};

TEST_F(SoundVisibilityHelperTest, AShortTapHidesTheObjectSpawnsTheEffectOnceAndPlaysOneSound) {
  f.Press(0.12f);  // too long
  EXPECT_EQ(Effects(), 0);
  // Under the 0.1 s limit, so this is the press that pops.
  f.Press(0.04f);
  EXPECT_EQ(Effects(), 1);
  EXPECT_FALSE(f.renderer->enabled());
  EXPECT_TRUE(helper->spawned);
  // The release handler and the pop routine can both start the sound; the shared flag has to keep
  // it to one.
  EXPECT_EQ(Sounds(), 1u);
  EXPECT_TRUE(helper->soundPlaying);
  // Another quick tap, while the sound still plays and after: nothing.
  f.Press(0.04f);
  // Long enough for the sound to end, so the last press is stopped by spawned alone and not by a
  // sound still playing.
  f.Run(0.4f);
  EXPECT_FALSE(helper->soundPlaying);
  f.Press(0.04f);
  EXPECT_EQ(Effects(), 1);
  EXPECT_EQ(Sounds(), 1u);
}

TEST_F(SoundVisibilityHelperTest, WithTheSoundOffOrOverTheInterface) {
  f.CoverWithButton();
  f.Press(0.04f);
  EXPECT_EQ(Effects(), 0);
  // Takes the covering button away at once, so the same press now reaches the object.
  platform::Object::DestroyImmediate(GameObject::Find("TapCanvas"));
  // The switch must silence the sound only; the effect and the hiding go on as before.
  testing::TapResponderFixture::SetSound(false);
  f.Press(0.04f);
  EXPECT_EQ(Effects(), 1);
  EXPECT_FALSE(f.renderer->enabled());
  EXPECT_EQ(platform::RuntimeManager::Count("start"), 0u);
}

TEST(TextMeshValueLabelTest, TheLabelShowsThePlayersCurrentText) {
  platform::testing::ScopedEngine engine;
  auto go = GameObject::New("Caption");
  auto label = go->AddComponent<TextMeshValueLabel>();
  label->textMesh = go->AddComponent<platform::TextMesh>();
  label->source = GameObject::New("Video")->AddComponent<platform::VideoStreamPlayer>();
  // The source is set before the frames run, since the label copies from it in its update.
  label->source->PlayUrl("https://videos.example/card.mp4");
  Engine::RunFrames(5, 0.1f);
  // Compared with the player's own text and not a fixed string, so the test does not depend on
  // what the player shows at that moment.
  EXPECT_EQ(label->textMesh->text(), label->source->CurrentText());
}

TEST(PrefsAlphaToggleTest, TheCoverShowsOnlyWhenTheSettingHoldsItsShownValue) {
  // A null value stands for a setting that was never stored. The last row differs from the shown
  // value only in its capital letter and must leave the cover hidden.
  const struct { const char* value; float alpha; } table[] = {
      {nullptr, 0.0f}, {"shown", 1.0f}, {"hidden", 0.0f}, {"Shown", 0.0f}};
  for (const auto& row : table) {
    platform::testing::ScopedEngine engine;
    if (row.value != nullptr) app::ProtectedPrefs::SetString(std::string(cfg::kLoadingCoverKey), row.value);
    auto go = GameObject::NewUI("Cover");
    auto toggle = go->AddComponent<PrefsAlphaToggle>();
    toggle->coverGroup = go->AddComponent<platform::CanvasGroup>();
    // The cover group is assigned after the component is added but before this step, in which
    // Start runs and reads it.
    Engine::Step();
    EXPECT_EQ(toggle->coverGroup->alpha(), row.alpha) << (row.value ? row.value : "missing");
  }
}

TEST(DeviceViewportPlacerTest, TheNotchedPhoneMovesThePointInwardsAndOthersLeaveIt) {
  // Generation 39 shifts the point by 0.05 towards the middle: 0.9 to 0.85 and 0.1 to 0.15.
  // Exactly 0.5 counts as the left side and goes to 0.55. Generations 0 and 40 leave the point as
  // it is.
  const struct { int generation; float x, placedX; } table[] = {
      {39, 0.9f, 0.85f}, {39, 0.5f, 0.55f}, {39, 0.1f, 0.15f}, {0, 0.9f, 0.9f}, {40, 0.1f, 0.1f}};
  for (const auto& row : table) {
    platform::testing::ScopedEngine engine;
    // Set before the first step, because the placer reads the generation once, when it starts.
    platform::iOS::Device::set_generation(static_cast<platform::iOS::DeviceGeneration>(row.generation));
    auto cam = GameObject::New("Camera");
    // Camera::main finds the camera by this tag; without it the object would not be placed.
    cam->set_tag("MainCamera");
    auto camera = cam->AddComponent<platform::Camera>();
    auto go = GameObject::New("Corner");
    auto placer = go->AddComponent<DeviceViewportPlacer>();
    placer->viewportPoint = {row.x, 0.5f, 10};
    Engine::Step();
    // The second frame shows that the shift is applied once: a repeat would take 0.9 to 0.80.
    Engine::Step();
    EXPECT_NEAR(placer->viewportPoint.x, row.placedX, 1e-5f);
    const platform::Vector3 expected = camera->ViewportToWorldPoint({row.placedX, 0.5f, 10});
    // The distance between the two points covers all three axes in one check.
    EXPECT_NEAR((go->transform()->position() - expected).magnitude(), 0.0f, 1e-4f) << row.generation << " " << row.x;
    // The generation is set on the device as a whole, not on this row's objects, so it is put back
    // for whatever runs next.
    platform::iOS::Device::set_generation(platform::iOS::DeviceGeneration::Unknown);
  }
}

}  // namespace
}  // namespace game
