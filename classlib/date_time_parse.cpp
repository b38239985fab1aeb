// Date-time parsing (declared in formats.h).
#include <cctype>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "classlib/text.h"

namespace classlib {

namespace {

// Lower case, because both parsers lower the input before comparing. Indexes start at 0, so
// callers add 1 to get a month number.
constexpr const char* kMonths[12] = {"january", "february", "march",     "april",   "may",      "june",
                                     "july",    "august",   "september", "october", "november", "december"};
// Sunday comes first so that an index can be compared directly with DayOfWeek().
constexpr const char* kDays[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the end of a year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years too: -1 gives era -1, not 0, so yoe stays within 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The fraction gives the days before a month counted from March: April is month 1 and (153 + 2)
  // / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must already be within 1..12, since it indexes the array.
int DaysInMonth(int y, int m) {
  static const int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDaysIn[m - 1];
}

// The single range check for both parsers, which store numbers unchecked until the end. The month
// test must stand before DaysInMonth, which indexes by it. Second 60 is refused, and an offset may
// reach 14 hours either way.
bool Valid(const DateTimeValue& v) {
  return v.year >= 1 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
         v.day <= DaysInMonth(v.year, v.month) && v.hour >= 0 && v.hour <= 23 && v.minute >= 0 && v.minute <= 59 &&
         v.second >= 0 && v.second <= 59 && v.millisecond >= 0 && v.millisecond <= 999 &&
         (!v.utcOffsetMinutes || (*v.utcOffsetMinutes >= -14 * 60 && *v.utcOffsetMinutes <= 14 * 60));
}

// Two-digit years split at 30: 29 becomes 2029 and 30 becomes 1930.
int Window(long twoDigits) { return static_cast<int>(twoDigits < 30 ? 2000 + twoDigits : 1900 + twoDigits); }

// The month (1..12) or day of the week (0..6) a word names, in full or by
// its first three letters; -1 otherwise.
int NameIndex(const std::string& word, const char* const* names, int count) {
  // The result is zero-based for months as well. Only the full name or exactly three letters
  // match, so "sep" is found and "sept" is not.
  for (int i = 0; i < count; ++i) {
    const std::string full = names[i];
    if (word == full || word == full.substr(0, 3)) return i;
  }
  return -1;
}

// Reads digits as a decimal fraction of a second: "5" is padded to 500, and "1234567" is cut, not
// rounded, to 123.
int Millis(const std::string& digits) {
  std::string d = digits.substr(0, 3);
  while (d.size() < 3) d += '0';
  return std::stoi(d);
}

// The text of a number is kept beside its value because the count of digits, leading zeros
// included, later tells a year from a day or month.
struct Tok {
  enum Kind { Num, Word, Sym } kind;
  std::string text;  // digits, the lower-cased word, or the symbol
  long value = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Splits the text into runs of digits, runs of letters and single symbols, dropping white space.
// Nothing needs to separate the runs, so "10:30pm" gives 10, a colon, 30 and "pm". Any other
// character fails the whole text.
bool Tokenize(std::string_view s, std::vector<Tok>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (IsSpace(c)) {
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      Tok t{Tok::Num, {}};
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) t.text += s[i++];
      // Nine digits fit even a 32-bit long, so stol cannot throw for range.
      if (t.text.size() > 9) return false;
      t.value = std::stol(t.text);
      out.push_back(std::move(t));
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      Tok t{Tok::Word, {}};
      while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
        t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
      out.push_back(std::move(t));
    } else if (c == '/' || c == '-' || c == '.' || c == ':' || c == ',' || c == '+') {
      out.push_back(Tok{Tok::Sym, std::string(1, c)});
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// The current date in the process's local time zone; the time fields stay at their defaults.
DateTimeValue Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DateTimeValue v;
  v.year = local.tm_year + 1900;
  v.month = local.tm_mon + 1;
  v.day = local.tm_mday;
  return v;
}

// A date part in the order it was read. For a month name, digits is 0 and value is already 1..12.
struct DateItem {
  bool isMonth;
  long value;
  std::size_t digits;
};

}  // namespace

int DateTimeValue::DayOfWeek() const {
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The remainder is negative before 1970, so 7 is added first. Day 0 gives 11 % 7 = 4, Thursday;
  // day -1 gives 10 % 7 = 3, Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

std::tm DateTimeValue::ToTm() const {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_wday = DayOfWeek();
  // Day of the year counted from 0, as std::tm expects: the distance from 1 January of the same
  // year.
  t.tm_yday = static_cast<int>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                               DaysFromCivil(year, 1, 1));
  // A negative value leaves it to the C library to work out whether daylight saving applies.
  t.tm_isdst = -1;
  return t;
}

// Works in two stages. The loop reads times, zones, day names and AM/PM as it meets them and
// collects the other numbers and month names in date; after it, the count and digit lengths of
// those parts decide which is year, month and day. "Jan 5 2024 3:07 pm" leaves a month, 5 and
// 2024, and ends as 2024-01-05 15:07. The caller's out is written only on success.
bool TryParseDateTime(std::string_view text, DateTimeValue& out, const DateTimeParseOptions& options) {
  std::vector<Tok> toks;
  if (!Tokenize(text, toks) || toks.empty()) return false;
  DateTimeValue v;
  std::vector<DateItem> date;
  bool haveTime = false;
  int ampm = -1;
  int dayName = -1;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const Tok& t = toks[i];
    // Looks k tokens past the current i, or gives null at the end. It captures i by reference, so
    // each advance of i below shifts what next(1) means.
    auto next = [&](std::size_t k) -> const Tok* { return i + k < toks.size() ? &toks[i + k] : nullptr; };
    if (t.kind == Tok::Word) {
      if (const int m = NameIndex(t.text, kMonths, 12); m >= 0) {
        date.push_back({true, m + 1, 0});
      } else if (const int d = NameIndex(t.text, kDays, 7); d >= 0) {
        // A day name is accepted once, and only before any date part or time.
        if (dayName >= 0 || !date.empty() || haveTime) return false;
        dayName = d;
      } else if (t.text == "am" || t.text == "pm") {
        if (!haveTime || ampm >= 0) return false;
        ampm = t.text == "pm" ? 1 : 0;
      } else if (t.text == "z" || t.text == "gmt" || t.text == "utc") {
        if (!haveTime || v.utcOffsetMinutes) return false;
        v.utcOffsetMinutes = 0;
      } else if (t.text == "t") {
        // The ISO separator: it needs a date before it and a number after it, as in
        // 2024-01-31T10:00.
        if (date.empty() || haveTime || !next(1) || next(1)->kind != Tok::Num) return false;
      } else {
        return false;
      }
      continue;
    }
    if (t.kind == Tok::Sym) {
      // Separators between date parts and after a day name; zones are read
      // with the time.
      if (t.text == "+" || t.text == ":") return false;
      continue;
    }
    // A number: the hour of a time when a colon follows.
    const Tok* after = next(1);
    if (after && after->kind == Tok::Sym && after->text == ":") {
      if (haveTime || t.text.size() > 2) return false;
      const Tok* minute = next(2);
      if (!minute || minute->kind != Tok::Num || minute->text.size() > 2) return false;
      v.hour = static_cast<int>(t.value);
      v.minute = static_cast<int>(minute->value);
      // Now i stands on the minute, and the lookups for seconds start from there.
      i += 2;
      if (next(1) && next(1)->text == ":" && next(2) && next(2)->kind == Tok::Num) {
        if (next(2)->text.size() > 2) return false;
        v.second = static_cast<int>(next(2)->value);
        i += 2;
        // A fraction is read only after seconds. Here i stands on the seconds token.
        if (next(1) && next(1)->text == "." && next(2) && next(2)->kind == Tok::Num) {
          v.millisecond = Millis(next(2)->text);
          i += 2;
        }
      }
      haveTime = true;
      // A numeric zone directly after the time (AM/PM may stand between).
      std::size_t k = 1;
      // Peeks past AM/PM without consuming it, so k is 2 when one stands before the zone.
      if (next(k) && next(k)->kind == Tok::Word && (next(k)->text == "am" || next(k)->text == "pm")) ++k;
      if (next(k) && next(k)->kind == Tok::Sym && (next(k)->text == "+" || next(k)->text == "-") && next(k + 1) &&
          next(k + 1)->kind == Tok::Num) {
        const int sign = next(k)->text == "+" ? 1 : -1;
        const Tok& z = *next(k + 1);
        int hours = 0, minutes = 0;
        std::size_t used = k + 1;
        // Accepted zone forms are +5, +05, +5:30 and +0530. The last has value 530, split into 5
        // hours and 30 minutes, or 330 minutes in all.
        if (z.text.size() <= 2) {
          hours = static_cast<int>(z.value);
          if (next(used + 1) && next(used + 1)->text == ":" && next(used + 2) && next(used + 2)->kind == Tok::Num &&
              next(used + 2)->text.size() == 2) {
            minutes = static_cast<int>(next(used + 2)->value);
            used += 2;
          }
        } else if (z.text.size() == 4) {
          hours = static_cast<int>(z.value / 100);
          minutes = static_cast<int>(z.value % 100);
        } else {
          return false;
        }
        // The hours are not limited here; Valid refuses an offset beyond 14 hours.
        if (minutes > 59 || v.utcOffsetMinutes) return false;
        v.utcOffsetMinutes = sign * (hours * 60 + minutes);
        // The jump below passes over the AM/PM token, so the main loop would not see it.
        if (k == 2) {  // AM/PM came first: read it here
          ampm = next(1)->text == "pm" ? 1 : 0;
        }
        // Leaves i on the last token of the zone; the loop's own increment moves past it.
        i += used;
      }
      continue;
    }
    date.push_back({false, t.value, t.text.size()});
  }

  // The date from its parts.
  const DateTimeValue today = options.today ? *options.today : DateTimeValue{};
  // The clock is read only when the text gives no year and the options supply no date.
  auto currentYear = [&] { return options.today ? today.year : Today().year; };
  std::vector<DateItem> nums;
  int months = 0, month = 0;
  for (const DateItem& d : date) {
    if (d.isMonth) {
      ++months;
      month = static_cast<int>(d.value);
    } else {
      nums.push_back(d);
    }
  }
  if (months > 1) return false;
  if (date.empty()) {
    // Without a date there must at least be a time, so a lone day name or stray punctuation fails.
    if (!haveTime) return false;
    if (options.noCurrentDateDefault) {
      v.year = v.month = v.day = 1;
    } else {
      // Only the date is taken over; the time parsed above stays.
      const DateTimeValue d = options.today ? today : Today();
      v.year = d.year;
      v.month = d.month;
      v.day = d.day;
    }
  } else if (months == 1) {
    v.month = month;
    if (nums.size() == 1) {
      // One number beside a month name is a year if it has three or more digits: "March 2024" is 1
      // March 2024, while "March 5" is that day in the current year.
      if (nums[0].digits >= 3) {
        v.year = static_cast<int>(nums[0].value);
        v.day = 1;
      } else {
        v.day = static_cast<int>(nums[0].value);
        v.year = currentYear();
      }
    } else if (nums.size() == 2) {
      // A long first number is the year, as in "2024 Jan 5"; otherwise the year comes last, so
      // "Jan 5 24" is 5 January 2024.
      const bool yearFirst = nums[0].digits >= 3;
      const DateItem& y = yearFirst ? nums[0] : nums[1];
      const DateItem& d = yearFirst ? nums[1] : nums[0];
      if (d.digits > 2) return false;
      v.day = static_cast<int>(d.value);
      v.year = y.digits <= 2 ? Window(y.value) : static_cast<int>(y.value);
    } else {
      return false;
    }
  } else if (nums.size() == 3) {
    // A long first number means year, month, day; otherwise the order is month, day, year, so
    // 3/4/24 is 4 March 2024 and 13/4/24 fails on its month.
    if (nums[0].digits >= 3) {
      if (nums[1].digits > 2 || nums[2].digits > 2) return false;
      v.year = static_cast<int>(nums[0].value);
      v.month = static_cast<int>(nums[1].value);
      v.day = static_cast<int>(nums[2].value);
    } else {
      if (nums[1].digits > 2) return false;
      v.month = static_cast<int>(nums[0].value);
      v.day = static_cast<int>(nums[1].value);
      v.year = nums[2].digits <= 2 ? Window(nums[2].value) : static_cast<int>(nums[2].value);
    }
  } else if (nums.size() == 2) {
    // "2024-03" means the first of that month; "3/4" means 4 March of the current year.
    if (nums[0].digits >= 3) {
      if (nums[1].digits > 2) return false;
      v.year = static_cast<int>(nums[0].value);
      v.month = static_cast<int>(nums[1].value);
      v.day = 1;
    } else {
      if (nums[1].digits > 2) return false;
      v.month = static_cast<int>(nums[0].value);
      v.day = static_cast<int>(nums[1].value);
      v.year = currentYear();
    }
  } else {
    return false;
  }
  if (ampm >= 0) {
    // AM/PM is applied after all tokens are read: 12 am becomes 0, 12 pm stays 12 and 3 pm becomes
    // 15.
    if (v.hour > 12) return false;
    if (ampm == 1 && v.hour < 12) v.hour += 12;
    if (ampm == 0 && v.hour == 12) v.hour = 0;
  }
  if (!Valid(v)) return false;
  // A day name must agree with the date given. With a time alone it is refused, rather than
  // compared with today.
  if (dayName >= 0 && (date.empty() || v.DayOfWeek() != dayName)) return false;
  out = v;
  return true;
}

// Same rules as TryParseDateTime, with failure turned into a FormatError that quotes the input.
DateTimeValue ParseDateTime(std::string_view text, const DateTimeParseOptions& options) {
  DateTimeValue v;
  if (!TryParseDateTime(text, v, options)) {
    throw FormatError("String '" + EchoText(text) + "' was not recognized as a valid DateTime.");
  }
  return v;
}

// Walks the pattern by i and the text by at, one run of equal pattern characters at a time. White
// space is not skipped, and fields the pattern leaves out keep their defaults. As in the free-form
// parser, out is touched only on success.
bool TryParseDateTimeExact(std::string_view text, std::string_view pattern, DateTimeValue& out) {
  DateTimeValue v;
  std::size_t at = 0;  // in text
  int ampm = -1, dayName = -1;
  bool hour12 = false;
  // Takes as many digits as it can up to max, and moves at only if min was reached. Being greedy,
  // the pattern "Md" reads "112" as month 11, day 2.
  auto digits = [&](std::size_t min, std::size_t max, long& value) {
    std::size_t n = 0;
    value = 0;
    while (n < max && at + n < text.size() && std::isdigit(static_cast<unsigned char>(text[at + n]))) {
      value = value * 10 + (text[at + n] - '0');
      ++n;
    }
    if (n < min) return false;
    at += n;
    return true;
  };
  // Matches a name at the cursor in any letter case. The three-letter form takes just three
  // letters, so "MMM" on "March" leaves "ch" for the rest of the pattern to match.
  auto name = [&](const char* const* names, int count, bool full, int& index) {
    for (int k = 0; k < count; ++k) {
      const std::string word = full ? std::string(names[k]) : std::string(names[k]).substr(0, 3);
      if (at + word.size() <= text.size() && ToLowerInvariant(text.substr(at, word.size())) == word) {
        index = k;
        at += word.size();
        return true;
      }
    }
    return false;
  };
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    long value = 0;
    switch (c) {
      case 'y':
        if (run <= 2) {
          if (!digits(run, 2, value)) return false;
          v.year = Window(value);
        } else {
          // "yyyy" takes exactly four digits, while "yyy" takes three or four.
          if (!digits(run, std::max<std::size_t>(run, 4), value)) return false;
          v.year = static_cast<int>(value);
        }
        break;
      case 'M':
        if (run >= 3) {
          int m = 0;
          if (!name(kMonths, 12, run >= 4, m)) return false;
          v.month = m + 1;
        } else {
          if (!digits(run, 2, value)) return false;
          v.month = static_cast<int>(value);
        }
        break;
      case 'd':
        if (run >= 3) {
          // The day name sets no field; it is compared with the finished date at the end.
          if (!name(kDays, 7, run >= 4, dayName)) return false;
        } else {
          if (!digits(run, 2, value)) return false;
          v.day = static_cast<int>(value);
        }
        break;
      case 'H':
      case 'h':
      case 'm':
      case 's':
        if (run > 2 || !digits(run, 2, value)) return false;
        if (c == 'H' || c == 'h') v.hour = static_cast<int>(value);
        if (c == 'h') hour12 = true;
        if (c == 'm') v.minute = static_cast<int>(value);
        if (c == 's') v.second = static_cast<int>(value);
        break;
      case 'f': {
        if (run > 7) return false;
        const std::size_t start = at;
        // The text must have exactly as many digits as the pattern has letters, though only the
        // first three count.
        if (!digits(run, run, value)) return false;
        v.millisecond = Millis(std::string(text.substr(start, run)));
        break;
      }
      case 't': {
        const std::string mark = ToLowerInvariant(text.substr(at, run >= 2 ? 2 : 1));
        if (mark == "am" || mark == "a") ampm = 0;
        else if (mark == "pm" || mark == "p") ampm = 1;
        else return false;
        at += mark.size();
        break;
      }
      case '\\':
        // The pattern character after a backslash is matched as it stands. The loop is continued
        // directly because i has already moved by 2, whatever the run length.
        if (i + 1 >= pattern.size() || at >= text.size() || text[at] != pattern[i + 1]) return false;
        ++at;
        i += 2;
        continue;
      case '\'':
      case '"': {
        const std::size_t close = pattern.find(c, i + 1);
        // A quoted literal without a closing quote runs to the end of the pattern.
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        const std::string_view literal = pattern.substr(i + 1, end - i - 1);
        if (text.substr(at, literal.size()) != literal) return false;
        at += literal.size();
        i = close == std::string_view::npos ? pattern.size() : close + 1;
        continue;
      }
      // Any other character, such as a slash, colon, space or T, stands for itself and must appear
      // as often as in the run.
      default:
        for (std::size_t k = 0; k < run; ++k) {
          if (at >= text.size() || text[at] != c) return false;
          ++at;
        }
        break;
    }
    i += run;
  }
  // Text left over after the pattern is used up is a failure.
  if (at != text.size()) return false;
  if (ampm >= 0 || hour12) {
    // An hour read with "h" must be 1..12 even when the pattern has no AM/PM mark; the hour then
    // stays as read.
    if (hour12 && (v.hour < 1 || v.hour > 12)) return false;
    if (ampm == 1 && v.hour < 12) v.hour += 12;
    if (ampm == 0 && v.hour == 12) v.hour = 0;
  }
  if (!Valid(v)) return false;
  if (dayName >= 0 && v.DayOfWeek() != dayName) return false;
  out = v;
  return true;
}

DateTimeValue ParseDateTimeExact(std::string_view text, std::string_view pattern) {
  DateTimeValue v;
  if (!TryParseDateTimeExact(text, pattern, v)) {
    throw FormatError("String '" + EchoText(text) + "' was not recognized as a valid DateTime.");
  }
  return v;
}

// Converts a value with a UTC offset to the process's local time zone; a value without one is
// returned unchanged.
DateTimeValue ToLocalTime(const DateTimeValue& value) {
  if (!value.utcOffsetMinutes) return value;
  // Subtracting the offset gives UTC: 10:00 at +120 minutes is 08:00 UTC. Days are 64-bit, which
  // keeps the product with 86400 from overflowing.
  const std::int64_t seconds =
      DaysFromCivil(value.year, static_cast<unsigned>(value.month), static_cast<unsigned>(value.day)) * 86400 +
      value.hour * 3600 + value.minute * 60 + value.second - std::int64_t{*value.utcOffsetMinutes} * 60;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  DateTimeValue out;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  // time_t carries whole seconds here, so the milliseconds are copied across separately.
  out.millisecond = value.millisecond;
  return out;
}

}  // namespace classlib
