/*
 * Sends named events to the score service and remembers the value it answers for each name, so
 * that the next event of that name can carry it. The event calls upper-case the name, read the
 * remembered value from SafePrefs, and pass both to Send, which wraps them with the device record
 * and posts them. DeviceInfoCollector is the usual callback: it files the answered value under an
 * open, closed or last key and merges it into the device record. SessionTracker drives this with
 * one timed event, begun at start and resume and ended at pause and quit. The pending count rises
 * once for a send and falls once in the collector's callback.
 */
#include "game/scores/event_service.h"

#include <cstdio>

#include "classlib/text.h"
#include "game/scores/json/client_json_node.h"
#include "game/scores/json/client_json_object.h"
#include "game/scores/protocol.h"
#include "game/scores/response_kinds.h"
#include "game/scores/service_api.h"
#include "platform/core/device.h"
#include "platform/system/culture.h"

namespace game::scores {

namespace {

bool Present(const std::optional<std::string>& t) { return t && !t->empty(); }

std::string Quoted(const std::string& text) { return "\"" + json::ClientJsonNode::Escape(text) + "\""; }

// The upper-cased name is also the tail of the SafePrefs keys, so "level" and "Level" share their
// remembered values. Casing follows the current culture. A missing name throws; an empty one
// passes through to the caller's CheckPresent.
std::string Upper(const std::optional<std::string>& name) {
  if (!name) throw classlib::NullReferenceError("Object reference not set to an instance of an object.");
  return platform::CultureInfo::CurrentCulture().ToUpper(*name);
}

// Invariant number texts.
std::string NumberText(double v) {
  // Fifteen significant digits without trailing zeros: 160.0 gives 160, and the float 0.1 widened
  // to double gives 0.100000001490116. The longest result, with sign, point and exponent, fits the
  // buffer with room to spare.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// The pointer goes into the record itself and is void once the record grows, so use it before any
// emplace_back.
DeviceValue* Find(DeviceRecord& record, const std::string& name) {
  for (auto& [n, v] : record) {
    if (n == name) return &v;
  }
  return nullptr;
}

platform::Ref<SessionTracker> trackerInstance;
// Set when the tracker is destroyed, so that a late Instance call during shutdown does not make a
// new one.
bool trackerQuitting = false;

}  // namespace

// The record in memory, in the order its members are written out. Collect replaces it; MergeStored
// fills its gaps and updates it.
DeviceRecord DeviceInfoCollector::info;

std::unique_ptr<EventService> ServiceApi::CreateEventService() {
  return std::make_unique<EventService>(GetApplicationKey(), GetSigningSecret());
}

// --- EventService ------------------------------------------------------------

EventService::EventService(std::optional<std::string> key, std::optional<std::string> secret)
    : ServiceRequestBase(std::move(key), protocol::kVersion, kEventPath, std::move(secret)) {
  DeviceInfoCollector::EnsureSessionUser();
}

std::string EventService::ReadPref(const std::string& key) {
  return SafePrefs::HasKey(key) ? SafePrefs::GetString(key) : std::string();
}

// Presence decides, not content: a first key holding an empty text still wins over the second.
std::string EventService::ReadFirstPref(const std::string& key1, const std::string& key2) {
  if (SafePrefs::HasKey(key1)) return ReadPref(key1);
  if (SafePrefs::HasKey(key2)) return ReadPref(key2);
  return {};
}

// Builds a body such as
// {"event":{"name":"SESSION","data":{"kind":"begin","value":"","fields":{...}},"device":{...}}}.
// The kind goes in unescaped, so it must stay a plain literal. GetDeviceInfoJson raises the
// pending count, so call it once per request. Assemble and the post must get the same body text.
void EventService::Send(const std::string& name, const char* kind, const std::string& previous, const Data& data,
                        bool timed, CallbackPtr callback) {
  const std::string body = "{\"event\":{\"name\":" + Quoted(name) + ",\"data\":{\"kind\":\"" + kind +
                           "\",\"value\":" + Quoted(previous) + ",\"fields\":" + RequestSigner::ToJsonObject(data) +
                           "},\"device\":" + GetDeviceInfoJson() + "}}";
  std::vector<std::string> parts;
  if (timed) parts.push_back(kTimedSuffix);
  const Assembled a = Assemble(parts, body, "event ");
  RequestRunner::Instance()->PostToSecondary(a.path, a.query, body, a.signedParameters, a.headers,
                                             std::move(callback));
}

void EventService::SendEvent(const std::optional<std::string>& name, const Data& data, CallbackPtr callback) {
  const std::string n = Upper(name);
  RequestSigner::CheckPresent(n, "event name");
  Send(n, "plain", ReadPref(kLastValuePrefix + n), data, false, std::move(callback));
}

// Sends the value of the last closed round if there is one, else that of a round still open, else
// an empty text.
void EventService::BeginEvent(const std::optional<std::string>& name, const Data& data, CallbackPtr callback) {
  const std::string n = Upper(name);
  RequestSigner::CheckPresent(n, "timed event name");
  Send(n, "begin", ReadFirstPref(kClosedValuePrefix + n, kOpenValuePrefix + n), data, true, std::move(callback));
}

// Needs the open value that the answer to BeginEvent stored. An end that comes before that answer
// posts nothing and goes to the callback's OnException.
void EventService::EndEvent(const std::optional<std::string>& name, const Data& data, CallbackPtr callback) {
  const std::string n = Upper(name);
  const std::string open = ReadPref(kOpenValuePrefix + n);
  if (open.empty()) {
    // The collector's OnException lowers the pending count, so it is raised here first; otherwise
    // this path would lower it once too often.
    IncrementPending();
    if (!callback) throw classlib::NullReferenceError("Object reference not set to an instance of an object.");
    callback->OnException(ServiceException(kNoOpenEventText + n + kNoOpenEventEnd));
    return;
  }
  RequestSigner::CheckPresent(n, "timed event name");
  Send(n, "end", open, data, true, std::move(callback));
}

std::string EventService::GetDeviceInfoJson() {
  if (SafePrefs::HasKey(DeviceInfoCollector::kDeviceInfoKey)) {
    // Writes the new pending count into the stored copy, which is then read back below. If the
    // merge fails, the copy goes out as it was.
    DeviceInfoCollector::MergeStored({{DeviceInfoCollector::kPending, IncrementPending()}});
    const std::string stored = SafePrefs::GetString(DeviceInfoCollector::kDeviceInfoKey);
    // A body must stay JSON even when the stored copy was emptied.
    return stored.empty() ? std::string(RequestSigner::kEmptyObject) : stored;
  }
  const std::string text = DeviceInfoCollector::Collect();
  // From now on calls merge into this copy and do not collect again, so screen and system values
  // stay those of the first collection.
  SafePrefs::SetString(DeviceInfoCollector::kDeviceInfoKey, text);
  return text;
}

// --- DeviceInfoCollector -----------------------------------------------------

std::optional<std::string> DeviceInfoCollector::CleanText(const std::optional<std::string>& text) {
  // Keeps tab, line feed, carriage return and the other characters XML 1.0 allows up to U+FFFD.
  // Code points above that, such as U+1F600, are dropped too.
  if (!text) return std::nullopt;
  std::u32string kept;
  for (char32_t c : classlib::DecodeUtf8(*text)) {
    if (c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)) kept += c;
  }
  return classlib::EncodeUtf8(kept);
}

std::string DeviceInfoCollector::Collect() {
  const std::string os = CleanText(platform::SystemInfo::operatingSystem()).value_or("");
  DeviceRecord record = {
      {kDeviceName, platform::SystemInfo::deviceName()},
      {kOs, os},
      {kDpi, platform::Screen::dpi()},
      {kHeight, platform::Screen::height()},
      {kWidth, platform::Screen::width()},
      {kOs2, os},
      {kModel, platform::SystemInfo::deviceModel()},
      {kEventValue, std::string()},
      {kPending, EventService::IncrementPending()},
  };
  info = record;
  return ToJson(info);
}

std::string DeviceInfoCollector::ToJson(const DeviceRecord& record) {
  if (record.empty()) return RequestSigner::kEmptyObject;
  std::string out = "{";
  for (const auto& [name, value] : record) {
    // The text starts as a lone brace, so a length above 1 means a member is already written and a
    // comma is due.
    if (out.size() > 1) out += ',';
    out += Quoted(name) + ":";
    // The last branch takes the remaining numeric types. A type added to DeviceValue must convert
    // to double or get its own branch.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            out += "null";
          } else if constexpr (std::is_same_v<T, std::string>) {
            out += Quoted(v);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            out += std::to_string(v);
          } else {
            out += NumberText(static_cast<double>(v));
          }
        },
        value);
  }
  return out + "}";
}

// Updates win over the record in memory, which wins over the stored copy. After a restart the
// memory is empty and the stored members fill it. Without a stored copy the updates are dropped.
void DeviceInfoCollector::MergeStored(const DeviceRecord& updates) {
  const std::string stored =
      SafePrefs::HasKey(kDeviceInfoKey) ? SafePrefs::GetString(kDeviceInfoKey) : std::string();
  if (stored.empty()) {
    ServiceLog::Log("no stored device record");
    return;
  }
  // A throw leaves the stored text as it was and is only logged, so the caller goes on.
  try {
    const json::ClientJsonObject object(stored);
    const auto& names = object.Names();
    const auto& elements = object.Elements();
    for (std::size_t i = 0; i < names.size() && i < elements.size(); ++i) {
      if (Find(info, names[i])) continue;
      const auto& member = *elements[i];
      if (names[i] == kHeight || names[i] == kWidth || names[i] == kDpi) {
        info.emplace_back(names[i], member.NumberValue());
      } else if (member.Kind() == json::ClientJsonObjectKind::String) {
        info.emplace_back(names[i], member.StringValue());
      } else {
        // Any other kind, numbers under other names included, comes in as null until an update
        // sets it.
        info.emplace_back(names[i], std::monostate());
      }
    }
    for (const auto& [name, value] : updates) {
      if (DeviceValue* existing = Find(info, name)) {
        *existing = value;
      } else {
        info.emplace_back(name, value);
      }
    }
    SafePrefs::SetString(kDeviceInfoKey, ToJson(info));
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("device record not merged: ") + e.what());
  }
}

void DeviceInfoCollector::EnsureSessionUser() {
  if (!Present(ServiceApi::GetSessionUser())) ServiceApi::SetSessionUser(ServiceApi::GetDeviceId());
}

void DeviceInfoCollector::SendFirstRunEvent(const std::optional<std::string>& key,
                                            const std::optional<std::string>& secret) {
  // The key is written only when the answer arrives, so an event that failed is sent again on the
  // next call.
  if (SafePrefs::HasKey(kFirstRunKey)) return;
  EventService(key, secret).SendEvent(std::string(kFirstRunEvent), std::nullopt,
                                      std::make_shared<DeviceInfoCollector>());
}

void DeviceInfoCollector::OnSuccess(const ServiceResponse& response) {
  // Comes first, so that the count also falls when the answer cannot be read.
  EventService::DecrementPending();
  const std::string text = ResponseTextOf(response);
  ServiceLog::Log("event answer " + text);
  json::ClientJsonNodePtr root;
  try {
    root = json::ClientJsonNode::Parse(text);
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("event answer unreadable: ") + e.what());
  }
  if (!root) return;  // nothing to store
  const auto payload =
      root->Item(protocol::kEnvelopeMember)->Item(protocol::kResponseMember)->Item(EventService::kEventPath);
  const std::string name = payload->Item("name")->Value().value_or("");
  const std::string status = payload->Item("status")->Value().value_or("");
  const std::string value = payload->Item("value")->Value().value_or("");
  const std::string openKey = EventService::kOpenValuePrefix + name;
  // For example, "closed" with value "7" stores 7 as the closed value and removes the open one;
  // the next BeginEvent sends 7. A closed answer with no open value falls through to the last
  // branch.
  if (status == kClosedStatus && SafePrefs::HasKey(openKey)) {
    SafePrefs::SetString(EventService::kClosedValuePrefix + name, value);
    SafePrefs::DeleteKey(openKey);
  } else if (status == kOpenStatus) {
    SafePrefs::SetString(openKey, value);
  } else {
    SafePrefs::SetString(EventService::kLastValuePrefix + name, value);
  }
  DeviceRecord updates;
  // Only the first such answer is kept. The name must match kFirstRunEvent in case as well.
  if (!SafePrefs::HasKey(kFirstRunKey) && status == kFirstRunStatus && name == kFirstRunEvent) {
    SafePrefs::SetString(kFirstRunKey, value);
    updates.emplace_back(kFirstRunValue, SafePrefs::GetString(kFirstRunKey));
  }
  updates.emplace_back(kEventValue, value);
  SafePrefs::SetString(kLastAnswerKey, value);
  MergeStored(updates);
  // Told last, so the callback already finds the new values in SafePrefs.
  if (callback) {
    auto result = std::make_shared<ServiceResult>();
    result->SetSuccess(true);
    result->SetResponseText(std::string(kEventSuccessText));
    callback->OnSuccess(std::shared_ptr<ServiceResult>(result));
  }
}

void DeviceInfoCollector::OnException(const ServiceException& error) {
  // The remembered values stay untouched, so the next event of that name sends the same one.
  EventService::DecrementPending();
  if (callback) callback->OnException(error);
  ServiceLog::Log(std::string("event failed: ") + error.what());
}

// --- SessionTracker ----------------------------------------------------------

platform::Ref<SessionTracker> SessionTracker::Instance() {
  if (trackerQuitting) {
    ServiceLog::Log("score service client already shut down");
    return nullptr;
  }
  // Makes the check and the creation one step, so two callers cannot each make a tracker.
  std::lock_guard guard(ClientLock());
  if (trackerInstance == nullptr) {
    ServiceLog::Log("making the session tracker");
    auto host = platform::GameObject::New(kObjectName);
    trackerInstance = host->AddComponent<SessionTracker>();
    // A scene change would otherwise destroy the tracker, and OnDestroy would then make Instance
    // return null from there on.
    platform::Object::DontDestroyOnLoad(host);
  } else {
    ServiceLog::Log("session tracker exists");
  }
  return trackerInstance;
}

// Start, pause and quit use the service without a check, so it has to exist before them.
void SessionTracker::Awake() { service = ServiceApi::CreateEventService(); }

void SessionTracker::Start() {
  service->BeginEvent(std::string(kSessionEvent), std::nullopt, std::make_shared<DeviceInfoCollector>());
}

void SessionTracker::OnApplicationPause(bool paused) {
  ServiceLog::Log(paused ? "session paused" : "session resumed");
  if (paused) {
    service->EndEvent(std::string(kSessionEvent), std::nullopt, std::make_shared<DeviceInfoCollector>());
  } else {
    service->BeginEvent(std::string(kSessionEvent), std::nullopt, std::make_shared<DeviceInfoCollector>());
  }
}

// If a pause has already closed the session, no open value is left and EndEvent only reports that
// to the collector.
void SessionTracker::OnApplicationQuit() {
  service->EndEvent(std::string(kSessionEvent), std::nullopt, std::make_shared<DeviceInfoCollector>());
}

void SessionTracker::OnDestroy() { trackerQuitting = true; }

// Call it after the old tracker's OnDestroy, which would set the flag again. It forgets the old
// tracker but does not destroy it.
void SessionTracker::ResetForRestart() {
  trackerInstance = nullptr;
  trackerQuitting = false;
}

}  // namespace game::scores
