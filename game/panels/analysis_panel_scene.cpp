// The analysis panel as the match scene builds it: a root of interface
// objects with the card dropdowns, the card widgets, the board editor's 25
// cell fields and the turn widgets, each bound to its handler on the
// computer opponent.
#include <functional>

#include "game/ai/analyzer_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/names/turn_flow_config.h"
#include "game/panels/analysis_panel_scene.h"
#include "game/records/card_catalog.h"
#include "platform/core/transform.h"
#include "platform/ui/ui.h"

namespace game {

namespace cfg = ai_config;
using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

// The panel's type size in canvas units: 14 pixels or more at 1280 by 720.
constexpr int kPanelTextSize = 22;
// A card's switch, its box and caption.
constexpr float kToggleWidth = 200.0f;

std::string S(std::string_view v) { return std::string(v); }

// The card switches' captions: the extra turn the card gives, and for the
// other cards whether the card's power was used in the turn played.
constexpr std::string_view kExtraTurnCaption = "Extra turn";
constexpr std::string_view kPowerUsedCaption = "Power used";

// An interface object at (x, y) from the parent's lower left, w by h pixels,
// with a background image of the colour.
Ref<GameObject> Box(const Ref<GameObject>& parent, std::string_view name, float x, float y, float w, float h,
                    Color colour) {
  const Ref<GameObject> go = GameObject::NewUI(S(name));
  go->transform()->SetParent(parent->transform(), false);
  const auto rect = go->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({0, 0});
  rect->set_pivot({0, 0});
  rect->set_sizeDelta({w, h});
  rect->set_anchoredPosition({x, y});
  go->AddComponent<platform::Image>()->set_color(colour);
  return go;
}

Ref<platform::Text> Label(const Ref<GameObject>& parent, std::string_view name, std::string text) {
  const Ref<GameObject> go = GameObject::NewUI(S(name));
  go->transform()->SetParent(parent->transform(), false);
  // Over the whole of its parent, readable, and not in the way of a tap.
  if (const auto rect = go->GetComponent<platform::RectTransform>()) {
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({0, 0});
  }
  const Ref<platform::Text> t = go->AddComponent<platform::Text>();
  t->set_text(std::move(text));
  t->set_fontSize(kPanelTextSize);
  t->set_alignment(platform::TextAnchor::MiddleCenter);
  t->set_raycastTarget(false);
  return t;
}

Ref<platform::Slider> MakeSlider(const Ref<GameObject>& root, std::string_view name, float min, float max,
                                 float value, Color colour, float x = cfg::kFirstWidgetX, float y = cfg::kFirstWidgetY,
                                 std::string_view labelPrefix = "", float w = 180) {
  const Ref<GameObject> go = Box(root, name, x, y, w, 30, colour);
  const Ref<platform::Slider> s = go->AddComponent<platform::Slider>();
  s->set_wholeNumbers(true);
  s->set_minValue(min);
  s->set_maxValue(max);
  s->SetValueWithoutNotify(value);
  // The filled part of the bar.
  const Ref<GameObject> fill = Box(go, "Fill", 0, 0, w, 30, Color{0.2f, 0.45f, 0.85f, 1});
  fill->GetComponent<platform::Image>()->set_type(platform::Image::Type::Filled);
  fill->GetComponent<platform::Image>()->set_fillAmount(s->normalizedValue());
  s->onValueChanged().AddListener(
      [img = fill->GetComponent<platform::Image>(), s](float) { img->set_fillAmount(s->normalizedValue()); });
  fill->GetComponent<platform::Image>()->set_raycastTarget(false);
  Label(go, cfg::kWidgetLabelName, S(labelPrefix) + std::to_string(static_cast<int>(value)));
  return s;
}

// A switch: its box with the check mark at the left and its caption beside
// it, a tap anywhere on the two switching it.
Ref<platform::Toggle> MakeToggle(const Ref<GameObject>& root, std::string_view name, std::string_view caption,
                                 float x = cfg::kFirstWidgetX, float y = cfg::kFirstWidgetY, float w = kToggleWidth) {
  const Ref<GameObject> go = Box(root, name, x, y, w, 24, Color{0, 0, 0, 0});
  const Ref<platform::Toggle> t = go->AddComponent<platform::Toggle>();
  const Ref<GameObject> box = Box(go, "Box", 0, 0, 24, 24, Color{0.9f, 0.9f, 0.9f, 1});
  box->GetComponent<platform::Image>()->set_raycastTarget(false);
  const Ref<GameObject> check = Box(box, "Checkmark", 4, 4, 16, 16, Color{0.1f, 0.6f, 0.2f, 1});
  check->GetComponent<platform::Image>()->set_raycastTarget(false);
  t->set_graphic(check->GetComponent<platform::Image>());
  const Ref<platform::Text> words = Label(go, cfg::kWidgetLabelName, S(caption));
  if (const auto rect = words->GetComponent<platform::RectTransform>()) {
    rect->set_offsetMin({30, 0});
    rect->set_offsetMax({0, 0});
  }
  words->set_alignment(platform::TextAnchor::MiddleLeft);
  t->SetIsOnWithoutNotify(false);
  return t;
}

Ref<platform::InputField> MakeField(const Ref<GameObject>& root, std::string_view name, float x, float y, float w,
                                    std::string text) {
  const Ref<GameObject> go = Box(root, name, x, y, w, 30, Color{0.97f, 0.97f, 0.93f, 1});
  const Ref<platform::InputField> f = go->AddComponent<platform::InputField>();
  f->set_textComponent(Label(go, cfg::kFieldTextName, ""));
  f->SetTextWithoutNotify(std::move(text));
  return f;
}

Ref<platform::Button> MakeButton(const Ref<GameObject>& root, std::string_view name, std::string_view caption, float x,
                                 float y, std::function<void()> onClick) {
  const Ref<GameObject> go = Box(root, name, x, y, 150, 34, Color{0.3f, 0.7f, 0.35f, 1});
  const Ref<platform::Button> b = go->AddComponent<platform::Button>();
  // The caption over the button's face, in words.
  const Ref<platform::Text> words = Label(go, cfg::kWidgetLabelName, S(caption));
  words->set_color(Color{0.08f, 0.1f, 0.12f, 1});
  b->onClick().AddListener(std::move(onClick));
  return b;
}

// Prepares the panel once the scene has woken, so that its card lists hold
// the cards as the analysis board opens.
class AnalysisPanelStart : public platform::MonoBehaviour {
 public:
  Ref<AIController> ai;
  void Start() override {
    if (ai != nullptr) ai->PrepareAnalysisPanel();
  }
};

}  // namespace

Ref<GameObject> CreateAnalysisPanel(AIController& ai, const Ref<GameObject>& parent) {
  Ref<AIController> self(&ai);
  auto call = [self](void (AIController::*handler)()) {
    return [self, handler] {
      if (self != nullptr) ((*self).*handler)();
    };
  };
  const Ref<GameObject> root = GameObject::NewUI(S(cfg::kAnalysisPanelName));
  if (parent != nullptr) root->transform()->SetParent(parent->transform(), false);
  {
    const auto rect = root->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({0, 0});
    rect->set_pivot({0, 0});
    rect->set_sizeDelta({640, 480});
    rect->set_anchoredPosition({0, 0});
    root->AddComponent<platform::Image>()->set_color(Color{0.16f, 0.18f, 0.22f, 1});
  }
  if (GameObject::Find(cfg::kMarkerBoardName) == nullptr) GameObject::New(S(cfg::kMarkerBoardName));
  // The turn execution draws the option card's choices from the scene's card
  // catalogue; the analysis board brings one, filled from the card table.
  if (GameObject::Find(config::kCardCatalogObjectName) == nullptr) {
    GameObject::New(S(config::kCardCatalogObjectName))->AddComponent<CardCatalog>()->FillFromCardTable();
  }

  // The card dropdowns.
  float x = 10;
  for (std::string_view name : {cfg::kFirstCardDropdown, cfg::kSecondCardDropdown}) {
    const Ref<GameObject> go = Box(root, name, x, 430, 200, 30, Color{0.55f, 0.75f, 0.95f, 1});
    const Ref<platform::Dropdown> d = go->AddComponent<platform::Dropdown>();
    // The chosen card's name inside the list's box, dark on its light face.
    const Ref<platform::Text> caption = Label(go, cfg::kWidgetLabelName, "");
    if (const auto rect = caption->GetComponent<platform::RectTransform>()) {
      rect->set_anchorMin({0, 0});
      rect->set_anchorMax({1, 1});
      rect->set_sizeDelta({-16, 0});
    }
    caption->set_alignment(platform::TextAnchor::MiddleLeft);
    caption->set_color(Color{0.08f, 0.1f, 0.12f, 1});
    d->set_captionText(caption);
    x += 210;
  }

  // The card widgets.
  const Color direction{0.85f, 0.55f, 0.2f, 1};
  MakeSlider(root, cfg::kDirectionSliderName, 1, 8, 1, direction)
      ->onValueChanged()
      .AddListener([f = call(&AIController::SetBlockedStep)](float) { f(); });
  MakeSlider(root, cfg::kPickDirectionSliderName, 1, 8, 1, direction)
      ->onValueChanged()
      .AddListener([f = call(&AIController::SetPickDirection)](float) { f(); });
  const Color count{0.6f, 0.6f, 0.65f, 1};
  MakeSlider(root, cfg::kCounterSliderName, 0, 9, 0, count)
      ->onValueChanged()
      .AddListener([f = call(&AIController::SetMarkedBuildCounter)](float) { f(); });
  MakeSlider(root, cfg::kWorkerCountSliderName, 0, 4, 2, count)
      ->onValueChanged()
      .AddListener([f = call(&AIController::SetWorkerCountLabel)](float) { f(); });
  MakeSlider(root, cfg::kBuildCountSliderName, 0, 3, 0, count)
      ->onValueChanged()
      .AddListener([f = call(&AIController::SetBuildCountLabel)](float) { f(); });
  MakeToggle(root, cfg::kExtraTurnToggle, kExtraTurnCaption)
      ->onValueChanged()
      .AddListener([f = call(&AIController::SetExtraTurn)](bool) { f(); });
  for (std::string_view name :
       {cfg::kClimbTwoToggle, cfg::kRaiseThenMoveToggle, cfg::kChainToTopToggle, cfg::kEdgeBuildToggle,
        cfg::kCornerOpponentsToggle, cfg::kMarkOpponentToggle, cfg::kLowerNeighboursToggle,
        cfg::kBlockAllThreatsToggle, cfg::kBlockTwoThreatsToggle, cfg::kRemoveHighNeighbourToggle}) {
    MakeToggle(root, name, kPowerUsedCaption);
  }

  // The analyser's settings: the search depth, the move ordering and its
  // plies, the time limit and the cutoff table.
  namespace an = analyzer;
  const Color setting{0.45f, 0.5f, 0.6f, 1};
  MakeSlider(root, an::kDepthControlName, 1, 8, 4, setting, 10, 320, an::kDepthLabelPrefix, 200);
  MakeSlider(root, an::kTimeSliderName, 0, 60, 0, setting, 10, 280, an::kTimeLabelPrefix, 200)
      ->gameObject()
      ->transform()
      ->Find(an::kSliderLabelName)
      ->GetComponent<platform::Text>()
      ->set_text(S(an::kNoTimeLimitText));
  MakeSlider(root, an::kPliesSliderName, 0, 4, 4, setting, 10, 240, an::kPliesLabelPrefix, 200);
  MakeToggle(root, an::kOrderingToggleName, an::kOrderingCaption, 10, 200, 130)->SetIsOnWithoutNotify(true);
  MakeToggle(root, an::kCutoffToggleName, an::kCutoffCaption, 146, 200, 144);

  // The board editor: cell 1 top left, cell 25 bottom right.
  for (int n = 1; n <= 25; ++n) {
    const int col = (n - 1) % 5;
    const int row = (n - 1) / 5;
    MakeField(root, CellFieldName(n), 300 + 44.0f * static_cast<float>(col), 150 + 44.0f * static_cast<float>(4 - row),
              40, "0");
  }
  MakeField(root, cfg::kCurrentPlayerField, 540, 370, 60, "0");
  MakeField(root, cfg::kScoreField, 540, 330, 90, "");
  MakeField(root, cfg::kNumberField, 540, 290, 60, "1");

  // The turn widgets.
  const Ref<GameObject> turn = Box(root, cfg::kTurnLabel, 10, 390, 200, 30, Color{0.25f, 0.27f, 0.32f, 1});
  turn->AddComponent<platform::Text>()->set_text(S(cfg::kTurnLabelText) + "0");
  turn->GetComponent<platform::Text>()->set_fontSize(kPanelTextSize);
  // The result is as wide as the column beside the editor's fields: "Second
  // player wins" reads whole.
  const Ref<GameObject> result = Box(root, cfg::kResultLabel, 10, 355, 255, 30, Color{0.25f, 0.27f, 0.32f, 1});
  result->AddComponent<platform::Text>()->set_fontSize(kPanelTextSize);
  Box(result, cfg::kWinMarker, 260, 5, 20, 20, Color{0.95f, 0.8f, 0.1f, 1})->SetActive(false);

  MakeButton(root, cfg::kExecuteButton, "Play turn", 10, 50, call(&AIController::ExecuteTurn));
  MakeButton(root, cfg::kResetButton, "Reset", 170, 50, call(&AIController::ResetAnalysis));
  MakeButton(root, cfg::kEvaluateButton, "Evaluate", 330, 50, call(&AIController::EvaluateEditedPosition));
  MakeButton(root, cfg::kClimbReplayButton, "Climb walk", 10, 8, call(&AIController::StartClimbWalkReplay));
  MakeButton(root, cfg::kPerimeterReplayButton, "Edge walk", 170, 8, call(&AIController::StartPerimeterWalkReplay));
  root->AddComponent<AnalysisPanelStart>()->ai = self;
  return root;
}

}  // namespace game
