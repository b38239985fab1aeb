#pragma once
// Rendering state: materials with their named properties, meshes,
// renderers with bounds, lights, particle systems and animators keep what
// the game sets; the draw list (draw_list.h) reads them when a frame is
// drawn.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Texture;

// An axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;
  Bounds() = default;
  Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  void set_size(const Vector3& s) { extents = s * 0.5f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& lo, const Vector3& hi);
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  bool Contains(const Vector3& point) const;
  bool Intersects(const Bounds& other) const;
  Vector3 ClosestPoint(const Vector3& point) const;
  // The box around this one after `m` moves its eight corners.
  Bounds Transformed(const Matrix4x4& m) const;
  friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

class Shader : public Asset {
 public:
  Shader() = default;
  explicit Shader(std::string shaderName) { set_name(std::move(shaderName)); }
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<Shader>(*this); }
  // The shader of that name (one object per name); null for an empty name.
  static Ref<Shader> Find(const std::string& name);

  static void SetGlobalFloat(const std::string& name, float v);
  static void SetGlobalInt(const std::string& name, int v) { SetGlobalFloat(name, static_cast<float>(v)); }
  static void SetGlobalVector(const std::string& name, const Vector4& v);
  static void SetGlobalColor(const std::string& name, const Color& c);
  static float GetGlobalFloat(const std::string& name);
  static int GetGlobalInt(const std::string& name) { return static_cast<int>(GetGlobalFloat(name)); }
  static Vector4 GetGlobalVector(const std::string& name);
  static Color GetGlobalColor(const std::string& name);
  // Forgets the shaders and global values (the engine reset does it).
  static void ResetAll();
};

// Named material properties. "_Color" is the main colour (color()).
class Material : public Asset {
 public:
  Material() = default;
  explicit Material(const Ref<Shader>& shader) : shader_(shader) {}
  Material(const Material& other) = default;
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<Material>(*this); }

  // Makes a material owned by the engine.
  static Ref<Material> New(const Ref<Shader>& shader = nullptr);
  static Ref<Material> New(const Ref<Material>& source);

  Ref<Shader> shader() const { return shader_; }
  void set_shader(const Ref<Shader>& s) { shader_ = s; }
  Color color() const { return GetColor("_Color"); }
  void set_color(const Color& c) { SetColor("_Color", c); }
  Ref<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void set_mainTexture(const Ref<Texture>& t) { SetTexture("_MainTex", t); }
  int renderQueue() const { return renderQueue_; }
  void set_renderQueue(int q) { renderQueue_ = q; }

  void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
  // White for a colour never set (the default main colour).
  Color GetColor(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int v) { floats_[name] = static_cast<float>(v); }
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  void SetVector(const std::string& name, const Vector4& v) { vectors_[name] = v; }
  Vector4 GetVector(const std::string& name) const;
  void SetMatrix(const std::string& name, const Matrix4x4& m) { matrices_[name] = m; }
  Matrix4x4 GetMatrix(const std::string& name) const;
  void SetTexture(const std::string& name, const Ref<Texture>& t) { textures_[name] = t; }
  Ref<Texture> GetTexture(const std::string& name) const;
  void SetTextureScale(const std::string& name, Vector2 s) { textureScales_[name] = s; }
  Vector2 GetTextureScale(const std::string& name) const;
  void SetTextureOffset(const std::string& name, Vector2 o) { textureOffsets_[name] = o; }
  Vector2 GetTextureOffset(const std::string& name) const;
  // True when the property was set on this material.
  bool HasProperty(const std::string& name) const;
  void EnableKeyword(const std::string& k);
  void DisableKeyword(const std::string& k);
  bool IsKeywordEnabled(const std::string& k) const;
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  Ref<Shader> shader_;
  int renderQueue_ = 2000;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;
  std::map<std::string, Matrix4x4> matrices_;
  std::map<std::string, Ref<Texture>> textures_;
  std::map<std::string, Vector2> textureScales_;
  std::map<std::string, Vector2> textureOffsets_;
  std::vector<std::string> keywords_;
};

class Mesh : public Asset {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = default;
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<Mesh>(*this); }
  static Ref<Mesh> New();
  // An axis-aligned box mesh of the given size, centred at the origin.
  static Ref<Mesh> Box(const Vector3& size);

  const std::vector<Vector3>& vertices() const { return vertices_; }
  void set_vertices(std::vector<Vector3> v) { vertices_ = std::move(v); RecalculateBounds(); ++revision_; }
  void SetVertices(const std::vector<Vector3>& v) { set_vertices(v); }
  const std::vector<int>& triangles() const { return triangles_; }
  // Indices outside the vertices are refused (classlib::ArgumentError).
  void set_triangles(std::vector<int> t);
  void SetTriangles(const std::vector<int>& t, int /*submesh*/ = 0) { set_triangles(t); }
  const std::vector<Vector3>& normals() const { return normals_; }
  void set_normals(std::vector<Vector3> n) { normals_ = std::move(n); ++revision_; }
  void SetNormals(const std::vector<Vector3>& n) { normals_ = n; ++revision_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  void set_uv(std::vector<Vector2> u) { uv_ = std::move(u); ++revision_; }
  void SetUVs(int /*channel*/, const std::vector<Vector2>& u) { uv_ = u; ++revision_; }
  const std::vector<Color>& colors() const { return colors_; }
  void set_colors(std::vector<Color> c) { colors_ = std::move(c); ++revision_; }
  void SetColors(const std::vector<Color>& c) { colors_ = c; ++revision_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  void Clear();
  void RecalculateBounds();
  void RecalculateNormals();
  const Bounds& bounds() const { return bounds_; }
  void set_bounds(const Bounds& b) { bounds_ = b; }
  // Counts every change of the geometry (drawn buffers are refreshed when it moves).
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  Bounds bounds_;
  std::uint64_t revision_ = 1;
};

class MeshFilter : public Component {
 public:
  // The object's own copy of the shared mesh (made on first use).
  Ref<Mesh> mesh();
  void set_mesh(const Ref<Mesh>& m) { mesh_ = m; sharedMesh_ = m; }
  Ref<Mesh> sharedMesh() const { return sharedMesh_; }
  void set_sharedMesh(const Ref<Mesh>& m) { sharedMesh_ = m; mesh_ = nullptr; }

 private:
  Ref<Mesh> sharedMesh_;
  Ref<Mesh> mesh_;
};

// Enabled flag, materials and bounds. `material()` gives the renderer its
// own copy of the shared material on first use, so
// changing it does not change other objects.
class Renderer : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool v) { enabled_ = v; }
  Ref<Material> material();
  void set_material(const Ref<Material>& m);
  Ref<Material> sharedMaterial() const { return shared_.empty() ? Ref<Material>() : shared_[0]; }
  void set_sharedMaterial(const Ref<Material>& m);
  std::vector<Ref<Material>> materials();
  void set_materials(const std::vector<Ref<Material>>& m);
  const std::vector<Ref<Material>>& sharedMaterials() const { return shared_; }
  void set_sharedMaterials(const std::vector<Ref<Material>>& m);
  // World-space box: the local bounds (the mesh's, else a unit cube) carried
  // through the object's transform.
  Bounds bounds() const;
  Bounds localBounds() const;
  void set_localBounds(const Bounds& b) { localBounds_ = b; hasLocalBounds_ = true; }
  bool isVisible() const;
  int sortingOrder() const { return sortingOrder_; }
  void set_sortingOrder(int v) { sortingOrder_ = v; }
  int sortingLayerID() const { return sortingLayerID_; }
  void set_sortingLayerID(int v) { sortingLayerID_ = v; }
  // The renderer's main colour (the material's, a sprite's tint).
  virtual Color drawColor() const;

 private:
  bool enabled_ = true;
  std::vector<Ref<Material>> shared_;
  std::vector<bool> owned_;  // per slot: the material is this renderer's own copy
  Bounds localBounds_{Vector3::zero(), Vector3::one()};
  bool hasLocalBounds_ = false;
  int sortingOrder_ = 0;
  int sortingLayerID_ = 0;
};

class MeshRenderer : public Renderer {};
class SkinnedMeshRenderer : public Renderer {};

class Sprite;
class SpriteRenderer : public Renderer {
 public:
  Ref<Sprite> sprite() const { return sprite_; }
  void set_sprite(const Ref<Sprite>& s) { sprite_ = s; }
  Color color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void set_flipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void set_flipY(bool v) { flipY_ = v; }
  Color drawColor() const override { return color_; }

 private:
  Ref<Sprite> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
};

class LineRenderer : public Renderer {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void set_positionCount(int n) { positions_.resize(static_cast<std::size_t>(std::max(0, n))); }
  void SetPosition(int index, const Vector3& p);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& p) { positions_ = p; }
  float startWidth() const { return startWidth_; }
  void set_startWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void set_endWidth(float w) { endWidth_ = w; }
  Color startColor() const { return startColor_; }
  void set_startColor(const Color& c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void set_endColor(const Color& c) { endColor_ = c; }
  bool useWorldSpace() const { return useWorldSpace_; }
  void set_useWorldSpace(bool v) { useWorldSpace_ = v; }

 private:
  std::vector<Vector3> positions_;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  bool useWorldSpace_ = true;
};

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
 public:
  LightType type() const { return type_; }
  void set_type(LightType t) { type_ = t; }
  float intensity() const { return intensity_; }
  void set_intensity(float v) { intensity_ = v; }
  Color color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  float range() const { return range_; }
  void set_range(float v) { range_ = v; }
  float spotAngle() const { return spotAngle_; }
  void set_spotAngle(float v) { spotAngle_ = v; }
  LightShadows shadows() const { return shadows_; }
  void set_shadows(LightShadows s) { shadows_ = s; }
  float shadowStrength() const { return shadowStrength_; }
  void set_shadowStrength(float v) { shadowStrength_ = v; }

 private:
  LightType type_ = LightType::Point;
  float intensity_ = 1.0f;
  Color color_ = Color::white();
  float range_ = 10.0f;
  float spotAngle_ = 30.0f;
  LightShadows shadows_ = LightShadows::None;
  float shadowStrength_ = 1.0f;
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
 public:
  static float ambientIntensity();
  static void set_ambientIntensity(float v);
  static Color ambientLight();
  static void set_ambientLight(const Color& c);
  static bool fog();
  static void set_fog(bool v);
  static Color fogColor();
  static void set_fogColor(const Color& c);
  static float fogDensity();
  static void set_fogDensity(float v);
  static Ref<Material> skybox();
  static void set_skybox(const Ref<Material>& m);
  // Back to the defaults (the engine reset does it).
  static void Reset();
};

// A colour or a range of colours, as particle start colours are given.
struct MinMaxGradient {
  Color colorMin = Color::white();
  Color colorMax = Color::white();
  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : colorMin(c), colorMax(c) {}
  MinMaxGradient(const Color& lo, const Color& hi) : colorMin(lo), colorMax(hi) {}
  Color color() const { return colorMax; }
};

// A constant or a range of values.
struct MinMaxCurve {
  float constantMin = 0.0f;
  float constantMax = 0.0f;
  MinMaxCurve() = default;
  MinMaxCurve(float v) : constantMin(v), constantMax(v) {}
  MinMaxCurve(float lo, float hi) : constantMin(lo), constantMax(hi) {}
  float constant() const { return constantMax; }
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// Play state, the main settings and a particle count, on the frame clock: a
// playing system emits `rateOverTime` particles a second, each living
// `startLifetime`; a non-looping system stops emitting after `duration` and
// stops when its last particle has died.
class ParticleSystem : public MonoBehaviour {
 public:
  struct Settings {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    MinMaxGradient startColor;
    MinMaxCurve startRotation;   // radians
    MinMaxCurve startRotationZ;  // radians
    float startRotationZMultiplier = 1.0f;
    MinMaxCurve startSize{1.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startLifetime{5.0f};
    float simulationSpeed = 1.0f;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;
    bool emissionEnabled = true;
  };

  // The main module: a view whose setters write into the system.
  class MainModule {
   public:
    bool loop() const { return s().loop; }
    void set_loop(bool v) { s().loop = v; }
    float duration() const { return s().duration; }
    void set_duration(float v) { s().duration = v; }
    bool playOnAwake() const { return s().playOnAwake; }
    void set_playOnAwake(bool v) { s().playOnAwake = v; }
    MinMaxGradient startColor() const { return s().startColor; }
    void set_startColor(const MinMaxGradient& g) { s().startColor = g; }
    MinMaxCurve startRotation() const { return s().startRotation; }
    void set_startRotation(const MinMaxCurve& c) { s().startRotation = c; }
    MinMaxCurve startRotationZ() const { return s().startRotationZ; }
    void set_startRotationZ(const MinMaxCurve& c) { s().startRotationZ = c; }
    float startRotationZMultiplier() const { return s().startRotationZMultiplier; }
    void set_startRotationZMultiplier(float v) { s().startRotationZMultiplier = v; }
    MinMaxCurve startSize() const { return s().startSize; }
    void set_startSize(const MinMaxCurve& c) { s().startSize = c; }
    MinMaxCurve startSpeed() const { return s().startSpeed; }
    void set_startSpeed(const MinMaxCurve& c) { s().startSpeed = c; }
    MinMaxCurve startLifetime() const { return s().startLifetime; }
    void set_startLifetime(const MinMaxCurve& c) { s().startLifetime = c; }
    float simulationSpeed() const { return s().simulationSpeed; }
    void set_simulationSpeed(float v) { s().simulationSpeed = v; }
    int maxParticles() const { return s().maxParticles; }
    void set_maxParticles(int v) { s().maxParticles = v; }

   private:
    friend class ParticleSystem;
    explicit MainModule(Ref<ParticleSystem> system) : system_(std::move(system)) {}
    Settings& s() const { return system_->settings_; }
    Ref<ParticleSystem> system_;
  };
  class EmissionModule {
   public:
    bool enabled() const { return system_->settings_.emissionEnabled; }
    void set_enabled(bool v) { system_->settings_.emissionEnabled = v; }
    float rateOverTimeMultiplier() const { return system_->settings_.rateOverTime; }
    void set_rateOverTimeMultiplier(float v) { system_->settings_.rateOverTime = v; }

   private:
    friend class ParticleSystem;
    explicit EmissionModule(Ref<ParticleSystem> system) : system_(std::move(system)) {}
    Ref<ParticleSystem> system_;
  };

  MainModule main() { return MainModule(Ref<ParticleSystem>(this)); }
  EmissionModule emission() { return EmissionModule(Ref<ParticleSystem>(this)); }
  const Settings& settings() const { return settings_; }

  // withChildren: also the systems on child objects.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);
  void Simulate(float t, bool withChildren = true, bool restart = true);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && emitting_ && !paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particleCount_ == 0; }
  bool isPaused() const { return paused_; }
  // Playing, or particles still alive.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return particleCount_; }
  float time() const { return time_; }
  // Seconds each live particle has lived, in emission order (for drawing).
  std::vector<float> particleAges() const;
  // Calls to Play, in order (for tests).
  int playCount() const { return playCount_; }

  void Awake() override;
  void Update() override;

 private:
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void Advance(float dt);

  Settings settings_;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  int particleCount_ = 0;
  std::vector<float> deaths_;  // time at which each live particle dies
  int playCount_ = 0;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;
  float length = 0.0f;
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
  int shortNameHash() const;
  int fullPathHash() const { return shortNameHash(); }
};

// States by name with their lengths, one current state per layer, and the
// parameters the game sets. Play switches at once; the state's normalised
// time advances with the scaled frame time while the animator is enabled.
class Animator : public MonoBehaviour {
 public:
  // Declares a state (an undeclared state played is added with length 1).
  void AddState(const std::string& name, float length = 1.0f, bool loop = false, int layer = 0);
  void Play(const std::string& stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  void CrossFade(const std::string& stateName, float /*duration*/, int layer = -1) { Play(stateName, layer, 0.0f); }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool HasState(int layer, const std::string& name) const;
  float speed() const { return speed_; }
  void set_speed(float v) { speed_ = v; }
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool GetTrigger(const std::string& name) const { return triggers_.count(name) != 0; }
  void SetBool(const std::string& name, bool v) { params_[name] = v ? 1.0f : 0.0f; }
  bool GetBool(const std::string& name) const { return GetFloat(name) != 0.0f; }
  void SetFloat(const std::string& name, float v) { params_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int v) { params_[name] = static_cast<float>(v); }
  int GetInteger(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  void Rebind() {}
  // Every state played, in order (for tests).
  const std::vector<std::string>& playedStates() const { return played_; }

  void Update() override;

 private:
  struct State {
    float length = 1.0f;
    bool loop = false;
  };
  struct Layer {
    std::map<std::string, State> states;
    std::string current;
    float normalizedTime = 0.0f;
  };
  Layer& LayerAt(int layer);
  std::vector<Layer> layers_;
  std::map<std::string, float> params_;
  std::map<std::string, bool> triggers_;
  std::vector<std::string> played_;
  float speed_ = 1.0f;
};

}  // namespace platform
