// The score board records and readers, and the board service's requests as
// they go out (on the test transport).
#include "game/scores/score_board_result.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/errors.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/remote_service.h"
#include "game/scores/service_bridge.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/http/fake_http.h"

namespace game::scores {
namespace {

using game::testing::RecordingCallback;
using json::ClientJsonNode;

// Wraps a payload in the result.response envelope that Parse expects. The payload goes in unquoted
// under "boards", so it must itself be valid JSON. The count is fixed at 2 whatever the payload
// holds: Board("[]") still announces two.
std::string Board(const std::string& payload) {
  return "{\"result\":{\"response\":{\"success\":\"true\",\"count\":2,\"boards\":" + payload + "}}}";
}

// Goes straight to BuildScoreBoard without the envelope, so the success, count and response text
// that Parse sets stay at their defaults in these results.
std::shared_ptr<ScoreBoardResult> Built(const std::string& boardJson) {
  return ScoreBoardParser().BuildScoreBoard(ClientJsonNode::Parse(boardJson));
}

TEST(ScoreBoardResultTest, OneEntryObjectAndAnArrayOfOneGiveTheSameBoard) {
  // The value is the text "41" in this board and the number 41 in the next one. Both must end up
  // as the double 41.0, so a service may quote its numbers or not.
  const auto one = Built(R"({"name":"w","entries":{"entry":{"player":"ann","value":"41","rank":3}}})");
  const auto many = Built(R"({"name":"w","entries":{"entry":[{"player":"ann","value":41,"rank":3}]}})");
  for (const auto& r : {one, many}) {
    EXPECT_EQ(r->name, "w");
    ASSERT_EQ(r->entries.size(), 1u);
    EXPECT_EQ(r->entries[0]->playerName, "ann");
    EXPECT_EQ(r->entries[0]->value, 41.0);
    EXPECT_EQ(r->entries[0]->rank, 3);
    // An entry without a detail member keeps a null pointer, not an empty detail record. Code that
    // reads country or recorded has to test the pointer first.
    EXPECT_EQ(r->entries[0]->detail, nullptr);
    EXPECT_TRUE(r->entries[0]->records.empty());
  }
  // Without entries (or without their entry member): the name, no entries.
  for (const char* text : {R"({"name":"w"})", R"({"name":"w","entries":{}})"}) {
    const auto r = Built(text);
    EXPECT_EQ(r->name, "w");
    EXPECT_TRUE(r->entries.empty());
  }
}

TEST(ScoreBoardResultTest, MalformedEntriesAndRecordsRaiseATypeError) {
  // The wrong type sits at a different depth in each case: the entry member, the records of one
  // entry inside an array, and then the board node itself. One bad entry fails the whole board,
  // and no partial result comes back.
  EXPECT_THROW(Built(R"({"name":"w","entries":{"entry":5}})"), classlib::InvalidCastError);
  EXPECT_THROW(Built(R"({"name":"w","entries":{"entry":[{"player":"a","records":5}]}})"),
               classlib::InvalidCastError);
  EXPECT_THROW(ScoreBoardParser().BuildScoreBoard(ClientJsonNode::Parse("[1]")), classlib::InvalidCastError);
  // The object form of an answer whose payload is not a board object is an
  // error, not an empty board.
  EXPECT_THROW(ScoreBoardParser().Parse(Board("[]")), classlib::InvalidCastError);
}

TEST(ScoreBoardResultTest, AnEntryCarriesItsDetailAndItsAttachedRecords) {
  const auto r = Built(R"({"name":"w","entries":{"entry":{"player":"ann","value":2.5,
      "detail":{"country":"NZ","recorded":1700000000123},
      "records":{"pair":[1.5,2],"label":"B","origin":{"text":"CD"},"x":1}}}})");
  ASSERT_EQ(r->entries.size(), 1u);
  const ScoreEntry& e = *r->entries[0];
  ASSERT_NE(e.detail, nullptr);
  EXPECT_EQ(e.detail->country, "NZ");
  // This number does not fit in 32 bits, so the check also proves that the value stays 64 bits
  // wide on its way from the JSON text into recorded.
  EXPECT_EQ(e.detail->recorded, 1700000000123);
  ASSERT_EQ(e.records.size(), 1u);
  const AttachedRecord& a = *e.records[0];
  ASSERT_NE(a.pair, nullptr);
  EXPECT_EQ(a.pair->first, 1.5);
  EXPECT_EQ(a.pair->second, 2.0);
  EXPECT_EQ(a.attachedLabel, "B");
  EXPECT_EQ(a.attachedOrigin, "CD");
  // The node model writes every value as a JSON string.
  EXPECT_EQ(a.restJson, R"({"x":"1"})");
  // The text form needs both parts: "CD" comes from origin.text, and the rest is x, the one member
  // that no field claimed.
  EXPECT_EQ(a.ToString(), R"(CD | {"x":"1"})");
}

TEST(ScoreBoardResultTest, TheThreeReadersTakeTheirMembersOut) {
  // In the expected fields an empty string means "set, but empty", while "-" means the optional
  // has no value. A missing label, kind or note is expected as empty; a missing origin or source
  // is expected as absent.
  struct Case {
    const char* json;
    // Expected fields; "-" for absent.
    const char *b, *g, *h, *cd, *ef, *rest;
    bool pair;
    int tags;
  };
  // A pair counts only with exactly two numbers: [1,2,3] gives no pair and stays in the rest,
  // while [0,1] is taken out. Tags are read but also stay in the rest. The bare 3 among them
  // yields no tag, so that array gives two, and a single tag object gives one.
  const Case attached[] = {
      {R"({"x":1})", "", "", "", "-", "-", R"({"x":"1"})", false, 0},
      {R"({"pair":[1,2,3],"kind":"G","note":"H","source":{"text":"EF"}})", "", "G", "H", "-", "EF",
       R"({"pair":["1","2","3"]})", false, 0},
      {R"({"tags":[{"tag":"t1"},3,{"tag":"t2"}],"pair":[0,1]})", "", "", "", "-", "-",
       R"({"tags":[{"tag":"t1"},"3",{"tag":"t2"}]})", true, 2},
      {R"({"tags":{"tag":"one"}})", "", "", "", "-", "-", R"({"tags":{"tag":"one"}})", false, 1},
  };
  const auto text = [](const std::optional<std::string>& t) { return t.value_or("-"); };
  for (const auto& c : attached) {
    SCOPED_TRACE(c.json);
    // A new holder for each row keeps the later size check at exactly 1, which shows that Make
    // appended the record once and that reading it added no other.
    RecordHolder holder;
    const auto a = AttachedRecord::Make(holder);
    ReadAttachedRecord(*a, ClientJsonNode::Parse(c.json));
    EXPECT_EQ(holder.records.size(), 1u);
    EXPECT_EQ(text(a->attachedLabel), c.b);
    EXPECT_EQ(text(a->attachedKind), c.g);
    EXPECT_EQ(text(a->attachedNote), c.h);
    EXPECT_EQ(text(a->attachedOrigin), c.cd);
    EXPECT_EQ(text(a->attachedSource), c.ef);
    EXPECT_EQ(text(a->restJson), c.rest);
    EXPECT_EQ(a->pair != nullptr, c.pair);
    EXPECT_EQ(static_cast<int>(a->tags.size()), c.tags);
  }
  // The twins read the same members; kind 1's record leaves a missing g and
  // h unset.
  std::vector<std::shared_ptr<Kind1Record>> records;
  // Make appends the record and also returns it, so the list and k1 share one object. What the
  // reader fills in afterwards is visible through the list too.
  const auto k1 = Kind1Record::Make(records);
  ReadKind1Record(*k1, ClientJsonNode::Parse(R"({"label":"B","x":1})"));
  EXPECT_EQ(records.size(), 1u);
  EXPECT_EQ(k1->attachedLabel, "B");
  EXPECT_FALSE(k1->attachedKind.has_value());
  EXPECT_FALSE(k1->attachedNote.has_value());
  std::vector<std::shared_ptr<Kind2Entry>> entries;
  const auto k2 = Kind2Entry::Make(entries);
  ReadKind2Entry(*k2, ClientJsonNode::Parse(R"({"origin":{"text":"CD"},"x":1})"));
  // Here a missing kind becomes an empty string, as in AttachedRecord, whereas the Kind1Record
  // above leaves it without a value. Code that handles both forms must not take has_value() to
  // mean that the service sent a kind.
  EXPECT_EQ(k2->attachedKind, "");
  EXPECT_EQ(k2->ToString(), R"(CD | {"x":"1"})");
  // A record that no reader has filled has neither origin nor rest, so its text form falls back to
  // the type name.
  EXPECT_EQ(AttachedRecord().ToString(), "AttachedRecord");
}

TEST(ScoreBoardResultTest, ANumberPairWritesWholeNumbersWithoutAFraction) {
  NumberPair p;
  p.SetFirst(1);
  p.SetSecond(2);
  EXPECT_EQ(p.ToRequestText(), "{\"x\":1,\"y\":2}");
  p.SetSecond(-0.25);
  EXPECT_EQ(p.ToRequestText(), "{\"x\":1,\"y\":-0.25}");
}

// Settings, session and address belong to the client as a whole, not to one service object. The
// client is therefore restarted both before and after each test, so that nothing set here reaches
// the next one.
class RemoteServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("app-key", "secret-1");
    ClientSettings::Instance().SetBaseAddresses("http://scores.test/", "http://scores.test/", "http://scores.test/");
    callback = std::make_shared<RecordingCallback>();
  }
  void TearDown() override { game::testing::RestartScoreClient(); }
  // Members are built in this order and destroyed in reverse, so the engine exists before the fake
  // transport and outlives it.
  platform::testing::ScopedEngine engine;
  platform::testing::FakeHttp http;
  std::shared_ptr<RecordingCallback> callback;
};

TEST_F(RemoteServiceTest, ArgumentsAreCheckedBeforeAnythingIsSent) {
  // Each refused argument throws out of the call itself. No request is made and the callback hears
  // nothing, so a caller that only waits for its callback would never learn of the refusal. NaN is
  // refused too, as JSON has no way to write it.
  const auto service = ServiceApi::CreateRemoteService();
  EXPECT_THROW(service->FetchEntries(std::nullopt, 20, callback), ServiceException);
  EXPECT_THROW(service->FetchEntries("   ", 20, callback), ServiceException);
  EXPECT_THROW(service->FetchEntries("week", 0, callback), ServiceException);
  EXPECT_THROW(service->SubmitValue("week", "", 1, callback), ServiceException);
  EXPECT_THROW(service->SubmitValue("", "ann", 1, callback), ServiceException);
  EXPECT_THROW(service->SubmitValue("week", "ann", std::nan(""), callback), ServiceException);
  EXPECT_THROW(service->FetchEntries("a/b", 1, callback), ServiceException);  // no extra path segment
  EXPECT_TRUE(http.requests().empty());
  EXPECT_EQ(callback->reports(), 0);
  // One entry is the smallest accepted count. The same service object still works after all the
  // refusals above.
  http.Enqueue({.body = Board(R"({"name":"week"})"), .frames = 0});
  service->FetchEntries("week", 1, callback);
  EXPECT_EQ(http.requests().size(), 1u);
}

TEST_F(RemoteServiceTest, AFetchPutsTheBoardAndCountInThePathAndTheAnswerIsABoard) {
  http.Enqueue({.body = Board(R"({"name":"B1","entries":{"entry":[{"player":"a","value":3},{"player":"b","value":2}]}})"),
                .frames = 0});
  // With frames = 0 the answer is in before the next lines run, so the callback can be read
  // without stepping the engine.
  ServiceApi::CreateRemoteService()->FetchEntries("B1", 20, callback);
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0].url, "http://scores.test/v1/board/B1/20?");
  const auto board = std::dynamic_pointer_cast<ScoreBoardResult>(callback->record());
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->success);
  // This 2 is the number in the envelope, not a count of the parsed entries. The two agree here
  // because the payload happens to hold two.
  EXPECT_EQ(board->count, 2);
  EXPECT_EQ(board->name, "B1");
  ASSERT_EQ(board->entries.size(), 2u);
  EXPECT_EQ(board->entries[1]->playerName, "b");
}

TEST_F(RemoteServiceTest, ASubmissionBodyIsOneJsonObjectWhateverTheNames) {
  // The names hold quotes, a backslash and a line break, the characters that would end or break a
  // JSON string if they were pasted in as they are. Parsing the body again below must give back
  // the exact player name.
  const std::string body = RemoteService::SubmissionBody("week \"1\"", "ann \"a\\b\"\n", 41.0);
  EXPECT_EQ(body, R"({"board":"week \"1\"","entry":{"value":41,"player":"ann \"a\\b\"\n"}})");
  const auto node = ClientJsonNode::Parse(body);
  EXPECT_EQ(ClientJsonNode::AsString(node->Item("entry")->Item("player")), "ann \"a\\b\"\n");
  EXPECT_EQ(RemoteService::SubmissionBody("w", "p", 2.5), R"({"board":"w","entry":{"value":2.5,"player":"p"}})");
}

// The bridge's answers, handed to it as the client would.
class ServiceBridgeTest : public RemoteServiceTest {
 protected:
  platform::Ref<ServiceBridge> bridge = platform::GameObject::New("menu")->AddComponent<ServiceBridge>();
  // Builds an answer without any JSON. Only the board name, players and values are set, so each
  // entry's rank stays 0.
  static ServiceResponse BoardOf(const std::string& name, std::vector<std::pair<std::string, double>> entries) {
    auto r = std::make_shared<ScoreBoardResult>();
    r->name = name;
    for (const auto& [player, value] : entries) {
      auto e = ScoreEntry::Make(*r);
      e->playerName = player;
      e->value = value;
    }
    return std::shared_ptr<ServiceResult>(r);
  }
};

TEST_F(ServiceBridgeTest, TheTopEntryIsDescribedOnceAndASecondPendingAnswerListsNothing) {
  namespace t = bridge_texts;
  bridge->boardName = std::string(t::kFirstBoard);
  bridge->showTopEntry = true;
  // showTopEntry works once: this answer clears it, and the next board leaves the status text
  // empty instead of describing its leader.
  bridge->OnSuccess(BoardOf("w", {{"ann", 41}, {"bob", 2.5}}));
  EXPECT_FALSE(bridge->showTopEntry);
  EXPECT_EQ(bridge->statusText, "Leader\nYour result is kept\nBoard: w\nPlayer: ann\nValue: 41");
  EXPECT_EQ(bridge->titleText, "");
  EXPECT_EQ(bridge->weeklyBoardList, "");  // no list was pending
  // Two fetches share the pending flag: the first answer lists, the second
  // lists nothing.
  bridge->listPending = true;
  bridge->OnSuccess(BoardOf("w", {{"ann", 41}, {"bob", 2.5}}));
  // The first column is the position in the answer, not the service's rank, which is 0 for both of
  // these entries. Whole values print without a fraction: 41, but 2.5.
  EXPECT_EQ(bridge->weeklyBoardList, "1|ann|41\n2|bob|2.5\n");
  EXPECT_EQ(bridge->statusText, "");
  bridge->OnSuccess(BoardOf("w", {{"cat", 1}}));
  EXPECT_EQ(bridge->weeklyBoardList, "1|ann|41\n2|bob|2.5\n");
  // An empty list leaves the list as it was.
  bridge->listPending = true;
  bridge->OnSuccess(BoardOf("w", {}));
  EXPECT_EQ(bridge->weeklyBoardList, "1|ann|41\n2|bob|2.5\n");
  EXPECT_FALSE(bridge->listPending);
  // A queued notice keeps a pending list pending.
  bridge->listPending = true;
  bridge->OnSuccess(std::shared_ptr<ServiceResult>(std::make_shared<SubstituteResult>()));
  EXPECT_TRUE(bridge->listPending);
  EXPECT_EQ(bridge->statusText->substr(0, 26), "Score service unreachable.");
  // Anything but a board is a type error; nothing at all changes nothing.
  EXPECT_THROW(bridge->OnSuccess(std::shared_ptr<ServiceResult>(std::make_shared<ServiceResult>())),
               classlib::InvalidCastError);
  EXPECT_NO_THROW(bridge->OnSuccess(ServiceResponse()));
}

TEST_F(ServiceBridgeTest, KnownErrorCodesGetTheirMessageAndOthersTheGenericOne) {
  namespace t = bridge_texts;
  bridge->boardName = std::string("week");
  struct Case {
    int code;
    bool detail;
    std::string text;
  };
  const Case cases[] = {
      {1401, true, "Scores unavailable\nThe game could not sign in\nto the score service.\nCheck the date and time\n"
                   "of this device."},
      {1500, true, "Scores unavailable\nThe score service refused\nthe request."},
      {3002, true, "Scores unavailable\nNo board named week.\nPlease try again later."},
      {3013, true, "Scores unavailable\nThe score service has no\nboard named week.\nPlease try again later."},
      {1400, false, "Scores unavailablerefused"},
      {3003, false, "Scores unavailablerefused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // One bridge serves all the cases and keeps its texts between them, so both fields are emptied
    // first. Otherwise a message from the previous code could satisfy or spoil the checks below.
    bridge->errorText.reset();
    bridge->errorDetailText.reset();
    bridge->OnException(ServiceException("refused", 400, c.code));
    // A known code fills errorDetailText and any other fills errorText, never both. 1400 and 3003
    // sit right beside the known 1401 and 3002, which shows that codes are matched exactly and not
    // by range.
    EXPECT_EQ(c.detail ? bridge->errorDetailText : bridge->errorText, c.text);
    EXPECT_FALSE(c.detail ? bridge->errorText.has_value() : bridge->errorDetailText.has_value());
  }
  EXPECT_FALSE(bridge->resultReceived);
}

TEST_F(ServiceBridgeTest, AnswersAfterTheBridgeIsGoneAreDropped) {
  // frames = 1 holds the answer back, so the bridge's object is destroyed while the request is
  // still open. The three frames run afterwards are enough for the answer to arrive with nobody
  // left to take it.
  http.Enqueue({.body = Board(R"({"name":"w","entries":{"entry":{"player":"a","value":1}}})"), .frames = 1});
  bridge->FetchEntries();
  platform::Object::Destroy(bridge->gameObject());
  EXPECT_NO_FATAL_FAILURE(platform::Engine::RunFrames(3, 0.1f));
}

}  // namespace
}  // namespace game::scores
