#include "platform/core/prefs.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <variant>
#include <vector>

#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"

namespace platform {

namespace {

constexpr const char* kFileName = "prefs.txt";
constexpr const char* kHeader = "towers-prefs 1";

using Value = std::variant<int, float, std::string>;

using Clock = std::chrono::steady_clock;

// Saves at the end of frames come at most this often; a failed save is
// tried again after a wait that doubles up to the longest one.
constexpr auto kSaveInterval = std::chrono::seconds(1);
constexpr auto kLongestRetryWait = std::chrono::seconds(60);

// The whole text of the store at one moment, numbered in the order taken.
struct Snapshot {
  std::string file;
  std::string text;
  std::uint64_t generation = 0;
};

struct Store {
  std::mutex mutex;
  bool loaded = false;
  bool dirty = false;
  bool autoSave = true;
  std::string file;  // where the loaded values came from
  std::map<std::string, Value> values;
  PlayerPrefsLoadReport report;  // of the last read of the file
  // Saving: the last snapshot taken, when the end of a frame may hand over
  // the next one, and the failure streak (its wait, what it said).
  std::uint64_t generation = 0;
  Clock::time_point nextSaveAt{};
  Clock::duration retryWait = kSaveInterval;
  bool failing = false;
  std::string problem;  // why the last save failed; empty once one succeeds

  // One write at a time, the newest snapshot last: an older one that comes
  // late is dropped.
  std::mutex writeMutex;
  std::atomic<std::uint64_t> written{0};

  // The background writer of frame-end saves (started on the first one).
  std::thread writer;
  std::condition_variable wake;
  std::condition_variable idle;
  std::optional<Snapshot> pending;
  bool writing = false;
  bool stopWriter = false;

  ~Store() { StopWriter(); }
  void StopWriter();
};

// Each device has its own store.
Store& S() { return Device::Current().State<Store>(); }

std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t t = line.find('\t', start);
    if (t == std::string_view::npos) {
      parts.push_back(line.substr(start));
      return parts;
    }
    parts.push_back(line.substr(start, t - start));
    start = t + 1;
  }
}

// Key prefixes whose entries live in memory only (the same for every device).
struct MemoryOnlyKeys {
  std::mutex mutex;
  std::vector<std::string> prefixes;
};
MemoryOnlyKeys& MemoryOnly() {
  static auto* keys = new MemoryOnlyKeys;  // outlives the exit hook
  return *keys;
}
bool IsMemoryOnly(const std::string& key) {
  MemoryOnlyKeys& m = MemoryOnly();
  std::lock_guard lock(m.mutex);
  for (const std::string& p : m.prefixes)
    if (key.compare(0, p.size(), p) == 0) return true;
  return false;
}

std::string Serialize(const std::map<std::string, Value>& values) {
  std::string out = std::string(kHeader) + "\n";
  std::size_t count = 0;
  for (const auto& [key, value] : values) {
    if (IsMemoryOnly(key)) continue;
    ++count;
    if (const int* i = std::get_if<int>(&value)) {
      out += "i\t" + Escape(key) + "\t" + std::to_string(*i) + "\n";
    } else if (const float* f = std::get_if<float>(&value)) {
      char buf[64];
      auto res = std::to_chars(buf, buf + sizeof buf, *f);
      out += "f\t" + Escape(key) + "\t" + std::string(buf, res.ptr) + "\n";
    } else {
      out += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
    }
  }
  out += "end\t" + std::to_string(count) + "\n";
  return out;
}

// One entry line ("i|f|s TAB key TAB value"); false when it is not one.
bool ParseEntry(std::string_view line, std::map<std::string, Value>& out) {
  auto parts = SplitTabs(line);
  if (parts.size() != 3 || parts[0].size() != 1) return false;
  std::string key;
  if (!Unescape(parts[1], key)) return false;
  const std::string_view v = parts[2];
  switch (parts[0][0]) {
    case 'i': {
      int i = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), i);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return false;
      out[key] = i;
      return true;
    }
    case 'f': {
      float f = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), f);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return false;
      out[key] = f;
      return true;
    }
    case 's': {
      std::string s;
      if (!Unescape(v, s)) return false;
      out[key] = std::move(s);
      return true;
    }
    default:
      return false;
  }
}

// What can be kept of a damaged store: every whole, well-formed entry line.
// A last line without its line end may have been cut in the middle of its
// value, so it is not kept. Returns the number of lines left out.
int Salvage(const std::string& text, std::map<std::string, Value>& out) {
  int skipped = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      ++skipped;
      break;
    }
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (line == kHeader || line.rfind("end\t", 0) == 0 || line.empty()) continue;
    if (!ParseEntry(line, out)) ++skipped;
  }
  return skipped;
}

// False when the text is not a whole, well-formed store.
bool Parse(const std::string& text, std::map<std::string, Value>& out) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  bool ended = false;
  while (std::getline(in, line)) {
    if (ended) return !line.empty() ? false : true;
    auto parts = SplitTabs(line);
    if (parts.size() == 2 && parts[0] == "end") {
      size_t count = 0;
      auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), count);
      if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size() || count != out.size()) return false;
      ended = true;
      continue;
    }
    if (!ParseEntry(line, out)) return false;
  }
  return ended;
}

std::string CurrentFile() { return (std::filesystem::path(DataFolder::path()) / kFileName).string(); }

void EnsureLoadedLocked(Store& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.dirty = false;
  s.values.clear();
  s.report = {};
  s.file = CurrentFile();
  std::error_code ec;
  if (!std::filesystem::exists(s.file, ec)) {
    classlib::Log::Warning("No preferences file yet at '" + s.file + "'; starting empty");
    return;
  }
  // A file far larger than any store of settings is not read at all (it
  // would cost its size in memory and time): it is set aside as a damaged
  // one is.
  const std::uintmax_t size = std::filesystem::file_size(s.file, ec);
  const bool tooLarge = !ec && size > PlayerPrefs::kMaxFileBytes;
  std::ifstream in;
  std::stringstream buf;
  if (!tooLarge) {
    in.open(s.file, std::ios::binary);
    buf << in.rdbuf();
    std::map<std::string, Value> parsed;
    if (!in.bad() && Parse(buf.str(), parsed)) {
      s.values = std::move(parsed);
      return;
    }
  }
  // Damaged: the entries that still read whole are kept (and written back at
  // the next save), and the file itself is kept aside under a name no
  // earlier damaged copy holds.
  const int skipped = tooLarge || in.bad() ? 0 : Salvage(buf.str(), s.values);
  in.close();
  std::string aside = s.file + ".damaged";
  for (int n = 2; n <= 100 && std::filesystem::exists(aside, ec); ++n) aside = s.file + ".damaged-" + std::to_string(n);
  std::filesystem::rename(s.file, aside, ec);
  s.report.damaged = true;
  s.report.keptEntries = static_cast<int>(s.values.size());
  s.report.skippedLines = skipped;
  if (!ec) s.report.keptAside = aside;
  s.dirty = !s.values.empty();
  if (tooLarge) {
    classlib::Log::Warning("The preferences file '" + s.file + "' is too large to be settings (" +
                           std::to_string(size) + " bytes, at most " + std::to_string(PlayerPrefs::kMaxFileBytes) +
                           "); it is not read" + (ec ? std::string() : " and is kept as '" + aside + "'"));
    return;
  }
  classlib::Log::Warning("The preferences file '" + s.file + "' is damaged; " + std::to_string(s.values.size()) +
                         " entries were read whole and kept, " + std::to_string(skipped) + " lines left out" +
                         (ec ? std::string() : " (the damaged file is kept as '" + aside + "')"));
}

Snapshot TakeSnapshotLocked(Store& s) {
  s.dirty = false;
  return Snapshot{s.file, Serialize(s.values), ++s.generation};
}

// Writes a snapshot unless a newer one is on disk already. Raises
// PlayerPrefsException; either way the store learns how it went: a failure
// marks the store unsaved again (unless newer changes are already waiting)
// and starts or lengthens the wait before the next try, and is logged once
// a streak; the first success after a streak is logged too.
void Write(Store& s, const Snapshot& snap) {
  std::string error;
  {
    std::lock_guard lock(s.writeMutex);
    if (snap.generation <= s.written) return;
    try {
      DataFolder::WriteFileAtomically(snap.file, snap.text);
      s.written = snap.generation;
    } catch (const classlib::IoError& e) {
      error = e.what();
    }
  }
  std::lock_guard lock(s.mutex);
  if (error.empty()) {
    if (s.failing) classlib::Log::Warning("Preferences are saved again to '" + snap.file + "'");
    s.failing = false;
    s.problem.clear();
    s.retryWait = kSaveInterval;
    return;
  }
  if (snap.generation == s.generation && s.file == snap.file) s.dirty = true;
  if (!s.failing) classlib::Log::Error("Preferences not saved: " + error + " (tried again later)");
  if (s.failing) s.retryWait = std::min<Clock::duration>(s.retryWait * 2, kLongestRetryWait);
  s.nextSaveAt = Clock::now() + s.retryWait;
  s.failing = true;
  s.problem = error;
  throw PlayerPrefsException("cannot save preferences: " + error);
}

void WriteLogging(Store& s, const Snapshot& snap) {
  try {
    Write(s, snap);
  } catch (const PlayerPrefsException&) {
    // Logged by Write, once a failure streak.
  }
}

void WriterLoop(Store* s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->wake.wait(lock, [&] { return s->stopWriter || s->pending.has_value(); });
    if (!s->pending) break;  // stopping, nothing left
    Snapshot snap = std::move(*s->pending);
    s->pending.reset();
    s->writing = true;
    lock.unlock();
    WriteLogging(*s, snap);
    lock.lock();
    s->writing = false;
    s->idle.notify_all();
  }
}

// Hands the store's changes to the background writer.
void HandOverLocked(Store& s) {
  s.pending = TakeSnapshotLocked(s);
  s.nextSaveAt = Clock::now() + kSaveInterval;
  if (!s.writer.joinable()) {
    s.stopWriter = false;
    s.writer = std::thread(WriterLoop, &s);
  }
  s.wake.notify_one();
}

// Waits until the writer has nothing in hand.
void WaitForWriterLocked(Store& s, std::unique_lock<std::mutex>& lock) {
  s.idle.wait(lock, [&] { return !s.pending && !s.writing; });
}

// Writes what is unsaved now, on this thread, after anything the writer
// holds; logs a failure.
void FlushLocked(Store& s, std::unique_lock<std::mutex>& lock) {
  if (s.writer.joinable()) WaitForWriterLocked(s, lock);
  if (!s.loaded || !s.dirty) return;
  const Snapshot snap = TakeSnapshotLocked(s);
  lock.unlock();
  WriteLogging(s, snap);
  lock.lock();
}

template <class F>
auto WithStore(F&& f) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  return f(s);
}

}  // namespace

void Store::StopWriter() {
  {
    std::lock_guard lock(mutex);
    stopWriter = true;
  }
  wake.notify_all();
  if (writer.joinable()) writer.join();
  std::lock_guard lock(mutex);
  stopWriter = false;
}

namespace detail {
// The frame loop calls this at the end of each frame: changes go to the
// background writer, at most once per save interval (and not before the
// wait after a failed save is over).
void SavePrefsAtFrameEnd() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.autoSave || !s.loaded || !s.dirty || s.pending) return;
  if (Clock::now() < s.nextSaveAt) return;
  HandOverLocked(s);
}

void FlushPrefs() {
  Store& s = S();
  std::unique_lock lock(s.mutex);
  FlushLocked(s, lock);
}

void WaitForPrefsWriter() {
  Store& s = S();
  std::unique_lock lock(s.mutex);
  WaitForWriterLocked(s, lock);
}

void ResetPrefs() {
  Store& s = S();
  {
    std::unique_lock lock(s.mutex);
    FlushLocked(s, lock);
  }
  s.StopWriter();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  s.dirty = false;
  s.autoSave = true;
  s.values.clear();
  s.nextSaveAt = {};
  s.retryWait = kSaveInterval;
  s.failing = false;
  s.problem.clear();
}
}  // namespace detail

void PlayerPrefs::SetInt(const std::string& key, int value) {
  WithStore([&](Store& s) {
    s.values[key] = value;
    if (!IsMemoryOnly(key)) s.dirty = true;
  });
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return WithStore([&](Store& s) {
    auto it = s.values.find(key);
    const int* v = it == s.values.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
  });
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  WithStore([&](Store& s) {
    s.values[key] = value;
    if (!IsMemoryOnly(key)) s.dirty = true;
  });
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return WithStore([&](Store& s) {
    auto it = s.values.find(key);
    const float* v = it == s.values.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
  });
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  WithStore([&](Store& s) {
    s.values[key] = value;
    if (!IsMemoryOnly(key)) s.dirty = true;
  });
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return WithStore([&](Store& s) {
    auto it = s.values.find(key);
    const std::string* v = it == s.values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
  });
}
bool PlayerPrefs::StringEquals(const std::string& key, std::string_view expected) {
  return WithStore([&](Store& s) {
    auto it = s.values.find(key);
    const std::string* v = it == s.values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v != nullptr ? *v == expected : expected.empty();
  });
}
bool PlayerPrefs::HasKey(const std::string& key) {
  return WithStore([&](Store& s) { return s.values.count(key) > 0; });
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  WithStore([&](Store& s) {
    if (s.values.erase(key) > 0 && !IsMemoryOnly(key)) s.dirty = true;
  });
}
void PlayerPrefs::DeleteAll() {
  WithStore([&](Store& s) {
    s.values.clear();
    s.dirty = true;
  });
}
void PlayerPrefs::Save() {
  Store& s = S();
  Snapshot snap;
  {
    std::unique_lock lock(s.mutex);
    EnsureLoadedLocked(s);
    std::error_code ec;
    // Changes handed to the writer count as unsaved until they are on disk.
    if (!s.dirty && s.written >= s.generation && std::filesystem::exists(s.file, ec)) return;
    snap = TakeSnapshotLocked(s);
  }
  Write(s, snap);
}
void PlayerPrefs::Reload() {
  Store& s = S();
  std::unique_lock lock(s.mutex);
  WaitForWriterLocked(s, lock);
  s.loaded = false;
  EnsureLoadedLocked(s);
}
void PlayerPrefs::SetAutoSave(bool on) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.autoSave = on;
}
void PlayerPrefs::KeepInMemoryOnly(const std::string& keyPrefix) {
  MemoryOnlyKeys& m = MemoryOnly();
  std::lock_guard lock(m.mutex);
  if (std::find(m.prefixes.begin(), m.prefixes.end(), keyPrefix) == m.prefixes.end()) m.prefixes.push_back(keyPrefix);
}
std::string PlayerPrefs::SaveProblem() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  return s.problem;
}
PlayerPrefsLoadReport PlayerPrefs::LoadReport() {
  return WithStore([&](Store& s) { return s.report; });
}
std::string PlayerPrefs::filePath() {
  return WithStore([&](Store& s) { return s.file; });
}

}  // namespace platform
