#include "game/scenes/match_hint_panel.h"

#include <string>
#include <utility>

#include "game/board/player_hud.h"
#include "game/scenes/card_word_buttons.h"
#include "game/scenes/mark_kind_buttons.h"
#include "game/scenes/scene_widgets.h"
#include "game/controller/actions/queries_config.h"
#include "game/names/controller_config.h"
#include "game/controller/frame/armed_extra.h"
#include "game/controller/frame/card_controls.h"
#include "game/controller/frame/end_step.h"
#include "game/controller/frame/frame_setup_config.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "platform/core/device.h"
#include "platform/ui/ui.h"

namespace game::scenes {

namespace {

using platform::GameObject;
using platform::Ref;

std::string S(std::string_view text) { return std::string(text); }

// A hint's size; the controller places it in its column (from the top edge).
constexpr platform::Vector2 kHintSize{280.0f, 100.0f};
constexpr int kHintTextSize = 28;
constexpr platform::Color kHintTextColour{0.1f, 0.1f, 0.14f, 1.0f};
constexpr platform::Color kHintColour{0.93f, 0.9f, 0.78f, 0.95f};
constexpr platform::Color kResignHintColour{0.85f, 0.35f, 0.3f, 0.95f};
constexpr platform::Color kEndStepColour{0.78f, 0.88f, 0.95f, 0.95f};
// The end-of-step button's label.
constexpr std::string_view kEndStepLabel = "End step";

// A hint's label: filling the hint, in words large enough to read on its face.
Ref<platform::Text> HintLabel(const Ref<GameObject>& hint, std::string_view name) {
  auto label = UiChild(hint, name);
  auto rect = label->GetComponent<platform::RectTransform>();
  rect->set_anchorMin({0.0f, 0.0f});
  rect->set_anchorMax({1.0f, 1.0f});
  rect->set_sizeDelta({-16.0f, -8.0f});
  auto text = label->AddComponent<platform::Text>();
  text->set_fontSize(kHintTextSize);
  text->set_color(kHintTextColour);
  text->set_alignment(platform::TextAnchor::MiddleCenter);
  text->set_raycastTarget(false);
  return text;
}

}  // namespace

void BuildHintPanel(const Ref<GameObject>& canvas, GameManager& gm) {
  // The container covers the screen; the controller places each hint from
  // its top corners.
  auto container = UiChild(canvas, config::kHintContainerName);
  {
    auto rect = container->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
  }
  for (std::size_t k = 0; k < config::kHintPanelOrder.size(); ++k) {
    const std::string_view name = config::kHintPanelOrder[k];
    auto hint = UiChild(container, name);
    auto button = AddFacedButton(hint, {0.5f, 1.0f}, kHintSize,
                                 name == config::roles::kResignHint ? kResignHintColour : kHintColour);
    HintLabel(hint, config::kHintLabelChild);
    // The one hint whose label sits under a second child.
    if (name == config::kHintLabels[config::kSecondChildHint].hint) HintLabel(hint, config::kDeeperHintLabelChild);
    // The commit hint's dome toggle, and the synchronised toggle of an
    // online match.
    if (name == config::kCommitHint) UiChild(hint, config::kCommitToggleChild)->AddComponent<platform::Toggle>();
    if (name == config::kToggleHint) {
      // The dome switch: the whole hint is its button, its caption says
      // whether the next build is a dome; the toggle inside holds the value.
      UiChild(hint, "Toggle")->AddComponent<platform::Toggle>();
      button->onClick().AddListener([controller = Ref<GameManager>(&gm)] {
        if (controller != nullptr) card_controls::PressDomeSwitch(*controller);
      });
    }
    if (name == armed_extra::kArmHint) {
      // The card's button: arms the extra build its holder may take.
      button->onClick().AddListener([controller = Ref<GameManager>(&gm)] {
        if (controller != nullptr) armed_extra::Arm(*controller);
      });
    }
    if (name == config::roles::kPassHint) {
      // The pass the card offers (the rest of its step declined): played as
      // the end-of-step button plays it.
      button->onClick().AddListener([controller = Ref<GameManager>(&gm)] {
        if (controller == nullptr || !end_step::Open(*controller)) return;
        controller->ShowHint(config::roles::kPassHint, false);
        end_step::Press(*controller);
      });
    }
    if (name == config::roles::kResignHint) {
      // The player whose turn it is gives up (the controller checks that the
      // match is still on and, online, sends it with this device's seat).
      button->onClick().AddListener([controller = Ref<GameManager>(&gm)] {
        if (controller != nullptr) controller->Resign(false);
      });
    }
    hint->SetActive(false);
  }
  // The end-of-step button: shown by the controller while a person's step
  // may go on; a tap declines the rest of it.
  {
    auto hint = UiChild(container, end_step::kEndStepHint);
    auto button = AddFacedButton(hint, {0.5f, 1.0f}, kHintSize, kEndStepColour);
    HintLabel(hint, config::kHintLabelChild)->set_text(S(kEndStepLabel));
    button->onClick().AddListener([controller = Ref<GameManager>(&gm)] {
      if (controller != nullptr) end_step::Press(*controller);
    });
    hint->SetActive(false);
  }
  // The card's own buttons of the column: the build before the move and a
  // worker brought in onto an edge cell (captions set while they show).
  for (const auto& [name, press] : {std::pair{card_controls::kBuildFirstHint, &card_controls::PressBuildFirst},
                                    std::pair{card_controls::kBringInHint, &card_controls::PressBringIn}}) {
    auto hint = UiChild(container, name);
    auto button = AddFacedButton(hint, {0.5f, 1.0f}, kHintSize, kHintColour);
    HintLabel(hint, config::kHintLabelChild);
    button->onClick().AddListener([controller = Ref<GameManager>(&gm), press = press] {
      if (controller != nullptr) press(*controller);
    });
    hint->SetActive(false);
  }
  // The follow card's hint while the person picks the follower (its label
  // is set in the match's language when it shows).
  {
    auto hint = UiChild(container, config::roles::kFollowerChoiceHint);
    auto rect = hint->GetComponent<platform::RectTransform>();
    rect->set_anchorMin({0.5f, 1.0f});
    rect->set_anchorMax({0.5f, 1.0f});
    rect->set_sizeDelta(kHintSize);
    hint->AddComponent<platform::Image>()->set_color(kHintColour);
    HintLabel(hint, config::kHintLabelChild);
    hint->SetActive(false);
  }
  // The confirmation of a token set before play: the controller shows it
  // while its holder walks the token over the board (a click beside the
  // token moves it there), and a click sets the token where it stands.
  {
    auto confirm = UiChild(canvas, config::frame::kCellTokenButton);
    auto button = AddFacedButton(confirm, {0.5f, 0.0f}, kHintSize, kEndStepColour);
    confirm->GetComponent<platform::RectTransform>()->set_anchoredPosition({0.0f, kHintSize.y});
    HintLabel(confirm, config::kHintLabelChild)->set_text(S(card_controls::Text(card_controls::Words::kSetToken)));
    button->onClick().AddListener([controller = Ref<GameManager>(&gm)] {
      if (controller != nullptr && end_step::Open(*controller)) controller->SyncOnePoint(false);
    });
    confirm->SetActive(false);
  }
  // The buttons of the card words, shown by themselves while offered.
  AddCardWordButtons(container, gm);
  // The kinds of mark a person may put on the cells at the set-up.
  AddMarkKindButtons(container, gm);
}

void WireBubbleUndo(PlayerHud& hud) {
  for (int p = 0; p < PlayerHud::kMaxPanels; ++p) {
    const Ref<GameObject> bubble = hud.BubbleObject(p);
    if (bubble == nullptr) continue;
    auto button = bubble->AddComponent<platform::Button>();
    if (auto face = bubble->GetComponent<platform::Image>()) button->set_targetGraphic(face);
    // Only the bubble of the highlighted panel asks; the HUD then takes the
    // undo only while that bubble shows for a person whose turn it is.
    button->onClick().AddListener([owner = Ref<PlayerHud>(&hud), p] {
      if (owner != nullptr && owner->activePanelIndex == p) owner->UndoFromHud(false);
    });
  }
}

}  // namespace game::scenes
