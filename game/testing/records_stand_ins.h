#pragma once
// Test support of the replay tests and the replay benchmark:
// - `PlayAndLog` plays a legal text on the controller's match and writes its
//   record and status lines as the controller's log does, so a test can
//   write a game record without playing through the board;
// - `CellTapStandIn`, a small cell-tap step for tests that replay taps
//   without the per-frame update: it plays the legal text the tapped cell
//   completes (a placement, the selected worker's step, a build on the cell)
//   and sets the step completion flags;
// - `RecordsCalls`: counters, and the `afterPlay` hook that runs after every
//   played text, where a test brings the presented board in step with the
//   match (ControllerFixture::Mirror).
#include <functional>
#include <map>
#include <string>

#include "platform/core/object.h"

namespace game {
class GameManager;
}

namespace game::testing {

struct RecordsCalls {
  static std::map<std::string, int>& counts();
  static std::function<void()>& afterPlay();
  static void Reset();
  static void Count(const std::string& name) { ++counts()[name]; }
};

// Plays `text` on the controller's match when it is legal, logs it as a
// record line and runs the hook; false when the text is not legal.
bool PlayAndLog(GameManager& gm, const std::string& text);

class CellTapStandIn : public platform::MonoBehaviour {
 public:
  void Update() override;
  int tapsApplied = 0;
  int tapsRefused = 0;
};

}  // namespace game::testing
