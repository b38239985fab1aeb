// The analysis panel in a scene, used as a person uses it: cards chosen in
// the dropdowns, sliders moved, toggles tapped, buttons pressed, frames
// stepped; checked are the computer opponent's settings on the controller
// and what the panel shows.
#include "game/controller/analysis/analysis_panel.h"
#include "game/controller/controller_fields.h"
#include "game/panels/analysis_panel_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/protected_prefs.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/board/board_worker.h"
#include "game/controller/game_manager.h"
#include "game/ui/progress_bar.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/device.h"
#include "platform/core/transform.h"
#include "platform/render/screen_capture.h"
#include "platform/ui/ui.h"
#include "game/model/support_refs.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {
namespace {

namespace cfg = ai_config;
using platform::GameObject;
using platform::Ref;

// The fixture behind every test here: a started match, an AIController on the game manager's
// object, and an analysis panel under a 640 by 480 canvas. The tests act through the widgets and
// then read two sides, the rule state of the controller and what the panel shows. Choose and Move
// end with an engine step, so a check after them sees the state one frame after the input.
class AnalysisPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key is written before the match starts and before Setup runs. The preferences are
    // reached through static calls and do not belong to the fixture, so TearDown has to delete the
    // key or it would carry over into later tests.
    app::ProtectedPrefs::SetString(std::string(cfg::kAnalysisKey), std::string(cfg::kTrueText));
    fx.StartMatch("", "");
    ai = gm.gameObject()->AddComponent<AIController>();
    // The support references need the controller as well, because adding the component to the
    // object does not fill that field.
    ControllerFields::Support(gm).aiController = ai;
    const Ref<GameObject> canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<platform::Canvas>();
    // The canvas covers the screen from its lower left corner.
    const auto rect = canvas->GetComponent<platform::RectTransform>();
    // With the pivot and position at zero, panel coordinates equal screen coordinates. The finger
    // test relies on this when it touches (46, 162) to hit a slider placed at (44, 150).
    rect->set_pivot({0, 0});
    rect->set_sizeDelta({640, 480});
    rect->set_anchoredPosition({0, 0});
    root = CreateAnalysisPanel(*ai, canvas);
    // Setup comes after the panel is built, since the handlers look their widgets up by name at
    // the moment of use.
    ai->Setup();
    platform::Engine::Step();
  }
  void TearDown() override { app::ProtectedPrefs::DeleteKey(std::string(cfg::kAnalysisKey)); }

  // The name must be that of an existing child of the panel root; the result of Find is used
  // without a check.
  Ref<GameObject> Child(std::string_view name) { return root->transform()->Find(name)->gameObject(); }
  template <typename T>
  Ref<T> W(std::string_view name) {
    return Child(name)->GetComponent<T>();
  }
  // The argument true includes inactive children, so the label of a hidden slider can be read too.
  // The reset test depends on that for sliders it never showed.
  std::string Label(std::string_view name) {
    return Child(name)->GetComponentInChildren<platform::Text>(true)->text();
  }
  // Opens the dropdown with a tap and picks the card's entry; a frame passes.
  void Choose(int which, cards::CardId card) {
    // The entry is found by its text, so the tests do not depend on the order of the card list. A
    // card that is missing from the options leaves the dropdown at its old value.
    const auto d = W<platform::Dropdown>(which == 1 ? cfg::kFirstCardDropdown : cfg::kSecondCardDropdown);
    d->Show();
    const auto& options = d->options();
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (options[i].text == card.name()) d->set_value(static_cast<int>(i));
    }
    d->Hide();
    platform::Engine::Step();
  }
  void Move(std::string_view slider, float value) {
    W<platform::Slider>(slider)->set_value(value);
    platform::Engine::Step();
  }
  // The search goes by tag over the scene, not through the panel, so a marker left standing from
  // an earlier choice is counted as well.
  std::vector<Ref<GameObject>> DirectionArrows() { return GameObject::FindGameObjectsWithTag(cfg::kDirectionArrowTag); }
  // Reads the widget's own active flag, whatever the state of its parents.
  bool Shown(std::string_view name) { return Child(name)->activeSelf(); }
  platform::Vector2 At(std::string_view name) {
    return Child(name)->GetComponent<platform::RectTransform>()->anchoredPosition();
  }

  // The fixture member must stay declared above gm: members are initialised in declaration order,
  // and gm is a reference obtained from fx.
  testing::ControllerFixture fx;
  GameManager& gm = fx.gm();
  Ref<AIController> ai;
  Ref<GameObject> root;
};

TEST_F(AnalysisPanelTest, TheDropdownsHoldTheCardListAtTheNoCardEntryAndTheCardWidgetsStartHidden) {
  const std::vector<std::string>& list = AnalysisCardList();
  ASSERT_EQ(list.size(), 58u);
  EXPECT_EQ(list.front(), ai_cards::CardNone.name());
  // Every pair is compared once. The texts must differ because Choose picks an entry by its text,
  // and two equal entries would make that choice ambiguous.
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k) EXPECT_NE(list[i], list[k]);
  }
  for (std::string_view name : {cfg::kFirstCardDropdown, cfg::kSecondCardDropdown}) {
    const auto d = W<platform::Dropdown>(name);
    ASSERT_EQ(d->options().size(), 58u);
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(platform::GetGraphicText(d->captionText()), list.front());
    // Exactly one listener: with two, a single choice would run the handler twice.
    EXPECT_EQ(d->onValueChanged().listenerCount(), 1);
  }
  for (std::string_view name : {cfg::kDirectionSliderName, cfg::kPickDirectionSliderName, cfg::kCounterSliderName,
                                cfg::kWorkerCountSliderName, cfg::kBuildCountSliderName, cfg::kExtraTurnToggle,
                                cfg::kClimbTwoToggle, cfg::kRemoveHighNeighbourToggle, cfg::kEdgeBuildToggle}) {
    EXPECT_FALSE(Shown(name)) << name;
  }
}

TEST_F(AnalysisPanelTest, TheDirectionCardPlacesOneMarkerAndTheSliderSetsTheBlockedStep) {
  Choose(1, ai_cards::CardBlockDirection);
  // A choice has to reach both copies of the players, the live board and the search state.
  EXPECT_EQ(gm.Board().players[0].cardName, ai_cards::CardBlockDirection.name());
  EXPECT_EQ(ai->searchState.players[0].cardName, ai_cards::CardBlockDirection.name());
  ASSERT_EQ(DirectionArrows().size(), 1u);
  const Ref<GameObject> marker = DirectionArrows().front();
  const platform::Vector3 p = marker->transform()->position();
  EXPECT_NEAR(p.x, -7.86f, 1e-4f);
  EXPECT_NEAR(p.y, 3.26f, 1e-4f);
  EXPECT_NEAR(p.z, -7.47f, 1e-4f);
  // The yaw is -22.5 degrees, read back as 337.5 because the angles are reported as positive
  // values.
  EXPECT_NEAR(marker->transform()->eulerAngles().y, 360.0f - 22.5f, 1e-3f);
  EXPECT_TRUE(Shown(cfg::kDirectionSliderName));
  EXPECT_EQ(At(cfg::kDirectionSliderName), (platform::Vector2{44, 150}));
  EXPECT_EQ(W<platform::Slider>(cfg::kDirectionSliderName)->value(), 1.0f);
  EXPECT_EQ(gm.CardRules().directionX, 1);
  EXPECT_EQ(gm.CardRules().directionY, 0);

  // Slider to 4: one step up and to the left, the marker turned with it.
  Move(cfg::kDirectionSliderName, 4);
  EXPECT_EQ(gm.CardRules().directionX, -1);
  EXPECT_EQ(gm.CardRules().directionY, -1);
  // Each slider step turns the marker by 45 degrees: value 1 stands at -22.5, so value 4 stands at
  // -22.5 + 3 * 45 = 112.5.
  EXPECT_NEAR(marker->transform()->eulerAngles().y, 112.5f, 1e-3f);

  // The same card for the second player: no second marker, nothing reset.
  Choose(2, ai_cards::CardBlockDirection);
  // Both players share one slider and one marker. The second choice finds them in use, so the
  // value stays 4 and the slider keeps the first player's place at y 150 instead of moving to 90.
  EXPECT_EQ(DirectionArrows().size(), 1u);
  EXPECT_EQ(W<platform::Slider>(cfg::kDirectionSliderName)->value(), 4.0f);
  EXPECT_EQ(At(cfg::kDirectionSliderName), (platform::Vector2{44, 150}));
  EXPECT_EQ(gm.CardRules().directionX, -1);

  // The first player changes card; the second still needs the widget.
  Choose(1, ai_cards::CardClimbTwo);
  // The shared widget may only disappear when neither dropdown holds the card. The climb toggle
  // now takes the first player's place at the same coordinates as the slider that is still shown.
  EXPECT_EQ(DirectionArrows().size(), 1u);
  EXPECT_TRUE(Shown(cfg::kDirectionSliderName));
  EXPECT_TRUE(Shown(cfg::kClimbTwoToggle));
  EXPECT_EQ(At(cfg::kClimbTwoToggle), (platform::Vector2{44, 150}));
  // Now nobody holds it: the marker goes and the slider hides.
  Choose(2, ai_cards::CardNone);
  EXPECT_TRUE(DirectionArrows().empty());
  EXPECT_FALSE(Shown(cfg::kDirectionSliderName));
  EXPECT_TRUE(Shown(cfg::kClimbTwoToggle));
}

TEST_F(AnalysisPanelTest, TheDirectionTableCoversEveryValue) {
  Choose(2, ai_cards::CardBlockDirection);
  EXPECT_EQ(At(cfg::kDirectionSliderName), (platform::Vector2{cfg::kSecondWidgetX, cfg::kSecondWidgetY}));
  // One slider value with the step and the marker yaw expected for it. Value 4 is not among the
  // rows; the marker test above checks it.
  struct Row {
    int v, dx, dy;
    float yaw;
  };
  for (const Row& r : {Row{1, 1, 0, 337.5f}, Row{2, 1, -1, 22.5f}, Row{3, 0, -1, 67.5f}, Row{5, -1, 0, 157.5f},
                       Row{6, -1, 1, 202.5f}, Row{7, 0, 1, 247.5f}, Row{8, 1, 1, 292.5f}}) {
    Move(cfg::kDirectionSliderName, static_cast<float>(r.v));
    EXPECT_EQ(gm.CardRules().directionX, r.dx) << r.v;
    EXPECT_EQ(gm.CardRules().directionY, r.dy) << r.v;
    EXPECT_NEAR(DirectionArrows().front()->transform()->eulerAngles().y, r.yaw, 1e-3f) << r.v;
  }
  // The second direction card turns only its own marker.
  Choose(1, ai_cards::CardPickOpponents);
  const auto markersB = GameObject::FindGameObjectsWithTag(cfg::kPickArrowTag);
  // This marker carries a tag of its own, which is how the two markers are told apart when one of
  // them is turned.
  ASSERT_EQ(markersB.size(), 1u);
  Move(cfg::kPickDirectionSliderName, 3);
  EXPECT_NEAR(markersB.front()->transform()->eulerAngles().y, 67.5f, 1e-3f);
  // The blocked step is still (1, 1) from value 8, the last row of the table. Value 3 on the first
  // slider would have made it (0, -1), so a mix-up of the two sliders would show here.
  EXPECT_EQ(gm.CardRules().directionX, 1);
  EXPECT_EQ(gm.CardRules().directionY, 1);
}

TEST_F(AnalysisPanelTest, TheCounterSliderShowsAndStoresTheCurrentPlayersCounter) {
  // The card is chosen in the first dropdown while player 1 is to move. The two differ on purpose
  // of the check: the slider must use the counter of the player to move, not that of the
  // dropdown's player.
  ControllerFields::Turn(gm).currentPlayer = 1;
  ControllerFields::CardRules(gm).aiLevels[1] = 2;
  Choose(1, ai_cards::CardMarkedBuild);
  EXPECT_TRUE(Shown(cfg::kCounterSliderName));
  // Showing the slider loads the stored counter into it, so it starts at 2 and not at its lowest
  // value.
  EXPECT_EQ(W<platform::Slider>(cfg::kCounterSliderName)->value(), 2.0f);
  EXPECT_EQ(Label(cfg::kCounterSliderName), "2");
  Move(cfg::kCounterSliderName, 3);
  EXPECT_EQ(gm.CardRules().aiLevels[1], 3);
  EXPECT_EQ(Label(cfg::kCounterSliderName), "3");
  Move(cfg::kCounterSliderName, 4);
  EXPECT_EQ(gm.CardRules().aiLevels[1], 4);
  // At 4 only the label changes to the full text; the stored counter is still the number 4.
  EXPECT_EQ(Label(cfg::kCounterSliderName), cfg::kCounterFullText);
  EXPECT_EQ(gm.CardRules().aiLevels[0], 0);

  // A counter above the slider's range is shown as the maximum text and kept.
  Choose(1, ai_cards::CardNone);
  // The slider is hidden at this point, so the next choice of the card has to fill it again from
  // the stored 12.
  ControllerFields::CardRules(gm).aiLevels[1] = 12;
  Choose(1, ai_cards::CardMarkedBuild);
  EXPECT_EQ(Label(cfg::kCounterSliderName), cfg::kCounterFullText);
  // Filling the slider must not write back. If the limited slider value were stored, 12 would be
  // lost merely by showing the widget.
  EXPECT_EQ(gm.CardRules().aiLevels[1], 12);

  // The build-count slider only labels its value.
  Choose(2, ai_cards::CardMultiBuild);
  EXPECT_EQ(At(cfg::kBuildCountSliderName), (platform::Vector2{cfg::kSecondWidgetX, cfg::kSecondWidgetY}));
  Move(cfg::kBuildCountSliderName, 2);
  EXPECT_EQ(Label(cfg::kBuildCountSliderName), "2");
  // The counter is still 12 after the build-count slider moved to 2, so the two sliders do not
  // share a handler's effect.
  EXPECT_EQ(gm.CardRules().aiLevels[1], 12);
}

TEST_F(AnalysisPanelTest, TheExtraTurnToggleFollowsATapAndShowsThePendingTurn) {
  // The flag is set before the card is chosen, so the toggle can only come up switched on by
  // reading the rule state.
  ControllerFields::CardRules(gm).extraTurnPending = true;
  Choose(2, ai_cards::CardExtraTurn);
  const auto toggle = W<platform::Toggle>(cfg::kExtraTurnToggle);
  EXPECT_TRUE(Shown(cfg::kExtraTurnToggle));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(toggle->Click());
  platform::Engine::Step();
  EXPECT_FALSE(gm.CardRules().extraTurnPending);
  toggle->Click();
  // No engine step lies between this tap and the check: the handler runs within Click itself.
  EXPECT_TRUE(gm.CardRules().extraTurnPending);
}

TEST_F(AnalysisPanelTest, TheWorkerCountSliderShowsTheHoldersWorkers) {
  // Three workers of the first player typed into the editor.
  W<platform::InputField>(CellFieldName(1))->set_text("a");
  W<platform::InputField>(CellFieldName(3))->set_text("a");
  W<platform::InputField>(CellFieldName(5))->set_text("b");
  W<platform::InputField>(CellFieldName(25))->set_text("w");
  // ApplyBoardEditor refuses the whole position if one field cannot be read, so success also means
  // that the untouched cells and the player field held readable text.
  ASSERT_TRUE(ai->ApplyBoardEditor());
  Choose(1, ai_cards::CardAddWorker);
  EXPECT_TRUE(Shown(cfg::kWorkerCountSliderName));
  // Four worker symbols were typed, but the one in cell 25 belongs to the other player, so the
  // holder's count is 3.
  EXPECT_EQ(W<platform::Slider>(cfg::kWorkerCountSliderName)->value(), 3.0f);
  EXPECT_EQ(Label(cfg::kWorkerCountSliderName), "3");
  Move(cfg::kWorkerCountSliderName, 4);
  EXPECT_EQ(Label(cfg::kWorkerCountSliderName), "4");
}

TEST_F(AnalysisPanelTest, ATurnAdvanceRefillsThePanelAndKeepsTheMarker) {
  Choose(1, ai_cards::CardBlockDirection);
  Choose(2, ai_cards::CardEdgeBuild);
  ASSERT_EQ(DirectionArrows().size(), 1u);
  ai->Setup();  // the next turn advance in analysis mode
  platform::Engine::Step();
  for (std::string_view name : {cfg::kFirstCardDropdown, cfg::kSecondCardDropdown}) {
    EXPECT_EQ(W<platform::Dropdown>(name)->value(), 0);
    // Setup has now run twice on the same widgets and must not leave a second listener on either
    // dropdown.
    EXPECT_EQ(W<platform::Dropdown>(name)->onValueChanged().listenerCount(), 1);
  }
  // The refill did not act on the set-up's empty players.
  EXPECT_EQ(gm.Board().players[0].cardName, ai_cards::CardNone.name());
  EXPECT_FALSE(Shown(cfg::kDirectionSliderName));
  EXPECT_FALSE(Shown(cfg::kEdgeBuildToggle));
  // The refill hides the sliders but does not touch the marker, so a marker can stand while its
  // slider is hidden. The next steps follow from that state.
  EXPECT_EQ(DirectionArrows().size(), 1u);
  // The card again shows nothing while the old marker stands ...
  Choose(1, ai_cards::CardBlockDirection);
  // The slider is brought up together with a new marker. While the old marker stands no new one is
  // placed, and the slider stays hidden.
  EXPECT_FALSE(Shown(cfg::kDirectionSliderName));
  EXPECT_EQ(DirectionArrows().size(), 1u);
  // ... until a choice without it has removed the marker.
  Choose(1, ai_cards::CardNone);
  EXPECT_TRUE(DirectionArrows().empty());
  Choose(1, ai_cards::CardBlockDirection);
  EXPECT_TRUE(Shown(cfg::kDirectionSliderName));
  EXPECT_EQ(DirectionArrows().size(), 1u);
}

TEST_F(AnalysisPanelTest, TheResetButtonClearsThePanelAndTheAnalysisState) {
  // From here every kind of state is moved away from its reset value, so that the checks after the
  // press cannot pass by accident.
  Choose(1, ai_cards::CardBlockDirection);
  Move(cfg::kDirectionSliderName, 6);
  Choose(2, ai_cards::CardEdgeBuild);
  W<platform::Toggle>(cfg::kEdgeBuildToggle)->Click();
  W<platform::InputField>(CellFieldName(7))->set_text("c");
  W<platform::InputField>(cfg::kScoreField)->set_text("123");
  W<platform::InputField>(cfg::kNumberField)->set_text("9");
  W<platform::Text>(cfg::kResultLabel)->set_text("done");
  Child(cfg::kResultLabel)->transform()->Find(cfg::kWinMarker)->gameObject()->SetActive(true);
  W<platform::Button>(cfg::kExecuteButton)->set_enabled(false);
  ai->executedTurns = 5;
  ai->executing = true;
  // Any cell on the board will do here; coordinates run from -2 to 2, and the reset must replace
  // it by a point off the board.
  ControllerFields::CardRules(gm).trackedPointSingle = Vector2{1, 1};

  ASSERT_TRUE(W<platform::Button>(cfg::kResetButton)->Press());
  platform::Engine::Step();
  EXPECT_EQ(ai->executedTurns, 0);
  EXPECT_FALSE(ai->executing);
  EXPECT_EQ(W<platform::Text>(cfg::kTurnLabel)->text(), std::string(cfg::kTurnLabelText) + "0");
  // The number field goes back to 1, unlike the cells and the player field, which go back to 0.
  EXPECT_EQ(W<platform::InputField>(cfg::kNumberField)->text(), "1");
  EXPECT_EQ(W<platform::InputField>(cfg::kCurrentPlayerField)->text(), "0");
  // A text of 0 reads as an empty cell of height 0, so the editor accepts the panel straight after
  // a reset.
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(W<platform::InputField>(CellFieldName(n))->text(), "0") << n;
  EXPECT_EQ(W<platform::InputField>(cfg::kScoreField)->text(), "");
  EXPECT_EQ(W<platform::Text>(cfg::kResultLabel)->text(), "");
  EXPECT_FALSE(Child(cfg::kResultLabel)->transform()->Find(cfg::kWinMarker)->gameObject()->activeSelf());
  EXPECT_TRUE(W<platform::Button>(cfg::kExecuteButton)->enabled());
  // The worker slider returns to 2, and its label must follow the value, while the counter and
  // build-count labels return to 0.
  EXPECT_EQ(W<platform::Slider>(cfg::kWorkerCountSliderName)->value(), 2.0f);
  EXPECT_EQ(Label(cfg::kWorkerCountSliderName), "2");
  EXPECT_EQ(Label(cfg::kCounterSliderName), "0");
  EXPECT_EQ(Label(cfg::kBuildCountSliderName), "0");
  EXPECT_EQ(W<platform::Slider>(cfg::kDirectionSliderName)->value(), 1.0f);
  for (std::string_view name :
       {cfg::kExtraTurnToggle, cfg::kClimbTwoToggle, cfg::kRaiseThenMoveToggle, cfg::kChainToTopToggle,
        cfg::kEdgeBuildToggle, cfg::kCornerOpponentsToggle, cfg::kMarkOpponentToggle, cfg::kLowerNeighboursToggle,
        cfg::kBlockAllThreatsToggle, cfg::kBlockTwoThreatsToggle, cfg::kRemoveHighNeighbourToggle}) {
    EXPECT_FALSE(W<platform::Toggle>(name)->isOn()) << name;
  }
  // The rule state must match the slider's value 1, whose step is (1, 0). Before the press it was
  // (-1, 1) from value 6.
  EXPECT_EQ(gm.CardRules().directionX, 1);
  EXPECT_EQ(gm.CardRules().directionY, 0);
  // The coordinate -10 lies outside the board's range of -2 to 2, so it cannot be mistaken for a
  // tracked cell.
  EXPECT_EQ(gm.CardRules().trackedPointSingle.x, -10.0f);
  EXPECT_EQ(gm.CardRules().trackedPointSingle.y, -10.0f);
  // The marker and the dropdown choices stay.
  EXPECT_EQ(DirectionArrows().size(), 1u);
  // The dropdown holds only an index, so it is turned into the entry's text before it is compared
  // with the card.
  EXPECT_EQ(W<platform::Dropdown>(cfg::kSecondCardDropdown)->options()[static_cast<std::size_t>(
                W<platform::Dropdown>(cfg::kSecondCardDropdown)->value())].text,
            ai_cards::CardEdgeBuild.name());
}

TEST_F(AnalysisPanelTest, TheProgressBarsGraphicsAreSwitchedTogether) {
  const Ref<GameObject> bar = GameObject::NewUI("Progress");
  ai->progressBar = bar->AddComponent<ProgressBar>();
  const auto own = bar->AddComponent<platform::Image>();
  const Ref<GameObject> first = GameObject::NewUI("Back");
  first->transform()->SetParent(bar->transform());
  const auto firstImage = first->AddComponent<platform::Image>();
  const Ref<GameObject> second = GameObject::NewUI("Fill");
  second->transform()->SetParent(bar->transform());
  const auto secondImage = second->AddComponent<platform::Image>();
  const Ref<GameObject> label = GameObject::NewUI("Percent");
  // The label hangs under the second image, two levels below the bar, so switching only the bar's
  // direct children would miss it.
  label->transform()->SetParent(second->transform());
  const auto text = label->AddComponent<platform::Text>();
  ai->HideProgressBar();
  // What is switched is each graphic's enabled flag.
  EXPECT_FALSE(own->enabled());
  EXPECT_FALSE(firstImage->enabled());
  EXPECT_FALSE(secondImage->enabled());
  EXPECT_FALSE(text->enabled());
  ai->ShowProgressBar();
  EXPECT_TRUE(own->enabled() && firstImage->enabled() && secondImage->enabled() && text->enabled());
}

TEST_F(AnalysisPanelTest, AnExecutedTurnIsShownOnThePanel) {
  fx.PlaceAll({"b2", "d2", "b4", "d4"});
  // The played position typed into the board editor.
  for (int n = 1; n <= 25; ++n) W<platform::InputField>(CellFieldName(n))->set_text(ai->CellText(CellNumberX(n), CellNumberY(n)));
  // The player to move must be copied along with the cells, since the editor reads both as one
  // position.
  W<platform::InputField>(cfg::kCurrentPlayerField)->set_text(std::to_string(gm.Turn().currentPlayer));
  ai->executeDepth = 1;
  W<platform::Button>(cfg::kExecuteButton)->Press();
  platform::Engine::Step();
  EXPECT_EQ(ai->executedTurns, 1);
  // The controller keeps its own copy of the panel's texts in ai->panel. These checks hold the
  // widgets to that copy, so a turn that updates only one of the two fails.
  EXPECT_EQ(W<platform::InputField>(cfg::kCurrentPlayerField)->text(), ai->panel.currentPlayerField);
  EXPECT_EQ(W<platform::InputField>(cfg::kScoreField)->text(), std::to_string(ai->lastSearchScore));
  EXPECT_EQ(W<platform::Text>(cfg::kTurnLabel)->text(), ai->panel.turnLabel);
  for (int n = 1; n <= 25; ++n) {
    // Cell numbers start at 1 and the array at 0, so cell 25 is entry 24.
    EXPECT_EQ(W<platform::InputField>(CellFieldName(n))->text(), ai->panel.cellFields[static_cast<std::size_t>(n - 1)]);
  }
}

TEST_F(AnalysisPanelTest, ThePanelIsSeen) {
  // The screen gets the size of the fixture's canvas, so the pixel position read below matches the
  // layout.
  platform::Screen::SetResolution(640, 480);
  Choose(1, ai_cards::CardBlockDirection);
  Move(cfg::kDirectionSliderName, 5);
  Choose(2, ai_cards::CardExtraTurn);
  W<platform::Toggle>(cfg::kExtraTurnToggle)->Click();
  W<platform::InputField>(CellFieldName(1))->set_text("c");
  platform::Engine::Step();
  const std::string path = fx.CaptureFrame("analysis_panel.png");
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(std::filesystem::exists(path));
  // With the variable set, the picture is also copied into that folder, replacing one from an
  // earlier run. The folder must exist, because copy_file does not create it and throws on
  // failure.
  if (const char* keep = std::getenv("TOWERS_KEEP_CAPTURES")) {
    std::filesystem::copy_file(path, std::filesystem::path(keep) / "analysis_panel.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  int w = 0, h = 0;
  // The call fills in w and h, and the pixel index below is computed from them.
  const auto px = platform::ScreenCapture::CapturePixels(w, h);
  ASSERT_EQ(w, 640);
  // The execute button (green) at its place near the bottom left.
  const std::uint8_t* button = &px[(static_cast<std::size_t>(h - 67) * w + 15) * 4];
  // Each pixel takes four bytes. With h at 480 the sample is row 413, column 15, so it starts at
  // byte (413 * 640 + 15) * 4 = 1057340. The limits leave room around the exact button colour.
  EXPECT_GT(button[1], 150);
  EXPECT_LT(button[0], 120);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The same panel touched through the screen: a finger drags the direction
// slider, taps a toggle and the reset button.
TEST_F(AnalysisPanelTest, AFingerDragsTheSliderAndTapsTheControls) {
  platform::Screen::SetResolution(640, 480);
  Choose(1, ai_cards::CardBlockDirection);
  // Value 4 of 1..8 lies three sevenths along the 180-pixel slider at 44.
  const float y = 150 + 12;
  // The drag starts 2 pixels inside the left end and stops at x = 44 + 77.1, about 121. That gives
  // 1 + 7 * 3 / 7 = 4, the value whose step is (-1, -1).
  fx.Drag({46, y}, {44 + 180.0f * 3.0f / 7.0f, y}, 4);
  EXPECT_EQ(W<platform::Slider>(cfg::kDirectionSliderName)->value(), 4.0f);
  EXPECT_EQ(gm.CardRules().directionX, -1);
  EXPECT_EQ(gm.CardRules().directionY, -1);

  Choose(2, ai_cards::CardExtraTurn);
  // The tap lands at (56, 93), just inside the place at (44, 90) given to the second dropdown's
  // widgets.
  fx.TapScreen({44 + 12, 81 + 12});
  EXPECT_TRUE(W<platform::Toggle>(cfg::kExtraTurnToggle)->isOn());
  EXPECT_TRUE(gm.CardRules().extraTurnPending);

  fx.TapScreen({170 + 75, 50 + 17});  // the reset button
  // A tap at the button's place must have the same effect on the rule state as Press has in the
  // reset test.
  EXPECT_FALSE(gm.CardRules().extraTurnPending);
  EXPECT_EQ(gm.CardRules().directionX, 1);
  EXPECT_EQ(gm.CardRules().directionY, 0);
}

}  // namespace
}  // namespace game
