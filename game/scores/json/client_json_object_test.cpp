/*
 * Checks the JSON node class by parsing short texts and looking at the resulting kinds, values,
 * names and printed form. A large part of the checks are round trips: a text is parsed, printed
 * with ToString and compared with the input or with a second print. The malformed inputs pin down
 * what becomes a null node, what is dropped on printing and which two conditions raise an error. A
 * log capture is held where a test provokes warnings or looks for one.
 */
#include "game/scores/json/client_json_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/log.h"

namespace game::scores::json {
namespace {

using Kind = ClientJsonObjectKind;

// A leading space is tolerated only before a number, because the other kinds are recognised by
// their first character. NaN and Infinity fail the first-digit test and so end as null nodes.
TEST(ClientJsonObject, Scalars) {
  classlib::LogCapture log;  // the texts that are no JSON values log a warning
  struct Case {
    std::optional<std::string> text;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {std::nullopt, Kind::Null}, {"", Kind::Null},        {"null", Kind::Null},     {"TRUE", Kind::Boolean},
      {"False", Kind::Boolean},   {"\"s\"", Kind::String}, {"2.5", Kind::Number},   {" -1e3", Kind::Number},
      {"1,000", Kind::Number},    {"NaN", Kind::Null},     {"Infinity", Kind::Null}, {"\"", Kind::Null},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClientJsonObject(c.text).Kind(), c.kind) << c.text.value_or("(absent)");
  }
  EXPECT_TRUE(ClientJsonObject(std::string_view("TRUE")).BooleanValue());
  EXPECT_EQ(ClientJsonObject(std::string_view("1,000")).NumberValue(), 1000.0);
  // Overflow is the one number failure that leaves the constructor as an exception; other
  // unreadable numbers end as null nodes.
  EXPECT_THROW(ClientJsonObject(std::string_view("1e999")), classlib::OverflowError);
}

TEST(ClientJsonObject, ImproperTextsBecomeNullNodesWithAWarning) {
  classlib::LogCapture log;
  // NULL is not the null literal, not a number and not a container.
  EXPECT_EQ(ClientJsonObject(std::string_view("NULL")).Kind(), Kind::Null);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "NULL"));
  // After a space the value is not recognised unless it is a number.
  ClientJsonObject spaced(std::string_view(R"({"a": "x","b": [1],"c": 5})"));
  // The names are still found because no space stands before them; only the values are affected.
  ASSERT_EQ(spaced.Elements().size(), 3u);
  EXPECT_EQ(spaced.GetField("a")->Kind(), Kind::Null);
  EXPECT_EQ(spaced.GetField("b")->Kind(), Kind::Null);
  EXPECT_EQ(spaced.GetField("c")->NumberValue(), 5.0);
}

TEST(ClientJsonObject, ContainersAndFields) {
  ClientJsonObject object(std::string_view(R"({"name":"Ann","score":12,"inner":{"k":"v"},"list":[1,2],"":"e"})"));
  ASSERT_EQ(object.Kind(), Kind::Object);
  EXPECT_EQ(object.Names(), (std::vector<std::string>{"name", "score", "inner", "list", ""}));
  EXPECT_EQ(object.GetField("name")->StringValue(), "Ann");
  EXPECT_EQ(object.GetField("score")->NumberValue(), 12.0);
  EXPECT_EQ(object.GetField("inner")->ToString(), R"({"k":"v"})");
  EXPECT_EQ(object.GetField("list")->Elements().size(), 2u);
  // The shortest name that can be cut: its colon stands three places after the comma, which leaves
  // a length of zero.
  EXPECT_EQ(object.GetField("")->StringValue(), "e");
  EXPECT_EQ(object.GetField("missing"), nullptr);
  EXPECT_EQ(object.GetField("list")->GetField("0"), nullptr);  // arrays have no fields

  ClientJsonObject numbers(std::string_view("[1,2]"));
  ASSERT_EQ(numbers.Elements().size(), 2u);
  EXPECT_EQ(numbers.Elements()[1]->NumberValue(), 2.0);
}

// Without the blank check in the parser, [] would hold one null element and print as [null].
TEST(ClientJsonObject, EmptyContainersHoldNothing) {
  ClientJsonObject empty_array(std::string_view("[]"));
  EXPECT_EQ(empty_array.Kind(), Kind::Array);
  EXPECT_TRUE(empty_array.Elements().empty());
  EXPECT_EQ(empty_array.ToString(), "[]");
  ClientJsonObject empty_object(std::string_view("{}"));
  EXPECT_EQ(empty_object.Kind(), Kind::Object);
  EXPECT_TRUE(empty_object.Elements().empty());
  EXPECT_EQ(empty_object.ToString(), "{}");
  EXPECT_EQ(ClientJsonObject(std::string_view(R"({"a":{},"b":[]})")).ToString(), R"({"a":{},"b":[]})");
}

// The parser steps over a reverse solidus together with the next character, so an escaped
// quotation mark does not end the string.
TEST(ClientJsonObject, StringsStayAsWritten) {
  ClientJsonObject object(std::string_view(R"({"q":"say \"hi\"","b":"[not {a container","after":"x"})"));
  EXPECT_EQ(object.GetField("q")->StringValue(), R"(say \"hi\")");
  // Brackets inside strings do not count as nesting.
  EXPECT_EQ(object.GetField("b")->StringValue(), "[not {a container");
  EXPECT_EQ(object.GetField("after")->StringValue(), "x");
  EXPECT_EQ(object.ToString(), R"({"q":"say \"hi\"","b":"[not {a container","after":"x"})");
}

TEST(ClientJsonObject, MalformedObjectsDoNotFail) {
  classlib::LogCapture log;
  // An element without a name, a colon next to the brace, text after the end.
  for (std::string_view text : {"{1}", "{:1}", "{\"a\":1}trailing[2,3]", "[1,,2]", "{\"a\"", "[", "{,}"}) {
    ClientJsonObject object(text);
    const std::string printed = object.ToString();
    // Printing must settle at once. For example {1} has an element but no name and prints as {},
    // while [1,,2] prints as [1,null,2].
    EXPECT_EQ(ClientJsonObject(printed).ToString(), printed) << text;
    object.GetField("a");
  }
  EXPECT_EQ(ClientJsonObject(std::string_view("{\"a\":1}trailing[2,3]")).ToString(), R"({"a":1})");
}

// Fifteen significant digits leave six decimals after the nine integer digits of
// 123456789.123456789. Exponents print with a capital E, a sign and at least two digits.
TEST(ClientJsonObject, PrintsNumbersWithFifteenDigits) {
  EXPECT_EQ(ClientJsonObject(std::string_view(R"({"n":2.5})")).ToString(), R"({"n":2.5})");
  EXPECT_EQ(ClientJsonObject(std::string_view("[0.1,1e-7,1e20,123456789.123456789,-0]")).ToString(),
            "[0.1,1E-07,1E+20,123456789.123457,-0]");
}

TEST(ClientJsonObject, NestingIsLimited) {
  // The outermost array has depth 0, so 100 levels reach depth 99. One more reaches depth 100,
  // where the parser throws.
  const std::string ok = std::string(100, '[') + std::string(100, ']');
  EXPECT_EQ(ClientJsonObject(ok).ToString(), ok);
  const std::string deep = std::string(101, '[') + std::string(101, ']');
  EXPECT_THROW(ClientJsonObject{deep}, classlib::FormatError);
}

TEST(ClientJsonObject, WhatIsParsedIsWrittenBackEqual) {
  const std::vector<std::string_view> texts = {
      R"({"device":"Phone \"X\"","os":"Linux 6","dpi":326,"size":{"w":1170,"h":2532},"tags":["a","b"],"on":true,"none":null})",
      R"([[],{},[[1.5]],"",{"":""}])",
  };
  for (std::string_view text : texts) {
    EXPECT_EQ(ClientJsonObject(text).ToString(), text);
  }
}

}  // namespace
}  // namespace game::scores::json

namespace game::scores::json {
namespace {

TEST(ClientJsonObject, PrintKeepsItsJsonValidForMalformedStrings) {
  classlib::LogCapture log;
  // A space after a comma shifts the name's cut by one: the name takes its
  // opening quotation mark along, which the print escapes. A raw tab in a
  // value is escaped too. The printed text then settles.
  ClientJsonObject object(std::string_view("{\"a\":\"t\tx\", \"b\":2}"));
  EXPECT_EQ(object.Names(), (std::vector<std::string>{"a", "\"b"}));
  const std::string printed = object.ToString();
  EXPECT_EQ(printed, "{\"a\":\"t\\u0009x\",\"\\\"b\":2}");
  // The second parse reads the name with its reverse solidus, and the print copies such a pair
  // unchanged, so later rounds give the same text.
  const std::string again = ClientJsonObject(printed).ToString();
  EXPECT_EQ(ClientJsonObject(again).ToString(), again);
}

}  // namespace
}  // namespace game::scores::json
