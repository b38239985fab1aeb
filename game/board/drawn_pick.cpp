/*
 * Finds the worker under a screen point by testing the main camera's ray against the triangles of
 * the visible meshes and keeping the nearest hit. A box test for each renderer skips meshes that
 * cannot beat the best distance so far, and the rest are tested in their own local space. The
 * nearest shape is settled first and only then asked for its worker, so another shape drawn in
 * front hides a worker behind it. A tap falls back to a physics ray when no drawn worker is found.
 */
#include "game/board/drawn_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "game/model/worker.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/render/render.h"

namespace game {

namespace {

using platform::Vector3;

// The ray's entry distance into an axis-aligned box, or none (infinity).
float EntryDistance(const Vector3& origin, const Vector3& direction, const platform::Bounds& box) {
  // Starting at 0 drops what lies behind the origin: a box spanning -5 to -2 along the ray gives
  // far = -2, a miss. An origin inside the box gives 0.
  float near = 0.0f, far = std::numeric_limits<float>::infinity();
  const Vector3 lo = box.min(), hi = box.max();
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  const float a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to this pair of faces can't be divided by d[k]; it misses unless the origin
    // already lies between them.
    if (std::fabs(d[k]) < 1e-9f) {
      if (o[k] < a[k] || o[k] > b[k]) return std::numeric_limits<float>::infinity();
      continue;
    }
    float t0 = (a[k] - o[k]) / d[k], t1 = (b[k] - o[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    if (near > far) return std::numeric_limits<float>::infinity();
  }
  return near;
}

// The nearest positive ray parameter at which the ray meets a triangle of
// the mesh (both faces), or infinity.
float MeshHit(const Vector3& origin, const Vector3& direction, const platform::Mesh& mesh) {
  const std::vector<Vector3>& v = mesh.vertices();
  const std::vector<int>& t = mesh.triangles();
  float best = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3& p0 = v[static_cast<std::size_t>(t[i])];
    const Vector3 e1 = v[static_cast<std::size_t>(t[i + 1])] - p0, e2 = v[static_cast<std::size_t>(t[i + 2])] - p0;
    const Vector3 p = Vector3::Cross(direction, e2);
    const float det = Vector3::Dot(e1, p);
    // A determinant near 0 means the ray runs along the triangle's plane or the triangle has no
    // area. Its sign is not tested, so both faces count.
    if (std::fabs(det) < 1e-12f) continue;
    const Vector3 s = origin - p0;
    const float u = Vector3::Dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) continue;
    const Vector3 q = Vector3::Cross(s, e1);
    const float w = Vector3::Dot(direction, q) / det;
    if (w < 0.0f || u + w > 1.0f) continue;
    const float at = Vector3::Dot(e2, q) / det;
    if (at > 0.0f && at < best) best = at;
  }
  return best;
}

}  // namespace

platform::Ref<Worker> DrawnWorkerAt(platform::Vector2 screenPoint) {
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  if (camera == nullptr) return nullptr;
  const platform::Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
  float nearest = std::numeric_limits<float>::infinity();
  platform::Ref<platform::GameObject> seen;
  for (const platform::Ref<platform::MeshRenderer>& r : platform::Object::FindObjectsOfType<platform::MeshRenderer>()) {
    if (!r->isVisible() || (camera->cullingMask() & (1 << r->gameObject()->layer())) == 0) continue;
    const platform::Ref<platform::MeshFilter> filter = r->GetComponent<platform::MeshFilter>();
    const platform::Ref<platform::Mesh> mesh = filter != nullptr ? filter->sharedMesh() : nullptr;
    // The comparison is >= so that a missed box (infinity) is skipped even while nearest is still
    // infinity.
    if (mesh == nullptr || EntryDistance(ray.origin, ray.direction, r->bounds()) >= nearest) continue;
    // The ray in the shape's own space: its parameter stays the world distance.
    const platform::Matrix4x4 toLocal = r->transform()->worldToLocalMatrix();
    // The local direction must stay unnormalised. With a shape scaled by 2 and a hit 10 away, the
    // local distance is 5 but the direction is half as long, so the parameter is still 10 and
    // compares with other shapes.
    const float at = MeshHit(toLocal.MultiplyPoint3x4(ray.origin), toLocal.MultiplyVector(ray.direction), *mesh);
    if (at < nearest) nearest = at, seen = r->gameObject();
  }
  if (seen == nullptr) return nullptr;
  platform::Ref<Worker> worker = seen->GetComponentInParent<Worker>();
  if (worker == nullptr || !worker->isActiveAndEnabled()) return nullptr;
  const platform::Ref<platform::Collider> box = worker->GetComponent<platform::Collider>();
  if (box == nullptr || !box->enabled()) return nullptr;
  return worker;
}

platform::Ref<Worker> WorkerTappedAt(platform::Vector2 screenPoint) {
  // The fallback also runs when the first drawn shape belongs to no worker, so a worker's box can
  // still take that tap.
  if (platform::Ref<Worker> drawn = DrawnWorkerAt(screenPoint)) return drawn;
  const platform::Ref<platform::Camera> camera = platform::Camera::main();
  platform::RaycastHit hit;
  if (camera == nullptr || !platform::Physics::Raycast(camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f}), hit) ||
      hit.gameObject() == nullptr)
    return nullptr;
  return hit.gameObject()->GetComponent<Worker>();
}

platform::Ref<Worker> DrawnWorkerAtPointer() {
  if (platform::Input::touchCount() > 0) return DrawnWorkerAt(platform::Input::GetTouch(0).position);
  const platform::Vector3 mouse = platform::Input::mousePosition();
  return DrawnWorkerAt({mouse.x, mouse.y});
}

}  // namespace game
