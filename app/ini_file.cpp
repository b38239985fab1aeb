/*
 * Keeps an INI text in three linked forms: the text itself, the parsed sections that reads answer
 * from, and the pending writes that the text does not hold yet. Opening or setting a text runs
 * Parse, which rebuilds the sections and clears the pending writes. A typed read fetches text
 * through ReadValue and parses it; a typed write formats its value and ends in WriteValue, which
 * updates both maps. A flush rewrites the text line by line, merging pending writes and leaving
 * out deleted keys, and stores it at the path if there is one. The lock syncRoot_ guards this
 * state.
 */
#include "app/ini_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "classlib/errors.h"
#include "platform/core/device.h"
#include "platform/services/file_util.h"

namespace app {
namespace {

using KeyMap = IniFile::KeyMap;
using SectionMap = IniFile::SectionMap;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The result is a view into the argument, so it lives only as long as the text behind it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Lines split at CR, LF or CRLF; a final line break does not start a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(text.substr(start, i - start));
      // Steps over the LF of a CRLF pair, which would otherwise add an empty line: "a\r\nb" gives
      // "a" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool IsSectionLine(std::string_view t) {
  return t.size() > 2 && t.front() == '[' && t.back() == ']';
}

// Needs a line that IsSectionLine accepted; substr would raise on an empty one. The inside is not
// trimmed, so "[ a ]" names the section " a ".
std::string_view SectionName(std::string_view t) { return t.substr(1, t.size() - 2); }

// Key of a key line, or nothing when the (trimmed, non-section) line is not one.
std::optional<std::pair<std::string_view, std::string_view>> SplitKeyLine(std::string_view t) {
  if (IsSectionLine(t)) return std::nullopt;
  // The first "=" divides the line: "a = b = c" gives the key "a" and the value "b = c". A line
  // such as "; note" has no "=" and is no key line.
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos || eq == 0) return std::nullopt;
  const std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return std::make_pair(key, Trim(t.substr(eq + 1)));
}

// Linear search over entries kept in insertion order, the order in which a flush appends new keys.
// Null means absent. The pointer holds only until the map next changes.
template <typename Map>
auto Find(Map& map, std::string_view name) -> decltype(&map.front().second) {
  for (auto& entry : map) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

template <typename Map>
bool Erase(Map& map, std::string_view name) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->first == name) {
      map.erase(it);
      return true;
    }
  }
  return false;
}

// Finds the section or appends an empty one. Use the reference before another section is added,
// because growth may move the entries.
KeyMap& SectionOf(SectionMap& map, const std::string& name) {
  if (KeyMap* found = Find(map, name)) return *found;
  map.emplace_back(name, KeyMap{});
  return map.back().second;
}

// Replaces an existing value in place, so a key keeps its position and is not entered twice.
void SetKey(KeyMap& keys, const std::string& key, const std::string& value) {
  if (std::string* found = Find(keys, key)) {
    *found = value;
  } else {
    keys.emplace_back(key, value);
  }
}

// Writes one code point as one to four bytes, six bits in each continuation byte: U+00E9 becomes
// 0xC3 0xA9. The caller must keep the value at or below 0x10FFFF, the limit of what UTF-16 can
// express.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// File bytes to UTF-8 text: a UTF-8 mark is dropped, a UTF-16 mark converts.
std::string DecodeFileText(const std::string& bytes) {
  // The cast to unsigned matters: where char is signed, a byte such as 0xEF would be negative and
  // match none of the marks.
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return bytes.substr(3);
  if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    const bool little = at(0) == 0xFF;
    std::string out;
    // Starts behind the two-byte mark and takes whole units only, so a single byte left at the end
    // is not read.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      std::uint32_t unit = little ? (at(i) | (at(i + 1) << 8)) : ((at(i) << 8) | at(i + 1));
      // A high surrogate is joined with the low one after it: 0xD83D and 0xDE00 give 0x10000 +
      // (0x3D << 10) + 0x200 = 0x1F600.
      if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
        const std::uint32_t low = little ? (at(i + 2) | (at(i + 3) << 8)) : ((at(i + 2) << 8) | at(i + 3));
        if (low >= 0xDC00 && low < 0xE000) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          // Skips the low surrogate in addition to the loop's own step, so it is not written a
          // second time.
          i += 2;
        }
      }
      AppendUtf8(out, unit);
    }
    return out;
  }
  return bytes;
}

// Integer style: surrounding white space and one leading sign.
std::int32_t ParseIntegerStyle(std::string_view text) {
  std::string_view t = Trim(text);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // Catches both blank text and a sign with nothing after it.
  if (t.empty()) throw classlib::FormatError("not an integer: \"" + std::string(text) + "\"");
  std::int64_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') throw classlib::FormatError("not an integer: \"" + std::string(text) + "\"");
    value = value * 10 + (c - '0');
    // Stops inside the loop so that a long run of digits cannot overflow the 64-bit value. One
    // more than the 32-bit maximum is let through because "-2147483648" needs it; the check after
    // the sign is applied refuses the positive 2147483648.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
      throw classlib::OverflowError("integer out of range: \"" + std::string(text) + "\"");
    }
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
    throw classlib::OverflowError("integer out of range: \"" + std::string(text) + "\"");
  }
  return static_cast<std::int32_t>(value);
}

// The parts of a number in any style: sign, digits (point removed), the
// position of the point within the digits after the exponent is applied.
struct NumberParts {
  bool negative = false;
  std::string digits;
  long long pointPosition = 0;
};

// Accepts a sign before or after the digits, or parentheses for a negative number, but not two of
// these together. "(1,234.50)" gives negative, the digits "123450" and point position 4. Gives
// nothing when text is left over at the end or no digit was found.
std::optional<NumberParts> LexAnyStyle(std::string_view text) {
  std::string_view t = Trim(text);
  NumberParts parts;
  bool signSeen = false;
  if (!t.empty() && t.front() == '(' ) {
    // For a lone "(" the last character is the opening one itself, so this also protects the
    // substr below from a length that wraps.
    if (t.back() != ')') return std::nullopt;
    t = Trim(t.substr(1, t.size() - 2));
    parts.negative = true;
    signSeen = true;
  }
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    if (signSeen) return std::nullopt;
    parts.negative = t.front() == '-';
    signSeen = true;
    t = Trim(t.substr(1));
  }
  if (!t.empty() && (t.back() == '+' || t.back() == '-')) {
    if (signSeen) return std::nullopt;
    parts.negative = t.back() == '-';
    t = Trim(t.substr(0, t.size() - 1));
  }
  std::size_t i = 0;
  bool anyDigit = false;
  long long integerDigits = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      parts.digits.push_back(c);
      ++integerDigits;
      anyDigit = true;
    } else if (c == ',' && anyDigit) {
      continue;
    } else {
      break;
    }
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      parts.digits.push_back(t[i]);
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  long long exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negativeExponent = t[i] == '-';
      ++i;
    }
    // An "e" needs at least one character after it and its sign, so "1e" and "1e+" are refused.
    if (i >= t.size()) return std::nullopt;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      // Growth stops once the exponent reaches 100000, which keeps it below one million however
      // many digits follow. The remaining digits are still consumed, so the end-of-text check
      // passes.
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != t.size()) return std::nullopt;
  // The exponent only moves the point: "1.5e1" has the digits "15" and position 1 + 1 = 2, which
  // is 15. The position may be negative or lie past the last digit.
  parts.pointPosition = integerDigits + exponent;
  return parts;
}

// A name or value for an error message, its line breaks shown as \r and \n.
std::string Shown(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Refuses a write whose line would not read back as the same section, key and
// value (up to the trimming that reading gives every value).
void CheckWritable(const std::string& section, const std::string& key, const std::string& value) {
  // The lambda raises, so each check may rely on those before it; key.front() further down needs
  // the key to be known as not empty.
  auto refuse = [&](const std::string& why) {
    throw classlib::ArgumentError("cannot write key " + Shown(key) + " in section " + Shown(section) + ": " + why);
  };
  // "[]" is not a section line, and a line break would split the header.
  if (section.empty()) refuse("a section name may not be empty");
  if (HasLineBreak(section)) refuse("a section name may not hold a line break");
  if (key.empty()) refuse("a key may not be empty");
  if (HasLineBreak(key)) refuse("a key may not hold a line break");
  // The first "=" of a line ends its key.
  if (key.find('=') != std::string::npos) refuse("a key may not hold \"=\"");
  // Reading trims the key.
  if (Trim(key).size() != key.size()) refuse("a key may not start or end with white space");
  // A line break would start a new line, read as a key of its own.
  if (HasLineBreak(value)) refuse("a value may not hold a line break");
  // "[key=value]" would read as a section header.
  const std::string_view shownValue = Trim(value);
  if (key.front() == '[' && !shownValue.empty() && shownValue.back() == ']') {
    refuse("a key that starts with \"[\" may not have a value that ends with \"]\"");
  }
}

}  // namespace

// Works on the digits without going through a double, so large 64-bit values stay exact. "12.0"
// and "1.5e1" are accepted as 12 and 15, while "1.5" gives nothing, as does a value outside min to
// max. Min must be negative and max must not be.
std::optional<std::int64_t> ParseIntegerAnyStyle(std::string_view text, std::int64_t min, std::int64_t max) {
  const auto parts = LexAnyStyle(text);
  if (!parts) return std::nullopt;
  const long long length = static_cast<long long>(parts->digits.size());
  // Digits after the point must be zeros.
  for (long long k = std::max(0LL, parts->pointPosition); k < length; ++k) {
    if (parts->digits[static_cast<std::size_t>(k)] != '0') return std::nullopt;
  }
  // Magnitude as unsigned with overflow checks.
  unsigned long long magnitude = 0;
  // The size of min is built as -(min + 1) + 1 because negating the lowest 64-bit value directly
  // would overflow.
  const unsigned long long limit = parts->negative ? static_cast<unsigned long long>(-(min + 1)) + 1
                                                   : static_cast<unsigned long long>(max);
  for (long long k = 0; k < parts->pointPosition; ++k) {
    // Positions past the last digit count as zeros, which is how "1e3" becomes 1000.
    const int digit = k < length ? parts->digits[static_cast<std::size_t>(k)] - '0' : 0;
    // Tests before multiplying, so the magnitude never passes the limit. For a limit of
    // 2147483647, a magnitude of 214748364 accepts the digit 7 and refuses 8.
    if (magnitude > (limit - static_cast<unsigned long long>(digit)) / 10) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<unsigned long long>(digit);
  }
  if (parts->negative) {
    if (magnitude == 0) return 0;
    // Subtracts one before the conversion and again after the negation, so that a magnitude of
    // 2^63 never has to exist as a signed number.
    return static_cast<std::int64_t>(-static_cast<long long>(magnitude - 1) - 1);
  }
  return static_cast<std::int64_t>(magnitude);
}

std::optional<double> ParseDoubleAnyStyle(std::string_view text) {
  // These names are the ones FormatDouble writes; they match exactly, case included.
  const std::string_view t = Trim(text);
  if (t == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (t == "Infinity") return std::numeric_limits<double>::infinity();
  if (t == "-Infinity") return -std::numeric_limits<double>::infinity();
  const auto parts = LexAnyStyle(text);
  if (!parts) return std::nullopt;
  // Rebuilds the number in one plain form for from_chars, which ignores the locale: "12.5" has the
  // digits "125" and position 2, so it becomes "0.125e2".
  std::string normal = parts->negative ? "-0." : "0.";
  normal += parts->digits;
  normal += 'e';
  normal += std::to_string(parts->pointPosition);
  double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // A number that from_chars reports as out of range gives no value rather than infinity, so
  // ReadDouble uses its fallback.
  if (result.ec != std::errc() && result.ec != std::errc::result_out_of_range) return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) return std::nullopt;
  return value;
}

void IniFile::Open(const std::string& path) {
  // Parse takes the same lock again below, so syncRoot_ has to be a mutex that one thread may lock
  // repeatedly.
  std::lock_guard lock(syncRoot_);
  std::optional<std::string> bytes = platform::ReadFileIfExists(path);
  if (!bytes) {
    std::error_code ec;
    // A file that exists but cannot be read raises here, before the members change, so the
    // previously opened content stays in place.
    if (std::filesystem::exists(path, ec)) throw classlib::IoError("cannot read " + path);
    // Append mode creates the missing file without truncating one that has appeared since the
    // check.
    std::ofstream create(path, std::ios::binary | std::ios::app);
    if (!create) throw classlib::IoError("cannot create " + path);
    bytes = std::string();
  }
  path_ = path;
  text_ = DecodeFileText(*bytes);
  autoFlush_ = false;
  Parse();
}

void IniFile::OpenTextAsset(const TextAsset* asset, const std::string& dataFolder) {
  std::lock_guard lock(syncRoot_);
  if (asset == nullptr) {
    // A null asset opens as empty text without a path, with error code 1 as the only trace.
    errorCode_ = 1;
    path_.reset();
    text_ = std::string();
  } else {
    path_ = dataFolder + asset->name;
    const std::optional<std::string> bytes = platform::ReadFileIfExists(*path_);
    // A readable file of the asset's name in the data folder takes precedence over the text inside
    // the asset. The path is set in both cases, so a flush writes to that file.
    text_ = bytes ? DecodeFileText(*bytes) : asset->text;
  }
  autoFlush_ = false;
  Parse();
}

void IniFile::OpenTextAsset(const platform::Ref<platform::TextAsset>& asset) {
  if (asset == nullptr) {
    OpenTextAsset(nullptr, platform::Application::persistentDataPath());
    return;
  }
  // The other overload reads the asset only during the call, so the address of a local copy is
  // enough.
  const TextAsset copy{asset->name(), asset->text()};
  OpenTextAsset(&copy, platform::Application::persistentDataPath());
}

void IniFile::OpenFromString(const std::string& text) {
  std::lock_guard lock(syncRoot_);
  path_.reset();
  text_ = text;
  autoFlush_ = false;
  Parse();
}

// Leaves path_ as it is, so a later flush of changes still goes to the file opened before.
void IniFile::SetText(const std::string& text, bool autoFlush) {
  std::lock_guard lock(syncRoot_);
  text_ = text;
  autoFlush_ = autoFlush;
  Parse();
}

// Rebuilds the sections from text_ and discards pending writes. The first occurrence of a section
// or key wins, and key lines before the first header are ignored. Without a text both maps end up
// empty.
void IniFile::Parse() {
  std::lock_guard lock(syncRoot_);
  sections_.clear();
  pending_.clear();
  if (!text_) return;
  KeyMap* current = nullptr;
  for (std::string_view raw : SplitLines(*text_)) {
    const std::string_view t = Trim(raw);
    if (IsSectionLine(t)) {
      const std::string name(SectionName(t));
      if (Find(sections_, name)) {
        current = nullptr;  // a repeated section contributes nothing
      } else {
        sections_.emplace_back(name, KeyMap{});
        // The pointer stays valid while keys are added, because a section is appended only here,
        // where it is set anew.
        current = &sections_.back().second;
      }
    } else if (auto kv = SplitKeyLine(t); kv && current) {
      if (!Find(*current, kv->first)) current->emplace_back(std::string(kv->first), std::string(kv->second));
    }
  }
}

// Returns a copy, so the result stays valid after the lock is released and other threads write.
std::string IniFile::ReadValue(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
  std::lock_guard lock(syncRoot_);
  const KeyMap* keys = Find(sections_, section);
  if (!keys) return fallback;
  const std::string* value = Find(*keys, key);
  return value ? *value : fallback;
}

// The fallback is text and goes through the same strict parse, so an unusable fallback raises just
// as an unusable stored value does.
std::int32_t IniFile::ReadInt(const std::string& section, const std::string& key,
                              const std::string& fallbackText) const {
  const std::string text = ReadValue(section, key, fallbackText);
  return ParseIntegerStyle(text);
}

bool IniFile::HasSection(const std::string& section) const {
  std::lock_guard lock(syncRoot_);
  return Find(sections_, section) != nullptr;
}

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
  std::lock_guard lock(syncRoot_);
  const KeyMap* keys = Find(sections_, section);
  return keys && Find(*keys, key);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  // For a missing key the text is "True" or "False", which is no integer: the parse raises and the
  // catch returns the fallback. The catch relies on the format and overflow errors deriving from
  // classlib::Error. Any stored integer other than 0 reads as true.
  const std::string text = ReadValue(section, key, fallback ? "True" : "False");
  try {
    return ParseIntegerStyle(text) != 0;
  } catch (const classlib::Error&) {
    return fallback;
  }
}

std::int32_t IniFile::ReadInt32(const std::string& section, const std::string& key, std::int32_t fallback) const {
  const std::string text = ReadValue(section, key, std::to_string(fallback));
  // Allows more forms than ReadInt does, such as "1,000" or "1e3", and answers unusable or too
  // large values with the fallback instead of raising.
  const auto value = ParseIntegerAnyStyle(text, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max());
  return value ? static_cast<std::int32_t>(*value) : fallback;
}

std::int64_t IniFile::ReadInt64(const std::string& section, const std::string& key, std::int64_t fallback) const {
  const std::string text = ReadValue(section, key, std::to_string(fallback));
  const auto value = ParseIntegerAnyStyle(text, std::numeric_limits<std::int64_t>::min(),
                                          std::numeric_limits<std::int64_t>::max());
  return value ? *value : fallback;
}

double IniFile::ReadDouble(const std::string& section, const std::string& key, double fallback) const {
  const std::string text = ReadValue(section, key, FormatDouble(fallback));
  const auto value = ParseDoubleAnyStyle(text);
  return value ? *value : fallback;
}

std::vector<std::uint8_t> IniFile::ReadBytes(const std::string& section, const std::string& key,
                                             const std::vector<std::uint8_t>& fallback) const {
  const std::string text = ReadValue(section, key, ToHex(fallback));
  try {
    return FromHex(text);
  } catch (const classlib::FormatError&) {
    return fallback;
  }
}

IniFile::DateTime IniFile::ReadDateTime(const std::string& section, const std::string& key,
                                        DateTime fallback) const {
  const std::string text = ReadValue(section, key, FormatDateTime(fallback));
  // A stored text that does not parse gives the fallback, the same answer as a missing key.
  return ParseDateTime(text).value_or(fallback);
}

void IniFile::WriteValue(const std::string& section, const std::string& key, const std::string& value) {
  // Checked before anything changes, so a refused write leaves both maps and the dirty flag as
  // they were.
  CheckWritable(section, key, value);
  std::lock_guard lock(syncRoot_);
  dirty_ = true;
  SetKey(SectionOf(sections_, section), key, value);
  // The value goes into both maps: sections_ lets reads see it at once, and pending_ tells the
  // next flush what to merge into the text.
  SetKey(SectionOf(pending_, section), key, value);
  if (autoFlush_) FlushLocked();
}

void IniFile::WriteInt32(const std::string& section, const std::string& key, std::int32_t value) {
  WriteValue(section, key, std::to_string(value));
}

void IniFile::WriteInt64(const std::string& section, const std::string& key, std::int64_t value) {
  WriteValue(section, key, std::to_string(value));
}

void IniFile::WriteDouble(const std::string& section, const std::string& key, double value) {
  WriteValue(section, key, FormatDouble(value));
}

void IniFile::WriteDateTime(const std::string& section, const std::string& key, DateTime value) {
  WriteValue(section, key, FormatDateTime(value));
}

void IniFile::WriteBytes(const std::string& section, const std::string& key, const std::vector<std::uint8_t>& value) {
  WriteValue(section, key, ToHex(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteValue(section, key, value ? kTrueText : kFalseText);
}

void IniFile::DeleteSection(const std::string& section) {
  std::lock_guard lock(syncRoot_);
  // Deleting an absent section returns before dirty_ is set, so it causes no rewrite of the text.
  if (!Find(sections_, section)) return;
  dirty_ = true;
  Erase(sections_, section);
  // The pending writes must go as well, or the next flush would append the deleted section as a
  // new one.
  Erase(pending_, section);
  if (autoFlush_) FlushLocked();
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  std::lock_guard lock(syncRoot_);
  KeyMap* keys = Find(sections_, section);
  if (!keys || !Find(*keys, key)) return;
  dirty_ = true;
  Erase(*keys, key);
  // Removes a value not yet flushed, which would otherwise return with the next flush. The pending
  // section itself stays, even when empty, so that a new section still gets its header.
  if (KeyMap* pending = Find(pending_, section)) Erase(*pending, key);
  if (autoFlush_) FlushLocked();
}

void IniFile::Flush() {
  std::lock_guard lock(syncRoot_);
  FlushLocked();
}

// The caller must hold syncRoot_. Copies the old text line by line into a new one, in which
// changed keys keep their place, new keys go to the end of their section and new sections to the
// end of the text. Lines are written trimmed and end in LF.
void IniFile::FlushLocked() {
  if (!dirty_ || !text_) return;
  // Work on a copy of the pending values so that a failed file write leaves
  // them pending for the next flush.
  SectionMap pending = pending_;
  std::string out;
  KeyMap* currentPending = nullptr;
  const KeyMap* currentValues = nullptr;
  bool drop = false;

  // Appends the section's new keys before its trailing blank lines. With y=2 pending,
  // "[A]\nx=1\n\n" becomes "[A]\nx=1\ny=2\n\n".
  auto endSection = [&] {
    if (currentPending && !currentPending->empty()) {
      while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
      out += '\n';
      for (const auto& [k, v] : *currentPending) out += k + "=" + v + "\n";
      out += '\n';
      // Emptied so that a second header of the same name does not append these keys again.
      currentPending->clear();
    }
  };

  std::vector<std::string_view> seen;  // the section names of the text
  for (std::string_view raw : SplitLines(*text_)) {
    const std::string_view t = Trim(raw);
    bool ignored = false;
    if (IsSectionLine(t)) {
      // Must run before the pointers move on, while currentPending still belongs to the section
      // that ends here.
      endSection();
      const std::string_view name = SectionName(t);
      seen.push_back(name);
      currentPending = Find(pending, name);
      currentValues = Find(sections_, name);
      // A header missing from sections_ was deleted: the header is left out, and so are its key
      // lines, since drop then stays true until the next header.
      drop = currentValues == nullptr;
    } else if (auto kv = SplitKeyLine(t)) {
      if (currentPending) {
        if (std::string* value = Find(*currentPending, kv->first)) {
          out += std::string(kv->first) + "=" + *value + "\n";
          // Taken out of the pending copy so that endSection does not append the key a second
          // time.
          Erase(*currentPending, kv->first);
          continue;
        }
      }
      // Decided anew for each key line, so one deleted key does not take the following ones with
      // it. Before the first header there are no current values and the lines pass through.
      if (currentValues) drop = Find(*currentValues, kv->first) == nullptr;
    } else {
      ignored = true;
    }
    // Blank lines and other lines that are no key lines are kept, even inside a deleted section.
    if (ignored || !drop) {
      out += t;
      out += '\n';
    }
  }
  endSection();
  // New sections, also one whose keys were all deleted again: it still
  // exists and must read back.
  for (auto& [name, keys] : pending) {
    // Sections with a header in the old text were already completed by endSection.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    out += "\n[" + name + "]\n";
    for (const auto& [k, v] : keys) out += k + "=" + v + "\n";
    keys.clear();
  }

  // The file is written before any member changes. If this raises, the old text, the pending
  // writes and the dirty flag remain for another try. Without a path only the text in memory is
  // renewed.
  if (path_) platform::WriteFileAtomic(*path_, out);
  pending_.clear();
  // This must come after the loops, because the line views and the names in seen point into the
  // old text.
  text_ = std::move(out);
  dirty_ = false;
}

void IniFile::Close() {
  std::lock_guard lock(syncRoot_);
  // If the flush raises, path and text are still set, so Close can be called again.
  FlushLocked();
  path_.reset();
  text_.reset();
}

// Hands out a copy taken under the lock, not a reference that another thread could change.
std::optional<std::string> IniFile::Path() const {
  std::lock_guard lock(syncRoot_);
  return path_;
}

std::optional<std::string> IniFile::Text() const {
  std::lock_guard lock(syncRoot_);
  return text_;
}

bool IniFile::AutoFlush() const {
  std::lock_guard lock(syncRoot_);
  return autoFlush_;
}

// Two lower-case digits per byte with the leading zero kept, so 10 becomes "0a" and FromHex can
// read fixed pairs.
std::string IniFile::ToHex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0xF]);
  }
  return text;
}

// Accepts both letter cases: "0aFF" gives 10 and 255. A character that is no hexadecimal digit
// raises, which ReadBytes turns into its fallback; empty text gives no bytes.
std::vector<std::uint8_t> IniFile::FromHex(std::string_view text) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw classlib::FormatError("not a hexadecimal text: \"" + std::string(text) + "\"");
  };
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(digit(text[i]) * 16 + digit(text[i + 1])));
  }
  return bytes;
}

std::string IniFile::FormatDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal to zero as well, so it is written without its sign.
  if (value == 0.0) return "0";
  char buffer[40];
  // Fifteen significant digits keep short decimals short, so 0.1 is written as "0.1"; differences
  // beyond those digits are not stored.
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  // Near the largest double, 15 digits round up past it and would read back as
  // no number; 17 digits always read back.
  if (std::isinf(std::strtod(buffer, nullptr))) std::snprintf(buffer, sizeof buffer, "%.17G", value);
  return buffer;
}

std::string IniFile::FormatDateTime(DateTime value) {
  // Rounds down rather than towards zero, so a time before 1970 falls on the right day and the
  // remaining time of day is not negative.
  const auto day = std::chrono::floor<std::chrono::days>(value);
  const std::chrono::year_month_day ymd{day};
  const std::chrono::hh_mm_ss hms{value - day};
  char buffer[40];
  // Month comes first, with leading zeros: 9 March 2024, 05:07 gives "03/09/2024 05:07:00", a form
  // ParseDateTime reads. Fractions of a second are not written.
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buffer;
}

std::optional<IniFile::DateTime> IniFile::ParseDateTime(std::string_view text) {
  // White space may stand anywhere; fields are numbers separated by '/', '-',
  // ':' or a space or 'T', with an optional AM/PM marker. Accepted orders:
  // month/day/year [hour:minute[:second]] and year-month-day[T]hour:minute:second.
  std::vector<long> fields;
  // Gets one entry per field, a space where no other separator follows, so separators[0] exists
  // once the field count has been checked.
  std::vector<char> separators;
  bool pm = false;
  bool am = false;
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && IsSpace(text[i])) ++i;
  };
  skipSpaces();
  while (i < text.size()) {
    if (text[i] >= '0' && text[i] <= '9') {
      long v = 0;
      int count = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i] - '0');
        // At most nine digits keep the number below 1,000,000,000, which fits even a 32-bit long.
        if (++count > 9) return std::nullopt;
        ++i;
      }
      fields.push_back(v);
      skipSpaces();
      if (i < text.size() && (text[i] == '/' || text[i] == '-' || text[i] == ':' || text[i] == 'T')) {
        separators.push_back(text[i]);
        ++i;
      } else {
        separators.push_back(' ');
      }
      skipSpaces();
    } else if (text.substr(i, 2) == "AM" || text.substr(i, 2) == "am") {
      am = true;
      i += 2;
      skipSpaces();
    } else if (text.substr(i, 2) == "PM" || text.substr(i, 2) == "pm") {
      pm = true;
      i += 2;
      skipSpaces();
    } else {
      return std::nullopt;
    }
  }
  // Three fields are a date alone, five add hour and minute, six add the seconds. Missing time
  // fields count as zero.
  if (fields.size() != 3 && fields.size() != 5 && fields.size() != 6) return std::nullopt;
  long year, month, day;
  // Only the separator after the first field decides the order: "2024-03-09" is read year first,
  // "03/09/2024" month first.
  if (separators[0] == '-') {
    year = fields[0];
    month = fields[1];
    day = fields[2];
  } else if (separators[0] == '/') {
    month = fields[0];
    day = fields[1];
    year = fields[2];
  } else {
    return std::nullopt;
  }
  long hour = fields.size() > 3 ? fields[3] : 0;
  const long minute = fields.size() > 4 ? fields[4] : 0;
  const long second = fields.size() > 5 ? fields[5] : 0;
  if (am || pm) {
    // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    if (hour < 1 || hour > 12) return std::nullopt;
    if (am && hour == 12) hour = 0;
    if (pm && hour != 12) hour += 12;
  }
  // No lower bounds are needed, because the loop reads no sign and the fields cannot be negative.
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(year)),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // Refuses days the calendar does not have, such as 02/30, and keeps the year within the four
  // digits that FormatDateTime writes.
  if (!ymd.ok() || year < 1 || year > 9999) return std::nullopt;
  return std::chrono::local_days(ymd) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

}  // namespace app
