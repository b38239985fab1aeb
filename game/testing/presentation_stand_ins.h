#pragma once
// A record of controller calls that tests read: the hint requests and the
// synchronised toggle's values, as ControllerFixture's observers record them.
#include <string>
#include <string_view>
#include <vector>

namespace game::testing {

struct PresentationCalls {
  std::vector<std::string> calls;  // "RefreshTurnStart", "MatchStartupRoutine", "SendSyncValueToNetwork:1", ...
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name ? 1 : 0;
    return n;
  }
  // The controller's hint requests, as the fixture's hint observer records
  // them: "ShowHint:<name>:1" (shown) or ":0" (hidden).
  int HintCount(std::string_view name, bool shown) const {
    return Count("ShowHint:" + std::string(name) + (shown ? ":1" : ":0"));
  }
  // The hint's last request showed it.
  bool HintShown(std::string_view name) const {
    const std::string prefix = "ShowHint:" + std::string(name) + ":";
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->size() == prefix.size() + 1 && it->rfind(prefix, 0) == 0) return it->back() == '1';
    }
    return false;
  }
  static void Reset() { Get().calls.clear(); }
  static PresentationCalls& Get() {
    static PresentationCalls record;
    return record;
  }
};

}  // namespace game::testing
