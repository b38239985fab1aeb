#pragma once
// The software mixer behind the audio runtime. Every started event gets a
// short sound made in code from its path (a few tones under an envelope, so
// events differ); music events get a loop of a few bars. An event's volume,
// its parameters (a light change of pitch) and the bus volumes scale what is
// mixed. Mix() renders interleaved stereo floats at kRate; it may be called
// from the audio device's thread while the main thread starts and stops
// voices (a mutex guards the voices; the mixing loop does not allocate).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::audio {

class Mixer {
 public:
  static constexpr int kRate = 48000;
  // At most this many voices at once: a new one replaces the oldest (without
  // a device nothing pulls the mixer, so one-shot voices are not dropped by
  // playing out).
  static constexpr std::size_t kMaxVoices = 64;

  // The process's mixer (the audio device's callback reaches it).
  static Mixer& Get();

  // Starts (or restarts) the voice `id` of `owner` with the sound of `path`.
  void Start(const void* owner, std::uint32_t id, const std::string& path, double length, bool loops);
  void Stop(const void* owner, std::uint32_t id);
  void SetVolume(const void* owner, std::uint32_t id, float volume);
  void SetPaused(const void* owner, std::uint32_t id, bool paused);
  // The sum of the event's parameter values; it bends the pitch lightly.
  void SetParameterSum(const void* owner, std::uint32_t id, float sum);
  // "bus:/" scales everything, "bus:/Music" the music events, "bus:/SFX" the rest.
  void SetBusVolume(const std::string& bus, float volume);
  // The neutral click, for an event that has no sound of its own.
  void Click(float volume = 1.0f);
  void StopAll(const void* owner);
  // Forgets every voice and bus volume.
  void Clear();

  // Renders `frames` stereo frames into `out` (2 * frames floats), in [-1, 1].
  void Mix(float* out, int frames);
  std::vector<float> Mix(int frames);
  std::size_t VoiceCount() const;

  // The generated sound of an event path (mono, kRate); cached.
  static std::shared_ptr<const std::vector<float>> SoundFor(const std::string& path, double length, bool loops);
  static std::shared_ptr<const std::vector<float>> ClickSound();

 private:
  struct Voice {
    const void* owner = nullptr;
    std::uint32_t id = 0;
    std::shared_ptr<const std::vector<float>> samples;
    double position = 0.0;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool music = false;
    bool loops = false;
    bool paused = false;
  };
  Voice* Find(const void* owner, std::uint32_t id);
  void MakeRoom();

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  float master_ = 1.0f, music_ = 1.0f, effects_ = 1.0f;
};

}  // namespace platform::audio
