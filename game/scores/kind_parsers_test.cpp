// Every answer kind through the dispatchers, from a table of answer texts,
// and every service error through the error mapper.
#include "game/scores/kind_parsers.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/scores/protocol.h"
#include "game/scores/request_runner.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/testing.h"

namespace game::scores {
namespace {

using game::testing::RecordingCallback;

std::string Answer(const std::string& response) { return "{\"result\":{\"response\":" + response + "}}"; }

template <class T>
std::shared_ptr<T> As(const ServiceResponse& response) {
  const auto* r = std::any_cast<std::shared_ptr<ServiceResult>>(&response);
  return r ? std::dynamic_pointer_cast<T>(*r) : nullptr;
}
ResultList AsList(const ServiceResponse& response) {
  const auto* r = std::any_cast<ResultList>(&response);
  return r ? *r : ResultList{};
}

class KindParsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("app-key", "secret-1");  // registers the parsers
  }
  void TearDown() override { game::testing::RestartScoreClient(); }
  // What the object form hands to OnSuccess.
  static ServiceResponse Object(int kind, const std::string& response) {
    auto cb = std::make_shared<RecordingCallback>();
    RequestRunner::DispatchResponse(Answer(response), cb, KindText(kind));
    EXPECT_EQ(cb->reports(), 1);
    return cb->successes.empty() ? ServiceResponse{} : cb->successes[0];
  }
  static ResultList List(int kind, const std::string& response) {
    auto cb = std::make_shared<RecordingCallback>();
    RequestRunner::DispatchResponseList(Answer(response), cb, KindText(kind));
    EXPECT_EQ(cb->reports(), 1);
    return cb->successes.empty() ? ResultList{} : AsList(cb->successes[0]);
  }

  platform::testing::ScopedEngine engine;
};

struct ObjectCase {
  int kind;
  std::string response;
  std::function<void(const ServiceResponse&)> check;
};

TEST_F(KindParsersTest, EveryKindsObjectFormFromItsAnswer) {
  const std::vector<ObjectCase> cases = {
      {1,
       R"({"success":"true","count":2,"data":{"account":{"user":"ann","token":"t1","name":"Ann",
          "detail":{"level":"3","region":"north"},"texts":["x",5],
          "records":[{"pair":[1.5,2],"label":"L","origin":{"text":"own"},"x":1,"tags":[{"tag":"n1"},7]},
                     {"kind":"g"}]}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind1Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_TRUE(a->success);
         EXPECT_EQ(a->count, -1);
         EXPECT_EQ(a->GetUser(), "ann");
         EXPECT_EQ(a->GetToken(), "t1");
         EXPECT_EQ(a->name, "Ann");
         ASSERT_NE(a->detail, nullptr);
         EXPECT_EQ(a->detail->level, 3);
         EXPECT_EQ(a->texts, (std::vector<std::string>{"x", "5"}));
         ASSERT_EQ(a->records.size(), 2u);
         const Kind1Record& first = *a->records[0];
         ASSERT_NE(first.pair, nullptr);
         EXPECT_DOUBLE_EQ(first.pair->first, 1.5);
         EXPECT_DOUBLE_EQ(first.pair->second, 2.0);
         EXPECT_EQ(first.attachedLabel, "L");
         EXPECT_EQ(first.attachedOrigin, "own");
         EXPECT_EQ(first.restJson, R"({"x":"1","tags":[{"tag":"n1"},"7"]})");  // the tags stay
         ASSERT_EQ(first.tags.size(), 1u);  // the number is skipped
         EXPECT_EQ(first.tags[0]->value, "n1");
         EXPECT_EQ(first.ToString(), "own | " + *first.restJson);
         const Kind1Record& second = *a->records[1];
         EXPECT_EQ(second.attachedKind, "g");
         EXPECT_EQ(second.attachedLabel, "");
         EXPECT_FALSE(second.attachedNote.has_value());  // kind 1 takes the note only when present
         EXPECT_EQ(second.restJson, "{}");
         EXPECT_EQ(second.ToString(), "Kind1Record");
         // The session follows the answer.
         EXPECT_EQ(ServiceApi::GetSessionToken(), "t1");
         EXPECT_EQ(ServiceApi::GetSessionUser(), "ann");
       }},
      {1, R"({"success":"true","data":{"account":{"texts":"x"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind1Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->texts, std::vector<std::string>{"x"});
         EXPECT_TRUE(a->records.empty());
       }},
      {1, R"({"success":"false","count":4})",
       [](const ServiceResponse& r) {
         auto a = As<Kind1Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_FALSE(a->success);
         EXPECT_EQ(a->count, 4);
         EXPECT_FALSE(a->token.has_value());
         EXPECT_TRUE(a->records.empty());
       }},
      {2,
       R"({"success":"true","count":4,"ledger":{"value":"12","entries":[
          {"label":"a","pair":[1,2,3],"moves":[{"step":"s1","amount":"3"},{"step":"s2"}]},{"kind":"n"}]}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind2Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_FALSE(a->success);  // never read for this kind
         EXPECT_EQ(a->count, 4);
         EXPECT_EQ(a->GetValue(), 12);
         ASSERT_EQ(a->entries.size(), 2u);
         const Kind2Entry& e = *a->entries[0];
         EXPECT_EQ(e.attachedLabel, "a");
         EXPECT_EQ(e.attachedKind, "");  // kind 2 always sets these two
         EXPECT_EQ(e.attachedNote, "");
         EXPECT_EQ(e.pair, nullptr);  // three numbers are no pair and stay
         EXPECT_NE(e.restJson->find("\"pair\""), std::string::npos);
         ASSERT_EQ(e.subEntries.size(), 2u);
         EXPECT_EQ(std::dynamic_pointer_cast<Kind2SubEntry>(e.subEntries[0])->amount, 3);
         EXPECT_EQ(std::dynamic_pointer_cast<Kind2SubEntry>(e.subEntries[1])->step, "s2");
         EXPECT_EQ(a->entries[1]->attachedKind, "n");
       }},
      {3, R"({"success":"true","count":1,"items":{"list":{"item":{"id":"i1","quantity":"2"}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind3Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->count, 1);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->quantity, 2);
       }},
      {7, R"({"success":"true","data":{"profile":{"name":"p","level":"4","joined":"2026-12-01T10:00:00Z"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind7Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->name, "p");
         EXPECT_EQ(a->level, 4);
         EXPECT_EQ(a->joined.year, 2026);
         EXPECT_EQ(a->joined.hour, 10);
       }},
      {8,
       R"({"success":"true","count":3,"friends":{"owner":"o","list":{"friend":[
          {"name":"f1","online":"true"},{"name":"f2","online":"false"}]}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind8Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->count, 3);
         EXPECT_EQ(a->owner, "o");
         EXPECT_FALSE(a->status.has_value());
         ASSERT_EQ(a->items.size(), 2u);
         EXPECT_TRUE(a->items[0]->online);
         EXPECT_EQ(a->items[1]->name, "f2");
       }},
      {9, R"({"success":"true","data":{"groups":{"name":"g","size":"2","members":{"member":[{"name":"m1","role":"lead"}]}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind9Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->size, 2);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->role, "lead");
         EXPECT_TRUE(a->children.empty());
       }},
      {10,
       R"({"success":"true","count":1,"data":{"inventory":{"slot":"s","item":"sword","acquired":"2026-12-24T08:00:00Z","source":"shop"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind10Result>(r);
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->ToString(), "slot: s, item: sword, from: shop, acquired: 12/24/2026 08:00:00");
       }},
      {11,
       R"({"success":"true","count":2,"catalog":{"title":"T","list":{"entry":{"code":"c","name":"n","price":"9007199254740993","available":"True"}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind11Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->title, "T");
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->price, 9007199254740993);
         EXPECT_EQ(a->items[0]->ToString(), "code: c, name: n, price: 9007199254740993, available: True");
       }},
      {11, R"({"success":"true","count":5})",
       [](const ServiceResponse& r) {
         auto a = As<Kind11Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->count, 5);
         EXPECT_TRUE(a->items.empty());
       }},
      {12, R"({"success":"true","count":9,"account_items":{"user":"bob","token":"t12","list":{"entry":[{"id":"a","amount":"5"}]}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind12Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->count, -1);  // this kind reads no count
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->amount, 5);
         EXPECT_EQ(ServiceApi::GetSessionToken(), "t12");
         EXPECT_EQ(ServiceApi::GetSessionUser(), "bob");
       }},
      {13, R"({"success":"true","data":{"notice":{"title":"hi","body":"b","posted":"null"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind13Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->title, "hi");
         EXPECT_EQ(a->posted.year, 1);
       }},
      {14,
       R"({"success":"true","count":7,"linked_account":{"user":"u","token":"alt","links":[{"provider":"p1"},{"provider":"p2"}],
          "detail":{"level":"1"},"detail_update":{"level":"2"},"devices":{"device":"d"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind14Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->count, -1);
         ASSERT_EQ(a->itemsA.size(), 2u);
         EXPECT_EQ(a->itemsA[1]->provider, "p2");
         ASSERT_NE(a->detail, nullptr);
         EXPECT_EQ(a->detail->level, 2);  // the second detail member wins
         ASSERT_EQ(a->itemsB.size(), 1u);
         EXPECT_EQ(ServiceApi::GetSessionTokenAlt(), "alt");
         EXPECT_FALSE(ServiceApi::GetSessionToken().has_value());
       }},
      {16, R"({"success":"true","data":{"reward":{"name":"coins","amount":"50"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind16Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->amount, 50);
       }},
      {17, R"({"success":"true","data":{"messages":{"unread":"2","inbox":{"message":{"sender":"s","subject":"j","body":"b"}}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind17Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->unread, 2);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->ToString(), "from: s, subject: j, text: b");
       }},
      {17, R"({"success":"true","data":{"messages":{"inbox":{"message":5}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind17Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_TRUE(a->items.empty());  // a plain number adds nothing here
       }},
      {18, R"({"success":"true","data":{"setting":{"name":"sound","value":"on"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind18Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->value, "on");
       }},
      {19, R"({"success":"true","count":1,"data":{"region":"eu","list":[{"code":"o1","title":"t","price":"1.25"}]}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind19Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->region, "eu");
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->ToString(), "offer: o1, title: t, price: 1.25");
       }},
      {20,
       R"({"success":"true","data":{"purchase":{"order":"o","total":"3.5",
          "lines":{"line":[{"code":"c","quantity":"2","name":"n","price":"1.75"}]},"receipt":{"detail":{"method":"card"}}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind20Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_DOUBLE_EQ(a->total, 3.5);
         ASSERT_EQ(a->entries.size(), 1u);
         EXPECT_EQ(a->entries[0]->ToString(), "name: n, code: c, value: 1.75, quantity: 2");
         ASSERT_NE(a->detail, nullptr);
         EXPECT_EQ(a->detail->method, "card");
       }},
      {20, R"({"success":"true","data":{"purchase":{"lines":{},"receipt":{"detail":{"method":"cash"}}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind20Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_TRUE(a->entries.empty());
         ASSERT_NE(a->detail, nullptr);
         EXPECT_EQ(a->detail->method, "cash");
       }},
      {21,
       R"({"success":"true","data":{"progress":{"chapter":"c1","stages":{"stage":{"name":"s","state":"open",
          "lines":{"line":[{"goal":"g1","value":"1"},{"goal":"g2","state":"done","value":"2"}]}}}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind21Result>(r);
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->entries.size(), 1u);
         EXPECT_EQ(a->entries[0]->ToString(), "name: s, state: open");
         ASSERT_EQ(a->entries[0]->subEntries.size(), 2u);
         EXPECT_EQ(a->entries[0]->subEntries[0]->goal, "g1");
         EXPECT_EQ(a->entries[0]->subEntries[1]->ToString(), "goal: g2, step: , state: done, note: , value: 2");
       }},
      {22, R"({"success":"true","status":{"state":"ok"}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind22Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->state, "ok");
       }},
      {23,
       R"({"success":"true","count":2,"history":{"window":{"period":"week","points":{"point":[
          {"x":"1","y":"2","label":"a"},{"x":"3","y":"4.5","label":"b"}]}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind23Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->period, "week");
         EXPECT_EQ(a->count, 2);
         ASSERT_EQ(a->entries.size(), 2u);
         EXPECT_EQ(a->entries[1]->ToString(), "x: 3, y: 4.5, label: b");
       }},
      {23, R"({"success":"true","history":{"window":{"period":"day"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind23Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->period, "day");
         EXPECT_TRUE(a->entries.empty());
       }},
      {24, R"({"success":"true","data":{"set":{"group":"g","list":{"tag":{"id":"1","name":"red","aliases":["crimson","scarlet"]}}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind24Result>(r);
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->texts, (std::vector<std::string>{"\"crimson\"", "\"scarlet\""}));
         EXPECT_EQ(a->items[0]->ToString(),
                   "id: 1, name: red, owner: , color: , created: , updated: , aliases: [\"crimson\",\"scarlet\"]");
       }},
      {25, R"({"success":"true","featured":{"title":"t","item":{"name":"n"}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind25Result>(r);
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->name, "n");
       }},
      {26, R"({"success":"true","upload":{"file":"f","size":"123"}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind26Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->size, 123);
       }},
      {26, R"({"success":"true","count":3})",
       [](const ServiceResponse& r) {
         auto a = As<Kind26Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->count, 3);
         EXPECT_FALSE(a->file.has_value());
       }},
      {27, R"({"success":"true","data":{"stat":{"name":"s","values":[{"label":"a","value":"1"},{"label":"b"},{"label":"c"}]}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind27Result>(r);
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->entries.size(), 3u);
         EXPECT_EQ(a->entries[2]->label, "c");
       }},
      {27, R"({"success":"true","data":{"stat":{"values":{"label":"only"}}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind27Result>(r);
         ASSERT_NE(a, nullptr);
         ASSERT_EQ(a->entries.size(), 1u);
       }},
      {28, R"({"success":"true","data":{"table":{"board":"b","row":[{"name":"n","rank":"1"}]}}})",
       [](const ServiceResponse& r) {
         auto a = As<Kind28Result>(r);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->board, "b");
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->rank, 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.response);
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("app-key", "secret-1");
    const ServiceResponse r = Object(c.kind, c.response);
    const auto base = As<ServiceResult>(r);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->responseText, Answer(c.response));
    c.check(r);
  }
}

TEST_F(KindParsersTest, OneObjectAndAnArrayOfOneGiveTheSameRecords) {
  for (int kind : {3, 8, 9, 10, 11, 19, 27}) {
    SCOPED_TRACE(kind);
    const std::map<int, std::pair<std::string, std::string>> forms = {
        {3, {R"("items":{"list":{"item":%}})", ""}},
        {8, {R"("friends":{"list":{"friend":%}})", ""}},
        {9, {R"("data":{"groups":{"members":{"member":%}}})", ""}},
        {10, {R"("data":{"inventory":%})", ""}},
        {11, {R"("catalog":{"list":{"entry":%}})", ""}},
        {19, {R"("data":{"list":%})", ""}},
        {27, {R"("data":{"stat":{"values":%}})", ""}},
    };
    std::string shape = forms.at(kind).first;
    const auto with = [&](const std::string& payload) {
      std::string s = shape;
      s.replace(s.find('%'), 1, payload);
      return R"({"success":"true",)" + s + "}";
    };
    const std::string item = R"({"name":"n","code":"c","slot":"s","label":"l"})";
    const auto one = As<ServiceResult>(Object(kind, with(item)));
    const auto many = As<ServiceResult>(Object(kind, with("[" + item + "]")));
    const auto none = As<ServiceResult>(Object(kind, with("[]")));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(many, nullptr);
    ASSERT_NE(none, nullptr);
    const auto count = [](const std::shared_ptr<ServiceResult>& r) -> std::size_t {
      if (auto a = std::dynamic_pointer_cast<Kind3Result>(r)) return a->items.size();
      if (auto a = std::dynamic_pointer_cast<Kind8Result>(r)) return a->items.size();
      if (auto a = std::dynamic_pointer_cast<Kind9Result>(r)) return a->items.size();
      if (auto a = std::dynamic_pointer_cast<Kind10Result>(r)) return a->items.size();
      if (auto a = std::dynamic_pointer_cast<Kind11Result>(r)) return a->items.size();
      if (auto a = std::dynamic_pointer_cast<Kind19Result>(r)) return a->items.size();
      if (auto a = std::dynamic_pointer_cast<Kind27Result>(r)) return a->entries.size();
      return 99;
    };
    EXPECT_EQ(count(one), 1u);
    EXPECT_EQ(count(many), 1u);
    EXPECT_EQ(count(none), 0u);
  }
}

TEST_F(KindParsersTest, TheValueFormOfTheLedgerKind) {
  auto cb = std::make_shared<RecordingCallback>();
  RequestRunner::DispatchValueResponse(Answer(R"({"ledger":{"value":"0"}})"), cb, KindText(2));
  RequestRunner::DispatchValueResponse(Answer(R"({"ledger":{"value":"-3"}})"), cb, KindText(2));
  ASSERT_EQ(cb->successes.size(), 2u);
  ASSERT_NE(cb->record(0), nullptr);
  EXPECT_EQ(typeid(*cb->record(0)), typeid(ServiceResult));
  EXPECT_TRUE(cb->record(0)->success);
  EXPECT_EQ(cb->record(0)->responseText, "{\"result\":{\"response\":{\"value\":0}}}");
  const auto kept = std::dynamic_pointer_cast<Kind2Result>(cb->record(1));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetValue(), -3);
}

struct ListCase {
  int kind;
  std::string response;
  std::size_t records;
  std::function<void(const ResultList&)> check;
};

TEST_F(KindParsersTest, EveryKindsArrayForm) {
  const auto each = [](const ResultList& l, const std::function<void(const ServiceResult&)>& f) {
    for (const auto& r : l) {
      ASSERT_NE(r, nullptr);
      f(*r);
    }
  };
  const std::vector<ListCase> cases = {
      {1, R"({"success":"true","data":{"account":[{"user":"a","records":{"label":"x"}},{"user":"b"}]}})", 2,
       [](const ResultList& l) {
         auto a = std::dynamic_pointer_cast<Kind1Result>(l[0]);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->records.size(), 1u);
         EXPECT_EQ(std::dynamic_pointer_cast<Kind1Result>(l[1])->user, "b");
       }},
      {7, R"({"success":"true","data":{"profile":{"name":"one"}}})", 1, nullptr},
      {7, R"({"success":"true","data":{"profile":[{"name":"a"},{"name":"b"}]}})", 2,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind7Result>(l[1])->name, "b"); }},
      {8, R"({"success":"true","friends":[{"owner":"a","list":{"friend":[{"name":"x"},{"name":"y"}]}},{"owner":"b"}]})", 2,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind8Result>(l[0])->items.size(), 2u); }},
      {9, R"({"success":"true","data":{"groups":[{"name":"a","members":{"member":{"name":"m"}}},{"name":"b"}]}})", 2,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind9Result>(l[0])->items.size(), 1u); }},
      {13, R"({"success":"true","data":{"notice":[{"title":"a"},{"title":"b"},{"title":"c"}]}})", 3, nullptr},
      {16, R"({"success":"true","data":{"reward":{"name":"one"}}})", 1, nullptr},
      {16, R"({"success":"true","data":{"reward":[]}})", 0, nullptr},
      {18, R"({"success":"true","data":{"setting":[{"name":"a"},{"name":"b"}]}})", 2, nullptr},
      {20, R"({"success":"true","data":{"purchase":[{"order":"a","lines":{"line":{"code":"c"}}},{"order":"b"}]}})", 2,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind20Result>(l[0])->entries.size(), 1u); }},
      {21, R"({"success":"true","data":{"progress":{"chapter":"c","stages":{"stage":{"name":"s"}}}}})", 1,
       [](const ResultList& l) {
         // One object is filled, not built: its stages are not read.
         EXPECT_TRUE(std::dynamic_pointer_cast<Kind21Result>(l[0])->entries.empty());
       }},
      {21, R"({"success":"true","data":{"progress":[{"chapter":"c","stages":{"stage":{"name":"s"}}}]}})", 1,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind21Result>(l[0])->entries.size(), 1u); }},
      {23, R"({"success":"true","count":6,"history":{"window":[{"period":"a","points":{"point":{"x":"1"}}},{"period":"b"}]}})", 2,
       [](const ResultList& l) {
         EXPECT_EQ(std::dynamic_pointer_cast<Kind23Result>(l[0])->entries.size(), 1u);
         EXPECT_EQ(l[1]->count, 6);
       }},
      {24, R"({"success":"true","count":8,"data":{"set":[{"group":"a","list":{"tag":[{"id":"1","aliases":"solo"}]}},{"group":"b"}]}})", 2,
       [](const ResultList& l) {
         auto a = std::dynamic_pointer_cast<Kind24Result>(l[0]);
         ASSERT_EQ(a->items.size(), 1u);
         EXPECT_EQ(a->items[0]->texts, std::vector<std::string>{"\"solo\""});
         EXPECT_EQ(l[1]->count, 8);  // every record of this kind gets the count
       }},
      {27, R"({"success":"true","data":{"stat":[{"name":"a","values":[{"label":"x"}]},{"name":"b"}]}})", 2,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind27Result>(l[0])->entries.size(), 1u); }},
      {28, R"({"success":"true","data":{"table":[{"board":"a","row":{"name":"x"}},{"board":"b"}]}})", 2,
       [](const ResultList& l) { EXPECT_EQ(std::dynamic_pointer_cast<Kind28Result>(l[0])->items.size(), 1u); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.response);
    const ResultList l = List(c.kind, c.response);
    ASSERT_EQ(l.size(), c.records);
    each(l, [&](const ServiceResult& r) {
      EXPECT_TRUE(r.success);
      EXPECT_EQ(r.responseText, Answer(c.response));
    });
    if (c.check) c.check(l);
  }
  // Kinds without an array form hand back nothing.
  for (int kind : {2, 3, 10, 11, 12, 14, 17, 19, 22, 25, 26}) {
    auto cb = std::make_shared<RecordingCallback>();
    RequestRunner::DispatchResponseList(Answer(R"({"success":"true"})"), cb, KindText(kind));
    ASSERT_EQ(cb->successes.size(), 1u);
    EXPECT_FALSE(cb->successes[0].has_value()) << kind;
  }
}

TEST_F(KindParsersTest, AnswersOfTheWrongShapeRaiseOutOfTheDispatcher) {
  struct Case {
    int kind;
    bool list;
    std::string text;  // the whole answer
    enum { Cast, Format } error;
  };
  const std::vector<Case> cases = {
      {12, false, Answer(R"({"success":"true"})"), Case::Cast},                              // nothing to fill from
      {25, false, Answer(R"({"success":"true","featured":{"item":[{"name":"a"}]}})"), Case::Cast},  // one item only
      {11, false, Answer(R"({"success":"true","catalog":{"list":{"entry":5}}})"), Case::Cast},
      {1, false, Answer(R"({"success":"true","data":{"account":{"records":5}}})"), Case::Cast},
      {2, false, Answer(R"({"ledger":{"entries":[7]}})"), Case::Cast},
      {3, false, Answer(R"({"success":"true","items":{}})"), Case::Cast},
      {14, false, Answer(R"({"success":"true","linked_account":{"devices":[{"device":"a"},3]}})"), Case::Cast},
      {17, false, Answer(R"({"success":"true"})"), Case::Cast},
      {7, true, Answer(R"({"success":"true","data":{"profile":5}})"), Case::Cast},
      {28, true, Answer(R"({"success":"true","data":{}})"), Case::Cast},
      {7, false, Answer(R"({"data":{"profile":{}}})"), Case::Format},  // no success member
      {13, false, Answer(R"({"success":"yes","data":{"notice":{}}})"), Case::Format},
      {8, false, Answer(R"({"success":"true","friends":{"list":{"friend":{"online":"maybe"}}}})"), Case::Format},
      {16, false, "<html>not json</html>", Case::Format},
      {16, true, "{\"result\":\"open", Case::Format},  // a quotation mark left open
      {16, true, "{\"result\":{}}}", Case::Format},   // one brace too many
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
    auto cb = std::make_shared<RecordingCallback>();
    const auto run = [&] {
      if (c.list) {
        RequestRunner::DispatchResponseList(c.text, cb, KindText(c.kind));
      } else {
        RequestRunner::DispatchResponse(c.text, cb, KindText(c.kind));
      }
    };
    if (c.error == Case::Cast) {
      EXPECT_THROW(run(), classlib::InvalidCastError);
    } else {
      EXPECT_THROW(run(), classlib::FormatError);
    }
    EXPECT_EQ(cb->reports(), 0);
  }
}

TEST_F(KindParsersTest, AUserLikeAnswerWithoutATokenKeepsTheSession) {
  ServiceApi::SetSessionToken(std::string("old"));
  ServiceApi::SetSessionUser(std::string("old-user"));
  Object(12, R"({"success":"true","account_items":{"user":"new"}})");
  EXPECT_EQ(ServiceApi::GetSessionToken(), "old");
  EXPECT_EQ(ServiceApi::GetSessionUser(), "old-user");
  Object(1, R"({"success":"true","data":{"account":{"token":"fresh","user":""}}})");
  EXPECT_EQ(ServiceApi::GetSessionToken(), "fresh");
  EXPECT_FALSE(ServiceApi::GetSessionUser().has_value());
}

TEST(ServiceErrorMapperTest, EveryErrorKindFromItsMarker) {
  struct Case {
    std::string error;  // the error member's JSON text
    std::string searched;
    int type;  // 0: ServiceException, 1..4
    int status, code;
  };
  const auto marker = [](int i) { return std::string(protocol::kErrorMarkers[i]); };
  const std::string coded = R"({"code":"1401","status":"401"})";
  const std::vector<Case> cases = {
      {coded, "{" + marker(0) + "}", 1, 401, 1401},
      {coded, "{" + marker(1) + "}", 2, 401, 1401},
      {coded, "{" + marker(2) + "}", 3, 401, 1401},
      {coded, "{" + marker(3) + "}", 4, 401, 1401},
      {coded, "{" + marker(4) + "}", 0, 401, 1401},
      {coded, "no marker at all", 0, 0, 0},                       // neither status nor code is kept
      {coded, marker(2) + " then " + marker(0), 1, 401, 1401},     // marker 1 is tested first
      {coded, "{\"KIND\":\"AUTH\"}", 0, 0, 0},                     // markers are case-sensitive
      {"{\"kind\":\"limit\"}", marker(3), 4, 0, 0},               // no numbers: 0 and 0
      {R"({"code":"12x","status":"99999999999"})", marker(1), 2, 0, 0},  // not 32-bit integers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.searched);
    const auto e = ServiceErrorMapper::ToException(c.error, json::ClientJsonNode::Parse(c.error), c.searched);
    ASSERT_NE(e, nullptr);
    int type = 0;
    if (dynamic_cast<ServiceException1*>(e.get())) type = 1;
    if (dynamic_cast<ServiceException2*>(e.get())) type = 2;
    if (dynamic_cast<ServiceException3*>(e.get())) type = 3;
    if (dynamic_cast<ServiceException4*>(e.get())) type = 4;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(e->status, c.status);
    EXPECT_EQ(e->GetErrorCode(), c.code);
    EXPECT_EQ(std::string(e->what()), c.error);  // the message is the error member's text, unchanged
  }
}

}  // namespace
}  // namespace game::scores
