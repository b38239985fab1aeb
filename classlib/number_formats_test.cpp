/*
 * Pins the exact texts of durations and numbers, mostly at unit boundaries and rounding cases.
 */
#include "classlib/number_formats.h"

#include <gtest/gtest.h>

#include "classlib/errors.h"

namespace classlib {
namespace {

TEST(NumberFormatsTest, DurationText) {
  struct Case {
    int64_t ms;
    const char* text;
  };
  // 3723400 is 3600000 + 2 * 60000 + 3400, which uses all three units; 59999 is the last value
  // before minutes appear.
  for (const Case& c : {Case{999, "999 ms"}, Case{1000, "1 s"}, Case{1500, "1.5 s"}, Case{-5, "-5 ms"},
                        Case{61500, "1 min 1.5 s"}, Case{3723400, "1 h 2 min 3.4 s"},
                        Case{3600000, "1 h 0 min 0 s"}, Case{59999, "59.999 s"}}) {
    EXPECT_EQ(NumberFormats::FormatDuration(c.ms), c.text) << c.ms;
  }
}

TEST(NumberFormatsTest, SharedFormatsAreInvariant) {
  // The sum is slightly above 0.3 in binary; 15 significant digits hide the difference.
  EXPECT_EQ(NumberFormats::Formats(0).General(0.1 + 0.2), "0.3");
  EXPECT_EQ(NumberFormats::Formats(1).General(1e-5), "1E-05");
  EXPECT_EQ(NumberFormats::Formats(1).General(2.5f), "2.5");
  // 1.25 is exact in binary, so this is a true tie and goes to the even digit 2.
  EXPECT_EQ(NumberFormats::Formats(2).Fixed(1.25, 1), "1.2");
  EXPECT_EQ(NumberFormats::Formats(0).DecimalSeparator(), ".");
  EXPECT_EQ(NumberFormats::Formats(0).GroupSeparator(), ",");
  EXPECT_THROW(NumberFormats::Formats(3), classlib::IndexOutOfRangeError);
  EXPECT_EQ(TextConstants::kRandomnessKey, "randomness");
}

}  // namespace
}  // namespace classlib
