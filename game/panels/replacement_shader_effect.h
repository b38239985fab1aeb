#pragma once
// An image effect on a camera: two further cameras draw the scene again with
// replacement shaders into off-screen textures, a combine pass draws the
// first of them with the second into a result texture, and a final pass
// draws the camera's own image with that result. It waits for the first
// image to learn the size, builds its textures and materials once, and then
// keeps the helper cameras and the shader values in step with the camera.
//
// Main thread only. The render pass calls OnRenderImage for the camera.
#include <string_view>

#include "platform/core/camera.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/render/render_texture.h"

namespace game {

namespace replacement_shader_config {
inline constexpr std::string_view kReplacementTag = "RenderType";
inline constexpr std::string_view kCombineTexture = "_SecondTex";
inline constexpr std::string_view kCombineVector = "_Params";
inline constexpr std::string_view kCombineMatrix = "_CameraRotation";
inline constexpr std::string_view kFinalTexture = "_EffectTex";
inline constexpr std::string_view kGlobalInt = "_EffectMode";
inline constexpr std::string_view kGlobalVector = "_EffectFrustum";
}  // namespace replacement_shader_config

class ReplacementShaderEffect : public platform::MonoBehaviour {
 public:
  float paramA = 1.0f;
  float lastParamA = 0.0f;
  float paramB = 1.0f;
  float lastParamB = 0.0f;
  float paramC = 1.0f;
  float lastParamC = 0.0f;
  int globalValue = 0;
  int lastGlobalValue = 0;
  platform::Color tint = platform::Color::black();
  platform::Color lastTint;
  platform::Ref<platform::RenderTexture> firstTexture;
  platform::Ref<platform::RenderTexture> secondTexture;
  platform::Ref<platform::Camera> mainCamera;
  platform::Ref<platform::Shader> firstReplacementShader;
  platform::Ref<platform::Material> combineMaterial;
  platform::Ref<platform::Shader> combineShader;
  platform::Ref<platform::Camera> firstCamera;
  platform::Ref<platform::Shader> finalShader;
  platform::Ref<platform::RenderTexture> resultTexture;
  platform::Ref<platform::Material> finalMaterial;
  platform::Ref<platform::Shader> secondReplacementShader;
  platform::Ref<platform::Camera> secondCamera;
  int width = -1;
  int height = 0;

  void OnRenderImage(const platform::Ref<platform::Texture>& source, const platform::Ref<platform::RenderTexture>& destination);
  void Update() override;

 private:
  void Setup();
};

}  // namespace game
