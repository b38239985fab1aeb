// The request routine frame by frame, against the test transport: what goes
// on the wire, and what each kind of answer reports.
#include "game/scores/request_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/scores/json/client_json_node.h"
#include "game/scores/offline_queue.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "platform/http/fake_http.h"

namespace game::scores {
namespace {

using game::testing::RecordingCallback;
using game::testing::KindProbeService;
namespace protocol = scores::protocol;

// All three base addresses get this same text, so an expected URL is this value, closing slash
// included, followed directly by the path and query, such as v1/upload?.
constexpr char kBase[] = "http://scores.test/";

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The payload goes in unquoted, so it must be JSON text itself: Answer("raw", "{}") ends in
// "count":1,"raw":{}. The success member is a string here, while count is a number.
std::string Answer(const std::string& kindMember, const std::string& payload) {
  return "{\"result\":{\"response\":{\"success\":\"true\",\"count\":1,\"" + kindMember + "\":" + payload + "}}}";
}

// A record of a user-like kind with a session token and user.
struct AccountRecord : ServiceResult, SessionRecord {
  // An empty optional and an empty string mean different things to the session test: an absent
  // token leaves the session alone, while an empty user beside a present token only prevents a new
  // user from being set.
  std::optional<std::string> token, user;
  std::optional<std::string> SessionTokenText() const override { return token; }
  std::optional<std::string> SessionUserText() const override { return user; }
};
// A type of its own, so that a dynamic_cast can tell whether the callback received the parser's
// record.
struct LedgerRecord : ServiceResult, ValueRecord {
  std::int64_t value = 0;
  std::int64_t ValueField() const override { return value; }
};

class RequestRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The restart comes first, so that the key, secret and addresses below are given to the
    // restarted client and not to the one the previous test used.
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("app-key", "secret-1");
    ClientSettings::Instance().SetBaseAddresses(kBase, kBase, kBase);
    callback = std::make_shared<RecordingCallback>();
  }
  void TearDown() override {
    // These are the kinds the tests below register: 1 and 14 for sessions, 2 for values, 5 for the
    // single and list forms. The parser of kind 2 refers to a local variable of its test, so it
    // must not survive that test. A test that registers another kind has to add its number here.
    for (int k : {1, 2, 5, 14}) ResponseParsers::Unregister(k);
    game::testing::RestartScoreClient();
  }
  // Needs at least one recorded request, because back() of an empty list is undefined. It gives
  // the newest request at the moment of the call, so ask again after sending another one.
  const platform::HttpRequest& Last() const { return http.requests().back(); }

  // Members are built in this order and destroyed in reverse, so the engine exists before the
  // transport and outlasts it. TearDown runs while both are still alive.
  platform::testing::ScopedEngine engine;
  platform::testing::FakeHttp http;
  std::shared_ptr<RecordingCallback> callback;
};

TEST_F(RequestRunnerTest, AFetchGoesOutAsASignedPostWithTheMethodInAHeader) {
  // With one frame of delay the answer is still pending while the request is examined. The Step at
  // the end of the test lets it arrive.
  http.Enqueue({.body = Answer("boards", "{\"name\":\"week one\"}"), .frames = 1});
  ServiceApi::CreateRemoteService()->FetchEntries("week one", 20, callback);
  ASSERT_EQ(http.requests().size(), 1u);
  const auto& r = Last();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, "http://scores.test/v1/board/week%20one/20?");
  EXPECT_EQ(Text(r.body), protocol::kPlaceholderBody);
  // The transport's own method is POST, and the operation's method travels in this header. The
  // signature below therefore covers "GET", not "POST".
  EXPECT_EQ(r.headers.at(protocol::kMethodHeader), "GET");
  EXPECT_EQ(r.headers.at(protocol::kAppKeyParam), "app-key");
  EXPECT_EQ(r.headers.at("Accept"), "application/json");
  EXPECT_FALSE(r.headers.contains(protocol::kKindHeader));  // a pseudo-header stays home
  EXPECT_FALSE(r.headers.contains(protocol::kSessionTokenParam));
  // The signature is the one a service recomputes from what arrived.
  TextMap signedParameters, headers;
  // These values are read back from the request because the test can't predict the timestamp.
  // Signing with a newly made one would give another signature.
  for (const char* name : {protocol::kAppKeyParam, protocol::kVersionParam, protocol::kTimestampParam}) {
    signedParameters.Add(name, r.headers.at(name));
  }
  // The operation's own parameters are signed in plain form, "week one", while the path within the
  // same signed text carries the encoded week%20one.
  signedParameters.Add(RemoteService::kBoardParam, "week one");
  signedParameters.Add(RemoteService::kCountParam, "20");
  for (const auto& name : RequestSigner::SignedHeaderNames()) {
    if (r.headers.contains(name)) headers.Add(name, r.headers.at(name));
  }
  EXPECT_EQ(r.headers.at(protocol::kSignatureHeader),
            RequestSigner::SignRequest(std::string("secret-1"), "GET", "v1/board/week%20one/20?", signedParameters,
                                       headers));
  platform::Engine::Step();
  ASSERT_EQ(callback->successes.size(), 1u);
}

TEST_F(RequestRunnerTest, PathsKeepTheirSeparatorsAndANameCannotClimbOrAddSegments) {
  // Slashes stay as separators, and a plus sign is escaped so that it can't be read as a space.
  // The escapes use lower-case hex digits.
  EXPECT_EQ(RequestRunner::EncodePath("v1/board/a b+c"), "v1/board/a%20b%2bc");
  // The dots of a ".." segment are escaped too, so the segment no longer reads as a step to the
  // parent.
  EXPECT_EQ(RequestRunner::EncodePath("v1/board/../x"), "v1/board/%2e%2e/x");
  // A character outside ASCII is escaped byte by byte: the two UTF-8 bytes C3 A9 become %c3%a9.
  // The tilde is escaped as well, unlike in the signer's parameter text.
  EXPECT_EQ(RequestRunner::EncodePath("v1/board/\xC3\xA9~"), "v1/board/%c3%a9%7e");
  // A name with separators is refused by an exception from the call itself, before anything
  // reaches the transport, as the empty request list shows.
  EXPECT_THROW(ServiceApi::CreateRemoteService()->FetchEntries("a/../../admin", 20, callback), ServiceException);
  EXPECT_TRUE(http.requests().empty());
  // The query uses other rules than the path: a space becomes '+', and an '&' follows the last
  // pair as well. Without parameters the question mark still stands, which is why the URLs in
  // these tests end in '?'.
  EXPECT_EQ(RequestRunner::BuildQueryString(TextMap{{"a", "x y"}}), "?a=x+y&");
  EXPECT_EQ(RequestRunner::BuildQueryString(std::nullopt), "?");
}

TEST_F(RequestRunnerTest, ACallersMethodHeaderStays) {
  // The call goes through Post, so a PUT on the wire shows that the header given by the caller
  // wins over the routine's own method.
  TextMap headers{{protocol::kMethodHeader, "PUT"}};
  RequestRunner::Instance()->Post("v1/board/a", std::nullopt, "{}", {}, headers, callback);
  EXPECT_EQ(Last().headers.at(protocol::kMethodHeader), "PUT");
}

TEST_F(RequestRunnerTest, TheRunnerIsOneComponentThatOutlivesSceneLoads) {
  const auto a = RequestRunner::Instance();
  EXPECT_EQ(a, RequestRunner::Instance());
  EXPECT_EQ(a->gameObject()->name(), RequestRunner::kObjectName);
}

TEST_F(RequestRunnerTest, AnAnswerInTheFirstFrameIsHandledWithoutAWait) {
  // Zero frames means that the answer is ready at once. No Step follows, so the success has to be
  // reported before Fetch returns.
  http.Enqueue({.body = Answer("raw", "{}"), .frames = 0});
  KindProbeService(KindText(29)).Fetch("b", 1, callback);
  ASSERT_EQ(callback->successes.size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(callback->successes[0]), Answer("raw", "{}"));
}

TEST_F(RequestRunnerTest, TheTimeLimitCountsScaledFrameTimeAndEndsWithAnError) {
  // No answer arrives for this request, so only the time limit can end it.
  http.Enqueue({.frames = -1});
  ServiceApi::CreateRemoteService()->FetchEntries("b", 1, callback);
  platform::Time::set_timeScale(0);
  // These frames would add up to 200 seconds at normal speed, far past the limit, but a time scale
  // of 0 makes each of them count as nothing.
  platform::Engine::RunFrames(2000, 0.1f);
  EXPECT_EQ(callback->reports(), 0);  // time stands still
  platform::Time::set_timeScale(1);
  // 998 frames of 0.1 are about 99.8 seconds, still within the limit, and three more make about
  // 100.1, just past it. The gap on both sides leaves room for rounding in the summed float steps.
  platform::Engine::RunFrames(998, 0.1f);
  EXPECT_EQ(callback->reports(), 0);
  platform::Engine::RunFrames(3, 0.1f);
  ASSERT_EQ(callback->errors.size(), 1u);
  EXPECT_EQ(callback->errors[0].message, RequestRunner::kTimeOutText);
}

TEST_F(RequestRunnerTest, AnswersAndWhatTheyReport) {
  struct Case {
    const char* what;
    platform::testing::FakeHttp::Answer answer;
    int successes;
    std::string error;  // expected message of the one error
    // Type and code stay 0 for failures that carry no error object from the service, such as
    // unreadable text or a lost connection.
    int type = 0;
    int code = 0;
  };
  // The numeric code of this object must come back as the error's code, 1401, and the kind "auth"
  // as type 1. The "missing" object in the table gives type 3 in the same way.
  const std::string refusal = "{\"error\":{\"code\":1401,\"status\":401,\"kind\":\"auth\"}}";
  const std::vector<Case> cases = {
      {"a plain answer", {.body = Answer("raw", "{}")}, 1, ""},
      {"an error member in the body", {.body = refusal}, 0,
       // the node model keeps every scalar as its text
       "{\"code\":\"1401\",\"status\":\"401\",\"kind\":\"auth\"}", 1, 1401},
      {"an error header with a failed transfer",
       {.status = 404, .headers = {{protocol::kErrorHeader, "{\"error\":{\"code\":3002,\"status\":404,\"kind\":\"missing\"}}"}}},
       0, "{\"code\":\"3002\",\"status\":\"404\",\"kind\":\"missing\"}", 3, 3002},
      {"an empty error header", {.status = 503, .headers = {{protocol::kErrorHeader, ""}}}, 0,
       std::string(RequestRunner::kTransportErrorText) + "503 Service Unavailable"},
      {"a text that is not JSON", {.body = "<html>"}, 0, RequestRunner::kUnreadableAnswerText},
      {"an empty answer", {.body = ""}, 0, RequestRunner::kUnreadableAnswerText},
      {"a failed transfer", {.failure = platform::HttpFailure::NoConnection}, 0,
       std::string(RequestRunner::kTransportErrorText) + "Cannot connect to destination host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new callback for each case keeps the report counts separate, so exactly one report can be
    // demanded every time.
    auto cb = std::make_shared<RecordingCallback>();
    http.Enqueue(c.answer);
    KindProbeService(KindText(29)).Fetch("b", 1, cb);
    platform::Engine::RunFrames(2);
    EXPECT_EQ(cb->reports(), 1);
    EXPECT_EQ(static_cast<int>(cb->successes.size()), c.successes);
    // The size test protects errors[0]. A missing error doesn't slip through, because one report
    // in total with no success already implies one error.
    if (!c.error.empty() && cb->errors.size() == 1) {
      EXPECT_EQ(cb->errors[0].message, c.error);
      EXPECT_EQ(cb->errors[0].type, c.type);
      EXPECT_EQ(cb->errors[0].code, c.code);
    }
  }
  // None of the failures above, not even the lost connection, may leave an entry in the offline
  // queue.
  EXPECT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 0);
}

TEST_F(RequestRunnerTest, TheKindSelectsTheAnswer) {
  // Two parsers are registered for the kind: the first makes one record, the second a list. The
  // list holds three null pointers, since only its length is checked.
  ResponseParsers::Register(5, [](const std::string& text, const std::string&) {
    auto r = std::make_shared<ServiceResult>();
    r->SetResponseText(text);
    r->SetSuccess(true);
    return r;
  }, [](const std::string&, const std::string&) { return std::vector<std::shared_ptr<ServiceResult>>(3); });
  // A handler answers every request of this test, so the four calls need no queued answers.
  http.SetHandler([](const platform::HttpRequest&) {
    return platform::testing::FakeHttp::Answer{.body = Answer("boards", "[]"), .frames = 0};
  });
  ServiceApi::CreateRemoteService()->FetchEntries("b", 1, callback);
  ASSERT_NE(callback->record(), nullptr);
  EXPECT_TRUE(callback->record()->success);
  // The extra "true" selects the list parser, which is why the success holds a vector and not a
  // single record.
  KindProbeService(KindText(5)).Fetch("b", 1, callback, "true");
  ASSERT_EQ(callback->successes.size(), 2u);
  EXPECT_EQ(std::any_cast<std::vector<std::shared_ptr<ServiceResult>>>(callback->successes[1]).size(), 3u);
  KindProbeService(KindText(15)).Fetch("b", 1, callback);
  const auto node = std::any_cast<json::ClientJsonNodePtr>(callback->successes[2]);
  EXPECT_EQ(node->Item("result")->Item("response")->Item("count")->AsInt(), 1);
  // An unknown kind still counts as a success, but the value handed over is empty.
  KindProbeService("no-such-kind").Fetch("b", 1, callback);
  ASSERT_EQ(callback->successes.size(), 4u);
  EXPECT_FALSE(callback->successes[3].has_value());
}

TEST_F(RequestRunnerTest, UserLikeAnswersRenewTheSession) {
  // The inner lambda copies token and user, because the registered parser runs after this factory
  // has returned.
  const auto parser = [](std::optional<std::string> token, std::optional<std::string> user) {
    return [=](const std::string&, const std::string&) {
      auto r = std::make_shared<AccountRecord>();
      r->token = token;
      r->user = user;
      return std::shared_ptr<ServiceResult>(r);
    };
  };
  // An earlier user is set so that the first answer has something to clear.
  ServiceApi::SetSessionUser("old-user");
  ResponseParsers::Register(1, parser("tok-1", ""));
  http.SetHandler([](const platform::HttpRequest&) {
    return platform::testing::FakeHttp::Answer{.body = Answer("account", "{}"), .frames = 0};
  });
  KindProbeService(KindText(1)).Fetch("b", 1, callback);
  EXPECT_EQ(ServiceApi::GetSessionToken(), "tok-1");
  EXPECT_FALSE(ServiceApi::GetSessionUser().has_value());  // cleared, and the empty user is not set
  // Kind 14 stores its token in the second slot and drops the first, so the two tokens are not
  // held together.
  ResponseParsers::Register(14, parser("alt-2", "ann"));
  KindProbeService(KindText(14)).Fetch("b", 1, callback);
  EXPECT_EQ(ServiceApi::GetSessionTokenAlt(), "alt-2");
  EXPECT_FALSE(ServiceApi::GetSessionToken().has_value());
  EXPECT_EQ(ServiceApi::GetSessionUser(), "ann");
  // The next request carries the second token only.
  ServiceApi::CreateRemoteService()->FetchEntries("b", 1, callback);
  EXPECT_EQ(Last().headers.at(protocol::kAltTokenParam), "alt-2");
  EXPECT_FALSE(Last().headers.contains(protocol::kSessionTokenParam));
  ResponseParsers::Register(1, parser(std::nullopt, "eve"));
  KindProbeService(KindText(1)).Fetch("b", 1, callback);
  EXPECT_EQ(ServiceApi::GetSessionUser(), "ann");  // no token: nothing changes
}

TEST_F(RequestRunnerTest, TheValueFormRewritesANonNegativeValue) {
  std::int64_t value = 0;
  // The parser captures value by reference, so one registration serves both rounds of the loop.
  ResponseParsers::Register(2, [&](const std::string&, const std::string&) {
    auto r = std::make_shared<LedgerRecord>();
    r->value = value;
    return std::shared_ptr<ServiceResult>(r);
  });
  // Zero is the smallest value that gets rewritten and -1 the first below it, so the pair pins
  // down the boundary.
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}}) {
    value = v;
    auto cb = std::make_shared<RecordingCallback>();
    RequestRunner::DispatchValueResponse("{}", cb, KindText(2));
    ASSERT_NE(cb->record(), nullptr);
    if (v >= 0) {
      EXPECT_EQ(cb->record()->responseText, "{\"result\":{\"response\":{\"value\":0}}}");
      EXPECT_EQ(cb->record()->count, -1);
    } else {
      // A negative value leaves the parser's own record in place, so the cast to its type
      // succeeds.
      EXPECT_NE(dynamic_cast<LedgerRecord*>(cb->record().get()), nullptr);
    }
  }
}

TEST_F(RequestRunnerTest, ErrorMarkersAreTestedInOrder) {
  const auto node = json::ClientJsonNode::Parse("{\"code\":\"x\"}");
  // Both markers are present and "missing" stands first in the text, yet "auth" decides. The order
  // of the tests counts, not the position in the text.
  const auto e = ServiceErrorMapper::ToException("m", node, "\"kind\":\"missing\" \"kind\":\"auth\"");
  EXPECT_NE(dynamic_cast<ServiceException1*>(e.get()), nullptr);
  // The node's code is "x", which is no number, so the error code falls back to 0.
  EXPECT_EQ(e->errorCode, 0);
  const auto none = ServiceErrorMapper::ToException("m", node, "nothing");
  // typeid demands the base class exactly, where a dynamic_cast would accept a derived exception
  // too.
  EXPECT_EQ(typeid(*none), typeid(ServiceException));
  EXPECT_EQ(none->GetErrorCode(), 0);
  EXPECT_FALSE(none->details.has_value());
}

TEST_F(RequestRunnerTest, ReadAllBytesReadsEverything) {
  std::istringstream empty("");
  EXPECT_TRUE(RequestRunner::ReadAllBytes(empty).empty());
  // One byte more than 16384, so a reader that works in blocks of that size must also fetch a last
  // block of a single byte.
  std::istringstream big(std::string(16385, 'x'));
  EXPECT_EQ(RequestRunner::ReadAllBytes(big).size(), 16385u);
}

TEST_F(RequestRunnerTest, AnUploadGoesOutAsASignedForm) {
  const std::string file = platform::DataFolder::path() + "/board.png";
  // The stream is a temporary, destroyed at the end of this statement. The file is thus flushed
  // and closed before UploadFile reads it.
  std::ofstream(file, std::ios::binary) << "PNGDATA";
  http.Enqueue({.body = Answer("raw", "{}"), .frames = 1});
  RequestRunner::Instance()->UploadFile("picture", file, std::nullopt, TextMap{{"board", "week"}}, {},
                                        TextMap{{protocol::kKindHeader, KindText(29)}}, "v1/upload", "7", callback);
  const auto& r = Last();
  EXPECT_EQ(r.url, "http://scores.test/v1/upload?");
  EXPECT_EQ(r.headers.at(protocol::kMethodHeader), "POST");
  EXPECT_EQ(r.headers.at(protocol::kUploadHeader), "7");
  EXPECT_NE(r.headers.at("Content-Type").find("multipart/form-data; boundary="), std::string::npos);
  EXPECT_NE(Text(r.body).find("PNGDATA"), std::string::npos);
  EXPECT_NE(Text(r.body).find("board.png..png"), std::string::npos);
  platform::Engine::Step();
  ASSERT_EQ(callback->successes.size(), 1u);
  // A file that can't be opened raises from the call itself and isn't reported through the
  // callback.
  EXPECT_THROW(RequestRunner::Instance()->UploadFile("p", file + ".missing", std::nullopt, {}, {}, {}, "v1/u", "",
                                                     callback),
               classlib::IoError);
  // A failed upload reports the failure; nothing is kept.
  http.Enqueue({.failure = platform::HttpFailure::NoConnection, .frames = 0});
  auto failed = std::make_shared<RecordingCallback>();
  RequestRunner::Instance()->UploadFile("picture", file, std::nullopt, {}, {}, {}, "v1/upload", "", failed);
  ASSERT_EQ(failed->errors.size(), 1u);
  EXPECT_EQ(failed->errors[0].message, RequestRunner::kNetworkFailureText);
}

TEST_F(RequestRunnerTest, ARoutineReportsOnceEvenWhenTheCallersHandlerRaises) {
  struct Raising : RecordingCallback {
    void OnSuccess(const ServiceResponse& r) override {
      // The base handler counts the report before the exception leaves, so a second report after
      // the throw would show up as 2.
      RecordingCallback::OnSuccess(r);
      throw std::runtime_error("handler failed");
    }
  };
  auto raising = std::make_shared<Raising>();
  http.Enqueue({.body = Answer("raw", "{}"), .frames = 0});
  // The answer is ready at once, so the handler raises while Fetch is still running. An exception
  // that escaped from Fetch would fail the test here.
  KindProbeService(KindText(29)).Fetch("b", 1, raising);
  EXPECT_EQ(raising->reports(), 1);
}

}  // namespace
}  // namespace game::scores
