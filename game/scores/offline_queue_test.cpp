// The offline queue against the test transport: what it keeps, how a walk
// sends it again, and that nothing is lost or sent twice.
#include "game/scores/offline_queue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "classlib/log.h"
#include "game/scores/protocol.h"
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
using Answer = platform::testing::FakeHttp::Answer;

// The body of a submission of `value` by ann to the board "week".
std::string Sub(int value) { return RemoteService::SubmissionBody("week", "ann", value); }
using platform::PlayerPrefs;

constexpr char kBase[] = "http://scores.test/";
// The answer that counts as a confirmation. The success field is the string "true", not a JSON
// boolean.
const std::string kOk = "{\"result\":{\"response\":{\"success\":\"true\"}}}";

std::string Body(const platform::HttpRequest& r) { return std::string(r.body.begin(), r.body.end()); }
// Reads the stored text of entry i, counted from 1. In both queues the highest number is the
// newest entry and the first one a walk sends.
std::string Entry(int i, const char* prefix = OfflineRequestQueue::kMainPrefix) {
  return PlayerPrefs::GetString(prefix + std::to_string(i));
}
int MainCount() { return OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter); }
int RetryCount() { return OfflineRequestQueue::Count(OfflineRequestQueue::kRetryCounter); }

// Each test fills the queue through SubmitUnreachable, starts a walk through Exchange, moves the
// clock with RunFrames and then looks at the counters and at what the fake transport recorded.
// Nothing is sent again until frames run, so elapsed time is frames times step: 20 frames of 0.5 s
// are 10 s.
class OfflineQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  // The queue's walk flag, backoff and once-a-run mark are static and outlive the fixture object,
  // so the client is restarted after a test as well as before it.
  void TearDown() override { game::testing::RestartScoreClient(); }
  // Also called in the middle of a test, by Restart and by the table tests. The restart comes
  // first, so that the key, options and addresses are set on the new client.
  void Start() {
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("app-key", "secret-1");
    // Turns the queue on with room for 20 entries. Tests that need a small queue, or none, call
    // SetOptions again.
    ServiceApi::SetOptions(true, 20);
    ClientSettings::Instance().SetBaseAddresses(kBase, kBase, kBase);
  }
  // A new start of the program on the same data folder.
  void Restart() {
    // Written out before the engine is reset, so that what the next run finds does not depend on
    // values still held only in memory.
    PlayerPrefs::Save();
    platform::Engine::Reset();
    Start();
  }
  // Submits a value while the service cannot be reached.
  std::shared_ptr<RecordingCallback> SubmitUnreachable(long long value) {
    auto cb = std::make_shared<RecordingCallback>();
    // The failure is queued before the request is made, and with 0 frames it arrives inside
    // SubmitValue: callers can check the callback and the counter without running a frame. A
    // queued answer is used ahead of a handler, so this also works in tests that have set one.
    http.Enqueue({.failure = platform::HttpFailure::NoConnection, .frames = 0});
    ServiceApi::CreateRemoteService()->SubmitValue("week", "ann", value, cb);
    return cb;
  }
  // A request that reaches the service, which starts a walk.
  void Exchange() {
    // The probe is a fetch, so it is not kept itself and does not show up in SentBodies. Its
    // success is what allows a walk to start.
    http.Enqueue({.body = kOk, .frames = 0});
    KindProbeService(KindText(29)).Fetch("week", 1, std::make_shared<RecordingCallback>());
  }
  // The values of the submissions sent since request `from`.
  std::vector<std::string> SentBodies(std::size_t from) const {
    // Bodies come back in sending order, duplicates included, so comparing the whole list checks
    // the order and that nothing went out twice. Callers take the request count before the
    // exchange and pass it as `from`, which leaves out the first, failed attempts.
    std::vector<std::string> bodies;
    for (std::size_t i = from; i < http.requests().size(); ++i) {
      if (http.requests()[i].headers.at(protocol::kMethodHeader) == "POST") bodies.push_back(Body(http.requests()[i]));
    }
    return bodies;
  }

  // Declared before the transport, so the engine is constructed first and destroyed last.
  platform::testing::ScopedEngine engine;
  platform::testing::FakeHttp http;
};

TEST_F(OfflineQueueTest, AFailedPostIsKeptWithoutSecretsAndAnsweredWithASubstitute) {
  // Set before the submission, so that the failed request belongs to a session and the search for
  // the token below means something.
  ServiceApi::SetSessionToken("token-secret");
  const auto cb = SubmitUnreachable(7);
  ASSERT_EQ(cb->successes.size(), 1u);
  const auto record = cb->record();
  ASSERT_NE(dynamic_cast<SubstituteResult*>(record.get()), nullptr);
  EXPECT_TRUE(record->success);
  EXPECT_EQ(record->responseText, OfflineRequestQueue::kNoDataAnswer);
  ASSERT_EQ(MainCount(), 1);
  const std::string entry = Entry(1);
  // The entry names its target by a relative path and the word "primary"; the address is looked up
  // when the entry is sent again.
  EXPECT_NE(entry.find("\"path\":\"v1/board?\""), std::string::npos) << entry;
  EXPECT_NE(entry.find("\"base\":\"primary\""), std::string::npos);
  EXPECT_EQ(entry.find("scores.test"), std::string::npos);  // no address
  // The first two are secret values, the last two are field names: their absence shows that the
  // signature and timestamp were left out altogether, whatever their values.
  for (const char* secret : {"token-secret", "secret-1", protocol::kSignatureHeader, protocol::kTimestampParam}) {
    EXPECT_EQ(entry.find(secret), std::string::npos) << secret;
  }
  // Saved to disk at once.
  std::ifstream file(PlayerPrefs::filePath());
  // The empty second iterator marks the end of the stream, so the whole file is read. The test
  // never calls Save, so finding the counter key shows that storing the entry wrote the file.
  const std::string saved((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(saved.find(OfflineRequestQueue::kMainCounter), std::string::npos);
}

TEST_F(OfflineQueueTest, AFailedRequestThatIsNotKeptReportsAFailure) {
  // A fetch is not kept: its caller hears of the failure, not of a success.
  auto cb = std::make_shared<RecordingCallback>();
  http.Enqueue({.failure = platform::HttpFailure::NoConnection, .frames = 0});
  ServiceApi::CreateRemoteService()->FetchEntries("week", 20, cb);
  ASSERT_EQ(cb->errors.size(), 1u);
  EXPECT_TRUE(cb->successes.empty());
  // With the queue off, a submission is not kept either.
  ServiceApi::SetOptions(false, 20);
  // The same failure that gave a substitute success in the test above now reaches the caller as an
  // error, because nothing was kept on its behalf.
  const auto post = SubmitUnreachable(1);
  EXPECT_EQ(post->errors.size(), 1u);
  EXPECT_EQ(MainCount(), 0);
}

TEST_F(OfflineQueueTest, AFullQueueDropsTheOldest) {
  ServiceApi::SetOptions(true, 3);
  // With room for 3, the fourth submission pushes out value 1 and the rest move down: places 1, 2,
  // 3 then hold values 2, 3, 4, hence i + 1 below.
  for (int v = 1; v <= 4; ++v) SubmitUnreachable(v);
  ASSERT_EQ(MainCount(), 3);
  for (int i = 1; i <= 3; ++i) {
    // The body is stored as a JSON string inside the entry, so its quotes carry a backslash there,
    // and the search text must too.
    EXPECT_NE(Entry(i).find("\\\"value\\\":" + std::to_string(i + 1)), std::string::npos) << Entry(i);
  }
  // A limit lowered below the counter: the counter stays, the last place is replaced.
  ServiceApi::SetOptions(true, 2);
  // Three entries are stored and the limit is 2: value 5 takes place 3 from value 4, and the count
  // is not cut down to the limit.
  SubmitUnreachable(5);
  EXPECT_EQ(MainCount(), 3);
  EXPECT_NE(Entry(3).find("\\\"value\\\":5"), std::string::npos);
}

TEST_F(OfflineQueueTest, AWalkSendsNewestFirstSignedAfreshAndEmptiesTheQueue) {
  for (int v = 1; v <= 3; ++v) SubmitUnreachable(v);
  // Set only after the three entries were stored, so a resend can carry this token only if it is
  // read at the time of sending.
  ServiceApi::SetSessionToken("token-now");
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  const std::size_t before = http.requests().size();
  Exchange();
  // Stays below kEntryWait, the 3 s a walk lets pass before it sends an entry.
  platform::Engine::RunFrames(5, 0.5f);  // 2.5 s: nothing yet
  EXPECT_TRUE(SentBodies(before).empty());
  // 20 s leaves room for three waits of 3 s and the one-frame answers.
  platform::Engine::RunFrames(40, 0.5f);
  EXPECT_EQ(SentBodies(before), (std::vector<std::string>{Sub(3), Sub(2), Sub(1)}));
  EXPECT_EQ(MainCount(), 0);
  // A count of 0 alone would not show this: the entry's own key must go as well.
  EXPECT_FALSE(PlayerPrefs::HasKey(std::string(OfflineRequestQueue::kMainPrefix) + "1"));
  // The last request is the resend of the oldest entry, value 1. No frame runs while this
  // reference is in use, so the list it points into does not grow.
  const auto& resent = http.requests().back();
  EXPECT_EQ(resent.headers.at(protocol::kReplayHeader), "true");
  EXPECT_EQ(resent.headers.at(protocol::kMethodHeader), "POST");
  EXPECT_EQ(resent.headers.at(protocol::kSessionTokenParam), "token-now");
  EXPECT_EQ(resent.url, "http://scores.test/v1/board?");
  // The signature a service recomputes from what arrived.
  TextMap params, headers;
  // The timestamp is taken from the request, as a service would do it; a fresh one would give a
  // different signature.
  for (const char* n : {protocol::kAppKeyParam, protocol::kVersionParam, protocol::kSessionTokenParam,
                        protocol::kTimestampParam}) {
    params.Add(n, resent.headers.at(n));
  }
  params.Add(protocol::kBodyParam, Body(resent));
  // Headers that may be signed are not all present on each request, so only those that arrived go
  // into the signature.
  for (const auto& n : RequestSigner::SignedHeaderNames()) {
    if (resent.headers.contains(n)) headers.Add(n, resent.headers.at(n));
  }
  EXPECT_EQ(resent.headers.at(protocol::kSignatureHeader),
            RequestSigner::SignRequest(std::string("secret-1"), "POST", "v1/board?", params, headers));
}

TEST_F(OfflineQueueTest, AnUnreadableEntryStaysAndTheOthersGo) {
  for (int v = 1; v <= 3; ++v) SubmitUnreachable(v);
  // Damages the middle entry, so the walk has to get past it to reach entry 1.
  PlayerPrefs::SetString(std::string(OfflineRequestQueue::kMainPrefix) + "2", "{not an entry");
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  const std::size_t before = http.requests().size();
  Exchange();
  platform::Engine::RunFrames(60, 0.5f);
  EXPECT_EQ(SentBodies(before), (std::vector<std::string>{Sub(3), Sub(1)}));
  ASSERT_EQ(MainCount(), 1);
  // Removing entries 3 and 1 closes the gaps, so the damaged entry moves from place 2 to place 1
  // with its text unchanged.
  EXPECT_EQ(Entry(1), "{not an entry");
}

TEST_F(OfflineQueueTest, AnEntryPointedAtAnotherHostIsNotSent) {
  SubmitUnreachable(1);
  std::string entry = Entry(1);
  // 7 is the length of "primary". If the word were missing, find would return npos and replace
  // would throw, so the test cannot pass on an unchanged entry.
  entry.replace(entry.find("primary"), 7, "http://elsewhere.test/");
  PlayerPrefs::SetString(std::string(OfflineRequestQueue::kMainPrefix) + "1", entry);
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  Exchange();
  platform::Engine::RunFrames(20, 0.5f);
  for (const auto& r : http.requests()) EXPECT_EQ(r.url.find("elsewhere"), std::string::npos);
  // An entry whose base is not a known name is treated like an unreadable one: not sent, but not
  // deleted either.
  EXPECT_EQ(MainCount(), 1);
}

TEST_F(OfflineQueueTest, EntriesStoredDuringAWalkAreKept) {
  for (int v = 1; v <= 2; ++v) SubmitUnreachable(v);
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  Exchange();
  // 1 s is less than the 3 s entry wait: the walk is running but has sent nothing yet.
  platform::Engine::RunFrames(2, 0.5f);
  ASSERT_TRUE(OfflineRequestQueue::Replaying());
  SubmitUnreachable(9);  // the queue fills while the walk runs
  platform::Engine::RunFrames(40, 0.5f);
  EXPECT_FALSE(OfflineRequestQueue::Replaying());
  // Value 9 was stored in place 3 behind the walk's back. Once 2 and 1 are taken it moves to place
  // 1, and the running walk does not send it.
  ASSERT_EQ(MainCount(), 1);
  EXPECT_NE(Entry(1).find("\\\"value\\\":9"), std::string::npos);
  // The next exchange sends it.
  const std::size_t before = http.requests().size();
  Exchange();
  platform::Engine::RunFrames(20, 0.5f);
  EXPECT_EQ(SentBodies(before), (std::vector<std::string>{Sub(9)}));
  EXPECT_EQ(MainCount(), 0);
}

TEST_F(OfflineQueueTest, AResendThatFailsMovesToTheRetryQueueAndIsSentLater) {
  SubmitUnreachable(1);
  http.SetHandler([&](const platform::HttpRequest& r) {
    // Only resends carry the replay header, so the handler can fail them while ordinary exchanges
    // succeed and go on starting walks.
    if (r.headers.contains(protocol::kReplayHeader)) return Answer{.failure = platform::HttpFailure::NoConnection};
    return Answer{.body = kOk, .frames = 1};
  });
  Exchange();
  platform::Engine::RunFrames(20, 0.5f);
  EXPECT_EQ(MainCount(), 0);
  ASSERT_EQ(RetryCount(), 1);
  // The service is back, but the next walk waits out the backoff first.
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  // Not taken again further down, so the final comparison covers both exchanges and proves a
  // single resend.
  const std::size_t before = http.requests().size();
  Exchange();
  platform::Engine::RunFrames(20, 0.5f);
  EXPECT_TRUE(SentBodies(before).empty());
  // In all 10 + 10 + 20 = 40 s have passed since the first exchange. The resend failed a little
  // after 3 s, so its 30 s wait is over by then. Time alone starts no walk, which is why another
  // exchange follows.
  platform::Engine::RunFrames(40, 0.5f);  // past the first 30 s
  // Then the retry queue is walked and emptied.
  Exchange();
  platform::Engine::RunFrames(20, 0.5f);
  EXPECT_EQ(SentBodies(before), (std::vector<std::string>{Sub(1)}));
  EXPECT_EQ(RetryCount(), 0);
}

TEST_F(OfflineQueueTest, TheWaitBeforeTheNextWalkDoublesOncePerWalkThatLeavesEntriesKept) {
  SubmitUnreachable(1);
  SubmitUnreachable(2);
  http.SetHandler([&](const platform::HttpRequest& r) {
    if (r.headers.contains(protocol::kReplayHeader)) return Answer{.failure = platform::HttpFailure::NoConnection};
    return Answer{.body = kOk, .frames = 1};
  });
  // An exchange every second for 150 s; the walks it may start.
  std::vector<double> walks;
  for (int second = 0; second < 150; ++second) {
    // Read before the exchange, which may itself start a walk; a start is counted only where the
    // flag goes from false to true.
    const bool walking = OfflineRequestQueue::Replaying();
    Exchange();
    platform::Engine::RunFrames(2, 0.5f);
    if (!walking && OfflineRequestQueue::Replaying()) walks.push_back(platform::Time::unscaledTimeAsDouble());
  }
  // Both entries fail in each walk, yet each walk doubles the wait once:
  // about 30 s after the first walk's failures, then 60 s.
  ASSERT_EQ(walks.size(), 3u);
  // The gap is the 30 s wait plus the seconds the walk needs before its resends fail. Doubling
  // once per failed entry would make the first wait 60 s, well outside the tolerance, which allows
  // for exchanges coming only once a second.
  EXPECT_NEAR(walks[1] - walks[0], 34, 3);
  EXPECT_NEAR(walks[2] - walks[1], 64, 3);
  // Each walk resent both entries, yet they are still two: a failed resend from the retry queue is
  // not stored a second time.
  EXPECT_EQ(RetryCount(), 2);
}

TEST_F(OfflineQueueTest, AnEntryLeavesOnlyWhenTheServiceTookItOrCanNeverTakeIt) {
  // Builds the service's error object; the code is the digit 1 followed by the status, so 400 and
  // "argument" give code 1400, status 400.
  const auto refusal = [](int status, const char* kind) {
    return "{\"error\":{\"code\":1" + std::to_string(status) + ",\"status\":" + std::to_string(status) +
           ",\"kind\":\"" + kind + "\"}}";
  };
  const auto refused = [&](int status, const char* kind) {
    return Answer{.status = status, .headers = {{protocol::kErrorHeader, refusal(status, kind)}}};
  };
  struct Case {
    const char* what;
    Answer answer;
    bool kept;
    const char* warning;  // a part of the warning, or none
  };
  // The rows show that the status alone decides nothing: a 400 without an error object keeps the
  // entry, while a 200 whose body holds a bad-argument error removes it.
  const std::vector<Case> cases = {
      {"a confirmation", {.body = kOk}, false, nullptr},
      {"a bad argument", refused(400, "argument"), false, "refused a kept request for good"},
      {"a missing target", refused(404, "missing"), false, "refused a kept request for good"},
      {"a bad argument in the body of a 200", {.body = refusal(400, "argument")}, false, "for good"},
      {"a refused signature", refused(401, "auth"), true, "stays kept"},
      {"a limit", refused(429, "limit"), true, "stays kept"},
      {"the service's own fault", refused(500, "service"), true, "stays kept"},
      {"an error header without an error object", {.status = 400, .headers = {{protocol::kErrorHeader, "{}"}}}, true,
       nullptr},
      {"an empty error header", {.status = 503, .headers = {{protocol::kErrorHeader, ""}}}, true, nullptr},
      {"a portal's page", {.body = "<html><body>Sign in first</body></html>"}, true, nullptr},
      {"an envelope that does not say success", {.body = "{\"result\":{\"response\":{\"success\":\"false\"}}}"},
       true, nullptr},
      {"an empty 200", {.body = ""}, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous row's entries before the client restarts. The restart matters too: a row
    // that keeps its entry leaves a backoff of 30 s, longer than the 10 s the next row runs.
    PlayerPrefs::DeleteAll();
    Start();
    SubmitUnreachable(1);
    http.SetHandler([&](const platform::HttpRequest& r) {
      if (r.headers.contains(protocol::kReplayHeader)) return c.answer;
      return Answer{.body = kOk, .frames = 1};
    });
    // Created after the failed submission, so that only messages from the walk are captured.
    classlib::LogCapture log;
    Exchange();
    platform::Engine::RunFrames(20, 0.5f);
    // Both queues are added up because an entry that was not taken may have moved to the retry
    // queue; the row only says whether it still exists, and exactly once.
    EXPECT_EQ(MainCount() + RetryCount(), c.kept ? 1 : 0);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, c.warning));
    }
  }
}

// The first delivery of a result: a refusal that a new sign-in, the clock or
// the service's recovery can mend keeps the result queued and tells the
// caller so in words; only a refusal that says the result itself is invalid
// drops it, with the reason logged.
TEST_F(OfflineQueueTest, ARefusedFirstDeliveryKeepsTheResultUnlessTheResultIsInvalid) {
  const auto refusal = [](int status, const char* kind) {
    return "{\"error\":{\"code\":1" + std::to_string(status) + ",\"status\":" + std::to_string(status) +
           ",\"kind\":\"" + kind + "\"}}";
  };
  // Every row sets a warning here, and the loop passes it to Contains without checking for null.
  struct Case {
    const char* what;
    Answer answer;
    bool kept;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"a refused sign-in", {.status = 401, .headers = {{protocol::kErrorHeader, refusal(401, "auth")}}}, true,
       "it is kept"},
      {"a refused sign-in in the body", {.body = refusal(401, "auth")}, true, "it is kept"},
      {"a limit", {.status = 429, .headers = {{protocol::kErrorHeader, refusal(429, "limit")}}}, true, "it is kept"},
      {"a bad argument", {.status = 400, .headers = {{protocol::kErrorHeader, refusal(400, "argument")}}}, false,
       "refused a result as invalid"},
      {"a missing target", {.body = refusal(404, "missing")}, false, "refused a result as invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    Start();
    classlib::LogCapture log;
    auto cb = std::make_shared<RecordingCallback>();
    Answer answer = c.answer;
    // The row is const, so its answer is copied first; 0 frames then delivers it within
    // SubmitValue.
    answer.frames = 0;
    http.Enqueue(answer);
    ServiceApi::CreateRemoteService()->SubmitValue("week", "ann", 5, cb);
    // 2 s is shorter than the 3 s entry wait, so no resend can change the counters before they are
    // read.
    platform::Engine::RunFrames(4, 0.5f);
    EXPECT_EQ(MainCount() + RetryCount(), c.kept ? 1 : 0);
    // Unlike an unreachable service, which yields a substitute success, a refusal is reported as
    // an error even when the result is kept.
    ASSERT_EQ(cb->errors.size(), 1u);
    EXPECT_FALSE(cb->errors[0].message.empty());
    if (c.kept) {
      EXPECT_NE(cb->errors[0].message.find("it is kept and sent again later"), std::string::npos)
          << cb->errors[0].message;
    }
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, c.warning));
  }
}

TEST_F(OfflineQueueTest, KeptRequestsSurviveARestartAndAResendCutShortByAQuit) {
  SubmitUnreachable(1);
  SubmitUnreachable(2);
  Restart();
  EXPECT_EQ(MainCount(), 2);
  // The walk starts a resend that never gets its answer before the quit.
  http.SetHandler([&](const platform::HttpRequest& r) {
    // A frame count of -1 leaves the resend without an answer for as long as the engine runs.
    return Answer{.body = kOk, .frames = r.headers.contains(protocol::kReplayHeader) ? -1 : 1};
  });
  const std::size_t first = http.requests().size();
  Exchange();
  // 5 s is past the first 3 s wait, so one resend is out and unanswered when the engine shuts
  // down.
  platform::Engine::RunFrames(10, 0.5f);
  EXPECT_EQ(SentBodies(first).size(), 1u);
  platform::Engine::Shutdown();
  Restart();
  // Both are still in the main queue: an entry is not taken out of storage when its resend starts,
  // only when the answer has been read.
  EXPECT_EQ(MainCount(), 2);  // nothing lost
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  const std::size_t before = http.requests().size();
  Exchange();
  platform::Engine::RunFrames(40, 0.5f);
  // Value 2 goes out a second time, since its first resend ended without an answer.
  EXPECT_EQ(SentBodies(before), (std::vector<std::string>{Sub(2), Sub(1)}));
  EXPECT_EQ(MainCount(), 0);
}

TEST_F(OfflineQueueTest, KeptRequestsGoOutOnceAtTheNextStartOfAnInstallationWithAService) {
  SubmitUnreachable(1);
  SubmitUnreachable(2);
  // A start without a configured service: the entries wait, nothing is sent.
  PlayerPrefs::Save();
  platform::Engine::Reset();
  // The client is restarted without Start(), so no key, secret or address is set.
  game::testing::RestartScoreClient();
  const std::size_t before = http.requests().size();
  {
    classlib::LogCapture log;
    EXPECT_FALSE(OfflineRequestQueue::ResendKeptAtStart());
    EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "no score service is configured"));
  }
  platform::Engine::RunFrames(20, 0.5f);
  EXPECT_EQ(http.requests().size(), before);
  EXPECT_EQ(MainCount(), 2);
  // A start with one: both go out, newest first, with no other exchange; a
  // second call in the same run starts nothing.
  game::testing::RestartScoreClient();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the next call reads it.
  std::ofstream(std::filesystem::path(platform::DataFolder::path()) / "score_service.ini")
      << "[service]\nprimary=" << kBase << "\nkey=app-key\nsecret=secret-1\n";
  http.SetHandler([&](const platform::HttpRequest&) { return Answer{.body = kOk, .frames = 1}; });
  EXPECT_TRUE(OfflineRequestQueue::ResendKeptAtStart());
  EXPECT_FALSE(OfflineRequestQueue::ResendKeptAtStart());
  platform::Engine::RunFrames(40, 0.5f);
  // `before` was taken ahead of both starts, so this also shows that the start without a service
  // sent nothing.
  EXPECT_EQ(SentBodies(before), (std::vector<std::string>{Sub(2), Sub(1)}));
  EXPECT_EQ(MainCount(), 0);
}

TEST_F(OfflineQueueTest, AnEntryIsNotSentAgainWhileItsResendRuns) {
  SubmitUnreachable(1);
  http.SetHandler([&](const platform::HttpRequest& r) {
    // A resend takes 40 frames, 20 s, long enough for another exchange to come in while it is
    // under way.
    return Answer{.body = kOk, .frames = r.headers.contains(protocol::kReplayHeader) ? 40 : 1};
  });
  const std::size_t before = http.requests().size();
  Exchange();
  platform::Engine::RunFrames(8, 0.5f);  // the resend is under way
  Exchange();                            // a second walk
  // 30 s lets the first resend finish and gives a second walk ample time to send the entry again
  // if it were going to.
  platform::Engine::RunFrames(60, 0.5f);
  EXPECT_EQ(SentBodies(before).size(), 1u);
  EXPECT_EQ(MainCount(), 0);
}

TEST_F(OfflineQueueTest, TheSubstituteAnswerOfAnEventLooksLikeAnEventAnswer) {
  const auto answer = [](const std::string& body) {
    auto cb = std::make_shared<RecordingCallback>();
    OfflineRequestQueue::AnswerQueued(RequestRunner::Utf8Bytes(body), cb);
    // The callback is read straight after the call, so AnswerQueued must answer before it returns.
    // The "?" stands for a missing text and keeps it apart from the empty text expected for an
    // unknown kind.
    return cb->record()->responseText.value_or("?");
  };
  EXPECT_EQ(answer("{}"), OfflineRequestQueue::kNoDataAnswer);
  EXPECT_EQ(answer("{\"event\":{\"data\":{\"kind\":\"other\"}}}"), "");
  // The value contains a quote, which has to be escaped again when it is copied into the answer.
  const std::string begin = answer("{\"event\":{\"data\":{\"kind\":\"begin\",\"value\":\"a\\\"b\"}}}");
  EXPECT_NE(begin.find("\"value\":\"a\\\"b\",\"status\":\"open\""), std::string::npos) << begin;
  // A nested object is not flattened: it becomes the value of its key as JSON text.
  EXPECT_TRUE(OfflineRequestQueue::ParseTextMap("{\"a\":\"x\",\"b\":{\"c\":\"1\"}}") ==
              (TextMap{{"a", "x"}, {"b", "{\"c\":\"1\"}"}}));
}

}  // namespace
}  // namespace game::scores
