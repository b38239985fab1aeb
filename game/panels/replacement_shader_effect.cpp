/*
 * Draws a camera effect in two phases, with `mainCamera` as the switch between them. While it is
 * null, OnRenderImage passes the picture through and notes its size; the first Update after that
 * runs Setup, which fills `mainCamera`. From then on Update feeds the materials and helper
 * cameras, and OnRenderImage composes from the textures they drew.
 */
#include "game/panels/replacement_shader_effect.h"

#include <string>

#include "platform/core/debug.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace game {

namespace cfg = replacement_shader_config;
using platform::Ref;

namespace {

std::string S(std::string_view v) { return std::string(v); }

Ref<platform::RenderTexture> PointTexture(int w, int h, int depth) {
  auto t = platform::RenderTexture::New(w, h, depth, platform::RenderTextureFormat::ARGB32);
  t->set_filterMode(platform::FilterMode::Point);
  return t;
}

}  // namespace

void ReplacementShaderEffect::OnRenderImage(const Ref<platform::Texture>& source,
                                            const Ref<platform::RenderTexture>& destination) {
  if (mainCamera == nullptr) {
    platform::Graphics::Blit(source, destination);
    if (source != nullptr) {
      width = source->width();
      height = source->height();
    }
    return;
  }
  // The order matters: the final material samples `resultTexture`, so the combine pass must have
  // filled it first.
  platform::Graphics::Blit(firstTexture, resultTexture, combineMaterial);
  platform::Graphics::Blit(source, destination, finalMaterial);
}

// Needs the size noted by OnRenderImage. Without a camera on the object it returns before building
// anything, `mainCamera` stays null and the next Update tries again.
void ReplacementShaderEffect::Setup() {
  mainCamera = GetComponent<platform::Camera>();
  if (mainCamera == nullptr) {
    platform::Debug::LogError("ReplacementShaderEffect on " + gameObject()->name() + " has no camera");
    return;
  }
  // The two textures that cameras draw into need a depth buffer; the result is only the target of
  // a blit and has none.
  firstTexture = PointTexture(width, height, 24);
  secondTexture = PointTexture(width, height, 24);
  resultTexture = PointTexture(width, height, 0);
  if (secondCamera != nullptr) {
    // The target is set before the object is activated, so this camera draws into its texture and
    // not to the screen.
    secondCamera->set_targetTexture(secondTexture);
    secondCamera->gameObject()->SetActive(true);
    secondCamera->SetReplacementShader(secondReplacementShader, S(cfg::kReplacementTag));
  }
  combineMaterial = platform::Material::New(combineShader);
  combineMaterial->SetTexture(S(cfg::kCombineTexture), secondTexture);
  combineMaterial->SetVector(S(cfg::kCombineVector), {paramA, paramC, 0, 0});
  lastParamC = paramC;
  lastParamA = paramA;
  // Sent here unconditionally: both fields start at 0, so the comparison in Update would not send
  // an unchanged first value.
  platform::Shader::SetGlobalInt(S(cfg::kGlobalInt), globalValue);
  lastGlobalValue = globalValue;
  finalMaterial = platform::Material::New(finalShader);
  finalMaterial->SetTexture(S(cfg::kFinalTexture), resultTexture);
  finalMaterial->set_color(tint);
  lastTint = tint;
  if (firstCamera != nullptr) {
    firstCamera->SetReplacementShader(firstReplacementShader, S(cfg::kReplacementTag));
    firstCamera->set_targetTexture(firstTexture);
    firstCamera->gameObject()->SetActive(true);
  }
}

void ReplacementShaderEffect::Update() {
  // A width of -1 means no image has arrived yet.
  if (mainCamera == nullptr && width != -1) Setup();
  if (mainCamera == nullptr) return;
  // The screen's lower left corner at depth 1, in camera space and negated, gives half the view's
  // width and height at distance 1. A 60 degree vertical field at 16:9 and unit scale gives about
  // x 1.03, y 0.58.
  const platform::Vector3 p = -mainCamera->transform()->InverseTransformPoint(mainCamera->ScreenToWorldPoint({0, 0, 1}));
  // Rotation only, so the matrix turns directions from camera to world space without moving them.
  combineMaterial->SetMatrix(S(cfg::kCombineMatrix), platform::Matrix4x4::TRS(platform::Vector3::zero(),
                                                                                mainCamera->transform()->rotation(),
                                                                                platform::Vector3::one()));
  platform::Shader::SetGlobalVector(S(cfg::kGlobalVector), {p.x, p.y, mainCamera->farClipPlane() * 1.75f, 0});
  // Either helper may be unset.
  for (const Ref<platform::Camera>& helper : {firstCamera, secondCamera}) {
    if (helper == nullptr) continue;
    helper->set_fieldOfView(mainCamera->fieldOfView());
    helper->set_farClipPlane(mainCamera->farClipPlane());
  }
  if (paramC != lastParamC || paramA != lastParamA || paramB != lastParamB) {
    combineMaterial->SetVector(S(cfg::kCombineVector), {paramC, paramA, paramB, 0});
    lastParamC = paramC;
    lastParamA = paramA;
    lastParamB = paramB;
  }
  if (globalValue != lastGlobalValue) {
    platform::Shader::SetGlobalInt(S(cfg::kGlobalInt), globalValue);
    lastGlobalValue = globalValue;
  }
  if (tint != lastTint) {
    finalMaterial->set_color(tint);
    lastTint = tint;
  }
}

}  // namespace game
