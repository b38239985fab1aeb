#pragma once
// Off-screen targets and the camera's render state that the core Camera
// leaves to the rendering code: a target texture, a replacement shader, the
// active render texture and blits. Headless, a blit copies pixels (through
// a material: copied as they are, the material is recorded) and a camera
// renders nothing into its target.
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/scene.h"
#include "platform/render/render.h"

namespace platform {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7 };

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static Ref<RenderTexture> New(int width, int height, int depth,
                                RenderTextureFormat format = RenderTextureFormat::ARGB32);
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  bool Create() { return created_ = true; }
  bool IsCreated() const { return created_; }
  void Release() { created_ = false; }
  // RGBA, row 0 at the bottom.
  std::vector<Color32>& pixels() { return pixels_; }
  const std::vector<Color32>& pixels() const { return pixels_; }
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<RenderTexture>(*this); }

  // The texture ReadPixels reads from (null: the screen).
  static Ref<RenderTexture> active();
  static void set_active(const Ref<RenderTexture>& texture);

 private:
  int depth_;
  RenderTextureFormat format_;
  bool created_ = false;
  std::vector<Color32> pixels_;
};

// Copies `region` of the active render texture (or of the screen capture
// when none is active) into `target` at (x, y).
void ReadPixels(Texture2D& target, const Rect& region, int x, int y);

class Graphics {
 public:
  struct BlitRecord {
    Ref<Texture> source;
    Ref<RenderTexture> destination;  // null: the screen
    Ref<Material> material;
  };
  static void Blit(const Ref<Texture>& source, const Ref<RenderTexture>& destination,
                   const Ref<Material>& material = nullptr);
  static const std::vector<BlitRecord>& blits();
  static void ClearRecord();
};

// The render state of one camera, kept in a component next to it.
class CameraRenderState : public Component {
 public:
  // The state of a camera's object, added when missing.
  static Ref<CameraRenderState> Of(const Ref<Camera>& camera);
  Ref<RenderTexture> targetTexture() const { return target_; }
  void set_targetTexture(const Ref<RenderTexture>& t) { target_ = t; }
  Ref<Shader> replacementShader() const { return replacement_; }
  const std::string& replacementTag() const { return replacementTag_; }
  void SetReplacementShader(const Ref<Shader>& shader, const std::string& tag) {
    replacement_ = shader;
    replacementTag_ = tag;
  }
  void ResetReplacementShader() {
    replacement_ = nullptr;
    replacementTag_.clear();
  }

 private:
  Ref<RenderTexture> target_;
  Ref<Shader> replacement_;
  std::string replacementTag_;
};

}  // namespace platform
