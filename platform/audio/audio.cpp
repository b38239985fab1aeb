/*
 * Turns calls on small audio handles into changes of shared state, commands to the software mixer
 * and entries in a call log. A handle carries just an id, a name or a path, and its methods look
 * the state up again in the one AudioRuntime, so a handle may outlive what it names. The manifest
 * decides which events and banks exist and is loaded when first needed. Played time moves on
 * through Advance, which a frame hook installed on first use drives; there timed events finish,
 * released instances are dropped and loading banks become loaded. RuntimeManager is the static
 * front to the same runtime.
 */
#include "platform/audio/audio.h"

#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "classlib/log.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"

namespace platform {

namespace fmod {

// The state behind every handle. One per process, used from the main thread.
class AudioRuntime {
 public:
  // Stays in the map until it is both released and not playing. Paused is separate from playing: a
  // paused instance still counts as playing but gathers no played time.
  struct Instance {
    AudioEventInfo info;
    std::string path;
    float volume = 1.0f;
    // The transparent comparator lets getParameterByName search with a string_view without
    // building a string.
    std::map<std::string, float, std::less<>> parameters;
    bool playing = false;
    bool paused = false;
    bool released = false;
    double startedAt = 0.0;
    double playedFor = 0.0;  // time played since the last start, pauses excluded
  };
  // An entry in the bank map means the bank is known; whether it can be used depends on the state,
  // which starts as UNLOADED.
  struct BankState {
    LOADING_STATE state = LOADING_STATE::UNLOADED;
  };

  AudioRuntime() = default;
  AudioRuntime(const AudioRuntime&) = delete;
  AudioRuntime& operator=(const AudioRuntime&) = delete;
  // Voices in the mixer are keyed by this runtime's address together with the instance id, so they
  // are stopped before the address goes away.
  ~AudioRuntime() { audio::Mixer::Get().StopAll(this); }

  // The mixer's voice of an instance follows its state.
  void SyncVoice(std::uint32_t id, const Instance& inst) {
    audio::Mixer& mixer = audio::Mixer::Get();
    mixer.SetVolume(this, id, inst.volume);
    mixer.SetPaused(this, id, inst.paused);
    // The voice gets one number for all parameters, their sum: values 0.5 and 2 arrive as 2.5.
    // Without parameters it is 0.
    float sum = 0.0f;
    for (const auto& [name, value] : inst.parameters) sum += value;
    mixer.SetParameterSum(this, id, sum);
  }

  static AudioRuntime& Get() {
    AudioRuntime& runtime = Device::Current().State<AudioRuntime>();
    // The hooks are added once for the runtime. Reset leaves this flag set; clearing it there
    // would add a second Input hook and make the clock run at double speed.
    if (!runtime.hooked) {
      runtime.hooked = true;
      // Playback runs on unscaled frame time: sounds go on while the game
      // is paused with timeScale 0.
      Engine::AddHook(FramePhase::Input, [] { RuntimeManager::Update(Time::unscaledDeltaTime()); });
      Engine::AddHook(FramePhase::Reset, [] { RuntimeManager::Reset(); });
    }
    return runtime;
  }

  void EnsureManifest() {
    if (manifestReady) return;
    // Set before the load, so a load that fails is warned about once and not tried again on each
    // call. The manifest then stays empty and Create throws for its paths until one is set or
    // events are registered.
    manifestReady = true;
    const std::string path = AudioManifest::DefaultPath();
    try {
      SetManifest(AudioManifest::Load(path));
    } catch (const classlib::Error& e) {
      classlib::Log::Warning(std::string("audio manifest not loaded: ") + e.what());
    }
  }

  void SetManifest(AudioManifest m) {
    manifest = std::move(m);
    manifestReady = true;
    // try_emplace keeps the state of a bank that is already known, so changing the manifest does
    // not unload it.
    for (const std::string& bank : manifest.banks) banks.try_emplace(bank);
  }

  // Gives null for an unknown id, which the handle methods report as ERR_INVALID_HANDLE. The
  // pointer survives inserts into the map but not the erasing of its instance.
  Instance* Find(std::uint32_t id) {
    auto it = instances.find(id);
    return it == instances.end() ? nullptr : &it->second;
  }

  void Record(std::string op, std::string path, std::uint32_t id = 0, float value = 0.0f, std::string name = {}) {
    // Stamped with the engine's unscaled time, not with this runtime's own clock. The log grows
    // until ClearCalls or Reset.
    calls.push_back(AudioCall{std::move(op), std::move(path), id, value, std::move(name), Time::unscaledTimeAsDouble()});
  }

  EventInstance Create(const std::string& path) {
    EnsureManifest();
    auto it = manifest.events.find(path);
    if (it == manifest.events.end()) {
      // Logged before the throw, so a failed request still shows up in the record.
      Record("createFailed", path);
      throw EventNotFoundException(path);
    }
    // Ids start at 1 because 0 marks a default-made handle.
    const std::uint32_t id = nextId++;
    Instance& inst = instances[id];
    // The event's data is copied, so replacing the manifest or the event later does not change
    // instances already made.
    inst.info = it->second;
    inst.path = path;
    Record("create", path, id);
    return EventInstance(id);
  }

  void Advance(double dt) {
    // A negative step counts as zero, so the clock never runs backwards.
    if (dt < 0) dt = 0;
    clock += dt;
    for (auto it = instances.begin(); it != instances.end();) {
      Instance& inst = it->second;
      if (inst.playing && !inst.paused) {
        inst.playedFor += dt;
        // With length 0.2, a played time of 0.19995 already ends the event, since 0.20005 reaches
        // 0.2. A non-looping event of length 0 ends at its first unpaused update.
        if (!inst.info.loops && inst.playedFor + 1e-4 >= inst.info.length) {  // float frame steps add up short
          inst.playing = false;
          audio::Mixer::Get().Stop(this, it->first);
          Record("finished", inst.path, it->first);
        }
      }
      // Also catches an event that finished just above, which is how one-shots disappear. The
      // iterator comes from erase here and is stepped only in the other branch.
      if (inst.released && !inst.playing) {
        it = instances.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [name, bank] : banks) {
      if (bank.state == LOADING_STATE::LOADING) bank.state = LOADING_STATE::LOADED;
    }
  }

  std::string BankName(const std::string& path) const {
    // Drops folders and the last extension, so "banks/Master.bank" and "Master" both give the key
    // "Master".
    return std::filesystem::path(path).stem().string();
  }

  // Returns to the state before first use, so the next call that needs a manifest loads the
  // default one again. nextId is kept on purpose of uniqueness: a handle from before the reset
  // cannot match an instance made after it.
  void Reset() {
    audio::Mixer::Get().Clear();
    instances.clear();
    banks.clear();
    calls.clear();
    manifest = AudioManifest{};
    manifestReady = false;
    banksFolder.clear();
    busVolumes.clear();
    clock = 0.0;
  }

  AudioManifest manifest;
  // True once a load was tried or a manifest was set, even if the load failed.
  bool manifestReady = false;
  std::unordered_map<std::uint32_t, Instance> instances;
  std::map<std::string, BankState> banks;
  // Holds just the buses whose volume was set; Bus::getVolume reads 1 for others.
  std::map<std::string, float> busVolumes;
  std::vector<AudioCall> calls;
  std::string banksFolder;
  std::uint32_t nextId = 1;
  // Sum of the steps given to Advance since the start or the last Reset.
  double clock = 0.0;
  bool hooked = false;
  StudioSystem system;
};

namespace {
AudioRuntime& R() { return AudioRuntime::Get(); }
}  // namespace

bool EventInstance::isValid() const { return R().Find(id_) != nullptr; }

RESULT EventInstance::start() {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  // Starting an instance that already plays begins it again from zero. The paused flag is kept, so
  // a paused instance starts paused and does not advance until it is resumed.
  inst->playing = true;
  inst->startedAt = R().clock;
  inst->playedFor = 0.0;
  audio::Mixer::Get().Start(&R(), id_, inst->path, inst->info.length, inst->info.loops);
  // Start passes no volume, pause or parameters, so values set before the start reach the voice
  // here; the sync has to come after it.
  R().SyncVoice(id_, *inst);
  R().Record("start", inst->path, id_, inst->volume);
  return RESULT::OK;
}

RESULT EventInstance::stop(STOP_MODE mode) {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  // Both modes go straight to STOPPED; the mode is only written to the log.
  inst->playing = false;
  audio::Mixer::Get().Stop(&R(), id_);
  R().Record("stop", inst->path, id_, static_cast<float>(mode));
  // Erasing comes last because the log entry above still reads the path through inst.
  if (inst->released) R().instances.erase(id_);
  return RESULT::OK;
}

RESULT EventInstance::release() {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  inst->released = true;
  R().Record("release", inst->path, id_);
  // A stopped or never started instance goes at once. A playing one stays until stop or Advance
  // removes it.
  if (!inst->playing) R().instances.erase(id_);
  return RESULT::OK;
}

RESULT EventInstance::setVolume(float volume) {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  // Refused before the clamp, because std::max(0.0f, volume) would turn NaN into 0 and silence the
  // event.
  if (volume != volume) return RESULT::ERR_INVALID_PARAM;  // NaN
  // Negative values become 0 and there is no upper limit: -0.5 is stored and logged as 0, while 3
  // stays 3.
  inst->volume = std::max(0.0f, volume);
  R().SyncVoice(id_, *inst);
  R().Record("setVolume", inst->path, id_, inst->volume);
  return RESULT::OK;
}

RESULT EventInstance::getVolume(float& volume) const {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  volume = inst->volume;
  return RESULT::OK;
}

RESULT EventInstance::getPlaybackState(PLAYBACK_STATE& state) const {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) {
    // Set even on failure, because playbackState passes an uninitialised variable and ignores the
    // result.
    state = PLAYBACK_STATE::STOPPED;
    return RESULT::ERR_INVALID_HANDLE;
  }
  state = inst->playing ? PLAYBACK_STATE::PLAYING : PLAYBACK_STATE::STOPPED;
  return RESULT::OK;
}

RESULT EventInstance::setParameterByName(std::string_view name, float value) {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  const auto& declared = inst->info.parameters;
  // An event that declares parameters accepts only those names; a refused one is logged and
  // changes nothing.
  if (!declared.empty() && std::find(declared.begin(), declared.end(), name) == declared.end()) {
    R().Record("setParameterFailed", inst->path, id_, value, std::string(name));
    return RESULT::ERR_EVENT_NOTFOUND;
  }
  inst->parameters[std::string(name)] = value;
  R().SyncVoice(id_, *inst);
  R().Record("setParameter", inst->path, id_, value, std::string(name));
  return RESULT::OK;
}

RESULT EventInstance::getParameterByName(std::string_view name, float& value) const {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  auto it = inst->parameters.find(name);
  if (it == inst->parameters.end()) {
    const auto& declared = inst->info.parameters;
    if (!declared.empty() && std::find(declared.begin(), declared.end(), name) == declared.end()) {
      return RESULT::ERR_EVENT_NOTFOUND;
    }
    // A name that is allowed but was never set reads as 0 with OK.
    value = 0.0f;
    return RESULT::OK;
  }
  value = it->second;
  return RESULT::OK;
}

RESULT EventInstance::setPaused(bool paused) {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  inst->paused = paused;
  R().SyncVoice(id_, *inst);
  R().Record("setPaused", inst->path, id_, paused ? 1.0f : 0.0f);
  return RESULT::OK;
}

RESULT EventInstance::getPaused(bool& paused) const {
  AudioRuntime::Instance* inst = R().Find(id_);
  if (!inst) return RESULT::ERR_INVALID_HANDLE;
  paused = inst->paused;
  return RESULT::OK;
}

std::string EventInstance::path() const {
  AudioRuntime::Instance* inst = R().Find(id_);
  return inst ? inst->path : std::string();
}

PLAYBACK_STATE EventInstance::playbackState() const {
  PLAYBACK_STATE state;
  getPlaybackState(state);
  return state;
}

float EventInstance::volume() const {
  float v = 0.0f;
  getVolume(v);
  return v;
}

bool Bank::isValid() const {
  auto it = R().banks.find(name_);
  // A bank that is still loading counts as valid. The handle holds only the name, so it becomes
  // valid again if the bank is reloaded after an unload.
  return it != R().banks.end() && it->second.state != LOADING_STATE::UNLOADED;
}

RESULT Bank::getLoadingState(LOADING_STATE& state) const {
  auto it = R().banks.find(name_);
  if (it == R().banks.end()) return RESULT::ERR_INVALID_HANDLE;
  state = it->second.state;
  return RESULT::OK;
}

RESULT Bank::unload() {
  auto it = R().banks.find(name_);
  if (it == R().banks.end() || it->second.state == LOADING_STATE::UNLOADED) return RESULT::ERR_INVALID_HANDLE;
  // Works on a bank that is still loading too; Advance promotes only LOADING entries, so it stays
  // unloaded.
  it->second.state = LOADING_STATE::UNLOADED;
  R().Record("unloadBank", name_);
  return RESULT::OK;
}

RESULT Bus::setVolume(float volume) {
  if (path_.empty()) return RESULT::ERR_INVALID_HANDLE;
  R().busVolumes[path_] = volume;
  audio::Mixer::Get().SetBusVolume(path_, volume);
  R().Record("busVolume", path_, 0, volume);
  return RESULT::OK;
}

RESULT Bus::getVolume(float& volume) const {
  if (path_.empty()) return RESULT::ERR_INVALID_HANDLE;
  auto it = R().busVolumes.find(path_);
  volume = it == R().busVolumes.end() ? 1.0f : it->second;
  return RESULT::OK;
}

RESULT Bus::setPaused(bool paused) {
  if (path_.empty()) return RESULT::ERR_INVALID_HANDLE;
  R().Record("busPaused", path_, 0, paused ? 1.0f : 0.0f);
  return RESULT::OK;
}

RESULT Bus::stopAllEvents(STOP_MODE mode) {
  if (path_.empty()) return RESULT::ERR_INVALID_HANDLE;
  R().Record("busStopAll", path_, 0, static_cast<float>(mode));
  for (auto& [id, inst] : R().instances) inst.playing = false;
  audio::Mixer::Get().StopAll(&R());
  return RESULT::OK;
}

RESULT StudioSystem::loadBankFile(const std::string& path, LOAD_BANK_FLAGS flags, Bank& bank) {
  AudioRuntime& r = R();
  r.EnsureManifest();
  const std::string name = r.BankName(path);
  r.Record("loadBank", path, 0, static_cast<float>(flags));
  auto it = r.banks.find(name);
  if (it == r.banks.end()) return RESULT::ERR_FILE_NOTFOUND;
  // Filled in before the state check, so the caller gets a usable handle along with
  // ERR_EVENT_ALREADY_LOADED.
  bank = Bank(name);
  if (it->second.state == LOADING_STATE::LOADED || it->second.state == LOADING_STATE::LOADING) {
    return RESULT::ERR_EVENT_ALREADY_LOADED;
  }
  // Loading completes at the next audio update, as a real load takes a frame.
  it->second.state = LOADING_STATE::LOADING;
  return RESULT::OK;
}

RESULT StudioSystem::getBank(const std::string& path, Bank& bank) {
  AudioRuntime& r = R();
  r.EnsureManifest();
  std::string name = path;
  // Accepts "bank:/Master" as well as a plain name or file path; the prefix is 6 characters long.
  if (name.rfind("bank:/", 0) == 0) name = name.substr(6);
  name = r.BankName(name);
  auto it = r.banks.find(name);
  if (it == r.banks.end() || it->second.state == LOADING_STATE::UNLOADED) return RESULT::ERR_EVENT_NOTFOUND;
  bank = Bank(name);
  return RESULT::OK;
}

RESULT StudioSystem::getBus(const std::string& path, Bus& bus) {
  // Only the prefix is checked, so a bus needs no entry in the manifest. On failure the caller's
  // bus is left as it was.
  if (path.rfind("bus:/", 0) != 0) return RESULT::ERR_EVENT_NOTFOUND;
  bus = Bus(path);
  return RESULT::OK;
}

}  // namespace fmod

// ---- manifest --------------------------------------------------------------

AudioManifest AudioManifest::Parse(std::string_view text) {
  AudioManifest m;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    // Always throws, so the code after a call to fail can rely on the condition it checked.
    auto fail = [&](const std::string& why) {
      throw classlib::FormatError("audio manifest line " + std::to_string(number) + ": " + why);
    };
    if (kind == "bank") {
      std::string name;
      if (!(words >> name)) fail("bank without a name");
      // A repeated bank is kept once, at its first place.
      if (std::find(m.banks.begin(), m.banks.end(), name) == m.banks.end()) m.banks.push_back(name);
    } else if (kind == "event") {
      AudioEventInfo info;
      std::string length;
      if (!(words >> info.path >> length)) fail("event needs a path and a length");
      if (info.path.rfind("event:/", 0) != 0) fail("event path must start with event:/");
      if (length == "loop") {
        info.loops = true;
      } else {
        try {
          std::size_t used = 0;
          info.length = std::stod(length, &used);
          // The used count catches trailing text: for "0.2s" stod reads 3 of 4 characters. The
          // negated comparison rejects NaN as well as negative numbers.
          if (used != length.size() || !(info.length >= 0) || std::isinf(info.length)) {
            fail("bad length '" + length + "'");  // "loop" is the word for an endless event
          }
        } catch (const std::logic_error&) {
          fail("bad length '" + length + "'");
        }
      }
      std::string extra;
      while (words >> extra) {
        // "param=" alone has 6 characters and no name, so it is refused; "param=Stage" gives
        // "Stage".
        if (extra.rfind("param=", 0) != 0 || extra.size() == 6) fail("unknown item '" + extra + "'");
        info.parameters.push_back(extra.substr(6));
      }
      // The key is copied out first because info is moved from in the next statement. A later line
      // with the same path replaces the earlier event.
      std::string path = info.path;
      m.events[path] = std::move(info);
    } else {
      fail("unknown entry '" + kind + "'");
    }
  }
  return m;
}

AudioManifest AudioManifest::Load(const std::string& path) {
  // Opened as binary, so Windows line ends may keep their '\r'; Parse reads words split at white
  // space, which drops it.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw classlib::IoError("cannot read audio manifest " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

// The environment variable wins over the source tree. GetBankPath builds its default folder from
// this path, so the variable moves the banks too.
std::string AudioManifest::DefaultPath() {
  if (const char* env = std::getenv("TOWERS_RESOURCES")) {
    return (std::filesystem::path(env) / "audio" / "events.manifest").string();
  }
  // In the source tree: platform/resources/audio/events.manifest (the build
  // gives the tree's absolute path).
  return (std::filesystem::path(TOWERS_SOURCE_DIR) / "platform" / "resources" / "audio" / "events.manifest").string();
}

// ---- RuntimeManager ----------------------------------------------------------

using fmod::AudioRuntime;

fmod::EventInstance RuntimeManager::CreateInstance(const std::string& path) { return AudioRuntime::Get().Create(path); }

void RuntimeManager::PlayOneShot(const std::string& path) {
  fmod::EventInstance inst = CreateInstance(path);
  // Must come before release: releasing an instance that is not playing erases it, and start would
  // then find nothing. A looping event played this way leaves the caller no handle to stop it
  // with.
  inst.start();
  inst.release();
}

fmod::StudioSystem& RuntimeManager::StudioSystem() { return AudioRuntime::Get().system; }

fmod::Bus RuntimeManager::GetBus(const std::string& path) {
  fmod::Bus bus;
  // The result is dropped because a path without the bus prefix leaves the bus empty, and its
  // calls then return ERR_INVALID_HANDLE.
  AudioRuntime::Get().system.getBus(path, bus);
  return bus;
}

bool RuntimeManager::HasBanksLoaded() {
  AudioRuntime& r = AudioRuntime::Get();
  r.EnsureManifest();
  // Only banks of the current manifest count. With no banks in it the answer is true.
  for (const std::string& name : r.manifest.banks) {
    if (r.banks[name].state != fmod::LOADING_STATE::LOADED) return false;
  }
  return true;
}

std::string RuntimeManager::GetBankPath(const std::string& bankName) {
  AudioRuntime& r = AudioRuntime::Get();
  std::filesystem::path folder = r.banksFolder.empty()
                                     ? std::filesystem::path(AudioManifest::DefaultPath()).parent_path() / "banks"
                                     : std::filesystem::path(r.banksFolder);
  return (folder / (bankName + ".bank")).string();
}

void RuntimeManager::PlayClick(float volume) {
  // Makes no instance, so a click appears under "click" in the log and not in StartedPaths.
  AudioRuntime::Get().Record("click", "", 0, volume);
  audio::Mixer::Get().Click(volume);
}

void RuntimeManager::LoadNativeLibrary() { AudioRuntime::Get().Record("loadNativeLibrary", ""); }

bool RuntimeManager::HasEvent(const std::string& path) {
  AudioRuntime& r = AudioRuntime::Get();
  r.EnsureManifest();
  // Unlike CreateInstance, a miss neither throws nor leaves a record.
  return r.manifest.events.count(path) != 0;
}

// The Input hook already calls this each frame; a further call by hand adds its time on top.
void RuntimeManager::Update(double unscaledDeltaTime) { AudioRuntime::Get().Advance(unscaledDeltaTime); }

double RuntimeManager::Clock() { return AudioRuntime::Get().clock; }

void RuntimeManager::UseManifest(AudioManifest manifest) { AudioRuntime::Get().SetManifest(std::move(manifest)); }

void RuntimeManager::RegisterEvent(AudioEventInfo info) {
  AudioRuntime& r = AudioRuntime::Get();
  // The manifest has to be there first; a load after the insert would replace it and lose the
  // event.
  r.EnsureManifest();
  std::string path = info.path;
  r.manifest.events.insert_or_assign(path, std::move(info));
}

void RuntimeManager::SetBanksFolder(const std::string& folder) { AudioRuntime::Get().banksFolder = folder; }

void RuntimeManager::SetBanksLoaded(bool loaded) {
  AudioRuntime& r = AudioRuntime::Get();
  r.EnsureManifest();
  for (const std::string& name : r.manifest.banks) {
    // Takes effect at once, without waiting for an update, and leaves no record.
    r.banks[name].state = loaded ? fmod::LOADING_STATE::LOADED : fmod::LOADING_STATE::UNLOADED;
  }
}

void RuntimeManager::Reset() { AudioRuntime::Get().Reset(); }

// Refers to the live log, so later audio calls change it and may invalidate iterators into it.
const std::vector<AudioCall>& RuntimeManager::Calls() { return AudioRuntime::Get().calls; }

std::size_t RuntimeManager::Count(std::string_view op, std::string_view path) {
  const auto& calls = AudioRuntime::Get().calls;
  return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const AudioCall& c) {
    // An empty path matches calls on any path.
    return c.op == op && (path.empty() || c.path == path);
  }));
}

std::vector<std::string> RuntimeManager::StartedPaths() {
  std::vector<std::string> out;
  for (const AudioCall& c : AudioRuntime::Get().calls) {
    if (c.op == "start") out.push_back(c.path);
  }
  return out;
}

void RuntimeManager::ClearCalls() { AudioRuntime::Get().calls.clear(); }

// Counts stopped instances too, as long as they have not been released.
std::size_t RuntimeManager::LiveInstanceCount() { return AudioRuntime::Get().instances.size(); }

}  // namespace platform
