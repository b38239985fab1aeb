#pragma once
// Culture-invariant number formats chosen by letter-and-precision format
// strings, and invariant number parsing. The full stop is the decimal
// separator and the comma the group separator on every device.
//
// Rounding: by default a value is rounded from its exact binary value with
// ties to even, so a value gives the same text on every machine. Callers that
// want ties away from zero ask for it.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace classlib {

enum class MidpointRounding { ToEven, AwayFromZero };

// "G": precision 0 gives the shortest text that reads back as the same value
// (plain notation while the exponent is below max(15, digits) for a double,
// max(7, digits) for a float); precision p gives at most p significant digits.
// Scientific notation ("1E-05", "1.5E+15") when the exponent e of the first
// digit is below -4 or at least the precision. Trailing zeros are dropped.
// NaN and infinities give "NaN", "Infinity", "-Infinity"; -0.0 gives "-0".
std::string FormatGeneral(double value, int precision = 0,
                          MidpointRounding rounding = MidpointRounding::ToEven);
std::string FormatGeneral(float value, int precision = 0,
                          MidpointRounding rounding = MidpointRounding::ToEven);

// "F<n>": fixed point with exactly n decimals (0..99).
std::string FormatFixed(double value, int decimals = 2,
                        MidpointRounding rounding = MidpointRounding::ToEven);
// "N<n>": fixed point with thousands separators, e.g. "-1,234.50".
std::string FormatNumber(double value, int decimals = 2,
                         MidpointRounding rounding = MidpointRounding::ToEven);
std::string FormatNumber(int64_t value, int decimals = 0);
// "P<n>": the value times 100 as "N<n>", then " %" (invariant pattern).
std::string FormatPercent(double value, int decimals = 2,
                          MidpointRounding rounding = MidpointRounding::ToEven);
// "D<n>": decimal digits padded with zeros to at least n digits.
std::string FormatDecimal(int64_t value, int min_digits = 0);

// A standard format string: "G", "G15", "F2", "N0", "P1", "D5", "R"
// (as "G"); letters in either case; an empty format is "G". Raises
// FormatError for anything else ("D" is integers only).
std::string Format(double value, std::string_view format);
std::string Format(float value, std::string_view format);
std::string Format(int64_t value, std::string_view format);
inline std::string Format(int32_t value, std::string_view format) {
  return Format(static_cast<int64_t>(value), format);
}

// Invariant parsing. Leading and trailing white space is allowed, then an
// optional sign and ASCII digits. Raise FormatError on bad text and
// OverflowError when the value does not fit.
int32_t ParseInt32(std::string_view text);
int64_t ParseInt64(std::string_view text);
// Also a decimal point, an exponent and group separators in the integer
// part; "NaN", "Infinity" and "-Infinity" (any case). A finite text whose
// value exceeds the double range raises OverflowError.
double ParseDouble(std::string_view text);
bool TryParseInt32(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);
bool TryParseDouble(std::string_view text, double& out);

// --- dates and times ---------------------------------------------------------
// Custom date and time patterns of these letters, with English names:
// yyyy yy y, MMMM MMM MM M, dddd ddd dd d, HH H, hh h, mm m, ss s, fff ff f,
// tt t; text in single or double quotes and characters after a backslash are
// copied; every other character is copied as it is ('/' and ':' included).
// The moment is a broken-down time (std::tm) plus milliseconds 0..999.
std::string FormatDateTime(const std::tm& time, std::string_view pattern, int milliseconds = 0);
// The US general pattern ("12/21/2026 4:05:09 PM" style) and the invariant
// one ("12/21/2026 16:05:09").
inline constexpr std::string_view kUsGeneralDateTime = "M/d/yyyy h:mm:ss tt";
inline constexpr std::string_view kInvariantGeneralDateTime = "MM/dd/yyyy HH:mm:ss";
inline constexpr std::string_view kUsShortDate = "M/d/yyyy";

// A calendar date and time read from text. Finer parts of a second than
// milliseconds are dropped.
struct DateTimeValue {
  int year = 1, month = 1, day = 1;  // 1..9999, 1..12, 1..31
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  // Set when the text named its zone ("Z", "GMT", "UTC", "+02:00", "-0500"):
  // the minutes east of UTC. Unset: a time without zone (taken as local).
  std::optional<int> utcOffsetMinutes;
  // Broken down, with the day of the week and of the year filled in (no
  // zone conversion).
  std::tm ToTm() const;
  int DayOfWeek() const;  // 0 = Sunday
  friend bool operator==(const DateTimeValue&, const DateTimeValue&) = default;
};

struct DateTimeParseOptions {
  // A text with a time and no date gets this date; when unset, today's
  // local date (or 1 January of year 1 with noCurrentDateDefault).
  std::optional<DateTimeValue> today;
  bool noCurrentDateDefault = false;
};

// Date-time parsing with the US and invariant rules (the forms the general
// .NET parse reads in those cultures), white space allowed anywhere between
// the parts:
//   dates   M/d/yyyy, M/d/yy (00..29 is 20xx, 30..99 19xx), M/d, M-d-yyyy, M.d.yyyy,
//           yyyy-M-d, yyyy/M/d, yyyy-M; with month names or their three-
//           letter forms (any case): "December 27, 2026", "Dec 27 2026",
//           "27 Dec 2026", "27-Dec-2026", "December 2026"; a leading day
//           name ("Sunday, ...", "Sun, ...") must name the right day
//   times   H:mm, H:mm:ss, H:mm:ss.fffffff, each with AM/PM (any case),
//           before or after the date, 'T' between an ISO date and time
//   zones   Z, GMT, UTC, +hh, +hhmm, +hh:mm (and '-'), after the time
// so the US general form ("12/21/2026 4:05:09 PM"), the invariant one
// ("12/21/2026 16:05:09"), ISO 8601 ("2026-12-21T16:05:09.5Z") and the
// HTTP date ("Mon, 21 Dec 2026 16:05:09 GMT") all read. Numbers out of range
// and days past the month's end fail. A text with only a date is midnight.
bool TryParseDateTime(std::string_view text, DateTimeValue& out, const DateTimeParseOptions& options = {});
// Raises FormatError ("String '...' was not recognized as a valid DateTime.").
DateTimeValue ParseDateTime(std::string_view text, const DateTimeParseOptions& options = {});
// Exactly the pattern, with the letters FormatDateTime writes: one-letter
// numbers take one or two digits, two-letter ones exactly two, yyyy four,
// f..fffffff that many fraction digits, MMM/MMMM and ddd/dddd English
// names (any case), tt AM/PM, t A/P; quoted text and escaped characters
// must stand as written; other pattern characters must match themselves.
// Without a date in the pattern the date is 1 January of year 1.
bool TryParseDateTimeExact(std::string_view text, std::string_view pattern, DateTimeValue& out);
DateTimeValue ParseDateTimeExact(std::string_view text, std::string_view pattern);
// A value with a zone moved to the machine's local time (the zone is then
// unset); a value without zone is returned as it is.
DateTimeValue ToLocalTime(const DateTimeValue& value);

}  // namespace classlib
