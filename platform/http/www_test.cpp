// WWW over the test transport: when answers arrive, what error() reads, and
// what reaches the transport. The network itself: www_loopback_test.cpp.
#include "platform/http/www.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classlib/errors.h"
#include "classlib/log.h"
#include "platform/core/coroutine.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/testing.h"
#include "platform/http/curl_transport.h"
#include "platform/http/fake_http.h"
#include "platform/http/www_form.h"

namespace platform {
namespace {

using testing::FakeHttp;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Members are built in this order and destroyed in reverse, so the fake transport comes and goes
// within the engine's lifetime.
class WwwTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
  FakeHttp http;
};

// Polls its request once a frame and adds the frame time while waiting, the
// way the game's request routines do.
class Poller : public MonoBehaviour {
 public:
  int doneInFrame = -1;
  bool doneAtFirstPoll = false;
  float elapsed = 0;
  std::string error;

  // Takes the address by value: a coroutine keeps such parameters in its own frame, while a
  // reference could dangle after the first co_yield. The part up to that yield runs inside
  // StartCoroutine, so doneAtFirstPoll is set when that call returns.
  IEnumerator Run(std::string url) {
    WWW request(url, Bytes("{}"), {{"X-Kind", "scores"}});
    doneAtFirstPoll = request.isDone();
    while (!request.isDone()) {
      elapsed += Time::deltaTime();
      co_yield nullptr;
    }
    doneInFrame = Time::frameCount();
    error = request.error();
  }
};

TEST_F(WwwTest, TheTestChoosesTheFrameOfTheAnswer) {
  for (int frames : {0, 1, 3}) {
    SCOPED_TRACE(frames);
    http.Enqueue({.body = "ok", .frames = frames});
    WWW request("http://service.test/a", Bytes("x"));
    EXPECT_EQ(request.isDone(), frames == 0);
    // With 3, the request is open after steps 1 and 2 and done after step 3; with 0 it is done
    // when the constructor returns and the loop does not run.
    for (int i = 1; i <= frames; ++i) {
      Engine::Step();
      EXPECT_EQ(request.isDone(), i == frames) << "after frame " << i;
    }
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.text(), "ok");
    EXPECT_EQ(request.responseCode(), 200);
  }
}

TEST_F(WwwTest, ARoutinePollingOnceAFrameSeesTheAnswerInTheChosenFrame) {
  auto go = GameObject::New("poller");
  auto a = go->AddComponent<Poller>();
  http.Enqueue({.frames = 0});
  a->StartCoroutine(a->Run("http://service.test/now"));
  EXPECT_TRUE(a->doneAtFirstPoll);
  EXPECT_EQ(a->elapsed, 0.0f);

  auto b = go->AddComponent<Poller>();
  http.Enqueue({.status = 503, .frames = 4});
  const int startFrame = Time::frameCount();
  b->StartCoroutine(b->Run("http://service.test/later"));
  EXPECT_FALSE(b->doneAtFirstPoll);
  // The first poll, made inside StartCoroutine, has already added the delta of the current frame,
  // so that amount is taken out before the comparison.
  const float atStart = b->elapsed;
  // The answer is due in the fourth of these six frames. Frames 1 to 3 add 0.1 each, giving 0.3;
  // in the fourth the poll finds the request done and adds nothing.
  Engine::RunFrames(6, 0.1f);
  EXPECT_EQ(b->doneInFrame, startFrame + 4);
  // Waiting in the first step and in the three frames before the answer.
  EXPECT_NEAR(b->elapsed - atStart, 0.3f, 1e-5);
  EXPECT_EQ(b->error, "503 Service Unavailable");
}

TEST_F(WwwTest, ErrorTextsForFailuresAndStatuses) {
  struct Case {
    FakeHttp::Answer answer;
    std::string error;
  };
  // 200 and 204 give no error text. Other statuses read as the code and the reason, with a
  // standard phrase where the answer has none and the bare code where no phrase is known, as for
  // 599. Line breaks, the control character and the 0xFF byte are dropped from a reason, so the
  // 502 row stays on one line, and 300 characters are cut to 100. The failure rows have fixed
  // texts without a code.
  const std::vector<Case> cases = {
      {{.status = 200}, ""},
      {{.status = 204}, ""},
      {{.status = 404}, "404 Not Found"},
      {{.status = 500, .reason = "Broken Today"}, "500 Broken Today"},
      {{.status = 599}, "599"},
      {{.status = 502, .reason = "Bad\r\nX-Injected: 1\x01\xFF"}, "502 BadX-Injected: 1"},
      {{.status = 503, .reason = std::string(300, 'z')}, "503 " + std::string(100, 'z')},
      {{.status = 302, .headers = {{"Location", "http://elsewhere.test/"}}}, "302 Found"},
      {{.failure = HttpFailure::NameNotResolved}, "Cannot resolve destination host"},
      {{.failure = HttpFailure::NoConnection}, "Cannot connect to destination host"},
      {{.failure = HttpFailure::TimedOut}, "Request timeout"},
      {{.failure = HttpFailure::SecureConnection}, "Secure connection failed"},
      {{.failure = HttpFailure::ConnectionLost}, "Failed to receive data"},
      {{.failure = HttpFailure::TooLarge}, "Response too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    http.Enqueue(c.answer);
    WWW request("http://service.test/", Bytes("b"));
    // An answer queued without a frame count arrives in the next step.
    Engine::Step();
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.error(), c.error);
  }
}

TEST_F(WwwTest, AnErrorStatusKeepsItsHeadersAndBodyWithCaseFreeLookup) {
  http.Enqueue({.status = 400,
                .headers = {{"X-Error-Details", "{\"code\":7}"}, {"Content-Type", "application/json"}},
                .body = "{\"error\":{}}"});
  WWW request("https://service.test/x", Bytes("b"));
  Engine::Step();
  EXPECT_EQ(request.error(), "400 Bad Request");
  const HeaderMap& h = request.responseHeaders();
  ASSERT_TRUE(h.contains("x-error-details"));
  EXPECT_EQ(h.at("X-ERROR-DETAILS"), "{\"code\":7}");
  EXPECT_EQ(h.find("content-type")->second, "application/json");
  // Lookup ignores case but still compares whole names, so the start of X-Error-Details does not
  // match.
  EXPECT_FALSE(h.contains("X-Error"));
  EXPECT_EQ(request.text(), "{\"error\":{}}");
}

TEST_F(WwwTest, WhatReachesTheTransport) {
  std::map<std::string, std::string> headers = {{"X-Method", "PUT"}, {"Content-Type", "application/json"}};
  WWW post("https://service.test/p?q=1", Bytes("{\"a\":1}"), headers);
  // A body argument makes the request a POST even when it is empty; leaving it out, as in the next
  // request, makes a GET.
  WWW emptyPost("https://service.test/e", {}, HeaderMap{});
  WWW get("http://service.test/g");
  ASSERT_EQ(http.requests().size(), 3u);
  const HttpRequest& p = http.requests()[0];
  EXPECT_EQ(p.method, "POST");
  EXPECT_EQ(p.url, "https://service.test/p?q=1");
  EXPECT_EQ(p.body, Bytes("{\"a\":1}"));
  EXPECT_EQ(p.headers.at("x-method"), "PUT");
  EXPECT_EQ(http.requests()[1].method, "POST");
  EXPECT_EQ(http.requests()[2].method, "GET");
  EXPECT_EQ(post.url(), "https://service.test/p?q=1");
}

TEST_F(WwwTest, HeadersThatWouldBreakTheRequestAreRefused) {
  // Refused are line breaks and a zero byte in a value, and a space, a colon, a non-ASCII byte or
  // nothing at all in a name. The zero case gives its length, 3, because a plain literal would end
  // after the a.
  const std::vector<HeaderMap> bad = {
      {{"X-A", "one\r\nX-Injected: two"}}, {{"X-A", "one\ntwo"}},     {{"X-A", std::string("a\0b", 3)}},
      {{"X A", "v"}},                      {{"X-A:", "v"}},           {{"", "v"}},
      {{"X-\xC3\xA9", "v"}},
  };
  for (const HeaderMap& h : bad) {
    EXPECT_THROW(WWW("http://service.test/", Bytes("b"), h), classlib::ArgumentError);
  }
  EXPECT_TRUE(http.requests().empty());

  classlib::LogCapture log;
  // Content-Length is dropped with a warning: 99 would contradict the 3-byte body. Empty, tabbed
  // and UTF-8 values are accepted.
  WWW ok("http://service.test/", Bytes("abc"),
         {{"Content-Length", "99"}, {"X-Empty", ""}, {"X-Tab", "a\tb"}, {"X-Utf8", "gr\xC3\xBC\xC3\x9F"}});
  ASSERT_EQ(http.requests().size(), 1u);
  const HeaderMap& sent = http.requests()[0].headers;
  EXPECT_FALSE(sent.contains("Content-Length"));
  EXPECT_TRUE(sent.contains("X-Empty"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "Content-Length"));
}

TEST_F(WwwTest, AnAddressThatIsNotHttpFailsAtOnce) {
  // No step is run here: the failure is known when the constructor returns, and nothing reaches
  // the transport. Besides other schemes, the list has a missing host, a space in the path and a
  // missing scheme.
  for (const char* url : {"", "ftp://service.test/", "file:///etc/passwd", "http://", "https:///path",
                          "http://service.test/a b", "service.test/x"}) {
    SCOPED_TRACE(url);
    WWW request(url, Bytes("b"));
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.error(), "Malformed URL");
  }
  EXPECT_TRUE(http.requests().empty());
  WWW upper("HTTPS://service.test/", Bytes("b"));
  EXPECT_FALSE(upper.isDone());
}

TEST_F(WwwTest, DroppingOrDisposingCancelsQuietly) {
  classlib::LogCapture log;
  // One queued answer for each of the first two requests, due in five frames, so both are still
  // open when they are dropped or disposed.
  http.Enqueue({.frames = 5});
  http.Enqueue({.frames = 5});
  {
    WWW dropped("http://service.test/1", Bytes("b"));
    Engine::Step();
    EXPECT_EQ(HttpClient::Current().pendingCount(), 1);
  }
  EXPECT_EQ(HttpClient::Current().pendingCount(), 0);
  EXPECT_EQ(http.cancelled(), 1);

  WWW disposed("http://service.test/2", Bytes("b"));
  disposed.Dispose();
  EXPECT_TRUE(disposed.isDone());
  EXPECT_EQ(disposed.error(), "Request aborted");
  EXPECT_EQ(http.cancelled(), 2);
  Engine::RunFrames(6);
  EXPECT_TRUE(log.Lines().empty());

  // A finished request dropped is not a cancellation.
  WWW done("http://service.test/3", Bytes("b"));
  Engine::Step();
  ASSERT_TRUE(done.isDone());
  // The move takes over the finished answer. The count of cancellations below stays at 2, since
  // there was no running request left to cancel.
  WWW moved = std::move(done);
  EXPECT_EQ(moved.responseCode(), 200);
  EXPECT_TRUE(done.isDone());  // NOLINT: a moved-from request reads as aborted
  EXPECT_EQ(done.error(), "Request aborted");
  EXPECT_EQ(http.cancelled(), 2);
}

TEST_F(WwwTest, AResetAbortsWhatIsInFlightAndRestoresTheSettings) {
  // A frame count of -1 leaves the request unanswered through the frames below, so the reset is
  // what ends it.
  http.Enqueue({.frames = -1});
  WWW request("http://service.test/", Bytes("b"));
  HttpClient::Current().settings().totalTimeoutMs = 5;
  Engine::RunFrames(3);
  EXPECT_FALSE(request.isDone());
  Engine::Reset();
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.error(), "Request aborted");
  EXPECT_EQ(HttpClient::Current().settings().totalTimeoutMs, HttpSettings{}.totalTimeoutMs);
}

TEST_F(WwwTest, TextIsUtf8WithoutByteOrderMark) {
  struct Case {
    std::string body, text;
  };
  // A leading byte order mark is removed, and a stray byte or a sequence cut short becomes U+FFFD
  // (EF BF BD). Some literals are split before an e or a b, which are hex digits and would join
  // the escape.
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F" "e", "gr\xC3\xBC\xC3\x9F" "e"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"cut \xC3", "cut \xEF\xBF\xBD"},
      {"", ""},
  };
  for (const Case& c : cases) {
    http.Enqueue({.body = c.body, .frames = 0});
    WWW request("http://service.test/", Bytes("b"));
    EXPECT_EQ(request.text(), c.text);
    // bytes() keeps the raw body: in the second case it has 10 bytes while text() has 7.
    EXPECT_EQ(request.bytes().size(), c.body.size());
  }
}

TEST_F(WwwTest, AFormGoesOutWithItsContentType) {
  WWWForm form;
  form.AddField("player", "Ann");
  // The form overload takes both the body and the Content-Type from the form; they must name the
  // same boundary or a server could not split the parts.
  WWW upload("http://service.test/up", form);
  ASSERT_EQ(http.requests().size(), 1u);
  const HttpRequest& r = http.requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.headers.at("content-type"), "multipart/form-data; boundary=" + form.boundary());
  EXPECT_EQ(r.body, form.data());
}

TEST(HttpFailureTest, LibcurlResultsMapToTheFixedTexts) {
  struct Case {
    CURLcode code;
    HttpFailure failure;
  };
  // Several libcurl codes share one failure: an unresolved host and an unresolved proxy read
  // alike. Out of memory has no group of its own and falls to Other.
  const std::vector<Case> cases = {
      {CURLE_OK, HttpFailure::None},
      {CURLE_COULDNT_RESOLVE_HOST, HttpFailure::NameNotResolved},
      {CURLE_COULDNT_RESOLVE_PROXY, HttpFailure::NameNotResolved},
      {CURLE_COULDNT_CONNECT, HttpFailure::NoConnection},
      {CURLE_OPERATION_TIMEDOUT, HttpFailure::TimedOut},
      {CURLE_PEER_FAILED_VERIFICATION, HttpFailure::SecureConnection},
      {CURLE_SSL_CONNECT_ERROR, HttpFailure::SecureConnection},
      {CURLE_UNSUPPORTED_PROTOCOL, HttpFailure::BadAddress},
      {CURLE_GOT_NOTHING, HttpFailure::ConnectionLost},
      {CURLE_RECV_ERROR, HttpFailure::ConnectionLost},
      {CURLE_FILESIZE_EXCEEDED, HttpFailure::TooLarge},
      {CURLE_OUT_OF_MEMORY, HttpFailure::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::FailureFromCurlCode(c.code), c.failure) << c.code;
  EXPECT_STREQ(HttpFailureText(HttpFailure::Other), "Request failed");
}

// Each device has its own requests, moved on by its own frames: a request
// made on a second device is answered when that device steps, and stepping
// the first device does nothing for it.
TEST(WwwDevicesTest, ARequestOnASecondDeviceIsPumpedByThatDevicesFrames) {
  platform::testing::ScopedDevice first("first");
  platform::testing::ScopedDevice second("second");
  // Declared outside the lambdas so that the request outlives Run and can be polled between the
  // frames of the two devices.
  std::unique_ptr<FakeHttp> secondHttp;
  std::unique_ptr<WWW> request;
  second->Run([&] {
    secondHttp = std::make_unique<FakeHttp>();
    secondHttp->Enqueue({.body = "from the second", .frames = 1});
    request = std::make_unique<WWW>("https://scores.example/submit", Bytes("{}"));
  });
  EXPECT_FALSE(request->isDone());
  first->RunFrames(3);
  EXPECT_FALSE(request->isDone());
  second->Step();
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->text(), "from the second");
  // The first device, whose client the second's use did not hook, pumps its
  // own request.
  std::unique_ptr<FakeHttp> firstHttp;
  std::unique_ptr<WWW> firstRequest;
  first->Run([&] {
    firstHttp = std::make_unique<FakeHttp>();
    firstHttp->Enqueue({.body = "from the first", .frames = 2});
    firstRequest = std::make_unique<WWW>("https://scores.example/submit", Bytes("{}"));
  });
  second->RunFrames(3);
  EXPECT_FALSE(firstRequest->isDone());
  first->RunFrames(2);
  ASSERT_TRUE(firstRequest->isDone());
  EXPECT_EQ(firstRequest->text(), "from the first");
  // Each request is released before its fake transport and inside Run of its own device, while
  // both devices still exist.
  first->Run([&] {
    firstRequest.reset();
    firstHttp.reset();
  });
  second->Run([&] {
    request.reset();
    secondHttp.reset();
  });
}

}  // namespace
}  // namespace platform
