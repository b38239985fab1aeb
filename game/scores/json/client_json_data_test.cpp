/*
 * Checks the data node first on its own and then through trees that the mapper builds from text.
 * Most tests change a node step by step and compare the exact text from ToJson, so member order,
 * number form and null handling are checked together. Access that does not fit a node's kind is
 * expected to raise a particular error type, which callers can rely on. The mapper tests also feed
 * written text back into ParseData, so reader, node and writer have to agree.
 */
#include "game/scores/json/client_json_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/scores/json/client_json_mapper.h"

namespace game::scores::json {
namespace {

// Returns a shared node because Insert, CastToString and Equals work on node pointers and do not
// take a plain text.
ClientJsonDataPtr Text(std::string text) { return std::make_shared<ClientJsonData>(std::move(text)); }

TEST(ClientJsonData, AnEmptyNodeTakesTheKindOfItsFirstAccess) {
  ClientJsonData empty;
  EXPECT_EQ(empty.GetJsonType(), ClientJsonType::None);
  // Count is a const read and cannot settle the kind, so a node of kind None raises here instead
  // of counting as an empty collection.
  EXPECT_THROW(empty.Count(), classlib::InvalidOperationError);
  // A read by name makes it an object, then finds nothing.
  EXPECT_THROW(empty.Item("a"), classlib::KeyNotFoundError);
  EXPECT_TRUE(empty.IsObject());
  EXPECT_EQ(empty.Count(), 0);
  // Add with a single argument is the list append. The read by name above has already fixed the
  // kind as object, and a fixed kind is not turned into another by access.
  EXPECT_THROW(empty.Add(1), classlib::InvalidOperationError);

  ClientJsonData list;
  EXPECT_EQ(list.Add(7), 0);
  EXPECT_TRUE(list.IsArray());
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list.Contains("a"), classlib::InvalidOperationError);
  EXPECT_THROW(list.Item("a", 1), classlib::InvalidOperationError);
}

TEST(ClientJsonData, ValuesKeepTheirKind) {
  ClientJsonData long_node(int64_t{5});
  EXPECT_TRUE(long_node.IsLong());
  EXPECT_EQ(long_node.GetLong(), 5);
  // There is no narrowing between integer kinds: 5 would fit 32 bits, but the node was made from a
  // 64-bit value.
  EXPECT_THROW(long_node.GetInt(), classlib::InvalidOperationError);
  EXPECT_THROW(ClientJsonData(1.5f), classlib::ArgumentError);
  ClientJsonData object;
  EXPECT_THROW(object.Item("f", 1.5f), classlib::ArgumentError);

  ClientJsonData boolean(true);
  EXPECT_EQ(boolean.ToString(), "True");  // a diagnostic text
  EXPECT_EQ(boolean.ToJson(), "true");
  EXPECT_EQ(ClientJsonData(int32_t{-3}).ToJson(), "-3");
  // The written text keeps a fraction, so reading it back gives a Double again and not an Int.
  EXPECT_EQ(ClientJsonData(2.0).ToJson(), "2.0");
  EXPECT_EQ(ClientJsonData("x").ToJson(), "\"x\"");
  // A node of kind None writes nothing only at the top; inside a container it becomes null.
  EXPECT_EQ(ClientJsonData().ToJson(), "");

  ClientJsonData node;
  node.SetInt(4);
  EXPECT_EQ(node.GetInt(), 4);
  // An absent text still makes the node a String; only the written form is null.
  node.SetString(std::nullopt);
  EXPECT_TRUE(node.IsString());
  EXPECT_EQ(node.ToJson(), "null");
  // Changing the kind converts nothing: the 4 set earlier stays with the Int kind, and the double
  // reads as its initial zero.
  node.SetJsonType(ClientJsonType::Double);
  EXPECT_EQ(node.GetDouble(), 0.0);
}

TEST(ClientJsonData, CastToString) {
  EXPECT_EQ(ClientJsonData::CastToString(Text("t")), "t");
  EXPECT_THROW(ClientJsonData::CastToString(std::make_shared<ClientJsonData>(1)), classlib::InvalidCastError);
  EXPECT_THROW(ClientJsonData::CastToString(nullptr), classlib::NullReferenceError);
}

TEST(ClientJsonData, MembersKeepTheirInsertionPlace) {
  ClientJsonData object;
  object.Item("b", 1);
  object.Item("a", 2);
  object.Item("c", 3);
  // Replacing the value leaves "a" in second place, between "b" and "c".
  object.Item("a", "new");
  EXPECT_EQ(object.ToJson(), R"({"b":1,"a":"new","c":3})");
  EXPECT_EQ(object.Keys(), (std::vector<std::string>{"b", "a", "c"}));
  object.Remove("b");
  object.Add("d", nullptr);
  // The refused Add leaves the member as it was, so "d" is still null in the next text.
  EXPECT_THROW(object.Add("d", 1), classlib::ArgumentError);
  EXPECT_EQ(object.ToJson(), R"({"a":"new","c":3,"d":null})");
  object.Item(1, true);  // the second member keeps its name
  EXPECT_EQ(object.ToJson(), R"({"a":"new","c":true,"d":null})");
  EXPECT_TRUE(object.Item("c")->GetBoolean());
  // DictionaryItem reports a missing name as an absent node, whereas Item by name raises for it.
  EXPECT_EQ(object.DictionaryItem("zz"), nullptr);
  // Places count from zero, so with three members 3 is the first place out of range.
  EXPECT_THROW(object.Item(3, 1), classlib::ArgumentOutOfRangeError);
  object.DictionaryClear();
  EXPECT_EQ(object.ToJson(), "{}");
}

TEST(ClientJsonData, ListView) {
  ClientJsonData list;
  list.Add("a");
  // 2 to the power 40 does not fit 32 bits, so this element is a Long.
  list.Add(int64_t{1} << 40);
  list.Add(nullptr);
  list.Insert(0, Text("first"));
  EXPECT_EQ(list.ToJson(), R"(["first","a",1099511627776,null])");
  EXPECT_EQ(list.IndexOf("a"), 1);  // texts compare by value
  EXPECT_TRUE(list.ListContains(nullptr));
  EXPECT_FALSE(list.ListContains("b"));
  // The list goes from first, a, 2^40, null to first, 2^40, null; RemoveAt(2) then drops the null
  // and ListItem replaces "first".
  list.ListRemove("a");
  list.RemoveAt(2);
  list.ListItem(0, 2.5);
  EXPECT_EQ(list.ToJson(), "[2.5,1099511627776]");
  EXPECT_THROW(list.ListItem(5), classlib::ArgumentOutOfRangeError);
  list.ListClear();
  EXPECT_EQ(list.ToJson(), "[]");
}

TEST(ClientJsonData, Equality) {
  ClientJsonData a;
  a.Item("x", 1);
  ClientJsonData b;
  b.Item("x", 1);
  EXPECT_FALSE(a.Equals(&b));  // containers are equal only to themselves
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_TRUE(Text("s")->Equals(Text("s").get()));
  EXPECT_FALSE(Text("s")->Equals(nullptr));
  // The number is the same but the kinds are Int and Long, and the kind is compared too.
  EXPECT_FALSE(ClientJsonData(1).Equals(std::make_shared<ClientJsonData>(int64_t{1}).get()));
  const ClientJsonData nan(std::nan(""));
  EXPECT_TRUE(nan.Equals(&nan));
  EXPECT_TRUE(ClientJsonData().Equals(std::make_shared<ClientJsonData>().get()));
}

TEST(ClientJsonData, KeptJsonTextFollowsEveryChange) {
  ClientJsonDataPtr root = ClientJsonMapper::ParseData(R"({"inner":{"v":1},"list":[1]})");
  // A copy, because ToJson returns a reference to the text the node keeps; held by reference, it
  // would be compared with itself below.
  const std::string first = root->ToJson();
  EXPECT_EQ(&root->ToJson(), &root->ToJson());  // kept while nothing changes
  EXPECT_EQ(root->ToJson(), first);
  // A change below the root is seen by the root.
  root->Item("inner")->Item("v", 2);
  EXPECT_EQ(root->ToJson(), R"({"inner":{"v":2},"list":[1]})");
  root->Item("list")->Add(3);
  EXPECT_EQ(root->ToJson(), R"({"inner":{"v":2},"list":[1,3]})");
  // The element held the Int 1; as a Boolean it shows its own unset field, hence false and not
  // true.
  root->Item("list")->ListItem(0)->SetJsonType(ClientJsonType::Boolean);
  EXPECT_EQ(root->ToJson(), R"({"inner":{"v":2},"list":[false,3]})");
  root->Item("other", 1);
  EXPECT_EQ(root->ToJson(), R"({"inner":{"v":2},"list":[false,3],"other":1})");
}

TEST(ClientJsonData, NoneChildrenAreWrittenAsNull) {
  ClientJsonData object;
  object.Item("n", std::make_shared<ClientJsonData>());
  EXPECT_EQ(object.ToJson(), R"({"n":null})");
}

// --- the mapper -------------------------------------------------------------

TEST(ClientJsonMapper, BuildsOneNodePerValue) {
  // The numbers cover each numeric kind: 2147483648 is one above the largest 32-bit value and
  // becomes a Long, while 1.0 is a Double because of its written form.
  ClientJsonDataPtr root =
      ClientJsonMapper::ParseData(R"({"a":1,"b":2.5,"c":"text","d":true,"e":null,"f":[],"g":2147483648,"h":1.0})");
  ASSERT_TRUE(root->IsObject());
  EXPECT_EQ(root->Keys(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
  EXPECT_EQ(root->Item("a")->GetInt(), 1);
  EXPECT_EQ(root->Item("b")->GetDouble(), 2.5);
  EXPECT_EQ(ClientJsonData::CastToString(root->Item("c")), "text");
  EXPECT_TRUE(root->Item("d")->GetBoolean());
  // Contains is what tells a member whose value is null from a missing one, since the node itself
  // is absent in the first case.
  EXPECT_TRUE(root->Contains("e"));
  EXPECT_EQ(root->Item("e"), nullptr);
  EXPECT_TRUE(root->Item("f")->IsArray());
  EXPECT_EQ(root->Item("f")->Count(), 0);
  EXPECT_TRUE(root->Item("g")->IsLong());
  EXPECT_TRUE(root->Item("h")->IsDouble());

  ClientJsonDataPtr list = ClientJsonMapper::ParseData("[1, null, 3]");
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->ListItem(1), nullptr);
  EXPECT_EQ(list->ListItem(2)->GetInt(), 3);

  // For a repeated name the last value wins, but the member stays where the name first appeared.
  ClientJsonDataPtr twice = ClientJsonMapper::ParseData(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(twice->ToJson(), R"({"a":3,"b":2})");
}

TEST(ClientJsonMapper, EmptyTextsAndErrors) {
  EXPECT_EQ(ClientJsonMapper::ParseData("")->GetJsonType(), ClientJsonType::None);
  EXPECT_EQ(ClientJsonMapper::ParseData(" /* c */ ")->GetJsonType(), ClientJsonType::None);
  // Covers scalars at the top level, an array cut short, a name without a value, a missing comma
  // and 2 to the power 64, which is too large for any 64-bit integer.
  for (std::string_view text : {"true", "false", "null", "\"s\"", "5 ", "5", "[1,", "{\"a\"}", "[1 2]",
                                "[18446744073709551616]"}) {
    EXPECT_THROW(ClientJsonMapper::ParseData(text), ClientJsonError) << text;
  }
}

TEST(ClientJsonMapper, NestingIsLimitedTo100Levels) {
  // ReadNode counts depth from 0, so the innermost of 100 arrays is at depth 99 and passes; the
  // 101st object below is at depth 100 and is refused.
  const std::string ok = std::string(100, '[') + std::string(100, ']');
  EXPECT_EQ(ClientJsonMapper::ParseData(ok)->Count(), 1);
  std::string deep_objects;
  for (int i = 0; i < 101; ++i) deep_objects += "{\"a\":";
  deep_objects += "1" + std::string(101, '}');
  EXPECT_THROW(ClientJsonMapper::ParseData(deep_objects), ClientJsonError);
  // The limit must act while the text is still opening brackets, because ReadNode recurses once
  // per level and this many levels could exhaust the stack.
  EXPECT_THROW(ClientJsonMapper::ParseData(std::string(200000, '[')), ClientJsonError);
}

TEST(ClientJsonMapper, WhatIsParsedIsWrittenBackEqual) {
  const std::vector<std::string_view> texts = {
      R"({"a":1,"b":2.5,"c":"text","d":true,"e":null,"f":[],"g":{},"h":-9223372036854775808,"i":1.0E+300})",
      R"([[[]],[{}],[null,false,0,-0.0,1E-07,"\"\\/\b\f\n\r\t\u0001\u00E9\uD83D\uDE00"]])",
      R"({"":"","nested":{"list":[1,[2,[3,{"deep":"x"}]]]}})",
  };
  for (std::string_view text : texts) {
    ClientJsonDataPtr first = ClientJsonMapper::ParseData(text);
    // The second pass is compared with the written text and not the input, since the input may
    // spell a number differently: 1.0E+300 comes out as 1E+300.
    const std::string written = first->ToJson();
    ClientJsonDataPtr second = ClientJsonMapper::ParseData(written);
    EXPECT_EQ(second->ToJson(), written) << text;
  }
  // Compact texts in the writer's own form come back unchanged.
  EXPECT_EQ(ClientJsonMapper::ParseData(texts[0])->ToJson(),
            R"({"a":1,"b":2.5,"c":"text","d":true,"e":null,"f":[],"g":{},"h":-9223372036854775808,"i":1E+300})");
  EXPECT_EQ(ClientJsonMapper::ParseData(texts[1])->ToJson(), texts[1]);
}

}  // namespace
}  // namespace game::scores::json

namespace game::scores::json {
namespace {

TEST(ClientJsonData, LargeObjectsFindEveryMember) {
  ClientJsonData object;
  // Thirty members are more than the in-order search covers, so these lookups go through the index
  // from name to place.
  for (int i = 0; i < 30; ++i) object.Item("m" + std::to_string(i), i);
  // Removes the ten names divisible by three. Each removal shifts the places of later members, so
  // a stale index would show up in the lookups below.
  for (int i = 0; i < 30; i += 3) object.Remove("m" + std::to_string(i));
  EXPECT_EQ(object.Count(), 20);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(object.Contains("m" + std::to_string(i)), i % 3 != 0) << i;
    if (i % 3 != 0) {
      EXPECT_EQ(object.Item("m" + std::to_string(i))->GetInt(), i);
    }
  }
  object.Item("m1", "again");
  EXPECT_EQ(object.Keys().front(), "m1");
  EXPECT_EQ(ClientJsonData::CastToString(object.Item("m1")), "again");
  // A removed name that is added again counts as new and goes to the end, not back to its old
  // first place.
  object.Add("m0", 0);
  EXPECT_EQ(object.Keys().back(), "m0");
  EXPECT_THROW(object.Add("m2", 0), classlib::ArgumentError);
}

}  // namespace
}  // namespace game::scores::json
