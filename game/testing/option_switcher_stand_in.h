#pragma once
// Stand-in for OptionSwitcher (the flying refill token) until it is built:
// it keeps the index it shows and the path it was sent along, and a flight
// with the reward flag adds one refill unit at once, capped at 15 as the
// refill service caps it.
#include <string>
#include <vector>

#include "app/protected_prefs.h"
#include "app/refill_service.h"
#include "platform/core/object.h"
#include "platform/tween/spline.h"

namespace game {

class OptionSwitcher : public platform::MonoBehaviour {
 public:
  int shownIndex = -1;
  std::vector<platform::Vector3> flightPoints;
  bool rewardFlight = false;
  int flights = 0;

  void ShowIndex(int index) { shownIndex = index; }
  void StartRoutine(const platform::LTSpline& spline, bool reward = false) {
    flightPoints = spline.pts();
    rewardFlight = reward;
    ++flights;
    if (reward) {
      const int n = app::ProtectedPrefs::GetIntOrDefault(app::RefillService::Settings().counterKey, 10);
      app::ProtectedPrefs::SetInt(app::RefillService::Settings().counterKey, n < 15 ? n + 1 : 15);
    }
  }
};

}  // namespace game
