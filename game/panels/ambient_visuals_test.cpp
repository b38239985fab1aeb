// The ambient decorations frame by frame: the shader fade and its cap, the
// flicker's colours, the scrolling texture at its start, the sign's level
// pivot, the spinning children and the position lock's two frames.
#include "game/panels/ambient_visuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"

namespace game {
namespace {

namespace cfg = ambient_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Each test gets a fresh fixture and with it its own engine, so objects and time from one test
// don't reach the next.
class AmbientVisualsTest : public ::testing::Test {
 protected:
  // The renderer is returned so that a test can read back, through material(), what a component
  // wrote to it.
  static Ref<platform::MeshRenderer> Drawn(const Ref<GameObject>& go, const std::string& shader) {
    auto r = go->AddComponent<platform::MeshRenderer>();
    r->set_sharedMaterial(platform::Material::New(platform::Shader::Find(shader)));
    return r;
  }
  platform::testing::ScopedEngine engine;
};

TEST_F(AmbientVisualsTest, TheShaderFadeSwapsOnlyOtherShadersAndRisesToOneInASecond) {
  auto go = GameObject::New("Statue");
  auto plain = Drawn(go, "Towers/Plain");
  auto child = GameObject::New("Cape");
  child->transform()->SetParent(go->transform());
  // This name contains the tested substring without being equal to the fade shader's name, so it
  // shows that the match is partial. The child also shows that the search reaches below the object
  // itself.
  auto fading = Drawn(child, "Custom/FadeInSoft");
  auto swap = go->AddComponent<ShaderSwap>();
  // One step runs Start and then Update, so the fade already equals the frame's 0.25 s.
  Engine::Step(0.25f);
  EXPECT_EQ(plain->material()->shader()->name(), cfg::kFadeShaderName);
  EXPECT_EQ(fading->material()->shader()->name(), "Custom/FadeInSoft");
  EXPECT_FLOAT_EQ(plain->material()->GetFloat(std::string(cfg::kFadeProperty)), 0.25f);
  EXPECT_FLOAT_EQ(fading->material()->GetFloat(std::string(cfg::kFadeProperty)), 0.25f);
  Engine::Step(1.5f);  // a long frame reaches 1 and stops there
  EXPECT_FLOAT_EQ(swap->fade, 1.0f);
  platform::Object::DestroyImmediate(child);  // a renderer gone later is skipped
  Engine::Step(0.1f);
  // The surviving renderer still holds 1, so the null entry left by the cape didn't disturb the
  // update.
  EXPECT_FLOAT_EQ(plain->material()->GetFloat(std::string(cfg::kFadeProperty)), 1.0f);
}

TEST(ColorFlickerTest, NoiseMapsToAnUnclampedWarmColour) {
  // The factors behind the rows are 0, 1.5 and -1; the last two would fail if the components were
  // clamped to the range 0 to 1.
  const struct { float noise; platform::Color colour; } table[] = {
      {0.4f, {0, 0, 0, 1}},
      {1.0f, {1.5f * 197 / 255, 1.5f * 83 / 255, 1.5f * 29 / 255, 1}},
      {0.0f, {-197.0f / 255, -83.0f / 255, -29.0f / 255, 1}}};
  for (const auto& row : table) {
    const platform::Color c = ColorFlicker::FlickerColour(row.noise);
    EXPECT_NEAR(c.r, row.colour.r, 1e-5f) << row.noise;
    EXPECT_NEAR(c.g, row.colour.g, 1e-5f) << row.noise;
    EXPECT_NEAR(c.b, row.colour.b, 1e-5f) << row.noise;
    // Alpha is a constant, not scaled by the noise, hence the exact comparison.
    EXPECT_EQ(c.a, 1.0f);
  }
}

TEST_F(AmbientVisualsTest, TheFlickerWritesItsColourEveryFrame) {
  auto go = GameObject::New("Brazier");
  auto r = Drawn(go, "Towers/Glow");
  go->AddComponent<ColorFlicker>();
  Engine::Step(0.1f);
  // The default speed is 1, so the noise is sampled at the plain time; the clock still reads what
  // Update saw, as no step has run since.
  const float n = platform::Mathf::PerlinNoise(0.0f, platform::Time::time());
  EXPECT_EQ(r->material()->GetColor(std::string(cfg::kFlickerColourProperty)), ColorFlicker::FlickerColour(n));
}

TEST_F(AmbientVisualsTest, TheTextureStartsAtItsOffsetAndTilingThenDrifts) {
  auto go = GameObject::New("Water");
  auto r = Drawn(go, "Towers/Water");
  auto scroll = go->AddComponent<TextureScroll>();
  // Start and Update are called by hand because a step would advance the clock first. At time 0
  // the sine is 0, which leaves the bare offset and tiling.
  scroll->Start();
  scroll->Update();  // at t = 0
  const std::string tex(cfg::kScrollTextureProperty);
  EXPECT_EQ(r->material()->GetTextureOffset(tex), (platform::Vector2{-0.5f, -0.4f}));
  EXPECT_EQ(r->material()->GetTextureScale(tex), (platform::Vector2{10, 10}));
  // At t = 40 the vertical offset is -0.4 + 1.0 = 0.6 and the vertical tiling is 10 * (1 + 0.05 *
  // sin 2), about 10.45.
  for (int i = 0; i < 40; ++i) Engine::Step(1.0f);
  const float t = platform::Time::time();
  EXPECT_NEAR(r->material()->GetTextureOffset(tex).y, -0.4f + 0.025f * t, 1e-4f);
  EXPECT_NEAR(r->material()->GetTextureScale(tex).y, 10.0f * (1.0f + 0.05f * std::sin(0.05f * t)), 1e-4f);
}

TEST_F(AmbientVisualsTest, TheSignsPivotKeepsOnlyItsYawWhateverTheCameraHeight) {
  auto cam = GameObject::New("Camera");
  // The tag lets Camera::main() find this camera; with none found, Update returns before touching
  // the pivot and the yaw check would fail.
  cam->set_tag("MainCamera");
  cam->AddComponent<platform::Camera>();
  auto pivot = GameObject::New("Pivot");
  auto sign = GameObject::New("Sign");
  sign->transform()->SetParent(pivot->transform(), false);
  sign->AddComponent<Billboard>();
  for (const Vector3& at : {Vector3{0, 30, -10}, Vector3{5, -8, 3}, Vector3{-4, 0, 7}}) {
    cam->transform()->set_position(at);
    // The swing runs during these steps too, but it turns the sign and not the pivot, so the
    // angles read below are unaffected by it.
    Engine::Step(0.3f);
    const Vector3 e = pivot->transform()->localEulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // With a height difference the 60 degrees are turned about a tilted axis, and levelling then
    // changes the yaw: for the camera at (0, 30, -10) the turn comes out near 80 degrees. The
    // exact check therefore runs for the last position only.
    if (at.y != 0.0f) continue;
    // Level with the camera: turned 60 degrees from facing it.
    const float facing = std::atan2(at.x, at.z) * platform::Mathf::Rad2Deg;
    // For (-4, 0, 7) the facing yaw is about -29.7, so the pivot should read about 30.3. Adding
    // two full turns keeps the value given to fmod positive.
    EXPECT_NEAR(std::fmod(e.y - facing - 60.0f + 720.0f, 360.0f), 0.0f, 0.05f);
  }
}

TEST_F(AmbientVisualsTest, TheChildrenSpinAtTwentyAndTenDegreesASecondAndStayLevel) {
  auto go = GameObject::New("Mobile");
  auto a = GameObject::New("A");
  a->transform()->SetParent(go->transform(), false);
  // The starting tilt is there to be lost: the spinner writes 0 for pitch and roll.
  a->transform()->set_localEulerAngles({30, 0, 10});
  auto b = GameObject::New("B");
  b->transform()->SetParent(go->transform(), false);
  // Added after both children are parented, since Start picks them by index: A gets the faster
  // spin, B the slower.
  go->AddComponent<ChildSpinner>();
  for (int i = 0; i < 10; ++i) Engine::Step(0.1f);
  EXPECT_NEAR(a->transform()->localEulerAngles().y, 20.0f, 0.05f);
  EXPECT_NEAR(a->transform()->localEulerAngles().x, 0.0f, 1e-3f);
  EXPECT_NEAR(b->transform()->localEulerAngles().y, 10.0f, 0.05f);
}

TEST_F(AmbientVisualsTest, ThePositionLockMovesTheOldZIntoY) {
  auto go = GameObject::New("Locked");
  go->transform()->set_position({1, 2, 3});
  go->AddComponent<PositionLock>()->lockedZ = 5;
  Engine::Step();
  // The old z, 3, moves into y and z becomes 5; the next frame moves that 5 into y, and from then
  // on the position no longer changes.
  EXPECT_EQ(go->transform()->position(), (Vector3{1, 3, 5}));
  Engine::Step();
  EXPECT_EQ(go->transform()->position(), (Vector3{1, 5, 5}));
  Engine::Step();
  EXPECT_EQ(go->transform()->position(), (Vector3{1, 5, 5}));
}

}  // namespace
}  // namespace game
