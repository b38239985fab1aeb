/*
 * Checks the controller's hint column, its array helpers, the one-cell action query, the interface
 * objects it creates and the hint toggle. The fixture builds a small interface tree by the
 * configured names, and the tests write controller state directly through ControllerFields, call
 * one operation and read the resulting transforms, texts or lists. Tests that depend on turn or
 * board state start a match first, and some also place the workers. Device generation and screen
 * resolution are set through static calls, outside the fixture's own objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/errors.h"
#include "game/controller/presentation_steps.h"
#include "platform/core/device.h"
#include "platform/ui/ui.h"
#include "game/records/card_names.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "game/testing/controller_fixture.h"
#include "game/model/display_texts.h"
#include "game/model/marker_lists.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view t) { return std::string(t); }

// Builds root, hint container and one inactive object per name in kHintPanelOrder before each
// test. No hint is visible until a test activates it, so each test decides which ones take part in
// the layout.
class HintLayoutTest : public ::testing::Test {
 protected:
  testing::ControllerFixture fx;
  // Bound to the controller inside fx, so fx has to stay declared above it: members are
  // initialised in declaration order.
  GameManager& gm = fx.gm();
  Ref<GameObject> root;
  Ref<platform::Transform> panel;
  void SetUp() override {
    root = GameObject::NewUI(S(config::kInterfaceRootName));
    Ref<GameObject> p = GameObject::NewUI(S(config::kHintContainerName));
    p->transform()->SetParent(root->transform(), false);
    panel = p->transform();
    for (std::string_view name : config::kHintPanelOrder) {
      Ref<GameObject> hint = GameObject::NewUI(S(name));
      hint->transform()->SetParent(panel, false);
      // A marker position that no expected layout result equals, so a hint still at (1, 1) was not
      // moved.
      hint->GetComponent<platform::RectTransform>()->set_anchoredPosition({1.0f, 1.0f});
      hint->SetActive(false);
    }
  }
  // Takes an index into kHintPanelOrder and looks the object up by name on each call. The result
  // of Find is used unchecked, so the index must be in range and the hint must still be a child of
  // the panel.
  Ref<platform::RectTransform> Hint(std::size_t k) {
    return panel->Find(config::kHintPanelOrder[k])->gameObject()->GetComponent<platform::RectTransform>();
  }
};

TEST_F(HintLayoutTest, NoVisibleHintChangesNothing) {
  gm.LayoutHintPanel();
  for (std::size_t k = 0; k < config::kHintPanelOrder.size(); ++k) EXPECT_EQ(Hint(k)->anchoredPosition(), Vector2(1.0f, 1.0f));
}

TEST_F(HintLayoutTest, VisibleHintsStackInPanelOrderOnThePlayersSide) {
  fx.StartMatch();
  // Shown in another order than the panel's.
  for (std::size_t k : {9u, 2u, 20u}) Hint(k)->gameObject()->SetActive(true);
  ControllerFields::Turn(gm).currentPlayer = 0;
  gm.LayoutHintPanel();
  // From the top-left corner for the first player.
  EXPECT_EQ(Hint(2)->anchoredPosition(), Vector2(160.0f, -470.0f));
  // Each further visible hint sits 115 lower: -470 - 115 = -585, then -585 - 115 = -700. Hidden
  // hints between indices 2, 9 and 20 take up no space.
  EXPECT_EQ(Hint(9)->anchoredPosition(), Vector2(160.0f, -585.0f));
  EXPECT_EQ(Hint(20)->anchoredPosition(), Vector2(160.0f, -700.0f));
  EXPECT_EQ(Hint(2)->anchorMin(), Vector2(0.0f, 1.0f));
  EXPECT_EQ(Hint(2)->anchorMax(), Vector2(0.0f, 1.0f));
  // Hint 0 was never activated, so the layout leaves its position alone.
  EXPECT_EQ(Hint(0)->anchoredPosition(), Vector2(1.0f, 1.0f));

  // The same three hints stay active, so only the player and the device differ from the first
  // pass.
  ControllerFields::Turn(gm).currentPlayer = 1;
  platform::iOS::Device::set_generation(static_cast<platform::iOS::DeviceGeneration>(config::kNarrowDeviceGeneration));
  gm.LayoutHintPanel();
  // From the top-right corner for the second, further in on a narrow device.
  EXPECT_EQ(Hint(2)->anchoredPosition(), Vector2(-260.0f, -470.0f));
  EXPECT_EQ(Hint(2)->anchorMin(), Vector2(1.0f, 1.0f));
  // The generation is static state and would otherwise carry over into the next check and later
  // tests. The checks above are EXPECTs, so this line is reached even when one of them fails.
  platform::iOS::Device::set_generation(platform::iOS::DeviceGeneration::Unknown);

  // A card swap makes the column follow the rules state's player (the
  // first, to place) instead of the controller's.
  ControllerFields::Turn(gm).currentPlayer = 1;
  ControllerFields::CardRules(gm).cardSwapActive = true;
  gm.LayoutHintPanel();
  // The controller's current player is still 1, which alone would give the right-hand anchors; the
  // left-hand result therefore comes from the rules state.
  EXPECT_EQ(Hint(2)->anchoredPosition(), Vector2(160.0f, -470.0f));
  EXPECT_EQ(Hint(2)->anchorMin(), Vector2(0.0f, 1.0f));
}

TEST_F(HintLayoutTest, ArraysResizeAndRemoveByCopying) {
  const std::vector<Vector2> points = {{1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ(GameManager::ResizeVector2Array(points, 2), (std::vector<Vector2>{{1, 1}, {2, 2}}));
  // Growing keeps the old elements in front and fills the new places with zero vectors.
  EXPECT_EQ(GameManager::ResizeVector2Array(points, 4), (std::vector<Vector2>{{1, 1}, {2, 2}, {3, 3}, {0, 0}}));
  EXPECT_TRUE(GameManager::ResizeVector2Array(points, 0).empty());
  EXPECT_EQ(GameManager::RemoveVector2At(points, 2), (std::vector<Vector2>{{1, 1}, {2, 2}}));
  EXPECT_EQ(GameManager::RemoveVector2At(points, 0), (std::vector<Vector2>{{2, 2}, {3, 3}}));
  // The valid indices are 0 to 2 here; an index equal to the size is rejected just like a negative
  // one.
  EXPECT_THROW(GameManager::RemoveVector2At(points, 3), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(GameManager::RemoveVector2At(points, -1), classlib::ArgumentOutOfRangeError);
  EXPECT_THROW(GameManager::ResizeVector2Array(points, -1), classlib::ArgumentOutOfRangeError);
  const std::vector<Vector3> cells = {{1, 2, 0}, {3, 4, 1}};
  EXPECT_EQ(GameManager::RemoveCellAt(cells, 1), (std::vector<Vector3>{{1, 2, 0}}));
  EXPECT_EQ(GameManager::ResizeCellArray(cells, 3).back(), Vector3(0, 0, 0));

  // The marker list starts empty, and points are kept in the order they were appended.
  game::GameManager::PresentationSteps::AppendMarkerPoint(gm, 1, -2);
  game::GameManager::PresentationSteps::AppendMarkerPoint(gm, 0, 2);
  EXPECT_EQ(gm.Markers().markerPoints, (std::vector<Vector2>{{1, -2}, {0, 2}}));
}

TEST_F(HintLayoutTest, OneCellActionQueryFollowsTheLegalTexts) {
  fx.StartMatch();
  EXPECT_FALSE(game::GameManager::PresentationSteps::HasPrefixedOneCellAction(gm));  // placements only
  // Four placements end the placement phase, so the legal texts now hold moves.
  fx.PlaceAll({"b2", "d4", "c3", "a1"});
  EXPECT_FALSE(game::GameManager::PresentationSteps::HasPrefixedOneCellAction(gm));  // plain moves
  // Without a match the query answers false instead of failing.
  ControllerFields::Links(gm).match.reset();
  EXPECT_FALSE(game::GameManager::PresentationSteps::HasPrefixedOneCellAction(gm));
}

TEST_F(HintLayoutTest, InterfaceOperationsMakeAndSwitchTheirObjects) {
  gm.SetChildActive(S(config::kHintContainerName), false);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  gm.SetChildActive("nothing", true);  // no such child: nothing

  Ref<GameObject> corner = game::GameManager::PresentationSteps::CreateCornerIcon(gm);
  EXPECT_FALSE(corner->activeSelf());
  EXPECT_EQ(corner->transform()->parent(), root->transform());
  const Ref<platform::RectTransform> rect = corner->GetComponent<platform::RectTransform>();
  EXPECT_EQ(rect->anchoredPosition(), Vector2(45.0f, -280.0f));
  EXPECT_EQ(rect->sizeDelta(), Vector2(30.0f, 30.0f));
  EXPECT_EQ(rect->pivot(), Vector2(0.0f, 1.0f));

  ControllerFields::Seats(gm).isOnline = true;
  // In an online game no counter icon is made, and the caller gets null.
  EXPECT_EQ(game::GameManager::PresentationSteps::CreatePlayerCounterIcon(gm, 0, false), nullptr);
  ControllerFields::Seats(gm).isOnline = false;
  // Set before the icon is made, because its place derives from the screen size: x = 1400 / 12 -
  // 35, about 81.67, and y = -50 - 342.81, about -392.81.
  platform::Screen::SetResolution(1400, 1000, false);
  // The count is 0: the icon sits one step left of the first place.
  Ref<GameObject> counter = game::GameManager::PresentationSteps::CreatePlayerCounterIcon(gm, 1, false);
  ASSERT_NE(counter, nullptr);
  // The name carries the player number counted from 1, so index 1 gives "2", followed by the count
  // 0.
  EXPECT_EQ(counter->name(), S(config::kCounterIconPrefix) + "2" + S(config::kCounterIconMiddle) + "0");
  const Vector2 at = counter->GetComponent<platform::RectTransform>()->anchoredPosition();
  EXPECT_FLOAT_EQ(at.x, 1400.0f / 12.0f - 35.0f);
  EXPECT_FLOAT_EQ(at.y, -1000.0f / 20.0f - 1.7140266f * 200.0f);
  // The first object of its name is put away: here the icon itself.
  EXPECT_FALSE(counter->activeSelf());
  // A player index of 9 gives null, not an icon.
  EXPECT_EQ(game::GameManager::PresentationSteps::CreatePlayerCounterIcon(gm, 9, true), nullptr);
}

TEST_F(HintLayoutTest, HintToggleReselectsTheWorkerAndShowsItsState) {
  fx.StartMatch();
  fx.PlaceAll({"b2", "d4", "c3", "a1"});
  Ref<GameObject> hint = panel->Find(config::kToggleHint)->gameObject();
  Ref<GameObject> label = GameObject::NewUI(S(config::kHintLabelChild));
  // The label hangs under the hint and the mark under the label, each with its configured name.
  label->transform()->SetParent(hint->transform(), false);
  Ref<platform::Text> text = label->AddComponent<platform::Text>();
  Ref<GameObject> mark = GameObject::NewUI(S(config::kToggleHintMark));
  mark->transform()->SetParent(label->transform(), false);
  Ref<platform::Image> markImage = mark->AddComponent<platform::Image>();
  Ref<platform::Toggle> toggle = hint->AddComponent<platform::Toggle>();
  ControllerFields::Turn(gm).currentPlayer = 0;
  ControllerFields::Turn(gm).selectedWorker = 1;
  const Ref<Worker> worker = gm.Board().players[0].workers[1];
  // Changes the state without raising the toggle's change event, so the handler runs only through
  // the direct call below and the select count stays exact.
  toggle->SetIsOnWithoutNotify(true);
  game::GameManager::PresentationSteps::OnHintToggleChanged(gm);
  EXPECT_EQ(worker->selectCalls, 1);
  EXPECT_EQ(text->text(), gm.Texts().textTable[14]);
  EXPECT_TRUE(markImage->enabled());
  EXPECT_EQ(toggle->colors().normalColor, platform::Color::grey());
  toggle->SetIsOnWithoutNotify(false);
  // With no worker selected there is nothing to reselect, so the count stays at 1 while text, mark
  // and colours still change to the off state.
  ControllerFields::Turn(gm).selectedWorker = kNone;
  game::GameManager::PresentationSteps::OnHintToggleChanged(gm);
  EXPECT_EQ(worker->selectCalls, 1);
  EXPECT_EQ(text->text(), gm.Texts().textTable[18]);
  EXPECT_FALSE(markImage->enabled());
  EXPECT_EQ(toggle->colors().highlightedColor, platform::Color::white());
}

}  // namespace
}  // namespace game
