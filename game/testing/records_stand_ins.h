#pragma once
// Stand-ins for what the replay panel drives until the player actions and
// the controller's per-frame stages are built:
// - the GameManager player actions of the records section (defined in
//   records_stand_ins.cpp): the pass family plays the pass text when it is
//   legal and logs it, the commit plays the resign text when no move is
//   left, the others are counted only;
// - `CellTapStandIn`, the part of the controller's per-frame update that
//   takes a tapped cell: it plays the legal move text the tap completes (a
//   placement, the selected worker's step, a build on the cell), logs it,
//   and sets the step completion flags.
// Every played text is followed by the `afterPlay` hook, where a test brings
// the presented board in step with the match (ControllerFixture::Mirror).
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
