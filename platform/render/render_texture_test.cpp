/*
 * Follows one red texel from a small texture through a scaled blit into a render texture and back
 * out by a read-back, then checks that a camera's render state is kept between lookups.
 */
#include "platform/render/render_texture.h"

#include <gtest/gtest.h>

#include "platform/core/testing.h"

namespace platform {
namespace {

TEST(RenderTextureTest, BlitReadPixelsAndCameraState) {
  testing::ScopedEngine engine;
  Ref<Texture2D> source = Texture2D::New(2, 2);
  source->SetPixel(1, 0, Color::red());
  Ref<RenderTexture> target = RenderTexture::New(4, 4, 24);
  Ref<Material> combine = Material::New(Shader::Find("Hidden/Combine"));
  Graphics::Blit(source, target, combine);
  ASSERT_EQ(Graphics::blits().size(), 1u);
  EXPECT_EQ(Graphics::blits()[0].material, combine);
  EXPECT_EQ(target->pixels()[3], Color32(255, 0, 0, 255));  // (3, 0) samples source (1, 0)

  RenderTexture::set_active(target);
  Ref<Texture2D> sample = Texture2D::New(2, 1);
  // Sample (0, 0) takes target (2, 0), which the blit filled from source column 2 * 2 / 4 = 1, the
  // red one.
  ReadPixels(*sample, Rect{2, 0, 2, 1}, 0, 0);
  EXPECT_EQ(sample->GetPixel(0, 0), Color::red());
  RenderTexture::set_active(nullptr);

  auto camera = GameObject::New("aux")->AddComponent<Camera>();
  auto state = CameraRenderState::Of(camera);
  state->SetReplacementShader(Shader::Find("Hidden/Depth"), "RenderType");
  state->set_targetTexture(target);
  // The second lookup must find the component added by the first, not add another.
  EXPECT_EQ(CameraRenderState::Of(camera), state);
  EXPECT_EQ(state->replacementShader()->name(), "Hidden/Depth");
  EXPECT_EQ(state->replacementTag(), "RenderType");
}

}  // namespace
}  // namespace platform
