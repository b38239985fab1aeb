#pragma once
// The streaming video player component, as state: what is playing, whether
// it is paused, how far it has got and the text it shows. Nothing is fetched
// or decoded. A video plays for `length` seconds of unscaled frame time
// (a setting; 60 s unless set) and then stops.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class VideoStreamPlayer : public MonoBehaviour {
 public:
  // Stops any playback and starts the address; the first frame is ready at
  // the next frame.
  void PlayUrl(const std::string& url);
  void Stop();
  void Pause() { if (playing_) paused_ = true; }
  void Resume() { paused_ = false; }
  bool isPlaying() const { return playing_ && !paused_; }
  bool paused() const { return paused_; }
  void set_paused(bool p) { if (playing_) paused_ = p; }
  const std::string& url() const { return url_; }
  // Progress 0..1 (the player's slider).
  float sliderValue() const;
  float time() const { return time_; }
  float length() const { return length_; }
  void set_length(float seconds) { length_ = seconds > 0 ? seconds : 60.0f; }
  // "m:ss / m:ss" while a video is loaded, else "".
  std::string CurrentText() const;
  bool frameReady() const { return frameReady_; }
  int frameWidth() const { return 16; }
  int frameHeight() const { return 9; }
  // The current frame as RGBA (a flat grey that brightens with progress).
  std::vector<std::uint8_t> ReadFramePixels() const;
  // Every address played, in order (for tests).
  const std::vector<std::string>& playedUrls() const { return played_; }

  void Update() override;

 private:
  std::string url_;
  bool playing_ = false;
  bool paused_ = false;
  bool frameReady_ = false;
  bool loading_ = false;
  float time_ = 0.0f;
  float length_ = 60.0f;
  std::vector<std::string> played_;
};

}  // namespace platform
