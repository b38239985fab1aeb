#pragma once
// The engine's video player component, headless: a clip of `length`
// seconds at `frameRate` frames a second, played on unscaled frame time.
// Each frame the clip reaches is painted into the output texture (a render
// texture of the video's size, or `targetTexture` when one is set), so a
// script can read it back as it would a decoded frame: make the texture
// the active render texture and copy a region with ReadPixels. Nothing is
// fetched or decoded; the picture comes from a frame source (by default a
// pattern that depends on the position and the frame number; tests set
// their own).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_texture.h"
#include "platform/ui/ui_event.h"

namespace platform {

class VideoPlayer : public MonoBehaviour {
 public:
  // Paints frame `frame` into `pixels` (width * height, row 0 at the bottom).
  using FrameSource = std::function<void(long frame, int width, int height, std::vector<Color32>& pixels)>;

  const std::string& url() const { return url_; }
  void set_url(std::string url) { url_ = std::move(url); }
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool v) { playOnAwake_ = v; }
  bool isLooping() const { return looping_; }
  void set_isLooping(bool v) { looping_ = v; }
  bool sendFrameReadyEvents() const { return sendFrameReady_; }
  void set_sendFrameReadyEvents(bool v) { sendFrameReady_ = v; }

  // The clip's facts (set by the test or the scene; 640 x 360, 30 frames a
  // second, 10 seconds unless set).
  void SetClip(int width, int height, double frameRate, double length);
  int width() const { return width_; }
  int height() const { return height_; }
  double frameRate() const { return frameRate_; }
  double length() const { return length_; }
  std::uint64_t frameCount() const;
  void set_frameSource(FrameSource source) { source_ = std::move(source); }

  // Starts (or resumes); the first frame is ready at the next frame.
  void Play();
  void Pause();
  // Stops and goes back to the start; the output texture keeps its picture.
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isPrepared() const { return prepared_; }
  // The playback position.
  double time() const { return time_; }
  // The frame shown last, -1 before the first.
  long frame() const { return frame_; }

  // Where frames go: the target texture when set, else the player's own.
  Ref<RenderTexture> targetTexture() const { return target_; }
  void set_targetTexture(const Ref<RenderTexture>& t) { target_ = t; }
  // The texture that holds the current frame (null before the first Play).
  Ref<RenderTexture> texture() const { return target_ ? target_ : own_; }

  // Every painted frame while sendFrameReadyEvents is on: (player, frame).
  UIEvent<VideoPlayer*, long> frameReady;
  // The end of the clip (also when it loops).
  UIEvent<VideoPlayer*> loopPointReached;

  void Start() override;
  void Update() override;

 private:
  void ShowFrame(long frame);

  std::string url_;
  bool playOnAwake_ = false;
  bool looping_ = false;
  bool sendFrameReady_ = false;
  int width_ = 640;
  int height_ = 360;
  double frameRate_ = 30.0;
  double length_ = 10.0;
  FrameSource source_;
  bool playing_ = false;
  bool paused_ = false;
  bool prepared_ = false;
  bool started_ = false;  // the first frame is shown
  double time_ = 0.0;
  long frame_ = -1;
  Ref<RenderTexture> target_;
  Ref<RenderTexture> own_;
};

}  // namespace platform
