#pragma once
// Stands in for the remote score service's bridge of the match scene (the
// score client's board bridge) until it lands: the fetched entries' state
// and the submission, recorded. The submission asks the service to add to
// the stored count, so that two results at once are both counted.
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace game {

class ServiceBridge : public platform::MonoBehaviour {
 public:
  bool entriesFetched = false;
  bool resultSubmitted = false;
  double fetchedValue = 0.0;
  struct Submission {
    std::string name;
    int increment = 0;
  };
  std::vector<Submission> submissions;
  // Adds `increment` to the count stored under `name` on the service.
  void SubmitIncrement(const std::string& name, int increment) { submissions.push_back({name, increment}); }
};

}  // namespace game
