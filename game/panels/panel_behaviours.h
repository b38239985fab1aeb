#pragma once
// Small panel behaviours: the button that stops the video and brings its
// panel back, the text input that appends time-stamped lines to a log, and
// the tappable object that bursts into particles and sound. (The board's
// dial is in dial_selector.h.)
//
// Main thread only.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace game {

namespace panel_behaviours_config {
inline constexpr std::string_view kVideoPlayerName = "StreamVideoPlayer";
inline constexpr std::string_view kVideoPanelName = "VideoReturnPanel";
inline constexpr std::string_view kStopRoutine = "VideoStopButton.StopRoutine";
inline constexpr std::string_view kStopLogText = "video stopped at slider value ";
// The time line: opening, hour, separator, minute, separator, second,
// closing, the typed text, line end.
inline constexpr std::string_view kLineOpening = "[";
inline constexpr std::string_view kLineSeparator = ":";
inline constexpr std::string_view kLineClosing = "] ";
inline constexpr std::string_view kLineEnd = "\n";
// The log keeps its newest lines only, so that it never grows without end.
inline constexpr int kMaxLogLines = 200;
inline constexpr std::string_view kTapSound = "event:/UI/Tap";
inline constexpr std::string_view kBurstSound = "event:/UI/TapBurst";
inline constexpr float kQuickTapSeconds = 0.1f;
}  // namespace panel_behaviours_config

class VideoStopButton : public platform::MonoBehaviour {
 public:
  VideoStopButton();
  // Button action.
  void StopVideo();
  platform::IEnumerator StopRoutine();
};

class TimestampedLineInput : public platform::MonoBehaviour {
 public:
  platform::Ref<platform::TMP_InputField> input;
  platform::Ref<platform::Text> output;
  platform::Ref<platform::ScrollRect> scroll;

  void OnEnable() override;
  void OnDisable() override;
  void AppendLine(std::string typed);

  // The local time of day the lines carry; tests may set their own.
  static void SetClock(std::function<std::tm()> clock);

 private:
  platform::IEnumerator RefocusRoutine();
};

// A quick tap (press and release within 0.1 s) hides the object and plays
// its particles and two sounds, once: its renderer stays off afterwards.
class TapBurstEffect : public platform::MonoBehaviour {
 public:
  float tapTimer = 0.0f;
  bool locked = false;
  bool soundPlaying = false;

  void Update() override;
  void OnMouseDown() override;
  void OnMouseUp() override;
  platform::IEnumerator BurstRoutine();
  platform::IEnumerator SoundRoutine();
};

}  // namespace game
