/*
 * Holds the state that drawing reads and advances the parts of it that change with time. Shaders,
 * global shader values and render settings sit in stores fetched from the current device, and one
 * reset hook, added when a store is first used, clears them all. Meshes and materials are shared
 * between components until one asks for its own copy, which then takes the shared one's place, so
 * later reads see the copy. Bounds flow from a mesh's vertices through its filter to the renderer,
 * which carries them into world space. Particle systems and animators keep their own clocks, moved
 * forward by their Update from the scaled frame time.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/device_context.h"
#include "platform/core/engine.h"

namespace platform {

// ---- Bounds ----------------------------------------------------------------

void Bounds::SetMinMax(const Vector3& lo, const Vector3& hi) {
  // The extents are set first because the centre is built from them: lo 2 and hi 6 give extents 2,
  // then centre 4.
  extents = (hi - lo) * 0.5f;
  center = lo + extents;
}

void Bounds::Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }

// Adding two opposite corners is enough, since the box is axis-aligned and the other six corners
// mix the same coordinates.
void Bounds::Encapsulate(const Bounds& o) {
  Encapsulate(o.min());
  Encapsulate(o.max());
}

// The faces count as inside, so a box of zero size still contains its own centre.
bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Boxes overlap only if their ranges overlap on all three axes. Touching faces count as an
// overlap.
bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// Clamps each coordinate into the box, so a point already inside comes back unchanged.
Vector3 Bounds::ClosestPoint(const Vector3& p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }

// The result is axis-aligned again, so a rotation can make it larger than the box it came from: a
// unit cube turned 45 degrees about y becomes about 1.414 wide in x and z.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
  const Vector3 lo = min(), hi = max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick high or low for x, y and z, so 0 to 7 visits each corner once;
    // i = 5 is high x, low y, high z.
    const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const Vector3 w = m.MultiplyPoint3x4(corner);
    if (first) {
      // Starts from the first moved corner. Growing a default box instead would keep that box's
      // own centre inside the result.
      out = Bounds(w, Vector3::zero());
      first = false;
    } else {
      out.Encapsulate(w);
    }
  }
  return out;
}

// ---- Shader ------------------------------------------------------------------

namespace {
struct ShaderStore {
  std::map<std::string, Ref<Shader>> shaders;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, float> floats;
  bool hooked = false;
};
// Every access to the store comes through here, so the reset hook is in place before anything is
// kept. The flag lives in the store itself, which gives each store a single registration.
ShaderStore& Shaders() {
  ShaderStore& store = Device::Current().State<ShaderStore>();
  if (!store.hooked) {
    store.hooked = true;
    Engine::AddHook(FramePhase::Reset, [] {
      Shader::ResetAll();
      RenderSettings::Reset();
    });
  }
  return store;
}
}  // namespace

// Any non-empty name succeeds: an unknown one gets a new Shader, which is stored so that later
// calls return the same object. An entry whose reference tests false is made again and replaced.
Ref<Shader> Shader::Find(const std::string& name) {
  if (name.empty()) return nullptr;
  ShaderStore& s = Shaders();
  auto it = s.shaders.find(name);
  if (it != s.shaders.end() && it->second) return it->second;
  Ref<Shader> shader = Asset::Create<Shader>(name);
  s.shaders[name] = shader;
  return shader;
}

void Shader::SetGlobalFloat(const std::string& name, float v) { Shaders().floats[name] = v; }
void Shader::SetGlobalVector(const std::string& name, const Vector4& v) { Shaders().vectors[name] = v; }
// Colours share the map of vectors, so a colour can be read back as a vector with r, g, b, a in x,
// y, z, w, and setting either kind replaces the other under that name.
void Shader::SetGlobalColor(const std::string& name, const Color& c) { Shaders().vectors[name] = {c.r, c.g, c.b, c.a}; }

float Shader::GetGlobalFloat(const std::string& name) {
  auto& f = Shaders().floats;
  auto it = f.find(name);
  return it == f.end() ? 0.0f : it->second;
}

Vector4 Shader::GetGlobalVector(const std::string& name) {
  auto& v = Shaders().vectors;
  auto it = v.find(name);
  return it == v.end() ? Vector4{} : it->second;
}

// An unset name yields the components of a default Vector4, whereas Material::GetColor falls back
// to white.
Color Shader::GetGlobalColor(const std::string& name) {
  const Vector4 v = GetGlobalVector(name);
  return {v.x, v.y, v.z, v.w};
}

// Empties the maps one by one and leaves `hooked` set. Assigning a fresh ShaderStore would clear
// the flag, and the next access would add a second hook.
void Shader::ResetAll() {
  ShaderStore& s = Shaders();
  s.shaders.clear();
  s.vectors.clear();
  s.floats.clear();
}

// ---- Material ----------------------------------------------------------------

Ref<Material> Material::New(const Ref<Shader>& shader) { return Asset::Create<Material>(shader); }

// A null source gives a blank material with no shader, which Renderer::material() relies on when
// its first slot is empty.
Ref<Material> Material::New(const Ref<Material>& source) {
  if (!source) return Asset::Create<Material>();
  Ref<Material> copy = Asset::Create<Material>(*source);
  copy->set_name(source->name());
  return copy;
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::white() : it->second;
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

// Falls back to a colour of the same name when no vector was set. GetColor has no such fallback to
// vectors.
Vector4 Material::GetVector(const std::string& name) const {
  auto it = vectors_.find(name);
  if (it != vectors_.end()) return it->second;
  auto c = colors_.find(name);
  return c == colors_.end() ? Vector4{} : Vector4{c->second.r, c->second.g, c->second.b, c->second.a};
}

Matrix4x4 Material::GetMatrix(const std::string& name) const {
  auto it = matrices_.find(name);
  return it == matrices_.end() ? Matrix4x4::identity() : it->second;
}

Ref<Texture> Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Ref<Texture>() : it->second;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
  auto it = textureScales_.find(name);
  return it == textureScales_.end() ? Vector2::one() : it->second;
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
  auto it = textureOffsets_.find(name);
  return it == textureOffsets_.end() ? Vector2::zero() : it->second;
}

// Looks only at values set here, not at what the getters return by default. Texture scales,
// offsets and keywords do not count as properties.
bool Material::HasProperty(const std::string& name) const {
  return colors_.count(name) || floats_.count(name) || vectors_.count(name) || matrices_.count(name) ||
         textures_.count(name);
}

// The check keeps each keyword in the list once.
void Material::EnableKeyword(const std::string& k) {
  if (!IsKeywordEnabled(k)) keywords_.push_back(k);
}

void Material::DisableKeyword(const std::string& k) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), k), keywords_.end());
}

bool Material::IsKeywordEnabled(const std::string& k) const {
  return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

// Replaces the maps and keywords whole, so properties that only this material had are gone
// afterwards. The shader, the render queue and the name stay as they were.
void Material::CopyPropertiesFromMaterial(const Material& o) {
  colors_ = o.colors_;
  floats_ = o.floats_;
  vectors_ = o.vectors_;
  matrices_ = o.matrices_;
  textures_ = o.textures_;
  textureScales_ = o.textureScales_;
  textureOffsets_ = o.textureOffsets_;
  keywords_ = o.keywords_;
}

// ---- Mesh --------------------------------------------------------------------

Ref<Mesh> Mesh::New() { return Asset::Create<Mesh>(); }

Ref<Mesh> Mesh::Box(const Vector3& size) {
  Ref<Mesh> m = New();
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> v;
  // Vertex numbers use the same bit scheme as the corners in Bounds::Transformed, and the triangle
  // list below depends on it: vertex 3 is +x, +y, -z.
  for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  m->set_vertices(std::move(v));
  // Needs the vertices in place, since set_triangles checks against them. Each triangle is ordered
  // so that the cross product in RecalculateNormals points out of the box; 0, 2, 1 gives -z.
  m->set_triangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6,
                    1, 3, 5, 3, 7, 5});
  return m;
}

// Checks every index before storing any, so a refused list leaves the old triangles and the
// revision untouched. Set the vertices first: on an empty mesh any index is out of range.
void Mesh::set_triangles(std::vector<int> t) {
  for (int i : t) {
    if (i < 0 || i >= vertexCount()) throw classlib::ArgumentError("mesh triangle index out of range");
  }
  triangles_ = std::move(t);
  ++revision_;
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  bounds_ = Bounds();
  ++revision_;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  Bounds b(vertices_[0], Vector3::zero());
  for (const Vector3& v : vertices_) b.Encapsulate(v);
  bounds_ = b;
}

// Averages the faces around each vertex. The cross products are added before being normalised, so
// a face weighs in by its area; vertices shared across a hard edge, as in Box, get a blended
// normal. One or two indices left over at the end are ignored.
void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3::zero());
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const auto a = static_cast<std::size_t>(triangles_[i]), b = static_cast<std::size_t>(triangles_[i + 1]),
               c = static_cast<std::size_t>(triangles_[i + 2]);
    const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) n = n.normalized();
  ++revision_;
}

Ref<Mesh> MeshFilter::mesh() {
  if (!mesh_) {
    if (sharedMesh_) {
      mesh_ = Asset::Create<Mesh>(*sharedMesh_);
      mesh_->set_name(sharedMesh_->name() + " Instance");
    } else {
      mesh_ = Mesh::New();
    }
    // The copy also becomes the shared mesh, so sharedMesh() and Renderer::localBounds() follow
    // edits made to it. With no shared mesh, a new empty one fills both places.
    sharedMesh_ = mesh_;
  }
  return mesh_;
}

// ---- Renderer ----------------------------------------------------------------

Ref<Material> Renderer::material() {
  if (shared_.empty()) {
    shared_.push_back(Material::New());
    owned_.assign(1, true);
    return shared_[0];
  }
  // Keeps the flags as long as the slots; a slot without a flag yet counts as shared and will be
  // copied.
  owned_.resize(shared_.size(), false);
  if (!owned_[0] || !shared_[0]) {
    Ref<Material> copy = Material::New(shared_[0]);
    if (shared_[0]) copy->set_name(shared_[0]->name() + " (Instance)");
    // The copy replaces the shared material in the slot, so sharedMaterial() returns it too and
    // later calls hand out the same object.
    shared_[0] = copy;
    owned_[0] = true;
  }
  return shared_[0];
}

void Renderer::set_material(const Ref<Material>& m) {
  if (shared_.empty()) shared_.resize(1);
  shared_[0] = m;
  owned_.resize(shared_.size(), false);
  owned_[0] = true;  // assigned to this renderer: used as given
}

// Marks the slot as shared, so the next material() call makes a copy, where set_material has the
// given object used directly.
void Renderer::set_sharedMaterial(const Ref<Material>& m) {
  if (shared_.empty()) shared_.resize(1);
  shared_[0] = m;
  owned_.resize(shared_.size(), false);
  owned_[0] = false;
}

// Copies each slot still shared, but leaves empty slots empty, where material() would fill the
// first one. The returned vector is itself a copy: adding or removing entries in it does not
// change the renderer.
std::vector<Ref<Material>> Renderer::materials() {
  owned_.resize(shared_.size(), false);
  for (std::size_t i = 0; i < shared_.size(); ++i) {
    if (!owned_[i] && shared_[i]) {
      Ref<Material> copy = Material::New(shared_[i]);
      copy->set_name(shared_[i]->name() + " (Instance)");
      shared_[i] = copy;
      owned_[i] = true;
    }
  }
  return shared_;
}

void Renderer::set_materials(const std::vector<Ref<Material>>& m) {
  shared_ = m;
  owned_.assign(m.size(), true);
}

void Renderer::set_sharedMaterials(const std::vector<Ref<Material>>& m) {
  shared_ = m;
  owned_.assign(m.size(), false);
}

// An explicit box wins over the mesh's, and the mesh's over the default unit cube. Passing through
// sharedMesh() avoids making the filter's own copy just to measure it.
Bounds Renderer::localBounds() const {
  if (hasLocalBounds_) return localBounds_;
  if (GameObject* go = owner()) {
    if (auto filter = go->GetComponent<MeshFilter>()) {
      if (auto mesh = filter->sharedMesh()) return mesh->bounds();
    }
  }
  return localBounds_;
}

Bounds Renderer::bounds() const {
  const Bounds local = localBounds();
  GameObject* go = owner();
  if (!go) return local;
  return local.Transformed(go->transformRaw()->localToWorldMatrix());
}

// Tells whether the object is switched on, with no test against a camera's view.
bool Renderer::isVisible() const {
  GameObject* go = owner();
  return enabled_ && go && go->activeInHierarchy();
}

Color Renderer::drawColor() const {
  Ref<Material> m = sharedMaterial();
  return m ? m->color() : Color::white();
}

// Never grows the line: set_positionCount or SetPositions must have made room for the index.
void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) throw classlib::ArgumentOutOfRangeError("line position index");
  positions_[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) throw classlib::ArgumentOutOfRangeError("line position index");
  return positions_[static_cast<std::size_t>(index)];
}

// ---- RenderSettings ------------------------------------------------------------

namespace {
struct RenderState {
  float ambientIntensity = 1.0f;
  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  bool fog = false;
  Color fogColor = Color::gray();
  float fogDensity = 0.01f;
  Ref<Material> skybox;
};
RenderState& RS() {
  // Without this, a program that touches only the render settings would never have them reset.
  Shaders();  // registers the reset hook
  return Device::Current().State<RenderState>();
}
}  // namespace

float RenderSettings::ambientIntensity() { return RS().ambientIntensity; }
void RenderSettings::set_ambientIntensity(float v) { RS().ambientIntensity = v; }
Color RenderSettings::ambientLight() { return RS().ambientLight; }
void RenderSettings::set_ambientLight(const Color& c) { RS().ambientLight = c; }
bool RenderSettings::fog() { return RS().fog; }
void RenderSettings::set_fog(bool v) { RS().fog = v; }
Color RenderSettings::fogColor() { return RS().fogColor; }
void RenderSettings::set_fogColor(const Color& c) { RS().fogColor = c; }
float RenderSettings::fogDensity() { return RS().fogDensity; }
void RenderSettings::set_fogDensity(float v) { RS().fogDensity = v; }
Ref<Material> RenderSettings::skybox() { return RS().skybox; }
void RenderSettings::set_skybox(const Ref<Material>& m) { RS().skybox = m; }
void RenderSettings::Reset() { RS() = RenderState{}; }

// ---- ParticleSystem ------------------------------------------------------------

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  GameObject* go = owner();
  if (!go) {
    f(*this);
    return;
  }
  for (const Ref<ParticleSystem>& p : go->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // A paused system only has its pause lifted: its clock and play count stay as they are.
    if (p.paused_) {
      p.paused_ = false;
      return;
    }
    // The clock and the emission remainder restart only from a stopped state; calling Play on a
    // running system keeps its time.
    if (!p.playing_) {
      p.time_ = 0.0f;
      p.emitCarry_ = 0.0f;
    }
    p.playing_ = true;
    p.emitting_ = true;
    ++p.playCount_;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& p) {
    p.emitting_ = false;
    p.playing_ = false;
    // Update skips paused systems, so clearing the flag lets particles left by StopEmitting go on
    // ageing until they die.
    p.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
      p.deaths_.clear();
      p.particleCount_ = 0;
    }
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_) p.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    p.deaths_.clear();
    p.particleCount_ = 0;
  });
}

// Works whether or not the system is playing. Particles beyond maxParticles are dropped: with 995
// alive and a limit of 1000, Emit(10) adds 5.
void ParticleSystem::Emit(int count) {
  const float life = settings_.startLifetime.constant();
  for (int i = 0; i < count && static_cast<int>(deaths_.size()) < settings_.maxParticles; ++i) {
    deaths_.push_back(time_ + life);
  }
  particleCount_ = static_cast<int>(deaths_.size());
}

// Forces playing and emission on for one step of `t`, which is not scaled by simulationSpeed. A
// system that was not playing is left paused, so Update does not move it on from the simulated
// moment.
void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForTree(withChildren, [t, restart](ParticleSystem& p) {
    if (restart) {
      p.time_ = 0.0f;
      p.deaths_.clear();
      p.emitCarry_ = 0.0f;
    }
    const bool wasPlaying = p.playing_;
    p.playing_ = true;
    p.emitting_ = true;
    p.Advance(t);
    p.playing_ = wasPlaying && p.playing_;
    p.paused_ = !wasPlaying;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren || !owner()) return playing_ || particleCount_ > 0;
  for (const Ref<ParticleSystem>& p : owner()->GetComponentsInChildren<ParticleSystem>(true)) {
    if (p->playing_ || p->particleCount_ > 0) return true;
  }
  return false;
}

std::vector<float> ParticleSystem::particleAges() const {
  const float life = settings_.startLifetime.constant();
  std::vector<float> ages;
  ages.reserve(deaths_.size());
  // Birth is death minus lifetime: dying at 7 with lifetime 5 means born at 2, so at time 4 the
  // age is 2. The clamp covers a startLifetime shortened after emission, which would put the
  // computed birth in the future.
  for (float d : deaths_) ages.push_back(std::max(0.0f, time_ - (d - life)));
  return ages;
}

void ParticleSystem::Awake() {
  // Starts only this system, so that a child whose own playOnAwake is off is not started by its
  // parent.
  if (settings_.playOnAwake) Play(false);
}

// Runs for stopped systems too, since their remaining particles still have to expire.
void ParticleSystem::Update() {
  if (paused_) return;
  Advance(Time::deltaTime() * settings_.simulationSpeed);
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f) return;
  const float before = time_;
  time_ += dt;
  if (playing_ && emitting_ && settings_.emissionEnabled) {
    float end = time_;
    // Counts only the part of the step before `duration`: going from 4.9 to 5.2 with duration 5
    // emits for 0.1 seconds. The max keeps that span from turning negative once the clock is past
    // the end.
    if (!settings_.loop && end > settings_.duration) end = std::max(before, settings_.duration);
    emitCarry_ += (end - before) * settings_.rateOverTime;
    // Emits whole particles and carries the fraction over. At 10 a second and 0.016 seconds a
    // frame, each frame adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12. Without the
    // carry, short frames would never emit.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  deaths_.erase(std::remove_if(deaths_.begin(), deaths_.end(), [this](float d) { return d <= time_; }), deaths_.end());
  particleCount_ = static_cast<int>(deaths_.size());
  // Comes after the expiry above, so the count is current and playing ends in the same step in
  // which the last particle dies.
  if (playing_ && !settings_.loop && time_ >= settings_.duration) {
    emitting_ = false;
    if (particleCount_ == 0) playing_ = false;
  }
}

// ---- Animator --------------------------------------------------------------------

int AnimatorStateInfo::shortNameHash() const {
  // A stable 32-bit FNV-1a of the name.
  std::uint32_t h = 2166136261u;
  // Reading bytes as unsigned gives non-ASCII names the same hash whether or not plain char is
  // signed. The result may be negative as an int.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// Negative layers mean layer 0, and missing layers are created. Growing the vector can move the
// layers, so do not hold the reference across another call.
Animator::Layer& Animator::LayerAt(int layer) {
  const auto index = static_cast<std::size_t>(std::max(0, layer));
  if (layers_.size() <= index) layers_.resize(index + 1);
  return layers_[index];
}

void Animator::AddState(const std::string& name, float length, bool loop, int layer) {
  Layer& l = LayerAt(layer);
  // A length of zero or less becomes 1, because Update divides by it.
  l.states[name] = State{length > 0.0f ? length : 1.0f, loop};
  // The first state declared on a layer becomes its current one, without a Play call.
  if (l.current.empty()) l.current = name;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  Layer& l = LayerAt(layer < 0 ? 0 : layer);
  if (!l.states.count(stateName)) l.states[stateName] = State{};
  const bool same = l.current == stateName;
  l.current = stateName;
  // The default argument is minus infinity, meaning no time given: replaying the current state
  // then keeps its time, while a new state starts at 0. CrossFade passes 0 and so restarts even
  // the same state.
  if (std::isfinite(normalizedTime)) {
    l.normalizedTime = normalizedTime;
  } else if (!same) {
    l.normalizedTime = 0.0f;
  }
  played_.push_back(stateName);
}

// A layer that does not exist gives an info with an empty name and length 0, and is not created.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return info;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  info.name = l.current;
  info.normalizedTime = l.normalizedTime;
  auto it = l.states.find(l.current);
  if (it != l.states.end()) {
    info.length = it->second.length;
    info.loop = it->second.loop;
  }
  return info;
}

bool Animator::HasState(int layer, const std::string& name) const {
  return layer >= 0 && static_cast<std::size_t>(layer) < layers_.size() &&
         layers_[static_cast<std::size_t>(layer)].states.count(name) != 0;
}

// Bools and integers share this map with floats, so SetBool(name, true) reads back here as 1, and
// an unset parameter is 0 or false.
float Animator::GetFloat(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.0f : it->second;
}

void Animator::Update() {
  const float dt = Time::deltaTime() * speed_;
  for (Layer& l : layers_) {
    if (l.current.empty()) continue;
    // Past 1 a state that does not loop holds its last pose; the time still
    // counts on, so callers can tell it has finished.
    l.normalizedTime += dt / l.states[l.current].length;
  }
}

}  // namespace platform
