// The answer readers and the filling of records by field name.
#include "game/scores/response_parser.h"

#include <gtest/gtest.h>

namespace game::scores {
namespace {

// Wraps a response in the envelope: {"count":12} becomes {"result":{"response":{"count":12}}}.
std::string Answer(const std::string& response) { return "{\"result\":{\"response\":" + response + "}}"; }

// Has one field for each type a FieldRef can point to. The numbers start at -1, so a field that
// was left alone differs from one filled with 0.
struct Sample : ServiceResult, FieldRecord {
  std::optional<std::string> name;
  std::string detail;
  DateTime when{};
  bool active = false;
  double ratio = -1;
  std::int32_t rank = -1;
  std::int64_t big = -1;
  // The table points into this very object, so it must not outlive it, and a copy needs a table of
  // its own.
  FieldTable Fields() override {
    return {{"name", &name}, {"detail", &detail}, {"when", &when}, {"active", &active},
            {"ratio", &ratio}, {"rank", &rank}, {"big", &big}};
  }
};

TEST(ResponseParserTest, CountAndSuccess) {
  const ResponseParser p;
  EXPECT_EQ(p.GetCount(Answer("{\"success\":\"true\"}")), -1);
  // A count that is present but not a number gives 0; -1 is kept for a missing one.
  EXPECT_EQ(p.GetCount(Answer("{\"count\":\"abc\"}")), 0);
  EXPECT_EQ(p.GetCount(Answer("{\"count\":12}")), 12);
  EXPECT_TRUE(p.IsSuccess(Answer("{\"success\":\" TRUE \"}")));
  // A JSON false and the text "false" read alike, since the node is turned into text first.
  EXPECT_FALSE(p.IsSuccess(Answer("{\"success\":false}")));
  EXPECT_THROW(p.IsSuccess(Answer("{}")), classlib::FormatError);
  EXPECT_THROW(p.IsSuccess(Answer("{\"success\":\"yes\"}")), classlib::FormatError);
  EXPECT_EQ(p.GetPayload("boards", Answer("{\"boards\":[1,2]}"))->Count(), 2);
  // The placeholder for a missing member compares equal to nullptr, which is how callers tell it
  // from real data.
  EXPECT_TRUE(json::ClientJsonNode::NodeEquals(p.GetPayload("boards", Answer("{}")), nullptr));
}

TEST(ResponseParserTest, FillFieldsByExactName) {
  const ResponseParser p;
  Sample s;
  p.FillFields(s, json::ClientJsonNode::Parse(
                      "{\"name\":\"ann\",\"Rank\":\"5\",\"detail\":{\"a\":\"1\"},\"when\":\"2026-12-27T08:00:00Z\","
                      "\"active\":\"True\",\"ratio\":\"0.25\",\"rank\":\"7\",\"big\":\"9007199254740993\"}"));
  EXPECT_EQ(s.name, "ann");
  EXPECT_EQ(s.detail, "{\"a\":\"1\"}");  // an object member gives its JSON text
  EXPECT_EQ(s.when.year, 2026);
  EXPECT_EQ(s.when.hour, 8);
  EXPECT_TRUE(s.active);
  EXPECT_DOUBLE_EQ(s.ratio, 0.25);
  EXPECT_EQ(s.rank, 7);  // "Rank" differs in case and is skipped
  // 2^53 + 1 would lose its last digit on the way through a double.
  EXPECT_EQ(s.big, 9007199254740993);
}

TEST(ResponseParserTest, NullAndBadTexts) {
  const ResponseParser p;
  Sample s;
  p.FillFields(s, json::ClientJsonNode::Parse("{\"when\":\"null\",\"ratio\":\"null\"}"));
  EXPECT_EQ(s.when.year, 1);  // unchanged
  EXPECT_DOUBLE_EQ(s.ratio, -1);
  // Integer fields do not skip null as dates and doubles do.
  EXPECT_THROW(p.FillFields(s, json::ClientJsonNode::Parse("{\"rank\":\"null\"}")), classlib::FormatError);
  EXPECT_THROW(p.FillFields(s, json::ClientJsonNode::Parse("{\"rank\":\"99999999999\"}")), classlib::OverflowError);
  Sample t;
  // Members are filled in the order of the JSON text, so name is stored before "maybe" fails as a
  // boolean.
  EXPECT_THROW(p.FillFields(t, json::ClientJsonNode::Parse("{\"name\":\"kept\",\"active\":\"maybe\"}")),
               classlib::FormatError);
  EXPECT_EQ(t.name, "kept");  // filled before the error
  EXPECT_THROW(p.FillFields(t, json::ClientJsonNode::Parse("[1]")), classlib::InvalidCastError);
}

TEST(ResponseParserTest, ExceptionsAndPairs) {
  const ServiceException plain("m");
  EXPECT_EQ(plain.GetErrorCode(), 0);
  const ServiceException2 coded("m", 400, 1500);
  EXPECT_EQ(coded.GetErrorCode(), 1500);
  EXPECT_EQ(coded.details, "m");
  NameValuePair pair;
  pair.SetName("a");
  pair.SetValue("b");
  EXPECT_EQ(pair.ToString(), "name: a, value: b");
  pair.SetValue(std::nullopt);
  // With the value absent, the text falls back to one that holds the type name.
  EXPECT_NE(pair.ToString().find("NameValuePair"), std::string::npos);
}

}  // namespace
}  // namespace game::scores
