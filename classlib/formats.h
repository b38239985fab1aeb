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

}  // namespace classlib
