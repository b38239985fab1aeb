#pragma once
// Camera and physics queries.
//
// Camera is defined here, in the core, because input (ScreenPointToRay,
// interface hit tests) needs it. It holds the projection and the conversions
// between world, viewport and screen; rendering state (replacement shaders,
// target textures, culling) lives with the rendering code, which may keep it
// in its own components next to the Camera. A camera looks down its
// transform's +z; screen pixels have (0, 0) at the bottom left.
//
// Physics: Raycast against the box and sphere colliders of active objects.
// A ray that starts inside a collider does not hit it. The nearest hit of a
// ray is kept for the rest of the frame until the world changes (placement,
// activity, layers, colliders' settings, components).
//
// Main-thread only.
#include <limits>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class Texture;

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward();  // normalised
  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
 public:
  Camera() = default;

  // The first enabled camera tagged "MainCamera" on an active object, or null.
  static Ref<Camera> main();
  static std::vector<Ref<Camera>> allCameras();

  float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
  void set_fieldOfView(float v) { fieldOfView_ = v; }
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool v) { orthographic_ = v; }
  float orthographicSize() const { return orthographicSize_; }  // half the view height
  void set_orthographicSize(float v) { orthographicSize_ = v; }
  float nearClipPlane() const { return near_; }
  void set_nearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void set_farClipPlane(float v) { far_ = v; }
  // Width over height; follows the pixel size unless set.
  float aspect() const;
  void set_aspect(float v) { aspect_ = v; }
  void ResetAspect() { aspect_ = 0; }
  // Normalised viewport rectangle on the screen.
  Rect rect() const { return rect_; }
  void set_rect(const Rect& r) { rect_ = r; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float depth() const { return depth_; }
  void set_depth(float v) { depth_ = v; }
  int cullingMask() const { return cullingMask_; }
  void set_cullingMask(int v) { cullingMask_ = v; }
  Color backgroundColor() const { return backgroundColor_; }
  void set_backgroundColor(const Color& c) { backgroundColor_ = c; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void set_clearFlags(CameraClearFlags f) { clearFlags_ = f; }
  // Render target (null: the screen); kept as state.
  Ref<Texture> targetTexture() const { return targetTexture_; }
  void set_targetTexture(const Ref<Texture>& t) { targetTexture_ = t; }
  // Kept as state for the rendering code; `shader` is a Shader asset.
  void SetReplacementShader(const Ref<Object>& shader, const std::string& replacementTag) {
    replacementShader_ = shader;
    replacementTag_ = replacementTag;
  }
  void ResetReplacementShader() {
    replacementShader_ = nullptr;
    replacementTag_.clear();
  }
  Ref<Object> replacementShader() const { return replacementShader_; }
  const std::string& replacementTag() const { return replacementTag_; }

  // Viewport: (0, 0) bottom left to (1, 1) top right; z is the distance in
  // front of the camera.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

 protected:
  Camera(const Camera&) = default;

 private:
  float fieldOfView_ = 60, orthographicSize_ = 5, near_ = 0.3f, far_ = 1000, aspect_ = 0, depth_ = 0;
  bool orthographic_ = false;
  Rect rect_{0, 0, 1, 1};
  int cullingMask_ = -1;
  Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Ref<Texture> targetTexture_;
  Ref<Object> replacementShader_;
  std::string replacementTag_;
};

class Collider;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Ref<Collider> collider;
  Ref<Transform> transform() const;
  Ref<GameObject> gameObject() const;
};

class Collider : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool v) { ChangeHitField(enabled_, v); }
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool v) { ChangeHitField(isTrigger_, v); }
  // Hits with distance in (0, maxDistance]; false when the ray misses.
  virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;

 private:
  bool enabled_ = true;
  bool isTrigger_ = false;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  Vector3 center() const { return center_; }
  void set_center(const Vector3& v) { ChangeHitField(center_, v); }
  Vector3 size() const { return size_; }
  void set_size(const Vector3& v) { ChangeHitField(size_, v); }
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  Vector3 center() const { return center_; }
  void set_center(const Vector3& v) { ChangeHitField(center_, v); }
  float radius() const { return radius_; }
  void set_radius(float v) { ChangeHitField(radius_, v); }
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

class Physics {
 public:
  static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"
  static constexpr int AllLayers = -1;
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool value);

  // The nearest hit of an enabled collider on an active object whose layer is in the mask.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = DefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                            int layerMask = DefaultRaycastLayers);
};

}  // namespace platform
