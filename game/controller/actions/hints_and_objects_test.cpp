/*
 * Exercises the hint gate, the rebuild of the board cells and the one-time card indicators against
 * a fixture match, by setting controller state directly and then reading the scene objects. Each
 * test starts from the same position: four workers placed, player 0 to move, offline, and a hint
 * panel holding the hints of the panel order. The gate tests change seat, turn and queue fields
 * between offers, and those changes add up within a test, so the order of the lines matters. The
 * indicator tests change card names and spent flags, and must call the update again before each
 * reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controller/actions/action_steps.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "game/controller/actions/queries_config.h"
#include "game/controller/controller_fields.h"
#include "game/names/board_object_names.h"
#include "game/board/board_cell_input.h"
#include "game/testing/controller_fixture.h"
#include "game/model/board_geometry_state.h"
#include "game/model/scene_settings.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;
using testing::ControllerFixture;

// Must be one of the names in kHintPanelOrder, because SetUp builds the panel from that list and
// ShowHint silently skips a name it cannot find.
constexpr std::string_view kHint = "HintPass";

class HintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.StartMatch();
    fx.PlaceAll({"a1", "c3", "e5", "d4"});  // player 0 to move
    // The objects carry the exact names of the panel order, since ShowHint looks a hint up by name
    // under the container.
    std::vector<std::string> hints;
    for (std::string_view name : config::kHintPanelOrder) hints.emplace_back(name);
    fx.AddHintPanel(hints);
    ControllerFields::Seats(gm).isOnline = false;
  }
  static bool Shown(std::string_view name) { return ControllerFixture::HintShown(name); }
  // Shows the hint as the controller would be asked to, from a hidden start.
  bool Offer() {
    // A refused show leaves the hint as it was rather than hiding it, so without this reset an
    // earlier accepted offer would make a refused one read as shown.
    ControllerFixture::HideHints();
    gm.ShowHint(kHint, true);
    return Shown(kHint);
  }
  ControllerFixture fx;
  // Bound from fx, so it has to stay declared after it: members are initialised in declaration
  // order.
  GameManager& gm = fx.gm();
};

TEST_F(HintsTest, OfflineEveryHintShowsWhoeverMovesUntilTheMatchIsDecided) {
  EXPECT_TRUE(Offer());
  // Only the controller's turn changes here; the rules state still has player 0 to move, which the
  // computer test below relies on.
  ControllerFields::Turn(gm).currentPlayer = 1;
  EXPECT_TRUE(Offer());
  // With a random seat, not while the rules state has a computer player to move.
  ControllerFields::Seats(gm).randomSeat = true;
  // The computer test takes the player from the match snapshot, 1-based: CurrentPlayer 1 gives
  // index 0. Player 0 therefore blocks the hint although the controller's currentPlayer is 1.
  ControllerFields::Board(gm).players[0].isComputer = true;
  EXPECT_FALSE(Offer());
  ControllerFields::Board(gm).players[0].isComputer = false;
  EXPECT_TRUE(Offer());
  // The decided match is tested before every other condition, so it refuses an offer that was
  // accepted a moment ago.
  ControllerFields::Seats(gm).isGameOver = true;
  EXPECT_FALSE(Offer());
}

TEST_F(HintsTest, OnlineAHintShowsOnlyOnTheDeviceOfThePlayerWhoActs) {
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 1;
  EXPECT_FALSE(Offer());  // player 0's turn, this device seats player 1
  ControllerFields::Seats(gm).localPlayer = 0;
  EXPECT_TRUE(Offer());
  // A queued card step: the first acting player's device, none while the
  // queue is empty.
  ControllerFields::CardRules(gm).actingOverride = true;
  // localPlayer still equals the current player, yet the offer is refused: under the override only
  // localPlayerCopy and the front of the queue count.
  ControllerFields::Seats(gm).localPlayerCopy = 1;
  EXPECT_FALSE(Offer());
  ControllerFields::CardRules(gm).extraWorkerPlayers = {1, 0};
  EXPECT_TRUE(Offer());
  // Player 0 is in the queue {1, 0} but second, and only the front entry opens the gate.
  ControllerFields::Seats(gm).localPlayerCopy = 0;
  EXPECT_FALSE(Offer());
}

TEST_F(HintsTest, HidingIsNeverGatedAndEveryHintCanBeHidden) {
  // Still offline at this point, so each of these shows passes the gate and there is something to
  // hide.
  for (std::string_view name : config::kHintPanelOrder) gm.ShowHint(name, true);
  ControllerFields::Seats(gm).isOnline = true;
  ControllerFields::Seats(gm).localPlayer = 1;  // not this device's turn
  gm.ShowHint(kHint, false);
  EXPECT_FALSE(Shown(kHint));
  // Another hint stays up, so the single hide touched only the name it was given.
  EXPECT_TRUE(Shown(config::kHintPanelOrder[0]));
  game::GameManager::ActionSteps::HideAllHints(gm);
  for (std::string_view name : config::kHintPanelOrder) EXPECT_FALSE(Shown(name)) << name;
}

TEST_F(HintsTest, AHintOutsideTheContainerAndTheLayoutAfterARefusedShow) {
  Ref<GameObject> root = GameObject::Find(config::kHintPanelObjectName);
  Ref<GameObject> loose = GameObject::NewUI("LooseHint");
  // Parented to the panel root, beside the container; the false passed as the third argument makes
  // the lookup search there.
  loose->transform()->SetParent(root->transform(), false);
  loose->SetActive(false);
  gm.ShowHint("LooseHint", true, false);
  EXPECT_TRUE(loose->activeSelf());
  // A shown hint is placed again even when the call shows nothing.
  gm.ShowHint(kHint, true);
  const Ref<platform::RectTransform> rect =
      root->transform()->Find(config::kHintContainerName)->Find(kHint)->gameObject()->GetComponent<platform::RectTransform>();
  // A marker position: if the layout runs again, the hint is moved away from (1, 1). The check
  // asks only that it moved, not where to.
  rect->set_anchoredPosition({1.0f, 1.0f});
  ControllerFields::Seats(gm).isGameOver = true;
  // The gate refuses this show, but ShowHint lays out the panel after the gate in either case.
  gm.ShowHint(config::kHintPanelOrder[0], true);
  EXPECT_FALSE(Shown(config::kHintPanelOrder[0]));
  EXPECT_NE(rect->anchoredPosition(), (Vector2{1.0f, 1.0f}));
}

TEST_F(HintsTest, TheCellGridIsMadeAfreshAndTheOldCellsGo) {
  Ref<GameObject> prefab = GameObject::New("cell prefab");
  prefab->AddComponent<BoardCellInput>();
  GameObject::New(std::string(config::kCellsContainerName));
  ControllerFields::Scene(gm).cellPrefab = prefab;
  ControllerFields::Geometry(gm).cellSize = 2.0f;
  // A height planted beforehand, so that the zeros checked below come from the rebuild and not
  // from an untouched board.
  ControllerFields::Board(gm).heights[1][3] = 3;
  gm.RebuildBoardObjects();
  for (const auto& row : gm.Board().heights) {
    for (int h : row) EXPECT_EQ(h, 0);
  }
  // Keeps references to the first grid, because the second rebuild replaces the controller's own
  // array of markers.
  std::vector<Ref<GameObject>> first;
  for (const auto& row : gm.Board().cellMarkers) {
    for (const Ref<GameObject>& cell : row) {
      ASSERT_NE(cell, nullptr);
      first.push_back(cell);
    }
  }
  EXPECT_EQ(first.size(), 49u);
  const Ref<GameObject> corner = gm.Board().cellMarkers[0][6];
  // With a cell size of 2 and index 3 at the centre, index 0 lies at (0 - 3) * 2 = -6 and index 6
  // at (6 - 3) * 2 = 6.
  EXPECT_EQ(corner->transform()->position().x, -6.0f);
  EXPECT_EQ(corner->transform()->position().z, 6.0f);
  EXPECT_EQ(corner->name(), config::CellObjectName(0, 6));
  // A second rebuild (another peer's rebuild call) leaves one grid, not two.
  gm.RebuildBoardObjects();
  // A frame runs before the count, so that pending destruction is done; a reference to a destroyed
  // object then compares equal to nullptr.
  platform::Engine::RunFrames(1);
  int destroyed = 0;
  for (const Ref<GameObject>& old : first) destroyed += old == nullptr ? 1 : 0;
  EXPECT_EQ(destroyed, 49);
  for (const auto& row : gm.Board().cellMarkers) {
    for (const Ref<GameObject>& cell : row) EXPECT_NE(cell, nullptr);
  }
}

TEST_F(HintsTest, CardIndicatorsShowAOneTimeStepUntilItIsSpent) {
  fx.AddCardIndicators();
  ControllerFields::Board(gm).players[0].cardName = std::string(cards::DoubleClimbCard.name());
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::DefaultCard.name());
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  EXPECT_TRUE(fx.IndicatorShown(0) && fx.IndicatorActive(0));
  EXPECT_FALSE(fx.IndicatorShown(1) || fx.IndicatorActive(1));  // a card with no one-time step
  ControllerFields::CardRules(gm).doubleClimbUsed[0] = true;
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  EXPECT_TRUE(fx.IndicatorShown(0));
  EXPECT_FALSE(fx.IndicatorActive(0));
  // Each of the ten cards reads its own flag.
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::TurnValueCard.name());
  ControllerFields::CardRules(gm).specialSeriesStarted[1] = true;
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  EXPECT_TRUE(fx.IndicatorShown(1));
  EXPECT_FALSE(fx.IndicatorActive(1));
  // specialSeriesStarted[1] is still set, but this card reads cardFlags25, so the indicator turns
  // active again.
  ControllerFields::Board(gm).players[1].cardName = std::string(cards::HigherTargetCard.name());
  game::GameManager::ActionSteps::UpdateCardIndicators(gm);
  EXPECT_TRUE(fx.IndicatorShown(1) && fx.IndicatorActive(1));
}

// Gives each flag field a function of one common signature, so that the table below can hold them
// side by side. The player index is not checked against the field's size.
template <auto Field>
void SetFlag(CardRuleState& rules, std::size_t player, bool set) {
  (rules.*Field)[player] = set;
}

// Every one of the ten cards, for each seat: shown and active while the
// holder's own flag is clear, shown greyed once it is set; the other seat's
// flag changes nothing; a card without a one-time step shows nothing.
TEST_F(HintsTest, EachFlaggedCardIndicatorReadsItsHoldersOwnFlag) {
  fx.AddCardIndicators();
  using Flag = void (*)(CardRuleState&, std::size_t player, bool set);
  struct Case {
    cards::CardId card;
    Flag flag;
  };
  // Repeats the card and flag pairs of UpdateCardIndicators by hand; a pair added there is covered
  // only once it is added here too.
  const Case cases[] = {
      {cards::DoubleClimbCard, &SetFlag<&CardRuleState::doubleClimbUsed>}, {cards::BonusClearCard, &SetFlag<&CardRuleState::panelBuildFirstSpent>},
      {cards::TargetHintCard, &SetFlag<&CardRuleState::cardFlags62>},     {cards::FlaggedStepCard, &SetFlag<&CardRuleState::flaggedStepUsed>},
      {cards::SpendHintCard, &SetFlag<&CardRuleState::specialStepSpent>},  {cards::AdjacentPlacementCard, &SetFlag<&CardRuleState::cardFlags45>},
      {cards::OneCellActionCard, &SetFlag<&CardRuleState::cardFlags40>},  {cards::SwapCard, &SetFlag<&CardRuleState::cardFlags48>},
      {cards::TurnValueCard, &SetFlag<&CardRuleState::specialSeriesStarted>},  {cards::HigherTargetCard, &SetFlag<&CardRuleState::cardFlags25>},
  };
  for (const Case& c : cases) {
    for (int seat : {0, 1}) {
      SCOPED_TRACE(std::string(c.card.name()) + " seat " + std::to_string(seat));
      const int other = 1 - seat;
      ControllerFields::Board(gm).players[static_cast<std::size_t>(seat)].cardName = std::string(c.card.name());
      ControllerFields::Board(gm).players[static_cast<std::size_t>(other)].cardName = std::string(cards::DefaultCard.name());
      const auto us = static_cast<std::size_t>(seat), them = static_cast<std::size_t>(other);
      c.flag(ControllerFields::CardRules(gm), us, false);
      // The other seat holds the default card with this flag set, so a flag read from the wrong
      // seat would show up either as a greyed holder or as an indicator on the other side.
      c.flag(ControllerFields::CardRules(gm), them, true);  // not the holder's
      game::GameManager::ActionSteps::UpdateCardIndicators(gm);
      EXPECT_TRUE(fx.IndicatorShown(seat) && fx.IndicatorActive(seat));
      EXPECT_FALSE(fx.IndicatorShown(other) || fx.IndicatorActive(other));
      c.flag(ControllerFields::CardRules(gm), us, true);
      game::GameManager::ActionSteps::UpdateCardIndicators(gm);
      EXPECT_TRUE(fx.IndicatorShown(seat));
      EXPECT_FALSE(fx.IndicatorActive(seat));
      // Both flags are cleared again, since the rule state is shared by all the rounds and a
      // leftover could blur which card a later failure belongs to.
      c.flag(ControllerFields::CardRules(gm), us, false);
      c.flag(ControllerFields::CardRules(gm), them, false);
    }
  }
}

}  // namespace
}  // namespace game
