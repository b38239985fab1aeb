/*
 * Keeps failed score requests in PlayerPrefs and sends them again later. Each of two queues, main
 * and retry, is a counter plus numbered entries from 1 up to that count, and an entry is the JSON
 * text of one request. Replay walks a queue, ReplayStored refreshes and signs an entry, and
 * ResendRoutine sends it and decides from the answer whether it is removed, moved to the retry
 * queue or left. The entry text is the identity used throughout, since numbers shift whenever an
 * entry goes. Walks share one running flag and one growing wait, both static.
 */
#include "game/scores/offline_queue.h"

#include <algorithm>

#include "game/scores/json/client_json_node.h"
#include "game/scores/protocol.h"
#include "game/scores/request_signer.h"
#include "game/scores/service_api.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/http/www.h"

namespace game::scores {

namespace {

platform::Ref<OfflineRequestQueue> instance;
// Once set, Instance() returns null, which also ends a running walk at its next step.
bool quitting = false;

using platform::PlayerPrefs;

// Numbers start at 1, so the third entry of a queue has the key prefix plus "3".
std::string EntryKey(const std::string& prefix, int i) { return prefix + std::to_string(i); }

bool Present(const std::optional<std::string>& t) { return t && !t->empty(); }

// A failed save is only logged, so callers carry on as if it had worked and the stored copy may
// lag behind.
void SavePrefs() {
  try {
    PlayerPrefs::Save();
  } catch (const platform::PlayerPrefsException& e) {
    platform::Debug::LogWarning(std::string("score queue not saved: ") + e.what());
  }
}

// Clears a flag when the routine that set it ends or is dropped.
struct FlagGuard {
  // A reference, so the flag must outlive the coroutine that holds the guard; the static
  // replaying_ does.
  bool& flag;
  ~FlagGuard() { flag = false; }
};

// The answers of the substitute result: an event body's kind gives an answer
// shaped like the service's event answer.
constexpr char kEventEnvelope[] = "event";
constexpr char kEventData[] = "data";
constexpr char kEventKind[] = "kind";
constexpr char kEventValue[] = "value";
// Paired by index with kAnswerStatus: "begin" at index 1 is answered with "open". Change both
// arrays and the loop bound in AnswerQueued together.
constexpr const char* kAnswerKinds[3] = {"plain", "begin", "end"};
constexpr const char* kAnswerStatus[3] = {"sent", "open", "closed"};

}  // namespace

bool OfflineRequestQueue::replaying_ = false;
bool OfflineRequestQueue::resentAtStart_ = false;
// Length of the current wait in seconds. 0 means no wait is in force, whatever nextWalkAt_ says.
double OfflineRequestQueue::backoff_ = 0;
double OfflineRequestQueue::nextWalkAt_ = 0;

bool OfflineRequestQueue::ResendKeptAtStart() {
  if (resentAtStart_) return false;
  // Set before the checks, so a start with nothing kept or no credentials uses up the single
  // attempt too; ResetForRestart allows another.
  resentAtStart_ = true;
  if (Count(kMainCounter) < 1 && Count(kRetryCounter) < 1) return false;
  const ServiceCredentials credentials = ServiceCredentials::Load();
  if (credentials.applicationKey.empty() || credentials.signingSecret.empty()) {
    platform::Debug::LogWarning("score queue: kept results wait, no score service is configured");
    return false;
  }
  ClientSettings::Instance().Reload();
  // Sets the service up only if no application key is there yet, so an earlier setup keeps its own
  // keys and options.
  if (!Present(ServiceApi::GetApplicationKey())) {
    ServiceApi::Initialize(credentials.applicationKey, credentials.signingSecret);
    ServiceApi::SetOptions(true, kStartQueueLimit);
  }
  const auto queue = Instance();
  if (queue == nullptr) return false;
  platform::Debug::Log("score queue: sending " + std::to_string(Count(kMainCounter) + Count(kRetryCounter)) +
                       " kept results again");
  // Starting with the main counter also covers the case where just the retry queue holds entries,
  // because Replay switches over when main is empty.
  queue->StartCoroutine(Replay(kMainCounter));
  return true;
}

// Texts of the entries now being sent. ReplayStored skips an entry found here, which stops a
// second walk from sending it twice.
std::set<std::string>& OfflineRequestQueue::InFlight() {
  static std::set<std::string> inFlight;
  return inFlight;
}

platform::Ref<OfflineRequestQueue> OfflineRequestQueue::Instance() {
  if (quitting) {
    ServiceLog::Log("score service client already shut down");
    return nullptr;
  }
  // Held over both the test and the creation, so two threads can't each make a host object.
  std::lock_guard guard(ClientLock());
  if (instance == nullptr) {
    auto host = platform::GameObject::New(kObjectName);
    instance = host->AddComponent<OfflineRequestQueue>();
    // Keeps the host through scene changes; its coroutines would otherwise end with the scene.
    platform::Object::DontDestroyOnLoad(host);
  }
  return instance;
}

void OfflineRequestQueue::OnApplicationQuit() { quitting = true; }

// Brings the static state back to that of a fresh process. The entries in PlayerPrefs are not
// touched, so ResendKeptAtStart can find them again.
void OfflineRequestQueue::ResetForRestart() {
  instance = nullptr;
  quitting = false;
  replaying_ = false;
  resentAtStart_ = false;
  backoff_ = 0;
  nextWalkAt_ = 0;
  InFlight().clear();
}

int OfflineRequestQueue::Count(const std::string& counterKey) {
  return PlayerPrefs::HasKey(counterKey) ? PlayerPrefs::GetInt(counterKey) : 0;
}

std::string OfflineRequestQueue::PrefixOf(const std::string& counterKey) {
  // Every key other than the retry counter is taken as the main queue.
  return counterKey == kRetryCounter ? kRetryPrefix : kMainPrefix;
}

// Prefix and counter must belong to the same queue. With a limit of 3 and A, B, C stored, adding D
// drops A, moves B and C to 1 and 2, writes D at 3 and leaves the counter at 3.
void OfflineRequestQueue::Append(const std::string& prefix, const std::string& counterKey, const std::string& text) {
  int n = Count(counterKey);
  const int limit = ServiceApi::GetQueueLimit();
  if (n < limit) {
    ++n;
    PlayerPrefs::SetInt(counterKey, n);
  } else {
    // Full: the oldest entry goes, the others move down one place.
    const std::string dropped = PlayerPrefs::GetString(EntryKey(prefix, 1));
    platform::Debug::LogWarning("score queue full: the oldest kept request is dropped");
    // The dropped text no longer stands for a stored entry, so it must not block an equal request
    // that is kept later.
    InFlight().erase(dropped);
    for (int i = 2; i <= n; ++i) PlayerPrefs::SetString(EntryKey(prefix, i - 1), PlayerPrefs::GetString(EntryKey(prefix, i)));
  }
  ServiceLog::Log("keeping " + prefix + std::to_string(n) + " " + text);
  PlayerPrefs::SetString(EntryKey(prefix, n), text);
  SavePrefs();
}

// True means the request is now in the queue. Other methods than POST and PUT, a limit below 1, an
// empty record or an exception while building it all give false and store nothing.
bool OfflineRequestQueue::StoreFailedRequest(const std::string& address, const Bytes& body,
                                             const TextMap& signedParameters, const TextMap& headers,
                                             const std::string& prefix, const std::string& counterKey) {
  const std::string method = headers.Text(protocol::kMethodHeader);
  if (method != protocol::kMethodPost && method != protocol::kMethodPut) {
    ServiceLog::Log("not kept: " + method);
    return false;
  }
  if (ServiceApi::GetQueueLimit() < 1) return false;
  try {
    const QueuedRequest record(method, address, signedParameters, headers, std::string(body.begin(), body.end()));
    const std::string text = record.ToJson();
    if (text.empty()) return false;
    Append(prefix, counterKey, text);
    return true;
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("not kept: ") + e.what());
    return false;
  }
}

// Reports success to the caller at once for a request that was not delivered, with an answer made
// up from its body. Without a readable body or event data the answer is kNoDataAnswer.
void OfflineRequestQueue::AnswerQueued(const Bytes& body, const CallbackPtr& callback) {
  const auto root = json::ClientJsonNode::Parse(std::string(body.begin(), body.end()));
  std::string answer = kNoDataAnswer;
  if (root) {
    const auto event = root->Item(kEventEnvelope);
    const auto data = event->Item(kEventData);
    if (json::ClientJsonNode::NodeDiffers(data, nullptr)) {
      const auto kind = json::ClientJsonNode::AsString(data->Item(kEventKind));
      const auto value = json::ClientJsonNode::AsString(data->Item(kEventValue)).value_or("");
      const auto name = json::ClientJsonNode::AsString(event->Item("name")).value_or("");
      answer.clear();
      for (int i = 0; i < 3 && Present(kind); ++i) {
        if (*kind != kAnswerKinds[i]) continue;
        // Name and value come from the request body, so they are escaped before going into the
        // hand-built JSON; a quote in a name would otherwise break it. Kind "end" yields status
        // "closed".
        answer = std::string("{\"result\":{\"response\":{\"success\":\"true\",\"events\":{\"name\":\"") +
                 json::ClientJsonNode::Escape(name) + "\",\"time\":\"" +
                 RequestSigner::UtcTimestamp() + "\",\"value\":\"" + json::ClientJsonNode::Escape(value) +
                 "\",\"status\":\"" + kAnswerStatus[i] + "\"}}}}";
      }
      if (!Present(kind)) answer = kNoDataAnswer;
    }
  }
  auto result = std::make_shared<SubstituteResult>();
  result->SetResponseText(answer);
  result->SetSuccess(true);
  callback->OnSuccess(std::shared_ptr<ServiceResult>(result));
}

TextMap OfflineRequestQueue::ParseTextMap(const std::string& text) { return RequestSigner::ParseTextMap(text); }

// Taken needs both an empty transport error and a confirmation in the body. Otherwise refusal gets
// the error header, or the body if that holds an error object; when it stays empty, the caller
// logs the transport error instead.
OfflineRequestQueue::Verdict OfflineRequestQueue::ReadAnswer(const platform::WWW& request, std::string& refusal) {
  const auto& h = request.responseHeaders();
  const std::string text = request.text();
  if (request.error().empty() && RequestRunner::IsConfirmation(text)) return Verdict::kTaken;
  refusal = h.contains(protocol::kErrorHeader) && !h.at(protocol::kErrorHeader).empty() ? h.at(protocol::kErrorHeader)
                                                                                          : std::string();
  // Without the header, a refusal may come as an error object in the body.
  const std::string& errorText = refusal.empty() ? text : refusal;
  try {
    const auto root = json::ClientJsonNode::Parse(errorText);
    const auto error = root ? root->Item(protocol::kErrorMember) : nullptr;
    if (!error || json::ClientJsonNode::NodeEquals(error, nullptr)) return Verdict::kKeep;
    refusal = errorText;
    const auto mapped = ServiceErrorMapper::ToException(error->ToString(), error, errorText);
    // A bad argument or a missing target: this request, as it is, will never
    // be taken. Anything else (credentials, clock, limits, the service's own
    // trouble) may pass later.
    if (dynamic_cast<const ServiceException2*>(mapped.get()) || dynamic_cast<const ServiceException3*>(mapped.get())) {
      return Verdict::kNeverTaken;
    }
  } catch (const std::exception&) {
  }
  // The cautious outcome: an answer that can't be parsed or mapped never causes an entry to be
  // deleted.
  return Verdict::kKeep;
}

void OfflineRequestQueue::BackOff() {
  const double now = platform::Time::unscaledTimeAsDouble();
  // Several entries of one walk that are not taken lengthen the wait once.
  if (now < nextWalkAt_) return;
  // Doubles up to the cap: a wait of 40 s becomes 80 s, or kLongestBackoff if that is less. A
  // delivered entry sets it back to 0.
  backoff_ = backoff_ <= 0 ? kFirstBackoff : std::min(backoff_ * 2, kLongestBackoff);
  nextWalkAt_ = now + backoff_;
  ServiceLog::Log("queue: next walk in " + std::to_string(static_cast<int>(backoff_)) + " s");
}

// Takes the key by value because the coroutine outlives the call. A walk ends at once if a wait is
// in force or another walk is running.
platform::IEnumerator OfflineRequestQueue::Replay(std::string counterKey) {
  ServiceLog::Log("queue walk start");
  if (backoff_ > 0 && platform::Time::unscaledTimeAsDouble() < nextWalkAt_) {
    ServiceLog::Log("queue: waiting before the next walk");
    co_return;
  }
  if (replaying_ || Count(counterKey) < 1) {
    if (!replaying_ && Count(kRetryCounter) >= 1) {
      ServiceLog::Log("retry queue holds " + std::to_string(Count(kRetryCounter)));
      // Reached when the asked queue is empty but retry is not. The new walk finds entries under
      // its own counter, so it doesn't come back here and start yet another.
      if (auto queue = Instance(); queue != nullptr) queue->StartCoroutine(Replay(kRetryCounter));
    } else {
      ServiceLog::Log("queue: nothing to do");
    }
    co_return;
  }
  replaying_ = true;
  // Resets replaying_ on every way out, including a coroutine dropped in the middle of a wait; a
  // flag left set would block all later walks.
  FlagGuard guard{replaying_};
  const int n = Count(counterKey);
  // Goes from the last entry to the first, because removing one moves only those above it. If 3 is
  // delivered and removed, 1 and 2 keep their numbers.
  for (int i = n; i >= 1; --i) {
    ServiceLog::Log("queue entry " + std::to_string(i));
    co_yield platform::WaitForSeconds(kEntryWait);
    // Asked for again after the wait, since the application may have begun to quit meanwhile. The
    // entry is looked up after the wait for the same reason: an earlier resend may have changed
    // the queue.
    auto queue = Instance();
    if (queue == nullptr) co_return;
    if (PlayerPrefs::HasKey(EntryKey(kMainPrefix, i))) {
      queue->ReplayStored(EntryKey(kMainPrefix, i), counterKey);
    } else if (PlayerPrefs::HasKey(EntryKey(kRetryPrefix, i))) {
      queue->ReplayStored(EntryKey(kRetryPrefix, i), counterKey);
    } else {
      ServiceLog::Log("queue: no entry " + std::to_string(i));
      co_yield nullptr;
    }
    co_yield nullptr;
  }
}

// Returns true if a resend was started or one with the same text is already under way. On false
// the entry stays stored.
bool OfflineRequestQueue::ReplayStored(const std::string& entryKey, const std::string&) {
  const std::string text = PlayerPrefs::HasKey(entryKey) ? PlayerPrefs::GetString(entryKey) : std::string();
  ServiceLog::Log("resending " + entryKey + " " + text);
  if (InFlight().contains(text)) return true;
  const auto record = QueuedRequest::FromJson(text);
  const std::string address = record ? record->Address() : std::string();
  if (!record || address.empty()) {
    platform::Debug::LogWarning("score queue: entry " + entryKey + " is unreadable and stays stored");
    return false;
  }
  TextMap parameters = record->parameters;
  TextMap headers = record->headers;
  const std::string timestamp = RequestSigner::UtcTimestamp();
  if (!record->bodyText.empty()) parameters.Set(protocol::kBodyParam, record->bodyText);
  // The stored session tokens may be out of date, so both are removed and at most one current
  // token is set, the alternative one first. With no session the request goes out without either.
  for (const char* name : {protocol::kAltTokenParam, protocol::kSessionTokenParam}) {
    parameters.Remove(name);
    headers.Remove(name);
  }
  if (Present(ServiceApi::GetSessionTokenAlt())) {
    parameters.Set(protocol::kAltTokenParam, ServiceApi::GetSessionTokenAlt());
    headers.Set(protocol::kAltTokenParam, ServiceApi::GetSessionTokenAlt());
  } else if (Present(ServiceApi::GetSessionToken())) {
    parameters.Set(protocol::kSessionTokenParam, ServiceApi::GetSessionToken());
    headers.Set(protocol::kSessionTokenParam, ServiceApi::GetSessionToken());
  }
  // Parameters and headers get the same timestamp, made at resend time and not taken from the
  // stored request.
  parameters.Set(protocol::kTimestampParam, timestamp);
  headers.Set(protocol::kTimestampParam, timestamp);
  if (!headers.Contains(protocol::kReplayHeader)) headers.Add(protocol::kReplayHeader, std::string(protocol::kTrueText));
  if (!headers.Contains(protocol::kMethodHeader)) headers.Add(protocol::kMethodHeader, record->method);
  // The kind pseudo-header never goes on the wire.
  headers.Remove(protocol::kKindHeader);
  headers.Remove(protocol::kFormHeader);
  try {
    // Must come after all changes to parameters and headers, because the signature is computed
    // from them; a later change would no longer match it.
    headers.Set(protocol::kSignatureHeader,
                RequestSigner::SignRequest(ServiceApi::GetSigningSecret(), headers.Text(protocol::kMethodHeader),
                                           record->path, parameters, headers));
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("resend not signed: ") + e.what());
    return false;
  }
  ServiceLog::Log("resend of " + entryKey);
  // Entered before the coroutine starts: the routine's guard erases the text at its end, so a late
  // insert could leave it behind and block the entry.
  InFlight().insert(text);
  // A stored empty body is replaced by kPlaceholderBody on the wire; no body parameter was added
  // for signing in that case.
  StartCoroutine(StartResend(text, address, RequestRunner::Utf8Bytes(record->bodyText.empty()
                                                                          ? std::string(protocol::kPlaceholderBody)
                                                                          : record->bodyText),
                             std::move(parameters), std::move(headers)));
  return true;
}

platform::IEnumerator OfflineRequestQueue::StartResend(std::string entryText, std::string address, Bytes body,
                                                       TextMap parameters, TextMap headers) {
  ServiceLog::Log("resend start");
  // Hands its own copies on by move, as the inner routine also runs longer than the caller's
  // variables live.
  co_yield ResendRoutine(std::move(entryText), std::move(address), std::move(body), std::move(parameters),
                         std::move(headers));
}

// Finds the entry by text, main queue first, and removes one match only. With A, B, C stored,
// removing A moves B and C down, deletes key 3 and sets the counter to 2. Returns the counter key
// of the queue concerned, or an empty string if nothing matched.
std::string OfflineRequestQueue::RemoveEntry(const std::string& entryText) {
  for (const auto& [prefix, counter] : {std::pair{kMainPrefix, kMainCounter}, std::pair{kRetryPrefix, kRetryCounter}}) {
    const int n = Count(counter);
    for (int i = 1; i <= n; ++i) {
      if (PlayerPrefs::GetString(EntryKey(prefix, i)) != entryText) continue;
      for (int j = i + 1; j <= n; ++j) {
        PlayerPrefs::SetString(EntryKey(prefix, j - 1), PlayerPrefs::GetString(EntryKey(prefix, j)));
      }
      PlayerPrefs::DeleteKey(EntryKey(prefix, n));
      if (n - 1 > 0) {
        PlayerPrefs::SetInt(counter, n - 1);
      } else {
        // An emptied queue has no counter key at all, which Count reads as 0.
        PlayerPrefs::DeleteKey(counter);
      }
      SavePrefs();
      return counter;
    }
  }
  return {};
}

platform::IEnumerator OfflineRequestQueue::ResendRoutine(std::string entryText, std::string address, Bytes body,
                                                         TextMap /*parameters: kept with the entry*/, TextMap headers) {
  // However the routine ends, the entry may be sent again later.
  struct InFlightGuard {
    std::string text;
    ~InFlightGuard() { InFlight().erase(text); }
  } inFlight{entryText};
  platform::HeaderMap wire;
  // A header without a value is sent with an empty one.
  for (const auto& [name, value] : headers) wire[name] = value.value_or("");
  platform::WWW request(address, body, wire);
  float elapsed = 0;
  while (!request.isDone()) {
    // Adds up frame times, so the limit is checked once per frame and the real wait can run over
    // by up to a frame.
    elapsed += platform::Time::deltaTime();
    if (elapsed >= kResendLimit) break;
    co_yield nullptr;
  }
  if (request.isDone()) {
    ServiceLog::Log("resend done");
    std::string refusal;
    switch (ReadAnswer(request, refusal)) {
      case Verdict::kTaken:
        ServiceLog::Log("resend delivered " + request.text());
        // One delivery shows the service is reachable, so the next walk need not wait.
        backoff_ = 0;
        RemoveEntry(entryText);
        co_return;
      case Verdict::kNeverTaken:
        platform::Debug::LogWarning("score service refused a kept request for good; it is dropped: " +
                                    ServiceLog::Redact(refusal));
        RemoveEntry(entryText);
        co_return;
      case Verdict::kKeep:
        if (!refusal.empty()) {
          platform::Debug::LogWarning("score service did not take a kept request; it stays kept: " +
                                      ServiceLog::Redact(refusal));
        } else {
          ServiceLog::Log("resend failed: " + (request.error().empty() ? std::string("no confirmation")
                                                                       : request.error()));
        }
        break;
    }
  } else {
    ServiceLog::Log("resend timed out");
    request.Dispose();
  }
  // Reached after a timeout or a kKeep verdict; the other two verdicts have returned by now.
  BackOff();
  // Not taken: an entry of the main queue moves to the retry queue; one of
  // the retry queue stays where it is.
  bool inMain = false;
  for (int i = 1; i <= Count(kMainCounter); ++i) {
    if (PlayerPrefs::GetString(EntryKey(kMainPrefix, i)) == entryText) inMain = true;
  }
  if (inMain) {
    // Appended before it is removed, so the text is in at least one queue throughout. RemoveEntry
    // searches main first and therefore takes the old copy, not the new one.
    Append(kRetryPrefix, kRetryCounter, entryText);
    RemoveEntry(entryText);
  }
}

}  // namespace game::scores
