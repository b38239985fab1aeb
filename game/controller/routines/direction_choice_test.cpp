// The direction choice's marker and the direction display, frame by frame.
#include <cmath>
#include <string>

#include "game/testing/move_steps_fixture.h"
#include "game/controller/routines/moves_config.h"
#include "game/controller/routines/routine_steps.h"
#include "game/names/shared_texts.h"
#include "game/records/card_names.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

// Runs the two direction routines on a prepared board and checks the state they leave: the stored
// name, the kept signs, the turn fields and the rotations of arrow and compass. Frames have fixed
// lengths, so the expected angles follow from the step by arithmetic.
class DirectionChoiceTest : public testing::MoveStepsTest {};

float Wrapped(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}

TEST_F(DirectionChoiceTest, TheMarkerNamesTheStepForTheOtherPlayerAndKeepsItsSigns) {
  Begin("", "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  ControllerFields::Turn(g).selectedWorker = 1;
  ASSERT_TRUE(Run(g.CellEffectRoutine(0, 1.0f, -1.0f), BusyFlag::cellEffectBusy));
  const std::string name = g.moveSteps.playerDirections[1];
  EXPECT_EQ(name, BoardEffects::DirectionName(1, -1));
  // The step (1, -1) has name number 7, and -112.5 + 45 * 7 = 202.5.
  EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle(name), 202.5f);
  EXPECT_TRUE(g.moveSteps.playerDirections[0].empty());
  EXPECT_EQ(g.stepChain.card40TargetX[0], 1);
  EXPECT_EQ(g.stepChain.card40TargetY[0], -1);
  EXPECT_TRUE(g.moveSteps.directionChosen);
  EXPECT_EQ(Effects("DropDirectionMarkerB"), 1);
  EXPECT_EQ(g.Turn().currentPlayer, kNone);
  EXPECT_EQ(g.Turn().selectedWorker, kNone);
  EXPECT_EQ(g.Turn().previousWorker, 1);
}

TEST_F(DirectionChoiceTest, AStepThatIsNoUnitStepDropsAnUnnamedMarkerAndKeepsItsSigns) {
  Begin("", "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  ASSERT_TRUE(Run(g.CellEffectRoutine(1, 0.5f, 0.0f), BusyFlag::cellEffectBusy));
  // Player 1's direction goes to slot 0. (0.5, 0) lies 0.5 away from the unit step (1, 0), far
  // outside the tolerance, so no name is found, yet Sign still turns 0.5 into 1.
  EXPECT_TRUE(g.moveSteps.playerDirections[0].empty());
  EXPECT_FLOAT_EQ(BoardEffects::DirectionAngle(g.moveSteps.playerDirections[0]), -112.5f);
  EXPECT_EQ(g.stepChain.card40TargetX[1], 1);
  EXPECT_EQ(g.stepChain.card40TargetY[1], 0);
}

TEST_F(DirectionChoiceTest, TheDisplayTurnsArrowAndCompassOverTwoSecondsAndKeepsTheOppositeStep) {
  Begin(std::string(moves::kDirectionCard.name()), "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  GameObject::NewUI(std::string(config::kInterfaceRootName));
  // The routine alone: the per-frame update would take the opening choice on
  // as soon as it ends.
  g.set_enabled(false);
  W(0, 0).selected = true;
  g.StartCoroutine(game::GameManager::RoutineSteps::DirectionIndicatorRoutine(g, 0.0f, 1.0f));
  const Ref<GameObject> arrow = GameObject::Find(moves::kDirectionArrowName);
  const Ref<GameObject> compass = GameObject::Find(moves::kCompassImageName);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(compass, nullptr);
  EXPECT_EQ(arrow->tag(), moves::kDirectionIndicatorTag);
  EXPECT_EQ(compass->tag(), moves::kDirectionIndicatorTag);
  EXPECT_EQ(g.CardRules().directionX, 0);
  EXPECT_EQ(g.CardRules().directionY, -1);
  // Half way after one second: the arrow moves evenly.
  platform::Engine::RunFrames(50, 0.02f);
  EXPECT_TRUE(g.Busy()[BusyFlag::directionIndicatorBusy]);
  // Fifty frames of 0.02 s make one second and the timer runs at half speed, so t is about 0.5 and
  // the yaw about 33.75. One frame more or less is worth 0.675 degrees, which the tolerance
  // covers.
  EXPECT_NEAR(Wrapped(arrow->transform()->rotation().eulerAngles().y), 67.5f / 2.0f, 1.0f);
  // To the frame the display ends in (the update's next frames hand the
  // turn on: with no player and every worker placed, the turn advances).
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return !g.Busy()[BusyFlag::directionIndicatorBusy]; }, 60, 0.02f));
  EXPECT_NEAR(Wrapped(arrow->transform()->rotation().eulerAngles().y), 67.5f, 0.01f);
  // atan2(1, 0) is 90 degrees. The compass interpolates from its current rotation, not from its
  // start, so only its end is checked.
  EXPECT_NEAR(Wrapped(compass->transform()->rotation().eulerAngles().z), 90.0f, 0.01f);
  EXPECT_EQ(W(0, 0).stateText, moves::kIdleLabel);
  EXPECT_FALSE(W(0, 0).selected);
  EXPECT_TRUE(g.moveSteps.indicatorShown);
  EXPECT_EQ(g.Turn().currentPlayer, kNone);
  // The arrow and the compass stay.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag(moves::kDirectionIndicatorTag).size(), 2u);
}

TEST_F(DirectionChoiceTest, OneLongFrameFinishesTheDisplayOnItsTargetsAndAMissingHolderIsFine) {
  Begin("", "", {"c3", "a1", "e1", "e5"});
  GameManager& g = gm();
  g.StartCoroutine(game::GameManager::RoutineSteps::DirectionIndicatorRoutine(g, -1.0f, -1.0f));
  platform::Engine::RunFrames(1, 2.5f);
  // The long frame adds 1.25 to the timer, but the routine yields before it tests the limit again;
  // this second frame lets it leave the loop and clear the flag.
  platform::Engine::RunFrames(1);
  EXPECT_FALSE(g.Busy()[BusyFlag::directionIndicatorBusy]);
  const Ref<GameObject> arrow = GameObject::Find(moves::kDirectionArrowName);
  ASSERT_NE(arrow, nullptr);
  // Name number 1 gives 22.5 + 45 * 6 = 292.5.
  EXPECT_NEAR(Wrapped(arrow->transform()->rotation().eulerAngles().y), 292.5f, 0.01f);
  EXPECT_EQ(g.CardRules().directionX, 1);
  EXPECT_EQ(g.CardRules().directionY, 1);
}

}  // namespace
}  // namespace game
