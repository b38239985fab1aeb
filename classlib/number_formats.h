#pragma once
// Number formats of the search texts (percentages, rates, scores) and the
// duration text, the same on every device: full stop as decimal separator,
// comma as group separator.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace classlib {

// One shared invariant number format.
class NumberFormat {
 public:
  explicit NumberFormat(std::string decimal_separator = ".") : decimal_separator_(std::move(decimal_separator)) {}
  const std::string& DecimalSeparator() const { return decimal_separator_; }
  const std::string& GroupSeparator() const { return group_separator_; }
  // General form: at most 15 significant digits for a double, 7 for a float,
  // no trailing zeros, E notation outside -5 < e < 15 (7 for a float).
  std::string General(double value) const;
  std::string General(float value) const;
  // Fixed point with the given decimals (ties to even).
  std::string Fixed(double value, int decimals) const;

 private:
  friend class NumberFormats;
  std::string Apply(std::string invariant) const;
  std::string decimal_separator_;
  std::string group_separator_ = ",";
};

class NumberFormats {
 public:
  NumberFormats() = delete;

  // The three shared formats (0: percentages and scores, 1: rates, 2: spare).
  static const NumberFormat& Formats(int index);
  // Sets the three formats' decimal separators to the configured texts. Not
  // called anywhere in the game, so the formats keep the full stop. Not safe
  // while other threads format.
  static void SetDecimalSeparators();
  // "999 ms", "1.5 s", "1 min 1.5 s", "1 h 2 min 3.4 s".
  static std::string FormatDuration(int64_t milliseconds);

  static constexpr std::string_view kMillisecondUnit = " ms";
  static constexpr std::string_view kSecondUnit = " s";
  static constexpr std::string_view kMinuteUnit = " min ";
  static constexpr std::string_view kHourUnit = " h ";
  static constexpr std::string_view kConfiguredSeparators[3] = {".", ".", "."};
};

// The name used for the same holder elsewhere.
using EngineTimer = NumberFormats;

// The key text of the randomness setting, shared by the match object, both
// search engines and saved matches.
struct TextConstants {
  static constexpr std::string_view kRandomnessKey = "randomness";
};

}  // namespace classlib
