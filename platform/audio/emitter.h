#pragma once
// The audio integration's emitter component: an event path on a scene
// object, played, stopped and steered by parameters. Its instance is made
// on the first Play and kept; parameters set before that are applied then.
#include <map>
#include <string>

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
