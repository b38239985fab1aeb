#pragma once
// The one engine component that carries every request of the score-service
// client: the senders turn a path, query, body and parameter sets into the
// request address, the method header and the signature, and start a request
// routine that polls the engine's web request once a frame and reports to
// the caller's ServiceCallback exactly once.
//
// Every request is an HTTP POST; the method the service applies travels in
// the method header. The signature (RequestSigner::SignRequest) is made here,
// once the method and the encoded path are known, so that it covers them.
//
// What a routine reports:
// - an answer without an error member: the dispatcher's result, OnSuccess;
// - an answer with an error member, or an error header with a failed
//   transfer: the mapped ServiceException, OnException;
// - a transfer that failed or timed out (100 s of game time), or a POST or
//   PUT answered with a 2xx that is not the service's confirmation (see
//   IsConfirmation), with the offline queue on and a secret set: a POST or
//   PUT is kept by the queue and answered with a SubstituteResult; any other
//   request reports OnException;
// - otherwise OnException with a short text (never a program's detail).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/scores/service_errors.h"
#include "game/scores/text_map.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"

namespace game::scores {

namespace json {
class ClientJsonNode;
}

using CallbackPtr = std::shared_ptr<ServiceCallback>;
using Bytes = std::vector<std::uint8_t>;

// The lock that serialises the creation of the client's components.
std::recursive_mutex& ClientLock();

class RequestRunner : public platform::MonoBehaviour {
 public:
  static platform::Ref<RequestRunner> Instance();
  static constexpr char kObjectName[] = "ScoreServiceRequests";

  // Senders (see the table in the class comment of each base address).
  void Get(const std::string& path, const std::optional<TextMap>& query, const TextMap& signedParameters,
           TextMap headers, CallbackPtr callback);
  void GetFromSecondary(const std::string& path, const std::optional<TextMap>& query,
                        const TextMap& signedParameters, TextMap headers, CallbackPtr callback);
  void GetAfterDelay(const std::string& path, const std::optional<TextMap>& query, const TextMap& signedParameters,
                     TextMap headers, CallbackPtr callback);
  void Post(const std::string& path, const std::optional<TextMap>& query, const std::string& body,
            const TextMap& signedParameters, TextMap headers, CallbackPtr callback);
  void PostToSecondary(const std::string& path, const std::optional<TextMap>& query, const std::string& body,
                       const TextMap& signedParameters, TextMap headers, CallbackPtr callback);
  void PostToThird(const std::string& path, const std::optional<TextMap>& query, const std::string& body,
                   const TextMap& signedParameters, TextMap headers, CallbackPtr callback);
  void Put(const std::string& path, const std::optional<TextMap>& query, const std::string& body,
           const TextMap& signedParameters, TextMap headers, CallbackPtr callback);
  void SendBodyless(const std::string& path, const std::optional<TextMap>& query, const TextMap& signedParameters,
                    TextMap headers, CallbackPtr callback);
  // Form uploads to the primary base address.
  void UploadFile(const std::string& fieldName, const std::string& filePath, const std::optional<TextMap>& query,
                  const TextMap& formFields, const TextMap& signedParameters, TextMap headers,
                  const std::string& path, const std::string& extraHeaderValue, CallbackPtr callback);

  // The same from an open stream; `streamName` names the file part.
  void UploadStream(const std::string& fieldName, std::istream& stream, const std::string& streamName,
                    const std::optional<TextMap>& query, const TextMap& formFields, const TextMap& signedParameters,
                    TextMap headers, const std::string& path, const std::string& extraHeaderValue,
                    CallbackPtr callback);

  // An error text of the service: reports the mapped error, then starts the
  // replay of the offline queue when it is on (not for a refusal of the
  // credentials, which the kept requests would meet as well).
  void HandleErrorResponse(const std::string& text, const CallbackPtr& callback);
  // Whether an answer text is the service's confirmation: an envelope
  // without an error member whose success member reads true.
  static bool IsConfirmation(const std::string& text);

  // The answer dispatchers: object, array and value form.
  static void DispatchResponse(const std::string& responseText, const CallbackPtr& callback, const std::string& kind);
  static void DispatchResponseList(const std::string& responseText, const CallbackPtr& callback,
                                   const std::string& kind);
  static void DispatchValueResponse(const std::string& responseText, const CallbackPtr& callback,
                                    const std::string& kind);

  static std::string BuildQueryString(const std::optional<TextMap>& query);
  // The path as it goes on the wire: each segment form-encoded, a space as
  // %20, the separators kept; a "." or ".." segment is escaped so that it
  // cannot climb the path.
  static std::string EncodePath(const std::string& path);
  static Bytes Utf8Bytes(const std::string& text);
  static Bytes ReadAllBytes(std::istream& stream);

  // The routines (started by the senders; public for the queue and tests).
  platform::IEnumerator StartRequestRoutine(std::string url, Bytes body, TextMap parameters, TextMap headers,
                                            CallbackPtr callback);
  platform::IEnumerator DelayedRequestRoutine(std::string url, Bytes body, TextMap parameters, TextMap headers,
                                              CallbackPtr callback);
  platform::IEnumerator StartUploadRoutine(std::string url, Bytes body, TextMap parameters, TextMap headers,
                                           CallbackPtr callback);
  platform::IEnumerator RequestRoutine(std::string url, Bytes body, TextMap parameters, TextMap headers,
                                       CallbackPtr callback);
  platform::IEnumerator UploadRoutine(std::string url, Bytes body, TextMap headers, CallbackPtr callback);

  void OnApplicationQuit() override;

  static constexpr float kTimeLimit = 100.0f;
  static constexpr float kUploadTimeLimit = 1000.0f;
  static constexpr float kSendDelay = 3.0f;

  // Texts the caller may show the player.
  static constexpr char kTransportErrorText[] = "The score service could not be reached: ";
  static constexpr char kTimeOutText[] = "The score service did not answer in time.";
  static constexpr char kUnreadableAnswerText[] = "The score service's answer could not be read.";
  static constexpr char kNetworkFailureText[] = "No network connection.";
  // A result the service refused for a reason that may pass (the sign-in,
  // the clock, a limit, the service's own trouble): it stays queued.
  static constexpr char kRefusedButKeptText[] =
      "The score service did not take the result for now; it is kept and sent again later. The service said: ";
  // An error answer that names no reason.
  static constexpr char kRefusedWithoutReasonText[] = "The score service refused the request without saying why.";

  // Forgets the runner and the quitting flag, as a new start of the
  // program would. For tests.
  static void ResetForRestart();

 private:
  void Send(const std::string& base, const char* method, bool hasBody, bool delayed, const std::string& path,
            const std::optional<TextMap>& query, const std::string& body, const TextMap& signedParameters,
            TextMap headers, CallbackPtr callback);
  // The transfer failed or timed out: queue it, or report the failure.
  void Undelivered(const std::string& url, const Bytes& body, const TextMap& parameters, const TextMap& headers,
                   const CallbackPtr& callback, const std::string& failure);
  void ReplayCheck();
  // An error answer to a request: a result whose refusal may pass is kept in
  // the queue (and the caller told so in words); a refusal that says the
  // request itself is invalid is reported and logged, and nothing is kept.
  void Refused(const std::string& errorText, const std::string& url, const Bytes& body, const TextMap& parameters,
               const TextMap& headers, const CallbackPtr& callback);
};

// Turns the service's error object into the exception to report.
class ServiceErrorMapper {
 public:
  static std::shared_ptr<ServiceException> ToException(const std::string& message,
                                                       const std::shared_ptr<json::ClientJsonNode>& errorNode,
                                                       const std::string& searchedText);
};

}  // namespace game::scores
