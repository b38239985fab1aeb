#pragma once
// The offline request queue: a POST or PUT that could not be delivered is
// kept in the player preferences and sent again, newest first, once an
// exchange with the service has completed; also after a restart.
//
// Two queues with one layout: the main queue (requests whose first attempt
// failed) and the retry queue (requests whose resend failed). Entry i
// (1-based) is stored under prefix + i, the number of entries under the
// counter key.
//
// What it guarantees:
// - nothing is lost: an entry leaves storage only once the service's answer
//   to its resend, read and understood, says it was taken (a confirmation),
//   or that it can never be taken (refused as a bad argument or for a
//   missing target, logged as a warning). Anything else keeps it: a failed
//   transfer, a resend cut short by a quit or a crash, an answer that is not
//   the service's (a captive portal's page), a refusal of the credentials or
//   the clock, a limit or a fault of the service; entries stored while a
//   walk runs are kept and counted;
// - a walk after which an entry is still kept delays the next one: 30 s,
//   doubling up to an hour, back to none once an entry is taken;
// - nothing is sent twice by the client: an entry being resent is not sent
//   again until that resend has ended, and each request carries a request id
//   the service uses to recognise a second delivery of the same request;
// - an entry holds no secret, token or signature and no address: it is
//   signed again with the configured secret, the current session token and
//   a new timestamp, and sent to the configured base address.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "game/scores/request_base.h"
#include "game/scores/request_runner.h"
#include "platform/http/www.h"

namespace game::scores {

class OfflineRequestQueue : public platform::MonoBehaviour {
 public:
  static constexpr char kObjectName[] = "ScoreServiceQueue";
  static constexpr char kMainPrefix[] = "scores.queue.main.";
  static constexpr char kMainCounter[] = "scores.queue.main.count";
  static constexpr char kRetryPrefix[] = "scores.queue.retry.";
  static constexpr char kRetryCounter[] = "scores.queue.retry.count";
  static constexpr float kEntryWait = 3.0f;
  static constexpr float kResendLimit = 100.0f;
  // The wait before the next walk once a resend was not taken (frame-clock
  // seconds), doubled after each such walk up to the longest.
  static constexpr double kFirstBackoff = 30.0;
  static constexpr double kLongestBackoff = 3600.0;

  static platform::Ref<OfflineRequestQueue> Instance();

  // Keeps a request in the queue of that prefix and counter key when its
  // method is POST or PUT; returns whether it was kept.
  static bool StoreFailedRequest(const std::string& address, const Bytes& body, const TextMap& signedParameters,
                                 const TextMap& headers, const std::string& prefix, const std::string& counterKey);
  // Answers the caller of a kept request with a SubstituteResult.
  static void AnswerQueued(const Bytes& body, const CallbackPtr& callback);
  // Walks a queue, newest first (one walk at a time in the program).
  static platform::IEnumerator Replay(std::string counterKey);
  // Sends one entry again; false when it could not be read (it stays).
  bool ReplayStored(const std::string& entryKey, const std::string& counterKey);
  static TextMap ParseTextMap(const std::string& text);

  platform::IEnumerator StartResend(std::string entryText, std::string address, Bytes body, TextMap parameters,
                                    TextMap headers);
  platform::IEnumerator ResendRoutine(std::string entryText, std::string address, Bytes body, TextMap parameters,
                                      TextMap headers);

  // At the program's start: requests kept on an earlier day are sent again
  // (newest first) without waiting for this run's first exchange, when the
  // installation has a service configured. Once a run; true when a walk was
  // started. A resend that fails again stays kept, as any failed resend.
  static bool ResendKeptAtStart();
  // The queue size the start-up resend sets when the client is not set up yet.
  static constexpr int kStartQueueLimit = 20;

  static int Count(const std::string& counterKey);
  static bool Replaying() { return replaying_; }
  static std::string PrefixOf(const std::string& counterKey);

  void OnApplicationQuit() override;
  static void ResetForRestart();

  // The answers of the substitute result (see AnswerQueued).
  static constexpr char kNoDataAnswer[] = "{\"result\":{\"response\":{\"success\":\"true\"}}}";

 private:
  enum class Verdict { kTaken, kNeverTaken, kKeep };
  // What the answer to a resend says of its entry; `refusal` gets the
  // service's error text when there is one.
  static Verdict ReadAnswer(const platform::WWW& request, std::string& refusal);
  // Delays the next walk (see kFirstBackoff).
  static void BackOff();

  static bool replaying_;
  static bool resentAtStart_;
  static double backoff_;
  static double nextWalkAt_;
  static std::set<std::string>& InFlight();
  // Removes the entry with exactly this text from whichever queue holds it;
  // returns the counter key of that queue, or empty.
  static std::string RemoveEntry(const std::string& entryText);
  static void Append(const std::string& prefix, const std::string& counterKey, const std::string& text);
};

}  // namespace game::scores
