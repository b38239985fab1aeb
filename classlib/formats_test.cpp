#include "classlib/formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classlib/errors.h"

namespace classlib {
namespace {

TEST(FormatsTest, GeneralShortestRoundTrip) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{-0.0, "-0"}, Case{-60, "-60"}, Case{0.1, "0.1"},
                        Case{0.1 + 0.2, "0.30000000000000004"}, Case{1e-5, "1E-05"}, Case{0.0001, "0.0001"},
                        Case{1e15, "1E+15"}, Case{1e14, "100000000000000"}, Case{1.5e300, "1.5E+300"},
                        Case{123456789012345680.0, "1.2345678901234568E+17"}, Case{5e-324, "5E-324"}}) {
    EXPECT_EQ(FormatGeneral(c.value), c.text) << c.text;
  }
  EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(FormatGeneral(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(FormatGeneral(0.1f), "0.1");
  EXPECT_EQ(FormatGeneral(1e7f), "1E+07");
  EXPECT_EQ(FormatGeneral(1234567.0f), "1234567");
}

TEST(FormatsTest, GeneralWithPrecision) {
  EXPECT_EQ(FormatGeneral(0.1 + 0.2, 15), "0.3");
  EXPECT_EQ(FormatGeneral(1.0 / 3, 15), "0.333333333333333");
  EXPECT_EQ(FormatGeneral(123456789012345.0, 15), "123456789012345");
  EXPECT_EQ(FormatGeneral(1234567890123456.0, 15), "1.23456789012346E+15");
  EXPECT_EQ(FormatGeneral(0.00001234, 15), "1.234E-05");
  EXPECT_EQ(FormatGeneral(1234.5678, 2), "1.2E+03");
  EXPECT_EQ(FormatGeneral(0.1f, 7), "0.1");
  EXPECT_EQ(FormatGeneral(3.14159274f, 7), "3.141593");
  EXPECT_EQ(FormatGeneral(99999.95, 6), "99999.9");  // binary value lies below the tie
  EXPECT_EQ(FormatGeneral(9.5, 1), "1E+01");
  // Exact ties: to even by default, away from zero on request.
  EXPECT_EQ(FormatGeneral(0.125, 2), "0.12");
  EXPECT_EQ(FormatGeneral(0.125, 2, MidpointRounding::AwayFromZero), "0.13");
  EXPECT_EQ(FormatGeneral(-0.125, 2, MidpointRounding::AwayFromZero), "-0.13");
}

TEST(FormatsTest, FixedNumberPercentDecimal) {
  EXPECT_EQ(FormatFixed(1234.5678, 2), "1234.57");
  EXPECT_EQ(FormatFixed(2.675, 2), "2.67");  // 2.675 is 2.67499999... in binary
  EXPECT_EQ(FormatFixed(2.5, 0), "2");
  EXPECT_EQ(FormatFixed(2.5, 0, MidpointRounding::AwayFromZero), "3");
  EXPECT_EQ(FormatFixed(999.5, 0, MidpointRounding::AwayFromZero), "1000");
  EXPECT_EQ(FormatFixed(-1.005, 2), "-1.00");
  EXPECT_EQ(FormatFixed(7.0, 0), "7");
  EXPECT_EQ(FormatNumber(-1234567.891, 2), "-1,234,567.89");
  EXPECT_EQ(FormatNumber(999.999, 2), "1,000.00");
  EXPECT_EQ(FormatNumber(int64_t{1234567}), "1,234,567");
  EXPECT_EQ(FormatNumber(int64_t{-999}, 1), "-999.0");
  EXPECT_EQ(FormatPercent(0.1234), "12.34 %");
  EXPECT_EQ(FormatPercent(-0.5, 0), "-50 %");
  EXPECT_EQ(FormatDecimal(42, 5), "00042");
  EXPECT_EQ(FormatDecimal(-42, 5), "-00042");
  EXPECT_EQ(FormatDecimal(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(FormatsTest, FormatStrings) {
  EXPECT_EQ(Format(1.5, "G"), "1.5");
  EXPECT_EQ(Format(1.5, ""), "1.5");
  EXPECT_EQ(Format(0.1 + 0.2, "g15"), "0.3");
  EXPECT_EQ(Format(3.14159, "F3"), "3.142");
  EXPECT_EQ(Format(1234.5, "N0"), "1,234");  // tie to even
  EXPECT_EQ(Format(0.256, "P1"), "25.6 %");
  EXPECT_EQ(Format(2.5f, "G"), "2.5");
  EXPECT_EQ(Format(int64_t{7}, "D3"), "007");
  EXPECT_EQ(Format(int32_t{-7}, "N2"), "-7.00");
  EXPECT_EQ(Format(int32_t{12}, "F1"), "12.0");
  EXPECT_EQ(Format(int32_t{12}, "G"), "12");
  EXPECT_THROW(Format(1.0, "D2"), FormatError);
  EXPECT_THROW(Format(1.0, "Q"), FormatError);
  EXPECT_THROW(Format(1.0, "F1000"), FormatError);
}

TEST(FormatsTest, ParseIntegers) {
  EXPECT_EQ(ParseInt32(" 42 "), 42);
  EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  for (const char* bad : {"", " ", "1.5", "12a", "--1", "0x10", "1 2", "+"}) {
    EXPECT_THROW(ParseInt32(bad), FormatError) << bad;
  }
  EXPECT_THROW(ParseInt32("2147483648"), OverflowError);
  EXPECT_THROW(ParseInt64("9223372036854775808"), OverflowError);
  EXPECT_THROW(ParseInt64("99999999999999999999999999"), OverflowError);
  int32_t v = 0;
  EXPECT_FALSE(TryParseInt32("x", v));
  EXPECT_TRUE(TryParseInt32("12", v));
  EXPECT_EQ(v, 12);
}

TEST(FormatsTest, ParseDoubles) {
  EXPECT_EQ(ParseDouble("1.5"), 1.5);
  EXPECT_EQ(ParseDouble(" -2.5e3 "), -2500);
  EXPECT_EQ(ParseDouble("1,234.5"), 1234.5);
  EXPECT_EQ(ParseDouble(".5"), 0.5);
  EXPECT_EQ(ParseDouble("5."), 5.0);
  EXPECT_EQ(ParseDouble("1e-400"), 0.0);
  EXPECT_TRUE(std::isnan(ParseDouble("NaN")));
  EXPECT_EQ(ParseDouble("-infinity"), -std::numeric_limits<double>::infinity());
  for (const char* bad : {"", "1,5e", "e5", "1.2.3", ",5", "1e+", "abc", "0x1p3"}) {
    EXPECT_THROW(ParseDouble(bad), FormatError) << bad;
  }
  EXPECT_THROW(ParseDouble("1e400"), OverflowError);
  // What the general format writes reads back as the same value.
  for (double d : {0.1, 1.0 / 3, 1e-5, 123456789.125, -4.9e-324, 1.7976931348623157e308}) {
    EXPECT_EQ(ParseDouble(FormatGeneral(d)), d);
  }
}

TEST(FormatsTest, DateTimePatterns) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 1;
  t.tm_wday = 2;
  t.tm_hour = 16;
  t.tm_min = 5;
  t.tm_sec = 9;
  EXPECT_EQ(FormatDateTime(t, kUsGeneralDateTime), "12/1/2026 4:05:09 PM");
  EXPECT_EQ(FormatDateTime(t, kInvariantGeneralDateTime), "12/01/2026 16:05:09");
  EXPECT_EQ(FormatDateTime(t, "yyyy-MM-dd HH:mm:ss.fff", 7), "2026-12-01 16:05:09.007");
  EXPECT_EQ(FormatDateTime(t, "ddd, d MMM yy"), "Tue, 1 Dec 26");
  EXPECT_EQ(FormatDateTime(t, "dddd MMMM"), "Tuesday December");
  EXPECT_EQ(FormatDateTime(t, "'at' h\\h t"), "at 4h P");
  t.tm_hour = 0;
  EXPECT_EQ(FormatDateTime(t, "h tt"), "12 AM");
}

}  // namespace
}  // namespace classlib
