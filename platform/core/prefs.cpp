#include "platform/core/prefs.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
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

struct Store {
  std::mutex mutex;
  bool loaded = false;
  bool dirty = false;
  bool autoSave = true;
  std::string file;  // where the loaded values came from
  std::map<std::string, Value> values;
  PlayerPrefsLoadReport report;  // of the last read of the file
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

std::string Serialize(const std::map<std::string, Value>& values) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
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
  out += "end\t" + std::to_string(values.size()) + "\n";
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

void SaveLocked(Store& s);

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
  std::ifstream in(s.file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  std::map<std::string, Value> parsed;
  if (!in.bad() && Parse(buf.str(), parsed)) {
    s.values = std::move(parsed);
    return;
  }
  // Damaged: the entries that still read whole are kept (and written back at
  // the next save), and the file itself is kept aside under a name no
  // earlier damaged copy holds.
  const int skipped = in.bad() ? 0 : Salvage(buf.str(), s.values);
  in.close();
  std::string aside = s.file + ".damaged";
  for (int n = 2; n <= 100 && std::filesystem::exists(aside, ec); ++n) aside = s.file + ".damaged-" + std::to_string(n);
  std::filesystem::rename(s.file, aside, ec);
  s.report.damaged = true;
  s.report.keptEntries = static_cast<int>(s.values.size());
  s.report.skippedLines = skipped;
  if (!ec) s.report.keptAside = aside;
  s.dirty = !s.values.empty();
  classlib::Log::Warning("The preferences file '" + s.file + "' is damaged; " + std::to_string(s.values.size()) +
                         " entries were read whole and kept, " + std::to_string(skipped) + " lines left out" +
                         (ec ? std::string() : " (the damaged file is kept as '" + aside + "')"));
}

void SaveLocked(Store& s) {
  if (!s.loaded) return;
  try {
    DataFolder::WriteFileAtomically(s.file, Serialize(s.values));
  } catch (const classlib::IoError& e) {
    throw PlayerPrefsException(std::string("cannot save preferences: ") + e.what());
  }
  s.dirty = false;
}

void SaveLoggingLocked(Store& s) {
  try {
    SaveLocked(s);
  } catch (const std::exception& e) {
    classlib::Log::Error(std::string("Preferences not saved: ") + e.what());
  }
}

template <class F>
auto WithStore(F&& f) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  EnsureLoadedLocked(s);
  return f(s);
}

}  // namespace

namespace detail {
// The frame loop calls this at the end of each frame.
void SavePrefsAtFrameEnd() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  if (s.autoSave && s.loaded && s.dirty) SaveLoggingLocked(s);
}

void FlushPrefs() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  if (s.loaded && s.dirty) SaveLoggingLocked(s);
}

void ResetPrefs() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  if (s.loaded && s.dirty) SaveLoggingLocked(s);
  s.loaded = false;
  s.dirty = false;
  s.autoSave = true;
  s.values.clear();
}
}  // namespace detail

void PlayerPrefs::SetInt(const std::string& key, int value) {
  WithStore([&](Store& s) {
    s.values[key] = value;
    s.dirty = true;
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
    s.dirty = true;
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
    s.dirty = true;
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
    if (s.values.erase(key) > 0) s.dirty = true;
  });
}
void PlayerPrefs::DeleteAll() {
  WithStore([&](Store& s) {
    s.values.clear();
    s.dirty = true;
  });
}
void PlayerPrefs::Save() {
  WithStore([&](Store& s) {
    if (s.dirty || !std::filesystem::exists(s.file)) SaveLocked(s);
  });
}
void PlayerPrefs::Reload() {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.loaded = false;
  EnsureLoadedLocked(s);
}
void PlayerPrefs::SetAutoSave(bool on) {
  Store& s = S();
  std::lock_guard lock(s.mutex);
  s.autoSave = on;
}
PlayerPrefsLoadReport PlayerPrefs::LoadReport() {
  return WithStore([&](Store& s) { return s.report; });
}
std::string PlayerPrefs::filePath() {
  return WithStore([&](Store& s) { return s.file; });
}

}  // namespace platform
