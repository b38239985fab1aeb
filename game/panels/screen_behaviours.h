#pragma once
// Screen and device behaviours: the screen set-up at start with its way back
// to the title, the panel fitted to the safe area, the looping scroller, the
// object moved for ever along a two-segment curve, the edge overlays, the
// free camera (developer builds only), the stored-text label, the relay of
// the video-close event, a start log line and two marker types.
//
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

namespace screen_config {
inline constexpr std::string_view kClickSound = "event:/UI/Click";
inline constexpr float kScrollSpeed = 250.0f;
inline constexpr std::string_view kPathMoverName = "PathRider";
inline constexpr float kPathSeconds = 6.5f;
inline constexpr std::string_view kPathLengthLog = "path length ";
inline constexpr std::string_view kTweenPathLengthLog = "tween path length ";
inline constexpr std::string_view kOverlaySuffix = "_Edges";
inline constexpr std::string_view kEdgeWidthProperty = "_EdgeWidth";
inline constexpr float kEdgeWidth = 0.05f;
inline constexpr std::string_view kStoredTextKey = "PlayerName";
inline constexpr std::string_view kStoredTextDefault = "Player";
// The hub's event when a card video is closed (the video panel raises it).
inline constexpr std::string_view kVideoClosedEvent = "VideoClosed";
inline constexpr std::string_view kStartLogText = "scene started";
// The free camera: scene prefix (scenes 1..3), the keys of its three fixed
// scenes, and its buttons.
inline constexpr std::string_view kFreeLookScenePrefix = "Showcase";
inline constexpr std::string_view kFreeLookKeyScenes[3] = {"Showcase1", "Showcase2", "Showcase3"};
inline constexpr std::string_view kYawAxis = "Mouse X";
inline constexpr std::string_view kPitchAxis = "Mouse Y";
inline constexpr std::string_view kRiseKey = "e";
inline constexpr std::string_view kSinkKey = "q";
}  // namespace screen_config

class ScreenBootstrap : public platform::MonoBehaviour {
 public:
  void Start() override;
  // Button action.
  void BackToTitle();
};

class SafeAreaFitter : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::RectTransform> panel;
  platform::Rect lastSafeArea;
  bool conformX = true;
  bool conformY = true;

  void Awake() override;
  void Update() override { Refresh(); }
  void Refresh();
  void ApplySafeArea(platform::Rect area);
};

class SafeAreaProfileKey : public platform::MonoBehaviour {
 public:
  void Start() override;
};

class LoopingScroller : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Component> target;
  float speed = screen_config::kScrollSpeed;
  float startX = 0.0f, startY = 0.0f;
  float endHeight = 0.0f;

  void Start() override;
  platform::IEnumerator ScrollRoutine();
};

// A path of two cubic segments through its end points; the middle points
// are control points.
struct BezierPath {
  std::vector<platform::Vector3> points;  // 4, 7 or 8 points (4 per segment)
  platform::Vector3 Point(float ratio) const;
  float Length(int stepsPerSegment = 64) const;
};

class PathMover : public platform::MonoBehaviour {
 public:
  std::vector<platform::Ref<platform::Transform>> waypoints;
  BezierPath path;
  platform::Ref<platform::GameObject> mover;

  void RebuildPath();
  void Start() override;
};

class EdgeOverlayBuilder : public platform::MonoBehaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> sources;
  platform::Ref<platform::Material> overlayMaterial;

  void Start() override;
};

#ifdef TOWERS_DEVELOPER_BUILD
// Flies its object with the input axes and keys and jumps between scenes.
class FreeLookCamera : public platform::MonoBehaviour {
 public:
  float moveSpeed = 20.0f;
  float turnSpeed = 90.0f;

  void Update() override;
  // The scene number (1..3) of a screen x.
  static int SceneOfX(float x, int screenWidth);
};
#endif

class StoredTextLabel : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::Text> label;
  void Start() override;
};

class VideoCloseRelay : public platform::MonoBehaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnVideoClosed();
};

class StartLogLine : public platform::MonoBehaviour {
 public:
  void Write();
};

class SceneMarkerA : public platform::MonoBehaviour {};
class SceneMarkerB : public platform::MonoBehaviour {};

}  // namespace game
