/*
 * Checks the writer through its output text: the exact JSON for nested calls, the escapes, the
 * form of doubles, and the behaviour with validation on and off. The double cases also pass the
 * text back through ClientJsonReader to confirm the token type. Cases are kept in tables, and each
 * one gets a fresh string and writer, so no scope state carries over.
 */
#include "game/scores/json/client_json_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace game::scores::json {
namespace {

TEST(ClientJsonWriter, WritesCompactJson) {
  std::string out;
  ClientJsonWriter writer(out);
  writer.BeginObject();
  writer.WriteName("a");
  writer.WriteInt(1);
  writer.WriteName("b");
  writer.WriteString("x");
  writer.WriteName("list");
  writer.BeginArray();
  // 2 to the 40th is 1099511627776, beyond 32 bits, so a narrowing on the way to the text would
  // show.
  writer.WriteLong(int64_t{1} << 40);
  writer.BeginObject();
  writer.EndObject();
  writer.BeginArray();
  writer.EndArray();
  writer.WriteBool(false);
  writer.WriteString(std::nullopt);
  writer.EndArray();
  writer.WriteName("o");
  writer.BeginObject();
  writer.WriteName("n");
  writer.WriteDouble(-2.5);
  writer.EndObject();
  writer.EndObject();
  EXPECT_EQ(out, R"({"a":1,"b":"x","list":[1099511627776,{},[],false,null],"o":{"n":-2.5}})");
}

TEST(ClientJsonWriter, EscapesEveryCharacterOutsidePrintableAscii) {
  std::string out;
  ClientJsonWriter writer(out);
  writer.BeginArray();
  // The solidus is expected unescaped and DEL escaped. C3 A9 is one code point and gives one unit,
  // 00E9; the four bytes F0 9F 98 80 are U+1F600 and give the pair D83D DE00.
  writer.WriteString("\"\\\t\x01/\xC3\xA9\x7F\b\f\n\r\xF0\x9F\x98\x80");
  writer.EndArray();
  EXPECT_EQ(out, R"(["\"\\\t\u0001/\u00E9\u007F\b\f\n\r\uD83D\uDE00"])");
}

TEST(ClientJsonWriter, DoublesKeepFifteenDigitsAndReadBackAsDoubles) {
  struct Case {
    double value;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {1.0, "1.0"},
      {0.5, "0.5"},
      {1e20, "1E+20"},
      {123456789.123456789, "123456789.123457"},
      {-0.0, "-0.0"},
      {1e-5, "1E-05"},
      {100000000000000.0, "100000000000000.0"},
      {1e15, "1E+15"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    std::string out;
    ClientJsonWriter writer(out);
    writer.BeginArray();
    writer.WriteDouble(c.value);
    writer.EndArray();
    EXPECT_EQ(out, "[" + std::string(c.text) + "]") << c.value;
    // A not-a-number or infinity has become null, which has no double token to check.
    if (c.text == "null") continue;
    ClientJsonReader reader(out);
    ASSERT_TRUE(reader.Read());
    // The first Read takes the opening bracket, the second the number.
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.Token(), ClientJsonToken::Double) << out;
  }
}

// The steps before the last one in each case are valid, so the error has to come from the last.
TEST(ClientJsonWriter, ValidationRefusesIllFormedCalls) {
  using Step = std::function<void(ClientJsonWriter&)>;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string_view message;
    std::string_view written;  // what stands in the text when the error comes
  };
  const Step begin_object = [](ClientJsonWriter& w) { w.BeginObject(); };
  const Step end_object = [](ClientJsonWriter& w) { w.EndObject(); };
  const Step begin_array = [](ClientJsonWriter& w) { w.BeginArray(); };
  const Step end_array = [](ClientJsonWriter& w) { w.EndArray(); };
  const Step name = [](ClientJsonWriter& w) { w.WriteName("k"); };
  const Step value = [](ClientJsonWriter& w) { w.WriteInt(1); };
  const std::vector<Case> cases = {
      {"a value at the top level", {value}, "No value", ""},
      {"a value after a value in an object", {begin_object, name, value, value}, "No value", R"({"k":1)"},
      {"a close right after a name", {begin_object, name, end_object}, "No object", R"({"k":)"},
      {"an array closed as an object", {begin_array, end_object}, "No object", "["},
      {"an object closed as an array", {begin_object, end_array}, "No array", "{"},
      {"a container where a name is due", {begin_object, begin_array}, "property name is expected", "{"},
      {"a name in an array", {begin_array, name}, "No property name", "["},
      {"anything after the end", {begin_array, end_array, begin_array}, "complete", "[]"},
  };
  for (const Case& c : cases) {
    std::string out;
    ClientJsonWriter writer(out);
    try {
      for (const Step& step : c.steps) step(writer);
      // Reached only when no step threw; the failure is recorded and the remaining cases still
      // run.
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const ClientJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
    // The output of the accepted steps must remain and the refused step must have added nothing,
    // not even a comma.
    EXPECT_EQ(out, c.written) << c.what;
  }
}

TEST(ClientJsonWriter, WithoutValidationNothingFails) {
  std::string out;
  ClientJsonWriter writer(out);
  writer.Validate(false);
  // The root counts entries like a container does: the first value makes the count 1, the second
  // makes it 2 and so brings a comma. EndObject then writes its brace without a separator and
  // leaves the root on the stack.
  writer.WriteInt(1);
  writer.WriteInt(2);
  writer.EndObject();
  EXPECT_EQ(out, "1,2}");
  EXPECT_THROW(ClientJsonWriter(static_cast<std::string*>(nullptr)), classlib::ArgumentError);
}

}  // namespace
}  // namespace game::scores::json
