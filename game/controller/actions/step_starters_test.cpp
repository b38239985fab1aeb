// The step coroutine starters: an unstarted coroutine that holds its busy
// flag only while it runs, on the controller or on the relay object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "game/controller/actions/card_actions_test_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"

namespace game {
namespace {

using testing::StartedRoutines;

// One row of the table: a starter call with fixed arguments, and the name, flag and values its
// coroutine must show once started.
struct StarterCase {
  const char* name;
  BusyFlag flag;
  // A callable rather than a finished coroutine, so that the loop can compare the flags before and
  // after the moment of creation.
  std::function<platform::IEnumerator(GameManager&)> make;
  // Compared with exact float equality, which works because the starters only convert and copy
  // their arguments. A bool argument appears as 1 or 0.
  std::vector<float> values;
};

// A new starter needs a row here to be covered. Rows with distinct values, such as 0, 1, -1, 2 for
// WorkerMoveRoutine, also reveal swapped arguments.
std::vector<StarterCase> Starters() {
  using G = GameManager;
  return {
      {"CardActionRoutine", BusyFlag::cardActionBusy, [](G& g) { return g.CardActionRoutine(0, 1, -2.0f, 0.0f, false); }, {0, 1, -2, 0, 0}},
      {"ApplyChosenMoveRoutine", BusyFlag::applyChosenMoveBusy, [](G& g) { return g.ApplyChosenMoveRoutine(1, 1, 0.0f, 2.0f); }, {1, 1, 0, 2}},
      {"MoveAndBuildRoutine", BusyFlag::moveAndBuildBusy, [](G& g) { return g.MoveAndBuildRoutine(0, 0, 1.0f, 0.0f, true); }, {0, 0, 1, 0, 1}},
      {"ApplyMoveWithSoundRoutine", BusyFlag::applyMoveWithSoundBusy, [](G& g) { return g.ApplyMoveWithSoundRoutine(0, 1, 1.0f, 1.0f); }, {0, 1, 1, 1}},
      {"ShortActionRoutineA", BusyFlag::shortActionABusy, [](G& g) { return g.ShortActionRoutineA(1, 0, -1.0f, -1.0f); }, {1, 0, -1, -1}},
      {"ShortActionRoutineB", BusyFlag::shortActionBBusy, [](G& g) { return g.ShortActionRoutineB(0, 0, 0.0f, 1.0f); }, {0, 0, 0, 1}},
      {"ShortActionRoutineC", BusyFlag::shortActionCBusy, [](G& g) { return g.ShortActionRoutineC(1, 1, 2.0f, 2.0f); }, {1, 1, 2, 2}},
      {"RemoveTaggedAtCellsRoutine", BusyFlag::removeTaggedBusy, [](G& g) { return g.RemoveTaggedAtCellsRoutine(0, 0, 0.0f, 0.0f); }, {0, 0, 0, 0}},
      {"WorkerActionRoutine", BusyFlag::workerActionBusy, [](G& g) { return g.WorkerActionRoutine(1, 0, 1.0f, -1.0f, true); }, {1, 0, 1, -1, 1}},
      {"WorkerMoveRoutine", BusyFlag::workerMoveBusy, [](G& g) { return g.WorkerMoveRoutine(0, 1, -1.0f, 2.0f); }, {0, 1, -1, 2}},
      {"WorkerTurnRoutine", BusyFlag::workerTurnBusy, [](G& g) { return g.WorkerTurnRoutine(1, 1, 0.0f, -2.0f); }, {1, 1, 0, -2}},
      {"FinishActionRoutine", BusyFlag::finishActionBusy, [](G& g) { return g.FinishActionRoutine(1, 0); }, {1, 0}},
      {"ClearHighlightsRoutine", BusyFlag::clearHighlightsBusy, [](G& g) { return g.ClearHighlightsRoutine(0, 1); }, {0, 1}},
      {"CellEffectRoutine", BusyFlag::cellEffectBusy, [](G& g) { return g.CellEffectRoutine(0, 0.6f, -1.4f); }, {0, 0.6f, -1.4f}},
  };
}

class StepStartersTest : public testing::CardActionsTest {};

// The cases run one after another on the same match, so each must finish and drop its flag before
// the next begins. The record of started routines is cleared on each pass, so its single entry
// belongs to the current case.
TEST_F(StepStartersTest, EachStarterReturnsItsStepUnstartedAndTheBodyHoldsItsOwnFlagWhileItRuns) {
  Start("", "");
  GameManager& g = gm();
  for (const StarterCase& c : Starters()) {
    SCOPED_TRACE(c.name);
    StartedRoutines().clear();
    // The checks below are relative to this copy, so a flag that was already up doesn't count
    // against the step.
    const BusyFlags before = g.busy;
    platform::IEnumerator step = c.make(g);
    // Created, not started: nothing ran, nothing is busy.
    EXPECT_TRUE(StartedRoutines().empty());
    EXPECT_EQ(g.busy, before);
    // Raised by hand so that the last check of the pass means something: had it been false
    // already, a body that never touched it would pass too.
    g.turn.awaitingNetwork = true;
    // The body runs up to its first wait inside this call, which is why the flag can be checked
    // below without an engine step.
    g.StartCoroutine(std::move(step));
    // A fatal check, because the lines below index entry 0.
    ASSERT_EQ(StartedRoutines().size(), 1u);
    EXPECT_EQ(StartedRoutines()[0].name, c.name);
    EXPECT_EQ(StartedRoutines()[0].values, c.values);  // the arguments as given
    // Only the step's own flag is set, and input waits for it.
    for (std::size_t k = 0; k < kBusyFlagCount; ++k) {
      // For WorkerMoveRoutine, for example, workerMoveBusy must now be up and every other flag
      // must equal its earlier value.
      EXPECT_EQ(g.busy.values[k], before.values[k] || k == static_cast<std::size_t>(c.flag)) << kBusyFlagNames[k];
    }
    EXPECT_TRUE(g.IsInputBlocked(false));
    // The frame limit turns a step that never ends into a failed expectation instead of a hang.
    for (int frame = 0; frame < 5 && g.busy[c.flag]; ++frame) platform::Engine::Step();
    EXPECT_FALSE(g.busy[c.flag]);
    EXPECT_FALSE(g.turn.awaitingNetwork);  // every step body clears it when it ends
  }
}

TEST_F(StepStartersTest, AStepThatIsNeverStartedHasNoEffectAndIndicesAreNotTestedByTheStarter) {
  Start("", "");
  GameManager& g = gm();
  const BusyFlags before = g.busy;
  { platform::IEnumerator unused = g.WorkerMoveRoutine(7, -3, 40.0f, -40.0f); }
  // The inner block has already destroyed the coroutine, so this covers both its creation and its
  // destruction.
  EXPECT_EQ(g.busy, before);
  EXPECT_TRUE(StartedRoutines().empty());
  // Out-of-range values reach the body unchanged.
  g.StartCoroutine(g.ShortActionRoutineA(9, 12, 30.0f, -30.0f));
  // The record was empty just before, so the one entry can only come from ShortActionRoutineA.
  ASSERT_EQ(StartedRoutines().size(), 1u);
  EXPECT_EQ(StartedRoutines()[0].values, (std::vector<float>{9, 12, 30, -30}));
}

// Runs the same step twice, first on the relay and then on the controller, so that the host is the
// only difference when the controller stops its routines.
TEST_F(StepStartersTest, AStepStartedOnTheRelayObjectOutlivesTheControllersStop) {
  Start("", "");
  GameManager& g = gm();
  const platform::Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  relay->StartCoroutine(g.WorkerTurnRoutine(0, 0, 1.0f, 1.0f));
  // Without this, the flag being down at the end could also mean that the step never began.
  EXPECT_TRUE(g.busy[BusyFlag::workerTurnBusy]);
  g.StopAllCoroutines();  // the controller's own routines only
  for (int frame = 0; frame < 5 && g.busy[BusyFlag::workerTurnBusy]; ++frame) platform::Engine::Step();
  EXPECT_FALSE(g.busy[BusyFlag::workerTurnBusy]);  // it ran to its end on the relay

  // The first run has dropped the flag by now, so finding it up again is due to this second start.
  g.StartCoroutine(g.WorkerTurnRoutine(0, 0, 1.0f, 1.0f));
  EXPECT_TRUE(g.busy[BusyFlag::workerTurnBusy]);
  g.StopAllCoroutines();
  // Gives a routine that survived the stop a frame in which to go on, so the check below doesn't
  // pass merely because no time went by.
  platform::Engine::Step();
  // Stopped on its host before its end: the flag stays as the body left it.
  EXPECT_TRUE(g.busy[BusyFlag::workerTurnBusy]);
}

}  // namespace
}  // namespace game
