/*
 * Carries the score client's requests from the public senders to the caller's callback. Senders
 * pass through Send, or through UploadStream for forms, where the address is encoded and signed
 * before a coroutine is started on the component. That coroutine polls the web request frame by
 * frame, then hands the answer to a dispatcher, to the error mapping or to the offline queue. Once
 * the service has answered, ReplayCheck may start a walk of the queued requests. The runner and
 * the quitting flag are shared by the whole program, and Instance has to be called before shutdown
 * begins to get a runner.
 */
#include "game/scores/request_runner.h"

#include <filesystem>
#include <fstream>
#include <istream>

#include "game/scores/json/client_json_node.h"
#include "game/scores/json/form_url_encoder.h"
#include "game/scores/offline_queue.h"
#include "game/scores/protocol.h"
#include "game/scores/request_signer.h"
#include "game/scores/response_parser.h"
#include "game/scores/service_api.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/http/www.h"
#include "platform/http/www_form.h"

namespace game::scores {

namespace {

// Filled by the first successful Instance call, under ClientLock, and handed out again until
// ResetForRestart clears it.
platform::Ref<RequestRunner> instance;
// Once set, Instance returns null, so that a late caller cannot create a new game object while the
// program is closing.
bool quitting = false;

std::string Encode(const std::string& text) { return json::FormUrlEncoder::Encode(text); }

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop: "a" to "aa" in "ba" gives "baa" and stops. `what` must not be empty, since an empty
// string matches at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// A header without a value goes out as an empty string. Whatever is still in the map is sent, so
// the routines take the kind and form markers out first.
platform::HeaderMap WireHeaders(const TextMap& headers) {
  platform::HeaderMap wire;
  for (const auto& [name, value] : headers) wire[name] = value.value_or("");
  return wire;
}

// Reads and removes in one step, for markers that steer the handling of the answer and must not
// reach the wire.
std::string TakeHeader(TextMap& headers, const char* name) {
  std::string value = headers.Text(name);
  headers.Remove(name);
  return value;
}

// The JSON text of the answer's error member; nothing when it has none.
std::optional<std::string> ErrorMember(const json::ClientJsonNodePtr& root, json::ClientJsonNodePtr* node) {
  if (!root) return std::nullopt;
  const json::ClientJsonNodePtr error = root->Item(protocol::kErrorMember);
  if (json::ClientJsonNode::NodeEquals(error, nullptr)) return std::nullopt;
  // The out parameter is written only when an error member was found; callers that just want a yes
  // or no pass nullptr.
  if (node) *node = error;
  return error->ToString();
}

// Passes on the first report only: a routine reports once, even when a
// caller's handler raises and the routine's guard would report that too.
class ReportOnce : public ServiceCallback {
 public:
  explicit ReportOnce(CallbackPtr inner) : inner_(std::move(inner)) {}
  void OnSuccess(const ServiceResponse& response) override {
    if (!Take()) return;
    inner_->OnSuccess(response);
  }
  void OnException(const ServiceException& error) override {
    if (!Take()) return;
    inner_->OnException(error);
  }

 private:
  // The flag is set before the inner callback runs. If a handler raises inside OnSuccess, the
  // report is already used up, and the OnException from the routine's catch block is dropped here.
  bool Take() {
    const bool first = !reported_;
    reported_ = true;
    return first;
  }
  CallbackPtr inner_;
  bool reported_ = false;
};

// The refusal as the caller hears it once the result is kept: the same kind
// of exception (a refused sign-in stays one), with the worded message.
std::shared_ptr<ServiceException> KeptRefusal(const ServiceException* e, const std::string& message) {
  // A null `e`, meaning the error text could not be mapped, gives status 0 and code 0. The casts
  // below then yield null too, and the result is a plain ServiceException.
  const std::int32_t status = e ? e->status : 0;
  const std::int32_t code = e ? e->errorCode : 0;
  if (dynamic_cast<const ServiceException1*>(e)) return std::make_shared<ServiceException1>(message, status, code);
  if (dynamic_cast<const ServiceException4*>(e)) return std::make_shared<ServiceException4>(message, status, code);
  return std::make_shared<ServiceException>(message, status, code);
}

// Asked when an answer or a failure is dealt with, not when the request is sent. Without a signing
// secret nothing is stored or replayed, even with the queue enabled.
bool QueueOn() { return ServiceApi::QueueEnabled() && ServiceApi::GetSigningSecret().has_value(); }

// A request the offline queue keeps when its answer does not come.
bool Keepable(const TextMap& headers) {
  // The method comes from the method header, because the HTTP verb is POST for every request. The
  // map passed in must therefore still hold that header, which Send sets before the routine
  // starts.
  const std::string method = headers.Text(protocol::kMethodHeader);
  return method == protocol::kMethodPost || method == protocol::kMethodPut;
}

}  // namespace

std::recursive_mutex& ClientLock() {
  // A function-local static is built on first use and its construction is thread-safe, so the lock
  // does not depend on the order in which files are initialised. It is recursive, so a thread that
  // already holds it can still call Instance.
  static std::recursive_mutex lock;
  return lock;
}

platform::Ref<RequestRunner> RequestRunner::Instance() {
  // Callers have to be ready for the null reference returned here.
  if (quitting) {
    ServiceLog::Log("score service client already shut down");
    return nullptr;
  }
  std::lock_guard guard(ClientLock());
  if (instance == nullptr) {
    ServiceLog::Log("making the request runner");
    auto host = platform::GameObject::New(kObjectName);
    instance = host->AddComponent<RequestRunner>();
    // Without this a scene change would destroy the host object, and the coroutines running on it
    // would end without reporting to their callbacks.
    platform::Object::DontDestroyOnLoad(host);
  } else {
    ServiceLog::Log("request runner exists");
  }
  return instance;
}

void RequestRunner::OnApplicationQuit() { quitting = true; }

void RequestRunner::ResetForRestart() {
  // Drops the reference held here and does not destroy the host object; the next Instance call
  // makes a new one.
  instance = nullptr;
  quitting = false;
}

// --- Senders ---------------------------------------------------------------

std::string RequestRunner::BuildQueryString(const std::optional<TextMap>& query) {
  // A missing query still yields the start mark alone, and an empty map gives the same text. The
  // signature is made over this exact string, so any change of form here changes the signature
  // too.
  std::string text = protocol::kQueryStart;
  if (!query) return text;
  // Each pair is closed by the separator, the last one included: with the usual marks, a=1 and b=2
  // become "?a=1&b=2&". The pairs follow the map's own order, and a name without a value gets an
  // empty one.
  for (const auto& [name, value] : *query) {
    text += Encode(name) + protocol::kQueryNameValue + Encode(value.value_or("")) + protocol::kQueryPairSeparator;
  }
  return text;
}

std::string RequestRunner::EncodePath(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  // Empty segments are kept, so "scores//list/" splits into "scores", "", "list" and "" and keeps
  // its double and trailing separators. An empty path comes out empty.
  while (true) {
    const std::size_t end = path.find(protocol::kPathSeparator, start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Only a whole segment of one or two dots is caught; "v1..2" goes to the encoder like any
    // other text.
    if (segment == "." || segment == "..") {
      out += segment == "." ? "%2e" : "%2e%2e";
    } else {
      std::string encoded = Encode(segment);
      // Form encoding has its own way of writing a space, which does not mean a space inside a
      // path, so "my list" has to end as "my%20list". The replacement must follow the encoding;
      // done before it, the percent sign of the escape would be encoded itself.
      ReplaceAll(encoded, protocol::kEncodedPlus, protocol::kSpaceEscape);
      out += encoded;
    }
    // Tested after the segment is written and before the separator, so the last segment is not
    // lost and gains no separator.
    if (end == std::string::npos) break;
    out += protocol::kPathSeparator;
    start = end + 1;
  }
  return out;
}

Bytes RequestRunner::Utf8Bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes RequestRunner::ReadAllBytes(std::istream& stream) {
  Bytes all;
  char chunk[16384];
  while (true) {
    stream.read(chunk, sizeof chunk);
    // The count decides, not the stream state, because a short last read sets the fail bit
    // although it delivered bytes. A stream of 20000 bytes gives 16384, then 3616, then 0, which
    // ends the loop. A stream that has already failed gives an empty result.
    const std::streamsize n = stream.gcount();
    if (n <= 0) break;
    all.insert(all.end(), chunk, chunk + n);
  }
  return all;
}

// The common path of the senders other than uploads. The steps depend on each other: path and
// query are encoded first, the method header is settled next, and the signature comes last because
// it is computed from both.
void RequestRunner::Send(const std::string& base, const char* method, bool hasBody, bool delayed,
                         const std::string& path, const std::optional<TextMap>& query, const std::string& body,
                         const TextMap& signedParameters, TextMap headers, CallbackPtr callback) {
  // Raised straight at the caller, before anything is sent, as there is no callback to report to.
  if (!callback) throw classlib::ArgumentError("A request needs a callback.");
  const std::string queryText = BuildQueryString(query);
  ServiceLog::Log(std::string(hasBody ? "query " : "get query ") + queryText);
  const std::string pathAndQuery = EncodePath(path) + queryText;
  const std::string url = base + pathAndQuery;
  ServiceLog::Log("address " + url);
  // A method header supplied by the caller wins over `method`. Later code, Keepable included,
  // reads the header and not this argument.
  if (!headers.Contains(protocol::kMethodHeader)) headers.Add(protocol::kMethodHeader, std::string(method));
  // Set replaces a signature already in the map. What is signed starts at the path, without the
  // base address. The default accept and content type headers join later, in RequestRoutine, so
  // they are not in the map the signer gets.
  headers.Set(protocol::kSignatureHeader,
              RequestSigner::SignRequest(ServiceApi::GetSigningSecret(), headers.Text(protocol::kMethodHeader),
                                         pathAndQuery, signedParameters, headers));
  // With `hasBody` false the `body` argument is ignored and the placeholder is sent, as the
  // engine's web request posts when it is given body bytes.
  Bytes bytes = Utf8Bytes(hasBody ? body : std::string(protocol::kPlaceholderBody));
  if (delayed) {
    // The routine takes its arguments by value, since it goes on running over later frames, when
    // the locals of this call are gone.
    StartCoroutine(DelayedRequestRoutine(url, std::move(bytes), signedParameters, std::move(headers), callback));
  } else {
    StartCoroutine(StartRequestRoutine(url, std::move(bytes), signedParameters, std::move(headers), callback));
  }
}

// This sender and those below differ only in base address, method, body and delay; checking,
// encoding and signing are left to Send.
void RequestRunner::Get(const std::string& path, const std::optional<TextMap>& query, const TextMap& p, TextMap h,
                        CallbackPtr c) {
  Send(ClientSettings::Instance().GetPrimaryBaseAddress(), protocol::kMethodGet, false, false, path, query, "", p,
       std::move(h), std::move(c));
}
void RequestRunner::GetFromSecondary(const std::string& path, const std::optional<TextMap>& query, const TextMap& p,
                                     TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetSecondaryBaseAddress(), protocol::kMethodGet, false, false, path, query, "", p,
       std::move(h), std::move(c));
}
// The address and the signature are made at once; only the transfer waits, for the 3 seconds of
// kSendDelay.
void RequestRunner::GetAfterDelay(const std::string& path, const std::optional<TextMap>& query, const TextMap& p,
                                  TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetPrimaryBaseAddress(), protocol::kMethodGet, false, true, path, query, "", p,
       std::move(h), std::move(c));
}
void RequestRunner::Post(const std::string& path, const std::optional<TextMap>& query, const std::string& body,
                         const TextMap& p, TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetPrimaryBaseAddress(), protocol::kMethodPost, true, false, path, query, body, p,
       std::move(h), std::move(c));
}
void RequestRunner::PostToSecondary(const std::string& path, const std::optional<TextMap>& query,
                                    const std::string& body, const TextMap& p, TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetSecondaryBaseAddress(), protocol::kMethodPost, true, false, path, query, body,
       p, std::move(h), std::move(c));
}
void RequestRunner::PostToThird(const std::string& path, const std::optional<TextMap>& query,
                                const std::string& body, const TextMap& p, TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetThirdBaseAddress(), protocol::kMethodPost, true, false, path, query, body, p,
       std::move(h), std::move(c));
}
void RequestRunner::Put(const std::string& path, const std::optional<TextMap>& query, const std::string& body,
                        const TextMap& p, TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetPrimaryBaseAddress(), protocol::kMethodPut, true, false, path, query, body, p,
       std::move(h), std::move(c));
}
// Travels with the DELETE method in its header, so a failed one does not count as keepable.
void RequestRunner::SendBodyless(const std::string& path, const std::optional<TextMap>& query, const TextMap& p,
                                 TextMap h, CallbackPtr c) {
  Send(ClientSettings::Instance().GetPrimaryBaseAddress(), protocol::kMethodDelete, false, false, path, query, "", p,
       std::move(h), std::move(c));
}

void RequestRunner::UploadFile(const std::string& fieldName, const std::string& filePath,
                               const std::optional<TextMap>& query, const TextMap& formFields,
                               const TextMap& signedParameters, TextMap headers, const std::string& path,
                               const std::string& extraHeaderValue, CallbackPtr callback) {
  // A file that cannot be opened raises here, at the caller, and does not go through the callback.
  // The local stream may close on return because UploadStream reads it to the end before starting
  // its routine.
  std::ifstream file(filePath, std::ios::binary);
  if (!file) throw classlib::IoError("Could not find file '" + filePath + "'.");
  UploadStream(fieldName, file, filePath, query, formFields, signedParameters, std::move(headers), path,
               extraHeaderValue, std::move(callback));
}

void RequestRunner::UploadStream(const std::string& fieldName, std::istream& stream, const std::string& streamName,
                                 const std::optional<TextMap>& query, const TextMap& formFields,
                                 const TextMap& signedParameters, TextMap headers, const std::string& path,
                                 const std::string& extraHeaderValue, CallbackPtr callback) {
  if (!callback) throw classlib::ArgumentError("A request needs a callback.");
  platform::WWWForm form;
  for (const auto& [name, value] : formFields) form.AddField(name, value.value_or(""));
  const std::filesystem::path p(streamName);
  form.AddBinaryData(fieldName, ReadAllBytes(stream), p.filename().string() + "." + p.extension().string(),
                     protocol::kUploadMimeType);
  // The form's headers name the multipart boundary that separates the parts of its body, so
  // headers and data must come from the same form.
  platform::HeaderMap formHeaders = form.headers();
  formHeaders[protocol::kUploadHeader] = extraHeaderValue;
  for (const auto& [name, value] : formHeaders) {
    // Headers given by the caller win over the form's. A caller that sets its own content type
    // would drop the boundary, and the receiver could not split the body.
    if (!headers.Contains(name)) headers.Add(name, value);
  }
  const std::string queryText = BuildQueryString(query);
  ServiceLog::Log("query " + queryText);
  const std::string pathAndQuery = EncodePath(path) + queryText;
  if (!headers.Contains(protocol::kMethodHeader)) headers.Add(protocol::kMethodHeader, std::string(protocol::kMethodPost));
  // Signed after the form headers are merged, so the signer gets the complete map.
  headers.Set(protocol::kSignatureHeader,
              RequestSigner::SignRequest(ServiceApi::GetSigningSecret(), headers.Text(protocol::kMethodHeader),
                                         pathAndQuery, signedParameters, headers));
  StartCoroutine(StartUploadRoutine(ClientSettings::Instance().GetPrimaryBaseAddress() + pathAndQuery, form.data(),
                                    signedParameters, std::move(headers), std::move(callback)));
}

// --- Error answers -----------------------------------------------------------

void RequestRunner::HandleErrorResponse(const std::string& text, const CallbackPtr& callback) {
  if (!callback) throw classlib::ArgumentError("An error answer needs a callback.");
  const json::ClientJsonNodePtr root = json::ClientJson::Parse(text);
  // Left to the catch block of the calling routine, which reports kUnreadableAnswerText in its
  // place.
  if (!root) throw classlib::FormatError("The error answer holds no JSON object.");
  json::ClientJsonNodePtr errorNode;
  const auto message = ErrorMember(root, &errorNode);
  std::shared_ptr<ServiceException> error;
  if (message) {
    ServiceLog::Log("service error " + *message);
    ServiceLog::Log("error code " + errorNode->Item(protocol::kErrorCodeMember)->ToString());
    ServiceLog::Log("status " + errorNode->Item(protocol::kStatusMember)->ToString());
    error = ServiceErrorMapper::ToException(*message, errorNode, text);
  }
  // Reached when there is no error member, when the mapper gives nothing, or when the mapped text
  // is empty. Status and code are carried over if known: an error with status 429 and no text is
  // reported as 429 with the stock sentence.
  if (!error || std::string(error->what()).empty()) {
    const std::int32_t status = error ? error->status : 0;
    const std::int32_t code = error ? error->errorCode : 0;
    error = std::make_shared<ServiceException>(kRefusedWithoutReasonText, status, code);
  }
  callback->OnException(*error);
  // A refusal of the credentials or the clock would meet every kept request
  // the same way: the queue is not walked for it.
  if (!dynamic_cast<const ServiceException1*>(error.get())) ReplayCheck();
}

bool RequestRunner::IsConfirmation(const std::string& text) {
  // Text that cannot be parsed counts as unconfirmed and does not raise, so a web page in place of
  // JSON leads RequestRoutine to keep the result.
  try {
    const json::ClientJsonNodePtr root = json::ClientJsonNode::Parse(text);
    if (!root || ErrorMember(root, nullptr)) return false;
    const auto success = json::ClientJsonNode::AsString(
        root->Item(protocol::kEnvelopeMember)->Item(protocol::kResponseMember)->Item(protocol::kSuccessMember));
    // The member must both exist and read true; a success member of false is no confirmation, even
    // without an error member.
    return success && ResponseParser::ParseBoolean(*success);
  } catch (const std::exception&) {
    return false;
  }
}

void RequestRunner::ReplayCheck() {
  // Uses the same counter under which Refused and Undelivered store. The replay runs as its own
  // coroutine, so the routine that got the answer does not wait for it.
  if (QueueOn()) StartCoroutine(OfflineRequestQueue::Replay(OfflineRequestQueue::kMainCounter));
}

// --- Routines ----------------------------------------------------------------

platform::IEnumerator RequestRunner::StartRequestRoutine(std::string url, Bytes body, TextMap parameters,
                                                         TextMap headers, CallbackPtr callback) {
  ServiceLog::Log("request start");
  // Yielding the inner routine makes the outer one last until the request is finished.
  co_yield RequestRoutine(std::move(url), std::move(body), std::move(parameters), std::move(headers),
                          std::move(callback));
}

platform::IEnumerator RequestRunner::DelayedRequestRoutine(std::string url, Bytes body, TextMap parameters,
                                                           TextMap headers, CallbackPtr callback) {
  ServiceLog::Log("delayed request start");
  // The time limit starts counting in RequestRoutine, after this wait, so a delayed request may
  // take about 3 + 100 = 103 seconds of game time.
  co_yield platform::WaitForSeconds(kSendDelay);
  co_yield RequestRoutine(std::move(url), std::move(body), std::move(parameters), std::move(headers),
                          std::move(callback));
}

platform::IEnumerator RequestRunner::StartUploadRoutine(std::string url, Bytes body, TextMap, TextMap headers,
                                                        CallbackPtr callback) {
  ServiceLog::Log("upload start");
  // The signed parameters are dropped here: they serve for storing a request, and UploadRoutine
  // does not store any.
  co_yield UploadRoutine(std::move(url), std::move(body), std::move(headers), std::move(callback));
}

void RequestRunner::Refused(const std::string& errorText, const std::string& url, const Bytes& body,
                            const TextMap& parameters, const TextMap& headers, const CallbackPtr& callback) {
  // Requests that cannot be kept go straight to HandleErrorResponse at the end.
  if (Keepable(headers) && QueueOn()) {
    std::shared_ptr<ServiceException> error;
    // Text that cannot be parsed or mapped leaves `error` null. Both casts below are then null as
    // well, so the result counts as one that may still be accepted and is stored.
    try {
      json::ClientJsonNodePtr node;
      const json::ClientJsonNodePtr root = json::ClientJson::Parse(errorText);
      if (root && ErrorMember(root, &node)) error = ServiceErrorMapper::ToException(node->ToString(), node, errorText);
    } catch (const std::exception&) {
    }
    // These two types mark a refusal that a resend would meet again, so nothing is stored and the
    // error is reported below through HandleErrorResponse. A failed store ends there too.
    const bool never = dynamic_cast<const ServiceException2*>(error.get()) != nullptr ||
                       dynamic_cast<const ServiceException3*>(error.get()) != nullptr;
    if (never) {
      platform::Debug::LogWarning("score service refused a result as invalid; it is not kept: " +
                                  ServiceLog::Redact(errorText));
    } else if (OfflineRequestQueue::StoreFailedRequest(url, body, parameters, headers, OfflineRequestQueue::kMainPrefix,
                                                       OfflineRequestQueue::kMainCounter)) {
      platform::Debug::LogWarning("score service did not take a result for now; it is kept: " +
                                  ServiceLog::Redact(errorText));
      const std::string said = error && !std::string(error->what()).empty() ? error->what() : "no reason";
      callback->OnException(*KeptRefusal(error.get(), std::string(kRefusedButKeptText) + said));
      // Leaves without ReplayCheck, so the entry just stored is not sent again at once to a
      // service that has just refused it.
      return;
    }
  }
  HandleErrorResponse(errorText, callback);
}

void RequestRunner::Undelivered(const std::string& url, const Bytes& body, const TextMap& parameters,
                                const TextMap& headers, const CallbackPtr& callback, const std::string& failure) {
  ServiceLog::Log(std::string("queue ") + (ServiceApi::QueueEnabled() ? "on" : "off"));
  // The method is not tested here, unlike in Refused. When the queue is off or StoreFailedRequest
  // returns false, the caller gets the failure text.
  if (QueueOn() &&
      OfflineRequestQueue::StoreFailedRequest(url, body, parameters, headers, OfflineRequestQueue::kMainPrefix,
                                              OfflineRequestQueue::kMainCounter)) {
    OfflineRequestQueue::AnswerQueued(body, callback);
    return;
  }
  callback->OnException(ServiceException(failure));
}

platform::IEnumerator RequestRunner::RequestRoutine(std::string url, Bytes body, TextMap parameters,
                                                    TextMap headers, CallbackPtr caller) {
  // From here on only the wrapped callback is used, so that a path that reports and then raises
  // cannot reach the caller twice.
  const CallbackPtr callback = std::make_shared<ReportOnce>(std::move(caller));
  auto& settings = ClientSettings::Instance();
  // The defaults are added before the headers are copied, so a resend carries the same ones as the
  // first attempt.
  if (!headers.Contains(protocol::kAcceptHeaderName)) {
    headers.Add(protocol::kAcceptHeaderName, settings.GetDefaultAcceptHeader());
  }
  if (!headers.Contains(protocol::kContentTypeHeaderName)) {
    headers.Add(protocol::kContentTypeHeaderName, settings.GetDefaultContentTypeHeader());
  }
  // Kept for a resend: the headers as they were, pseudo-headers included.
  const TextMap sentHeaders = headers;
  // Must come after the copy above: the stored headers still need the kind and form markers, while
  // the wire headers must lack them.
  const std::string kind = TakeHeader(headers, protocol::kKindHeader);
  const std::optional<std::string> formMarker =
      headers.Contains(protocol::kFormHeader) ? std::optional(TakeHeader(headers, protocol::kFormHeader)) : std::nullopt;
  platform::WWW request(url, body, WireHeaders(headers));
  float elapsed = 0;
  while (!request.isDone()) {
    // Adds up frame times, so the limit depends on frames being run: at 0.02 seconds a frame, 100
    // seconds are about 5000 passes.
    elapsed += platform::Time::deltaTime();
    if (elapsed >= kTimeLimit) break;
    co_yield nullptr;
  }
  // Asks the request again instead of relying on how the loop ended. Leaving at the limit does not
  // yield, so this sees the same frame as the last check.
  if (!request.isDone()) {
    ServiceLog::Log("request timed out");
    request.Dispose();
    Undelivered(url, body, parameters, sentHeaders, callback, kTimeOutText);
    co_return;
  }

  // A branch either deals with the answer and sets `handled`, or sets `failure` and leaves the
  // rest to Undelivered. That call stands after the try block, so that an exception from storing
  // is not taken for an unreadable answer.
  bool handled = false;
  std::string failure;
  try {
    const std::string& error = request.error();
    if (error.empty()) {
      const std::string text = request.text();
      json::ClientJsonNodePtr root;
      // A parse error is swallowed to leave `root` null, which then means different things: a POST
      // or PUT goes on to be kept, and other methods raise the FormatError below.
      try {
        root = json::ClientJsonNode::Parse(text);
      } catch (const json::ClientJsonParseError&) {
      }
      if (root && ErrorMember(root, nullptr)) {
        Refused(text, url, body, parameters, sentHeaders, callback);
        handled = true;
      } else if (Keepable(sentHeaders) && !IsConfirmation(text)) {
        // A 2xx answer that is not the service's (a captive portal's page,
        // say): whether the service took the request is unknown, so it is
        // kept; its request id lets the service refuse a second delivery.
        ServiceLog::Log("answer is not the service's confirmation");
        failure = kUnreadableAnswerText;
      } else {
        // A null root gets this far only for methods that are not kept, because a POST or PUT must
        // have passed IsConfirmation first.
        if (!root) throw classlib::FormatError("The answer holds no JSON object.");
        ServiceLog::Log("answer " + text);
        if (!formMarker) {
          DispatchResponse(text, callback, kind);
        } else if (*formMarker == protocol::kTrueText) {
          DispatchResponseList(text, callback, kind);
        } else if (*formMarker == protocol::kValueFormMarker) {
          DispatchValueResponse(text, callback, kind);
        } else {
          DispatchResponse(text, callback, kind);
        }
        // Comes after the dispatch, so a dispatcher that raises goes to the catch block and no
        // replay is started.
        ReplayCheck();
        handled = true;
      }
    } else if (const auto& h = request.responseHeaders(); h.contains(protocol::kErrorHeader)) {
      // On a failed transfer the service's error object travels in this header, so its value is
      // handled like an error body.
      const std::string value = h.at(protocol::kErrorHeader);
      ServiceLog::Log("error header " + value);
      if (value.empty()) {
        callback->OnException(ServiceException(kTransportErrorText + error));
      } else {
        Refused(value, url, body, parameters, sentHeaders, callback);
      }
      handled = true;
    } else {
      ServiceLog::Log("transfer failed: " + error);
      // Without an error header nothing shows that the service itself answered, so the request
      // goes to Undelivered and may be queued.
      failure = kTransportErrorText + error;
    }
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("answer not handled: ") + e.what());
    // Has no effect when the exception came from a caller's handler, as ReportOnce has already
    // passed on a report by then.
    callback->OnException(ServiceException(kUnreadableAnswerText));
    co_return;
  }
  if (!handled) Undelivered(url, body, parameters, sentHeaders, callback, failure);
}

platform::IEnumerator RequestRunner::UploadRoutine(std::string url, Bytes body, TextMap headers,
                                                   CallbackPtr caller) {
  // Follows RequestRoutine in outline, but a failed upload is reported and not stored, and no
  // default headers are added. The limit is 1000 seconds in place of 100.
  const CallbackPtr callback = std::make_shared<ReportOnce>(std::move(caller));
  const std::string kind = TakeHeader(headers, protocol::kKindHeader);
  const std::optional<std::string> formMarker =
      headers.Contains(protocol::kFormHeader) ? std::optional(TakeHeader(headers, protocol::kFormHeader)) : std::nullopt;
  platform::WWW request(url, body, WireHeaders(headers));
  float elapsed = 0;
  while (!request.isDone()) {
    elapsed += platform::Time::deltaTime();
    if (elapsed >= kUploadTimeLimit) break;
    co_yield nullptr;
  }
  try {
    if (!request.isDone()) {
      callback->OnException(ServiceException(kTimeOutText));
      co_return;
    }
    const std::string& error = request.error();
    const auto& h = request.responseHeaders();
    if (error.empty()) {
      const std::string text = request.text();
      // There is no inner catch here: an answer that cannot be parsed goes to the catch block at
      // the end and is reported as unreadable.
      const json::ClientJsonNodePtr root = json::ClientJsonNode::Parse(text);
      if (!root) throw classlib::FormatError("The answer holds no JSON object.");
      if (!ErrorMember(root, nullptr)) {
        ServiceLog::Log("answer " + text);
        // Only the list marker is told apart; a request without a marker or with another one gets
        // the object form.
        if (formMarker && *formMarker == protocol::kTrueText) {
          DispatchResponseList(text, callback, kind);
        } else {
          DispatchResponse(text, callback, kind);
        }
        ReplayCheck();
        co_return;
      }
      // The error object is in the body when no header carries it.
      HandleErrorResponse(h.contains(protocol::kErrorHeader) ? h.at(protocol::kErrorHeader) : text, callback);
      co_return;
    }
    // The two failures that mean there is no connection are recognised by comparing with the
    // engine's own texts, and get a plain sentence without technical detail. Other failures have
    // the engine's text appended.
    if (error == platform::HttpFailureText(platform::HttpFailure::NameNotResolved) ||
        error == platform::HttpFailureText(platform::HttpFailure::NoConnection)) {
      callback->OnException(ServiceException(kNetworkFailureText));
    } else if (!h.contains(protocol::kErrorHeader) || h.at(protocol::kErrorHeader).empty()) {
      callback->OnException(ServiceException(kTransportErrorText + error));
    } else {
      HandleErrorResponse(h.at(protocol::kErrorHeader), callback);
    }
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("upload answer not handled: ") + e.what());
    callback->OnException(ServiceException(kUnreadableAnswerText));
  }
}

}  // namespace game::scores
