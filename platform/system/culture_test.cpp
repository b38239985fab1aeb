/*
 * Pins down the collation order, the case mappings and the prefix and suffix rules of CultureInfo
 * with literal UTF-8 texts, mostly in the current culture. Non-ASCII characters are written as
 * byte escapes, so each case shows exactly which composed or decomposed form goes in. The last
 * test runs comparisons on several threads at once, where each thread has to build its own
 * collator.
 */
#include "platform/system/culture.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace platform {
namespace {

const CultureInfo& Us() { return CultureInfo::CurrentCulture(); }

TEST(CultureTest, LinguisticOrderIsNotCodePointOrder) {
  EXPECT_EQ(Us().Name(), "en-US");
  EXPECT_EQ(Us().Compare("apple", "Banana"), -1);   // ordinally 'B' < 'a'
  EXPECT_EQ(Us().Compare("Banana", "banana"), 1);   // case counts last, lower first
  EXPECT_EQ(Us().Compare("banana", "banana"), 0);
  EXPECT_EQ(Us().Compare("resume", "r\xC3\xA9sum\xC3\xA9"), -1);
  EXPECT_EQ(Us().Compare("r\xC3\xA9sum\xC3\xA9", "resumes"), -1);  // accents count after letters
  EXPECT_EQ(Us().Compare("\xC3\xA9", "e\xCC\x81"), 0);              // the same text, composed or not
  // Digits are compared one by one, not as numbers: "1" sorts before "2", so "item10" comes first.
  EXPECT_EQ(Us().Compare("item10", "item2"), -1);
  EXPECT_EQ(Us().Compare("", "a"), -1);
  EXPECT_EQ(Us().Compare("ABC", "abc", CompareOptions::IgnoreCase), 0);
  // Only the difference is checked, not its sign: ignoring case must not also ignore accents. The
  // literal is split because "b" and "c" are hex digits and would be read as part of the escape.
  EXPECT_NE(Us().Compare("abc", "\xC3\xA1" "bc", CompareOptions::IgnoreCase), 0);
  EXPECT_EQ(CultureInfo::InvariantCulture().Compare("apple", "Banana"), -1);
  // Bytes that are not UTF-8 compare like U+FFFD, without failing.
  EXPECT_EQ(Us().Compare("a\xFF", "a\xEF\xBF\xBD"), 0);
}

TEST(CultureTest, SortingPutsPunctuationDigitsThenLettersAndIsStable) {
  std::vector<std::string> names = {"signature", "Nonce", "_ts", "nonce", "10", "9", "api-key", "apiKey", "Zeta"};
  Us().Sort(names);
  // "10" stands before "9" for the same digit-by-digit reason, and the hyphen of "api-key" counts
  // as a character that sorts before the "K" of "apiKey".
  EXPECT_EQ(names, (std::vector<std::string>{"_ts", "10", "9", "api-key", "apiKey", "nonce", "Nonce", "signature",
                                             "Zeta"}));
  std::vector<std::string> same = {"b", "B", "a"};
  Us().Sort(same, CompareOptions::IgnoreCase);
  EXPECT_EQ(same, (std::vector<std::string>{"a", "b", "B"}));
  // The comparison object keeps a pointer to the culture, which must outlive the map; the current
  // culture is a static, so it does.
  std::map<std::string, int, CultureInfo::Less> byName(Us().less());
  byName["b"] = 1;
  byName["A"] = 2;
  EXPECT_EQ(byName.begin()->first, "A");
}

TEST(CultureTest, CaseMapsOneCharacterAtATime) {
  // The lower column is compared with ToLower of the upper column, so a round trip need not give
  // the first text back: "σς" returns as "σσ", because both forms share one capital.
  const struct {
    const char* text;
    const char* upper;
    const char* lower;  // of the upper-case form
  } cases[] = {
      {"Hello, World 1", "HELLO, WORLD 1", "hello, world 1"},
      {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E", "stra\xC3\x9F" "e"},             // ß has no one-letter capital
      {"caf\xC3\xA9", "CAF\xC3\x89", "caf\xC3\xA9"},                            // é
      {"\xCF\x83\xCF\x82", "\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83"},             // σς: ΣΣ, then σσ
      {"\xD0\xB6\xD0\x96", "\xD0\x96\xD0\x96", "\xD0\xB6\xD0\xB6"},             // жЖ
      {"\xC4\xB1i", "\xC4\xB1I", "\xC4\xB1i"},                                  // dotless ı stays
      {"\xC4\xB0I", "\xC4\xB0I", "\xC4\xB0i"},                                  // dotted İ stays
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},             // Deseret, outside the BMP
      {"a\xFFz\xC3", "A\xFFZ\xC3", "a\xFFz\xC3"},                               // stray bytes kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Us().ToUpper(c.text), c.upper) << c.text;
    EXPECT_EQ(Us().ToLower(c.upper), c.lower) << c.text;
  }
}

TEST(CultureTest, PrefixAndSuffixCompareLinguistically) {
  EXPECT_TRUE(Us().IsPrefix("{\"a\":1}", "{"));
  EXPECT_TRUE(Us().IsSuffix("{\"a\":1}", "}"));
  EXPECT_FALSE(Us().IsPrefix("[1]", "{"));
  // The part is one code point and the match in the text is two, so this fails if lengths are
  // taken from the part.
  EXPECT_TRUE(Us().IsPrefix("e\xCC\x81tude", "\xC3\xA9"));
  EXPECT_TRUE(Us().IsPrefix("Hello", "he", CompareOptions::IgnoreCase));
  EXPECT_FALSE(Us().IsPrefix("Hello", "he"));
  EXPECT_TRUE(Us().IsSuffix("x", ""));
  EXPECT_FALSE(Us().IsSuffix("", "x"));
  EXPECT_TRUE(Us().IsPrefix("\xE2\x80\x8B{}", "{"));  // a leading zero-width space is ignorable
  // The part does occur here and in the next case, but a letter stands outside it, which is not
  // ignorable.
  EXPECT_FALSE(Us().IsPrefix("a{", "{"));
  EXPECT_FALSE(Us().IsSuffix("}a", "}"));
  // Long texts are searched, not cut at every position.
  const std::string big = "{" + std::string(2'000'000, 'x') + "}";
  EXPECT_TRUE(Us().IsPrefix(big, "{"));
  EXPECT_TRUE(Us().IsSuffix(big, "}"));
  // A part that does not occur makes the search cover all two million characters before it can
  // answer.
  EXPECT_FALSE(Us().IsSuffix(big, "]"));
}

TEST(CultureTest, ThreadsCompareAtTheSameTime) {
  std::vector<std::thread> threads;
  // One counter for each thread, so no two threads write the same element, and they are read only
  // after the joins.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 2000; ++i)
        if (Us().Compare("apple", "Banana") != -1) ++wrong[static_cast<std::size_t>(t)];
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace platform
