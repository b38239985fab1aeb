#pragma once
// An INI-style configuration text: [section] lines, each followed by
// key=value lines. The whole text is parsed into maps; reads answer from the
// maps, writes are recorded and, on a flush, the text is rewritten line by
// line so that everything the writes did not touch (comments, blank lines,
// order, lines of any other form) survives.
//
// The first occurrence of a section or of a key within a section wins; there
// is no comment syntax. Names and keys compare exactly (case-sensitive).
//
// Every operation holds the instance's own re-entrant lock. A flush replaces
// the file atomically (temporary file, then rename): a crash or a full disk
// never leaves half a file, and a failed write keeps the changes pending so
// that the next flush tries again.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/scene.h"

namespace app {

class IniFile {
 public:
  // Keys in the order they were first added.
  using KeyMap = std::vector<std::pair<std::string, std::string>>;
  using SectionMap = std::vector<std::pair<std::string, KeyMap>>;
  using DateTime = std::chrono::local_seconds;

  IniFile() = default;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Opens a file: reads it when it exists (UTF-8; a byte-order mark selects
  // UTF-16), otherwise creates it empty. File errors raise classlib::IoError.
  void Open(const std::string& path);
  // Opens the copy of a shipped text in the data folder: path = folder + name
  // (nothing inserted between), its content when that file exists, else the
  // shipped text. No asset (null) sets the error code 1 and an empty text.
  struct TextAsset {
    std::string name;
    std::string text;
  };
  void OpenTextAsset(const TextAsset* asset, const std::string& dataFolder);
  // The same for a shipped text asset, in the engine layer's persistent data
  // folder.
  void OpenTextAsset(const platform::Ref<platform::TextAsset>& asset);
  // Opens the given text without a file; a flush only replaces the text.
  void OpenFromString(const std::string& text);
  // Replaces the text (and parses it) and the auto-flush switch; the path stays.
  void SetText(const std::string& text, bool autoFlush);

  std::string ReadValue(const std::string& section, const std::string& key,
                        const std::string& fallback) const;
  // Integer parse (white space and a leading sign allowed) of the value, or of
  // the default text when the value is missing. A non-integer raises
  // classlib::FormatError, one out of range classlib::OverflowError.
  std::int32_t ReadInt(const std::string& section, const std::string& key,
                       const std::string& fallbackText) const;
  bool HasSection(const std::string& section) const;
  bool HasKey(const std::string& section, const std::string& key) const;

  // Typed reads: a value that does not convert gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
  std::int32_t ReadInt32(const std::string& section, const std::string& key, std::int32_t fallback) const;
  std::int64_t ReadInt64(const std::string& section, const std::string& key, std::int64_t fallback) const;
  double ReadDouble(const std::string& section, const std::string& key, double fallback) const;
  std::vector<std::uint8_t> ReadBytes(const std::string& section, const std::string& key,
                                      const std::vector<std::uint8_t>& fallback) const;
  DateTime ReadDateTime(const std::string& section, const std::string& key, DateTime fallback) const;

  // Every write is stored so that it reads back the same after a flush (the
  // value trimmed, as reading gives it). A write that could not raises
  // classlib::ArgumentError and changes nothing: an empty section name or key,
  // a line break in any of the three, a key with "=" or with white space at an
  // end, and a key starting with "[" whose value ends with "]".
  void WriteValue(const std::string& section, const std::string& key, const std::string& value);
  void WriteInt32(const std::string& section, const std::string& key, std::int32_t value);
  void WriteInt64(const std::string& section, const std::string& key, std::int64_t value);
  void WriteDouble(const std::string& section, const std::string& key, double value);
  void WriteDateTime(const std::string& section, const std::string& key, DateTime value);
  void WriteBytes(const std::string& section, const std::string& key, const std::vector<std::uint8_t>& value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void DeleteSection(const std::string& section);
  // A section whose keys are all deleted stays, written as its header alone.
  void DeleteKey(const std::string& section, const std::string& key);

  // Rewrites the text, and the file when there is one, if anything changed.
  // Without an open text (after Close) the changes stay pending.
  void Flush();
  // Flushes, then forgets path and text; the values stay until the next open.
  void Close();

  int ErrorCode() const { return errorCode_; }
  std::optional<std::string> Path() const;
  std::optional<std::string> Text() const;
  std::optional<std::string> Content() const { return Text(); }
  bool AutoFlush() const;

  static std::string ToHex(const std::vector<std::uint8_t>& bytes);
  // One byte per two characters, an odd last character ignored; fewer than two
  // characters give no bytes; a pair that is not hexadecimal raises
  // classlib::FormatError.
  static std::vector<std::uint8_t> FromHex(std::string_view text);

  // The texts of the typed writes, exposed for callers that format alike.
  static std::string FormatDouble(double value);
  static std::string FormatDateTime(DateTime value);
  static std::optional<DateTime> ParseDateTime(std::string_view text);

  static constexpr const char* kTrueText = "1";
  static constexpr const char* kFalseText = "0";

 private:
  void Parse();
  void FlushLocked();

  int errorCode_ = 0;
  mutable std::recursive_mutex syncRoot_;
  std::optional<std::string> path_;
  std::optional<std::string> text_;
  bool autoFlush_ = false;
  SectionMap sections_;
  SectionMap pending_;
  bool dirty_ = false;
};

// Number conversions of the configuration texts, invariant culture. "Any
// style" allows surrounding white space, a leading or trailing sign or
// parentheses, group commas, a decimal point and an exponent (for integers the
// digits after the point must be zeros).
std::optional<std::int64_t> ParseIntegerAnyStyle(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<double> ParseDoubleAnyStyle(std::string_view text);

}  // namespace app
