#pragma once
// The audio runtime. It knows the game's events and banks from a manifest,
// keeps each event instance's state (volume, parameters, playing or stopped),
// gives every started instance a voice in the software mixer
// (platform/audio/mixer.h, which the window's audio device pulls) and records
// every call so tests can read what was played. A started event reports playing for its
// length in unscaled (real) frame time; looping events play until stopped.
//
// The interface works by event paths, event instances and banks:
// RuntimeManager::CreateInstance(path), EventInstance::start/stop/release,
// setVolume, getPlaybackState, bank loading with its result codes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/errors.h"

namespace platform {

// Raised by RuntimeManager::CreateInstance for a path the manifest does not
// contain (no shipped bank has that event).
class EventNotFoundException : public classlib::Error {
 public:
  explicit EventNotFoundException(const std::string& path)
      : classlib::Error("audio event not found: " + path), path_(path) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

namespace fmod {

class StudioSystem;

// Result codes of the audio calls (fixed values, which callers compare).
enum class RESULT : int {
  OK = 0,
  ERR_FILE_NOTFOUND = 18,
  ERR_INVALID_HANDLE = 30,
  ERR_INVALID_PARAM = 31,
  ERR_EVENT_ALREADY_LOADED = 70,
  ERR_EVENT_NOTFOUND = 74,
};

enum class PLAYBACK_STATE : int { PLAYING = 0, SUSTAINING = 1, STOPPED = 2, STARTING = 3, STOPPING = 4 };
enum class LOADING_STATE : int { UNLOADING = 0, UNLOADED = 1, LOADING = 2, LOADED = 3, ERROR = 4 };
enum class STOP_MODE : int { ALLOWFADEOUT = 0, IMMEDIATE = 1 };
enum class LOAD_BANK_FLAGS : int { NORMAL = 0, NONBLOCKING = 1, DECOMPRESS_SAMPLES = 2 };

// A handle to one event instance; copies refer to the same instance. A
// default-made handle, or one whose instance was released and has stopped,
// is invalid and every call on it returns ERR_INVALID_HANDLE.
class EventInstance {
 public:
  EventInstance() = default;
  bool isValid() const;
  RESULT start();
  RESULT stop(STOP_MODE mode = STOP_MODE::ALLOWFADEOUT);
  // Marks the instance for destruction once it has stopped.
  RESULT release();
  RESULT setVolume(float volume);
  RESULT getVolume(float& volume) const;
  RESULT getPlaybackState(PLAYBACK_STATE& state) const;
  RESULT setParameterByName(std::string_view name, float value);
  RESULT getParameterByName(std::string_view name, float& value) const;
  // The older names of the two above; the final value is the value (no
  // modulation runs headless).
  RESULT setParameterValue(std::string_view name, float value) { return setParameterByName(name, value); }
  RESULT getParameterValue(std::string_view name, float& value, float& finalValue) const {
    const RESULT r = getParameterByName(name, value);
    if (r == RESULT::OK) finalValue = value;
    return r;
  }
  RESULT setPaused(bool paused);
  RESULT getPaused(bool& paused) const;
  // The path it was made from ("" for an invalid handle).
  std::string path() const;
  std::uint32_t id() const { return id_; }

  // Conveniences for tests and callers that do not check results.
  PLAYBACK_STATE playbackState() const;
  float volume() const;

  bool operator==(const EventInstance& other) const { return id_ == other.id_; }

 private:
  friend class AudioRuntime;
  explicit EventInstance(std::uint32_t id) : id_(id) {}
  std::uint32_t id_ = 0;
};

class Bank {
 public:
  Bank() = default;
  bool isValid() const;
  RESULT getLoadingState(LOADING_STATE& state) const;
  RESULT unload();
  std::string name() const { return name_; }

 private:
  friend class AudioRuntime;
  friend class StudioSystem;
  explicit Bank(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

class Bus {
 public:
  Bus() = default;
  bool isValid() const { return !path_.empty(); }
  RESULT setVolume(float volume);
  RESULT getVolume(float& volume) const;
  RESULT setPaused(bool paused);
  RESULT stopAllEvents(STOP_MODE mode);
  const std::string& path() const { return path_; }

 private:
  friend class AudioRuntime;
  friend class StudioSystem;
  explicit Bus(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// The audio runtime's system object (RuntimeManager::StudioSystem()).
class StudioSystem {
 public:
  RESULT loadBankFile(const std::string& path, LOAD_BANK_FLAGS flags, Bank& bank);
  // Flags as a plain number (0 = normal), as scripts pass them.
  RESULT loadBankFile(const std::string& path, int flags, Bank& bank) {
    return loadBankFile(path, static_cast<LOAD_BANK_FLAGS>(flags), bank);
  }
  RESULT getBank(const std::string& path, Bank& bank);
  RESULT getBus(const std::string& path, Bus& bus);
};

}  // namespace fmod

using EventInstance = fmod::EventInstance;
using PLAYBACK_STATE = fmod::PLAYBACK_STATE;

// One entry of the manifest: an event's path, its length in seconds (0 or
// less: plays until stopped) and the parameters it declares (empty: any name
// is accepted).
struct AudioEventInfo {
  std::string path;
  double length = 0.0;
  bool loops = false;
  std::vector<std::string> parameters;
};

// What the game ships: events and banks.
//
// Manifest text format, one item a line, '#' starts a comment:
//   bank <name>
//   event <path> <length seconds | loop> [param=<name>]...
// for example "event event:/UI/Click 0.2" or
// "event event:/Music/Menu loop param=Stage".
struct AudioManifest {
  std::map<std::string, AudioEventInfo> events;
  std::vector<std::string> banks;  // in manifest order

  // Throws classlib::FormatError naming the line of a malformed entry.
  static AudioManifest Parse(std::string_view text);
  // Throws classlib::IoError when the file cannot be read.
  static AudioManifest Load(const std::string& path);
  // The manifest shipped in platform/resources/audio/events.manifest.
  static std::string DefaultPath();
};

// One recorded call.
struct AudioCall {
  std::string op;          // "create", "start", "stop", "release", "setVolume", "setParameter", "loadBank", ...
  std::string path;        // event path, bank path or bus path
  std::uint32_t instance;  // 0 when the call is not on an instance
  float value;             // volume, parameter value; 0 when unused
  std::string name;        // parameter name, or "" when unused
  double time;             // the engine layer's unscaled time at the call
};

// The audio integration's static entry points.
class RuntimeManager {
 public:
  // Makes an instance of the event at `path`; throws EventNotFoundException
  // when the manifest has no such event.
  static fmod::EventInstance CreateInstance(const std::string& path);
  // Creates, starts and releases an instance (unknown paths throw).
  static void PlayOneShot(const std::string& path);
  static fmod::StudioSystem& StudioSystem();
  static fmod::Bus GetBus(const std::string& path);
  // True once every bank of the manifest is loaded.
  static bool HasBanksLoaded();
  // The file path of a bank of the manifest: <banks folder>/<name>.bank.
  static std::string GetBankPath(const std::string& bankName);
  // The neutral click, for a sound the game has no event for (no error).
  static void PlayClick(float volume = 1.0f);
  // The integration's native-library load; recorded, nothing else to do.
  static void LoadNativeLibrary();
  // True when the event exists in the manifest.
  static bool HasEvent(const std::string& path);

  // Advances the audio clock: playing events whose length has passed stop,
  // banks that were loading finish. The frame loop calls it with the
  // unscaled frame time.
  static void Update(double unscaledDeltaTime);
  static double Clock();

  // Set-up. Without a call, the shipped manifest is loaded on first use.
  static void UseManifest(AudioManifest manifest);
  // Adds or replaces one event (tests, tools).
  static void RegisterEvent(AudioEventInfo info);
  static void SetBanksFolder(const std::string& folder);
  static void SetBanksLoaded(bool loaded);
  // Forgets every instance, bank and record and the manifest (tests).
  static void Reset();

  // The record.
  static const std::vector<AudioCall>& Calls();
  static std::size_t Count(std::string_view op, std::string_view path = {});
  // Paths of the instances started, in order.
  static std::vector<std::string> StartedPaths();
  static void ClearCalls();
  static std::size_t LiveInstanceCount();
};

}  // namespace platform
