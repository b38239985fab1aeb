#pragma once
// Stand-in for the match controller's problem-report routine until it is
// built: it records each request (description, subject start, e-mail) and
// ends. The real routine adds the match details, sends the report with the
// address in copy and stores the address; it replaces this header.
#include <string>
#include <vector>

#include "platform/core/coroutine.h"

namespace game {

class GameManager;

struct ProblemReportRequest {
  std::string description;
  std::string subjectStart;
  std::string email;
};

inline std::vector<ProblemReportRequest>& ProblemReportRequests() {
  static std::vector<ProblemReportRequest> requests;
  return requests;
}

inline platform::IEnumerator SendProblemReportRoutine(GameManager& /*gm*/, std::string description,
                                                      std::string subjectStart, std::string email) {
  ProblemReportRequests().push_back({std::move(description), std::move(subjectStart), std::move(email)});
  co_yield nullptr;
}

}  // namespace game
