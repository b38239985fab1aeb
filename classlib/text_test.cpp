/*
 * Pins the text helpers to exact bytes, counts, positions and hash values, so a changed rule shows
 * up as a failed literal comparison. Non-ASCII input is spelled as hex bytes or code point values,
 * which keeps the expectations independent of the source file's encoding. The tests share no state
 * and may run in any order. The last one first checks FirstInvalidUtf8 by itself, then uses it to
 * judge what EchoText returns.
 */
#include "classlib/text.h"

#include <gtest/gtest.h>

namespace classlib {
namespace {

TEST(TextTest, Utf8AndUtf16Conversions) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  EXPECT_EQ(DecodeUtf8(text), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
  EXPECT_EQ(CodePointCount(text), 4u);
  // The first three characters take one UTF-16 unit each and U+1F600 takes a surrogate pair: 1 + 1
  // + 1 + 2 = 5.
  EXPECT_EQ(Utf16Length(text), 5u);
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  // Invalid bytes and lone surrogates become U+FFFD.
  EXPECT_EQ(DecodeUtf8("x\xFFy"), (std::u32string{U'x', kReplacementChar, U'y'}));
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string{kReplacementChar});
  // C0 can never start a sequence, so the 80 after it is a stray byte of its own and two
  // replacements come out, not one.
  EXPECT_EQ(DecodeUtf8("\xC0\x80"), (std::u32string{kReplacementChar, kReplacementChar}));  // overlong
  // The unpaired surrogate must not swallow the unit after it. The expected literal is split
  // because "a" is a hex digit and would otherwise extend the \xBD escape.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'a'}), "\xEF\xBF\xBD" "a");
}

TEST(TextTest, CharacterClasses) {
  // Plain integers beside U' ' would give the braced list mixed element types, which does not
  // compile; hence the explicit char32_t.
  for (char32_t c : {U' ', U'\t', U'\n', char32_t{0x0B}, char32_t{0x85}, char32_t{0xA0}, char32_t{0x2028},
                     char32_t{0x205F}, char32_t{0x3000}}) {
    EXPECT_TRUE(IsWhiteSpace(c)) << static_cast<uint32_t>(c);
  }
  EXPECT_FALSE(IsWhiteSpace(U'x'));
  EXPECT_FALSE(IsWhiteSpace(char32_t{0x200B}));  // zero width space is not White_Space
  EXPECT_EQ(DecimalDigitValue(U'7'), 7);
  EXPECT_EQ(DecimalDigitValue(char32_t{0x0663}), 3);   // Arabic-Indic three
  EXPECT_EQ(DecimalDigitValue(char32_t{0xFF19}), 9);   // full-width nine
  EXPECT_EQ(DecimalDigitValue(char32_t{0x1D7CE}), 0);  // mathematical bold zero
  EXPECT_EQ(DecimalDigitValue(char32_t{0x00B2}), -1);  // superscript two is not Nd
  EXPECT_TRUE(IsLetter(U'Z'));
  EXPECT_TRUE(IsLetter(char32_t{0xE9}));
  EXPECT_TRUE(IsLetter(char32_t{0x416}));  // Cyrillic
  EXPECT_FALSE(IsLetter(char32_t{0xD7}));  // multiplication sign
  EXPECT_FALSE(IsLetter(U'1'));
  EXPECT_TRUE(IsLetterOrDigit(U'1'));
}

TEST(TextTest, InvariantCase) {
  EXPECT_EQ(ToUpperInvariant("abc \xC3\xA9\xC3\xBF \xC3\x9F"), "ABC \xC3\x89\xC5\xB8 \xC3\x9F");
  EXPECT_EQ(ToLowerInvariant("ABC \xC3\x89 \xC5\x81"), "abc \xC3\xA9 \xC5\x82");
  EXPECT_EQ(ToUpperInvariant("\xCE\xB1\xD0\xB6"), "\xCE\x91\xD0\x96");  // Greek alpha, Cyrillic zhe
  // Unlike DecodeUtf8, case mapping passes the FF byte through, so a plain decode, map and encode
  // would break this.
  EXPECT_EQ(ToUpperInvariant("x\xFFy"), "X\xFFY");  // invalid bytes kept
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("Dome", "dOME"));
  EXPECT_TRUE(EqualsOrdinalIgnoreCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"));
  EXPECT_FALSE(EqualsOrdinalIgnoreCase("dome", "domes"));
  // Folding decides the sign here: 'A' (0x41) sorts before 'B' (0x42), while the unfolded 'a'
  // (0x61) would sort after it.
  EXPECT_LT(CompareOrdinalIgnoreCase("apple", "Banana"), 0);
  EXPECT_GT(CompareOrdinalIgnoreCase("b", "A"), 0);
}

TEST(TextTest, TrimSplitJoin) {
  // U+00A0 takes two bytes and U+3000 three, so trimming has to step by whole code points; the
  // inner space stays.
  EXPECT_EQ(Trim(" \t\xC2\xA0 x y \xE3\x80\x80"), "x y");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimStart("  x "), "x ");
  EXPECT_EQ(TrimEnd("  x "), "  x");
  EXPECT_EQ(Split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split("a--b--", "--"), (std::vector<std::string>{"a", "b", ""}));
  // Empty text gives one empty piece, not an empty vector.
  EXPECT_EQ(Split("", ","), std::vector<std::string>{""});
  EXPECT_EQ(SplitAny("a.b\\c", ".\\"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Join("+", {"a", "b", "c"}), "a+b+c");
  EXPECT_EQ(Join("+", {}), "");
  // The match at index 0 uses up two letters and the single "a" left cannot match; scanning from
  // the right would give "ab".
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
}

// The hash is fixed: these values must never change, since key tables and
// seeds are derived from them.
TEST(TextTest, StableHashIsFixed) {
  EXPECT_EQ(StableHash(""), 757602046);
  EXPECT_EQ(StableHash("a"), -842352705);
  EXPECT_EQ(StableHash("GameState"), -820625764);
  EXPECT_EQ(StableHash("GameState"), StableHashUtf16(u"GameState"));
  // Both texts hold the same units, so this fails if the hash stops depending on their order.
  EXPECT_NE(StableHash("ab"), StableHash("ba"));
}

TEST(TextTest, Utf8CheckAndEchoText) {
  EXPECT_EQ(FirstInvalidUtf8(""), std::string::npos);
  // Since a genuine U+FFFD is valid, looking for it in decoded text cannot tell whether the input
  // was broken.
  EXPECT_EQ(FirstInvalidUtf8("a\xC3\xA9\xEF\xBF\xBD\xF0\x9F\x98\x80"), std::string::npos);  // U+FFFD is valid
  EXPECT_EQ(FirstInvalidUtf8("ab\xFF"), 2u);
  // The position is that of the unfinished sequence's lead byte, not the end of the text.
  EXPECT_EQ(FirstInvalidUtf8("a\xC3"), 1u);            // truncated
  EXPECT_EQ(FirstInvalidUtf8("\xC0\xAF"), 0u);         // overlong
  EXPECT_EQ(FirstInvalidUtf8("x\xED\xA0\x80"), 1u);    // surrogate
  EXPECT_EQ(FirstInvalidUtf8("\xF4\x90\x80\x80"), 0u); // above U+10FFFF
  EXPECT_EQ(ToValidUtf8("a\xC3\xA9"), "a\xC3\xA9");           // valid text is kept
  EXPECT_EQ(ToValidUtf8("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");  // each broken sequence: U+FFFD

  // The limit counts code points and the dots come on top: three euro signs (nine bytes) with
  // limit 2 keep six bytes plus "...". Text exactly at the limit gets no dots.
  const struct {
    // A std::string can hold the row with a zero byte, built with an explicit length of 3; a bare
    // literal would end at that byte.
    std::string in;
    std::size_t max;
    std::string out;
  } cases[] = {
      {"a1->b2", 60, "a1->b2"},
      {std::string("a\0b", 3), 60, "a\\u0000b"},
      {"line\nnext\ttab\r\x7F", 60, "line\\nnext\\ttab\\r\\u007F"},
      {"\xFFok\xC3", 60, "\\xFFok\\xC3"},
      {"\xC3\xA9t\xC3\xA9", 60, "\xC3\xA9t\xC3\xA9"},
      {"abcdef", 3, "abc..."},
      {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2, "\xE2\x82\xAC\xE2\x82\xAC..."},  // cut between characters
      {"abc", 3, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const std::string echo = EchoText(c.in, c.max);
    EXPECT_EQ(echo, c.out);
    EXPECT_EQ(FirstInvalidUtf8(echo), std::string::npos);
    EXPECT_EQ(echo.find('\0'), std::string::npos);
  }
}

}  // namespace
}  // namespace classlib
