/*
 * Pins down the behaviour of the JSON node model by parsing literal texts or building trees by
 * hand, then reading, changing and writing them. Most checks go through Item, the number reads and
 * ToString, whose exact output fixes member order, quoting and number format all at once. Two
 * rules run through the tests: a parsed scalar is a text and is written quoted, while a typed
 * value is written bare; and a missing member yields a placeholder that changes the tree when
 * written through, not when read. Each test builds its own trees, so the tests can run in any
 * order.
 */
#include "game/scores/json/client_json_node.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace game::scores::json {
namespace {

// The check does not stop the test, so an absent root is reported here and then still returned to
// a caller that dereferences it. A text expected to give no container has to call Parse directly,
// as the first test does.
ClientJsonNodePtr ParseOk(std::string_view text) {
  ClientJsonNodePtr node = ClientJsonNode::Parse(text);
  EXPECT_NE(node, nullptr) << text;
  return node;
}

// The pattern is that of a version 4 UUID in lower case: the third group starts with 4 and the
// fourth with 8, 9, a or b. regex_match must cover the whole name, so extra characters fail.
bool IsRandomName(const std::string& name) {
  static const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  return std::regex_match(name, kUuid);
}

TEST(ClientJsonNodeParse, TextsWithoutContainerGiveAbsent) {
  for (std::string_view text : {"", "   ", "12", "\"quoted\"", "true", "null"}) {
    EXPECT_EQ(ClientJsonNode::Parse(text), nullptr) << text;
  }
  ClientJsonNodePtr empty = ParseOk("[]");
  ASSERT_TRUE(empty->IsArray());
  EXPECT_EQ(empty->Count(), 0);
  ClientJsonNodePtr empty_object = ParseOk("{}");
  ASSERT_TRUE(empty_object->IsObject());
  EXPECT_EQ(empty_object->Count(), 0);
  EXPECT_EQ(empty_object->ToString(), "{}");
}

TEST(ClientJsonNodeParse, ScalarsAreKeptAsTheirText) {
  ClientJsonNodePtr root = ParseOk(R"({"n": 12.0, "i": -7, "t": true, "z": null, "s": "a b", "e": ""})");
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("n")), "12.0");
  EXPECT_DOUBLE_EQ(root->Item("n")->AsDouble(), 12.0);
  EXPECT_EQ(root->Item("n")->AsInt(), 0);  // a decimal point is not an integer
  EXPECT_EQ(root->Item("i")->AsInt(), -7);
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("t")), "true");
  // null is present, with the text null.
  EXPECT_FALSE(ClientJsonNode::NodeEquals(root->Item("z"), nullptr));
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("z")), "null");
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("s")), "a b");
  // An empty string is a value like any other.
  EXPECT_FALSE(ClientJsonNode::NodeEquals(root->Item("e"), nullptr));
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("e")), "");
  // The null and the empty string count as members too; neither is treated as missing.
  EXPECT_EQ(root->Count(), 6);
}

TEST(ClientJsonNodeParse, MissingMembersReadAsNoText) {
  ClientJsonNodePtr root = ParseOk(R"({"a":{"b":[1,2]}})");
  ClientJsonNodePtr missing = root->Item("nope");
  EXPECT_TRUE(missing->IsLazy());
  EXPECT_TRUE(ClientJsonNode::NodeEquals(missing, nullptr));
  EXPECT_EQ(ClientJsonNode::AsString(missing), std::nullopt);
  // Item("x") gives a placeholder below the object a, and Item("y") another below that one, so a
  // chain through missing members needs no null check at each step.
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("a")->Item("x")->Item("y")), std::nullopt);
  ClientJsonNodePtr list = root->Item("a")->Item("b");
  EXPECT_TRUE(list->Item(-1)->IsLazy());
  EXPECT_TRUE(list->Item(2)->IsLazy());
  EXPECT_EQ(list->Item(1)->AsInt(), 2);
  // Objects by index and value nodes give absent, not placeholders.
  EXPECT_EQ(root->Item(-1), nullptr);
  // The object has one member, so index 1 is just past the end. An array gives a placeholder for
  // the same mistake, so callers that index objects must check for null.
  EXPECT_EQ(root->Item(1), nullptr);
  EXPECT_EQ(list->Item(0)->Item("x"), nullptr);
  EXPECT_EQ(list->Item(0)->Item(0), nullptr);
  // An array or object reads as the empty text.
  EXPECT_EQ(ClientJsonNode::AsString(list), "");
}

TEST(ClientJsonNodeParse, ReadingNumbersOfAMissingMemberInsertsNothing) {
  ClientJsonNodePtr root = ParseOk(R"({"a":"1"})");
  // Each Item call hands out a new placeholder that is never attached here, so the count stays 1
  // and the written text is unchanged.
  EXPECT_EQ(root->Item("count")->AsInt(), 0);
  EXPECT_EQ(root->Item("rate")->AsDouble(), 0.0);
  EXPECT_EQ(root->Count(), 1);
  EXPECT_TRUE(root->Item("count")->IsLazy());
  EXPECT_EQ(root->ToString(), R"({"a":"1"})");
}

TEST(ClientJsonNodeParse, NamesAreKeptAsWritten) {
  // Spaces inside the quotes belong to the name whatever ends the member.
  ClientJsonNodePtr root = ParseOk(R"({" a ":1," b ":[2]," c ":3})");
  // The three values end differently: the first at a comma, the second is an array, and the third
  // ends at the closing brace. Each way of storing a member must keep the spaces in its name.
  EXPECT_EQ(root->Item(" a ")->AsInt(), 1);
  EXPECT_EQ(root->Item(" b ")->Count(), 1);
  EXPECT_EQ(root->Item(" c ")->AsInt(), 3);
  // The empty name is a name.
  ClientJsonNodePtr empty = ParseOk(R"({"":"x","y":{"":2}})");
  EXPECT_EQ(ClientJsonNode::AsString(empty->Item("")), "x");
  EXPECT_EQ(empty->Item("y")->Item("")->AsInt(), 2);
  EXPECT_EQ(empty->ToString(), R"({"":"x","y":{"":"2"}})");
}

TEST(ClientJsonNodeParse, DuplicatedNameKeepsTheLastValueAtTheFirstPlace) {
  ClientJsonNodePtr root = ParseOk(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(root->Count(), 2);
  // The second a replaces the node in the existing place, so index 0 reads 3 and b stays at index
  // 1.
  EXPECT_EQ(root->Item(0)->AsInt(), 3);
  EXPECT_EQ(root->Item(1)->AsInt(), 2);
}

TEST(ClientJsonNodeParse, QuotesEscapesAndLineBreaks) {
  // In the C++ literal, raw holds a real line feed while esc holds backslash sequences for the
  // parser to decode. The surrogate pair d83d and de00 joins into one four-byte UTF-8 character,
  // and the lone d800 becomes the replacement character EF BF BD.
  ClientJsonNodePtr root = ParseOk("{\"raw\":\"a\nb\",\"esc\":\"a\\nb\\t\\\"\\\\\\/\\u00e9\\ud83d\\ude00\\ud800\"}");
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("raw")), "ab");  // a raw line feed is dropped
  EXPECT_EQ(ClientJsonNode::AsString(root->Item("esc")), "a\nb\t\"\\/\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
  // A reverse solidus outside quotes takes the code unit after it along.
  EXPECT_EQ(ParseOk(R"([1\x2])")->Item(0)->Value(), "12");
  // Brackets, colons and commas inside quotes are text.
  ClientJsonNodePtr text = ParseOk(R"(["[{:,}]"])");
  EXPECT_EQ(text->Item(0)->Value(), "[{:,}]");
}

TEST(ClientJsonNodeParse, Errors) {
  struct Case {
    std::string_view text;
    std::string_view fragment;
  };
  // The fragments are matched against the exception message, so rewording a parser message can
  // break this test. In the third case the comma ends a member while no container is open; the
  // last two lack four hexadecimal digits after the u.
  const std::vector<Case> cases = {
      {"[1]]", "closing"},
      {"[\"abc]", "quotation"},
      {"\"a\":1,", "outside"},
      {"[\"a\\", "end"},
      {"[\"\\u12\"]", "\\u"},
      {"[\"\\u12g4\"]", "\\u"},
  };
  for (const Case& c : cases) {
    try {
      ClientJsonNode::Parse(c.text);
      // Reached only when Parse returns normally. An exception of another type is not caught below
      // and fails the test as well.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ClientJsonParseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.text << ": " << e.what();
    }
  }
}

TEST(ClientJsonNodeParse, NestingIsLimitedTo100Levels) {
  const std::string ok = std::string(100, '[') + std::string(100, ']');
  EXPECT_NE(ClientJsonNode::Parse(ok), nullptr);
  // Unclosed containers are otherwise accepted, so for the unclosed text below it is the depth
  // limit that has to raise the error.
  const std::string deep = std::string(101, '[') + std::string(101, ']');
  EXPECT_THROW(ClientJsonNode::Parse(deep), ClientJsonParseError);
  // A deep unclosed text does not run the stack out either.
  EXPECT_THROW(ClientJsonNode::Parse(std::string(1000000, '{')), ClientJsonParseError);
}

TEST(ClientJsonNodeParse, SeveralTopLevelContainersGiveTheLastOne) {
  ClientJsonNodePtr root = ParseOk(R"({"a":1} [2,3])");
  ASSERT_TRUE(root->IsArray());
  // The count of 2 belongs to the array; the object before it is no longer reachable from the
  // result.
  EXPECT_EQ(root->Count(), 2);
  // An unfinished scalar at the end is dropped; unclosed containers stand.
  ClientJsonNodePtr open = ParseOk(R"({"a":1,"b":2)");
  // The comma completes a, but neither a comma nor a brace follows the 2, so b is never stored and
  // one member remains.
  EXPECT_EQ(open->Count(), 1);
}

TEST(ClientJsonNodeWrite, ParsedScalarsAreWrittenQuoted) {
  ClientJsonNodePtr root = ParseOk(R"({"a": 1, "b": [true, null, 2.5], "c": {"d": "x"}})");
  // Numbers, booleans and null all come back as quoted texts, so parsing and writing does not
  // preserve JSON types.
  EXPECT_EQ(root->ToString(), R"({"a":"1","b":["true","null","2.5"],"c":{"d":"x"}})");
}

TEST(ClientJsonNodeWrite, TypedValuesAreWrittenUnquoted) {
  auto object = ClientJsonNodeObject::Make();
  // A double cannot hold this value and would give 9007199254740992, so a detour through double
  // would show in the last digit.
  object->Add("big", int64_t{9007199254740993});  // above 2^53: all 64 bits stay
  object->Add("min", int64_t{INT64_MIN});
  object->Add("seven", int64_t{7});
  object->Add("flag", true);
  object->Add("rate", 0.25);
  object->Add("tiny", 1e-7);
  object->Add("nan", std::numeric_limits<double>::quiet_NaN());
  // The typed add widens a float to double and an int to 64 bits. Building the nodes directly
  // covers the float and 32-bit constructors instead.
  object->Add("sub", std::make_shared<ClientJsonNodeValue>(1.5f));
  object->Add("i", std::make_shared<ClientJsonNodeValue>(int32_t{-3}));
  object->Add("t", ClientJsonNode::FromText(std::string("say \"hi\"")));
  EXPECT_EQ(object->ToString(),
            R"({"big":9007199254740993,"min":-9223372036854775808,"seven":7,"flag":true,"rate":0.25,)"
            R"("tiny":1E-07,"nan":null,"sub":1.5,"i":-3,"t":"say \"hi\""})");
  EXPECT_EQ(object->Item("big")->Value(), "9007199254740993");
  // A parse of what was written reads the numbers back.
  ClientJsonNodePtr again = ParseOk(object->ToString());
  EXPECT_EQ(again->Item("seven")->AsInt(), 7);
  EXPECT_EQ(again->Item("big")->Value(), "9007199254740993");
}

TEST(ClientJsonNodeWrite, EmptyNamesGetRandomNames) {
  auto object = ClientJsonNodeObject::Make();
  object->Add(ClientJsonNode::FromText(std::string("one")));
  // Add replaces an empty name with a random one, whereas the parser keeps it as a real name.
  object->Add("", ClientJsonNode::FromText(std::string("two")));
  object->Add(std::nullopt, int64_t{3});  // the typed add keeps its value
  ASSERT_EQ(object->Count(), 3);
  std::vector<std::string> names;
  for (const auto& member : *object) names.push_back(member.name);
  for (const std::string& name : names) EXPECT_TRUE(IsRandomName(name)) << name;
  EXPECT_NE(names[0], names[1]);
  EXPECT_EQ(object->Item(2)->Value(), "3");
}

TEST(ClientJsonNodeWrite, ValueChangesTheTextButNotTheTypedValue) {
  auto node = std::make_shared<ClientJsonNodeValue>(int32_t{5});
  node->AsInt(9);
  EXPECT_EQ(node->AsInt(), 9);
  // The writer uses the typed value fixed at construction, so the text reads 9 while the output is
  // still 5. To change what is written, replace the member with a new node.
  EXPECT_EQ(node->ToString(), "5");
  node->AsBool(true);
  EXPECT_EQ(node->Value(), "true");
  node->AsDouble(0.1);
  EXPECT_EQ(node->Value(), "0.1");
  node->AsFloat(1.0f / 3.0f);
  EXPECT_EQ(node->Value(), "0.3333333");
  // On containers the number writers do nothing.
  auto array = ClientJsonNodeArray::Make();
  array->AsInt(3);
  EXPECT_EQ(array->ToString(), "[]");
}

TEST(ClientJsonNodeWrite, AbsentValuesCannotBeWritten) {
  auto node = ClientJsonNode::FromText(std::nullopt);
  EXPECT_EQ(node->Value(), std::nullopt);
  EXPECT_THROW(node->ToString(), classlib::InvalidOperationError);
  auto array = ClientJsonNodeArray::Make();
  // Adding the absent node succeeds; the error comes later, when the array is written.
  array->Add(ClientJsonNodePtr());
  EXPECT_THROW(array->ToString(), classlib::InvalidOperationError);
}

TEST(ClientJsonNodeWrite, EscapeCoversEveryControlCharacter) {
  EXPECT_EQ(ClientJsonNode::Escape("a\tb\"c"), "a\\tb\\\"c");
  EXPECT_EQ(ClientJsonNode::Escape("\b\f\n\r\\"), "\\b\\f\\n\\r\\\\");
  EXPECT_EQ(ClientJsonNode::Escape(std::string("\x0b\x01\x1f\x7f", 4)), "\\u000b\\u0001\\u001f\\u007f");
  // The explicit length is needed because a plain C string would end at the zero byte and give an
  // empty text.
  EXPECT_EQ(ClientJsonNode::Escape(std::string("\0", 1)), "\\u0000");
  EXPECT_EQ(ClientJsonNode::Escape("/\xC3\xA9"), "/\xC3\xA9");
  // What is escaped reads back the same.
  const std::string every = [] {
    std::string s;
    for (int c = 0; c < 128; ++c) s.push_back(static_cast<char>(c));
    return s + "\xC3\xA9";
  }();
  // Unescaped, the quotation mark would end the string early and the line feed would be dropped,
  // so equality depends on the escapes.
  ClientJsonNodePtr back = ParseOk("[\"" + ClientJsonNode::Escape(every) + "\"]");
  EXPECT_EQ(back->Item(0)->Value(), every);
}

TEST(ClientJsonNodeLazy, WritingThroughAPlaceholderCreatesTheMember) {
  auto root = ClientJsonNodeObject::Make();
  root->Item("score")->AsInt(12);
  // The write travels upwards: the inner placeholder hands its value node to the outer one, which
  // attaches a new object holding it to the root.
  root->Item("outer")->Item("inner")->AsBool(false);
  root->Item("list")->Add(ClientJsonNode::FromText(std::string("x")));
  EXPECT_EQ(root->ToString(), R"({"score":12,"outer":{"inner":false},"list":["x"]})");
  EXPECT_EQ(root->Item("score")->AsInt(), 12);  // the real member now
  // A placeholder of an array appends.
  auto array = ClientJsonNodeArray::Make();
  // The index is not honoured as a position: writing through element 5 of an empty array gives one
  // element, with no padding.
  array->Item(5)->AsDouble(2.5);
  EXPECT_EQ(array->ToString(), "[2.5]");
  // Writing twice through one placeholder is a usage error.
  ClientJsonNodePtr once = root->Item("once");
  // The first write attaches a node and lets the parent go, so this handle is spent. A fresh
  // Item("once") returns the real member.
  once->AsInt(1);
  EXPECT_THROW(once->AsInt(2), classlib::InvalidOperationError);
}

TEST(ClientJsonNodeObject, RemovedPlacesAreReusedNewestFirst) {
  ClientJsonNodePtr root = ParseOk(R"({"a":1,"b":2,"c":3,"d":4})");
  EXPECT_EQ(root->Remove("b")->AsInt(), 2);
  EXPECT_EQ(root->Remove("d")->AsInt(), 4);
  EXPECT_EQ(root->Remove("zz"), nullptr);
  root->Add("e", int64_t{5});
  root->Add("f", int64_t{6});
  root->Add("g", int64_t{7});
  // The freed places are 1 (b) and then 3 (d). The newest is reused first, so e takes 3, f takes
  // 1, and g is appended once none are left. Member order is place order, not insertion order.
  EXPECT_EQ(root->ToString(), R"({"a":"1","f":6,"c":"3","e":5,"g":7})");
  EXPECT_EQ(root->Item(3)->AsInt(), 5);
  EXPECT_EQ(root->Count(), 5);
}

TEST(ClientJsonNodeEquality, PlaceholdersEqualAbsent) {
  ClientJsonNodePtr root = ParseOk(R"({"a":1})");
  ClientJsonNodePtr a = root->Item("a");
  EXPECT_TRUE(ClientJsonNode::NodeEquals(nullptr, nullptr));
  EXPECT_TRUE(ClientJsonNode::NodeDiffers(a, nullptr));
  EXPECT_TRUE(ClientJsonNode::NodeEquals(a, root->Item("a")));
  EXPECT_TRUE(root->Item("x")->Equals(nullptr));
  EXPECT_FALSE(a->Equals(nullptr));
  // Two placeholders for the same missing name are distinct nodes, and neither side is null, so
  // identity decides. A placeholder counts as absent only as the first argument, against a null
  // second one.
  EXPECT_FALSE(ClientJsonNode::NodeEquals(root->Item("x"), root->Item("x")));
}

TEST(ClientJsonNodeNumbers, IntegerAndLenientReads) {
  struct Case {
    std::string text;
    int32_t as_int;
    double as_double;
  };
  // 2147483648 is one above the 32-bit maximum and reads as 0 instead of wrapping. The lenient
  // read accepts exponents, group commas, a currency sign, and both parentheses and a trailing
  // minus as negative signs.
  const std::vector<Case> cases = {
      {" 42 ", 42, 42},           {"-17", -17, -17},         {"+5", 5, 5},
      {"2147483648", 0, 2147483648.0}, {"1e3", 0, 1000},     {"1,234.5", 0, 1234.5},
      {"(12)", 0, -12},           {"12-", 0, -12},           {"\xC2\xA4 3.5", 0, 3.5},
      {"abc", 0, 0},              {"", 0, 0},                {"--1", 0, 0},
  };
  for (const Case& c : cases) {
    auto node = ClientJsonNode::FromText(c.text);
    EXPECT_EQ(node->AsInt(), c.as_int) << c.text;
    EXPECT_DOUBLE_EQ(node->AsDouble(), c.as_double) << c.text;
  }
  EXPECT_EQ(ClientJsonNode::FromText(std::nullopt)->AsInt(), 0);
}

TEST(ClientJsonNodeRoundTrip, WhatIsParsedIsWrittenBackEqual) {
  const std::vector<std::string_view> texts = {
      R"({"result":{"success":"true","count":"3","entries":[{"name":"Ann","value":"12"},{"name":"","value":"-4.5"}]}})",
      R"([[],{},[[["deep"]]],"",{"":""}])",
      "{\"ctl\":\"\\u0001\\u001f\\b\\f\\n\\r\\t\\\"\\\\\",\"utf\":\"\xC3\xA9\xE2\x82\xAC\"}",
      R"({"a b":"c d","\"q\"":"[x]"})",
  };
  for (std::string_view text : texts) {
    ClientJsonNodePtr first = ParseOk(text);
    const std::string written = first->ToString();
    ClientJsonNodePtr second = ParseOk(written);
    EXPECT_EQ(second->ToString(), written) << text;
  }
  // The exact comparison works because this text is compact and quotes its scalars; a bare number
  // would come back quoted.
  EXPECT_EQ(ParseOk(texts[0])->ToString(), texts[0]);
}

}  // namespace
}  // namespace game::scores::json

namespace game::scores::json {
namespace {

TEST(ClientJsonNodeObject, LargeObjectsFindEveryMember) {
  auto object = ClientJsonNodeObject::Make();
  // Thirty members exceed the size up to which places are searched in order, so lookups here use
  // the name index, which must follow removals, reuse and replacement.
  for (int i = 0; i < 30; ++i) object->Add("m" + std::to_string(i), int64_t{i});
  for (int i = 0; i < 30; i += 3) EXPECT_EQ(object->Remove("m" + std::to_string(i))->AsInt(), i);
  EXPECT_EQ(object->Count(), 20);
  object->Add("new", int64_t{99});  // takes the place of the last removed member
  // The last removal freed place 27. Of the 27 places before it, the nine multiples of 3 are
  // empty, leaving 18 members, so the new one has index 18.
  EXPECT_EQ(object->Item(18)->AsInt(), 99);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(object->Contains("m" + std::to_string(i)), i % 3 != 0) << i;
    if (i % 3 != 0) {
      EXPECT_EQ(object->Item("m" + std::to_string(i))->AsInt(), i);
    }
  }
  // m1 still exists, so this replaces its node and the count stays at 20 survivors plus the one
  // new member.
  object->Add("m1", int64_t{-1});
  EXPECT_EQ(object->Item("m1")->AsInt(), -1);
  EXPECT_EQ(object->Count(), 21);
}

}  // namespace
}  // namespace game::scores::json
