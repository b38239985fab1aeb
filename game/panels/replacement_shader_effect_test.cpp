// The replacement-shader effect over its first frames: the plain copy, the
// set-up of its textures, cameras and materials, and the values it sends
// again only when they change.
#include "game/panels/replacement_shader_effect.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"

namespace game {
namespace {

namespace cfg = replacement_shader_config;
using platform::Engine;
using platform::GameObject;
using platform::Ref;

// The fixture builds a camera object that carries the effect, plus two helper cameras and two
// render textures of 320 by 180. Fields are filled by hand here, before the first Frame() lets the
// engine run the effect's updates.
class ReplacementShaderEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto go = GameObject::New("Camera");
    camera = go->AddComponent<platform::Camera>();
    camera->set_fieldOfView(40);
    camera->set_farClipPlane(200);
    effect = go->AddComponent<ReplacementShaderEffect>();
    // Each helper camera sits on an object of its own that starts inactive, so a later
    // activeSelf() of true can only come from the effect's set-up.
    for (auto* helper : {&effect->firstCamera, &effect->secondCamera}) {
      auto h = GameObject::New("Helper");
      h->SetActive(false);
      *helper = h->AddComponent<platform::Camera>();
    }
    effect->firstReplacementShader = platform::Shader::Find("Towers/DepthA");
    effect->secondReplacementShader = platform::Shader::Find("Towers/DepthB");
    effect->combineShader = platform::Shader::Find("Towers/Combine");
    effect->finalShader = platform::Shader::Find("Towers/Final");
    source = platform::RenderTexture::New(320, 180, 0);
    screen = platform::RenderTexture::New(320, 180, 0);
    // The record is emptied last, so the blit counts in the tests start at zero.
    platform::Graphics::ClearRecord();
  }
  // One frame is the engine's updates first and then the image pass, called by hand. A size noted
  // in the image pass can therefore be acted on only in the next frame's updates.
  void Frame() {
    Engine::Step();
    effect->OnRenderImage(source, screen);
  }
  // Reads through combineMaterial, which the set-up creates, so call it only after the second
  // Frame().
  platform::Vector4 Params() const { return effect->combineMaterial->GetVector(std::string(cfg::kCombineVector)); }

  platform::testing::ScopedEngine engine;
  Ref<platform::Camera> camera;
  Ref<ReplacementShaderEffect> effect;
  Ref<platform::RenderTexture> source, screen;
};

TEST_F(ReplacementShaderEffectTest, TheFirstImageIsCopiedAndTheSetUpFollowsInTheNextUpdate) {
  Frame();
  ASSERT_EQ(platform::Graphics::blits().size(), 1u);
  EXPECT_EQ(platform::Graphics::blits()[0].material, nullptr);
  EXPECT_EQ(effect->width, 320);
  EXPECT_EQ(effect->height, 180);
  // The first image pass has stored the size, but no update has run since, so the set-up is still
  // to come.
  EXPECT_EQ(effect->mainCamera, nullptr);
  Frame();
  ASSERT_EQ(effect->mainCamera, camera);
  EXPECT_EQ(effect->firstTexture->width(), 320);
  EXPECT_EQ(effect->firstTexture->depth(), 24);
  EXPECT_EQ(effect->resultTexture->depth(), 0);
  EXPECT_EQ(effect->resultTexture->filterMode(), platform::FilterMode::Point);
  EXPECT_TRUE(effect->firstCamera->gameObject()->activeSelf());
  EXPECT_EQ(effect->secondCamera->targetTexture(), effect->secondTexture);
  EXPECT_EQ(effect->firstCamera->replacementShader(), effect->firstReplacementShader);
  EXPECT_EQ(effect->secondCamera->replacementTag(), cfg::kReplacementTag);
  EXPECT_EQ(effect->firstCamera->fieldOfView(), 40.0f);
  EXPECT_EQ(effect->secondCamera->farClipPlane(), 200.0f);
  EXPECT_EQ(platform::Shader::GetGlobalVector(std::string(cfg::kGlobalVector)).z, 350.0f);
  // Two passes a frame from now on: the combine, then the final draw.
  const auto& blits = platform::Graphics::blits();
  // Three in total: the plain copy of the first frame and the two passes of the second.
  ASSERT_EQ(blits.size(), 3u);
  EXPECT_EQ(blits[1].source, effect->firstTexture);
  EXPECT_EQ(blits[1].destination, effect->resultTexture);
  EXPECT_EQ(blits[2].material, effect->finalMaterial);
  // paramB 1 against its last value 0: the reordered vector goes out at once.
  EXPECT_EQ(Params(), (platform::Vector4{1, 1, 1, 0}));
}

TEST_F(ReplacementShaderEffectTest, WithParamBZeroTheFirstVectorStaysUntilAParameterChanges) {
  // Different values for paramA and paramC make the order visible: with paramB at 0 the vector is
  // A, C, B, giving (2, 3, 0, 0).
  effect->paramA = 2, effect->paramB = 0, effect->paramC = 3;
  Frame();
  Frame();
  EXPECT_EQ(Params(), (platform::Vector4{2, 3, 0, 0}));
  Frame();
  EXPECT_EQ(Params(), (platform::Vector4{2, 3, 0, 0}));
  // A changed paramB sends the vector again with the first two swapped: C, A, B gives (3, 2, 0.5,
  // 0).
  effect->paramB = 0.5f;
  Frame();
  EXPECT_EQ(Params(), (platform::Vector4{3, 2, 0.5f, 0}));
}

TEST_F(ReplacementShaderEffectTest, ATintOrGlobalChangeIsSentOnceNotEveryFrame) {
  Frame();
  // The second frame completes the set-up, so finalMaterial exists before the changes below.
  Frame();
  effect->tint = platform::Color::red();
  effect->globalValue = 3;
  Frame();
  EXPECT_EQ(effect->finalMaterial->color(), platform::Color::red());
  EXPECT_EQ(platform::Shader::GetGlobalInt(std::string(cfg::kGlobalInt)), 3);
  // Values written from elsewhere stay until the effect's own change.
  effect->finalMaterial->set_color(platform::Color::blue());
  // 7 differs from the effect's own globalValue of 3, so a repeated send in the next frame would
  // overwrite it and fail the test.
  platform::Shader::SetGlobalInt(std::string(cfg::kGlobalInt), 7);
  Frame();
  EXPECT_EQ(effect->finalMaterial->color(), platform::Color::blue());
  EXPECT_EQ(platform::Shader::GetGlobalInt(std::string(cfg::kGlobalInt)), 7);
}

}  // namespace
}  // namespace game
