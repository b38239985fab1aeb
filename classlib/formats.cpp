/*
 * Turns numbers and dates into text by short format strings, and reads numbers back from text.
 * Format splits its format into a letter and a precision and passes the value to the function for
 * that letter; finite floating values are printed to decimal digits first and then laid out.
 * Integer and floating parsing each go through one core that returns a ParseResult, which the
 * TryParse functions reduce to a bool and the Parse functions turn into an exception.
 * FormatDateTime stands apart and walks its pattern run by run.
 */
#include "classlib/formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "classlib/errors.h"
#include "classlib/text.h"

namespace classlib {
namespace {

// Significant digits of a non-negative finite value: value = 0.d1d2d3... *
// 10^scale (d1 non-zero unless the value is zero).
struct Digits {
  std::string digits;
  int scale = 0;
};

// Parses the output of "%.*e" ("d.ddde±x") into digits and scale.
Digits FromScientific(const char* text) {
  Digits out;
  const char* p = text;
  for (; *p != 'e' && *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
  }
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  out.scale = exponent + 1;
  return out;
}

// Rounds the digit string to keep `keep` digits, ties away from zero (the
// digits beyond are taken as given; they carry 25 guard digits).
void RoundAway(Digits& d, size_t keep) {
  if (d.digits.size() <= keep) return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (!up) return;
  size_t i = keep;
  while (i > 0) {
    --i;
    if (d.digits[i] != '9') {
      ++d.digits[i];
      return;
    }
    d.digits[i] = '0';
  }
  // Reached only when all kept digits were 9. For 996 kept to two digits, "99" has become "00"; a
  // 1 goes in front, the last zero goes out to hold the length, and the scale rises from 3 to 4,
  // which reads as 1000.
  d.digits.insert(d.digits.begin(), '1');
  d.digits.pop_back();
  ++d.scale;
}

// Zero ends up with no digits at all, which LayoutGeneral prints as "0".
void StripTrailingZeros(Digits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The largest double has 309 digits before the point, so 400 characters beyond the precision also
// leave room for point, exponent and terminator.
std::string Printf(const char* format, int precision, double value) {
  std::vector<char> buffer(static_cast<size_t>(precision) + 400);
  const int n = std::snprintf(buffer.data(), buffer.size(), format, precision, value);
  return std::string(buffer.data(), static_cast<size_t>(n > 0 ? n : 0));
}

// Shortest round-trip digits (float or double).
template <typename T>
Digits ShortestDigits(T value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific);
  *result.ptr = '\0';
  return FromScientific(buffer);
}

// ToEven leaves the rounding to snprintf; otherwise extra digits are printed and RoundAway
// decides, so 2.5 to one digit gives 2 or 3. The precision must be at least 1, since %e prints one
// digit before the point.
Digits PrecisionDigits(double value, int precision, MidpointRounding rounding) {
  if (rounding == MidpointRounding::ToEven) {
    return FromScientific(Printf("%.*e", precision - 1, value).c_str());
  }
  Digits d = FromScientific(Printf("%.*e", precision + 24, value).c_str());
  RoundAway(d, static_cast<size_t>(precision));
  return d;
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// The exponent of the first digit picks the layout. With max_digits 15, 10^14 is written out in
// full and 10^15 becomes "1E+15"; 0.0001 stays as it is and 0.00001 becomes "1E-05".
std::string LayoutGeneral(bool negative, Digits d, int max_digits) {
  StripTrailingZeros(d);
  std::string out = negative ? "-" : "";
  if (d.digits.empty()) return out + "0";
  const int exponent = d.scale - 1;
  if (exponent >= max_digits || exponent < -4) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
    return out;
  }
  // 0.0012 has digits "12" and scale -2, so two zeros go between the point and the digits.
  if (d.scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-d.scale), '0');
    out += d.digits;
    return out;
  }
  const auto whole = static_cast<size_t>(d.scale);
  // The digits end before the decimal point: 1200 is "12" with scale 4 and gets two zeros back.
  if (d.digits.size() <= whole) {
    out += d.digits;
    out.append(whole - d.digits.size(), '0');
    return out;
  }
  out.append(d.digits, 0, whole);
  out.push_back('.');
  out.append(d.digits, whole, std::string::npos);
  return out;
}

// Fixed-point text of |value| with n decimals (no sign).
std::string FixedMagnitude(double magnitude, int decimals, MidpointRounding rounding) {
  if (rounding == MidpointRounding::ToEven) return Printf("%.*f", decimals, magnitude);
  // The extra decimals show which side of the midpoint the value is on. 0.125 with two decimals
  // gives 0.13 here, where ToEven gives 0.12.
  std::string text = Printf("%.*f", decimals + 25, magnitude);
  const size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  const size_t keep = point + static_cast<size_t>(decimals);
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    size_t i = keep;
    bool carried = true;
    while (i > 0 && carried) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        carried = false;
      }
    }
    // The carry ran out of the first digit: 9.5 without decimals goes from "9" to "0" to "10". The
    // whole part is measured from the end below, so it takes in the new digit.
    if (carried) digits.insert(digits.begin(), '1');
  }
  const size_t whole = digits.size() - static_cast<size_t>(decimals);
  std::string out = digits.substr(0, whole);
  if (decimals > 0) out += "." + digits.substr(whole);
  return out;
}

// Expects no sign, because a minus would be counted as a digit; callers add it afterwards. Commas
// go where a multiple of three digits remains: "1234567.89" gets them before the 2 and before the
// 5.
std::string GroupThousands(const std::string& fixed) {
  const size_t point = fixed.find('.');
  const std::string whole = fixed.substr(0, point);
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[i]);
  }
  if (point != std::string::npos) out += fixed.substr(point);
  return out;
}

// Runs before a count is cast to size_t, where a negative one would become a huge length.
void CheckDecimals(int decimals) {
  if (decimals < 0 || decimals > 99) throw FormatError("Format precision out of range");
}

// Format letter and precision (-1 when absent).
void SplitFormat(std::string_view format, char& letter, int& precision) {
  if (format.empty()) {
    letter = 'G';
    precision = -1;
    return;
  }
  letter = static_cast<char>(format[0] >= 'a' && format[0] <= 'z' ? format[0] - 32 : format[0]);
  precision = -1;
  if (format.size() > 1) {
    // One letter and two digits at most, so the precision can't exceed 99 and the sum below can't
    // overflow.
    if (format.size() > 3) throw FormatError("Format specifier was invalid: " + std::string(format));
    int p = 0;
    for (char c : format.substr(1)) {
      if (c < '0' || c > '9') throw FormatError("Format specifier was invalid: " + std::string(format));
      p = p * 10 + (c - '0');
    }
    precision = p;
  }
}

// Number texts may carry leading and trailing ASCII white space (tab to
// carriage return, space), as the invariant number styles allow.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Bad is text that isn't a number, Overflow a well-formed number out of range; ThrowParse raises a
// different error for each.
enum class ParseResult { Ok, Bad, Overflow };

// Writes out only on Ok, so TryParseInt64 can pass its caller's variable straight in. An empty
// text or a sign alone is Bad.
ParseResult ParseIntegerCore(std::string_view text, int64_t minimum, int64_t maximum, int64_t& out) {
  text = TrimView(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return ParseResult::Bad;
  unsigned __int128 magnitude = 0;
  bool overflow = false;
  for (char c : text) {
    if (c < '0' || c > '9') return ParseResult::Bad;
    // Adding up stops once past 2^64, long before 128 bits could wrap, but the loop goes on so
    // that a stray character later in the text still makes it Bad and not Overflow.
    if (!overflow) {
      magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
      if (magnitude > (static_cast<unsigned __int128>(1) << 64)) overflow = true;
    }
  }
  if (overflow) return ParseResult::Overflow;
  // The sign is applied in 128 bits because the magnitude of the lowest int64_t doesn't fit in
  // int64_t.
  const __int128 value = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
  if (value < minimum || value > maximum) return ParseResult::Overflow;
  out = static_cast<int64_t>(value);
  return ParseResult::Ok;
}

// Copies the accepted characters to body without sign and commas, since std::from_chars takes
// neither a leading plus nor group separators. "-1,234.5" is read as "1234.5" and negated at the
// end. As in the integer core, out changes only on Ok.
ParseResult ParseDoubleCore(std::string_view text, double& out) {
  text = TrimView(text);
  std::string body;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Tested after the sign is removed, so "-Infinity" works; a sign before NaN is accepted and has
  // no effect.
  if (EqualsOrdinalIgnoreCase(text, "NaN")) {
    out = std::numeric_limits<double>::quiet_NaN();
    return ParseResult::Ok;
  }
  if (EqualsOrdinalIgnoreCase(text, "Infinity")) {
    out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return ParseResult::Ok;
  }
  size_t i = 0;
  size_t digits = 0;
  // Integer part, group separators allowed between digits.
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && digits > 0))) {
    if (text[i] != ',') {
      body.push_back(text[i]);
      ++digits;
    }
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    body.push_back('.');
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      body.push_back(text[i]);
      ++digits;
      ++i;
    }
  }
  // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
  if (digits == 0) return ParseResult::Bad;
  bool negative_exponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    body.push_back('e');
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i] == '-';
      body.push_back(text[i]);
      ++i;
    }
    size_t exponent_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      body.push_back(text[i]);
      ++exponent_digits;
      ++i;
    }
    if (exponent_digits == 0) return ParseResult::Bad;
  }
  if (i != text.size()) return ParseResult::Bad;
  double value = 0;
  auto result = std::from_chars(body.data(), body.data() + body.size(), value);
  // from_chars reports the same error for 1e400 and 1e-400; the noted exponent sign makes the
  // first an Overflow and the second zero.
  if (result.ec == std::errc::result_out_of_range) {
    if (!negative_exponent) return ParseResult::Overflow;
    value = 0;  // below the smallest subnormal
  } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
    return ParseResult::Bad;
  }
  out = negative ? -value : value;
  return ParseResult::Ok;
}

// The type name comes with its article, as in "an Int32", because it completes the message.
// Callers must rule out Ok first, which would end as a FormatError.
[[noreturn]] void ThrowParse(ParseResult r, std::string_view what) {
  if (r == ParseResult::Overflow) {
    throw OverflowError("Value was either too large or too small for " + std::string(what) + ".");
  }
  throw FormatError("Input string was not in a correct format.");
}

}  // namespace

// A precision of zero or less asks for the shortest digits that read back as the same double. The
// limit for scientific layout is then at least 15 and grows with the digits found, so a whole
// number with 17 significant digits is still written out.
std::string FormatGeneral(double value, int precision, MidpointRounding rounding) {
  if (!std::isfinite(value)) return SpecialText(value);
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (precision <= 0) {
    Digits d = magnitude == 0 ? Digits{"", 1} : ShortestDigits(magnitude);
    StripTrailingZeros(d);
    const int max_digits = std::max<int>(15, static_cast<int>(d.digits.size()));
    return LayoutGeneral(negative, d, max_digits);
  }
  Digits d = magnitude == 0 ? Digits{"", 1} : PrecisionDigits(magnitude, precision, rounding);
  return LayoutGeneral(negative, d, precision);
}

// Works on the float itself to find its shortest digits: 0.1f gives "0.1", while widened to double
// it would give 0.10000000149011612.
std::string FormatGeneral(float value, int precision, MidpointRounding rounding) {
  if (!std::isfinite(value)) return SpecialText(value);
  const bool negative = std::signbit(value);
  const float magnitude = std::fabs(value);
  if (precision <= 0) {
    Digits d = magnitude == 0 ? Digits{"", 1} : ShortestDigits(magnitude);
    StripTrailingZeros(d);
    const int max_digits = std::max<int>(7, static_cast<int>(d.digits.size()));
    return LayoutGeneral(negative, d, max_digits);
  }
  Digits d = magnitude == 0 ? Digits{"", 1} : PrecisionDigits(static_cast<double>(magnitude), precision, rounding);
  return LayoutGeneral(negative, d, precision);
}

std::string FormatFixed(double value, int decimals, MidpointRounding rounding) {
  CheckDecimals(decimals);
  if (!std::isfinite(value)) return SpecialText(value);
  const std::string magnitude = FixedMagnitude(std::fabs(value), decimals, rounding);
  // The sign bit decides, not the rounded digits, so -0.001 with two decimals prints as "-0.00".
  return (std::signbit(value) ? "-" : "") + magnitude;
}

std::string FormatNumber(double value, int decimals, MidpointRounding rounding) {
  CheckDecimals(decimals);
  if (!std::isfinite(value)) return SpecialText(value);
  const std::string magnitude = GroupThousands(FixedMagnitude(std::fabs(value), decimals, rounding));
  return (std::signbit(value) ? "-" : "") + magnitude;
}

std::string FormatNumber(int64_t value, int decimals) {
  CheckDecimals(decimals);
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the lowest int64_t, whose negation would
  // overflow as a signed value.
  const uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  std::string out = GroupThousands(std::to_string(magnitude));
  if (decimals > 0) out += "." + std::string(static_cast<size_t>(decimals), '0');
  return (negative ? "-" : "") + out;
}

// The precision check and the thousands commas come from FormatNumber: 12.5 with no decimals gives
// "1,250 %".
std::string FormatPercent(double value, int decimals, MidpointRounding rounding) {
  if (!std::isfinite(value)) return SpecialText(value);
  return FormatNumber(value * 100.0, decimals, rounding) + " %";
}

// The minimum counts digits without the sign: -7 with three digits gives "-007".
std::string FormatDecimal(int64_t value, int min_digits) {
  CheckDecimals(min_digits);
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < min_digits) {
    digits.insert(0, static_cast<size_t>(min_digits) - digits.size(), '0');
  }
  return (negative ? "-" : "") + digits;
}

// A missing precision arrives as -1 and becomes the shortest form for G and two decimals for F, N
// and P. R ignores a given precision, and D is refused here because only the integer overload has
// it.
std::string Format(double value, std::string_view format) {
  char letter = 'G';
  int precision = -1;
  SplitFormat(format, letter, precision);
  switch (letter) {
    case 'G': return FormatGeneral(value, precision < 0 ? 0 : precision);
    case 'R': return FormatGeneral(value, 0);
    case 'F': return FormatFixed(value, precision < 0 ? 2 : precision);
    case 'N': return FormatNumber(value, precision < 0 ? 2 : precision);
    case 'P': return FormatPercent(value, precision < 0 ? 2 : precision);
    default: throw FormatError("Format specifier was invalid: " + std::string(format));
  }
}

std::string Format(float value, std::string_view format) {
  char letter = 'G';
  int precision = -1;
  SplitFormat(format, letter, precision);
  // G and R stay in float to keep its short digits; the other letters are passed on as double,
  // where the format is split again.
  if (letter == 'G' || letter == 'R') return FormatGeneral(value, letter == 'R' || precision < 0 ? 0 : precision);
  return Format(static_cast<double>(value), format);
}

std::string Format(int64_t value, std::string_view format) {
  char letter = 'G';
  int precision = -1;
  SplitFormat(format, letter, precision);
  switch (letter) {
    case 'G':
    case 'R':
      // Only a positive precision can shorten an integer: "G3" turns 12345 into "1.23E+04", while
      // "G" and "G0" print it whole.
      if (precision > 0) return FormatGeneral(static_cast<double>(value), precision);
      return std::to_string(value);
    case 'D': return FormatDecimal(value, precision < 0 ? 0 : precision);
    case 'F': {
      // Built from the integer's own text, so values above 2^53 keep digits that a double would
      // lose.
      std::string out = std::to_string(value);
      const int decimals = precision < 0 ? 2 : precision;
      CheckDecimals(decimals);
      if (decimals > 0) out += "." + std::string(static_cast<size_t>(decimals), '0');
      return out;
    }
    case 'N': return FormatNumber(value, precision < 0 ? 2 : precision);
    case 'P': return FormatPercent(static_cast<double>(value), precision < 0 ? 2 : precision);
    default: throw FormatError("Format specifier was invalid: " + std::string(format));
  }
}

// The core checks the 32-bit limits on a 64-bit local, so the cast can't cut anything off and out
// keeps its value on failure.
bool TryParseInt32(std::string_view text, int32_t& out) {
  int64_t v = 0;
  if (ParseIntegerCore(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v) !=
      ParseResult::Ok) {
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

bool TryParseInt64(std::string_view text, int64_t& out) {
  return ParseIntegerCore(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out) ==
         ParseResult::Ok;
}

bool TryParseDouble(std::string_view text, double& out) { return ParseDoubleCore(text, out) == ParseResult::Ok; }

int32_t ParseInt32(std::string_view text) {
  int64_t v = 0;
  const ParseResult r =
      ParseIntegerCore(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v);
  if (r != ParseResult::Ok) ThrowParse(r, "an Int32");
  return static_cast<int32_t>(v);
}

int64_t ParseInt64(std::string_view text) {
  int64_t v = 0;
  const ParseResult r =
      ParseIntegerCore(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v);
  if (r != ParseResult::Ok) ThrowParse(r, "an Int64");
  return v;
}

double ParseDouble(std::string_view text) {
  double v = 0;
  const ParseResult r = ParseDoubleCore(text, v);
  if (r != ParseResult::Ok) ThrowParse(r, "a Double");
  return v;
}

namespace {

// The order matches tm_mon, which counts January as 0, and the day names match tm_wday, which
// counts Sunday as 0. Three-letter forms are cut from these names.
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Padded(int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return (value < 0 ? "-" : "") + digits;
}

}  // namespace

// A run of one letter is one field, and its length picks the form: for March, "M" gives 3, "MM"
// 03, "MMM" Mar and "MMMM" March. The weekday name comes from tm_wday as passed in and isn't
// worked out from the date.
std::string FormatDateTime(const std::tm& time, std::string_view pattern, int milliseconds) {
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    const int year = time.tm_year + 1900;
    const int month = time.tm_mon;  // 0..11
    switch (c) {
      case 'y':
        if (n <= 2) {
          out += Padded(year % 100, n);
        } else {
          out += Padded(year, n);
        }
        break;
      case 'M':
        if (n >= 4) {
          out += kMonthNames[(month % 12 + 12) % 12];
        } else if (n == 3) {
          out += std::string(kMonthNames[(month % 12 + 12) % 12]).substr(0, 3);
        } else {
          out += Padded(month + 1, n);
        }
        break;
      case 'd':
        if (n >= 4) {
          out += kDayNames[(time.tm_wday % 7 + 7) % 7];
        } else if (n == 3) {
          out += std::string(kDayNames[(time.tm_wday % 7 + 7) % 7]).substr(0, 3);
        } else {
          out += Padded(time.tm_mday, n);
        }
        break;
      case 'H': out += Padded(time.tm_hour, n > 2 ? 2 : n); break;
      case 'h': {
        // Hours 0 and 12 both show as 12, and only the AM or PM mark tells them apart.
        const int hour = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
        out += Padded(hour, n > 2 ? 2 : n);
        break;
      }
      case 'm': out += Padded(time.tm_min, n > 2 ? 2 : n); break;
      case 's': out += Padded(time.tm_sec, n > 2 ? 2 : n); break;
      case 'f': {
        const std::string ms = Padded(milliseconds < 0 ? 0 : milliseconds % 1000, 3);
        // Digits are cut, not rounded: 60 ms is "060", so "f" gives 0 and "ff" 06. Beyond three
        // letters zeros are added, so "ffff" gives 0600.
        out += n >= 3 ? ms + std::string(static_cast<size_t>(n - 3), '0') : ms.substr(0, run);
        break;
      }
      case 't': {
        const std::string mark = time.tm_hour < 12 ? "AM" : "PM";
        out += n >= 2 ? mark : mark.substr(0, 1);
        break;
      }
      // Escapes and quotes move i themselves and skip the step at the loop's end, since a run of
      // two backslashes is one escaped backslash and not one field.
      case '\\':
        if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
        i += 2;
        continue;
      case '\'':
      case '"': {
        const size_t close = pattern.find(c, i + 1);
        // Without a closing quote the rest of the pattern is literal text.
        const size_t end = close == std::string_view::npos ? pattern.size() : close;
        out.append(pattern.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? pattern.size() : close + 1;
        continue;
      }
      // Separators and letters without a meaning here are copied unchanged, the whole run at once.
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

}  // namespace classlib
