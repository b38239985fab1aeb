// The analysis panel's handlers on the computer opponent: the two card
// dropdowns and the card widgets they show, the direction, counter and
// count sliders, the extra-turn toggle, the progress bar's graphics, the
// reset, and the copy of an executed turn onto the widgets. Every widget is
// found by name when it is used; a missing one stops its handler with a
// logged error.
#include "game/controller/analysis/analysis_panel.h"

#include <cmath>
#include <functional>

#include "classlib/errors.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/ai/analysis_search/search_state_config.h"
#include "game/controller/match_steps.h"
#include "game/model/player_state.h"
#include "game/controller/game_manager.h"
#include "game/ui/progress_bar.h"
#include "game/records/card_table.h"
#include "game/names/board_config.h"
#include "platform/core/debug.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"
#include "game/controller/controller_fields.h"
#include "game/model/board_state.h"
#include "game/model/card_rule_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace cfg = ai_config;
using platform::GameObject;
using platform::Ref;

namespace {

// The name constants are string views, while the widget setters, the concatenations and the error
// texts here work with std::string, hence this short conversion.
std::string S(std::string_view v) { return std::string(v); }

// The root is looked up anew on each call and is not cached, so callers must expect null whenever
// the panel is not in the scene.
Ref<GameObject> PanelRoot() { return GameObject::Find(cfg::kAnalysisPanelName); }

// The panel child of that name, or nothing.
Ref<GameObject> ChildObject(std::string_view name) {
  // Null stands both for a missing panel and for a missing child, so a caller that needs to tell
  // them apart has to test PanelRoot itself.
  const Ref<GameObject> root = PanelRoot();
  if (root == nullptr) return nullptr;
  const Ref<platform::Transform> t = root->transform()->Find(name);
  return t == nullptr ? nullptr : t->gameObject();
}

// Null covers three cases here: no panel, no child of that name, or a child without the component
// T. PublishPanel relies on this to skip widgets, while Required turns the same null into an
// error.
template <typename T>
Ref<T> Child(std::string_view name) {
  const Ref<GameObject> go = ChildObject(name);
  return go == nullptr ? nullptr : go->GetComponent<T>();
}

// A widget a handler cannot do without.
template <typename T>
Ref<T> Required(std::string_view name) {
  // The throw is meant to be raised inside Handle, which catches it; called outside of it, the
  // error would travel on to the caller.
  Ref<T> w = Child<T>(name);
  if (w == nullptr) throw classlib::NullReferenceError("analysis panel lacks " + S(name));
  return w;
}

// A slider found by its object name anywhere in the scene.
Ref<platform::Slider> SceneSlider(std::string_view name) {
  // Unlike Child, this search does not start at the panel. It throws when the object or its slider
  // component is missing, so it too belongs inside Handle.
  const Ref<GameObject> go = GameObject::Find(name);
  Ref<platform::Slider> s = go == nullptr ? nullptr : go->GetComponent<platform::Slider>();
  if (s == nullptr) throw classlib::NullReferenceError("no slider " + S(name));
  return s;
}

// Takes any component, so a slider or a bare transform can be passed; the label is the text
// component found among the widget's children.
Ref<platform::Text> LabelOf(const Ref<platform::Component>& widget) {
  return widget == nullptr ? nullptr : widget->GetComponentInChildren<platform::Text>(true);
}

// A widget without a label is accepted silently: a label is decoration, and its absence must not
// stop the handler that also stores a value.
void SetLabel(const Ref<platform::Component>& widget, const std::string& text) {
  if (const Ref<platform::Text> label = LabelOf(widget); label != nullptr) label->set_text(text);
}

// Runs a handler; a widget missing from the scene stops it, logged.
void Handle(const char* what, const std::function<void()>& body) {
  // Only classlib errors are caught; other exceptions pass through. Nothing is rolled back, so
  // whatever the body did before the throw stays done. Handlers should therefore look up what they
  // require before they write state.
  try {
    body();
  } catch (const classlib::Error& e) {
    platform::Debug::LogError(std::string(what) + ": " + e.what());
  }
}

// A selected index outside the option list, as with an empty dropdown, gives an empty text instead
// of reading past the options.
std::string SelectedText(const platform::Dropdown& d) {
  const auto& options = d.options();
  if (d.value() < 0 || d.value() >= static_cast<int>(options.size())) return {};
  return options[static_cast<std::size_t>(d.value())].text;
}

// Counts up to 3 are shown as digits, and 4 or more as the fixed full text: 3 gives "3", while 4
// and 5 give the same label.
std::string CounterText(int v) { return v < 4 ? std::to_string(v) : S(cfg::kCounterFullText); }

// One slider position: the step on the board and the marker's rotation about the vertical axis in
// degrees. The yaw grows by 45 per row from -22.5, so row 3 has -22.5 + 2 * 45 = 67.5. A changed
// order must keep step and yaw together.
struct DirectionRow {
  int dx, dy;
  float yaw;
};
// Slider values 1..8.
constexpr DirectionRow kDirections[8] = {{1, 0, -22.5f},  {1, -1, 22.5f}, {0, -1, 67.5f},  {-1, -1, 112.5f},
                                         {-1, 0, 157.5f}, {-1, 1, 202.5f}, {0, 1, 247.5f}, {1, 1, 292.5f}};
DirectionRow DirectionOf(int v) { return v >= 1 && v <= 8 ? kDirections[v - 1] : DirectionRow{0, 0, 0.0f}; }

// The kind decides how BuildSelectionPanel sets a widget up and takes it away. The two arrow kinds
// also own a marker object in the scene; the others consist of the panel widget alone.
enum class WidgetKind { DirectionArrow, PickArrow, CardToggle, ExtraTurn, Counter, BuildCount, WorkerCount };
// Ties a card to the one widget that it shows. Because a card has a single widget, both players
// choosing the same card share it.
struct CardWidget {
  cards::CardId card;
  std::string_view widget;
  WidgetKind kind;
};
// In processing order.
constexpr CardWidget kCardWidgets[] = {
    {ai_cards::CardBlockDirection, cfg::kDirectionSliderName, WidgetKind::DirectionArrow},
    {ai_cards::CardPickOpponents, cfg::kPickDirectionSliderName, WidgetKind::PickArrow},
    {ai_cards::CardClimbTwo, cfg::kClimbTwoToggle, WidgetKind::CardToggle},
    {ai_cards::CardRaiseThenMove, cfg::kRaiseThenMoveToggle, WidgetKind::CardToggle},
    {ai_cards::CardChainToTop, cfg::kChainToTopToggle, WidgetKind::CardToggle},
    {ai_cards::CardEdgeBuild, cfg::kEdgeBuildToggle, WidgetKind::CardToggle},
    {ai_cards::CardCornerOpponents, cfg::kCornerOpponentsToggle, WidgetKind::CardToggle},
    {ai_cards::CardMarkOpponent, cfg::kMarkOpponentToggle, WidgetKind::CardToggle},
    {ai_cards::CardLowerNeighbourCells, cfg::kLowerNeighboursToggle, WidgetKind::CardToggle},
    {ai_cards::CardBlockAllThreats, cfg::kBlockAllThreatsToggle, WidgetKind::CardToggle},
    {ai_cards::CardBlockTwoThreats, cfg::kBlockTwoThreatsToggle, WidgetKind::CardToggle},
    {ai_cards::CardRemoveHighNeighbour, cfg::kRemoveHighNeighbourToggle, WidgetKind::CardToggle},
    {ai_cards::CardExtraTurn, cfg::kExtraTurnToggle, WidgetKind::ExtraTurn},
    {ai_cards::CardMarkedBuild, cfg::kCounterSliderName, WidgetKind::Counter},
    {ai_cards::CardMultiBuild, cfg::kBuildCountSliderName, WidgetKind::BuildCount},
    {ai_cards::CardAddWorker, cfg::kWorkerCountSliderName, WidgetKind::WorkerCount},
};

// Meant for the two arrow kinds only: any kind other than DirectionArrow gets the pick arrow's
// tag, so callers check the kind first.
std::string_view MarkerTag(WidgetKind kind) {
  return kind == WidgetKind::DirectionArrow ? cfg::kDirectionArrowTag : cfg::kPickArrowTag;
}

// An object without a RectTransform keeps its place; that is not treated as an error.
void SetAnchored(const Ref<GameObject>& go, platform::Vector2 p) {
  if (const auto rect = go->GetComponent<platform::RectTransform>(); rect != nullptr) rect->set_anchoredPosition(p);
}

// The worker list may hold empty slots, so its size is not the number of workers. Slots {worker,
// null, worker} count as 2.
int WorkerCount(const PlayerState& p) {
  int n = 0;
  for (const auto& w : p.workers) n += w != nullptr ? 1 : 0;
  return n;
}

}  // namespace

// The list is built once, on the first call, and the same reference is returned afterwards, so the
// option order stays fixed for the whole run. The cards the opponent handles come first, in the
// order of kAiCards.
const std::vector<std::string>& AnalysisCardList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    std::vector<bool> used(kCatalogCardCount, false);
    for (const cards::CardId& id : ai_cards::kAiCards) {
      names.emplace_back(id.name());
      // Marks the card by its catalogue index so that the filling loop does not list it twice. The
      // access is unchecked, so each index in kAiCards must be below kCatalogCardCount.
      used[static_cast<std::size_t>(id.index)] = true;
    }
    // The list is filled up with further catalogue cards.
    for (std::size_t i = 1; i < kCatalogCardCount && names.size() < 58; ++i) {
      // Filling starts at catalogue index 1, so entry 0 is not added here. It stops at 58 names or
      // at the end of the catalogue; the limit applies only to the filling, and the handled cards
      // are never cut off.
      if (!used[i]) names.emplace_back(CatalogCardName(static_cast<int>(i)));
    }
    return names;
  }();
  return list;
}

// Fields are numbered from 1, while panel.cellFields is indexed from 0, so field 25 shows entry
// 24.
std::string CellFieldName(int n) { return S(cfg::kCellFieldPrefix) + std::to_string(n); }

// Switches off only the widgets of the table. Arrow markers in the scene stay; those are removed
// by BuildSelectionPanel.
void AIController::HideCardWidgets() {
  if (PanelRoot() == nullptr) return;
  for (const CardWidget& row : kCardWidgets) {
    if (const Ref<GameObject> go = ChildObject(row.widget); go != nullptr) go->SetActive(false);
  }
}

void AIController::FillCardDropdowns() {
  if (PanelRoot() == nullptr) return;
  const std::vector<std::string>& list = AnalysisCardList();
  Ref<AIController> self(this);
  // The number handed to BuildSelectionPanel, 1 for the first dropdown and 2 for the second. It
  // must also advance when a dropdown is missing, or the second one would report as player one.
  int n = 1;
  for (std::string_view name : {cfg::kFirstCardDropdown, cfg::kSecondCardDropdown}) {
    const Ref<platform::Dropdown> d = Child<platform::Dropdown>(name);
    if (d == nullptr) {
      platform::Debug::LogError("analysis panel lacks " + S(name));
      ++n;
      continue;
    }
    // The listeners bound at the previous set-up would act on the empty
    // player slots of this one: they are held off while the list is refilled.
    fillingDropdowns_ = true;
    // Setting the value after the refill makes both dropdowns start at the first entry, which is
    // what the stored choices are set to at the end.
    d->ClearOptions();
    d->AddOptions(list);
    d->set_value(0);
    d->RefreshShownValue();
    fillingDropdowns_ = false;
    // Removing the old listeners first keeps exactly one per dropdown, however often the set-up
    // runs; otherwise one choice would be handled several times.
    d->onValueChanged().RemoveAllListeners();
    // The number is captured by value because n goes on counting after the listener is bound. The
    // event's own argument is ignored: the handler reads the dropdown's selected text itself.
    d->onValueChanged().AddListener([self, n](int) {
      if (self != nullptr) self->BuildSelectionPanel(n);
    });
    ++n;
  }
  // Only the panel's record of the choices is set here. The card names in the search state and on
  // the board are written by BuildSelectionPanel once a choice is made.
  panel.playerOneCardChoice = panel.playerTwoCardChoice = list.front();
}

// Runs when dropdown n changes: 1 means the first player, any other number the second. It stores
// the chosen card in the panel, the search state and the board, then goes through the widget table
// to show or hide each row.
void AIController::BuildSelectionPanel(int n) {
  if (fillingDropdowns_ || gameManager == nullptr) return;
  Handle("card choice", [&] {
    GameManager& gm = *gameManager;
    const bool first = n == 1;
    const Ref<platform::Dropdown> changed = Required<platform::Dropdown>(first ? cfg::kFirstCardDropdown
                                                                               : cfg::kSecondCardDropdown);
    const Ref<platform::Dropdown> other = Required<platform::Dropdown>(first ? cfg::kSecondCardDropdown
                                                                             : cfg::kFirstCardDropdown);
    const platform::Vector2 at = first ? platform::Vector2{cfg::kFirstWidgetX, cfg::kFirstWidgetY}
                                       : platform::Vector2{cfg::kSecondWidgetX, cfg::kSecondWidgetY};
    // The choices are compared as card names, so the option texts must be exactly the names in
    // AnalysisCardList.
    const std::string c = SelectedText(*changed);
    const std::string o = SelectedText(*other);
    (first ? panel.playerOneCardChoice : panel.playerTwoCardChoice) = c;
    const std::size_t index = first ? 0 : 1;
    // Search state and board keep separate player lists, which may be shorter than two, so each is
    // checked by its own size before the write.
    if (index < searchState.players.size()) searchState.players[index].cardName = c;
    if (index < gm.Board().players.size()) ControllerFields::Board(gm).players[index].cardName = c;

    // Each row falls into one of three cases: the changed dropdown's card gets its widget set up,
    // a card held only by the other dropdown is left untouched, and every other row is cleared
    // away. If player one goes from CardEdgeBuild to CardClimbTwo while player two holds
    // CardExtraTurn, the climb toggle appears, the edge toggle goes and the extra-turn toggle
    // stays.
    for (const CardWidget& row : kCardWidgets) {
      const std::string_view card = row.card.name();
      if (c == card) {
        const Ref<GameObject> widget = ChildObject(row.widget);
        // A missing widget ends the pass for the chosen card, leaving later rows unprocessed; the
        // card names above are already stored by then.
        if (widget == nullptr) throw classlib::NullReferenceError("analysis panel lacks " + S(row.widget));
        switch (row.kind) {
          case WidgetKind::DirectionArrow:
          case WidgetKind::PickArrow: {
            const std::string_view tag = MarkerTag(row.kind);
            // With a marker already present the whole set-up is skipped, so the direction chosen
            // earlier is not reset to the first position.
            if (!GameObject::FindGameObjectsWithTag(tag).empty()) break;
            const Ref<GameObject> prefab =
                row.kind == WidgetKind::DirectionArrow ? blockedStepMarkerPrefab : pickDirectionMarkerPrefab;
            const platform::Vector3 place = board_config::kDirectionMarkerPlace;
            Ref<GameObject> marker;
            if (prefab != nullptr) {
              marker = platform::Object::Instantiate(prefab, place, platform::Quaternion::identity());
            } else {
              // Without a prefab a bare object takes the marker's part, so that it can still be
              // named, tagged, turned and later found by its tag.
              marker = GameObject::New();
              marker->transform()->set_position(place);
            }
            marker->set_name(S(row.kind == WidgetKind::DirectionArrow ? cfg::kDirectionArrowName : cfg::kPickArrowName));
            // The tag is what the direction handlers and the clearing branch search by; a marker
            // without it could be neither turned nor removed.
            marker->set_tag(S(tag));
            if (const Ref<GameObject> board = GameObject::Find(cfg::kMarkerBoardName); board != nullptr) {
              marker->transform()->SetParent(board->transform());
            }
            // This is the yaw of slider value 1, the step (1, 0). Marker, slider and stored
            // direction have to start out agreeing, so a change to the first row of kDirections
            // must be repeated here and in ResetAnalysis.
            marker->transform()->set_rotation(platform::Quaternion::Euler(0.0f, -22.5f, 0.0f));
            widget->SetActive(true);
            if (const auto slider = widget->GetComponent<platform::Slider>(); slider != nullptr) {
              slider->SetValueWithoutNotify(1.0f);
            }
            SetAnchored(widget, at);
            // Only the direction arrow has its step kept in the card rules; the pick arrow's
            // direction exists just in its slider and marker.
            if (row.kind == WidgetKind::DirectionArrow) {
              ControllerFields::CardRules(gm).directionX = 1;
              ControllerFields::CardRules(gm).directionY = 0;
            }
            break;
          }
          case WidgetKind::ExtraTurn:
            widget->SetActive(true);
            SetAnchored(widget, at);
            if (const auto toggle = widget->GetComponent<platform::Toggle>(); toggle != nullptr) {
              // Here the toggle follows the pending flag; SetExtraTurn goes the other way and
              // stores the toggle in the flag.
              toggle->set_isOn(gm.CardRules().extraTurnPending);
            }
            break;
          case WidgetKind::Counter: {
            widget->SetActive(true);
            SetAnchored(widget, at);
            const int cp = gm.Turn().currentPlayer;
            // The counter shown belongs to the player to move, the same slot that
            // SetMarkedBuildCounter writes. Outside seats 0 and 1 it shows 0 and the array is not
            // touched.
            const int v = cp == 0 || cp == 1 ? gm.CardRules().aiLevels[static_cast<std::size_t>(cp)] : 0;
            // Shown without notification: the slider's range must not write
            // a clamped value back into the counter.
            if (const auto slider = widget->GetComponent<platform::Slider>(); slider != nullptr) {
              slider->SetValueWithoutNotify(static_cast<float>(v));
            }
            SetLabel(widget->transform(), CounterText(v));
            break;
          }
          case WidgetKind::WorkerCount: {
            widget->SetActive(true);
            SetAnchored(widget, at);
            const int holder = gm.GetPlayerIndexWithCard(ai_cards::CardAddWorker);
            // A holder index outside the player list counts as no holder and shows 0 workers.
            const int count = holder >= 0 && holder < static_cast<int>(gm.Board().players.size())
                                  ? WorkerCount(gm.Board().players[static_cast<std::size_t>(holder)])
                                  : 0;
            if (const auto slider = widget->GetComponent<platform::Slider>(); slider != nullptr) {
              slider->SetValueWithoutNotify(static_cast<float>(count));
            }
            SetLabel(widget->transform(), std::to_string(count));
            break;
          }
          case WidgetKind::CardToggle:
          case WidgetKind::BuildCount:
            widget->SetActive(true);
            SetAnchored(widget, at);
            break;
        }
      } else if (o != card) {
        // No error is raised for a missing widget here, unlike for the chosen card: there is
        // simply nothing to hide.
        const Ref<GameObject> widget = ChildObject(row.widget);
        if (row.kind == WidgetKind::DirectionArrow || row.kind == WidgetKind::PickArrow) {
          for (const Ref<GameObject>& marker : GameObject::FindGameObjectsWithTag(MarkerTag(row.kind))) {
            // At once, so that a choice later in the same frame finds none.
            platform::Object::DestroyImmediate(marker);
            if (widget != nullptr) widget->SetActive(false);
          }
        } else if (widget != nullptr) {
          widget->SetActive(false);
        }
      }
    }
  });
}

// Turns the marker and stores the step for the slider's value, cut to a whole number. Value 7
// gives a yaw of 247.5 and the step (0, 1).
void AIController::SetBlockedStep() {
  if (gameManager == nullptr) return;
  Handle("direction", [&] {
    const int v = static_cast<int>(SceneSlider(cfg::kDirectionSliderName)->value());
    const DirectionRow row = DirectionOf(v);
    // The marker is optional: without it the step is still stored. A missing slider, by contrast,
    // throws before anything is changed.
    if (const Ref<GameObject> marker = GameObject::FindWithTag(cfg::kDirectionArrowTag); marker != nullptr) {
      marker->transform()->set_rotation(platform::Quaternion::Euler(0.0f, row.yaw, 0.0f));
    }
    ControllerFields::CardRules(*gameManager).directionX = row.dx;
    ControllerFields::CardRules(*gameManager).directionY = row.dy;
  });
}

// Needs no game manager, since it only turns the marker and writes nothing to the card rules.
void AIController::SetPickDirection() {
  Handle("second direction", [&] {
    const int v = static_cast<int>(SceneSlider(cfg::kPickDirectionSliderName)->value());
    if (const Ref<GameObject> marker = GameObject::FindWithTag(cfg::kPickArrowTag); marker != nullptr) {
      marker->transform()->set_rotation(platform::Quaternion::Euler(0.0f, DirectionOf(v).yaw, 0.0f));
    }
  });
}

void AIController::SetMarkedBuildCounter() {
  if (gameManager == nullptr) return;
  Handle("counter", [&] {
    const Ref<platform::Slider> slider = SceneSlider(cfg::kCounterSliderName);
    const int v = static_cast<int>(slider->value());
    const int cp = gameManager->Turn().currentPlayer;
    // The raw value is stored, although the label shows one text for everything from 4 up. With
    // another seat to move only the label changes.
    if (cp == 0 || cp == 1) ControllerFields::CardRules(*gameManager).aiLevels[static_cast<std::size_t>(cp)] = v;
    SetLabel(slider, CounterText(v));
  });
}

// Updates the text alone; the number of workers on the board is not changed by moving this slider.
void AIController::SetWorkerCountLabel() {
  Handle("worker count", [&] {
    const Ref<platform::Slider> slider = SceneSlider(cfg::kWorkerCountSliderName);
    SetLabel(slider, std::to_string(static_cast<int>(slider->value())));
  });
}

// Like the worker count, this is display only: the slider itself remains the holder of the chosen
// number.
void AIController::SetBuildCountLabel() {
  Handle("build count", [&] {
    const Ref<platform::Slider> slider = SceneSlider(cfg::kBuildCountSliderName);
    SetLabel(slider, std::to_string(static_cast<int>(slider->value())));
  });
}

void AIController::SetExtraTurn() {
  if (gameManager == nullptr) return;
  Handle("extra turn", [&] {
    // The toggle is read before the flag is assigned, so if it is missing the flag keeps its old
    // value.
    ControllerFields::CardRules(*gameManager).extraTurnPending = Required<platform::Toggle>(cfg::kExtraTurnToggle)->isOn();
  });
}

namespace {
// Depends on the bar's child order: child 0 and child 1 carry images, and the first child of child
// 1 carries the text. Only the graphics are switched, so the objects stay active. A bar with fewer
// children is handled as far as it goes.
void EnableProgressGraphics(const Ref<ProgressBar>& bar, bool on) {
  if (bar == nullptr) return;
  const Ref<platform::Transform> t = bar->transform();
  if (const auto image = bar->GetComponent<platform::Image>(); image != nullptr) image->set_enabled(on);
  if (t->childCount() < 2) return;
  if (const auto image = t->GetChild(0)->GetComponent<platform::Image>(); image != nullptr) image->set_enabled(on);
  const Ref<platform::Transform> second = t->GetChild(1);
  if (const auto image = second->GetComponent<platform::Image>(); image != nullptr) image->set_enabled(on);
  if (second->childCount() < 1) return;
  if (const auto label = second->GetChild(0)->GetComponent<platform::Text>(); label != nullptr) label->set_enabled(on);
}
}  // namespace

void AIController::ShowProgressBar() { EnableProgressGraphics(progressBar, true); }
void AIController::HideProgressBar() { EnableProgressGraphics(progressBar, false); }

// Works in two stages: first the stored values, which need no widgets, then the widgets inside
// Handle. If a widget is missing, the stored values are already reset and only the rest of the
// display is left as it was.
void AIController::ResetAnalysis() {
  if (gameManager == nullptr) return;
  GameManager& gm = *gameManager;
  executing = false;
  executedTurns = 0;
  game::GameManager::MatchSteps::RestoreTurnState(gm, false);
  panel.turnLabel = S(cfg::kTurnLabelText) + "0";
  panel.currentPlayerField = "0";
  panel.cellFields.fill("0");
  panel.scoreField.clear();
  panel.resultLabel.clear();
  panel.resultMarkerShown = false;
  panel.executeEnabled = true;
  panel.extraTurnToggle = false;
  // Must agree with the value 2 given to the worker slider further down, since PublishPanel later
  // writes this stored pair back to the widget.
  panel.workerCountSlider = 2;
  panel.workerCountText = "2";
  Handle("reset", [&] {
    Required<platform::Text>(cfg::kTurnLabel)->set_text(panel.turnLabel);
    Required<platform::InputField>(cfg::kNumberField)->set_text("1");
    Required<platform::InputField>(cfg::kCurrentPlayerField)->set_text("0");
    if (const Ref<GameObject> label = ChildObject(cfg::kResultLabel); label != nullptr) {
      if (const auto marker = label->transform()->Find(cfg::kWinMarker); marker != nullptr) {
        marker->gameObject()->SetActive(false);
      }
    }
    Required<platform::Slider>(cfg::kPickDirectionSliderName)->set_value(1.0f);
    Required<platform::Slider>(cfg::kDirectionSliderName)->set_value(1.0f);
    // Written directly, so the step is (1, 0) whether or not setting the slider runs a handler.
    ControllerFields::CardRules(gm).directionX = 1;
    ControllerFields::CardRules(gm).directionY = 0;
    for (int n = 1; n <= 25; ++n) Required<platform::InputField>(CellFieldName(n))->set_text("0");
    Required<platform::InputField>(cfg::kScoreField)->set_text("");
    Required<platform::Text>(cfg::kResultLabel)->set_text("");
    const Ref<platform::Button> execute = Required<platform::Button>(cfg::kExecuteButton);
    // The button is set both enabled and interactable, the same pair that PublishPanel drives from
    // executeEnabled.
    execute->set_enabled(true);
    execute->set_interactable(true);
    const std::pair<std::string_view, int> sliders[] = {
        {cfg::kCounterSliderName, 0}, {cfg::kBuildCountSliderName, 0}, {cfg::kWorkerCountSliderName, 2}};
    for (const auto& [name, value] : sliders) {
      const Ref<platform::Slider> s = Required<platform::Slider>(name);
      s->set_value(static_cast<float>(value));
      // The label is written here as well, so that it is right even if the slider already stood at
      // this value and reports no change.
      SetLabel(s, std::to_string(value));
    }
    for (const CardWidget& row : kCardWidgets) {
      // Only these two kinds are toggles; asking a slider row for a toggle component would throw
      // and end the reset early.
      if (row.kind != WidgetKind::CardToggle && row.kind != WidgetKind::ExtraTurn) continue;
      Required<platform::Toggle>(row.widget)->set_isOn(false);
    }
  });
  // Stands outside the handler so that it is reset even when a missing widget stopped the steps
  // above.
  ControllerFields::CardRules(gm).trackedPointSingle = Vector2{-10.0f, -10.0f};
}

// Copies the stored panel values onto the widgets. In contrast to ResetAnalysis, each missing
// widget is passed over, so the remaining ones are still updated.
void AIController::PublishPanel() {
  if (PanelRoot() == nullptr) return;
  if (const auto t = Child<platform::Text>(cfg::kTurnLabel); t != nullptr) t->set_text(panel.turnLabel);
  if (const auto f = Child<platform::InputField>(cfg::kCurrentPlayerField); f != nullptr) {
    f->set_text(panel.currentPlayerField);
  }
  for (int n = 1; n <= 25; ++n) {
    if (const auto f = Child<platform::InputField>(CellFieldName(n)); f != nullptr) {
      f->set_text(panel.cellFields[static_cast<std::size_t>(n - 1)]);
    }
  }
  if (const auto f = Child<platform::InputField>(cfg::kScoreField); f != nullptr) f->set_text(panel.scoreField);
  if (const Ref<GameObject> label = ChildObject(cfg::kResultLabel); label != nullptr) {
    if (const auto t = label->GetComponent<platform::Text>(); t != nullptr) t->set_text(panel.resultLabel);
    if (const auto marker = label->transform()->Find(cfg::kWinMarker); marker != nullptr) {
      marker->gameObject()->SetActive(panel.resultMarkerShown);
    }
  }
  if (const auto b = Child<platform::Button>(cfg::kExecuteButton); b != nullptr) {
    b->set_enabled(panel.executeEnabled);
    b->set_interactable(panel.executeEnabled);
  }
  if (const auto t = Child<platform::Toggle>(cfg::kExtraTurnToggle); t != nullptr) {
    // Set without notification, so that a listener does not take the refresh for a choice made by
    // the user.
    t->SetIsOnWithoutNotify(panel.extraTurnToggle);
  }
  // An empty text means that there is no worker count to show, and the slider and its label then
  // keep what they have.
  if (!panel.workerCountText.empty()) {
    if (const auto s = Child<platform::Slider>(cfg::kWorkerCountSliderName); s != nullptr) {
      s->SetValueWithoutNotify(static_cast<float>(panel.workerCountSlider));
      SetLabel(s, panel.workerCountText);
    }
  }
}

}  // namespace game
