/*
 * Feeds small literal texts to the parser and checks the entries and the problems it hands back.
 * Each case goes through the Parse helper, which starts from an empty list, so the entry counts
 * belong to that one text. The cases cover line ends, the split into name and text, comments,
 * changed or empty markers, repeated and malformed lines, and white space beyond ASCII.
 */
#include "app/localization/language_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

std::vector<LocCsvEntry> Parse(std::string_view text, LanguageTextProblems* problems = nullptr,
                               const LanguageTextMarkers& markers = {}) {
  std::vector<LocCsvEntry> out;
  ParseLanguageText(text, markers, out, problems);
  return out;
}

TEST(LanguageText, CrLfAndBlankLinesGiveOneEntryPerLineWithSeparator) {
  LanguageTextProblems problems;
  // The line of three spaces holds no separator yet is not a problem, and the lone CR after
  // "three" ends a line just as CRLF and LF do.
  const auto entries = Parse("a = one\r\n\r\n\r\nb=two\r\n   \r\n\nc =three\rd= four", &problems);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "a");
  EXPECT_EQ(entries[0].Text, "one");
  EXPECT_EQ(entries[1].Name, "b");
  EXPECT_EQ(entries[1].Text, "two");
  EXPECT_EQ(entries[2].Name, "c");
  EXPECT_EQ(entries[3].Text, "four");
  EXPECT_FALSE(problems.Malformed()) << problems.Describe();
}

TEST(LanguageText, SeparatorInsideTheTextBelongsToTheText) {
  const auto entries = Parse("sum = 1 + 1 = 2");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "sum");
  EXPECT_EQ(entries[0].Text, "1 + 1 = 2");
}

TEST(LanguageText, TextIsCutAtTheLastCommentMarker) {
  const auto entries = Parse("x = keep // this // not this\ny = plain // note\nz = // only a comment");
  // The line for z still gives an entry, with an empty text, because its separator stands before
  // the comment.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Text, "keep // this");
  EXPECT_EQ(entries[1].Text, "plain");
  EXPECT_EQ(entries[2].Text, "");
}

TEST(LanguageText, NewLineMarkerBecomesALineFeed) {
  const auto entries = Parse("two = first\\nsecond\\n");
  ASSERT_EQ(entries.size(), 1u);
  // Trimming happens before the marker is replaced, so a trailing marker stays.
  EXPECT_EQ(entries[0].Text, "first\nsecond\n");
}

TEST(LanguageText, EmptyMarkersSwitchTheirFeatureOff) {
  LanguageTextMarkers markers;
  markers.CommentMarker = "";
  markers.NewLineMarker = "";
  // Both the slashes and the backslash-n come through unchanged, as neither is a marker here.
  const auto entries = Parse("a = x // y\\n", nullptr, markers);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Text, "x // y\\n");
}

TEST(LanguageText, CustomMarkers) {
  // Built whole: assigning the fields one by one trips a false -Wrestrict of GCC 12 at -O2.
  const LanguageTextMarkers markers{.Separator = "::", .NewLineMarker = "|", .CommentMarker = "#"};
  const auto entries = Parse("greet :: hello|world # a greeting\nplain = text", nullptr, markers);
  // The second line has only "=", which is plain text under these markers, so it gives no entry.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "greet");
  EXPECT_EQ(entries[0].Text, "hello\nworld");
}

TEST(LanguageText, BothSameNamedLinesAreKeptInFileOrder) {
  LanguageTextProblems problems;
  const auto entries = Parse("a = first\na = second\na = third\nb = x", &problems);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Text, "first");
  EXPECT_EQ(entries[1].Text, "second");
  // The name is listed once although two later lines repeat it, and repeats alone do not make the
  // file malformed.
  EXPECT_EQ(problems.DuplicateNames, std::vector<std::string>{"a"});
  EXPECT_FALSE(problems.Malformed());
}

TEST(LanguageText, MalformedLinesAreReportedAndTheRestIsKept) {
  LanguageTextProblems problems;
  const auto entries =
      Parse("// header comment\r\ngood = yes\r\nno separator here\r\n = nameless\r\nalso good=1\r\n",
            &problems);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, "good");
  EXPECT_EQ(entries[1].Name, "");
  EXPECT_EQ(entries[2].Name, "also good");
  EXPECT_EQ(problems.LinesWithoutSeparator, std::vector<std::size_t>{3});
  EXPECT_EQ(problems.LinesWithEmptyName, std::vector<std::size_t>{4});
  EXPECT_TRUE(problems.Malformed());
  EXPECT_EQ(problems.Describe(),
            "1 line without separator skipped, at line (3); 1 line with an empty name, at line (4)");
}

// The byte order mark stands in its own literal because a hex escape takes in all the hex digits
// that follow it, and the "f" of "first" is one.
TEST(LanguageText, ByteOrderMarkAndUnicodeWhiteSpaceAreNotPartOfNames) {
  // U+00A0 and U+3000 around the name, a byte order mark before the first line.
  const auto entries = Parse("\xEF\xBB\xBF" "first = a\n\xC2\xA0second\xE3\x80\x80= b\xE2\x80\x83");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "first");
  EXPECT_EQ(entries[1].Name, "second");
  EXPECT_EQ(entries[1].Text, "b");
  // Non-space multi-byte characters survive trimming.
  EXPECT_EQ(TrimWhiteSpace(" \xC3\xA9t\xC3\xA9 "), "\xC3\xA9t\xC3\xA9");
}

TEST(LanguageText, EmptySeparatorReadsNothingAndSaysSo) {
  LanguageTextMarkers markers;
  markers.Separator = "";
  LanguageTextProblems problems;
  EXPECT_TRUE(Parse("a = b", &problems, markers).empty());
  // The flag is set because the text is not blank; blank input would leave it false.
  EXPECT_TRUE(problems.EmptySeparator);
  EXPECT_TRUE(problems.Malformed());
}

}  // namespace
}  // namespace app
