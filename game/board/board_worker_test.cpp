// The worker piece's data and small operations, and its interaction routine
// against the numbers it is built to.
#include "game/board/board_worker.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/protected_prefs.h"
#include "platform/core/core.h"
#include "game/names/board_config.h"
#include "game/board/board_helpers.h"
#include "game/board/cell_marker.h"
#include "game/controller/game_manager.h"
#include "game/records/card_table.h"
#include "game/effects/board_effects.h"
#include "game/testing/controller_fixture.h"
#include "game/online/network_relay.h"
#include "game/testing/local_host_relay.h"
#include "game/model/board_geometry_state.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::Ref;

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }
  void Start(const std::string& card0, const std::string& card1 = "") {
    fx.StartMatch(card0, card1);
    fx.BuildBoard();
    fx.PlaceAll({Cell(-1, -1), Cell(1, 1), Cell(0, -1), Cell(1, -1)});
    fx.ReadyForTaps();
    StartedEffectRoutines().clear();
  }
  static std::string Cell(int x, int y) { return testing::ControllerFixture::Cell(x, y); }
  WorkerPiece& W(int p, int w) {
    return dynamic_cast<WorkerPiece&>(*gm.Board().players[static_cast<std::size_t>(p)].workers[static_cast<std::size_t>(w)]);
  }
  int Started(std::string_view name) {
    return static_cast<int>(std::count_if(StartedEffectRoutines().begin(), StartedEffectRoutines().end(),
                                          [&](const StartedEffectRoutine& r) { return r.name == name; }));
  }
  const StartedEffectRoutine* Last(std::string_view name) {
    const StartedEffectRoutine* found = nullptr;
    for (const auto& r : StartedEffectRoutines()) {
      if (r.name == name) found = &r;
    }
    return found;
  }
  // Starts an interaction on worker (0, 0), as its selection does.
  std::shared_ptr<WorkerPiece::InteractionRoutine> Interact(std::string_view text, int tx, int ty, int dx, int dy,
                                                       const Ref<platform::Slider>& indicator = nullptr) {
    WorkerPiece& w = W(0, 0);
    auto routine = w.StartInteraction(text, indicator, tx, ty, dx, dy, nullptr);
    w.StartCoroutine(platform::IEnumerator(routine));
    return routine;
  }

  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
};

TEST_F(WorkerTest, TheColourTablePicksTheMaterialAndTheOutlineIsHalfTheColour) {
  Worker& w = W(0, 0);
  struct Case {
    int r, g, b;
    int material;
  };
  const Case cases[] = {{226, 237, 231, 5}, {104, 219, 250, 0}, {255, 201, 250, 2}, {216, 201, 198, 4},
                        {255, 174, 136, 1}, {197, 198, 255, 3}, {10, 20, 30, 4}};
  for (const Case& c : cases) {
    w.colour = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
    w.ApplyStateMaterials();
    EXPECT_EQ(w.MaterialForColour(), w.colourMaterials[static_cast<std::size_t>(c.material)]) << c.r;
    const auto outline = w.GetComponentInChildren<MeshOutlineEffect>();
    EXPECT_NEAR(outline->outlineColor.r, c.r / 510.0f, 1e-5f);
    EXPECT_NEAR(outline->outlineColor.a, 1.0f, 1e-6f);
  }
  // The offsets are those of the indicators from the piece.
  EXPECT_NEAR(w.moveIndicatorOffsets[3].x, gm.Geometry().cellSize, 1e-4f);
}

TEST_F(WorkerTest, HideSetsEmptyTheirObjectsTheSecondWithItsCentre) {
  Worker& w = W(0, 0);
  for (auto* set : {&w.moveIndicators, &w.cellActionIndicators, &w.neighbourIndicators, &w.cardMoveIndicators,
                    &w.directionIndicators}) {
    for (auto& s : *set) s->set_value(100.0f);
  }
  w.centreIndicator->set_value(100.0f);
  w.HideCellActionIndicators();
  EXPECT_TRUE(std::all_of(w.cellActionIndicators.begin(), w.cellActionIndicators.end(),
                          [](const auto& s) { return s->value() == 0.0f; }));
  EXPECT_EQ(w.centreIndicator->value(), 0.0f);
  EXPECT_EQ(w.moveIndicators[0]->value(), 100.0f);
  w.HideMoveIndicators();
  w.HideNeighbourIndicators();
  w.HideCardMoveIndicators();
  w.HideDirectionIndicators();
  for (auto* set : {&w.moveIndicators, &w.neighbourIndicators, &w.cardMoveIndicators, &w.directionIndicators}) {
    for (auto& s : *set) EXPECT_EQ(s->value(), 0.0f);
  }
}

TEST_F(WorkerTest, TheFirstIndexIsLatchedOnceAfterTheIndexIsSet) {
  auto piece = platform::GameObject::New("Loose")->AddComponent<WorkerPiece>();
  piece->LatchFirstIndex();
  EXPECT_EQ(piece->firstIndex, -1);
  piece->index = 1;
  piece->LatchFirstIndex();
  EXPECT_EQ(piece->firstIndex, 1);
  piece->index = 0;
  piece->LatchFirstIndex();
  EXPECT_EQ(piece->firstIndex, 1);
  // The controller's older names are the same fields.
  piece->slotIndex = 2;
  piece->isTapTarget = true;
  piece->stateTag = "x";
  EXPECT_EQ(piece->index, 2);
  EXPECT_TRUE(piece->tapRestricted);
  EXPECT_EQ(piece->stateText, "x");
}

TEST_F(WorkerTest, OnlyTheTwentyListedStatesCount) {
  Worker& w = W(0, 0);
  for (std::string_view s : WorkerState::kListed) {
    w.stateText = std::string(s);
    EXPECT_TRUE(w.HasListedName()) << s;
  }
  for (std::string_view s : {WorkerState::Idle, WorkerState::Locked, WorkerState::Displaced, std::string_view()}) {
    w.stateText = std::string(s);
    EXPECT_FALSE(w.HasListedName()) << s;
    // A piece in a state that is not listed is neither selected nor shown.
    W(0, 1).selected = true;
    w.selected = false;
    w.SelectWorker(true);
    EXPECT_FALSE(w.selected);
    EXPECT_TRUE(W(0, 1).selected);
  }
}

TEST_F(WorkerTest, TheLocalRelayNeedsAKnownRole) {
  const Ref<NetworkRelay> relay = StartLocalHostRelay();
  ASSERT_NE(relay, nullptr);
  const std::string key(board_config::kOnlineRoleKey);
  app::ProtectedPrefs::SetString(key, std::string(board_config::kRoleHostText));
  EXPECT_EQ(WorkerPiece::FindLocalRelay(), relay);
  app::ProtectedPrefs::SetString(key, "spectator");
  EXPECT_EQ(WorkerPiece::FindLocalRelay(), nullptr);
}

TEST_F(WorkerTest, ARoutineResetsNotAndItsProtocolEndsAfterTheEnd) {
  auto routine = W(0, 0).StartInteraction(WorkerState::RemoveAt, W(0, 0).neighbourIndicators[3], 0, -1, 1, 0, nullptr);
  EXPECT_THROW(routine->Reset(), classlib::NotSupportedError);
}

// --- the interaction routine ---

TEST_F(WorkerTest, ABuildIndicatorFillsInOneSecondEmptiesInTheNextAndFlipsItsFill) {
  Worker& w = W(0, 0);
  w.stateText = std::string(WorkerState::Build);
  w.selected = true;
  ControllerFields::Turn(gm).selectedWorker = 0;
  const Ref<platform::Slider> slider = w.moveIndicators[3];
  const auto fill = slider->gameObject()->GetComponentInChildren<platform::Image>(true);
  const bool clockwise = fill->fillClockwise();
  auto routine = Interact(WorkerState::Build, 0, -1, 1, 0, slider);
  // Frames of 1/60 s until the fill flips: one second each way.
  auto framesUntilFlip = [&] {
    const bool before = fill->fillClockwise();
    int frames = 0;
    while (fill->fillClockwise() == before && frames < 200) {
      platform::Engine::RunFrames(1);
      ++frames;
    }
    return frames;
  };
  EXPECT_NEAR(framesUntilFlip(), 60, 1);
  EXPECT_EQ(slider->value(), 100.0f);
  EXPECT_EQ(fill->fillClockwise(), !clockwise);
  platform::Engine::RunFrames(30);
  EXPECT_NEAR(slider->value(), 50.0f, 4.0f);
  // The progress is not clamped: the way back starts just beyond 1.
  EXPECT_NEAR(framesUntilFlip(), 31, 1);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(fill->fillClockwise(), clockwise);
  // The slider is held at the target's building height.
  EXPECT_NEAR(slider->transform()->position().y, gm.GetBuildingHeight(0) + 0.2f, 1e-4f);
  // A build state that ends ends the routine with its slider empty.
  w.stateText = std::string(WorkerState::Move);
  platform::Engine::RunFrames(1);
  EXPECT_EQ(routine->stepState, 2);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_FALSE(routine->MoveNext());
}

// Each text marks its cell with its effect at its height above the building
// on the cell, picks its indicator, and holds the indicator 0.2 above the
// building while it is offered.
TEST_F(WorkerTest, EachTextMarksItsCellAtItsHeightAndHoldsItsIndicatorOverTheBuilding) {
  struct Case {
    std::string_view text;
    std::string_view state;  // the worker's state that keeps the target offered
    std::string_view effect;  // empty: no effect
    float extra;
    char slider;  // 'A': the choice slider of the cell's marker; 'P': the indicator passed
  };
  namespace WS = WorkerState;
  namespace IK = InteractionKind;
  const Case cases[] = {
      {WS::Move, WS::Move, "SpawnCellIndicatorA", 0.2f, 'P'},
      {WS::Build, WS::Build, "", 0.0f, 'P'},
      {WS::ActionSTarget, WS::Build, "SpawnEffectAtPointScaled", 5.2f, 'A'},
      {WS::PickOwn, WS::Build, "SpawnEffectAtPointScaled", 5.2f, 'A'},
      {IK::CardStep, WS::Build, "SpawnEffectAtPointScaled", 5.2f, 'P'},
      {IK::TargetWorker, WS::Build, "SpawnEffectAtPointScaled", 5.2f, 'P'},
      {WS::Card54Cell, WS::Build, "SpawnEffectAtPointScaled", 2.2f, 'A'},
      {WS::CardCell, WS::RangedCell, "SpawnEffectAtPointScaled", 2.2f, 'A'},
      {WS::Card26Cell, WS::Build, "SpawnEffectAtPointScaled", 2.2f, 'P'},
      {WS::RemoveAt, WS::Build, "SpawnWorkerCellEffectD", 1.0f, 'P'},
      {WS::RangedCell, WS::Build, "SpawnWorkerCellEffectD", 1.0f, 'P'},
  };
  // The target (-2, -1), next to the piece on (-1, -1), two levels up.
  ControllerFields::Board(gm).heights[0][1] = 2;
  const float h = gm.GetBuildingHeight(2.0f);
  const Ref<CellMarker> marker = board_detail::MarkerObject(gm, -2, -1)->GetComponent<CellMarker>();
  Worker& w = W(0, 0);
  for (const Case& c : cases) {
    StartedEffectRoutines().clear();
    w.stateText = std::string(c.state);
    w.selected = true;
    ControllerFields::Turn(gm).selectedWorker = 0;
    const Ref<platform::Slider> passed = w.moveIndicators[3];
    auto routine = Interact(c.text, -2, -1, -1, 0, passed);
    platform::Engine::RunFrames(1);
    EXPECT_EQ(routine->stepState, 1) << c.text;
    if (c.effect.empty()) {
      // (the controller's own frame may start panel effects of its own)
      for (std::string_view name : {"SpawnCellIndicatorA", "SpawnEffectAtPointScaled", "SpawnWorkerCellEffectC",
                                    "SpawnWorkerCellEffectD", "SpawnEffectBelowPoint", "SpawnDirectionArrowA"}) {
        EXPECT_EQ(Started(name), 0) << c.text << " " << name;
      }
    } else {
      const StartedEffectRoutine* e = Last(c.effect);
      ASSERT_NE(e, nullptr) << c.text;
      EXPECT_NEAR(e->point.y, h + c.extra, 1e-4f) << c.text;
      EXPECT_NEAR(e->point.x, -2.0f * gm.Geometry().cellSize, 1e-4f) << c.text;
      EXPECT_NEAR(e->point.z, -1.0f * gm.Geometry().cellSize, 1e-4f) << c.text;
    }
    EXPECT_EQ(routine->slider, c.slider == 'A' ? marker->choiceSlider : passed) << c.text;
    ASSERT_NE(routine->slider, nullptr) << c.text;
    EXPECT_NEAR(routine->slider->transform()->position().y, h + 0.2f, 1e-4f) << c.text;
    // Ending empties the indicator.
    w.stateText = std::string(WorkerState::Idle);
    w.selected = false;
    platform::Engine::RunFrames(2);
    EXPECT_EQ(routine->stepState, 2) << c.text;
    EXPECT_EQ(routine->slider->value(), 0.0f) << c.text;
  }
}

TEST_F(WorkerTest, ATargetBeyondTheNextCellUsesAMarkerSliderAndLeavesItWhereItIs) {
  namespace WS = WorkerState;
  namespace IK = InteractionKind;
  struct Case {
    std::string_view text;
    int which;  // 0, 1, 2: the choice, removal and far-step slider of the target's marker
  };
  const Case cases[] = {{WS::RemoveAt, 1}, {IK::TargetWorker, 0}, {WS::RangedCell, 2}, {WS::Card26Cell, 2}};
  // Two cells away: from (-1, -1) to (1, -1).
  const Ref<CellMarker> marker = board_detail::MarkerObject(gm, 1, -1)->GetComponent<CellMarker>();
  Worker& w = W(0, 0);
  for (const Case& c : cases) {
    w.stateText = std::string(WS::Build);
    w.selected = true;
    const Ref<platform::Slider> expected = c.which == 0 ? marker->choiceSlider : c.which == 1 ? marker->removalSlider : marker->farStepSlider;
    const float y = expected->transform()->position().y;
    auto routine = Interact(c.text, 1, -1, 2, 0, w.moveIndicators[3]);
    platform::Engine::RunFrames(1);
    EXPECT_EQ(routine->slider, expected) << c.text;
    EXPECT_EQ(expected->transform()->position().y, y) << c.text;
    w.stateText = std::string(WS::Idle);
    w.selected = false;
    platform::Engine::RunFrames(2);
    EXPECT_EQ(routine->stepState, 2) << c.text;
  }
}

TEST_F(WorkerTest, ATargetEndsWhenItsWorkerLosesTheSelectionUnlessItIsAMove) {
  Worker& w = W(0, 0);
  w.stateText = std::string(WorkerState::RangedCell);
  w.selected = true;
  auto removal = Interact(WorkerState::RangedCell, 0, 0, 1, 1, w.neighbourIndicators[7]);
  w.stateText = std::string(WorkerState::Move);
  auto move = Interact(WorkerState::Move, 0, 0, 1, 1, w.moveIndicators[7]);
  w.stateText = std::string(WorkerState::RangedCell);
  platform::Engine::RunFrames(2);
  EXPECT_EQ(removal->stepState, 1);
  w.selected = false;
  platform::Engine::RunFrames(1);
  EXPECT_EQ(removal->stepState, 2);
  EXPECT_EQ(Started("DestroyTaggedF"), 1);
  // The move target is not kept by the selection but by the move state.
  EXPECT_EQ(move->stepState, 2);
  w.stateText = std::string(WorkerState::Move);
  auto move2 = Interact(WorkerState::Move, 0, 0, 1, 1, w.moveIndicators[7]);
  platform::Engine::RunFrames(2);
  EXPECT_EQ(move2->stepState, 1);
}

TEST_F(WorkerTest, ADirectionStepShowsTheArrowOfItsStep) {
  Worker& w = W(0, 0);
  w.stateText = std::string(WorkerState::DirectionStep);
  w.selected = true;
  Interact(WorkerState::DirectionStep, 0, 0, 1, 1, w.directionIndicators[7]);
  ASSERT_NE(Last("SpawnDirectionArrowA"), nullptr);
  EXPECT_EQ(Last("SpawnDirectionArrowA")->text, BoardEffects::DirectionName(1, 1));
  EXPECT_FALSE(Last("SpawnDirectionArrowA")->text.empty());
  Interact(WorkerState::DirectionStep, 1, -1, 2, 0, nullptr);
  EXPECT_EQ(Last("SpawnDirectionArrowA")->text, "");
  // Its indicator rides 0.4 above the piece.
  platform::Engine::RunFrames(1);
  EXPECT_NEAR(w.directionIndicators[7]->transform()->position().y, w.transform()->position().y + 0.4f, 1e-4f);
}

TEST_F(WorkerTest, UnderFerretATargetAcrossTheEdgeIsMarkedOnTheOtherSide) {
  Start(std::string(CatalogCardName(39)));
  WorkerPiece& w = W(0, 1);  // on (1, 1)
  w.stateText = std::string(WorkerState::Move);
  auto routine = w.StartInteraction(WorkerState::Move, w.moveIndicators[3], 3, 1, 1, 0, nullptr);
  w.StartCoroutine(platform::IEnumerator(routine));
  ASSERT_NE(Last("SpawnCellIndicatorA"), nullptr);
  EXPECT_NEAR(Last("SpawnCellIndicatorA")->point.x, -2.0f * gm.Geometry().cellSize, 1e-4f);
}

TEST_F(WorkerTest, WithUpdraftOppositeTheMoveIsProbedForWhatThePowerTakesAway) {
  Start("", std::string(CatalogCardName(16)));
  Worker& w = W(0, 0);
  w.stateText = std::string(WorkerState::Move);
  w.selected = true;
  Interact(WorkerState::Move, 0, 0, 1, 1, w.moveIndicators[7]);
  // Either the plain mark or the warning effect, never both.
  EXPECT_EQ(Started("SpawnCellIndicatorA") + Started("SpawnWorkerCellEffectA"), 1);
}

TEST_F(WorkerTest, AnActionOnANeighbourStaysOfferedWhileTheRuleHoldsForItsStep) {
  // Salamander acts on a lower enemy piece next to it: player 0's worker on
  // (-1, -1), one level up, next to player 1's on (0, -1).
  Start(std::string(CatalogCardName(14)));
  ControllerFields::Board(gm).heights[1][1] = 1;
  Worker& w = W(0, 0);
  w.stateText = std::string(WorkerState::ActOnNeighbour);
  w.selected = true;
  auto routine = Interact(WorkerState::ActOnNeighbour, 0, -1, 1, 0, w.neighbourIndicators[3]);
  platform::Engine::RunFrames(3);
  // The rule is asked for the step (1, 0), not for the target cell taken as
  // a step. The rule answers from the live match, where the pieces stand on
  // the ground and no action on a lower piece is offered: the offer ends.
  ControllerFields::Board(gm).heights[1][1] = 0;
  platform::Engine::RunFrames(1);
  EXPECT_EQ(routine->stepState, 2);
}

// --- legal target marks on the cell markers ---

class TargetMarksTest : public WorkerTest {
 protected:
  void SetUp() override {}
  float Mark(int x, int y, int d) {
    return gm.Board().cellMarkers[static_cast<std::size_t>(x + 3)][static_cast<std::size_t>(y + 3)]
        ->GetComponent<CellMarker>()
        ->directionMarks[static_cast<std::size_t>(d)]
        ->value();
  }
  int MarksShown() {
    int n = 0;
    for (auto& row : ControllerFields::Board(gm).cellMarkers) {
      for (auto& cell : row) {
        for (auto& mark : cell->GetComponent<CellMarker>()->directionMarks) n += mark->value() > 0.0f ? 1 : 0;
      }
    }
    return n;
  }
  bool Offered(const std::string& text) {
    const auto legal = fx.LegalTexts();
    return std::find(legal.begin(), legal.end(), text) != legal.end();
  }
};

TEST_F(TargetMarksTest, TenCharacterTextsOfThePieceMarkTheDirectionIntoTheirLastCell) {
  // Cyclone's two-step moves read as (start, code, M, code, B).
  fx.StartMatch(std::string(CatalogCardName(27)));
  fx.BuildBoard();
  fx.PlaceAll({Cell(0, 0), Cell(2, 2), Cell(-2, 2), Cell(2, -2)});
  const std::string diagonal = Cell(0, 0) + "->" + Cell(-1, -1) + "->" + Cell(-2, -2);
  const std::string back = Cell(0, 0) + "->" + Cell(-1, -1) + "->" + Cell(0, 0);
  ASSERT_TRUE(Offered(diagonal));
  ASSERT_TRUE(Offered(back));
  W(0, 0).ShowLegalTargets();
  EXPECT_EQ(Mark(-2, -2, 4), 100.0f);  // (-1, -1) -> (-2, -2): (-, -)
  EXPECT_EQ(Mark(0, 0, 7), 100.0f);    // back onto the start: (+, +)
  // Texts of the other piece are not its marks; refreshing empties them all.
  const int own = MarksShown();
  EXPECT_GT(own, 2);
  W(0, 1).RefreshIndicators();
  EXPECT_EQ(MarksShown(), 0);
  W(0, 1).ShowLegalTargets();
  EXPECT_NE(MarksShown(), 0);
  W(0, 1).RefreshIndicators();
  W(0, 0).ShowLegalTargets();
  EXPECT_EQ(MarksShown(), own);
}

TEST_F(TargetMarksTest, ChainedTextsMarkEveryWindowOfTheirPath) {
  fx.StartMatch(std::string(CatalogCardName(28)));
  fx.BuildBoard();
  fx.PlaceAll({Cell(-1, 1), Cell(2, 2), Cell(-2, -2), Cell(2, -2)});
  const std::string chain = Cell(-1, 1) + "->" + Cell(-2, 0) + "->" + Cell(-2, -1) + "->" + Cell(-1, -2);
  ASSERT_TRUE(Offered(chain)) << fx.LegalTexts().size();
  W(0, 0).ShowActionPathTargets();
  EXPECT_EQ(Mark(-2, -1, 1), 100.0f);  // (-2, 0) -> (-2, -1): (0, -)
  EXPECT_EQ(Mark(-1, -2, 5), 100.0f);  // (-2, -1) -> (-1, -2): (+, -)
}

}  // namespace
}  // namespace game
