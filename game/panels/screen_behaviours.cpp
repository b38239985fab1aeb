/*
 * Holds small, separate screen components that do their work in the engine's callbacks and share
 * no state with one another. They set the screen rotation, fit a panel to the safe area, scroll a
 * panel in a loop, move an object along a curve, build edge overlays for meshes, and pass a
 * closed-video message on to the main camera's screen. The path mover turns its waypoints into a
 * Bezier path first and then lets a tween sample it. The free-look camera exists only in developer
 * builds.
 */
#include "game/panels/screen_behaviours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/mesh_triangle_walker.h"
#include "app/message_hub.h"
#include "app/protected_prefs.h"
#include "game/controller/game_manager.h"
#include "game/names/scene_names.h"
#include "game/panels/video_return_screen.h"
#include "platform/core/camera.h"
#include "platform/core/debug.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/tween/lean_tween.h"

namespace game {

namespace cfg = screen_config;
using platform::Ref;
using platform::Screen;
using platform::Vector3;

namespace {
std::string S(std::string_view v) { return std::string(v); }
}  // namespace

// ---- ScreenBootstrap ----

void ScreenBootstrap::Start() {
  // The permitted directions are set before automatic rotation is switched on, so it begins with
  // landscape as the only choice.
  Screen::set_autorotateToLandscapeLeft(true);
  Screen::set_autorotateToLandscapeRight(true);
  Screen::set_autorotateToPortrait(false);
  Screen::set_autorotateToPortraitUpsideDown(false);
  Screen::set_orientation(platform::ScreenOrientation::AutoRotation);
  Screen::set_sleepTimeout(-1);
}

void ScreenBootstrap::BackToTitle() {
  GameManager::PlaySoundOneShot(S(cfg::kClickSound));
  platform::SceneManager::LoadScene(S(scenes::kTitleSceneName));
}

// ---- SafeAreaFitter ----

void SafeAreaFitter::Awake() {
  panel = GetComponent<platform::RectTransform>();
  if (panel == nullptr) {
    platform::Debug::LogError("SafeAreaFitter on " + gameObject()->name() + " has no RectTransform; removed");
    // The whole object goes, not just this component; the return keeps Refresh from running on it.
    platform::Object::Destroy(gameObject());
    return;
  }
  Refresh();
}

// May be called as often as wanted: the anchors are written again only when the reported area
// differs from the last one applied.
void SafeAreaFitter::Refresh() {
  if (panel == nullptr) return;
  const platform::Rect area = Screen::safeArea();
  if (area != lastSafeArea) ApplySafeArea(area);
}

void SafeAreaFitter::ApplySafeArea(platform::Rect r) {
  // Stores the area as reported, before the lines below alter r. Storing the altered one would
  // make the comparison in Refresh fail for a panel that ignores an axis.
  lastSafeArea = r;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // An axis that does not conform takes the full screen, which gives anchors 0 and 1.
  if (!conformX) r.x = 0, r.width = w;
  if (!conformY) r.y = 0, r.height = h;
  // A screen without size would mean a division by zero below.
  if (w <= 0 || h <= 0) return;
  // Anchors are fractions of the screen: an area from x = 100 with width 2200 on a screen 2400
  // wide gives about 0.042 and 0.958.
  panel->set_anchorMin({r.x / w, r.y / h});
  panel->set_anchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
  char line[256];
  // snprintf cuts the line to the buffer, so a very long object name shortens the message.
  std::snprintf(line, sizeof line, "safe area of %s: x=%.0f, y=%.0f, w=%.0f, h=%.0f on a %.0fx%.0f screen",
                gameObject()->name().c_str(), r.x, r.y, r.width, r.height, w, h);
  platform::Debug::Log(line);
}

// ---- SafeAreaProfileKey ----

void SafeAreaProfileKey::Start() { platform::Object::Destroy(gameObject()); }

// ---- LoopingScroller ----

void LoopingScroller::Start() {
  // The starting position is noted before the first scroll, because every lap returns to it.
  if (const auto rect = GetComponent<platform::RectTransform>(); rect != nullptr) {
    startX = rect->anchoredPosition().x;
    startY = rect->anchoredPosition().y;
  }
  if (target != nullptr) {
    if (const auto t = target->GetComponent<platform::RectTransform>(); t != nullptr) endHeight = t->rect().height;
  }
  StartCoroutine(ScrollRoutine());
}

platform::IEnumerator LoopingScroller::ScrollRoutine() {
  const Ref<platform::RectTransform> rect = GetComponent<platform::RectTransform>();
  // A speed of zero or below ends the scrolling for good; it also keeps the division below valid.
  if (rect == nullptr || speed <= 0.0f) co_return;
  // A height of 1000 at speed 50 makes a lap of 20 s.
  const float duration = rect->sizeDelta().y / speed;
  platform::LeanTween::moveY(rect, endHeight, duration);
  co_yield platform::WaitForSeconds(duration);
  // The rise may end in this very frame's tween pass, after this reset; let
  // it go first so that it does not put the scroller back on top.
  platform::LeanTween::cancel(rect);
  rect->set_anchoredPosition({startX, startY});
  // Each lap is a new coroutine that reads speed and height again, so a change takes effect from
  // the next lap.
  StartCoroutine(ScrollRoutine());
  co_yield nullptr;
}

// ---- BezierPath and PathMover ----

Vector3 BezierPath::Point(float ratio) const {
  // Every four points form one cubic segment, and leftover points are ignored. With fewer than
  // four points the result is the first point, or zero for an empty path.
  const int segments = static_cast<int>(points.size()) / 4;
  if (segments == 0) return points.empty() ? Vector3::zero() : points.front();
  const float t = std::clamp(ratio, 0.0f, 1.0f) * static_cast<float>(segments);
  // With two segments, ratio 0.75 gives t = 1.5, so k = 1 and u = 0.5. Ratio 1 gives t = 2, and
  // the limit keeps k at 1 with u = 1, the end of the last segment, instead of reading past the
  // points.
  const int k = std::min(static_cast<int>(t), segments - 1);
  const float u = t - static_cast<float>(k), v = 1.0f - u;
  const Vector3* p = &points[static_cast<std::size_t>(4 * k)];
  return p[0] * (v * v * v) + p[1] * (3 * v * v * u) + p[2] * (3 * v * u * u) + p[3] * (u * u * u);
}

// Adds up straight chords between sampled points, so the result approaches the curve's length from
// below as the steps increase.
float BezierPath::Length(int stepsPerSegment) const {
  const int n = std::max(1, static_cast<int>(points.size()) / 4) * stepsPerSegment;
  float length = 0.0f;
  Vector3 last = Point(0.0f);
  for (int i = 1; i <= n; ++i) {
    const Vector3 p = Point(static_cast<float>(i) / static_cast<float>(n));
    length += (p - last).magnitude();
    last = p;
  }
  return length;
}

void PathMover::RebuildPath() {
  path.points.clear();
  if (waypoints.size() < 7) return;
  // Seven waypoints give two segments of four points. The first runs from 0 to 3 with 2 and 1 as
  // its control points, the second from 3 to 6 with 5 and 4. Waypoint 3 appears twice so that the
  // segments join.
  for (const int i : {0, 2, 1, 3, 3, 5, 4, 6}) {
    const auto& w = waypoints[static_cast<std::size_t>(i)];
    // A missing waypoint counts as the origin, which keeps the point count at eight.
    path.points.push_back(w != nullptr ? w->position() : Vector3::zero());
  }
}

void PathMover::Start() {
  // The path is built from the waypoints here, before the mover sets off.
  RebuildPath();
  mover = platform::GameObject::Find(cfg::kPathMoverName);
  if (mover == nullptr || path.points.size() < 8) {
    platform::Debug::LogError("PathMover: no object \"" + S(cfg::kPathMoverName) + "\" or fewer than seven waypoints");
    return;
  }
  const Ref<platform::Transform> t = mover->transform();
  // The tween callback holds its own copy, so rebuilding path later does not alter a flight under
  // way.
  const BezierPath curve = path;
  platform::LeanTween::value(
      mover,
      [t, curve](float u) {
        // The tween repeats and can outlast the object it moves.
        if (t == nullptr) return;
        const Vector3 p = curve.Point(u);
        // The direction comes from a point slightly further along. At u = 1 both points coincide,
        // so the turn is skipped and the last heading stays.
        const Vector3 ahead = curve.Point(std::min(u + 0.001f, 1.0f)) - p;
        t->set_position(p);
        if (ahead.magnitude() > 1e-6f) t->LookAt(p + ahead);
      },
      0.0f, 1.0f, cfg::kPathSeconds)
      .setLoopCount(-1);
  const float length = path.Length();
  platform::Debug::Log(S(cfg::kPathLengthLog) + std::to_string(length));
  platform::Debug::Log(S(cfg::kTweenPathLengthLog) + std::to_string(curve.Length()));
}

// ---- EdgeOverlayBuilder ----

void EdgeOverlayBuilder::Start() {
  for (const Ref<platform::GameObject>& source : sources) {
    const Ref<platform::MeshFilter> filter = source != nullptr ? source->GetComponent<platform::MeshFilter>() : nullptr;
    const Ref<platform::Mesh> mesh = filter != nullptr ? filter->sharedMesh() : nullptr;
    if (mesh == nullptr) {
      platform::Debug::LogError("EdgeOverlayBuilder: a source without a mesh is skipped");
      continue;
    }
    app::EdgeMeshSource in{mesh->vertices(), mesh->normals(), mesh->triangles()};
    // Gives the edge builder one normal per vertex; a mesh whose counts differ gets zero normals
    // throughout.
    if (in.normals.size() != in.vertices.size()) in.normals.assign(in.vertices.size(), Vector3::zero());
    const app::EdgeMeshResult edges = app::MeshTriangleWalker::BuildEdgeMesh(in);
    auto edgeMesh = platform::Mesh::New();
    edgeMesh->set_vertices(edges.vertices);
    edgeMesh->SetUVs(1, edges.uv);
    edgeMesh->set_triangles(edges.triangles);
    const Ref<platform::Transform> st = source->transform();
    auto overlay = platform::GameObject::New(source->name() + S(cfg::kOverlaySuffix));
    // The overlay is a separate object placed once, so it does not follow the source if that moves
    // later.
    overlay->transform()->set_position(st->position());
    overlay->transform()->set_rotation(st->rotation());
    overlay->transform()->set_localScale(st->localScale());
    overlay->AddComponent<platform::MeshFilter>()->set_mesh(edgeMesh);
    auto renderer = overlay->AddComponent<platform::MeshRenderer>();
    renderer->set_sharedMaterial(overlayMaterial);
    const float sx = st->localScale().x;
    if (const auto m = renderer->material(); m != nullptr && sx != 0.0f) {
      // Dividing by the x scale evens out the object's scaling: a source scaled by 2 gets half the
      // width. A scale of zero is skipped above.
      m->SetFloat(S(cfg::kEdgeWidthProperty), cfg::kEdgeWidth / sx);
    }
  }
}

// ---- FreeLookCamera ----

#ifdef TOWERS_DEVELOPER_BUILD
int FreeLookCamera::SceneOfX(float x, int screenWidth) {
  if (screenWidth <= 0) return 1;
  // Splits the screen into thirds numbered 1 to 3. On a width of 900, x = 300 gives 1 and x = 301
  // gives 2; x = 0 would give 0 and is raised to 1.
  return std::clamp(static_cast<int>(std::ceil(x * 3.0f / static_cast<float>(screenWidth))), 1, 3);
}

void FreeLookCamera::Update() {
  using platform::Input;
  auto jump = [](float x) {
    platform::SceneManager::LoadScene(S(cfg::kFreeLookScenePrefix) + std::to_string(SceneOfX(x, Screen::width())));
  };
  // Only the frame in which the first touch begins counts, so a held finger does not load the
  // scene again and again.
  if (Input::touchCount() > 0 && Input::GetTouch(0).phase == platform::TouchPhase::Began) jump(Input::GetTouch(0).position.x);
  if (Input::GetMouseButtonDown(1)) jump(Input::mousePosition().x);
  for (int k = 0; k < 3; ++k) {
    if (Input::GetKeyDown(std::string(1, static_cast<char>('1' + k)))) platform::SceneManager::LoadScene(S(cfg::kFreeLookKeyScenes[k]));
  }
  const float dt = platform::Time::deltaTime();
  const Ref<platform::Transform> t = transform();
  t->Rotate(Vector3::up(), Input::GetAxisRaw(cfg::kYawAxis) * turnSpeed * dt, platform::Space::World);
  // Yaw turns about the world's up axis and pitch about the camera's own right axis, read after
  // the yaw, so the two do not build up a sideways tilt.
  t->Rotate(t->right(), Input::GetAxisRaw(cfg::kPitchAxis) * -turnSpeed * dt, platform::Space::World);
  t->Translate(Vector3::right() * (Input::GetAxisRaw("Horizontal") * dt * moveSpeed) +
                   Vector3::forward() * (Input::GetAxisRaw("Vertical") * dt * moveSpeed),
               platform::Space::Self);
  // With both keys held the two speeds cancel out.
  const float rise = (Input::GetKey(cfg::kRiseKey) ? moveSpeed : 0.0f) - (Input::GetKey(cfg::kSinkKey) ? moveSpeed : 0.0f);
  t->Translate(Vector3::up() * (rise * dt), platform::Space::World);
}
#endif

// ---- StoredTextLabel, VideoCloseRelay, StartLogLine ----

void StoredTextLabel::Start() {
  if (label == nullptr) return;
  label->set_text(app::ProtectedPrefs::GetStringOrDefault(S(cfg::kStoredTextKey), S(cfg::kStoredTextDefault)));
}

void VideoCloseRelay::OnEnable() {
  app::MessageHub::Subscribe(S(cfg::kVideoClosedEvent), this, &VideoCloseRelay::OnVideoClosed);
}

// Must name the same event and handler as OnEnable, so that a disabled relay no longer reacts.
void VideoCloseRelay::OnDisable() {
  app::MessageHub::Unsubscribe(S(cfg::kVideoClosedEvent), this, &VideoCloseRelay::OnVideoClosed);
}

void VideoCloseRelay::OnVideoClosed() {
  // The main camera is looked up when the message arrives, so a camera changed since OnEnable is
  // still found.
  const Ref<platform::Camera> camera = platform::Camera::main();
  const Ref<VideoReturnScreen> screen = camera != nullptr ? camera->GetComponent<VideoReturnScreen>() : nullptr;
  if (screen == nullptr) {
    platform::Debug::LogError("The video was closed but no match set-up screen is on the main camera");
    return;
  }
  screen->RevealPanel();
}

void StartLogLine::Write() { platform::Debug::Log(cfg::kStartLogText); }

}  // namespace game
