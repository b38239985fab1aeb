#pragma once
// Test doubles of the score-service client: a callback that records what a
// request reported, and a probe that sends board-shaped requests of the
// other kinds.
#include <memory>
#include <string>
#include <vector>

#include "game/scores/protocol.h"
#include "game/scores/remote_service.h"
#include "game/scores/request_base.h"
#include "game/scores/request_runner.h"
#include "game/scores/request_signer.h"
#include "game/scores/response_kinds.h"
#include "game/scores/service_api.h"

namespace game::testing {

class RecordingCallback : public scores::ServiceCallback {
 public:
  struct Error {
    std::string message;
    int status = 0;
    int code = 0;
    int type = 0;  // 0: ServiceException, 1..4: ServiceException1..4
  };
  void OnSuccess(const scores::ServiceResponse& response) override { successes.push_back(response); }
  void OnException(const scores::ServiceException& e) override {
    Error error{e.what(), e.status, e.errorCode, 0};
    if (dynamic_cast<const scores::ServiceException1*>(&e)) error.type = 1;
    if (dynamic_cast<const scores::ServiceException2*>(&e)) error.type = 2;
    if (dynamic_cast<const scores::ServiceException3*>(&e)) error.type = 3;
    if (dynamic_cast<const scores::ServiceException4*>(&e)) error.type = 4;
    errors.push_back(error);
  }
  int reports() const { return static_cast<int>(successes.size() + errors.size()); }
  // The record of the first success (null when it is something else).
  std::shared_ptr<scores::ServiceResult> record(std::size_t i = 0) const {
    if (i >= successes.size()) return nullptr;
    const auto* r = std::any_cast<std::shared_ptr<scores::ServiceResult>>(&successes[i]);
    return r ? *r : nullptr;
  }

  std::vector<scores::ServiceResponse> successes;
  std::vector<Error> errors;
};

// A board-shaped request of another kind: the score board service's
// requests with another operation path, for tests of how the client answers
// the other kinds (the score board kind itself is the real RemoteService).
class KindProbeService : public scores::RemoteService {
 public:
  explicit KindProbeService(const char* operation)
      : RemoteService(scores::ServiceApi::GetApplicationKey(), scores::ServiceApi::GetSigningSecret(), operation) {}

  // A fetch of `count` entries; `form` sets the answer-form pseudo-header.
  void Fetch(const std::string& board, int count, std::shared_ptr<scores::ServiceCallback> callback,
             const std::optional<std::string>& form = std::nullopt) {
    scores::RequestSigner::CheckPresent(board, "board name");
    scores::RequestSigner::CheckPositiveCount(count);
    auto a = Assemble({board, std::to_string(count)}, std::nullopt, "");
    a.signedParameters.Add(kBoardParam, board);
    a.signedParameters.Add(kCountParam, std::to_string(count));
    if (form) a.headers.Add(scores::protocol::kFormHeader, form);
    scores::RequestRunner::Instance()->Get(a.path, a.query, a.signedParameters, a.headers, std::move(callback));
  }
};

}  // namespace game::testing

#include "game/scores/event_service.h"
#include "game/scores/offline_queue.h"
#include "platform/core/prefs.h"

namespace game::testing {

// Forgets what the client holds in memory, as a new start of the program
// would; the stored preferences stay. Unless `firstRunSent` is false, the
// installation's first-run event counts as answered, so that a test sees
// only the requests it makes itself.
inline void RestartScoreClient(bool firstRunSent = true) {
  scores::ServiceApi::ResetForRestart();
  scores::RequestRunner::ResetForRestart();
  scores::OfflineRequestQueue::ResetForRestart();
  scores::SessionTracker::ResetForRestart();
  scores::DeviceInfoCollector::info.clear();
  scores::EventService::pendingCount = 0;
  if (firstRunSent && !platform::PlayerPrefs::HasKey(scores::DeviceInfoCollector::kFirstRunKey)) {
    platform::PlayerPrefs::SetString(scores::DeviceInfoCollector::kFirstRunKey, "test");
  }
}

}  // namespace game::testing
