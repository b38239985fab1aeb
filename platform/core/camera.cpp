#include "platform/core/camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/device.h"
#include "platform/core/world.h"

namespace platform {

namespace {
// The nearest hit of a ray with no distance limit, kept for the rest of the
// frame while the world has not changed: the pointer's point is cast by
// several parts of a frame (the press, the board, the camera controls), and
// each asks the same ray. A limited query is answered from it, because the
// nearest hit within a limit is the nearest hit, or none when that is beyond.
struct NearestHit {
  Ray ray;
  int layerMask = 0;
  bool hitTriggers = false;
  std::uint64_t revision = 0;  // 0: empty (the world's count starts at 1)
  int frame = 0;
  bool found = false;
  RaycastHit hit;
};
struct PhysicsSettings {
  bool queriesHitTriggers = true;
  // One for each pointer a frame usually has; the oldest gives way.
  std::array<NearestHit, 4> nearest;
  int nextNearest = 0;
  // The main camera at a revision and frame.
  Ref<Camera> mainCamera;
  std::uint64_t mainCameraRevision = 0;
  int mainCameraFrame = 0;
};
PhysicsSettings& Settings() { return Device::Current().State<PhysicsSettings>(); }

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
}  // namespace
bool Physics::queriesHitTriggers() { return Settings().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool value) { Settings().queriesHitTriggers = value; }

Ref<Camera> Camera::main() {
  PhysicsSettings& settings = Settings();
  const detail::World& w = detail::World::Get();
  if (settings.mainCameraRevision == w.revision && settings.mainCameraFrame == w.frameCount) return settings.mainCamera;
  Ref<Camera> found;
  for (GameObject* go : *w.Tagged("MainCamera")) {
    if (go->isAsset() || !go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) {
        found = Ref<Camera>(cam);
        break;
      }
    if (found) break;
  }
  settings.mainCamera = found;
  settings.mainCameraRevision = w.revision;
  settings.mainCameraFrame = w.frameCount;
  return found;
}

std::vector<Ref<Camera>> Camera::allCameras() {
  std::vector<Ref<Camera>> out;
  for (auto& c : Object::FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  return out;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  const Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

namespace {
// Camera space without scale: the camera's position and rotation only.
Vector3 ToCamera(const Camera& c, const Vector3& world) {
  auto t = c.transform();
  return Quaternion::Inverse(t->rotation()) * (world - t->position());
}
Vector3 FromCamera(const Camera& c, const Vector3& local) {
  auto t = c.transform();
  return t->position() + t->rotation() * local;
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 p = ToCamera(*this, world);
  const float a = aspect();
  if (orthographic_) {
    return {0.5f + p.x / (orthographicSize_ * a) * 0.5f, 0.5f + p.y / orthographicSize_ * 0.5f, p.z};
  }
  const float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
  if (std::fabs(p.z) < 1e-7f) return {0.5f, 0.5f, p.z};
  return {0.5f + p.x / (p.z * t * a) * 0.5f, 0.5f + p.y / (p.z * t) * 0.5f, p.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  const float a = aspect();
  Vector3 local;
  if (orthographic_) {
    local = {(v.x - 0.5f) * 2 * orthographicSize_ * a, (v.y - 0.5f) * 2 * orthographicSize_, v.z};
  } else {
    const float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    local = {(v.x - 0.5f) * 2 * t * a * v.z, (v.y - 0.5f) * 2 * t * v.z, v.z};
  }
  return FromCamera(*this, local);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  const Rect r = pixelRect();
  return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  if (orthographic_) {
    const Vector3 origin = ViewportToWorldPoint({v.x, v.y, near_});
    return Ray(origin, transform()->forward());
  }
  const Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, near_});
  return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// ---- physics ----

Ref<Transform> RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Ref<GameObject> RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  auto t = transform();
  // In the box's own space distances along the ray keep their world value,
  // because the map is linear.
  const Vector3 o = t->InverseTransformPoint(ray.origin) - center_;
  const Vector3 d = t->InverseTransformVector(ray.direction);
  const Vector3 half = size_ * 0.5f;
  float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin <= 0 || tmin > maxDistance) return false;  // inside, behind or too far
  Vector3 n;
  n[axis] = sign;
  hit.distance = tmin;
  hit.point = ray.GetPoint(tmin);
  hit.normal = (t->rotation() * n).normalized();
  hit.collider = Ref<Collider>(const_cast<BoxCollider*>(this));
  return true;
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  auto t = transform();
  const Vector3 c = t->TransformPoint(center_);
  const Vector3 s = t->lossyScale();
  const float r = radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  const Vector3 oc = ray.origin - c;
  const float b = Vector3::Dot(oc, ray.direction);
  const float cc = oc.sqrMagnitude() - r * r;
  if (cc <= 0) return false;  // starts inside
  const float disc = b * b - cc;
  if (disc < 0) return false;
  const float dist = -b - std::sqrt(disc);
  if (dist <= 0 || dist > maxDistance) return false;
  hit.distance = dist;
  hit.point = ray.GetPoint(dist);
  hit.normal = (hit.point - c).normalized();
  hit.collider = Ref<Collider>(const_cast<SphereCollider*>(this));
  return true;
}

namespace {
// Whether a collider takes part in a query: enabled, on a live active scene
// object whose layer is in the mask.
bool Queried(const Collider* col, int layerMask, bool hitTriggers) {
  if (!col->life()->object || !col->enabled() || (col->isTrigger() && !hitTriggers)) return false;
  const GameObject* go = col->owner();
  return go != nullptr && !go->isAsset() && go->activeInHierarchy() && ((1 << (go->layer() & 31)) & layerMask) != 0;
}

// Hits at equal distances keep the order of a walk over the objects.
bool Nearer(const RaycastHit& a, const RaycastHit& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return detail::World::WalkOrderBefore(a.collider.get(), b.collider.get());
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  const bool hitTriggers = Settings().queriesHitTriggers;
  for (const Collider* col : detail::World::Get().colliders) {
    if (!Queried(col, layerMask, hitTriggers)) continue;
    RaycastHit h;
    if (col->Raycast(ray, h, maxDistance)) hits.push_back(std::move(h));
  }
  std::sort(hits.begin(), hits.end(), Nearer);
  return hits;
}

// A single ray keeps only the nearest hit (the first of equals in the walk's
// order, as the sorted list would have it): no list, no sort. The answer for
// the ray with no limit is kept (see NearestHit).
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  PhysicsSettings& settings = Settings();
  const detail::World& w = detail::World::Get();
  const bool hitTriggers = settings.queriesHitTriggers;
  NearestHit* entry = nullptr;
  for (NearestHit& e : settings.nearest)
    if (e.revision == w.revision && e.frame == w.frameCount && e.layerMask == layerMask &&
        e.hitTriggers == hitTriggers && SameBits(e.ray.origin, ray.origin) && SameBits(e.ray.direction, ray.direction)) {
      entry = &e;
      break;
    }
  if (entry == nullptr) {
    entry = &settings.nearest[static_cast<size_t>(settings.nextNearest)];
    settings.nextNearest = (settings.nextNearest + 1) % static_cast<int>(settings.nearest.size());
    entry->found = false;
    entry->hit = RaycastHit{};
    RaycastHit h;
    for (const Collider* col : w.colliders) {
      if (!Queried(col, layerMask, hitTriggers)) continue;
      if (!col->Raycast(ray, h, entry->found ? entry->hit.distance : std::numeric_limits<float>::infinity())) continue;
      if (entry->found && !Nearer(h, entry->hit)) continue;
      entry->hit = std::move(h);
      entry->found = true;
    }
    entry->ray = ray;
    entry->layerMask = layerMask;
    entry->hitTriggers = hitTriggers;
    entry->revision = w.revision;
    entry->frame = w.frameCount;
  }
  if (!entry->found || entry->hit.distance > maxDistance) return false;
  hit = entry->hit;
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit h;
  return Raycast(ray, h, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

}  // namespace platform
