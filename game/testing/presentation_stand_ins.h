#pragma once
// Record of the stand-ins in presentation_stand_ins.cpp: members of other
// parts of the controller (the turn-start presentation, the network sender)
// and the step coroutines that the presentation starts. Each real member replaces its
// stand-in.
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
  static void Reset() { Get().calls.clear(); }
  static PresentationCalls& Get() {
    static PresentationCalls record;
    return record;
  }
};

}  // namespace game::testing
