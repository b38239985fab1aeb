/*
 * Checks ReadBoundedLine against in-memory streams with a limit of ten characters, calling it
 * repeatedly on one stream so that each result depends on where the previous call stopped.
 */
#include "classlib/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace classlib {
namespace {

TEST(ReadBoundedLine, ReadsLinesAndDropsOnlyTheOneTooLong) {
  std::istringstream in("ab\n" + std::string(11, 'x') + "\n\r\nlast");
  std::string line;
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kLine);
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kTooLong);
  EXPECT_TRUE(line.empty());
  // The overlong line was consumed through its newline, so reading resumes at the "\r" line, whose
  // carriage return is kept.
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kLine);
  EXPECT_EQ(line, "\r");
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kLine);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kEnd);
}

TEST(ReadBoundedLine, ALineOfExactlyTheLimitIsKept) {
  // The newline does not count towards the limit: ten characters plus "\n" still fit.
  std::istringstream in(std::string(10, 'y') + "\n");
  std::string line;
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kLine);
  EXPECT_EQ(line.size(), 10u);
  EXPECT_EQ(ReadBoundedLine(in, line, 10), LineRead::kEnd);
}

}  // namespace
}  // namespace classlib
