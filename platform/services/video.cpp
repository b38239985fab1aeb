/*
 * Models streaming playback as a few flags and a clock: PlayUrl resets everything and marks the
 * video as loading, the next Update makes the first frame ready, and later ones advance time until
 * the length is reached.
 */
#include "platform/services/video.h"

#include <cstdio>

#include "platform/core/engine.h"

namespace platform {

void VideoStreamPlayer::PlayUrl(const std::string& url) {
  Stop();
  url_ = url;
  playing_ = true;
  loading_ = true;
  played_.push_back(url);
}

void VideoStreamPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  loading_ = false;
  frameReady_ = false;
  time_ = 0.0f;
  url_.clear();
}

float VideoStreamPlayer::sliderValue() const { return length_ > 0 ? Mathf::Clamp01(time_ / length_) : 0.0f; }

std::string VideoStreamPlayer::CurrentText() const {
  if (url_.empty()) return {};
  auto mmss = [](float seconds) {
    const int s = static_cast<int>(seconds);
    char buf[16];
    // Whole seconds, cut not rounded: 65.9 gives "1:05".
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return std::string(buf);
  };
  return mmss(time_) + " / " + mmss(length_);
}

std::vector<std::uint8_t> VideoStreamPlayer::ReadFramePixels() const {
  // Grey runs from 64 at the start to 192 at the end, so it fits a byte; alpha is then set to 255.
  const auto level = static_cast<std::uint8_t>(64 + 128 * sliderValue());
  std::vector<std::uint8_t> px(static_cast<std::size_t>(frameWidth() * frameHeight() * 4), level);
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return px;
}

void VideoStreamPlayer::Update() {
  if (!playing_ || paused_) return;
  if (loading_) {
    // This frame's delta is not counted, so playback starts at 0.
    loading_ = false;
    frameReady_ = true;
    return;
  }
  time_ += Time::unscaledDeltaTime();
  if (time_ >= length_) {
    time_ = length_;
    playing_ = false;  // the end: the last frame stays up
  }
}

}  // namespace platform
