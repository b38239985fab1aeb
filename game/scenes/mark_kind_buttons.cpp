/*
 * Shows a row of buttons for choosing among the kinds that mark_kind_choice offers for the current
 * turn. AddMarkKindButtons builds a fixed set of hidden slots once; Update then shows, places and
 * labels as many as there are kinds, whenever the turn moves on. A tap passes the choice to
 * mark_kind_choice and calls Light to recolour the faces, so the selection itself is kept there
 * and not in the buttons.
 */
#include "game/scenes/mark_kind_buttons.h"

#include "game/scenes/scene_widgets.h"
#include "game/controller/frame/mark_kind_choice.h"
#include "game/controller/game_manager.h"
#include "game/controller/presentation_config.h"
#include "platform/ui/ui.h"
#include "game/model/match_links.h"
#include "game/model/turn_state.h"

namespace game::scenes {

namespace {

constexpr platform::Vector2 kButtonSize{220.0f, 90.0f};
constexpr float kButtonGap = 20.0f;
constexpr float kFootLift = 230.0f;
constexpr platform::Color kKindColour{0.9f, 0.9f, 0.86f, 0.95f};
constexpr platform::Color kChosenColour{0.98f, 0.8f, 0.35f, 1.0f};

std::string S(std::string_view text) { return std::string(text); }

// Building and looking up both go through this name. A slot whose name differs is not found, and
// the loops skip it silently.
std::string SlotName(std::size_t k) { return S(kMarkKindButtonPrefix) + std::to_string(k); }

}  // namespace

void MarkKindButtons::Update() {
  GameManager* gm = controller.get();
  if (gm == nullptr || gm->Links().match == nullptr) return;
  const std::size_t plies = gm->Links().match->HistorySize();
  const int cp = gm->Turn().currentPlayer;
  // The row is rebuilt only when the history's length or the current player changes. A change in
  // the offered kinds alone, with both of these the same, does not refresh it.
  if (plies == seenPlies_ && cp == seenPlayer_) return;
  seenPlies_ = plies;
  seenPlayer_ = cp;
  kinds_ = mark_kind_choice::OfferedKinds(*gm);
  // One kind offered (or none): nothing to choose, and the choice goes back
  // to the first kind for the next set-up.
  if (kinds_.size() < 2) {
    // With the list empty, the loop below hides every slot, so a single kind never shows as a lone
    // button.
    kinds_.clear();
    mark_kind_choice::Choose(*gm, "");
  }
  // The shown buttons in a row centred at the foot.
  const float width = static_cast<float>(kinds_.size()) * (kButtonSize.x + kButtonGap) - kButtonGap;
  // Positions are button centres around x = 0. Two kinds give a width of 2 * 240 - 20 = 460 and
  // centres at -120 and 120; three give 700 and -240, 0, 240.
  for (std::size_t k = 0; k < kMarkKindSlots; ++k) {
    const platform::Ref<platform::Transform> button = transform()->Find(SlotName(k));
    if (button == nullptr) continue;
    const bool shown = k < kinds_.size();
    button->gameObject()->SetActive(shown);
    if (!shown) continue;
    if (const platform::Ref<platform::RectTransform> rect = button->gameObject()->GetComponent<platform::RectTransform>())
      rect->set_anchoredPosition(
          {-width / 2.0f + kButtonSize.x / 2.0f + static_cast<float>(k) * (kButtonSize.x + kButtonGap), kFootLift});
    if (const platform::Ref<platform::Text> label = button->GetComponentInChildren<platform::Text>(true))
      label->set_text(mark_kind_choice::KindLabel(kinds_[k]));
  }
  Light();
}

// Also called straight from a tap, because a tap alone changes neither value Update compares and
// so would not recolour the row.
void MarkKindButtons::Light() {
  GameManager* gm = controller.get();
  if (gm == nullptr) return;
  const std::string current = kinds_.empty() ? std::string() : mark_kind_choice::CurrentKind(*gm);
  for (std::size_t k = 0; k < kinds_.size() && k < kMarkKindSlots; ++k) {
    const platform::Ref<platform::Transform> button = transform()->Find(SlotName(k));
    if (button == nullptr) continue;
    if (const platform::Ref<platform::Image> face = button->GetComponent<platform::Image>())
      face->set_color(kinds_[k] == current ? kChosenColour : kKindColour);
  }
}

void AddMarkKindButtons(const platform::Ref<platform::GameObject>& container, GameManager& gm) {
  auto holder = UiChild(container, S(kMarkKindButtonsName));
  auto rows = holder->GetComponent<platform::RectTransform>();
  rows->set_anchorMin({0.5f, 0.0f});
  rows->set_anchorMax({0.5f, 0.0f});
  const platform::Ref<MarkKindButtons> buttons = holder->AddComponent<MarkKindButtons>();
  buttons->controller = platform::Ref<GameManager>(&gm);
  for (std::size_t k = 0; k < kMarkKindSlots; ++k) {
    auto button = UiChild(holder, SlotName(k));
    auto press = AddFacedButton(button, {0.5f, 0.0f}, kButtonSize, kKindColour);
    // The kind's name, dark on the face, over the whole button.
    auto label = UiChild(button, S(config::kHintLabelChild))->AddComponent<platform::Text>();
    label->GetComponent<platform::RectTransform>()->set_sizeDelta(kButtonSize);
    label->set_fontSize(30);
    label->set_alignment(platform::TextAnchor::MiddleCenter);
    label->set_color({0.1f, 0.12f, 0.16f, 1.0f});
    label->set_raycastTarget(false);
    // The tap chooses the kind the button shows now.
    press->onClick().AddListener([owner = buttons, controller = platform::Ref<GameManager>(&gm), k] {
      if (owner == nullptr || controller == nullptr) return;
      // The kinds are asked for again at the tap, since the list may have shrunk since the row was
      // drawn; an index past its end chooses nothing.
      const std::vector<std::string> kinds = mark_kind_choice::OfferedKinds(*controller);
      if (k < kinds.size()) mark_kind_choice::Choose(*controller, kinds[k]);
      owner->Light();
    });
    // Only the slots start inactive. The holder stays active so that its Update can run and show
    // them.
    button->SetActive(false);
  }
}

}  // namespace game::scenes
