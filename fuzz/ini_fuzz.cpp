// INI texts (app/ini_file). Properties: a flush keeps every value the writes
// did not touch; typed writes of plain keys read back as the same value
// (a double as the value of its 15-digit text, so it writes the same again).
// Writes of keys, values or section names that cannot be written so that they
// read back are mended separately, so this target writes only plain names.
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_file.h"
#include "classlib/errors.h"
#include "fuzz/fuzz_support.h"

using app::IniFile;

namespace {

// The (section, key) pairs of the text's key lines, found as the reader
// finds them: trimmed lines, "[name]" starts a section, "key=value" a key.
std::vector<std::pair<std::string, std::string>> KeysOf(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  bool inSection = false;
  std::string line;
  auto take = [&] {
    std::string_view t = line;
    while (!t.empty() && std::strchr(" \t\v\f", t.front())) t.remove_prefix(1);
    while (!t.empty() && std::strchr(" \t\v\f", t.back())) t.remove_suffix(1);
    if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
      section = std::string(t.substr(1, t.size() - 2));
      inSection = true;
    } else if (const size_t eq = t.find('='); inSection && eq != std::string_view::npos && eq > 0) {
      std::string_view key = t.substr(0, eq);
      while (!key.empty() && std::strchr(" \t\v\f", key.back())) key.remove_suffix(1);
      if (!key.empty() && keys.size() < 64) keys.emplace_back(section, std::string(key));
    }
    line.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      take();
    } else {
      line += c;
    }
  }
  take();
  return keys;
}

template <typename T>
T Take(const uint8_t*& data, size_t& size) {
  T value{};
  const size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  IniFile ini;
  ini.OpenFromString(text);
  const auto keys = KeysOf(text);
  std::vector<std::string> values;
  for (const auto& [section, key] : keys) {
    values.push_back(ini.ReadValue(section, key, "\n(none)"));
    ini.ReadInt32(section, key, 0);
    ini.ReadInt64(section, key, 0);
    ini.ReadDouble(section, key, 0.0);
    ini.ReadBool(section, key, false);
    ini.ReadBytes(section, key, {});
    ini.ReadDateTime(section, key, IniFile::DateTime{});
  }

  // Typed values from the input's last bytes.
  const uint8_t* p = data;
  size_t n = size;
  const auto i64 = Take<std::int64_t>(p, n);
  const auto dbl = Take<double>(p, n);
  const auto seconds = Take<std::uint32_t>(p, n);
  const std::vector<std::uint8_t> bytes(data, data + (size < 16 ? size : 16));
  const IniFile::DateTime when{std::chrono::seconds(seconds % (8000LL * 365 * 86400))};
  ini.WriteInt64("fuzz", "long", i64);
  ini.WriteDouble("fuzz", "double", dbl);
  ini.WriteBytes("fuzz", "bytes", bytes);
  ini.WriteDateTime("fuzz", "date", when);
  ini.WriteBool("fuzz", "bool", (i64 & 1) != 0);
  if (!keys.empty()) ini.WriteValue(keys[0].first, "fuzz-added", "plain value");
  ini.Flush();

  IniFile again;
  again.OpenFromString(ini.Text().value_or(""));
  const std::string written = ini.Text().value_or("");
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& [section, key] = keys[i];
    if (key == "fuzz-added" || section == "fuzz") continue;
    fuzz::Check(again.ReadValue(section, key, "\n(none)") == values[i], "a flush keeps the values it did not write",
                section + " / " + key + "\n" + written);
  }
  if (!keys.empty()) {
    fuzz::Check(again.ReadValue(keys[0].first, "fuzz-added", "") == "plain value", "a written value reads back", written);
  }
  if (!ini.HasSection("fuzz") || text.find("[fuzz]") != std::string::npos) return 0;
  fuzz::Check(again.ReadInt64("fuzz", "long", ~i64) == i64, "a written integer reads back", written);
  const double d = again.ReadDouble("fuzz", "double", 0.5);
  fuzz::Check(IniFile::FormatDouble(d) == IniFile::FormatDouble(dbl), "a written double reads back", written);
  fuzz::Check(again.ReadBytes("fuzz", "bytes", {}) == bytes, "written bytes read back", written);
  fuzz::Check(again.ReadDateTime("fuzz", "date", IniFile::DateTime{}) == when, "a written date reads back", written);
  fuzz::Check(again.ReadBool("fuzz", "bool", (i64 & 1) == 0) == ((i64 & 1) != 0), "a written switch reads back", written);
  return 0;
}
