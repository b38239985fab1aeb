// Usage events, the device record and the session tracker, against the test
// transport playing the service's event answers.
#include "game/scores/event_service.h"

#include <gtest/gtest.h>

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
using Answer = platform::testing::FakeHttp::Answer;
using platform::PlayerPrefs;

constexpr char kBase[] = "http://events.test/";

std::string Body(const platform::HttpRequest& r) { return std::string(r.body.begin(), r.body.end()); }

// The event answer the service gives: the open status for a begin, closed
// for an end, first for the first-run event, else sent; the value counts the
// answers.
Answer EventAnswer(const platform::HttpRequest& r, int& counter) {
  const auto event = json::ClientJsonNode::Parse(Body(r))->Item("event");
  const std::string name = event->Item("name")->Value().value_or("");
  const std::string kind = event->Item("data")->Item("kind")->Value().value_or("");
  const std::string status = name == DeviceInfoCollector::kFirstRunEvent ? "first"
                             : kind == "begin"                           ? "open"
                             : kind == "end"                             ? "closed"
                                                                         : "sent";
  return Answer{.body = "{\"result\":{\"response\":{\"success\":\"true\",\"events\":{\"name\":\"" + name +
                        "\",\"status\":\"" + status + "\",\"value\":\"v" + std::to_string(++counter) + "\"}}}}",
                .frames = 0};
}

class EventServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(true); }
  void TearDown() override { game::testing::RestartScoreClient(); }
  void Start(bool firstRunSent) {
    game::testing::RestartScoreClient(firstRunSent);
    ClientSettings::Instance().SetBaseAddresses("http://scores.test/", kBase, "http://third.test/");
    http.SetHandler([this](const platform::HttpRequest& r) {
      return down ? Answer{.failure = platform::HttpFailure::NoConnection, .frames = 0} : EventAnswer(r, answers);
    });
    ServiceApi::Initialize("app", "secret");
  }
  std::shared_ptr<json::ClientJsonNode> LastEvent() const {
    return json::ClientJsonNode::Parse(Body(http.requests().back()))->Item("event");
  }
  std::string Previous() const { return LastEvent()->Item("data")->Item("value")->Value().value_or("?"); }

  platform::testing::ScopedEngine engine;
  platform::testing::FakeHttp http;
  int answers = 0;
  bool down = false;  // the service cannot be reached
};

TEST_F(EventServiceTest, TheFirstRunEventIsSentUntilAnswered) {
  down = true;
  PlayerPrefs::DeleteKey(DeviceInfoCollector::kFirstRunKey);  // a new installation
  const std::size_t before = http.requests().size();
  Start(false);
  ASSERT_EQ(http.requests().size(), before + 1);
  EXPECT_EQ(http.requests().back().url, "http://events.test/v1/events?");
  EXPECT_EQ(LastEvent()->Item("name")->Value(), "FIRST_RUN");
  EXPECT_EQ(EventService::PendingCount(), 0);  // the failure came back
  EXPECT_FALSE(PlayerPrefs::HasKey(DeviceInfoCollector::kFirstRunKey));
  down = false;
  ServiceApi::Initialize("app", "secret");
  EXPECT_EQ(http.requests().size(), before + 2);
  EXPECT_EQ(PlayerPrefs::GetString(DeviceInfoCollector::kFirstRunKey), "v1");
  ServiceApi::Initialize("app", "secret");
  EXPECT_EQ(http.requests().size(), before + 2);
  EXPECT_NE(PlayerPrefs::GetString(DeviceInfoCollector::kDeviceInfoKey).find("\"first_run\":\"v1\""),
            std::string::npos);
  // The session user defaults to the device id.
  EXPECT_EQ(ServiceApi::GetSessionUser(), ServiceApi::GetDeviceId());
}

TEST_F(EventServiceTest, TheDeviceRecordIsCollectedOnceAndMergedAfterARestart) {
  platform::SystemInfo::deviceName();  // the engine's test values
  EventService service("app", "secret");
  service.SendEvent(std::string("opened"), std::nullopt, std::make_shared<DeviceInfoCollector>());
  const auto device = LastEvent()->Item("device");
  ASSERT_TRUE(device->IsObject());
  std::vector<std::string> names;
  for (const auto& m : *device->AsObject()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"device", "os", "dpi", "height", "width", "platform", "model",
                                             "event_value", "pending"}));
  const std::string stored = PlayerPrefs::GetString(DeviceInfoCollector::kDeviceInfoKey);
  EXPECT_NE(stored.find("\"pending\":1"), std::string::npos) << stored;
  // A new start: the stored copy is merged, not collected again.
  PlayerPrefs::Save();
  platform::Engine::Reset();
  Start(true);
  platform::Screen::SetResolution(11, 22);
  EventService("app", "secret").SendEvent(std::string("opened"), std::nullopt, std::make_shared<DeviceInfoCollector>());
  const std::string merged = PlayerPrefs::GetString(DeviceInfoCollector::kDeviceInfoKey);
  EXPECT_EQ(merged.find("\"width\":11"), std::string::npos) << merged;  // not collected again
  EXPECT_EQ(LastEvent()->Item("device")->Item("width")->Value(),
            json::ClientJsonNode::Parse(stored)->Item("width")->Value());
  EXPECT_NE(merged.find("\"event_value\":\"v2\""), std::string::npos) << merged;
  EXPECT_EQ(LastEvent()->Item("device")->Item("pending")->AsInt(), 1);
  EXPECT_EQ(Previous(), "v1");  // the last value of the name came back
}

TEST_F(EventServiceTest, TextsAreCleanedAndEscaped) {
  EXPECT_EQ(DeviceInfoCollector::CleanText(std::string("a\x01" "b\tc\xF0\x9F\x98\x80" "d")), "ab\tcd");
  EXPECT_FALSE(DeviceInfoCollector::CleanText(std::nullopt).has_value());
  EXPECT_EQ(DeviceInfoCollector::ToJson({}), "{}");
  EXPECT_EQ(DeviceInfoCollector::ToJson({{"device", std::string("Ann's \"phone\"")}, {"dpi", 96.5f}}),
            "{\"device\":\"Ann's \\\"phone\\\"\",\"dpi\":96.5}");
}

TEST_F(EventServiceTest, TimedEventsCarryTheirValuesBetweenBeginAndEnd) {
  EventService service("app", "secret");
  const auto cb = std::make_shared<DeviceInfoCollector>();
  service.BeginEvent(std::string("match"), std::nullopt, cb);
  EXPECT_EQ(http.requests().back().url, "http://events.test/v1/events/timed?");
  EXPECT_EQ(PlayerPrefs::GetString(std::string(EventService::kOpenValuePrefix) + "MATCH"), "v1");
  service.EndEvent(std::string("Match"), std::nullopt, cb);
  EXPECT_EQ(Previous(), "v1");
  EXPECT_FALSE(PlayerPrefs::HasKey(std::string(EventService::kOpenValuePrefix) + "MATCH"));
  EXPECT_EQ(PlayerPrefs::GetString(std::string(EventService::kClosedValuePrefix) + "MATCH"), "v2");
  service.BeginEvent(std::string("match"), std::nullopt, cb);
  EXPECT_EQ(Previous(), "v2");  // the closed value
  EXPECT_EQ(EventService::PendingCount(), 0);
}

TEST_F(EventServiceTest, EndingAnEventNeverBegunFailsWithoutARequest) {
  EventService service("app", "secret");
  const std::size_t before = http.requests().size();
  auto recorder = std::make_shared<RecordingCallback>();
  service.EndEvent(std::string("never"), std::nullopt, std::make_shared<DeviceInfoCollector>(recorder));
  EXPECT_EQ(http.requests().size(), before);
  ASSERT_EQ(recorder->errors.size(), 1u);
  EXPECT_EQ(recorder->errors[0].message, "No timed event named NEVER was begun.");
  EXPECT_EQ(EventService::PendingCount(), 0);
  EXPECT_THROW(service.SendEvent(std::string("  "), std::nullopt, recorder), ServiceException);
}

TEST_F(EventServiceTest, AClosedAnswerWithoutAnOpenValueIsTheLastValue) {
  DeviceInfoCollector collector;
  collector.OnSuccess(std::string(
      "{\"result\":{\"response\":{\"events\":{\"name\":\"X\",\"status\":\"closed\",\"value\":\"z\"}}}}"));
  EXPECT_EQ(PlayerPrefs::GetString(std::string(EventService::kLastValuePrefix) + "X"), "z");
  collector.OnSuccess(std::string("not json at all"));  // nothing to store, no error
}

TEST_F(EventServiceTest, AKeptEventIsAnsweredLikeAnAnsweredOne) {
  ServiceApi::SetOptions(true, 20);
  down = true;
  EventService service("app", "secret");
  auto recorder = std::make_shared<RecordingCallback>();
  service.BeginEvent(std::string("match"), std::nullopt, std::make_shared<DeviceInfoCollector>(recorder));
  ASSERT_EQ(recorder->successes.size(), 1u);
  EXPECT_EQ(OfflineRequestQueue::Count(OfflineRequestQueue::kMainCounter), 1);
  // The substitute answer opened the event, so it can be ended.
  EXPECT_TRUE(PlayerPrefs::HasKey(std::string(EventService::kOpenValuePrefix) + "MATCH"));
}

TEST_F(EventServiceTest, TheSessionTrackerBeginsAndEndsTheSession) {
  const auto tracker = SessionTracker::Instance();
  EXPECT_EQ(tracker, SessionTracker::Instance());
  const std::size_t before = http.requests().size();
  platform::Engine::Step();  // Start
  ASSERT_EQ(http.requests().size(), before + 1);
  EXPECT_EQ(LastEvent()->Item("name")->Value(), "SESSION");
  EXPECT_EQ(LastEvent()->Item("data")->Item("kind")->Value(), "begin");
  platform::Engine::SetApplicationPause(true);
  EXPECT_EQ(LastEvent()->Item("data")->Item("kind")->Value(), "end");
  platform::Engine::SetApplicationPause(false);
  EXPECT_EQ(LastEvent()->Item("data")->Item("kind")->Value(), "begin");
  platform::Engine::Shutdown();
  EXPECT_EQ(LastEvent()->Item("data")->Item("kind")->Value(), "end");
  EXPECT_EQ(SessionTracker::Instance(), nullptr);
}

}  // namespace
}  // namespace game::scores
