/*
 * Implements two scene components. The emitter forwards to one runtime event instance, which it
 * creates, reuses and releases, while its parameter values are kept apart from that instance. The
 * plain source has no runtime behind it: it counts frame time against its clip's length and
 * records the names of clips started.
 */
#include "platform/audio/emitter.h"

namespace platform {

void StudioEventEmitter::set_eventPath(std::string path) {
  // Setting the same path again must not cut off a playing sound.
  if (path == eventPath_) return;
  if (instance_.isValid()) {
    instance_.stop(fmod::STOP_MODE::IMMEDIATE);
    instance_.release();
  }
  // Clearing the handle makes the next Play create an instance for the new path. The stored
  // parameters stay and are applied to it.
  instance_ = fmod::EventInstance();
  eventPath_ = std::move(path);
}

void StudioEventEmitter::Play() {
  if (!instance_.isValid()) {
    instance_ = RuntimeManager::CreateInstance(eventPath_);
    // Results are ignored, so a name the event does not declare is passed over.
    for (const auto& [name, value] : parameters_) instance_.setParameterByName(name, value);
  }
  instance_.start();
}

void StudioEventEmitter::Stop() {
  if (instance_.isValid()) instance_.stop(fmod::STOP_MODE::ALLOWFADEOUT);
}

void StudioEventEmitter::SetParameter(const std::string& name, float value) {
  parameters_[name] = value;
  if (instance_.isValid()) instance_.setParameterByName(name, value);
}

bool StudioEventEmitter::IsPlaying() const {
  return instance_.isValid() && instance_.playbackState() == PLAYBACK_STATE::PLAYING;
}

void StudioEventEmitter::Start() {
  if (playEvent_ == EmitterGameEvent::ObjectStart) Play();
}

void StudioEventEmitter::OnEnable() {
  if (playEvent_ == EmitterGameEvent::ObjectEnable) Play();
}

void StudioEventEmitter::OnDisable() {
  if (stopEvent_ == EmitterGameEvent::ObjectDisable) Stop();
}

// Stops first because a released loop would otherwise play on without end; stopEvent_ is not
// consulted.
void StudioEventEmitter::OnDestroy() {
  // The sound of a destroyed object ends with it.
  if (instance_.isValid()) {
    instance_.stop(fmod::STOP_MODE::IMMEDIATE);
    instance_.release();
  }
}

}  // namespace platform

#include "platform/core/engine.h"

namespace platform {

void AudioSource::Play() {
  // Without a clip the source stays stopped, though its time is still reset.
  playing_ = clip_ != nullptr;
  paused_ = false;
  time_ = 0.0f;
  if (clip_) played_.push_back(clip_->name());
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& c, float /*volumeScale*/) {
  if (c) played_.push_back(c->name());
}

void AudioSource::Awake() {
  if (playOnAwake_) Play();
}

void AudioSource::Update() {
  if (!playing_ || paused_ || !clip_) return;
  time_ += Time::unscaledDeltaTime();
  if (time_ >= clip_->length()) {
    if (loop_) {
      // Keeps the overshoot: at 0.58 s into a 0.5 s clip, the next round begins at 0.08 s.
      time_ -= clip_->length();
    } else {
      Stop();
    }
  }
}

}  // namespace platform
