// The direction rings of the set-up tokens, on a controller's board: which
// rings pulse where, how they pulse, and how the idle mode clears them.
#include "game/panels/direction_rings.h"

#include <gtest/gtest.h>

#include <array>

#include "game/controller/actions/worker_states.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/records/card_names.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "game/model/board_geometry_state.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Slider;

// A ring slider (0..100) with its radial fill image as a child.
Ref<Slider> Ring(const Ref<GameObject>& token, const char* name) {
  auto object = GameObject::NewUI(name);
  object->transform()->SetParent(token->transform(), false);
  auto ring = object->AddComponent<Slider>();
  ring->set_maxValue(100.0f);
  auto fill = GameObject::NewUI("Fill");
  fill->transform()->SetParent(object->transform(), false);
  fill->AddComponent<platform::Image>()->set_fillClockwise(true);
  return ring;
}

bool Clockwise(const Ref<Slider>& ring) { return ring->GetComponentInChildren<platform::Image>()->fillClockwise(); }

class MarkerRingsTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<GameObject> token;
  Ref<MarkerGroup> group;

  void SetUp() override {
    fx.StartMatch(std::string(cards::TransparentWorkersCard.name()), "");
    ControllerFields::Geometry(fx.gm()).cellSize = 2.0f;
    token = GameObject::New("Marker");
    ControllerFields::CardRules(fx.gm()).cellMarkerObject = token;
  }
  // The token on cell (x, z) with its rings; the group starts at the next frame.
  void Place(int x, int z) {
    token->transform()->set_position({2.0f * x, 0.1f, 2.0f * z});
    group = token->AddComponent<MarkerGroup>();
    group->markerZPlus = Ring(token, "ZPlus");
    group->markerZMinus = Ring(token, "ZMinus");
    group->markerXMinus = Ring(token, "XMinus");
    group->markerXPlus = Ring(token, "XPlus");
    group->Bind();
  }
  std::array<float, 4> Values() const {
    return {group->markerZPlus->value(), group->markerZMinus->value(), group->markerXMinus->value(),
            group->markerXPlus->value()};
  }
};

TEST_F(MarkerRingsTest, RingsPulseTowardsOpenNeighboursOnly) {
  // Corner (2, -2): no x+1 or z-1 neighbour on the board.
  Place(2, -2);
  platform::Engine::RunFrames(10, 0.05f);
  const auto v = Values();
  EXPECT_GT(v[0], 0.0f);  // z+1
  EXPECT_EQ(v[1], 0.0f);  // z-1 off the board
  EXPECT_GT(v[2], 0.0f);  // x-1
  EXPECT_EQ(v[3], 0.0f);  // x+1 off the board
}

TEST_F(MarkerRingsTest, AWorkerBlocksItsCellUnlessItsPlayerHoldsThePassThroughCard) {
  ASSERT_EQ(fx.gm().Board().players.size(), 2u);
  // Player 0 holds the pass-through card, player 1 no card: player 1's
  // worker blocks even though its occupant text is empty.
  // Player 0 on x+1 of (0, 0) and far away, player 1 on x-1 and z+1.
  using F = testing::ControllerFixture;
  fx.PlaceAll({F::Cell(1, 0), F::Cell(2, 2), F::Cell(-1, 0), F::Cell(0, 1)});
  fx.Mirror();
  ASSERT_FALSE(fx.gm().IsCellFree(fx.gm().Board().players, -1, 0));
  ASSERT_EQ(fx.gm().GetOccupantAt(fx.gm().Board().players, -1, 0), "");
  Place(0, 0);
  platform::Engine::RunFrames(10, 0.05f);
  const auto v = Values();
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_GT(v[1], 0.0f);
  EXPECT_EQ(v[2], 0.0f);
  EXPECT_GT(v[3], 0.0f);
}

TEST_F(MarkerRingsTest, ARingFillsInASecondThenEmptiesTheOtherWay) {
  Place(0, -1);
  // Frames of 0.1 s (the start pass is the first): ten fill the ring and flip
  // its fill direction once.
  platform::Engine::RunFrames(9, 0.1f);
  EXPECT_NEAR(group->markerZPlus->value(), 90.0f, 0.01f);
  EXPECT_TRUE(Clockwise(group->markerZPlus));
  platform::Engine::RunFrames(1, 0.1f);
  EXPECT_NEAR(group->markerZPlus->value(), 100.0f, 0.01f);
  EXPECT_FALSE(Clockwise(group->markerZPlus));
  platform::Engine::RunFrames(3, 0.1f);
  EXPECT_NEAR(group->markerZPlus->value(), 70.0f, 0.01f);
}

TEST_F(MarkerRingsTest, TheIdleModeClearsEveryRingWithinAFrameAndEndsTheRoutines) {
  Place(0, 0);
  platform::Engine::RunFrames(5, 0.05f);
  group->ShowAll();  // a second set of routines on the same rings
  platform::Engine::RunFrames(5, 0.05f);
  for (float v : Values()) EXPECT_GT(v, 0.0f);
  group->modeText = std::string(worker_states::kWorkerStateIdle);
  platform::Engine::RunFrames(1, 0.05f);
  for (float v : Values()) EXPECT_EQ(v, 0.0f);
  // Active again: nothing runs any more, so nothing moves until ShowAll.
  group->modeText = std::string(ring_config::kActiveMode);
  platform::Engine::RunFrames(5, 0.05f);
  for (float v : Values()) EXPECT_EQ(v, 0.0f);
  group->ShowAll();
  platform::Engine::RunFrames(2, 0.05f);
  EXPECT_GT(group->markerZPlus->value(), 0.0f);
}

class AreaRingsTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  Ref<GameObject> area;
  Ref<TransformTracker> tracker;

  void SetUp() override {
    fx.StartMatch("", "");
    ControllerFields::Geometry(fx.gm()).cellSize = 1.0f;
    area = GameObject::New("Area");
    area->transform()->set_position({0.5f, 0.1f, 0.5f});
    ControllerFields::CardRules(fx.gm()).zoneObject = area;
    tracker = area->AddComponent<TransformTracker>();
    tracker->ringXMinus = Ring(area, "XMinus");
    tracker->ringXPlus = Ring(area, "XPlus");
    tracker->ringZMinus = Ring(area, "ZMinus");
    tracker->ringZPlus = Ring(area, "ZPlus");
    tracker->Init();
  }
  std::array<float, 4> Values() const {
    return {tracker->ringXMinus->value(), tracker->ringXPlus->value(), tracker->ringZMinus->value(),
            tracker->ringZPlus->value()};
  }
};

TEST_F(AreaRingsTest, AtTheEdgeItsRingClearsAndAMoveBackRestartsIt) {
  platform::Engine::RunFrames(5, 0.05f);
  for (float v : Values()) EXPECT_GT(v, 0.0f);
  area->transform()->set_position({1.5f, 0.1f, 0.5f});  // the x+1 edge
  platform::Engine::RunFrames(2, 0.05f);
  EXPECT_EQ(Values()[1], 0.0f);
  EXPECT_GT(Values()[0], 0.0f);
  // The controller moves it back and restarts the rings: x+1 from 0 again.
  area->transform()->set_position({0.5f, 0.1f, 0.5f});
  tracker->StartTracking();
  EXPECT_NEAR(Values()[1], 5.0f, 0.01f);  // the first pass ran at once
}

TEST_F(AreaRingsTest, NothingStartsOnAnInactiveTokenAndHideAllClearsAtOnce) {
  area->SetActive(false);
  platform::Engine::RunFrames(3, 0.05f);
  tracker->StartTracking();
  for (float v : Values()) EXPECT_EQ(v, 0.0f);
  area->SetActive(true);
  platform::Engine::RunFrames(5, 0.05f);
  tracker->StartTracking();
  for (float v : Values()) EXPECT_GT(v, 0.0f);
  tracker->modeText = std::string(worker_states::kWorkerStateIdle);
  tracker->HideAll();
  for (float v : Values()) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace game
