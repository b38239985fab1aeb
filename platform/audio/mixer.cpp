/*
 * Generates sounds from event paths and mixes them to stereo. A path is hashed, and bits of the
 * hash choose tones, wave and tempo, so a path keeps the same sound from run to run. Finished
 * samples are cached and shared by the voices, each with its own position, volume and pitch.
 * Control calls change the voice list under mutex_, and Mix takes the same lock to read it,
 * advance the positions and drop finished one-shots.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A pentatonic scale over two octaves, in semitones above the base note.
constexpr int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
constexpr int kScaleSize = sizeof(kScale) / sizeof(kScale[0]);

// Goes through unsigned char so that bytes above 127 hash alike whether or not char is signed; the
// multiplication wraps at 32 bits. Changing it changes every generated sound.
std::uint32_t Hash(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// The step must not be negative, as it indexes the table. Step 5 on a base of 220 is 12 semitones
// up, giving 440 Hz.
double NoteHz(double base, int step) { return base * std::pow(2.0, kScale[step % kScaleSize] / 12.0 + step / kScaleSize); }

// One period of a wave at phase `p` in [0, 1): sine, or triangle.
double Wave(double p, bool triangle) { return triangle ? 1.0 - 4.0 * std::abs(p - 0.5) : std::sin(2.0 * kPi * p); }

// Adds a tone at `hz` from `start` for `count` samples, with a short attack
// and an exponential decay that reaches silence at its end.
void AddTone(std::vector<float>& out, std::size_t start, std::size_t count, double hz, double level, bool triangle) {
  // The attack is at most 240 samples (5 ms). For fewer than 4 samples it is 0, and the division
  // by it below is never reached.
  const std::size_t attack = std::min<std::size_t>(count / 4, Mixer::kRate / 200);
  for (std::size_t i = 0; i < count && start + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / count;
    // The exponential alone would end near 0.018 and cut off audibly; the factor (1 - t) takes it
    // down to zero.
    double env = std::exp(-4.0 * t) * (1.0 - t);
    if (i < attack) env *= static_cast<double>(i) / attack;
    const double phase = std::fmod(hz * static_cast<double>(i) / Mixer::kRate, 1.0);
    // Adds to what is there, so tones may overlap.
    out[start + i] += static_cast<float>(level * env * Wave(phase, triangle));
  }
}

std::vector<float> MakeEffect(std::uint32_t h, double length) {
  // A length of zero or less becomes 0.3 s, and a 10 s event still gets only 2 s of sound.
  const double seconds = std::clamp(length > 0 ? length : 0.3, 0.05, 2.0);
  std::vector<float> out(static_cast<std::size_t>(seconds * Mixer::kRate), 0.0f);
  // Different parts of the hash pick each trait. With h = 300: one tone, triangle, falling, base
  // 330 * 2^(6/12) = 467 Hz; its step is 1 + 2 = 3, seven semitones up, about 699 Hz.
  const int tones = 1 + static_cast<int>(h % 3);
  const bool triangle = (h >> 2) & 1;
  const bool falling = (h >> 3) & 1;
  const double base = 330.0 * std::pow(2.0, static_cast<double>((h >> 4) % 12) / 12.0);
  const std::size_t each = out.size() / tones;
  for (int i = 0; i < tones; ++i) {
    const int step = static_cast<int>((h >> (8 + 3 * i)) % 5) + (falling ? tones - i : i) * 2;
    // Tones start evenly spaced but all ring to the end of the buffer. Three at level 0.3 sum to
    // at most 0.9, inside the output range.
    AddTone(out, each * i, out.size() - each * i, NoteHz(base, step), 0.3, triangle);
  }
  return out;
}

std::vector<float> MakeLoop(std::uint32_t h) {
  const double bpm = 96.0 + (h % 5) * 8.0;
  // At 96 bpm a beat is 30000 samples, so the loop is 480000 samples, or 10 s. A whole number of
  // beats keeps the rhythm even across the seam.
  const std::size_t beat = static_cast<std::size_t>(60.0 / bpm * Mixer::kRate);
  constexpr int kBeats = 16;  // four bars of four
  std::vector<float> out(beat * kBeats, 0.0f);
  const double base = 220.0 * std::pow(2.0, static_cast<double>((h >> 3) % 7) / 12.0);
  std::uint32_t seed = h | 1u;
  for (int b = 0; b < kBeats; ++b) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of such a generator repeat after short periods.
    const int step = static_cast<int>((seed >> 24) % 8);
    AddTone(out, beat * b, beat, NoteHz(base, step), 0.15, true);
    // A bass note an octave lower opens each bar, on steps 0, 2, 4, 0. The last starts at beat 12
    // and ends exactly with the buffer.
    if (b % 4 == 0) AddTone(out, beat * b, beat * 4, NoteHz(base / 2, (b / 4) % 3 * 2), 0.12, false);
  }
  return out;
}

}  // namespace

Mixer& Mixer::Get() {
  static Mixer mixer;
  return mixer;
}

std::shared_ptr<const std::vector<float>> Mixer::SoundFor(const std::string& path, double length, bool loops) {
  static std::mutex cacheMutex;
  static std::map<std::string, std::shared_ptr<const std::vector<float>>> cache;
  // Loops ignore the length, so it is left out of their key; a 0.5 s effect gets a key ending in
  // "#0.500000".
  const std::string key = path + (loops ? "#loop" : "#" + std::to_string(length));
  // Held while the sound is made, so two threads asking for the same one do not both build it.
  std::lock_guard<std::mutex> lock(cacheMutex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const std::uint32_t h = Hash(path);
  auto made = std::make_shared<const std::vector<float>>(loops ? MakeLoop(h) : MakeEffect(h, length));
  cache.emplace(key, made);
  return made;
}

std::shared_ptr<const std::vector<float>> Mixer::ClickSound() {
  static const std::shared_ptr<const std::vector<float>> click = [] {
    std::vector<float> out(kRate / 50, 0.0f);  // 20 ms
    AddTone(out, 0, out.size(), 1800.0, 0.25, false);
    return std::make_shared<const std::vector<float>>(std::move(out));
  }();
  return click;
}

// Call with mutex_ held. The pointer is good only until voices_ next grows or loses an element.
Mixer::Voice* Mixer::Find(const void* owner, std::uint32_t id) {
  for (Voice& v : voices_) {
    if (v.owner == owner && v.id == id) return &v;
  }
  return nullptr;
}

// Call with mutex_ held, before adding a voice. New voices go to the back, so the front one is the
// oldest.
void Mixer::MakeRoom() {
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
}

void Mixer::Start(const void* owner, std::uint32_t id, const std::string& path, double length, bool loops) {
  // Made before taking mutex_, since generating a loop takes time and would hold up Mix on the
  // audio thread.
  auto samples = SoundFor(path, length, loops);
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = Find(owner, id);
  if (!v) {
    MakeRoom();
    voices_.push_back(Voice{});
    v = &voices_.back();
    v->owner = owner;
    v->id = id;
  }
  // A restart replaces the sound and rewinds it but keeps the voice's volume, pitch and place in
  // the order of age.
  v->samples = std::move(samples);
  v->position = 0.0;
  v->loops = loops;
  v->paused = false;
  v->music = loops || path.rfind("event:/Music/", 0) == 0;
}

// The volume and pitch go with the voice, so a later Start begins again at 1 for both.
void Mixer::Stop(const void* owner, std::uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) { return v.owner == owner && v.id == id; }),
                voices_.end());
}

void Mixer::SetVolume(const void* owner, std::uint32_t id, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  // With 0 as the first argument, max also turns a NaN into 0. There is no upper limit here; Mix
  // clamps the final sum.
  if (Voice* v = Find(owner, id)) v->volume = std::max(0.0f, volume);
}

void Mixer::SetPaused(const void* owner, std::uint32_t id, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Voice* v = Find(owner, id)) v->paused = paused;
}

// Pitch is the distance Mix moves through the samples per frame. A sum of 2 gives 2^(2/24), about
// 1.06, so the sound is higher and also ends sooner.
void Mixer::SetParameterSum(const void* owner, std::uint32_t id, float sum) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Up to a third of a tone up or down.
  if (Voice* v = Find(owner, id)) v->pitch = static_cast<float>(std::pow(2.0, std::clamp(sum, -4.0f, 4.0f) / 24.0));
}

// Other bus names are ignored. Levels multiply: 0.5 on the master and 0.5 on music leave music at
// 0.25.
void Mixer::SetBusVolume(const std::string& bus, float volume) {
  volume = std::isnan(volume) ? 0.0f : std::max(0.0f, volume);
  std::lock_guard<std::mutex> lock(mutex_);
  if (bus == "bus:/") master_ = volume;
  if (bus == "bus:/Music") music_ = volume;
  if (bus == "bus:/SFX") effects_ = volume;
}

void Mixer::Click(float volume) {
  auto samples = ClickSound();
  std::lock_guard<std::mutex> lock(mutex_);
  // Keeps the default null owner and id 0, and not being music it follows the effects bus.
  Voice v;
  v.samples = std::move(samples);
  v.volume = std::max(0.0f, volume);
  MakeRoom();
  voices_.push_back(std::move(v));
}

void Mixer::StopAll(const void* owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner; }),
                voices_.end());
}

void Mixer::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.clear();
  master_ = music_ = effects_ = 1.0f;
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    const float gain = v.volume * master_ * (v.music ? music_ : effects_);
    // A paused voice is skipped without moving, so it resumes where it stopped.
    if (v.paused || !v.samples || v.samples->empty()) continue;
    const std::vector<float>& s = *v.samples;
    const double size = static_cast<double>(s.size());
    for (int f = 0; f < frames; ++f) {
      if (v.position >= size) {
        if (!v.loops) break;
        // Keeps the fraction: position 480000.5 in a loop of 480000 samples becomes 0.5, which
        // avoids a jump in pitch at the seam.
        v.position = std::fmod(v.position, size);
      }
      const std::size_t i = static_cast<std::size_t>(v.position);
      const double frac = v.position - static_cast<double>(i);
      // The neighbour to blend with: at position 2.25 the result is a quarter of the way from
      // sample 2 to 3. Past the last sample a loop blends into its first and an effect into
      // silence.
      const float next = i + 1 < s.size() ? s[i + 1] : (v.loops ? s[0] : 0.0f);
      const float sample = gain * static_cast<float>(s[i] + (next - s[i]) * frac);
      out[2 * f] += sample;
      out[2 * f + 1] += sample;
      v.position += v.pitch;
    }
  }
  // Sounds that played out are dropped (the runtime still reports them by its own clock).
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loops && (!v.samples || v.position >= v.samples->size()); }),
                voices_.end());
  // Clamped only after all voices are summed, so that loud and quiet ones keep their balance until
  // then.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<float> Mixer::Mix(int frames) {
  // A negative count gives an empty vector, and the call below then returns at once.
  std::vector<float> out(2 * static_cast<std::size_t>(std::max(0, frames)));
  Mix(out.data(), frames);
  return out;
}

std::size_t Mixer::VoiceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

}  // namespace platform::audio
