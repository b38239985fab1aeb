// The client against a real score service on loopback: a small server of our
// own (testdata/score_server.py, standard library only) that checks every
// signature the way the service does, answers, fails, waits or refuses; over
// HTTP and over HTTPS with a certificate authority made by openssl for the
// test. Skipped when python3 or openssl is missing.
#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/scores/event_service.h"
#include "game/scores/kind_records.h"
#include "game/scores/offline_queue.h"
#include "game/scores/response_parser.h"
#include "game/scores/score_board_result.h"
#include "game/scores/service_bridge.h"
#include "game/testing/score_server.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/testing.h"
#include "platform/http/http_client.h"
#include "platform/net/net_test_support.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/imgui.h"


namespace game::scores {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using game::testing::RecordingCallback;
using game::testing::KindProbeService;

// The last two bytes lie outside ASCII. Client and server must therefore feed the very same bytes
// into the signature; a conversion on either side would make every signed request in these tests
// fail.
constexpr char kSecret[] = "loopback-secret-\xC3\xA9";

using game::testing::OnPath;
using game::testing::ScoreServer;
using game::testing::ServerScript;
using game::testing::Spawn;
using game::testing::WaitFor;

// Puts the program name in front as the first argument, then starts openssl and waits for it. Only
// a process that started and ended with 0 counts as success.
bool Openssl(const fs::path& folder, std::vector<std::string> args) {
  args.insert(args.begin(), "openssl");
  const pid_t pid = Spawn(args, (folder / "openssl.txt").string());
  return pid > 0 && WaitFor(pid, 30) == 0;
}

// A test certificate authority, a second one, and a server certificate for
// 127.0.0.1 signed by the first.
bool MakeCertificates(const fs::path& folder) {
  // Makes a self-signed authority whose key has no passphrase, so that nothing prompts. The
  // extensions mark it as allowed to sign certificates, which a verifying client requires of an
  // issuer. The name becomes both the file stem and part of the subject, so two calls give two
  // unrelated authorities.
  const auto ca = [&](const std::string& name) {
    return Openssl(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", (folder / (name + ".key")).string(), "-out", (folder / (name + ".pem")).string(),
                            "-days", "2", "-subj", "/CN=Towers Score Test " + name, "-addext",
                            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  };
  // The tests connect by IP address, and a certificate is matched against an IP only through a
  // subjectAltName entry of type IP. The temporary stream closes at the end of this statement, so
  // the file is complete before openssl reads it.
  std::ofstream(folder / "server.ext") << "basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                          "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n";
  // The steps depend on each other from left to right: the signing step needs ca.pem, ca.key and
  // the request that the step before it wrote. The first failure stops the chain.
  return ca("ca") && ca("other-ca") &&
         Openssl(folder, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                          (folder / "server.key").string(), "-out", (folder / "server.csr").string(), "-subj",
                          "/CN=127.0.0.1"}) &&
         Openssl(folder, {"x509", "-req", "-in", (folder / "server.csr").string(), "-CA", (folder / "ca.pem").string(),
                          "-CAkey", (folder / "ca.key").string(), "-CAcreateserial", "-out",
                          (folder / "server.pem").string(), "-days", "2", "-extfile",
                          (folder / "server.ext").string()});
}

// One server process is shared by the whole suite, while the client starts afresh for each test.
// The server's lists of received submissions and events keep growing from test to test, so the
// tests either count from a size noted beforehand or use a board name and value of their own.
class ScoreServiceLoopbackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Leaving early keeps server_ null, and SetUp turns that into a skip of each test rather than
    // a failure.
    if (!OnPath("python3") || !OnPath("openssl") || ServerScript().empty()) return;
    folder_ = platform::testing::MakeTemporaryFolder();
    if (!MakeCertificates(folder_)) return;
    server_ = new ScoreServer(folder_, 0, kSecret);
  }
  static void TearDownTestSuite() {
    // The server goes before its folder, since its files live there. Deleting a null pointer does
    // nothing, so this also holds when the suite was skipped, and the error code keeps a failed
    // removal from throwing.
    delete server_;
    server_ = nullptr;
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  void SetUp() override {
    if (!server_ || !server_->running()) GTEST_SKIP() << "python3 or openssl is missing, or the server did not start";
    Start(server_->http());
  }
  void TearDown() override {
    game::testing::RestartScoreClient();
  }
  // Tests also call this halfway through, to become a new client with another address or secret.
  // Requests kept for later survive it: five results kept under one client are still counted under
  // the next. The transport settings are written again each time, so a test that wants a different
  // caFile must set it after this call.
  void Start(const std::string& base, const std::string& secret = kSecret) {
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("loopback-app", secret);
    ServiceApi::SetOptions(true, 20);
    ClientSettings::Instance().SetBaseAddresses(base, base, base);
    auto& s = platform::HttpClient::Current().settings();
    s.caFile = (fs::path(folder_) / "ca.pem").string();
    s.noProxy = "*";
    s.connectTimeoutMs = 5000;
    s.totalTimeoutMs = 20000;
  }
  // Runs frames of `dt` game seconds, waiting for the network between them,
  // until `done` or `seconds` of wall time.
  static bool RunUntil(const std::function<bool()>& done, double seconds = 20, float dt = 1.0f / 60) {
    // Two clocks run here. The deadline and the network use wall time, while Step advances game
    // time by dt, so a large dt lets long game-time limits pass in a moment. The condition is
    // asked once more after the loop, so a success in the last frame still counts. With a
    // condition that is always false, this simply lets the given time go by.
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && Clock::now() < deadline) {
      platform::HttpClient::Current().Wait(5);
      platform::Engine::Step(dt);
    }
    return done();
  }
  static bool Reported(const std::shared_ptr<RecordingCallback>& cb) {
    return RunUntil([&] { return cb->reports() > 0; });
  }
  // Runs `frames` frames of `dt` game seconds, waiting a little for the
  // network before each.
  static void RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
      platform::HttpClient::Current().Wait(5);
      platform::Engine::Step(dt);
    }
  }
  // A walk moves entries from the main queue to the retry queue, so one counter alone can fall
  // without anything having been delivered. Only the sum tells whether a request has left the
  // client's keeping.
  static int Kept() {
    return OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter) +
           OfflineRequestQueue::Count(OfflineRequestQueue::kRetryCounter);
  }
  // Only starts the replay and returns. The coroutine needs frames to get on, so a caller has to
  // run some afterwards.
  static void Walk() {
    OfflineRequestQueue::Instance()->StartCoroutine(OfflineRequestQueue::Replay(OfflineRequestQueue::kMainCounter));
  }
  // How many submissions of `value` to `board` the service took.
  int Received(const std::string& board, int value) const {
    int found = 0;
    for (const auto& line : server_->received()) {
      // The board is looked for with plain quotes and the value with escaped ones, because the
      // received line carries the submission body as a string inside JSON. The comma after the
      // number matters: without it, a search for 1 would also count a 10.
      if (line.find("\"board\":\"" + board + "\"") != std::string::npos &&
          line.find("\\\"value\\\":" + std::to_string(value) + ",") != std::string::npos) {
        ++found;
      }
    }
    return found;
  }
  // While it lives, the service's address answers with a captive portal's page.
  struct Portal {
    // The switch is the mere presence of a file in the server's folder. Tying it to an object's
    // lifetime removes the file even when a failed assertion leaves the test early, so the next
    // test does not meet the portal page.
    Portal() { std::ofstream(fs::path(folder_) / "portal") << "on"; }
    ~Portal() { fs::remove(fs::path(folder_) / "portal"); }
  };

  platform::testing::ScopedEngine engine;
  static inline std::string folder_;
  static inline ScoreServer* server_ = nullptr;
};

TEST_F(ScoreServiceLoopbackTest, SubmitAndFetchOverHttpAndHttps) {
  for (const std::string& base : {server_->http(), server_->https()}) {
    SCOPED_TRACE(base);
    Start(base);
    ServiceApi::SetSessionUser("ann \"the\" first");
    // The second pass of the loop talks to the same server, so only the growth since this point
    // says what the pass itself sent.
    const std::size_t before = server_->received().size();
    auto submitted = std::make_shared<RecordingCallback>();
    ServiceApi::CreateRemoteService()->SubmitValue("week one", "ann", 42, submitted);
    ASSERT_TRUE(Reported(submitted)) << server_->log();
    // The streamed text is evaluated only when the check fails, so errors[0] is not touched while
    // the list is empty.
    ASSERT_EQ(submitted->errors.size(), 0u) << submitted->errors[0].message;
    ASSERT_NE(submitted->record(), nullptr);
    EXPECT_TRUE(submitted->record()->success);
    const auto received = server_->received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_NE(received.back().find("\"board\":\"week one\""), std::string::npos) << received.back();
    EXPECT_NE(received.back().find("\\\"value\\\":42,"), std::string::npos) << received.back();

    auto fetched = std::make_shared<RecordingCallback>();
    ServiceApi::CreateRemoteService()->FetchEntries("week one", 3, fetched);
    ASSERT_TRUE(Reported(fetched));
    ASSERT_NE(fetched->record(), nullptr);
    // The service fills the board with as many entries as were asked for, so the count must come
    // back as the 3 in the request.
    EXPECT_EQ(fetched->record()->count, 3);
    EXPECT_NE(fetched->record()->responseText->find("player 3"), std::string::npos);
  }
}

TEST_F(ScoreServiceLoopbackTest, TheServiceRefusesAWrongSignature) {
  // Only the client gets the other secret. The server still checks with the one it was started
  // with, so each signature from here on fails to match.
  Start(server_->http(), "not-the-secret");
  auto cb = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->SubmitValue("week", "ann", 1, cb);
  ASSERT_TRUE(Reported(cb));
  ASSERT_EQ(cb->errors.size(), 1u);
  // Three numbers describe one refusal: the client's own error type 1, the service's code 1401 and
  // the HTTP status 401.
  EXPECT_EQ(cb->errors[0].type, 1);
  EXPECT_EQ(cb->errors[0].code, 1401);
  EXPECT_EQ(cb->errors[0].status, 401);
  // A refused sign-in may pass with the right secret: the result is kept,
  // and the caller is told so.
  EXPECT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 1);
  EXPECT_NE(cb->errors[0].message.find("it is kept and sent again later"), std::string::npos) << cb->errors[0].message;
}

TEST_F(ScoreServiceLoopbackTest, EveryKindOfFailureReportsOnce) {
  // The board name picks how the server misbehaves, except in the row with an unknown operation,
  // where the operation does. The message is compared as a part of the text, since the rest of the
  // answer may surround it.
  struct Case {
    const char* board;
    const char* operation;
    int type;
    int code;
    std::string message;  // a part of it
  };
  // A failure that carries a service code keeps it, even when no type fits: 3013 comes with type
  // 0. Garbage, a bare 503 and a 500 hold no code, so type and code are both 0 and only the
  // message tells them apart.
  const std::vector<Case> cases = {
      {"auth", KindText(5), 1, 1401, "unknown key"},
      {"missing", KindText(5), 3, 3002, "\"code\":\"3002\""},
      {"x", "no_such_kind", 0, 3013, "\"code\":\"3013\""},
      {"garbage", KindText(5), 0, 0, RequestRunner::kUnreadableAnswerText},
      {"emptyheader", KindText(5), 0, 0, "503 Service Unavailable"},
      {"fail-500", KindText(5), 0, 0, "500 Internal Server Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    auto cb = std::make_shared<RecordingCallback>();
    KindProbeService(c.operation).Fetch(c.board, 2, cb);
    ASSERT_TRUE(Reported(cb));
    // Running on for a moment after the first report gives a second one the chance to arrive.
    // Without this the exact count below would prove little.
    RunUntil([] { return false; }, 0.2);
    ASSERT_EQ(cb->reports(), 1);
    ASSERT_EQ(cb->errors.size(), 1u);
    EXPECT_EQ(cb->errors[0].type, c.type);
    EXPECT_EQ(cb->errors[0].code, c.code);
    EXPECT_NE(cb->errors[0].message.find(c.message), std::string::npos) << cb->errors[0].message;
  }
}

TEST_F(ScoreServiceLoopbackTest, AServiceThatTakesTooLongTimesOutInGameTime) {
  auto cb = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("delay-3", 2, cb);
  // Frames of one game second each: the 100 s limit passes before the answer.
  ASSERT_TRUE(RunUntil([&] { return cb->reports() > 0; }, 10, 1.0f));
  ASSERT_EQ(cb->errors.size(), 1u);
  EXPECT_EQ(cb->errors[0].message, RequestRunner::kTimeOutText);
}

TEST_F(ScoreServiceLoopbackTest, ACertificateFromAnotherAuthorityIsRefused) {
  Start(server_->https());
  // Start has just set the authority that signed the server's certificate, so this line must come
  // after it. The other authority is valid in itself but did not issue that certificate.
  platform::HttpClient::Current().settings().caFile = (fs::path(folder_) / "other-ca.pem").string();
  auto cb = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("week", 2, cb);
  ASSERT_TRUE(Reported(cb));
  ASSERT_EQ(cb->errors.size(), 1u);
  EXPECT_NE(cb->errors[0].message.find("Secure connection failed"), std::string::npos) << cb->errors[0].message;
}

TEST_F(ScoreServiceLoopbackTest, RequestsKeptWhileTheServiceIsDownReachItOnceAfterARestart) {
  // Held while the service is down (refused, and no program beside this one
  // can take it), let go just before the service comes up on it.
  std::optional<platform::nettest::ClosedLoopbackPort> down(std::in_place);
  const int port = down->port();
  ASSERT_NE(port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  Start(base);
  for (int v = 1; v <= 3; ++v) {
    auto cb = std::make_shared<RecordingCallback>();
    ServiceApi::CreateRemoteService()->SubmitValue("offline", "ann", v, cb);
    ASSERT_TRUE(Reported(cb));
    // A submission that cannot be delivered is reported as a success with a SubstituteResult in
    // place of the service's answer. The type is the only thing here that tells "kept" from
    // "delivered".
    ASSERT_NE(dynamic_cast<SubstituteResult*>(cb->record().get()), nullptr);
  }
  ASSERT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 3);

  // The program restarts; the service comes up on the same port.
  platform::PlayerPrefs::Save();
  // The prefs are saved just before this, so the reset engine finds them as the old run left them.
  // The three kept requests have to outlive the reset for the rest of the test to mean anything.
  platform::Engine::Reset();
  Start(base);
  down.reset();
  // This is a second server with a folder of its own. Its list of received submissions starts
  // empty, so the checks below can ask for exactly 3 instead of counting from an earlier size.
  ScoreServer back(fs::path(folder_) / "back", port, kSecret);
  ASSERT_TRUE(back.running()) << back.log();
  auto fetched = std::make_shared<RecordingCallback>();
  // A successful exchange is what sets the replay going; nothing in this test starts a walk by
  // hand.
  ServiceApi::CreateRemoteService()->FetchEntries("offline", 1, fetched);
  ASSERT_TRUE(Reported(fetched));
  // Both halves are needed: the service must have all three, and the client must have struck them
  // off. Half a game second per frame shortens any pause between resends.
  ASSERT_TRUE(RunUntil([&] {
    return back.received().size() == 3 && OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter) == 0;
  }, 30, 0.5f)) << back.log();
  const auto received = back.received();
  for (int v = 1; v <= 3; ++v) {
    int found = 0;
    for (const auto& line : received) {
      if (line.find("\\\"value\\\":" + std::to_string(v) + ",") != std::string::npos) ++found;
      // This server has seen nothing but resends, so every line it took must carry the replay
      // mark.
      EXPECT_NE(line.find("\"replay\":\"true\""), std::string::npos) << line;
    }
    EXPECT_EQ(found, 1) << v;
  }
  // Later exchanges send nothing again.
  auto again = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("offline", 1, again);
  ASSERT_TRUE(Reported(again));
  // Runs on for 1.5 seconds of wall time at half a game second a frame, long enough for a wrongly
  // kept copy to be sent again.
  RunUntil([] { return false; }, 1.5, 0.5f);
  EXPECT_EQ(back.received().size(), 3u);
}

TEST_F(ScoreServiceLoopbackTest, ARequestWhoseAnswerWasLostIsNotCountedTwice) {
  // The service gets the submission but answers after the client gave up.
  auto cb = std::make_shared<RecordingCallback>();
  const std::size_t before = server_->received().size();
  ServiceApi::CreateRemoteService()->SubmitValue("delay-1", "ann", 5, cb);
  // Frames of one game second use up the client's limit while the service is still holding back
  // its answer.
  ASSERT_TRUE(RunUntil([&] { return cb->reports() > 0; }, 10, 1.0f));
  ASSERT_NE(dynamic_cast<SubstituteResult*>(cb->record().get()), nullptr);
  ASSERT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 1);
  // The client may give up before the service has noted the submission. Waiting for it here pins
  // the first delivery at before + 1, so the same number at the end proves that the resend was not
  // counted.
  ASSERT_TRUE(RunUntil([&] { return server_->received().size() == before + 1; }, 5));
  // The resend carries the same request id: the service takes it as delivered
  // and does not count it again.
  auto fetched = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("week", 1, fetched);
  ASSERT_TRUE(Reported(fetched));
  ASSERT_TRUE(RunUntil([] { return OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter) == 0; }, 20, 0.05f));
  EXPECT_EQ(server_->received().size(), before + 1);
}

TEST_F(ScoreServiceLoopbackTest, ASubmissionAnsweredByAPortalPageIsKeptUntilTheServiceConfirmsIt) {
  // Held in an optional so that the portal can end halfway through the test, at the reset further
  // down.
  std::optional<Portal> portal(std::in_place);
  auto cb = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->SubmitValue("portal", "ann", 77, cb);
  ASSERT_TRUE(Reported(cb));
  ASSERT_NE(dynamic_cast<SubstituteResult*>(cb->record().get()), nullptr);  // shown as kept
  ASSERT_EQ(Kept(), 1);
  // Sent again while the page still answers: not confirmed, so it stays.
  Walk();
  // Stops on either outcome, the entry moved to the retry queue or gone altogether, so a wrong
  // result shows at once instead of after the full 10 seconds. The check below then tells the two
  // apart.
  ASSERT_TRUE(RunUntil([] { return OfflineRequestQueue::Count(OfflineRequestQueue::kRetryCounter) == 1 || Kept() == 0; },
                       10, 0.5f));
  EXPECT_EQ(Kept(), 1);
  // The portal goes; once the wait before the next walk has passed, an
  // exchange sends it again and the service takes it, once.
  portal.reset();
  // 70 frames of 0.5 are 35 game seconds, which covers the pause that has to pass before another
  // walk may start.
  RunFrames(70, 0.5f);
  auto fetched = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("week", 1, fetched);
  ASSERT_TRUE(Reported(fetched));
  ASSERT_TRUE(RunUntil([] { return Kept() == 0; }, 10, 0.5f)) << server_->log();
  EXPECT_EQ(Received("portal", 77), 1);
}

TEST_F(ScoreServiceLoopbackTest, ARefusedSignatureNeitherWalksNorEmptiesTheQueue) {
  Start(server_->https());
  {
    const Portal portal;  // five results kept while a portal answers
    for (int v = 1; v <= 5; ++v) {
      auto cb = std::make_shared<RecordingCallback>();
      // Every submission has its own value, so Received can later check each of them separately on
      // the one board.
      ServiceApi::CreateRemoteService()->SubmitValue("refused", "ann", v, cb);
      ASSERT_TRUE(Reported(cb));
    }
  }
  ASSERT_EQ(Kept(), 5);
  // The client's own fault: a wrong secret. The refusal of a new submission
  // starts no walk (a walk would move the entries to the retry queue).
  Start(server_->https(), "not-the-secret");
  auto refused = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->SubmitValue("refused", "ann", 6, refused);
  ASSERT_TRUE(Reported(refused));
  ASSERT_EQ(refused->errors.size(), 1u);
  EXPECT_EQ(refused->errors[0].type, 1);
  // 60 frames of 0.5 give a walk 30 game seconds in which to show itself. Had one run, entries
  // would have moved and the main counter below would be short of 6.
  RunFrames(60, 0.5f);
  // The refused result is kept beside the others.
  EXPECT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 6);
  // A walk with the wrong secret: every resend is refused, every entry stays.
  Walk();
  // Ends as soon as all six have been tried and moved, or as soon as one is missing. The sum below
  // must still be 6, since a refused resend is no delivery.
  ASSERT_TRUE(RunUntil([] { return OfflineRequestQueue::Count(OfflineRequestQueue::kRetryCounter) == 6 || Kept() < 6; },
                       10, 0.5f));
  EXPECT_EQ(Kept(), 6);
  // The right secret again: each arrives once.
  Start(server_->https());
  auto fetched = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("week", 1, fetched);
  ASSERT_TRUE(Reported(fetched));
  // The walk above moved the entries to the retry queue, so this also shows that an exchange
  // empties that queue and not just the main one.
  ASSERT_TRUE(RunUntil([] { return Kept() == 0; }, 20, 0.5f)) << server_->log();
  for (int v = 1; v <= 6; ++v) EXPECT_EQ(Received("refused", v), 1) << v;
}

TEST_F(ScoreServiceLoopbackTest, EventsReachTheServiceSignedAndWellFormed) {
  // The device name belongs to the whole process, so it is noted here and put back on the last
  // line. The name used in between holds quotes and ends in a backslash, which would swallow the
  // closing quote of its JSON string if left unescaped.
  const std::string deviceName = platform::SystemInfo::deviceName();
  platform::SystemInfo::set_deviceName("Ann's \"fast\" phone\\");
  platform::PlayerPrefs::DeleteKey(DeviceInfoCollector::kFirstRunKey);  // a new installation
  const std::size_t before = server_->events().size();
  ServiceApi::Initialize("loopback-app", kSecret);  // sends the first-run event
  // The key holds the id the service returned, not a mere flag, so it appears only after the
  // answer is in. That makes it the signal to wait for.
  ASSERT_TRUE(RunUntil([] { return platform::PlayerPrefs::HasKey(DeviceInfoCollector::kFirstRunKey); }))
      << server_->log();
  EXPECT_EQ(platform::PlayerPrefs::GetString(DeviceInfoCollector::kFirstRunKey), "srv-plain");
  EventService service("loopback-app", kSecret);
  service.BeginEvent(std::string("match"), std::nullopt, std::make_shared<DeviceInfoCollector>());
  // The end event names the id the service gave to the begin event. Its answer must therefore have
  // arrived before EndEvent is called, or there would be no "previous" to send.
  ASSERT_TRUE(RunUntil([] { return EventService::PendingCount() == 0; }));
  service.EndEvent(std::string("match"), std::nullopt, std::make_shared<DeviceInfoCollector>());
  ASSERT_TRUE(RunUntil([] { return EventService::PendingCount() == 0; }));
  const auto events = server_->events();
  // The three new events are the first run, the begin and the end, in that order. Index before + 2
  // is therefore the end event.
  ASSERT_EQ(events.size(), before + 3) << server_->log();
  EXPECT_NE(events[before].find("\"name\":\"FIRST_RUN\""), std::string::npos) << events[before];
  EXPECT_NE(events[before].find("\"device\":\"Ann's \\\"fast\\\" phone\\\\\""), std::string::npos)
      << events[before];
  EXPECT_NE(events[before + 2].find("\"kind\":\"end\",\"previous\":\"srv-begin\""), std::string::npos)
      << events[before + 2];
  // The event was called "match", but the stored key ends in capitals; a lookup under the
  // lower-case name would find nothing.
  EXPECT_EQ(platform::PlayerPrefs::GetString(std::string(EventService::kClosedValuePrefix) + "MATCH"), "srv-end");
  platform::SystemInfo::set_deviceName(deviceName);
}

TEST_F(ScoreServiceLoopbackTest, AFetchedBoardArrivesWithEveryFieldRead) {
  ServiceApi::CreateRemoteService()->SubmitValue("full", "ann", 12.5, std::make_shared<RecordingCallback>());
  auto cb = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("full", 2, cb);
  ASSERT_TRUE(Reported(cb)) << server_->log();
  ASSERT_TRUE(cb->errors.empty()) << cb->errors[0].message;
  const auto board = std::dynamic_pointer_cast<ScoreBoardResult>(cb->record());
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->success);
  EXPECT_EQ(board->count, 2);
  EXPECT_NE(board->responseText->find("\"player 2\""), std::string::npos);
  EXPECT_EQ(board->name, "full");
  ASSERT_EQ(board->entries.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ScoreEntry& e = *board->entries[i];
    EXPECT_EQ(e.playerName, "player " + std::to_string(i + 1));
    // The server's players count down from 100, so entry 0 has 100 and entry 1 has 99. Both are
    // whole numbers that a double holds exactly, which permits a plain equality check.
    EXPECT_EQ(e.value, 100.0 - i);
    EXPECT_EQ(e.rank, i + 1);
    ASSERT_NE(e.detail, nullptr);
    EXPECT_EQ(e.detail->country, "NZ");
    EXPECT_EQ(e.detail->recorded, 1700000000123);
    ASSERT_EQ(e.records.size(), 2u);
    const AttachedRecord& a = *e.records[0];
    ASSERT_NE(a.pair, nullptr);
    EXPECT_EQ(a.pair->first, 1.5);
    EXPECT_EQ(a.pair->second, 2.0);
    EXPECT_EQ(a.attachedLabel, "lbl");
    EXPECT_EQ(a.attachedOrigin, "from-c");
    // This record came without kind and note, which read as empty strings, while the missing
    // source two lines on stays without a value.
    EXPECT_EQ(a.attachedKind, "");
    EXPECT_EQ(a.attachedNote, "");
    EXPECT_FALSE(a.attachedSource.has_value());
    ASSERT_EQ(a.tags.size(), 2u);
    EXPECT_EQ(a.tags[0]->value, "t1");
    EXPECT_EQ(a.tags[1]->value, "t2");
    // The tags appear both as two parsed tags and, untouched, in the rest. The number between them
    // is no tag and survives only in this text, written as a string.
    EXPECT_EQ(a.restJson, R"({"x":"1","tags":[{"tag":"t1"},"3",{"tag":"t2"}]})");
    const AttachedRecord& b = *e.records[1];
    EXPECT_EQ(b.pair, nullptr);
    EXPECT_EQ(b.attachedKind, "g");
    EXPECT_EQ(b.attachedNote, "h");
    EXPECT_EQ(b.attachedSource, "from-e");
    // Every member of the second record was claimed by a field. What remains is an empty object in
    // text form, not an empty or missing text.
    EXPECT_EQ(b.restJson, "{}");
  }
  // One entry as an object, and a submission's answer (the entry it made).
  auto single = std::make_shared<RecordingCallback>();
  // The count asked for is an upper bound: five are requested, one exists, and the service sends
  // it as an object instead of an array.
  ServiceApi::CreateRemoteService()->FetchEntries("single", 5, single);
  ASSERT_TRUE(Reported(single));
  const auto one = std::dynamic_pointer_cast<ScoreBoardResult>(single->record());
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->entries.size(), 1u);
  EXPECT_EQ(one->entries[0]->value, 7.5);
  auto submitted = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->SubmitValue("week", "bob \"b\"", 41, submitted);
  ASSERT_TRUE(Reported(submitted));
  // A submission is answered with a board as well, holding just the new entry, so the same parser
  // and the same cast serve both requests.
  const auto made = std::dynamic_pointer_cast<ScoreBoardResult>(submitted->record());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name, "week");
  ASSERT_EQ(made->entries.size(), 1u);
  EXPECT_EQ(made->entries[0]->playerName, "bob \"b\"");
  EXPECT_EQ(made->entries[0]->value, 41.0);
}

TEST_F(ScoreServiceLoopbackTest, AnUnreadableBoardIsAFailureNotAnEmptySuccess) {
  auto cb = std::make_shared<RecordingCallback>();
  ServiceApi::CreateRemoteService()->FetchEntries("badrecords", 1, cb);
  ASSERT_TRUE(Reported(cb));
  // The extra time would let a late success through. One report and one error together mean that
  // the caller heard of the failure and of nothing else.
  RunUntil([] { return false; }, 0.2);
  EXPECT_EQ(cb->reports(), 1);
  EXPECT_EQ(cb->errors.size(), 1u);
}

// A screen that shows the bridge's first list as a panel.
class PanelScreen : public platform::GUIBehaviour {
 public:
  void OnGUI() override {
    // The reference is empty until the test assigns it, and OnGUI may run before that. The 3 is
    // the number of cells a list row needs in order to be drawn.
    if (bridge != nullptr) bridge->DrawWeeklyBoardPanel(bridge->weeklyBoardList, 3);
  }
  platform::Ref<ServiceBridge> bridge;
};

class ServiceBridgeLoopbackTest : public ScoreServiceLoopbackTest {
 protected:
  // The key, secret and board are set before Initialize, and a later change of board is followed
  // by another Initialize. Every call makes a separate object with its own fields, which lets one
  // test play several devices.
  platform::Ref<ServiceBridge> NewBridge(const std::string& board) {
    auto bridge = platform::GameObject::New("menu")->AddComponent<ServiceBridge>();
    bridge->applicationKey = "loopback-app";
    bridge->signingSecret = kSecret;
    bridge->boardName = board;
    bridge->Initialize();
    return bridge;
  }
};

TEST_F(ServiceBridgeLoopbackTest, TheMenuFillsBothListsOnOneBridgeAndThePanelDrawsThem) {
  namespace t = bridge_texts;
  auto bridge = NewBridge(t::kFirstBoard);
  bridge->entryCount = 3;
  bridge->FetchEntries();
  // The flag is raised by the call itself, before any answer. The answer that finds it raised
  // fills the list and lowers it.
  EXPECT_TRUE(bridge->listPending);
  ASSERT_TRUE(RunUntil([&] { return bridge->resultReceived; })) << server_->log();
  EXPECT_FALSE(bridge->listPending);
  EXPECT_EQ(bridge->weeklyBoardList, "1|player 1|100\n2|player 2|99\n3|player 3|98\n");
  EXPECT_EQ(bridge->titleText, t::kListTitle);
  EXPECT_EQ(bridge->statusText, "");
  // The three single fields follow the entries as they are read and so end on the last one: rank
  // 3, "player 3", 98.
  EXPECT_EQ(bridge->rankText, "3");
  EXPECT_EQ(bridge->nameText, "player 3");
  EXPECT_EQ(bridge->valueText, "98");
  // Once the first answer is in, the menu fetches the second board into the
  // same component.
  bridge->boardName = std::string(t::kSecondBoard);
  bridge->Initialize();
  bridge->entryCount = 2;
  bridge->FetchEntries();
  // Waits on listPending, which falls when the second answer has been listed. The board name
  // decides which list it goes to, so the weekly one has to stay as the first fetch left it.
  ASSERT_TRUE(RunUntil([&] { return !bridge->listPending; }));
  EXPECT_EQ(bridge->allTimeBoardList, "1|player 1|100\n2|player 2|99\n");
  EXPECT_EQ(bridge->weeklyBoardList, "1|player 1|100\n2|player 2|99\n3|player 3|98\n");

  // The panel: a header row and one row per listed entry, five columns of
  // a fifth of the screen, in the middle third.
  platform::Screen::SetResolution(500, 300);
  bridge->weeklyBoardList += "4|short row\n";  // fewer cells than asked: not drawn
  auto screen = platform::GameObject::New("panel")->AddComponent<PanelScreen>();
  screen->bridge = bridge;
  platform::Engine::Step();
  const auto& cmds = platform::GUI::commands();
  // Four rows, the header and three entries, of five cells make 20 commands; the short row adds
  // none. A cell sits at row * 5 + column, so 7 is row 1, column 2, and 16 to 18 are the three
  // text cells of row 3.
  ASSERT_EQ(cmds.size(), 4u * 5u);
  EXPECT_EQ(cmds[1].text, t::kHeaderRank);
  EXPECT_EQ(cmds[2].text, t::kWeeklyPanelHeader);
  EXPECT_EQ(cmds[3].text, t::kWeeklyValueHeader);
  EXPECT_EQ(cmds[16].text, "3");
  EXPECT_EQ(cmds[17].text, "player 3");
  EXPECT_EQ(cmds[18].text, "98");
  // Column 2 of five on a screen 500 wide starts at 2 * 100 = 200. The middle third of the height
  // of 300 is 100 to 200, which bounds the rows checked below.
  EXPECT_FLOAT_EQ(cmds[7].rect.x, 200.0f);
  EXPECT_FLOAT_EQ(cmds[7].rect.width, 100.0f);
  EXPECT_GE(cmds[7].rect.y, 100.0f);
  EXPECT_LT(cmds[18].rect.y, 200.0f);
  EXPECT_EQ(cmds[7].textColor, platform::Color::red());
  EXPECT_NEAR(cmds[7].background.g, 1.0f, 1e-3f);
  // The outermost columns are drawn as fully transparent cells, so they take up commands without
  // showing.
  EXPECT_NEAR(cmds[0].background.a, 0.0f, 1e-3f);
  const fs::path png = fs::path(folder_) / "board_panel.png";
  platform::ScreenCapture::CaptureScreenshot(png.string());
  EXPECT_TRUE(fs::exists(png));
  // Copies the picture to the folder named by this variable, if it is set, since the test's own
  // folder is deleted at the end of the suite.
  if (const char* keep = std::getenv("TOWERS_KEEP_CAPTURES")) fs::copy_file(png, fs::path(keep) / "board_panel.png",
                                                                          fs::copy_options::overwrite_existing);
  int w = 0, h = 0;
  const auto px = platform::ScreenCapture::CapturePixels(w, h);
  // Four bytes per pixel, row after row, so the offset is (y * w + x) * 4. The point lies two
  // pixels below the top edge of cell 7 and, at x = 250, halfway across its span of 200 to 300.
  // Byte 1 is the green part.
  const std::uint8_t* cell = &px[(static_cast<std::size_t>(cmds[7].rect.y + 2) * w + 250) * 4];
  EXPECT_GT(cell[1], 150);  // a green cell
}

TEST_F(ServiceBridgeLoopbackTest, TheControllerSubmitsTheFoundValuePlusOne) {
  auto bridge = NewBridge("twice");
  const std::size_t before = server_->received().size();
  platform::Coroutine wait = bridge->FetchEntriesFor("ann");
  EXPECT_TRUE(wait.running());
  EXPECT_EQ(bridge->foundValue, 0);
  ASSERT_TRUE(RunUntil([&] { return !wait.running(); })) << server_->log();
  EXPECT_TRUE(bridge->resultReceived);
  EXPECT_EQ(bridge->foundValue, 10.0);  // the later of two equal names
  // A board that is neither list's: nothing listed, the fields still follow.
  EXPECT_EQ(bridge->weeklyBoardList, "");
  EXPECT_EQ(bridge->allTimeBoardList, "");
  EXPECT_EQ(bridge->nameText, "ann");
  // A plain value submission sends the value as given.
  ASSERT_FALSE(bridge->valueSubmitted);
  // The flag is for the caller to keep: it is checked and raised before the submission, so that
  // one found value leads to one submission.
  bridge->valueSubmitted = true;
  // The found 10.0 becomes the integer 10, and 10 + 1 is the 11 looked for in the received body.
  bridge->SubmitValue("ann", static_cast<std::int32_t>(bridge->foundValue) + 1);
  ASSERT_TRUE(RunUntil([&] { return server_->received().size() == before + 1; })) << server_->log();
  EXPECT_NE(server_->received().back().find("\\\"value\\\":11,\\\"player\\\":\\\"ann\\\""), std::string::npos)
      << server_->received().back();
}

// Two devices win at the same time after both read the player's value 10:
// raising the value read and writing it back keeps one win; an increment
// (what the match controller sends) keeps both.
TEST_F(ServiceBridgeLoopbackTest, WinsSentFromTwoDevicesAtOnceBothCountAsIncrements) {
  struct Case {
    const char* board;
    bool increment;
    double total;
  };
  const Case cases[] = {{"tally-read-write", false, 11.0}, {"tally-increment", true, 12.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    std::size_t sent = server_->received().size();
    // Sets the starting value and waits for the service to have it, so that both devices later
    // read the same 10.
    NewBridge(c.board)->SubmitValue("ann", 10);
    ASSERT_TRUE(RunUntil([&] { return server_->received().size() == sent + 1; })) << server_->log();
    // Reads through a new bridge each time, so the answer comes from the service and not from a
    // value one of the devices still remembers.
    const auto valueNow = [&] {
      auto reader = NewBridge(c.board);
      platform::Coroutine wait = reader->FetchEntriesFor("ann");
      EXPECT_TRUE(RunUntil([&] { return !wait.running(); })) << server_->log();
      return reader->foundValue;
    };
    auto deviceA = NewBridge(c.board);
    auto deviceB = NewBridge(c.board);
    // Both reads finish before either device writes. This overlap is the whole point: were one
    // device to read after the other's write, it would see 11 and both ways would end at 12.
    for (auto& device : {deviceA, deviceB}) {
      platform::Coroutine wait = device->FetchEntriesFor("ann");
      ASSERT_TRUE(RunUntil([&] { return !wait.running(); })) << server_->log();
      EXPECT_EQ(device->foundValue, 10.0);
    }
    sent = server_->received().size();
    for (auto& device : {deviceA, deviceB}) {
      if (c.increment) {
        device->IncrementValue("ann");
      } else {
        // Both devices compute 10 + 1 and write 11, so the second write changes nothing and the
        // total stays 11 instead of reaching 12.
        device->SubmitValue("ann", static_cast<std::int32_t>(device->foundValue) + 1);
      }
    }
    ASSERT_TRUE(RunUntil([&] { return server_->received().size() == sent + 2; })) << server_->log();
    EXPECT_EQ(valueNow(), c.total);
  }
  // The increment is refused at the call without a player, like a value.
  EXPECT_THROW(NewBridge("tally-increment")->IncrementValue(std::nullopt), ServiceException);
}

TEST_F(ServiceBridgeLoopbackTest, AFailedFetchIsReportedAsAFailureAndNothingIsSubmitted) {
  struct Case {
    const char* board;
    bool detail;      // a coded message in errorDetailText, else errorText
    const char* part;  // a part of the message
  };
  const Case cases[] = {
      {"fail-500", false, "500 Internal Server Error"},
      {"auth", true, bridge_texts::kLines1401[0]},
      {"missing", true, "No board named missing."},
      {"garbage", false, RequestRunner::kUnreadableAnswerText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    auto bridge = NewBridge(c.board);
    // Stands for a value left from an earlier fetch. The new fetch must bring it back to 0, or a
    // caller adding one after a failure would submit 6.
    bridge->foundValue = 5;
    platform::Coroutine wait = bridge->FetchEntriesFor("ann");
    // Both branches are fields of the same type, so this binds to the field itself. The error
    // arrives later, and a copy taken here would stay empty for ever.
    const auto& field = c.detail ? bridge->errorDetailText : bridge->errorText;
    ASSERT_TRUE(RunUntil([&] { return field.has_value(); })) << server_->log();
    RunUntil([] { return false; }, 0.3);
    EXPECT_FALSE(bridge->resultReceived);  // the controller submits nothing
    EXPECT_EQ(bridge->foundValue, 0);
    // The wait ends with the failure rather than running every frame on.
    EXPECT_TRUE(bridge->fetchFailed);
    EXPECT_FALSE(wait.running());
    EXPECT_NE(field->find(c.part), std::string::npos) << *field;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the heading.
    EXPECT_EQ(field->rfind(bridge_texts::kErrorHeading, 0), 0u);
    EXPECT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 0);
    bridge->gameObject()->SetActive(false);
  }
}

TEST_F(ServiceBridgeLoopbackTest, ASubmissionWhileTheServiceIsDownIsKeptAndShownAsQueued) {
  const platform::nettest::ClosedLoopbackPort down;  // nobody listens, and nobody can take it
  // Points the client at a port that refuses connections. The guard object above must live until
  // the end of the test, because it keeps the port taken.
  Start("http://127.0.0.1:" + std::to_string(down.port()) + "/");
  auto bridge = NewBridge(bridge_texts::kFirstBoard);
  bridge->SubmitValue("ann", 3);
  ASSERT_TRUE(RunUntil([&] { return bridge->resultReceived; }));
  EXPECT_EQ(bridge->statusText, "Score service unreachable.\nYour result is kept\nand will be sent\n"
                                "when the service is back.");
  EXPECT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 1);
  EXPECT_THROW(bridge->SubmitValue("  ", 3), ServiceException);  // refused at the call
}

// A board-shaped request of another kind.
using KindRequest = game::testing::KindProbeService;

TEST_F(ScoreServiceLoopbackTest, AnswersOfOtherKindsArriveAsTheirRecordsAndTheirErrorsMapped) {
  // While this folder exists, a file named after a kind's text replaces the server's usual answer
  // for that kind. It is removed at the end so that other tests get the normal answers again.
  const fs::path answers = fs::path(folder_) / "answers";
  fs::create_directories(answers);
  const auto answer = [&](int kind, const std::string& text) {
    std::ofstream(answers / (std::string(KindText(kind)) + ".json")) << text;
  };
  answer(7, R"({"result":{"response":{"success":"true","data":{"profile":{"name":"Ann","level":"4"}}}}})");
  answer(28, R"({"result":{"response":{"success":"true","data":{"table":[{"board":"a","row":[{"name":"x","rank":"1"}]},{"board":"b"}]}}}})");
  answer(2, R"({"result":{"response":{"ledger":{"value":"41","entries":{"label":"l"}}}}})");
  answer(12, R"({"result":{"response":{"success":"true","account_items":{"user":"ann","token":"tok-12"}}}})");
  answer(19, R"({"error":{"code":1500,"status":400,"kind":"argument"}})");
  answer(22, R"({"error":{"code":1429,"status":429,"kind":"limit"}})");
  answer(25, R"({"result":{"response":{"success":"true","featured":{"item":[{"name":"a"},{"name":"b"}]}}}})");
  const auto fetch = [&](int kind, const std::optional<std::string>& form = std::nullopt) {
    auto cb = std::make_shared<RecordingCallback>();
    KindRequest(KindText(kind)).Fetch("me", 1, cb, form);
    // A non-fatal check, because GoogleTest's fatal ones can be used only in functions returning
    // void and this lambda returns the callback.
    EXPECT_TRUE(Reported(cb)) << server_->log();
    return cb;
  };

  const auto profile = std::dynamic_pointer_cast<Kind7Result>(fetch(7)->record());
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->success);
  EXPECT_EQ(profile->name, "Ann");
  EXPECT_EQ(profile->level, 4);

  const auto tables = fetch(28, "true");
  ASSERT_EQ(tables->successes.size(), 1u);
  // In list form the success carries a vector of base pointers, and any_cast needs exactly that
  // type or it throws. Each element is then cast to its own record type.
  const auto list = std::any_cast<std::vector<std::shared_ptr<ServiceResult>>>(tables->successes[0]);
  ASSERT_EQ(list.size(), 2u);
  const auto first = std::dynamic_pointer_cast<Kind28Result>(list[0]);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->items.size(), 1u);
  EXPECT_EQ(first->items[0]->rank, 1);

  const auto value = fetch(2, std::string(protocol::kValueFormMarker))->record();
  ASSERT_NE(value, nullptr);
  // One kind 2 answer is read in two ways. With the marker, only the value comes back, and the
  // text "41" turns into the number 41; without it, the next request yields the full ledger with
  // its entries.
  EXPECT_EQ(value->responseText, "{\"result\":{\"response\":{\"value\":41}}}");
  const auto ledger = std::dynamic_pointer_cast<Kind2Result>(fetch(2)->record());
  ASSERT_NE(ledger, nullptr);
  ASSERT_EQ(ledger->entries.size(), 1u);
  EXPECT_EQ(ledger->entries[0]->attachedLabel, "l");

  ASSERT_NE(std::dynamic_pointer_cast<Kind12Result>(fetch(12)->record()), nullptr);
  // Reading this kind has an effect beyond its record: the session's token and user are replaced
  // by those in the answer.
  EXPECT_EQ(ServiceApi::GetSessionToken(), "tok-12");
  EXPECT_EQ(ServiceApi::GetSessionUser(), "ann");

  // Status and code arrive as the service sent them. The type is the client's own classification,
  // 2 for the refused argument and 4 for the limit, and does not appear in the answer.
  for (const auto& [kind, type, status, code] : {std::tuple{19, 2, 400, 1500}, std::tuple{22, 4, 429, 1429}}) {
    SCOPED_TRACE(kind);
    const auto refused = fetch(kind);
    ASSERT_EQ(refused->errors.size(), 1u);
    EXPECT_EQ(refused->errors[0].type, type);
    EXPECT_EQ(refused->errors[0].status, status);
    EXPECT_EQ(refused->errors[0].code, code);
  }
  // An answer its parser cannot read reports a failure, once.
  const auto unreadable = fetch(25);
  RunUntil([] { return false; }, 0.2);
  EXPECT_EQ(unreadable->reports(), 1);
  EXPECT_EQ(unreadable->errors.size(), 1u);
  fs::remove_all(answers);
}

}  // namespace
}  // namespace game::scores
