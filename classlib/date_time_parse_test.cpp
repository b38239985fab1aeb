/*
 * Checks date and time reading against tables of texts and expected values, and checks that
 * formatted dates can be read back. Small builders make the expected values and the parse options;
 * a fixed "today" keeps texts without a full date independent of the day the tests run. Accepted
 * texts are compared field by field through DateTimeValue equality, and refused ones must also
 * leave the output alone. The last test changes the process-wide TZ variable and puts it back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "classlib/errors.h"
#include "classlib/formats.h"

namespace classlib {
namespace {

DateTimeValue At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  DateTimeValue v;
  v.year = y;
  v.month = mo;
  v.day = d;
  v.hour = h;
  v.minute = mi;
  v.second = s;
  v.millisecond = ms;
  return v;
}

// Takes its value by copy, so the offset, in minutes east of UTC, goes on the returned copy: -0530
// is -330.
DateTimeValue Zoned(DateTimeValue v, int offset) {
  v.utcOffsetMinutes = offset;
  return v;
}

DateTimeParseOptions On(int y, int m, int d) {
  DateTimeParseOptions o;
  o.today = At(y, m, d);
  return o;
}

// Rows pin down choices that are easy to upset: 12 AM is hour 0, a two-digit 26 is 2026 but 30 is
// 1930, a missing day is the first of the month, and digits of a second beyond the third are cut.
TEST(DateTimeParseTest, TheFormsTheCulturesRead) {
  const DateTimeParseOptions today = On(2026, 12, 27);
  const struct {
    const char* text;
    DateTimeValue want;
  } cases[] = {
      {"12/21/2026 4:05:09 PM", At(2026, 12, 21, 16, 5, 9)},
      {"12/21/2026 12:05:09 AM", At(2026, 12, 21, 0, 5, 9)},
      {"12/21/2026 12:00 pm", At(2026, 12, 21, 12, 0, 0)},
      {"12/21/2026 16:05:09", At(2026, 12, 21, 16, 5, 9)},
      {"  1/2/2026  ", At(2026, 1, 2)},
      {"1 / 2 / 2026 7 : 08", At(2026, 1, 2, 7, 8)},
      {"1/2/26", At(2026, 1, 2)},
      {"1/2/30", At(1930, 1, 2)},
      {"12/21", At(2026, 12, 21)},
      {"12-21-2026", At(2026, 12, 21)},
      {"2026-12-21", At(2026, 12, 21)},
      {"2026/12/21 08:30", At(2026, 12, 21, 8, 30)},
      {"2026-12", At(2026, 12, 1)},
      {"2026-12-21T16:05:09.5", At(2026, 12, 21, 16, 5, 9, 500)},
      {"2026-12-21T16:05:09.1234567Z", Zoned(At(2026, 12, 21, 16, 5, 9, 123), 0)},
      {"2026-12-21T16:05:09+02:00", Zoned(At(2026, 12, 21, 16, 5, 9), 120)},
      {"2026-12-21 16:05:09 -0530", Zoned(At(2026, 12, 21, 16, 5, 9), -330)},
      {"Mon, 21 Dec 2026 16:05:09 GMT", Zoned(At(2026, 12, 21, 16, 5, 9), 0)},
      {"December 27, 2026", At(2026, 12, 27)},
      {"dec 27 2026 3:00 PM", At(2026, 12, 27, 15)},
      {"Sunday, December 27, 2026", At(2026, 12, 27)},
      {"27-Dec-2026", At(2026, 12, 27)},
      {"27 DECEMBER 2026", At(2026, 12, 27)},
      {"December 2026", At(2026, 12, 1)},
      {"Feb 29", At(2026, 2, 29)},  // and then refused below: 2026 is no leap year
      {"2/29/2028", At(2028, 2, 29)},
      {"4:05 PM 12/21/2026", At(2026, 12, 21, 16, 5)},
      {"16:05", At(2026, 12, 27, 16, 5)},
      {"1/1/0001 0:00:00", At(1, 1, 1)},
      {"12/31/9999 23:59:59", At(9999, 12, 31, 23, 59, 59)},
  };
  for (const auto& c : cases) {
    DateTimeValue got;
    const bool ok = TryParseDateTime(c.text, got, today);
    // The expected value of this row is never compared. It must be caught before ASSERT_TRUE,
    // which would end the whole test.
    if (std::string(c.text) == "Feb 29") {
      EXPECT_FALSE(ok) << c.text;
      continue;
    }
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(got, c.want) << c.text;
  }
}

// Many of these sit just past a limit or contradict themselves: April has 30 days, 13:00 can't be
// PM, and December 27, 2026 is a Sunday, not a Monday.
TEST(DateTimeParseTest, WhatIsNotADateIsRefused) {
  const DateTimeParseOptions today = On(2026, 12, 27);
  for (const char* text : {"", "   ", "2026", "hello", "13/1/2026", "0/1/2026", "4/31/2026", "2/29/2027",
                           "1/1/10000", "1/1/2026 24:00", "1/1/2026 10:60", "1/1/2026 10:00:61",
                           "1/1/2026 13:00 PM", "Monday, December 27, 2026", "1/1/2026 10:00 +15:00",
                           "1/2/3/4", "Dec Jan 2026", "1/1/2026 ; 10:00", "12/21/2026 4:05:09 PM PM",
                           "1/1/2026 PM", "1/1/2026 1234567890:00", "\xC3\xA9 1/1/2026", "Z 1/1/2026"}) {
    // A recognizable start value shows that a failed parse leaves the caller's variable untouched.
    DateTimeValue got = At(5, 5, 5);
    EXPECT_FALSE(TryParseDateTime(text, got, today)) << text;
    EXPECT_EQ(got, At(5, 5, 5)) << text;
  }
  try {
    ParseDateTime("not a date");
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_STREQ(e.what(), "String 'not a date' was not recognized as a valid DateTime.");
  }
}

TEST(DateTimeParseTest, ATimeAloneTakesTodayOrTheFirstDay) {
  DateTimeParseOptions none;
  none.noCurrentDateDefault = true;
  EXPECT_EQ(ParseDateTime("7:30 PM", none), At(1, 1, 1, 19, 30));
  EXPECT_EQ(ParseDateTime("7:30", On(2024, 2, 29)), At(2024, 2, 29, 7, 30));
}

// Day 7 and month 3 differ, so a swapped order would show up in the day. The short date pattern
// drops the time, which is why the exact parse then gives hour 0.
TEST(DateTimeParseTest, FormattedTextsReadBack) {
  const DateTimeValue v = At(2026, 3, 7, 9, 4, 5, 60);
  for (std::string_view pattern : {kUsGeneralDateTime, kInvariantGeneralDateTime, kUsShortDate}) {
    const std::string text = FormatDateTime(v.ToTm(), pattern, v.millisecond);
    DateTimeValue back;
    ASSERT_TRUE(TryParseDateTime(text, back)) << text;
    EXPECT_EQ(back.year, 2026);
    EXPECT_EQ(back.day, 7);
    ASSERT_TRUE(TryParseDateTimeExact(text, pattern, back)) << text;
    EXPECT_EQ(back.hour, pattern == kUsShortDate ? 0 : 9) << text;
  }
  // FormatDateTime takes the name from tm_wday, so this also checks that ToTm fills in the
  // weekday.
  EXPECT_EQ(FormatDateTime(At(2026, 12, 27).ToTm(), "dddd"), "Sunday");
}

TEST(DateTimeParseTest, ExactPatterns) {
  EXPECT_EQ(ParseDateTimeExact("20261227_054746", "yyyyMMdd_HHmmss"), At(2026, 12, 27, 5, 47, 46));
  EXPECT_EQ(ParseDateTimeExact("Sun 27 dec 26 5:07:09.250 pm", "ddd d MMM yy h:mm:ss.fff tt"),
            At(2026, 12, 27, 17, 7, 9, 250));
  // Quoted text and characters after a backslash are literals, so the last h has to match itself.
  // With no date in the pattern the result falls on 1/1/0001.
  EXPECT_EQ(ParseDateTimeExact("at 'noon' 12h", "'at' \\'noon\\' HH\\h"), At(1, 1, 1, 12));
  DateTimeValue v;
  for (const auto& [text, pattern] : std::vector<std::pair<const char*, const char*>>{
           {"2026-1-27", "yyyy-MM-dd"},       // MM wants two digits
           {"2026-12-27 ", "yyyy-MM-dd"},     // trailing text
           {"Mon 27 Dec 2026", "ddd d MMM yyyy"},
           {"0:30 AM", "h:mm tt"},            // 12-hour clock starts at 1
           {"12:30 XM", "hh:mm tt"},
           {"2026/12/27", "yyyy-MM-dd"}}) {
    EXPECT_FALSE(TryParseDateTimeExact(text, pattern, v)) << text << " / " << pattern;
  }
  EXPECT_THROW(ParseDateTimeExact("x", "yyyy"), FormatError);
}

TEST(DateTimeParseTest, AZonedValueMovesToLocalTime) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the text that getenv returned; afterwards the old pointer
  // serves only as a null test.
  const std::string saved = old ? old : "";
  ::setenv("TZ", "UTC+3", 1);  // POSIX sign: three hours west of UTC
  ::tzset();
  // 01:30 UTC less three hours is 22:30 on the day before. In the next case 01:30+01:00 is first
  // 00:30 UTC, hence 21:30.
  EXPECT_EQ(ToLocalTime(ParseDateTime("Mon, 21 Dec 2026 01:30:00 GMT")), At(2026, 12, 20, 22, 30));
  EXPECT_EQ(ToLocalTime(ParseDateTime("2026-12-21T01:30:00.25+01:00")), At(2026, 12, 20, 21, 30, 0, 250));
  EXPECT_EQ(ToLocalTime(At(2026, 1, 1, 5)), At(2026, 1, 1, 5));  // no zone: unchanged
  // Later tests in the same process would otherwise run in the changed zone. A variable that was
  // unset is removed again, not set to an empty text.
  if (old) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace classlib
