/*
 * Turns unscaled frame time into clip frames and paints them into a texture. Play only sets flags;
 * the first Update after a fresh start paints frame 0 without advancing time, and later ones paint
 * when the frame number changes. Pause keeps the position, while Stop clears it so the next Play
 * begins again.
 */
#include "platform/services/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace platform {

namespace {

void DefaultFrame(long frame, int w, int h, std::vector<Color32>& pixels) {
  for (int y = 0; y < h; ++y) {
    // A one-pixel side would divide by zero, so it gets 0.
    const auto g = static_cast<std::uint8_t>(h > 1 ? y * 255 / (h - 1) : 0);
    for (int x = 0; x < w; ++x) {
      const auto r = static_cast<std::uint8_t>(w > 1 ? x * 255 / (w - 1) : 0);
      pixels[static_cast<std::size_t>(y) * w + x] = Color32{r, g, static_cast<std::uint8_t>(frame % 256), 255};
    }
  }
}

}  // namespace

void VideoPlayer::SetClip(int width, int height, double frameRate, double length) {
  width_ = std::clamp(width, 1, 8192);
  height_ = std::clamp(height, 1, 8192);
  // The comparison rejects NaN, zero and negatives; isfinite rejects infinity.
  frameRate_ = frameRate > 0 && std::isfinite(frameRate) ? frameRate : 30.0;
  length_ = length > 0 && std::isfinite(length) ? length : 10.0;
}

std::uint64_t VideoPlayer::frameCount() const {
  return static_cast<std::uint64_t>(std::llround(std::floor(length_ * frameRate_)));
}

void VideoPlayer::Start() {
  if (playOnAwake_) Play();
}

void VideoPlayer::Play() {
  if (playing_) return;
  playing_ = true;
  paused_ = false;
  prepared_ = true;
}

void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  prepared_ = false;
  started_ = false;
  time_ = 0.0;
  frame_ = -1;
}

void VideoPlayer::ShowFrame(long frame) {
  Ref<RenderTexture> out = texture();
  if (!out || out->width() != width_ || out->height() != height_) {
    // Only the player's own texture is replaced on a size change; a target keeps its size and the
    // source paints to that.
    if (!target_) {
      own_ = RenderTexture::New(width_, height_, 0);
      own_->Create();
      out = own_;
    }
  }
  std::vector<Color32>& pixels = out->pixels();
  const std::size_t size = static_cast<std::size_t>(out->width()) * static_cast<std::size_t>(out->height());
  if (pixels.size() != size) pixels.assign(size, Color32{0, 0, 0, 255});
  (source_ ? source_ : FrameSource(DefaultFrame))(frame, out->width(), out->height(), pixels);
  // Set before the event, so a listener that asks for frame() gets the new number.
  frame_ = frame;
  if (sendFrameReady_) frameReady.Invoke(this, frame);
}

void VideoPlayer::Update() {
  if (!playing_) return;
  if (!started_) {
    // The first frame of a fresh start.
    started_ = true;
    ShowFrame(0);
    return;
  }
  time_ += Time::unscaledDeltaTime();
  if (time_ >= length_) {
    loopPointReached.Invoke(this);
    if (!looping_) {
      time_ = length_;
      playing_ = false;  // the last frame stays in the texture
      return;
    }
    time_ = std::fmod(time_, length_);
  }
  const long last = static_cast<long>(frameCount()) - 1;
  // The cap matters when the length holds a part frame: 1.1 s at 4 a second is 4 frames, and at
  // 1.05 s the floor gives 4, held to 3.
  const long now = std::min(last, static_cast<long>(std::floor(time_ * frameRate_)));
  if (now != frame_) ShowFrame(now);
}

}  // namespace platform
