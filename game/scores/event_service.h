#pragma once
// Usage events of the score-service client: a first-run event once per
// installation, plain named events, and timed events that are begun and
// ended (the application session is one, sent by SessionTracker). Every
// event body carries the device record (DeviceInfoCollector), kept in the
// player preferences as JSON and updated in place; the answer to an event
// names it, gives a status and a value, which is stored per event name and
// sent back with the next event of that name.
//
// Bodies are JSON written with every text escaped:
//   {"event":{"name":N,"data":{"kind":"plain"|"begin"|"end","value":previous,
//    "fields":{...caller's data...}},"device":{...device record...}}}
// Answers: {"result":{"response":{"success":"true",
//   "events":{"name":N,"status":S,"value":V}}}}.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/scores/request_base.h"
#include "game/scores/request_runner.h"
#include "game/scores/request_signer.h"
#include "platform/core/object.h"

namespace game::scores {

class EventService : public ServiceRequestBase {
 public:
  EventService(std::optional<std::string> key, std::optional<std::string> secret);

  using Data = std::optional<RequestSigner::ValueMap>;
  void SendEvent(const std::optional<std::string>& name, const Data& data, CallbackPtr callback);
  void BeginEvent(const std::optional<std::string>& name, const Data& data, CallbackPtr callback);
  void EndEvent(const std::optional<std::string>& name, const Data& data, CallbackPtr callback);

  static std::string ReadPref(const std::string& key);
  static std::string ReadFirstPref(const std::string& key1, const std::string& key2);
  // The device record's JSON text for an event body (collected once per
  // installation, then merged into the stored copy).
  static std::string GetDeviceInfoJson();

  static std::int32_t IncrementPending() { return ++pendingCount; }
  static std::int32_t DecrementPending() { return --pendingCount; }
  static std::int32_t PendingCount() { return pendingCount.load(); }
  static inline std::atomic<std::int32_t> pendingCount{0};

  static constexpr char kEventPath[] = "events";  // also the answer's payload member
  static constexpr char kTimedSuffix[] = "timed";
  static constexpr char kLastValuePrefix[] = "scores.event.last.";
  static constexpr char kOpenValuePrefix[] = "scores.event.open.";
  static constexpr char kClosedValuePrefix[] = "scores.event.closed.";
  static constexpr char kNoOpenEventText[] = "No timed event named ";
  static constexpr char kNoOpenEventEnd[] = " was begun.";

 private:
  void Send(const std::string& name, const char* kind, const std::string& previous, const Data& data,
            bool timed, CallbackPtr callback);
};

// A value of the device record: absent, a text, an integer or a real.
using DeviceValue = std::variant<std::monostate, std::string, std::int32_t, float, double>;
using DeviceRecord = std::vector<std::pair<std::string, DeviceValue>>;

// The device record, and the callback of event requests.
class DeviceInfoCollector : public ServiceCallback {
 public:
  DeviceInfoCollector() = default;
  explicit DeviceInfoCollector(CallbackPtr callback) : callback(std::move(callback)) {}

  static std::string Collect();
  // The text without the characters XML 1.0 does not allow (tab, line feed
  // and carriage return stay; so do U+0020..U+D7FF and U+E000..U+FFFD).
  static std::optional<std::string> CleanText(const std::optional<std::string>& text);
  static std::string ToJson(const DeviceRecord& record);
  static void MergeStored(const DeviceRecord& updates);
  static void SendFirstRunEvent(const std::optional<std::string>& key, const std::optional<std::string>& secret);
  static void EnsureSessionUser();

  void OnSuccess(const ServiceResponse& response) override;
  void OnException(const ServiceException& error) override;

  static DeviceRecord info;
  CallbackPtr callback;

  static constexpr char kDeviceInfoKey[] = "scores.device.info";
  static constexpr char kFirstRunKey[] = "scores.first_run";
  static constexpr char kLastAnswerKey[] = "scores.event.answer";
  static constexpr char kFirstRunEvent[] = "FIRST_RUN";
  static constexpr char kFirstRunStatus[] = "first";
  static constexpr char kOpenStatus[] = "open";
  static constexpr char kClosedStatus[] = "closed";
  static constexpr char kEventSuccessText[] = "{\"result\":{\"response\":{\"success\":\"true\"}}}";
  // Member names of the record.
  static constexpr char kDeviceName[] = "device";
  static constexpr char kOs[] = "os";
  static constexpr char kDpi[] = "dpi";
  static constexpr char kHeight[] = "height";
  static constexpr char kWidth[] = "width";
  static constexpr char kOs2[] = "platform";
  static constexpr char kModel[] = "model";
  static constexpr char kEventValue[] = "event_value";
  static constexpr char kPending[] = "pending";
  static constexpr char kFirstRunValue[] = "first_run";
};

// Begins the session event when the application starts or resumes and ends
// it when it pauses or quits. The application decides whether to make one.
class SessionTracker : public platform::MonoBehaviour {
 public:
  static platform::Ref<SessionTracker> Instance();
  static constexpr char kObjectName[] = "ScoreServiceSession";
  static constexpr char kSessionEvent[] = "SESSION";

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
  static void ResetForRestart();

  std::shared_ptr<EventService> service;
};

}  // namespace game::scores
