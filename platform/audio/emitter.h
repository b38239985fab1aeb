#pragma once
// The audio integration's emitter component: an event path on a scene
// object, played, stopped and steered by parameters. Its instance is made
// on the first Play and kept; parameters set before that are applied then.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/object.h"

namespace platform {

enum class EmitterGameEvent { None = 0, ObjectStart = 1, ObjectDestroy = 2, ObjectEnable = 3, ObjectDisable = 4 };

class StudioEventEmitter : public MonoBehaviour {
 public:
  const std::string& eventPath() const { return eventPath_; }
  // A new path drops the old instance (stopped and released).
  void set_eventPath(std::string path);
  EmitterGameEvent playEvent() const { return playEvent_; }
  void set_playEvent(EmitterGameEvent e) { playEvent_ = e; }
  EmitterGameEvent stopEvent() const { return stopEvent_; }
  void set_stopEvent(EmitterGameEvent e) { stopEvent_ = e; }

  // Starts the event (from the beginning when it is playing). An unknown
  // path raises EventNotFoundException.
  void Play();
  void Stop();
  void SetParameter(const std::string& name, float value);
  bool IsPlaying() const;
  // The instance (invalid before the first Play).
  fmod::EventInstance EventInstance() const { return instance_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string eventPath_;
  EmitterGameEvent playEvent_ = EmitterGameEvent::None;
  EmitterGameEvent stopEvent_ = EmitterGameEvent::None;
  fmod::EventInstance instance_;
  std::map<std::string, float> parameters_;
};

}  // namespace platform

namespace platform {

// A plain sound file asset (only its name and length matter here).
class AudioClip : public Asset {
 public:
  AudioClip() = default;
  explicit AudioClip(std::string clipName, float lengthSeconds = 1.0f) : length_(lengthSeconds) {
    set_name(std::move(clipName));
  }
  float length() const { return length_; }
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<AudioClip>(*this); }

 private:
  float length_ = 1.0f;
};

// The engine layer's plain sound source: plays its clip for the clip's length of
// unscaled frame time (or until stopped when looping). Nothing is heard.
class AudioSource : public MonoBehaviour {
 public:
  Ref<AudioClip> clip() const { return clip_; }
  void set_clip(const Ref<AudioClip>& c) { clip_ = c; }
  float volume() const { return volume_; }
  void set_volume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  bool loop() const { return loop_; }
  void set_loop(bool v) { loop_ = v; }
  bool mute() const { return mute_; }
  void set_mute(bool v) { mute_ = v; }
  bool playOnAwake() const { return playOnAwake_; }
  void set_playOnAwake(bool v) { playOnAwake_ = v; }
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  void Play();
  void Stop();
  void Pause() { paused_ = true; }
  void UnPause() { paused_ = false; }
  void PlayOneShot(const Ref<AudioClip>& c, float volumeScale = 1.0f);
  // Clips started, in order (for tests).
  const std::vector<std::string>& playedClips() const { return played_; }

  void Awake() override;
  void Update() override;

 private:
  Ref<AudioClip> clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  std::vector<std::string> played_;
};

}  // namespace platform
