/*
 * Pins down how JSON text is parsed, searched, merged, copied and written, by running short texts
 * and hand-built trees through JsonValue, JsonParser and JsonDecimal. Numbers matter most: parsing
 * makes decimals, while hand-built items keep their own kind (integer, double or float), and the
 * getters treat the two differently. Many tests therefore go in a circle, from tree to text and
 * back, and compare the trees as well as the texts. Tests that call the non-throwing parse on bad
 * input capture standard output, because the failure is reported there.
 */
#include "classlib/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "classlib/log.h"
#include "classlib/system_random.h"
#include "classlib/text.h"
#include "classlib/json_parser.h"

namespace classlib {
namespace {

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. On a
// failed parse the test is marked as failed with the text shown, and the caller goes on with an
// empty object.
JsonObject ParseMap(std::string_view text) {
  auto parsed = JsonValue::ParseObject(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(JsonObject());
}

// --- parsing ----------------------------------------------------------------

TEST(JsonParse, EmptyTextGivesNothingWithoutLog) {
  classlib::LogCapture log;
  EXPECT_TRUE(JsonValue::Parse("").IsNull());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonParse, WhiteSpaceOnlyFailsAndLogsTheInput) {
  classlib::LogCapture log;
  // One failure uses two channels: the message goes to standard output, while the input text goes
  // to the log at Info level. GetCapturedStdout also ends the capture, so it has to follow each
  // CaptureStdout before another one starts.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(JsonValue::Parse("  \t ").IsNull());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("end of text"), std::string::npos) << out;
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Info, "  \t "));
}

TEST(JsonParse, CommasAreOptionalAndMayRepeat) {
  // Commas count as separators like white space, so "[,1,,2,3,]" has three elements and no empty
  // or null ones. Checking the third value as well as the size shows that no element was shifted.
  for (const char* text : {"[1 2 3]", "[1,2,3]", "[,1,,2,3,]", "[1\n2\t3]"}) {
    JsonItem item = JsonValue::Parse(text);
    ASSERT_TRUE(item.IsList()) << text;
    ASSERT_EQ(item.AsList().Size(), 3u) << text;
    EXPECT_EQ(item.AsList()[2].ReadInt32(), 3) << text;
  }
  JsonObject a = ParseMap(R"({"a":1 "b":2})");
  JsonObject b = ParseMap(R"({"a":1,"b":2})");
  EXPECT_EQ(JsonItem(a), JsonItem(b));
}

TEST(JsonParse, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  // The second "x" overwrites the value 1 with 3 but makes no new entry: the size stays 2 and "x"
  // is still ahead of "y".
  JsonObject map = ParseMap(R"({"x":1,"y":2,"x":3})");
  ASSERT_EQ(map.Size(), 2u);
  EXPECT_EQ(map.Entries()[0].first, "x");
  EXPECT_EQ(map.At("x").ReadInt32(), 3);
}

TEST(JsonParse, OnlyTheFirstValueIsRead) {
  EXPECT_EQ(JsonValue::Parse("1 2").ReadInt32(), 1);
  EXPECT_TRUE(JsonValue::Parse(R"({"a":1} trailing)").IsObject());
  // A complete literal ends there.
  EXPECT_TRUE(JsonValue::Parse("trueX").AsBool());
}

TEST(JsonParse, Numbers) {
  struct Case {
    const char* text;
    const char* decimal;
  };
  // Hexadecimal is taken as a 64-bit two's complement pattern, so sixteen F digits give -1. Plain
  // integers keep all 19 digits up to the 64-bit limits, while a fraction is rounded to 15
  // significant digits, which turns 0.30000000000000004 into 0.3.
  for (const Case& c : {Case{"12", "12"}, Case{"-3", "-3"}, Case{"1.5", "1.5"}, Case{"0.1", "0.1"},
                        Case{"0x10", "16"}, Case{"0xFFFFFFFFFFFFFFFF", "-1"}, Case{"1e3", "1000"},
                        Case{"2.5E-3", "0.0025"}, Case{"9223372036854775807", "9223372036854775807"},
                        Case{"-9223372036854775808", "-9223372036854775808"},
                        Case{"0.30000000000000004", "0.3"}}) {
    JsonItem item = JsonValue::ParseOrThrow(c.text);
    ASSERT_TRUE(item.IsDecimal()) << c.text;
    EXPECT_EQ(item.AsDecimal().ToString(), c.decimal) << c.text;
  }
}

TEST(JsonParse, BadNumbers) {
  // Each text starts like a number and then breaks: a sign without digits, a second point, a sign
  // in the middle, a prefix or exponent with nothing after it. "12abc" fails too, although letters
  // directly after a complete literal are accepted.
  for (const char* text : {"-", "1.2.3", "5-3", "0x", "0xG", "1e", "12abc"}) {
    EXPECT_THROW(JsonValue::ParseOrThrow(text), JsonParseException) << text;
  }
  // Out of range: an overflow, which Parse also turns into nothing.
  EXPECT_THROW(JsonValue::ParseOrThrow("12345678901234567890"), classlib::OverflowError);
  // The limit depends on the notation. A plain integer must fit a signed 64-bit value, but
  // exponent form may go up to the decimal limit just below 2^96, about 7.9e28, so 2e23 is
  // accepted elsewhere and 1e30 is not.
  EXPECT_THROW(JsonValue::ParseOrThrow("1e30"), classlib::OverflowError);
  EXPECT_THROW(JsonValue::ParseOrThrow("0x1FFFFFFFFFFFFFFFF"), classlib::OverflowError);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(JsonValue::Parse("[12345678901234567890]").IsNull());
  testing::internal::GetCapturedStdout();
}

TEST(JsonParse, StringsAndEscapes) {
  EXPECT_EQ(JsonValue::ParseOrThrow(R"("a\"b\\c\/d\n\t")").AsText(), "a\"b\\c/d\n\t");
  // U+00E9 becomes the bytes C3 A9 and U+00C9 becomes C3 89, so escapes are stored as UTF-8. The
  // two spellings also show that hex digits may be in either case.
  EXPECT_EQ(JsonValue::ParseOrThrow(R"("\u00e9\u00C9")").AsText(), "\xC3\xA9\xC3\x89");
  // A surrogate pair in escapes gives one character.
  EXPECT_EQ(JsonValue::ParseOrThrow(R"("\ud83d\ude00")").AsText(), "\xF0\x9F\x98\x80");
  // Raw characters, control characters included, are taken as they are.
  EXPECT_EQ(JsonValue::ParseOrThrow("\"x\x01y\"").AsText(), "x\x01y");
  // EXPECT_THROW cannot look at the message, so the exception is caught by hand. FAIL covers the
  // case where nothing is thrown.
  try {
    JsonValue::ParseOrThrow(R"("\q")");
    FAIL();
  } catch (const JsonParseException& e) {
    EXPECT_NE(std::string(e.what()).find("q"), std::string::npos);
  }
}

TEST(JsonParse, LiteralsMustBeComplete) {
  EXPECT_THROW(JsonValue::ParseOrThrow("tru"), JsonParseException);
  EXPECT_THROW(JsonValue::ParseOrThrow("fals"), JsonParseException);
  EXPECT_THROW(JsonValue::ParseOrThrow("nul"), JsonParseException);
  EXPECT_TRUE(JsonValue::ParseOrThrow("null").IsNull());
  EXPECT_FALSE(JsonValue::ParseOrThrow("false").AsBool());
}

// Each of these once looped for ever or read past the end.
TEST(JsonParse, UnterminatedInputFailsWithPosition) {
  // The texts stop at each stage of a string, list or object. The last two stop inside an escape:
  // one right after the backslash, the other after two of the four hex digits.
  for (const char* text : {"\"abc", "[1, 2", "[\"a\"", "[1, [2, 3]", "{\"a\":1", "{\"a\"", "{\"a\":", "[",
                           "{", "\"ab\\", "\"\\u12"}) {
    try {
      JsonValue::ParseOrThrow(text);
      FAIL() << text;
    } catch (const JsonParseException& e) {
      EXPECT_NE(std::string(e.what()).find("position"), std::string::npos) << e.what();
    }
  }
}

TEST(JsonParse, NestingIsBounded) {
  // The bound is inclusive: exactly kMaxDepth open lists still parse, and one more is rejected
  // with the ordinary parse exception.
  const std::string ok = std::string(JsonValue::kMaxDepth, '[') + std::string(JsonValue::kMaxDepth, ']');
  EXPECT_TRUE(JsonValue::ParseOrThrow(ok).IsList());
  const std::string deep = std::string(JsonValue::kMaxDepth + 1, '[') + std::string(JsonValue::kMaxDepth + 1, ']');
  EXPECT_THROW(JsonValue::ParseOrThrow(deep), JsonParseException);
  const std::string hostile(100000, '{');
  EXPECT_THROW(JsonValue::ParseOrThrow(hostile), JsonParseException);
}

TEST(JsonParse, StructuralErrors) {
  EXPECT_THROW(JsonValue::ParseOrThrow("{1:2}"), JsonParseException);      // key expected
  EXPECT_THROW(JsonValue::ParseOrThrow(R"({"a" 2})"), JsonParseException);  // colon expected
  EXPECT_THROW(JsonValue::ParseOrThrow("}"), JsonParseException);           // unexpected value
  // ParseObject reports a list at the top, or empty text, by an empty optional and not by an
  // exception. The captured output is thrown away here.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(JsonValue::ParseObject("[1]").has_value());
  EXPECT_FALSE(JsonValue::ParseObject("").has_value());
  testing::internal::GetCapturedStdout();
}

TEST(JsonParse, ErrorContextShowsTheNeighbourhood) {
  std::u32string text;
  for (int i = 0; i < 60; ++i) text.push_back(static_cast<char32_t>('A' + i % 26));
  // Cuts the half-open range [from, to) out of the 60-character text, so neighbouring ranges such
  // as (5, 25) and (25, 26) join without a gap or overlap.
  auto chars = [&](int from, int to) { return classlib::EncodeUtf8(text.substr(from, to - from)); };
  // The window holds up to 20 characters before the position, the marked character, and up to 19
  // after it: for 25 that is 5 to 24, then 25, then 26 to 44. Dots stand for text cut off on a
  // side; at 3 nothing is cut in front, so there are none.
  EXPECT_EQ(JsonParser::ErrorContext(text, 25), "..." + chars(5, 25) + " >>>" + chars(25, 26) + chars(26, 45) + "...");
  EXPECT_EQ(JsonParser::ErrorContext(text, 3), chars(0, 3) + " >>>" + chars(3, 4) + chars(4, 23) + "...");
  // From 50 the window would run past the 60th character, so it stops there and says " [end]"
  // instead of adding dots.
  EXPECT_EQ(JsonParser::ErrorContext(text, 50), "..." + chars(30, 50) + " >>>" + chars(50, 51) + chars(51, 60) + " [end]");
  EXPECT_EQ(JsonParser::ErrorContext(text, 59), "..." + chars(39, 59) + " >>>" + chars(59, 60) + " [last character]");
  // Position 60 is one past the last character, as for text that ends too soon. There is nothing
  // to mark, so only the 20 characters before it are shown.
  EXPECT_EQ(JsonParser::ErrorContext(text, 60), "..." + chars(40, 60));
}

TEST(JsonParse, PositionsCountCharactersNotBytes) {
  // Two two-byte characters before the bad escape.
  try {
    // Counting from one, the opening quote, two accented letters, the backslash and the q make q
    // the fifth character. Counted in bytes it would be the seventh.
    JsonValue::ParseOrThrow("\"\xC3\xA9\xC3\xA9\\q\"");
    FAIL();
  } catch (const JsonParseException& e) {
    EXPECT_NE(std::string(e.what()).find("position 5"), std::string::npos) << e.what();
  }
}

// Any text either parses or fails with a class-library error, promptly; and
// whatever parses writes back to text that parses to the same tree.
TEST(JsonParse, ArbitraryTextNeverHangsOrEscapesTheErrorKinds) {
  // Mostly characters with a meaning in JSON, so that random texts often get past the first
  // character. The two bytes of the accented letter are drawn separately, which also yields broken
  // UTF-8.
  const std::string alphabet = "[]{}\":,\\/ 0123456789-+.eExabtrufalsn\x01\xC3\xA9u";
  classlib::SystemRandom random(2024);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = random.Next(1, 40);
    for (int i = 0; i < length; ++i) text.push_back(alphabet[static_cast<size_t>(random.Next(static_cast<int>(alphabet.size())))]);
    // Only the class library's own errors are accepted as a refusal. An exception of another type
    // leaves the test body and GoogleTest counts it as a failure.
    try {
      JsonItem item = JsonValue::ParseOrThrow(text);
      const std::string written = JsonValue::ToText(item);
      EXPECT_EQ(JsonValue::ParseOrThrow(written), item) << text << " -> " << written;
    } catch (const classlib::Error&) {
    }
  }
}

// --- deep lookup and getters ---------------------------------------------------

TEST(JsonGet, TopLevelWinsThenDepthFirstInOrder) {
  // The nested "k" comes first in the text, yet the result is 2: the keys of the top object are
  // looked at before the search goes down into any value.
  JsonObject map = ParseMap(R"({"inner":{"k":1},"k":2})");
  EXPECT_EQ(JsonValue::Get(map, "k").ReadInt32(), 2);
  JsonObject nested = ParseMap(R"({"a":{"x":1},"b":{"k":"second"},"c":{"k":"third"}})");
  EXPECT_EQ(JsonValue::Get(nested, "k").AsText(), "second");
  JsonObject in_list = ParseMap(R"({"l":[1,{"k":true}]})");
  EXPECT_TRUE(JsonValue::Get(in_list, "k").AsBool());
  EXPECT_TRUE(JsonValue::Get(JsonItem(), "k").IsNull());
  EXPECT_TRUE(JsonValue::Get(map, "missing").IsNull());
  // A null stored under the key lets the search go on elsewhere.
  JsonObject null_first = ParseMap(R"({"a":{"k":null},"b":{"k":5}})");
  EXPECT_EQ(JsonValue::Get(null_first, "k").ReadInt32(), 5);
  // A key that is present with a null value counts as absent, in line with the search passing over
  // nulls.
  EXPECT_FALSE(JsonValue::HasKey(ParseMap(R"({"k":null})"), "k"));
  // Text lists and any-maps are not searched.
  JsonObject holder;
  JsonAnyMap any;
  any.Set(JsonItem("k"), JsonItem(1));
  holder.Set("m", any);
  EXPECT_TRUE(JsonValue::Get(holder, "k").IsNull());
}

TEST(JsonGet, TypedGettersTakeTheirOwnKind) {
  // Built by hand and not parsed, so that each item keeps its native kind. Parsed numbers would
  // all be decimals, which the numeric getters treat more freely.
  JsonObject map;
  map.Set("d", JsonItem(3.0));
  map.Set("i", JsonItem(7));
  map.Set("b", JsonItem(true));
  map.Set("s", JsonItem("text"));
  map.Set("f", JsonItem::Float(2.5f));
  // The double 3.0 is a whole number, but its kind is wrong for GetInt, so the default comes back.
  // The one widening seen here is from a 32-bit integer to a long; an integer or a float is not
  // accepted as a double.
  EXPECT_EQ(JsonValue::GetInt(map, "d", -1), -1);
  EXPECT_EQ(JsonValue::GetLong(map, "i", -1), 7);
  EXPECT_EQ(JsonValue::GetDouble(map, "i", -1.0), -1.0);
  EXPECT_EQ(JsonValue::GetDouble(map, "d", -1.0), 3.0);
  EXPECT_EQ(JsonValue::GetDouble(map, "f", -1.0), -1.0);
  EXPECT_EQ(JsonValue::GetBool(map, "i", false), false);
  EXPECT_EQ(JsonValue::GetBool(map, "b", false), true);
  EXPECT_EQ(JsonValue::GetString(map, "b", "def"), "def");
  EXPECT_EQ(JsonValue::GetString(map, "s", "def"), "text");
}

// Numbers read from text are decimals; the getters read them so a saved and
// reloaded match keeps its values.
TEST(JsonGet, ParsedNumbersAreReadByTheNumericGetters) {
  // For decimals the value decides and not the kind: 3 is read as a double, while 1.5 is refused
  // as an integer. 5000000000 is refused by GetInt but fits GetLong, and -2147483648 is the lowest
  // value GetInt can return.
  JsonObject map = ParseMap(R"({"depth":6,"time":1.5,"whole":3,"big":5000000000,"neg":-2147483648})");
  EXPECT_EQ(JsonValue::GetInt(map, "depth", -1), 6);
  EXPECT_EQ(JsonValue::GetInt(map, "time", -1), -1);  // not integral
  EXPECT_EQ(JsonValue::GetDouble(map, "time", -1), 1.5);
  EXPECT_EQ(JsonValue::GetDouble(map, "whole", -1), 3.0);
  EXPECT_EQ(JsonValue::GetInt(map, "big", -1), -1);  // beyond 32 bits
  EXPECT_EQ(JsonValue::GetLong(map, "big", -1), 5000000000);
  EXPECT_EQ(JsonValue::GetInt(map, "neg", 0), INT32_MIN);
  JsonObject defaults = ParseMap(R"({"depth":4,"time":2.0})");
  EXPECT_EQ(JsonValue::GetIntOr(JsonObject(), "depth", defaults), 4);
  EXPECT_EQ(JsonValue::GetDoubleOr(JsonObject(), "time", defaults), 2.0);
}

TEST(JsonGet, OrVariantsFallBackToTheDefaultsMap) {
  // The settings lack or mistype some keys on purpose. A value of the wrong kind is passed over
  // just like a missing one, and only then is the defaults map asked.
  JsonObject defaults{{"n", JsonItem(4)}, {"flag", JsonItem(true)}, {"x", JsonItem(1.5)},
                      {"name", JsonItem("dflt")}, {"none", JsonItem()}, {"wrong", JsonItem("4")}};
  JsonObject settings{{"n", JsonItem(9)}, {"x", JsonItem(2)}};
  EXPECT_EQ(JsonValue::GetIntOr(settings, "n", defaults), 9);
  EXPECT_EQ(JsonValue::GetLongOr(settings, "n", defaults), 9);
  EXPECT_TRUE(JsonValue::GetBoolOr(settings, "flag", defaults));
  EXPECT_EQ(JsonValue::GetDoubleOr(settings, "x", defaults), 1.5);  // an integer is not a double
  EXPECT_EQ(JsonValue::GetStringOr(settings, "name", defaults), "dflt");
  // A null stored in the defaults gives an empty string, where a key that is missing altogether
  // makes the integer getters throw.
  EXPECT_EQ(JsonValue::GetStringOr(settings, "none", defaults), "");

  EXPECT_THROW(JsonValue::GetIntOr(settings, "missing", defaults), classlib::KeyNotFoundError);
  EXPECT_THROW(JsonValue::GetLongOr(settings, "missing", defaults), classlib::KeyNotFoundError);
  // The settings are lenient but the defaults are strict: the text "4" is not converted to a
  // number, and below, the double 2.0 is not accepted as a long. Both raise a cast error instead
  // of giving a fallback.
  EXPECT_THROW(JsonValue::GetIntOr(settings, "wrong", defaults), classlib::InvalidCastError);
  EXPECT_THROW(JsonValue::GetLongOr(settings, "wrong", defaults), classlib::InvalidCastError);
  EXPECT_THROW(JsonValue::GetLongOr(settings, "y", JsonObject{{"y", JsonItem(2.0)}}), classlib::InvalidCastError);
  EXPECT_THROW(JsonValue::GetBoolOr(settings, "n", defaults), classlib::InvalidCastError);
  // Null in place of the defaults map is told apart from a map without the key: this raises
  // NullReferenceError and not KeyNotFoundError.
  EXPECT_THROW(JsonValue::GetIntOr(settings, "zz", JsonItem()), classlib::NullReferenceError);
  // The defaults map is read directly, not searched.
  JsonObject nested_defaults{{"inner", JsonObject{{"n", JsonItem(4)}}}};
  EXPECT_THROW(JsonValue::GetIntOr(JsonObject(), "n", nested_defaults), classlib::KeyNotFoundError);
}

TEST(JsonGet, GetListConvertsElements) {
  JsonObject map = ParseMap(R"({"names":["a","b"],"one":"solo","nums":[1,2.5],"ints":[1,2]})");
  EXPECT_EQ(JsonValue::GetList<std::string>(map, "names"), (std::vector<std::string>{"a", "b"}));
  // A single value that is not a list is wrapped, so "solo" comes back as a list of one.
  EXPECT_EQ(JsonValue::GetList<std::string>(map, "one"), (std::vector<std::string>{"solo"}));
  EXPECT_EQ(JsonValue::GetList<int32_t>(map, "ints"), (std::vector<int32_t>{1, 2}));
  // One bad element spoils the whole call: 1 converts, 2.5 is not integral, and the result is an
  // exception and not a shortened list.
  EXPECT_THROW(JsonValue::GetList<int32_t>(map, "nums"), classlib::InvalidCastError);
  EXPECT_FALSE(JsonValue::GetList<std::string>(map, "missing").has_value());
  EXPECT_EQ(JsonValue::Get<std::string>(map, "names"), JsonValue::GetList<std::string>(map, "names"));
  EXPECT_TRUE(JsonValue::Get(map, "names").IsList());
  JsonItem defaults = JsonObject{{"missing", JsonList{JsonItem("d")}}};
  EXPECT_EQ(JsonValue::GetList<std::string>(map, "missing", &defaults), (std::vector<std::string>{"d"}));
  JsonObject with_text_list{{"moves", TextList{"A1", "B2"}}};
  // A TextList is a separate kind from JsonList and is refused here, even though its elements are
  // strings already.
  EXPECT_THROW(JsonValue::GetList<std::string>(with_text_list, "moves"), classlib::InvalidCastError);
}

TEST(JsonGet, PathLookup) {
  JsonObject map = ParseMap(R"({"board":{"wrap":{"x":true}},"a.b":1})");
  JsonItem dotted = JsonValue::GetByPath(map, "board.wrap.x");
  JsonItem slashed = JsonValue::GetByPath(map, "board\\wrap\\x");
  ASSERT_TRUE(dotted.IsBool());
  // SameAs compares identity, not value, so this shows that both separators lead to the very same
  // item in the tree and not to an equal copy.
  EXPECT_TRUE(dotted.SameAs(slashed));
  EXPECT_TRUE(JsonValue::GetByPath(map, "board.missing.x").IsNull());
  EXPECT_TRUE(JsonValue::GetByPath(map, "a.b").IsNull());  // the dot splits
  EXPECT_TRUE(JsonValue::GetByPath(JsonItem(), "board").IsNull());
  // The defaults are asked with the whole path as one key: "board.size" is a single entry here,
  // not an object "board" holding "size".
  JsonObject defaults{{"board.size", JsonItem(5)}};
  EXPECT_EQ(JsonValue::GetByPathOr(map, "board.size", defaults).AsInt32(), 5);
  EXPECT_THROW(JsonValue::GetByPathOr(map, "board.wrap", defaults), classlib::NotSupportedError);
}

// --- writers --------------------------------------------------------------------

TEST(JsonWrite, SerializeLayout) {
  JsonObject map{{"a", JsonItem(1)}, {"b", JsonList{JsonItem(1), JsonItem(2)}}};
  // A container starts on a new line even after a colon. Indentation does not grow for the
  // elements of the nested list: they have one tab, the same as its brackets.
  EXPECT_EQ(JsonValue::Serialize(map), "\n{\n\t\"a\":1,\n\t\"b\":\n\t[\n\t1,\n\t2\n\t]\n}");
  EXPECT_EQ(JsonValue::Serialize(JsonObject()), "\n{\n}");
  EXPECT_EQ(JsonValue::Serialize(JsonItem()), "null");
  // Doubles are written with up to 15 significant digits, which hides the error in 0.1 + 0.2. Very
  // small and very large values switch to an exponent of at least two digits.
  EXPECT_EQ(JsonValue::Serialize(JsonItem(1e-5)), "1E-05");
  EXPECT_EQ(JsonValue::Serialize(JsonItem(1e15)), "1E+15");
  EXPECT_EQ(JsonValue::Serialize(JsonItem(0.1 + 0.2)), "0.3");
  EXPECT_EQ(JsonValue::Serialize(JsonItem::Float(0.1f)), "0.1");
  EXPECT_EQ(JsonValue::Serialize(JsonItem(-2.5)), "-2.5");
}

TEST(JsonWrite, EveryWriterEscapesTexts) {
  // Holds a quote, a backslash, two control characters with short escapes and one without. It is
  // used as key and as value, since a writer might escape only one of them.
  const std::string nasty = "q\"b\\c\n\t\x01";
  JsonObject map{{nasty, JsonItem(nasty)}};
  for (const std::string& text : {JsonValue::Serialize(map), JsonValue::ToText(map)}) {
    JsonItem back = JsonValue::ParseOrThrow(text);
    ASSERT_TRUE(back.IsObject()) << text;
    EXPECT_EQ(back.AsObject().At(nasty).AsText(), nasty) << text;
    EXPECT_EQ(text.find('\x01'), std::string::npos);
  }
  EXPECT_EQ(JsonValue::EscapeText("a\"b"), "a\\\"b");
}

// A parsed tree written back is valid JSON with the same values.
TEST(JsonWrite, ParsedTreesRoundTrip) {
  // Already in the exact layout of ToText, without spaces, so the last check can compare the
  // output with this text character by character.
  const char* text = R"({"depth":6,"time":0.25,"seed":-1234567890123,"names":["x","y"],"ok":false,"none":null})";
  JsonObject first = ParseMap(text);
  for (const std::string& written : {JsonValue::Serialize(first), JsonValue::ToText(first)}) {
    JsonObject again = ParseMap(written);
    EXPECT_EQ(JsonItem(again), JsonItem(first)) << written;
    EXPECT_EQ(JsonValue::GetInt(again, "depth", 0), 6);
    EXPECT_EQ(JsonValue::GetDouble(again, "time", 0), 0.25);
    EXPECT_EQ(JsonValue::GetLong(again, "seed", 0), -1234567890123);
  }
  EXPECT_EQ(JsonValue::ToText(first),
            R"({"depth":6,"time":0.25,"seed":-1234567890123,"names":["x","y"],"ok":false,"none":null})");
}

// Every number the parser makes is written so that it reads back equal, in
// both writers; the next write gives the same text again.
TEST(JsonWrite, ParsedNumbersAtTheEdgesReadBackEqual) {
  struct Case {
    const char* text;
    const char* written;
  };
  // Rounding happens on reading, not on writing. 2^63 in exponent form has 19 digits but is cut to
  // 15 when parsed, so its shorter written form still compares equal. Decimals stop at 28 places:
  // 1e-28 survives and 1e-29 becomes zero. Minus zero loses its sign.
  for (const Case& c : {
           Case{"2e23", "2E+23"},
           Case{"9.223372036854775808e18", "9.22337203685478E+18"},  // 2^63
           Case{"-9.223372036854775809e18", "-9.22337203685478E+18"},  // -2^63-1
           Case{"7.92281625142643e28", "7.92281625142643E+28"},  // the largest decimal of 15 digits
           Case{"-7.92281625142643E+28", "-7.92281625142643E+28"},
           Case{"123456789012345e10", "1.23456789012345E+24"},
           Case{"9223372036854775807", "9223372036854775807"},
           Case{"-9223372036854775808", "-9223372036854775808"},
           Case{"0x8000000000000000", "-9223372036854775808"},
           Case{"1e-28", "0.0000000000000000000000000001"},
           Case{"1e-29", "0"},
           Case{"-0.0", "0"},
           Case{"-0", "0"},
           Case{"0.1", "0.1"},
       }) {
    const JsonItem first = JsonValue::ParseOrThrow(c.text);
    for (const std::string& written : {JsonValue::Serialize(first), JsonValue::ToText(first)}) {
      EXPECT_EQ(written, c.written) << c.text;
      JsonItem again;
      ASSERT_NO_THROW(again = JsonValue::ParseOrThrow(written)) << c.text << " written as " << written;
      EXPECT_EQ(again, first) << c.text << " written as " << written;
      EXPECT_EQ(JsonValue::Serialize(again), written) << c.text;
    }
  }
  // The same in a tree, as a saved match holds them.
  const JsonObject tree = ParseMap(R"({"big":2e23,"list":[-9.3e27,1.5e-20,4]})");
  EXPECT_EQ(JsonItem(ParseMap(JsonValue::Serialize(tree))), JsonItem(tree));
}

// Decimals made with more digits than the parser keeps, and doubles and
// floats of any size, are written as text that the parser reads, with the
// value it keeps: 15 (float: 7) significant digits, a magnitude below 2^96
// (larger ones are capped there) and 28 decimal places (smaller ones read as
// zero).
TEST(JsonWrite, NumbersOfEveryKindAreWrittenAsTextTheParserReads) {
  // `read` is the value expected after the text has been parsed again. It can differ from the
  // item, because the parser keeps fewer digits and a smaller range.
  struct Case {
    JsonItem item;
    double read;
    bool rewritten_the_same = true;  // not when the parser rounds to zero
  };
  const double max = std::numeric_limits<double>::max();
  const float max_float = std::numeric_limits<float>::max();
  // One more than the largest signed 64-bit integer, so a writer that printed this decimal as
  // plain digits would produce text the parser rejects as an overflow.
  const uint64_t two_to_63 = uint64_t{1} << 63;
  // FromParts takes a sign, the low 64 bits, the high 32 bits and the number of decimal places.
  // All bits set is 2^96 - 1, or 7.92281625142643e28 at 15 digits; with 28 places the same digits
  // mean 7.92281625142643. The double 1e300 is capped at that limit, and the largest float at
  // 7.922816e28, having only 7 digits.
  for (const Case& c : {
           Case{JsonDecimal::FromParts(false, two_to_63, 0, 0), 9.22337203685478e18},
           Case{JsonDecimal::FromParts(true, two_to_63 + 1, 0, 0), -9.22337203685478e18},
           Case{JsonDecimal::FromParts(false, ~uint64_t{0}, ~uint32_t{0}, 0), 7.92281625142643e28},
           Case{JsonDecimal::FromParts(true, ~uint64_t{0}, ~uint32_t{0}, 28), -7.92281625142643},
           Case{JsonDecimal::FromParts(false, 1, 0, 28), 1e-28},
           Case{JsonItem(9223372036854775808.0), 9.22337203685478e18},
           Case{JsonItem(-9223372036854775809.0), -9.22337203685478e18},
           Case{JsonItem(2e23), 2e23},
           Case{JsonItem(1e300), 7.92281625142643e28},
           Case{JsonItem(-max), -7.92281625142643e28},
           Case{JsonItem(7.922816251426434e28), 7.92281625142643e28},
           Case{JsonItem(1e28), 1e28},
           Case{JsonItem(1.0 / 3), 0.333333333333333},
           Case{JsonItem(1e-300), 0.0, false},
           Case{JsonItem(std::numeric_limits<double>::denorm_min()), 0.0, false},
           Case{JsonItem(-0.0), 0.0},
           Case{JsonItem::Float(max_float), 7.922816e28},
           Case{JsonItem::Float(-1e20f), -1e20},
           Case{JsonItem::Float(-0.0f), 0.0},
       }) {
    for (const std::string& written : {JsonValue::Serialize(c.item), JsonValue::ToText(c.item)}) {
      JsonItem back;
      ASSERT_NO_THROW(back = JsonValue::ParseOrThrow(written)) << written;
      // Must be an ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(back.ReadDouble().has_value()) << written;
      EXPECT_EQ(*back.ReadDouble(), c.read) << written;
      if (c.rewritten_the_same) {
        EXPECT_EQ(JsonValue::Serialize(back), written) << "not stable: " << written;
      }
    }
  }
}

TEST(JsonWrite, NonFiniteNumbersWriteAsNull) {
  // JSON has no notation for infinity or NaN, so null keeps the output readable, at the price that
  // the number cannot be restored.
  JsonList list{JsonItem(std::numeric_limits<double>::infinity()), JsonItem(std::nan(""))};
  EXPECT_EQ(JsonValue::ToText(list), "[null,null]");
}

TEST(JsonWrite, TextListsAndAnyMaps) {
  JsonObject map{{"moves", TextList{"A1", "B2"}}};
  EXPECT_EQ(JsonValue::ToText(map), R"({"moves":["A1","B2"]})");
  JsonAnyMap any;
  // Object keys in JSON must be strings, so the integer key 3 is written as "3". Reading the text
  // back thus gives an object and not an any-map.
  any.Set(JsonItem(3), JsonItem("three"));
  classlib::LogCapture log;
  EXPECT_EQ(JsonValue::ToText(any), R"({"3":"three"})");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "JsonAnyMap"));
  EXPECT_TRUE(JsonValue::ParseOrThrow(JsonValue::Serialize(any)).IsObject());
}

// A map of any keys writes as the object of its keys' texts, in both layouts.
TEST(JsonWrite, AnyMapsWriteLikeObjects) {
  JsonAnyMap any;
  any.Set(JsonItem(3), JsonItem("three"));
  any.Set(JsonItem("k"), JsonList{JsonItem(1)});
  // The same content in an ordinary object, with the key as text and in the same order, so both
  // writers can be compared on the two containers directly.
  JsonObject same{{"3", JsonItem("three")}, {"k", JsonList{JsonItem(1)}}};
  classlib::LogCapture log;
  EXPECT_EQ(JsonValue::Serialize(any), "\n{\n\t\"3\":\"three\",\n\t\"k\":\n\t[\n\t1\n\t]\n}");
  EXPECT_EQ(JsonValue::Serialize(any), JsonValue::Serialize(same));
  EXPECT_EQ(JsonValue::ToText(any), R"({"3":"three","k":[1]})");
  EXPECT_EQ(JsonValue::ToText(any), JsonValue::ToText(same));
}

// --- tree operations --------------------------------------------------------------

TEST(JsonTree, SetDeepReplacesTheFirstOccurrence) {
  // "k" occurs twice, under "a" and inside the list "b". Only the one found first changes, from 1
  // to 10; the other stays 2.
  JsonObject map = ParseMap(R"({"a":{"k":1},"b":[{"k":2}]})");
  EXPECT_TRUE(JsonValue::SetDeep(map, "k", JsonItem(10)));
  EXPECT_EQ(JsonValue::GetByPath(map, "a.k").AsInt32(), 10);
  EXPECT_EQ(map.At("b").AsList()[0].AsObject().At("k").ReadInt32(), 2);
  EXPECT_FALSE(JsonValue::SetDeep(map, "zz", JsonItem(1)));
  EXPECT_FALSE(JsonValue::SetDeep(JsonItem(), "k", JsonItem(1)));
}

TEST(JsonTree, MergeSharedKeysAndAppendsNewOnes) {
  JsonObject a = ParseMap(R"({"x":1,"y":{"p":1,"q":2},"l":[1,2,3],"keep":true})");
  JsonObject b = ParseMap(R"({"y":{"q":20,"r":30},"x":"one","l":[9],"new":[1]})");
  // Keys of the first object keep their places and new ones go to the end. Nested objects merge
  // key by key, lists merge by index, so [1,2,3] with [9] gives [9,2,3], and "x" changes from a
  // number to a text.
  JsonItem merged = JsonValue::Merge(a, b);
  EXPECT_TRUE(merged.SameAs(a));  // merged in place
  EXPECT_EQ(JsonValue::ToText(merged),
            R"({"x":"one","y":{"p":1,"q":20,"r":30},"l":[9,2,3],"keep":true,"new":[1]})");
  EXPECT_TRUE(JsonValue::Merge(JsonItem(), b).SameAs(b));
  // Null is not symmetric in Merge: on the left it yields the other tree, on the right it wipes
  // out the result. MergeObjects, below, ignores a null on either side.
  EXPECT_TRUE(JsonValue::Merge(a, JsonItem()).IsNull());
  EXPECT_THROW(JsonValue::Merge(a, JsonItem(1.5)), classlib::NotSupportedError);
  EXPECT_THROW(JsonValue::Merge(TextList{"a"}, JsonList{JsonItem(1)}), classlib::InvalidCastError);
  EXPECT_THROW(JsonValue::MergeObjects(JsonList{JsonItem(1)}, JsonItem(2)), classlib::InvalidCastError);
  EXPECT_TRUE(JsonValue::MergeObjects(JsonItem(), b).SameAs(b));
  EXPECT_TRUE(JsonValue::MergeObjects(a, JsonItem()).SameAs(a));
}

TEST(JsonTree, DeepCopyCopiesContainersAndSharesScalars) {
  JsonObject original = ParseMap(R"({"l":[1,{"k":"v"}],"s":"text"})");
  JsonObject copy = JsonValue::DeepCopyObject(original);
  EXPECT_EQ(JsonItem(copy), JsonItem(original));
  EXPECT_FALSE(copy.SameAs(original));
  // Scalars are shared between the two trees, while containers are new. That is why adding to the
  // copied list leaves the original at two elements.
  EXPECT_TRUE(copy.At("s").SameAs(original.At("s")));
  copy.At("l").AsList().Add(JsonItem(5));
  EXPECT_EQ(original.At("l").AsList().Size(), 2u);
  EXPECT_THROW(JsonValue::DeepCopyList(original), classlib::InvalidCastError);
}

// --- describers and builders ----------------------------------------------------------

TEST(JsonDescribe, ShapesAndBuilders) {
  EXPECT_EQ(JsonValue::FormatKeyValue("kind", "board"), R"("kind":"board")");
  // FormatKeyValue puts quotes around both parts, so "1" stays a text. The join functions insert
  // their pieces as given, which is why the list below has bare numbers.
  EXPECT_EQ(JsonValue::BraceJoin({JsonValue::FormatKeyValue("a", "1"), JsonValue::FormatKeyValue("b", "2")}),
            R"({"a":"1","b":"2"})");
  EXPECT_EQ(JsonValue::BraceJoin({}), "{}");
  EXPECT_EQ(JsonValue::BracketJoin({"1", "2"}), "[1,2]");
  // The boolean is written as True with a capital, unlike the lower-case literals of ToText and
  // Serialize.
  EXPECT_EQ(JsonValue::FormatBoolPair("on", true), R"("on":True)");
  EXPECT_EQ(JsonValue::FormatIntPair("n", -3), R"("n":-3)");

  EXPECT_EQ(JsonValue::DescribeShape(JsonItem()), "null");
  EXPECT_EQ(JsonValue::DescribeShape(JsonList{JsonItem(1), JsonItem("a"), JsonItem(false)}), R"([1,"a",false])");
  // A plain object gives an empty description, whereas an any-map is described entry by entry with
  // name, type and value.
  EXPECT_EQ(JsonValue::DescribeShape(JsonObject{{"a", JsonItem(1)}}), "");
  JsonAnyMap any;
  any.Set(JsonItem("size"), JsonItem(5));
  any.Set(JsonItem("gone"), JsonItem());
  EXPECT_EQ(JsonValue::DescribeShape(any),
            R"({{"name":"size","type":"Int32","value":5},{"name":"gone","type":"none","value":null}})");
  JsonAnyMap bad;
  // The key becomes the "name" text, so a key that is not a string raises a cast error, although
  // ToText and Serialize accept such keys.
  bad.Set(JsonItem(1), JsonItem(2));
  EXPECT_THROW(JsonValue::DescribeShape(bad), classlib::InvalidCastError);
}

// --- items -----------------------------------------------------------------------------

TEST(JsonItems, ObjectsKeepInsertionOrderAndShareOnCopy) {
  JsonObject map;
  // Ten keys in no sorted order, so a container that sorted or hashed them would show up in the
  // joined string. Setting "a" again changes its value but not its place.
  for (const char* key : {"z", "a", "m", "b", "y", "c", "x", "d", "w", "e"}) map.Set(key, JsonItem(key));
  map.Set("a", JsonItem(1));
  std::string order;
  for (const auto& entry : map) order += entry.first;
  EXPECT_EQ(order, "zambycxdwe");
  EXPECT_EQ(map.At("a").AsInt32(), 1);
  // Making an item from the object copies a handle, not the entries: the key added through the
  // item is seen through the original object.
  JsonItem handle = map;
  handle.AsObject().Set("new", JsonItem(true));
  EXPECT_TRUE(map.Contains("new"));
  EXPECT_THROW(map.At("nope"), classlib::KeyNotFoundError);
  EXPECT_THROW(JsonItem(1).AsText(), classlib::InvalidCastError);
  EXPECT_EQ(JsonItem::Long(5000000000).ReadInt64(), 5000000000);
}

TEST(JsonDecimalValues, ConversionsAndLimits) {
  EXPECT_EQ(JsonDecimal::FromDouble(1e-30).ToString(), "0");
  // The limit of 28 decimal places cuts before the 15-digit limit does: 19 zeros after the point
  // leave room for only nine digits. In the next case the 15 digits decide, and 123456789012345678
  // is rounded to 123456789012346000.
  EXPECT_EQ(JsonDecimal::FromDouble(1.23456789012345678e-20).ToString(), "0.0000000000000000000123456789");
  EXPECT_EQ(JsonDecimal::FromDouble(123456789012345678.0).ToString(), "123456789012346000");
  EXPECT_EQ(JsonDecimal::FromDouble(-0.5).ToString(), "-0.5");
  // 8e28 lies above 2^96, about 7.92e28. The conversion throws here, where the writers cap such a
  // double instead.
  EXPECT_THROW(JsonDecimal::FromDouble(8e28), classlib::OverflowError);
  EXPECT_TRUE(JsonDecimal::FromDouble(2.0) == JsonDecimal::FromInt64(2));
  // The value is the digits divided by ten to the number of places, and the places are kept: 150
  // with 2 prints as "1.50". Integer conversion looks at the value, so 1.50 gives nothing but 300
  // with 2 places gives 3.
  EXPECT_EQ(JsonDecimal::FromParts(false, 150, 0, 2).ToString(), "1.50");
  EXPECT_EQ(JsonDecimal::FromParts(false, 150, 0, 2).ToInt32(), std::nullopt);
  EXPECT_EQ(JsonDecimal::FromParts(false, 300, 0, 2).ToInt32(), 3);
  EXPECT_DOUBLE_EQ(JsonDecimal::FromParts(true, 25, 0, 1).ToDouble(), -2.5);
}

}  // namespace
}  // namespace classlib
